#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/channel_data_types.h"

namespace quelmar {
namespace channels {

// Combines `input_count` inputs of `arity` elements each into `arity` destination elements. Floating
// channels are summed with the weights; integer channels take the input of the largest weight (the
// first of equal ones), unblended, and write nothing when there are no inputs.
typedef void (*channel_weighted_sum_kernel)(const float* weights, const char* const* inputs, uint64_t input_count,
                                            uint64_t arity, char* destination);

// As above with input j read from inputs[j] + offset bytes; the destination is not offset.
typedef void (*channel_offset_weighted_sum_kernel)(const float* weights, size_t offset, const char* const* inputs,
                                                   uint64_t input_count, uint64_t arity, char* destination);

// Same-type weighted sums, instantiated for the eleven numeric element types (half for float16);
// the std::string specialisation throws whenever it is applied.
template <class T>
struct channel_data_type_traits {
    static void weighted_sum_combine_general(const float* weights, const char* const* inputs, uint64_t input_count,
                                             uint64_t arity, char* destination);
};

template <>
struct channel_data_type_traits<std::string> {
    static void weighted_sum_combine_general(const float* weights, const char* const* inputs, uint64_t input_count,
                                             uint64_t arity, char* destination);
    static void weighted_increment_general(float weight, const char* source, uint64_t count, char* destination);
};

// Floating sums reading Source, accumulating in Accumulator, writing Destination; instantiated for
// (float, float, half), (double, double, half), (double, double, float), (half, float, float),
// (float, double, double) and (half, float, double).
template <class Destination, class Accumulator, class Source>
void weighted_sum_float_combine_and_convert(const float* weights, const char* const* inputs, uint64_t input_count,
                                            uint64_t arity, char* destination);

// Heaviest integer input converted into Destination; instantiated for the allowed pairs of
// different integer types.
template <class Destination, class Source>
void weighted_sum_integer_combine_and_convert(const float* weights, const char* const* inputs,
                                              uint64_t input_count, uint64_t arity, char* destination);

channel_weighted_sum_kernel channel_weighted_sum_combine_function(data_type_t type);

// Kernel reading `source` inputs and writing `destination`; throws for a pair that is not an allowed
// conversion, naming `channel_name`.
channel_weighted_sum_kernel channel_weighted_sum_combine_and_convert_function(data_type_t source,
                                                                              data_type_t destination,
                                                                              const std::string& channel_name);

// float32 and float16 sum each element as two interleaved partial sums (see the source), which
// defines their rounding.
channel_offset_weighted_sum_kernel offset_input_channel_weighted_sum_combine_function(data_type_t type);

}  // namespace channels
}  // namespace quelmar
