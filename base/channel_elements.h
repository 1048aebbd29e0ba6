#pragma once

// Element access shared by the channel converters and kernels: unaligned loads and stores, 16-byte
// vectors, and the defined float-to-integer truncation.

#include <Imath/half.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "base/channel_data_types.h"

namespace quelmar {
namespace channels {
namespace detail {

// Element i of an untyped array; memcpy keeps it free of alignment and aliasing assumptions and
// still compiles to plain (vectorisable) loads and stores.
template <class T>
inline T load_element(const char* p, uint64_t i) {
    T v;
    std::memcpy(&v, p + i * sizeof(T), sizeof(T));
    return v;
}

template <class T>
inline void store_element(char* p, uint64_t i, T v) {
    std::memcpy(p + i * sizeof(T), &v, sizeof(T));
}

// 16-byte vector of T (GCC vector extension: SSE2 on x86-64, lowered elsewhere). Plain -O2 does not
// vectorise loops of unknown length, so the kernels step through these explicitly.
template <class T>
struct vector16 {
    typedef T type __attribute__((vector_size(16)));
    static constexpr uint64_t lanes = 16 / sizeof(T);
};

template <class V>
inline V load_vector(const char* p, uint64_t element_offset) {
    V v;
    std::memcpy(&v, p + element_offset * sizeof(v[0]), sizeof(V));
    return v;
}

template <class V>
inline void store_vector(char* p, uint64_t element_offset, V v) {
    std::memcpy(p + element_offset * sizeof(v[0]), &v, sizeof(V));
}

// A step over `step_bytes` may read an operand and write the destination at once only when the two
// are the same array or at least one step apart; anything closer takes a narrower step or the
// element loop.
inline bool vector_safe(const char* destination, const char* operand, uintptr_t step_bytes = 16) {
    const uintptr_t d = reinterpret_cast<uintptr_t>(destination);
    const uintptr_t o = reinterpret_cast<uintptr_t>(operand);
    return d == o || (d > o ? d - o : o - d) >= step_bytes;
}

// Unsigned type in which integer arithmetic of T wraps without undefined behaviour (8- and 16-bit
// operands would otherwise be promoted to signed int).
template <class T>
using wrap_unsigned_t =
    typename std::conditional<(sizeof(T) < sizeof(unsigned)), unsigned, typename std::make_unsigned<T>::type>::type;

// Lane type for wrapping arithmetic in vectors: unsigned for integers, the type itself otherwise.
template <class T, bool = std::is_integral<T>::value>
struct wrapping_lane {
    typedef T type;
};
template <class T>
struct wrapping_lane<T, true> {
    typedef typename std::make_unsigned<T>::type type;
};

template <class T>
inline T wrap_from(wrap_unsigned_t<T> v) {
    return static_cast<T>(static_cast<typename std::make_unsigned<T>::type>(v));
}

template <class F>
constexpr F power_of_two(int n) {
    F v = 1;
    for (int i = 0; i < n; ++i) v *= 2;
    return v;
}

// Truncation toward zero of a float or double into the integer I. Values C++ leaves undefined get one
// rule: NaN gives 0 and values beyond I's range are held at its nearest limit.
template <class I, class F>
inline I truncate_to_integer(F x) {
    constexpr F upper = power_of_two<F>(std::numeric_limits<I>::digits);  // first value above I's range
    if (!(x == x)) return 0;
    if (x >= upper) return std::numeric_limits<I>::max();
    if (std::is_signed<I>::value ? x < -upper : x <= F(-1)) return std::numeric_limits<I>::min();
    return static_cast<I>(x);
}

// Plain conversion (wrapping on integer narrowing, nearest on rounding); every value headed for half
// goes through float first.
template <class D, class S>
inline D convert_value(S s) {
    if constexpr (std::is_same<D, half>::value) {
        return half(static_cast<float>(s));
    } else {
        return static_cast<D>(s);
    }
}

template <class T>
struct data_type_of;
template <> struct data_type_of<int8_t> { static constexpr data_type_t value = data_type_int8; };
template <> struct data_type_of<int16_t> { static constexpr data_type_t value = data_type_int16; };
template <> struct data_type_of<int32_t> { static constexpr data_type_t value = data_type_int32; };
template <> struct data_type_of<int64_t> { static constexpr data_type_t value = data_type_int64; };
template <> struct data_type_of<uint8_t> { static constexpr data_type_t value = data_type_uint8; };
template <> struct data_type_of<uint16_t> { static constexpr data_type_t value = data_type_uint16; };
template <> struct data_type_of<uint32_t> { static constexpr data_type_t value = data_type_uint32; };
template <> struct data_type_of<uint64_t> { static constexpr data_type_t value = data_type_uint64; };
template <> struct data_type_of<half> { static constexpr data_type_t value = data_type_float16; };
template <> struct data_type_of<float> { static constexpr data_type_t value = data_type_float32; };
template <> struct data_type_of<double> { static constexpr data_type_t value = data_type_float64; };

template <class T>
struct type_tag {
    typedef T type;
};

// pick(type_tag<T>()) for the element type T of a numeric data type; `none` for string, invalid and
// unknown values. Selectors use it once per call, never per element.
template <class Result, class Pick>
Result select_numeric(data_type_t type, Result none, Pick pick) {
    switch (type) {
        case data_type_int8: return pick(type_tag<int8_t>());
        case data_type_int16: return pick(type_tag<int16_t>());
        case data_type_int32: return pick(type_tag<int32_t>());
        case data_type_int64: return pick(type_tag<int64_t>());
        case data_type_uint8: return pick(type_tag<uint8_t>());
        case data_type_uint16: return pick(type_tag<uint16_t>());
        case data_type_uint32: return pick(type_tag<uint32_t>());
        case data_type_uint64: return pick(type_tag<uint64_t>());
        case data_type_float16: return pick(type_tag<half>());
        case data_type_float32: return pick(type_tag<float>());
        case data_type_float64: return pick(type_tag<double>());
        default: return none;
    }
}

}  // namespace detail
}  // namespace channels
}  // namespace quelmar
