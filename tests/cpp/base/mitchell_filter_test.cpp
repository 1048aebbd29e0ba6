/*
 * Checks the filter kernel at chosen points and its support of 2.
 */
#include "base/mitchell_filter.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(MitchellFilter, KernelValuesAndSupport) {
    struct kernel_case {
        const char* name;
        double x;
        double want;
    };
    // The kernel is even, dips below zero between 1 and 2, and is zero from 2 on. At whole offsets
    // the weights add up to 1: 8/9 + 2 * 1/18.
    const std::vector<kernel_case> cases = {
        {"centre", 0.0, 8.0 / 9.0},     {"half", 0.5, 0.5347222222222222},  {"one", 1.0, 1.0 / 18.0},
        {"negative one", -1.0, 1.0 / 18.0}, {"one and a half", 1.5, -0.034722222222222224}, {"two", 2.0, 0.0},
        {"past the support", -2.5, 0.0},
    };
    const quelmar::math::mitchell_filter k;
    for (const auto& c : cases) EXPECT_NEAR(k(c.x), c.want, 1e-15) << c.name;
    EXPECT_EQ(quelmar::math::mitchell_filter::support(), 2.0f);
}

}  // namespace
