#pragma once

// Element access shared by the channel converters and kernels: unaligned loads and stores, and the
// defined float-to-integer truncation.

#include <Imath/half.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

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

// Unsigned type in which integer arithmetic of T wraps without undefined behaviour (8- and 16-bit
// operands would otherwise be promoted to signed int).
template <class T>
using wrap_unsigned_t =
    typename std::conditional<(sizeof(T) < sizeof(unsigned)), unsigned, typename std::make_unsigned<T>::type>::type;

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

}  // namespace detail
}  // namespace channels
}  // namespace quelmar
