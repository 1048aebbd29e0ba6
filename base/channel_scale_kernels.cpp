/*
 * Adds a weighted source to an array, scales an array, or maps it linearly from one range to
 * another, over untyped buffers. A selector turns the data type into a function pointer, and the
 * kernel behind it runs over the whole array with no further dispatch on that value. Increment and
 * scale start in a vector routine that returns how many elements it finished; the element loop
 * goes on from there, so both must compute the same result for a given element.
 */
#include "base/channel_scale_kernels.h"

#include <stdexcept>
#include <string>

#include "base/channel_elements.h"
#include "base/channel_weighted_kernels.h"

namespace quelmar {
namespace channels {

using detail::load_element;
using detail::load_vector;
using detail::store_element;
using detail::store_vector;
using detail::truncate_to_integer;
using detail::vector16;
using detail::wrap_from;
using detail::wrap_unsigned_t;

namespace {

// Integer a truncated product passes through before its low bits are kept: int32 for the 8- and
// 16-bit types and int32, int64 for uint32, the type itself for int64 and uint64.
template <class T>
using truncation_intermediate = typename std::conditional<
    std::is_same<T, uint32_t>::value, int64_t,
    typename std::conditional<(sizeof(T) < sizeof(int64_t)), int32_t, T>::type>::type;

// Keeps v modulo 2^n for an n-bit T: an int32 of 300 becomes 44 as uint8, and -1 becomes 255.
template <class T, class I>
inline T low_bits(I v) {
    return wrap_from<T>(static_cast<wrap_unsigned_t<T>>(v));
}

// Adds in unsigned arithmetic so that overflow wraps instead of being undefined: for int8, 127 + 1
// is 128 as unsigned and comes back as -128.
template <class T>
inline T wrapping_add(T a, T b) {
    return wrap_from<T>(static_cast<wrap_unsigned_t<T>>(wrap_unsigned_t<T>(a) + wrap_unsigned_t<T>(b)));
}

// Range bound in the element type: through int32 for the 8- and 16-bit types, directly otherwise.
template <class T>
inline T integer_bound(double v) {
    // The narrow types wrap where the wider ones are held at their limits: a bound of -1.0 becomes
    // 255 for uint8, by way of int32 -1, but 0 for uint32.
    if constexpr (sizeof(T) < sizeof(int32_t)) {
        return low_bits<T>(truncate_to_integer<int32_t>(v));
    } else {
        return truncate_to_integer<T>(v);
    }
}

// Signed quotient with the two cases C++ leaves undefined given a result: a zero divisor gives 0
// (the element maps onto to_start) and the most negative value over -1 wraps to itself.
template <class S>
inline S guarded_divide(S numerator, S divisor) {
    using U = typename std::make_unsigned<S>::type;
    if (divisor == 0) return 0;
    // Dividing by -1 is a negation done in unsigned arithmetic, where it cannot overflow. The
    // signedness test is needed because S(-1) is the largest value of an unsigned S, an ordinary
    // divisor.
    if (std::is_signed<S>::value && divisor == S(-1)) return static_cast<S>(static_cast<U>(0) - static_cast<U>(numerator));
    return numerator / divisor;
}

// Multiplies before dividing, so the fraction is cut only once. For uint8, mapping 0..255 onto
// 0..100, a source of 128 gives 128 * 100 = 12800, then 12800 / 255 = 50. An element is read
// before its slot is written, so the destination may be the source.
template <class T>
void integer_range_map(double from_start, double from_end, double to_start, double to_end, const char* source,
                       uint64_t count, char* destination) {
    const T fs = integer_bound<T>(from_start), fe = integer_bound<T>(from_end);
    const T ts = integer_bound<T>(to_start), te = integer_bound<T>(to_end);
    using U = wrap_unsigned_t<T>;
    // Differences reduced to the element type, read with its signedness.
    const T to_span = wrap_from<T>(U(te) - U(ts));
    const T from_span = wrap_from<T>(U(fe) - U(fs));
    for (uint64_t i = 0; i < count; ++i) {
        // The offset wraps like the spans: with uint8 and fs = 10, a source of 5 gives 251, not
        // -5, and enters the product as 251.
        const T offset = wrap_from<T>(U(load_element<T>(source, i)) - U(fs));
        T mapped;
        if constexpr (sizeof(T) < sizeof(int32_t)) {
            // Product and quotient in 32-bit signed arithmetic; a uint16 product wraps modulo 2^32.
            const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(int32_t(offset)) *
                                                         static_cast<uint32_t>(int32_t(to_span)));
            // from_span widens to int32 with its own sign, so a uint8 span of 255 divides as 255
            // and not as -1.
            mapped = low_bits<T>(guarded_divide<int32_t>(product, from_span));
        } else {
            using E = typename std::make_unsigned<T>::type;
            const T product = static_cast<T>(static_cast<E>(offset) * static_cast<E>(to_span));
            mapped = guarded_divide<T>(product, from_span);
        }
        store_element<T>(destination, i, wrapping_add<T>(mapped, ts));
    }
}

// The bounds are narrowed to T before the spans are formed. A zero from_span is left to IEEE
// division, so an x equal to fs gives 0 / 0, which is NaN, rather than ts.
template <class T>
void float_range_map(double from_start, double from_end, double to_start, double to_end, const char* source,
                     uint64_t count, char* destination) {
    const T fs = static_cast<T>(from_start), fe = static_cast<T>(from_end);
    const T ts = static_cast<T>(to_start), te = static_cast<T>(to_end);
    const T to_span = te - ts, from_span = fe - fs;
    // Generic so that one expression serves both a scalar and a whole vector, with the captured
    // scalars spread over the lanes; the two loops below cannot drift apart.
    auto map = [&](auto x) { return ((x - fs) * to_span) / from_span + ts; };
    uint64_t i = 0;
    using vec = vector16<T>;
    if (detail::vector_safe(destination, source)) {
        for (; i + vec::lanes <= count; i += vec::lanes) {
            store_vector(destination, i, map(load_vector<typename vec::type>(source, i)));
        }
    }
    for (; i < count; ++i) store_element<T>(destination, i, map(load_element<T>(source, i)));
}

// float16: every difference, the quotient and the sum are rounded to half; arithmetic in float.
void half_range_map(double from_start, double from_end, double to_start, double to_end, const char* source,
                    uint64_t count, char* destination) {
    auto bound = [](double v) { return static_cast<float>(half(static_cast<float>(v))); };
    auto round = [](float v) { return static_cast<float>(half(v)); };
    const float fs = bound(from_start), fe = bound(from_end), ts = bound(to_start), te = bound(to_end);
    // Rounding can overflow: -65504 and 65504 are both finite halves, but their span of 131008
    // rounds to infinity.
    const float to_span = round(te - ts), from_span = round(fe - fs);
    for (uint64_t i = 0; i < count; ++i) {
        const float offset = round(static_cast<float>(load_element<half>(source, i)) - fs);
        const float quotient = round((offset * to_span) / from_span);
        store_element<half>(destination, i, half(quotient + ts));
    }
}

// Vector of N elements whatever its total size, for lanes that change width: four int8 fill 4
// bytes and widen to four int32 in 16.
template <class T, size_t N>
struct lanes {
    typedef T type __attribute__((vector_size(N * sizeof(T))));
};
typedef lanes<float, 4>::type float4;
typedef lanes<int32_t, 4>::type int4;
typedef lanes<float, 2>::type float2;
typedef lanes<double, 2>::type double2;
typedef lanes<int32_t, 2>::type int2;

// truncate_to_integer<int32_t> lane by lane. Both int32 limits are doubles, so double lanes are
// clamped (NaN to 0) before the conversion. Float lanes cannot hold INT32_MAX: the hardware
// conversion gives INT32_MIN for NaN and every value out of range, and those lanes are replaced.
template <class VI, class VF>
VI truncate_lanes_to_int32(VF p) {
    using F = typename std::remove_reference<decltype(p[0])>::type;
    if constexpr (std::is_same<F, double>::value) {
        const VF lowest = VF{} + double(INT32_MIN), highest = VF{} + double(INT32_MAX);
        // NaN has to go first, because both comparisons below are false for it and it would reach
        // the conversion.
        p = p == p ? p : VF{};
        p = p < lowest ? lowest : p;
        p = p > highest ? highest : p;
        return __builtin_convertvector(p, VI);
    }
    // As a float, INT32_MAX rounds to 2^31, so the upper test is p >= 2^31; -2^31 itself is
    // representable and counts as in range.
    const VF upper = VF{} + detail::power_of_two<F>(31);
    const auto high = p >= upper, low = p < -upper, nan = p != p;
    // Lanes outside the range enter the conversion as 0. High and low lanes are filled in
    // afterwards, and NaN lanes simply keep that 0.
    const VF in_range = (high | low | nan) ? VF{} : p;
    VI r = __builtin_convertvector(in_range, VI);
    r = __builtin_convertvector(high, VI) ? VI{} + INT32_MAX : r;
    r = __builtin_convertvector(low, VI) ? VI{} + INT32_MIN : r;
    return r;
}

// The leading elements done in vectors, with the same results as the element loops: float32 and
// the types truncated through int32 in float (increment) or double (scale) lanes, float64 through
// float lanes. SSE2 has no 64-bit integer conversions, so uint32, int64 and uint64 stay scalar.
template <class T>
uint64_t increment_vector_steps(float weight, const char* source, uint64_t count, char* destination) {
    // Index of the first element not yet done. Returning 0 hands the whole array to the element
    // loop, as happens for half and for arrays that overlap too closely.
    uint64_t i = 0;
    if (!detail::vector_safe(destination, source)) return i;
    if constexpr (std::is_same<T, float>::value) {
        for (; i + 4 <= count; i += 4) {
            store_vector(destination, i, load_vector<float4>(destination, i) + weight * load_vector<float4>(source, i));
        }
    } else if constexpr (std::is_same<T, double>::value) {
        for (; i + 2 <= count; i += 2) {
            const float2 product = __builtin_convertvector(load_vector<double2>(source, i), float2) * weight;
            store_vector(destination, i, load_vector<double2>(destination, i) + __builtin_convertvector(product, double2));
        }
    } else if constexpr (std::is_integral<T>::value && std::is_same<truncation_intermediate<T>, int32_t>::value) {
        using source4 = typename lanes<T, 4>::type;
        using unsigned4 = typename lanes<typename std::make_unsigned<T>::type, 4>::type;
        for (; i + 4 <= count; i += 4) {
            const int4 widened = __builtin_convertvector(load_vector<source4>(source, i), int4);
            const float4 product = __builtin_convertvector(widened, float4) * weight;
            // Converting to unsigned lanes keeps the low bits, as low_bits does, and lets the sum
            // wrap: for int8, a destination of 100 plus 10 * 5.0 makes 150, stored as the byte
            // that reads as -106.
            const unsigned4 addend = __builtin_convertvector(truncate_lanes_to_int32<int4>(product), unsigned4);
            store_vector(destination, i, load_vector<unsigned4>(destination, i) + addend);
        }
    }
    return i;
}

// Takes two elements a step because the products are double. A double holds every int32 exactly,
// so integers lose nothing before the multiplication.
template <class T>
uint64_t scale_vector_steps(double factor, const char* source, uint64_t count, char* destination) {
    uint64_t i = 0;
    if (!detail::vector_safe(destination, source)) return i;
    if constexpr (std::is_same<T, double>::value) {
        for (; i + 2 <= count; i += 2) store_vector(destination, i, load_vector<double2>(source, i) * factor);
    } else if constexpr (std::is_same<T, float>::value) {
        for (; i + 2 <= count; i += 2) {
            const double2 product = __builtin_convertvector(load_vector<float2>(source, i), double2) * factor;
            store_vector(destination, i, __builtin_convertvector(product, float2));
        }
    } else if constexpr (std::is_integral<T>::value && std::is_same<truncation_intermediate<T>, int32_t>::value) {
        using source2 = typename lanes<T, 2>::type;
        using unsigned2 = typename lanes<typename std::make_unsigned<T>::type, 2>::type;
        for (; i + 2 <= count; i += 2) {
            const int2 widened = __builtin_convertvector(load_vector<source2>(source, i), int2);
            const double2 product = __builtin_convertvector(widened, double2) * factor;
            // The product is held to int32 first and cut to T afterwards: uint8 200 * 2.0 gives
            // 400, stored as 144.
            store_vector(destination, i, __builtin_convertvector(truncate_lanes_to_int32<int2>(product), unsigned2));
        }
    }
    return i;
}

const char* const string_scale_message =
    "channel_scale_function: Attempted to get a channel scaling function for the string type.  This is not "
    "currently supported.";
const char* const invalid_scale_message =
    "channel_scale_function: Attempted to get a channel scaling function for an invalid data type enum ";

// Shared by the scale and range map selectors, so both report errors under the
// channel_scale_function name. Strings are tested first because select_numeric returns the same
// null for them as for invalid values.
template <class Kernel, class Pick>
Kernel select_scaling(data_type_t type, Pick pick) {
    if (type == data_type_string) throw std::runtime_error(string_scale_message);
    const Kernel f = detail::select_numeric<Kernel>(type, nullptr, pick);
    if (!f) throw std::runtime_error(invalid_scale_message + std::to_string(static_cast<int>(type)));
    return f;
}

}  // namespace

template <class T>
void weighted_increment_general(float weight, const char* source, uint64_t count, char* destination) {
    for (uint64_t i = increment_vector_steps<T>(weight, source, count, destination); i < count; ++i) {
        const T d = load_element<T>(destination, i);
        const T s = load_element<T>(source, i);
        T result;
        if constexpr (std::is_integral<T>::value) {
            // uint32 goes through int64 so that a negative product still subtracts: s = 1 with
            // weight -1 gives -1, whose low 32 bits turn d into d - 1. For uint64 the truncation
            // stops at 0, so a negative product leaves d unchanged.
            const auto product = truncate_to_integer<truncation_intermediate<T>>(static_cast<float>(s) * weight);
            result = wrapping_add<T>(d, low_bits<T>(product));
        } else if constexpr (std::is_same<T, float>::value) {
            result = d + weight * s;
        } else if constexpr (std::is_same<T, double>::value) {
            result = d + static_cast<double>(static_cast<float>(s) * weight);
        } else {
            // The product is rounded to half before it is added, and the sum is rounded again.
            const half product(static_cast<float>(s) * weight);
            result = half(static_cast<float>(d) + static_cast<float>(product));
        }
        store_element<T>(destination, i, result);
    }
}

template <class T>
void channel_scale_general(double factor, const char* source, uint64_t count, char* destination) {
    for (uint64_t i = scale_vector_steps<T>(factor, source, count, destination); i < count; ++i) {
        const T s = load_element<T>(source, i);
        T result;
        if constexpr (std::is_integral<T>::value) {
            // Going through double rounds large int64 and uint64 values: 2^53 + 1 scaled by 1.0
            // comes back as 2^53.
            result = low_bits<T>(truncate_to_integer<truncation_intermediate<T>>(static_cast<double>(s) * factor));
        } else if constexpr (std::is_same<T, float>::value) {
            result = static_cast<float>(static_cast<double>(s) * factor);
        } else if constexpr (std::is_same<T, double>::value) {
            result = s * factor;
        } else {
            result = half(static_cast<float>(s) * static_cast<float>(factor));
        }
        store_element<T>(destination, i, result);
    }
}

template <class T>
void channel_range_map_general(double from_start, double from_end, double to_start, double to_end,
                               const char* source, uint64_t count, char* destination) {
    if constexpr (std::is_integral<T>::value) {
        integer_range_map<T>(from_start, from_end, to_start, to_end, source, count, destination);
    } else if constexpr (std::is_same<T, half>::value) {
        half_range_map(from_start, from_end, to_start, to_end, source, count, destination);
    } else {
        float_range_map<T>(from_start, from_end, to_start, to_end, source, count, destination);
    }
}

channel_weighted_increment_kernel channel_weighted_increment_function(data_type_t type) {
    // Strings are answered before select_numeric, whose null for them would otherwise end in the
    // invalid type error.
    if (type == data_type_string) return &channel_data_type_traits<std::string>::weighted_increment_general;
    const channel_weighted_increment_kernel f =
        detail::select_numeric<channel_weighted_increment_kernel>(type, nullptr, [](auto t) {
            return &weighted_increment_general<typename decltype(t)::type>;
        });
    if (!f) {
        throw std::runtime_error(
            "channel_barycentric_combine_function: Attempted to get a weighted sum combining function for an "
            "invalid data type enum " +
            std::to_string(static_cast<int>(type)));
    }
    return f;
}

channel_scale_kernel channel_scale_function(data_type_t type) {
    return select_scaling<channel_scale_kernel>(
        type, [](auto t) { return &channel_scale_general<typename decltype(t)::type>; });
}

channel_range_map_kernel channel_range_map_function(data_type_t type) {
    return select_scaling<channel_range_map_kernel>(
        type, [](auto t) { return &channel_range_map_general<typename decltype(t)::type>; });
}

// The template bodies are in this .cpp, so code elsewhere that names a kernel template directly
// can link only for the types listed here.
#define QUELMAR_SCALE_KERNELS(T)                                                                                  \
    template void weighted_increment_general<T>(float, const char*, uint64_t, char*);                            \
    template void channel_scale_general<T>(double, const char*, uint64_t, char*);                                \
    template void channel_range_map_general<T>(double, double, double, double, const char*, uint64_t, char*);
QUELMAR_SCALE_KERNELS(int8_t)
QUELMAR_SCALE_KERNELS(int16_t)
QUELMAR_SCALE_KERNELS(int32_t)
QUELMAR_SCALE_KERNELS(int64_t)
QUELMAR_SCALE_KERNELS(uint8_t)
QUELMAR_SCALE_KERNELS(uint16_t)
QUELMAR_SCALE_KERNELS(uint32_t)
QUELMAR_SCALE_KERNELS(uint64_t)
QUELMAR_SCALE_KERNELS(half)
QUELMAR_SCALE_KERNELS(float)
QUELMAR_SCALE_KERNELS(double)
#undef QUELMAR_SCALE_KERNELS

}  // namespace channels
}  // namespace quelmar
