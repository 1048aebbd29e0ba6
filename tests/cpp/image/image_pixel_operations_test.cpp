/*
 * Verifies in-place pixel arithmetic: multiplying colours by alpha, dividing them again, and
 * applying a gamma. Each test keeps a copy of the image, runs the operation and compares pixel by
 * pixel with the same float arithmetic done one value at a time. The comparisons are exact, and
 * the images are tall so that splitting the rows for processing cannot change a result unnoticed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "module/image/float_power.h"
#include "module/image/image_pixel_operations.h"
#include "tests/cpp/image/image_test_support.h"

namespace {

using namespace core_test;

// A tall image with alpha, so the rows are split among several blocks.
kalvo_image tall_rgba(int width, int height) {
    auto pixels = pattern(width, height, {"A", "B", "G", "R"});
    for (int r = 0; r < height; ++r) {
        // Replaces the pattern in A by 0, 0.25, 0.5, 0.75 and 1 in turn. These are exact in
        // binary, and the zeros exercise the division's special case.
        for (int c = 0; c < width; ++c) pixels->get_buffer("A", r)[c] = static_cast<float>((c + r) % 5) * 0.25f;
    }
    const auto window = kalvo_window::make(0, 0, width - 1, height - 1);
    kalvo_file_channel_map map;
    synchronize_file_channel_map({"A", "B", "G", "R"}, map);
    return kalvo_image(boost::make_shared<kalvo_in_memory_source>(pixels, window, window, map));
}

// float_power's result for one value, outside any image.
float odd_power_of(double exponent, float v) {
    // Works on the by-value parameter as a row of length one, so the caller's value is not
    // changed.
    float_power(exponent).apply_odd(&v, 1);
    return v;
}

TEST(image_pixel_operations, premultiply_and_back_over_many_blocks) {
    const int width = 7;
    const int height = 1013;
    kalvo_image image = tall_rgba(width, height);
    const kalvo_image original(image);
    image_pixel_operations::premultiply(image);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const float a = sample(original, "A", c, r);
            ASSERT_EQ(sample(image, "R", c, r), pattern_value(c, r) * a) << c << "," << r;
            // G carries the pattern raised by 0.5, so mixing up the two channels would fail.
            ASSERT_EQ(sample(image, "G", c, r), (pattern_value(c, r) + 0.5f) * a) << c << "," << r;
            ASSERT_EQ(sample(image, "A", c, r), a) << c << "," << r;
        }
    }
    image_pixel_operations::unpremultiply(image);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const float a = sample(original, "A", c, r);
            const float premultiplied = pattern_value(c, r) * a;
            // Where alpha is 0 there is no division and the premultiplied value stays. Elsewhere
            // the expected value repeats both roundings, because multiplying and then dividing by
            // 0.75 need not return the original float.
            ASSERT_EQ(sample(image, "R", c, r), a != 0.0f ? premultiplied / a : premultiplied) << c << "," << r;
        }
    }
}

TEST(image_pixel_operations, gamma_of_each_value_over_many_blocks) {
    const int width = 3;
    const int height = 1009;
    kalvo_image image = tall_rgba(width, height);
    const kalvo_image original(image);
    image_pixel_operations::apply_gamma(image, 0.45f);
    // Widens the float 0.45f instead of writing 0.45, since the two differ as doubles and the
    // comparison is exact.
    const auto gamma = [](float v) { return odd_power_of(static_cast<double>(0.45f), v); };
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            ASSERT_EQ(sample(image, "B", c, r), gamma(sample(original, "B", c, r))) << c << "," << r;
            // Gamma applies to colour and must leave alpha alone.
            ASSERT_EQ(sample(image, "A", c, r), sample(original, "A", c, r)) << c << "," << r;
        }
    }
    // The power is odd: the sign is kept and the magnitude raised, so -4 gives about -1.866.
    EXPECT_EQ(gamma(-4.0f), -static_cast<float>(std::pow(4.0, static_cast<double>(0.45f))));
    // NaN to the power 0 is 1 by the rules of pow, and the result takes the minus sign because NaN
    // fails a test for being at least zero.
    EXPECT_EQ(odd_power_of(0.0, std::nanf("")), -1.0f);
}

}  // namespace
