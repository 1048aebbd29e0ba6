#pragma once

#include <cstdint>

#include "base/channel_data_types.h"

namespace quelmar {
namespace channels {

// destination[i] += weight * source[i], the product always in float32.
typedef void (*channel_weighted_increment_kernel)(float weight, const char* source, uint64_t count,
                                                  char* destination);

// destination[i] = source[i] * factor; the destination may be the source.
typedef void (*channel_scale_kernel)(double factor, const char* source, uint64_t count, char* destination);

// destination[i] = to_start + (source[i] - from_start) * (to_end - to_start) / (from_end - from_start),
// in the element type's own arithmetic after the bounds are converted to it.
typedef void (*channel_range_map_kernel)(double from_start, double from_end, double to_start, double to_end,
                                         const char* source, uint64_t count, char* destination);

// Instantiated for int8_t .. int64_t, uint8_t .. uint64_t, half, float and double. Integer results
// wrap modulo 2^n. Float-to-integer truncations that C++ leaves undefined give 0 for NaN and the
// intermediate type's nearest limit beyond its range.
template <class T>
void weighted_increment_general(float weight, const char* source, uint64_t count, char* destination);

template <class T>
void channel_scale_general(double factor, const char* source, uint64_t count, char* destination);

// An integer from-range of zero maps every element to to_start; a signed division overflow (the most
// negative product over a from-range of -1) wraps like the rest of the integer arithmetic.
template <class T>
void channel_range_map_general(double from_start, double from_end, double to_start, double to_end,
                               const char* source, uint64_t count, char* destination);

// Kernels for the numeric types; throw for invalid values, and (except the increment, whose string
// kernel throws when applied) for string data.
channel_weighted_increment_kernel channel_weighted_increment_function(data_type_t type);
channel_scale_kernel channel_scale_function(data_type_t type);
channel_range_map_kernel channel_range_map_function(data_type_t type);

}  // namespace channels
}  // namespace quelmar
