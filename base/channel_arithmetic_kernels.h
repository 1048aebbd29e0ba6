#pragma once

#include <cstdint>

#include "base/channel_data_types.h"

namespace quelmar {
namespace channels {

// destination[i] = first[i] op second[i] for i < count (elements, not bytes); the destination may
// be either operand. Integers wrap modulo 2^n; float16 works through float32.
typedef void (*channel_arithmetic_function)(const char* first, const char* second, uint64_t count,
                                            char* destination);

namespace detail {

// Instantiated for int8_t .. int64_t, uint8_t .. uint64_t, half, float and double.
template <class T>
struct channel_op {
    static void add(const char* first, const char* second, uint64_t count, char* destination);
    static void sub(const char* first, const char* second, uint64_t count, char* destination);
    static void mul(const char* first, const char* second, uint64_t count, char* destination);
    // Floating types: the second operand only when it compares strictly greater (less): a NaN second
    // never wins, a NaN first passes through, and of +0 and -0 the first is kept.
    static void max(const char* first, const char* second, uint64_t count, char* destination);
    static void min(const char* first, const char* second, uint64_t count, char* destination);
};

}  // namespace detail

// Kernel for a numeric type; throw for string, invalid and unknown values.
channel_arithmetic_function channel_addition_function(data_type_t type);
channel_arithmetic_function channel_subtraction_function(data_type_t type);
channel_arithmetic_function channel_multiplication_function(data_type_t type);
channel_arithmetic_function channel_maximum_function(data_type_t type);
channel_arithmetic_function channel_minimum_function(data_type_t type);

}  // namespace channels
}  // namespace quelmar
