#pragma once

#include <boost/rational.hpp>

#include <cstdint>

// The encoder's frame rate rules: an exact rational from the numbers a script gives.
namespace frame_rate_conversion {

// Largest frame rate accepted as a float, and the bound on the numerator and denominator of the
// fraction that approximates its fractional part.
constexpr int max_float_fps = 429495;
constexpr std::int64_t max_fraction_term = 5000;

// numerator/denominator reduced; each part below 1 is refused.
boost::rational<int> from_fraction(int numerator, int denominator);
// value/1; a value below 1 is refused.
boost::rational<int> from_integer(int value);
// The fractional part by its last continued-fraction convergent with both terms within 5000;
// refuses negative and too large values. 0.0 gives 0/1, which the encoder set-up refuses.
boost::rational<int> from_double(double value);

}  // namespace frame_rate_conversion
