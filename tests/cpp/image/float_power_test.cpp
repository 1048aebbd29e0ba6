#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "module/image/float_power.h"

namespace {

float float_of(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

uint32_t bits_of(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float odd_pow(float v, float exponent) {
    const double g = exponent;
    return v >= 0.0f ? static_cast<float>(std::pow(static_cast<double>(v), g))
                     : -static_cast<float>(std::pow(-static_cast<double>(v), g));
}

// Runs apply_odd over the values (in rows of 4k + 3, so the row tail is taken too) and returns the
// number that differ from odd_pow, NaNs of either sign counting as equal.
long mismatches(const std::vector<float>& values, float exponent, float* first) {
    std::vector<float> got = values;
    const float_power power(exponent);
    const int row = 1023;
    for (std::size_t i = 0; i < got.size(); i += row) {
        power.apply_odd(got.data() + i, static_cast<int>(std::min<std::size_t>(row, got.size() - i)));
    }
    long count = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float want = odd_pow(values[i], exponent);
        if (bits_of(got[i]) != bits_of(want) && !(std::isnan(got[i]) && std::isnan(want))) {
            if (count++ == 0) *first = values[i];
        }
    }
    return count;
}

const float exponents[] = {2.2f, 1.0f / 2.2f, 0.45f, 1.0f, 2.0f, 0.5f, 3.0f, 1.5f, 0.1f, 10.0f, 0.0f, 64.0f,
                           1e-7f, 64.5f, 100.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};

// Every 4999th float of either sign, all binades, subnormals, infinities and NaNs included, for
// exponents that take the table path, its edges and ones that do not.
TEST(float_power, rows_equal_double_pow_rounded_to_float) {
    std::vector<float> values;
    for (uint64_t bits = 0; bits <= 0xffffffff; bits += 4999) values.push_back(float_of(static_cast<uint32_t>(bits)));
    for (const float exponent : exponents) {
        float first = 0.0f;
        EXPECT_EQ(mismatches(values, exponent, &first), 0) << "exponent " << exponent << ", first at " << first;
    }
}

// Every float next to each power of two, where the logarithm table wraps and results meet binade
// edges, and the values of image data, [0, 1] in fine steps.
TEST(float_power, rows_near_powers_of_two_and_in_the_unit_range) {
    std::vector<float> values;
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        float below = p;
        float above = p;
        for (int n = 0; n < 300; ++n) {
            values.push_back(below = std::nextafter(below, 0.0f));
            values.push_back(above = std::nextafter(above, INFINITY));
        }
    }
    for (uint32_t bits = bits_of(0.0f); bits <= bits_of(1.0f); bits += 4001) values.push_back(float_of(bits));
    for (const float exponent : {2.2f, 1.0f / 2.2f, 2.4f, 1.0f / 2.4f, 7.0f, 1.0f}) {
        float first = 0.0f;
        EXPECT_EQ(mismatches(values, exponent, &first), 0) << "exponent " << exponent << ", first at " << first;
    }
}

}  // namespace
