/*
 * Computes the sample lists behind the preset tables and wraps them in newly allocated table
 * objects. The fixed transfer curves are sampled once and shared out to the three channels by a
 * common helper, while the gamma, Cineon and CDL presets fill their lists from the caller's
 * parameters. Curves are completed in a local triple before the table is allocated, so an
 * exception on the way leaves no table to free.
 */
#include "module/colour/lut_factories.h"

#include <cmath>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "base/curve_mappings.h"
#include "module/colour/kalvo_asc_cdl_lut.h"
#include "module/colour/kalvo_triple_lut.h"

using quelmar::graphics2d::linear_interpolated_lut;
using quelmar::graphics2d::linear_interpolated_triple_lut;
using sample = linear_interpolated_lut::sample;
using sample_list = linear_interpolated_lut::sample_list;

namespace kalvo_lut_factories {

namespace {

// x of code i of 1023, in single precision.
inline float unit_code(int i) { return static_cast<float>(i) / 1023.0f; }

// The red curve as given; green and blue are simplified copies of it.
kalvo_triple_lut* red_with_simplified_green_blue(const sample_list& red) {
    linear_interpolated_triple_lut lut;
    lut.red.samples = red;
    lut.green.samples = red;
    // Simplifying works in place, so green needs its own copy of the samples; red keeps the full
    // list. Blue is copied afterwards, which spares a second pass.
    linear_interpolated_lut::sort_and_simplify_samples(lut.green.samples);
    lut.blue.samples = lut.green.samples;
    return new kalvo_triple_lut(lut);
}

// A power segment above a linear toe: (0, 0), (toe, toe × toe_gain), then 1,023 samples of
// x^exponent × scale − shift from the toe to 1.
sample_list toe_and_power(float toe, float toe_gain, float exponent, float scale, float shift) {
    sample_list samples;
    // Two toe samples plus the 1,023 of the loop.
    samples.reserve(1025);
    samples.push_back(sample(0.0f, 0.0f));
    samples.push_back(sample(toe, toe * toe_gain));
    const float span = 1.0f - toe;
    // Starts at 1 because code 0 would give x = toe, which already ends the linear segment. Code
    // 1023 lands on x = 1.
    for (int i = 1; i < 1024; ++i) {
        const float x = unit_code(i) * span + toe;
        samples.push_back(sample(x, std::pow(x, exponent) * scale - shift));
    }
    return samples;
}

}  // namespace

kalvo_triple_lut* create_srgb_lut() {
    // The toe ends at y = 0.0031308 × 12.92, about 0.04045, and the power segment reaches 1.055 −
    // 0.055 = 1 at x = 1.
    return red_with_simplified_green_blue(toe_and_power(0.0031308f, 12.92f, 0.41666666f, 1.055f, 0.055f));
}

kalvo_triple_lut* create_rec709_lut() {
    // Here the toe ends at 0.018 × 4.5 = 0.081, and the last sample is 1.099 − 0.099 = 1.
    return red_with_simplified_green_blue(toe_and_power(0.018f, 4.5f, 0.45f, 1.099f, 0.099f));
}

kalvo_triple_lut* create_alexa_v3_log_c() {
    sample_list samples;
    samples.reserve(1024);
    for (int i = 0; i < 1024; ++i) {
        const float x = unit_code(i);
        float y;
        // Codes 0 to 10 take the linear branch (10 / 1023 is about 0.00978) and code 11, about
        // 0.01075, is the first on the logarithm. Black maps to 0.092809, not to 0.
        if (x > 0.010591f) {
            const float in = 5.555556f * x + 0.052272f;
            y = static_cast<float>(static_cast<double>(0.24719f) * std::log10(static_cast<double>(in)) +
                                   static_cast<double>(0.385537f));
        } else {
            y = 5.367655f * x + 0.092809f;
        }
        samples.push_back(sample(x, y));
    }
    return red_with_simplified_green_blue(samples);
}

kalvo_triple_lut* create_gamma_lut(float gamma) {
    linear_interpolated_triple_lut lut;
    for (linear_interpolated_lut* curve : {&lut.red, &lut.green, &lut.blue}) {
        quelmar::math::get_gamma_curve_mapping(gamma, curve->samples);
    }
    return new kalvo_triple_lut(lut);
}

kalvo_triple_lut* create_cineon_lut(float black_level, float white_level) {
    if (black_level >= white_level) {
        std::cout << "Warning: When creating a linear-to-Cineon LUT, the black level should be strictly lower "
                     "than the white level."
                  << std::endl;
    }
    linear_interpolated_triple_lut lut;
    quelmar::math::get_cineon_curve_mapping(black_level, white_level, lut.red.samples);
    // The mapping's pairs are turned round so that its second value becomes the x of the table.
    // This happens before green and blue are copied from red, so all three get the swapped
    // samples.
    for (sample& s : lut.red.samples) std::swap(s.first, s.second);
    lut.green = lut.red;
    lut.blue = lut.red;
    return new kalvo_triple_lut(lut);
}

kalvo_asc_cdl_lut* create_asc_cdl_lut(const std::array<float, 3>& slope, const std::array<float, 3>& offset,
                                      const std::array<float, 3>& power, float saturation) {
    for (float s : slope) {
        if (s < 0.0f)
            throw std::runtime_error(
                "The three parameters that define the slope need to be greater than or equal to 0.");
    }
    for (float p : power) {
        // Zero is refused as well: pow(v, 0) is 1 for any v, which would flatten the channel.
        if (p <= 0.0f)
            throw std::runtime_error("The three parameters that define the power need to be strictly greater than 0.");
    }
    if (saturation < 0.0f) throw std::runtime_error("The saturation parameter needs to be greater than or equal to.");

    linear_interpolated_triple_lut lut;
    linear_interpolated_lut* curves[] = {&lut.red, &lut.green, &lut.blue};
    for (int c = 0; c < 3; ++c) {
        sample_list& samples = curves[c]->samples;
        samples.reserve(1024);
        for (int i = 0; i < 1024; ++i) {
            const float x = unit_code(i);
            float v = slope[c] * x + offset[c];
            // Held to [0, 1] before the power, since pow of a negative base with a fractional
            // exponent is NaN. Slope 2 and offset -0.5 give -0.5 at x = 0, held to 0, and 1.5 at x
            // = 1, held to 1.
            v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
            samples.push_back(sample(x, std::pow(v, power[c])));
        }
    }
    return new kalvo_asc_cdl_lut(lut, saturation);
}

}  // namespace kalvo_lut_factories
