#pragma once

#include "base/linear_interpolated_lut.h"

namespace quelmar {
namespace math {

// Samples of y = x^(1/gamma) on [0, 1] from (0, 0) to (1, 1), crowded where the curve bends.
// gamma <= 0 gives (0, 0), (1, 0); gamma 1 or not a number gives (0, 0), (1, 1). An infinite
// gamma, or one whose inverse is infinite, throws std::runtime_error.
void get_gamma_curve_mapping(float gamma, graphics2d::linear_interpolated_lut::sample_list& out);

// 1024 samples of the Cineon code-to-linear curve: x = code / 1023, black (code value 0..1023)
// maps to 0 and white to 1. black == white gives not-a-number values; nothing is checked.
void get_cineon_curve_mapping(float black, float white, graphics2d::linear_interpolated_lut::sample_list& out);

namespace detail {

// The step in x from x after which the tangent of x^(1/gamma) has turned by about dPhi;
// at most 0.1, and 0.1 where the curve is nearly straight or no step is defined.
float get_gamma_dx_from_dPhi(float gamma, float dPhi, float x);

}  // namespace detail
}  // namespace math
}  // namespace quelmar
