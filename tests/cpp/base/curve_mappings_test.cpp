/*
 * Checks the sample lists built for gamma and Cineon curves, and the step length used between
 * gamma samples. gamma_curve hands the mapping a list that already holds a sample, so the
 * comparisons also show that old contents go. rate works out the bend of the curve on its own, and
 * gamma_step builds its expected steps from it. Many float comparisons here are exact, so a
 * reordered formula on either side can break them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/curve_mappings.h"

namespace math = quelmar::math;
using samples = quelmar::graphics2d::linear_interpolated_lut::sample_list;

namespace {

const float inf = std::numeric_limits<float>::infinity();

samples gamma_curve(float gamma) {
    samples s{{5, 5}};  // replaced, not appended to
    math::get_gamma_curve_mapping(gamma, s);
    return s;
}

// For y = u^(1/gamma), the size of the second derivative divided by sqrt(slope * slope + 1). With
// gamma 2 and u 1 the slope is 0.5 and the second derivative -0.25, which gives about 0.224. For
// gamma above 1, u must be above 0, because q is then negative and pow(0, q) is infinite.
float rate(float gamma, float u) {
    const float p = 1.0f / gamma, q = p - 1.0f;
    const float slope = std::pow(u, q) / gamma;
    return std::fabs(std::pow(u, p - 2.0f) * q / gamma) / std::sqrt(slope * slope + 1.0f);
}

}  // namespace

// A NaN gamma gives the same identity line as 1, while zero and a finite negative value give a
// flat line at 0. None of these throws.
TEST(curve_mappings, gamma_two_sample_cases) {
    const struct {
        const char* name;
        float gamma;
        samples want;
    } rows[] = {{"one", 1, {{0, 0}, {1, 1}}},
                {"not a number", std::numeric_limits<float>::quiet_NaN(), {{0, 0}, {1, 1}}},
                {"zero", 0, {{0, 0}, {1, 0}}},
                {"negative", -2, {{0, 0}, {1, 0}}}};
    for (const auto& r : rows) EXPECT_EQ(gamma_curve(r.gamma), r.want) << r.name;
}

TEST(curve_mappings, gamma_curve_samples) {
    for (float gamma : {1.0001f, 1.5f, 2.2f, 2.6f, 10.0f, 1e6f, 1e30f}) {
        const samples s = gamma_curve(gamma);
        // The minimum of three also keeps s[2] and s[s.size() - 3] after the loop in range, since
        // a failed ASSERT leaves the test.
        ASSERT_GE(s.size(), 3u) << gamma;
        EXPECT_EQ(s.front(), samples::value_type(0, 0)) << gamma;
        EXPECT_EQ(s.back(), samples::value_type(1, 1)) << gamma;
        // The loop stops before the last sample, so the closing step to (1, 1) is not held to the
        // 0.1 limit.
        for (size_t i = 1; i + 1 < s.size(); ++i) {
            EXPECT_GT(s[i].first, s[i - 1].first) << gamma << " sample " << i;
            // steps of at most 0.1, within the rounding of the sum x + step
            EXPECT_LE(s[i].first - s[i - 1].first, 0.1f + 1e-7f) << gamma << " sample " << i;
            EXPECT_LT(s[i].first, 1.0f) << gamma << " sample " << i;
            EXPECT_EQ(s[i].second, std::pow(s[i].first, 1.0f / gamma)) << gamma << " sample " << i;
        }
    }
    // Samples crowd near 0, where the curve bends most.
    const samples s = gamma_curve(2.2f);
    EXPECT_LT(s[2].first - s[1].first, s[s.size() - 2].first - s[s.size() - 3].first);
}

TEST(curve_mappings, gamma_below_one_swaps_the_inverse_curve) {
    for (float gamma : {0.5f, 1.0f / 2.2f, 0.9f}) {
        // Swapping x and y inverts a curve: gamma 2 passes through (0.25, 0.5), so gamma 0.5
        // passes through (0.5, 0.25).
        samples want = gamma_curve(1.0f / gamma);
        for (auto& p : want) std::swap(p.first, p.second);
        EXPECT_EQ(gamma_curve(gamma), want) << gamma;
    }
}

TEST(curve_mappings, gamma_refuses_infinite_curves) {
    // 1e-39 is finite as a float, but its inverse exceeds the largest float, about 3.4e38, and
    // becomes infinite. Minus infinity is refused although -2 is accepted.
    const struct {
        const char* name;
        float gamma;
        const char* message;
    } rows[] = {
        {"infinite", inf, "get_gamma_curve_mapping: gamma inf, must be finite with a finite inverse"},
        {"minus infinite", -inf, "get_gamma_curve_mapping: gamma -inf, must be finite with a finite inverse"},
        {"infinite inverse", 1e-39f, "get_gamma_curve_mapping: gamma 1e-39, must be finite with a finite inverse"},
    };
    for (const auto& r : rows) {
        samples s{{0, 0}};
        try {
            math::get_gamma_curve_mapping(r.gamma, s);
            ADD_FAILURE() << r.name << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), r.message) << r.name;
        }
    }
}

TEST(curve_mappings, gamma_step) {
    const float dPhi = 0.01f;
    for (float gamma : {1.5f, 2.2f, 4.0f}) {
        for (float x : {0.001f, 0.05f, 0.3f, 0.9f}) {
            const float r = rate(gamma, x);
            ASSERT_GT(r, 0.00001f);
            // A trial step first, then a second estimate at its far end, and the shorter one wins.
            // At gamma 4 and x 0.9 the rate is about 0.218, so t is about 0.046.
            const float t = std::min(dPhi / r, 0.1f);
            const float want = std::min(dPhi / rate(gamma, x + t), t);
            EXPECT_EQ(math::detail::get_gamma_dx_from_dPhi(gamma, dPhi, x), want) << gamma << " at " << x;
        }
        // From the origin: the step taken at the point one step away from 0.01/gamma.
        const float first = math::detail::get_gamma_dx_from_dPhi(gamma, dPhi, 0.01f / gamma);
        // first is a step length but is passed on as a position, so it counts from 0 and not from
        // 0.01/gamma.
        EXPECT_EQ(math::detail::get_gamma_dx_from_dPhi(gamma, dPhi, 0),
                  math::detail::get_gamma_dx_from_dPhi(gamma, dPhi, first))
            << gamma;
    }
    // Nearly straight (rate at most 1e-5), or no step defined: the fallback 0.1.
    EXPECT_EQ(math::detail::get_gamma_dx_from_dPhi(1.0f, dPhi, 0.5f), 0.1f);
    EXPECT_EQ(math::detail::get_gamma_dx_from_dPhi(2.2f, dPhi, std::numeric_limits<float>::quiet_NaN()), 0.1f);
    EXPECT_EQ(math::detail::get_gamma_dx_from_dPhi(inf, dPhi, 0), 0.1f);
    // A dPhi of 0 yields 0.1 and not 0, so a loop that adds the step to x still moves on.
    EXPECT_EQ(math::detail::get_gamma_dx_from_dPhi(2.2f, 0.0f, 0), 0.1f);
}

TEST(curve_mappings, cineon) {
    samples s{{9, 9}};
    // Code 95 maps to 0 and code 685 to 1. Codes below 95 come out negative and codes above 685
    // exceed 1.
    math::get_cineon_curve_mapping(95, 685, s);
    ASSERT_EQ(s.size(), 1024u);
    for (int i = 0; i < 1024; ++i) EXPECT_EQ(s[i].first, static_cast<float>(i) / 1023.0f) << i;
    EXPECT_EQ(s[685].second, 1.0f);
    EXPECT_NEAR(s[95].second, 0.0f, 1e-7f);
    EXPECT_NEAR(s[0].second, -0.005650843f, 1e-8f);
    EXPECT_NEAR(s[1023].second, 13.521695f, 1e-5f);
    for (int i = 1; i < 1024; ++i) EXPECT_GT(s[i].second, s[i - 1].second) << i;

    // Equal points do not throw. The list already holds 1024 samples here, so the unchanged size
    // also shows that it is replaced and not extended.
    math::get_cineon_curve_mapping(300, 300, s);
    ASSERT_EQ(s.size(), 1024u);
    EXPECT_TRUE(std::isnan(s[0].second));
    EXPECT_TRUE(std::isnan(s[1023].second));
}
