/*
 * Applies one arithmetic or comparison operation to two arrays, element by element, and hands out
 * the matching kernel for a run-time type. A selector function turns the type value into a pointer
 * to a channel_op member; that member calls run with an operation struct, and run picks between
 * 16-byte vectors, single elements and the float16 path. The kernels keep no state, so a pointer
 * can be fetched once and used for many arrays of that type.
 */
#include "base/channel_arithmetic_kernels.h"

#include <stdexcept>
#include <string>

#include "base/channel_elements.h"

namespace quelmar {
namespace channels {
namespace detail {

namespace {

// Each operation gives its scalar form and its 16-byte form; `wraps` operations run integers on
// unsigned lanes, where overflow is defined, and comparisons on lanes of the element's signedness.
struct add_op {
    // Read in two places: run chooses the lane type by it, and half_scalar chooses between
    // computing a new value and copying an operand.
    static constexpr bool wraps = true;
    template <class T>
    static T scalar(T x, T y) {
        // Signed overflow is undefined in C++, so the sum is formed on unsigned values and
        // converted back: int8 100 + 100 is 200, stored as -56.
        if constexpr (std::is_integral<T>::value) return wrap_from<T>(wrap_unsigned_t<T>(x) + wrap_unsigned_t<T>(y));
        else return x + y;
    }
    template <class V>
    static V vector(V x, V y) { return x + y; }
};

struct sub_op {
    static constexpr bool wraps = true;
    template <class T>
    static T scalar(T x, T y) {
        // Goes below zero by wrapping as well: uint8 3 - 5 gives 254.
        if constexpr (std::is_integral<T>::value) return wrap_from<T>(wrap_unsigned_t<T>(x) - wrap_unsigned_t<T>(y));
        else return x - y;
    }
    template <class V>
    static V vector(V x, V y) { return x - y; }
};

struct mul_op {
    static constexpr bool wraps = true;
    template <class T>
    static T scalar(T x, T y) {
        // Keeps the low bits of the product: int8 100 * 3 is 300, stored as 44.
        if constexpr (std::is_integral<T>::value) return wrap_from<T>(wrap_unsigned_t<T>(x) * wrap_unsigned_t<T>(y));
        else return x * y;
    }
    template <class V>
    static V vector(V x, V y) { return x * y; }
};

struct max_op {
    // Lanes must keep the element's own signedness here: uint8 200 read as a signed lane would be
    // -56 and lose against 100.
    static constexpr bool wraps = false;
    // Kept apart from scalar so that half_scalar can compare in float32 and still return one of
    // the original operands.
    template <class T>
    static bool second_wins(T x, T y) { return y > x; }
    // The operand order matters. Written as x > y ? x : y, ties and NaN comparisons would yield
    // the second operand instead of the first.
    template <class T>
    static T scalar(T x, T y) { return y > x ? y : x; }
    // On vector types the comparison and the ?: work lane by lane, so one result can mix lanes of
    // both operands.
    template <class V>
    static V vector(V x, V y) { return y > x ? y : x; }
};

struct min_op {
    static constexpr bool wraps = false;
    // Strictly less, so equal operands keep the first one, as in max_op.
    template <class T>
    static bool second_wins(T x, T y) { return y < x; }
    template <class T>
    static T scalar(T x, T y) { return y < x ? y : x; }
    template <class V>
    static V vector(V x, V y) { return y < x ? y : x; }
};

// float16: computed in float32 and rounded back; max and min copy the chosen operand's bits.
template <class Op>
half half_scalar(half x, half y) {
    if constexpr (Op::wraps) {
        return half(Op::scalar(static_cast<float>(x), static_cast<float>(y)));
    } else {
        // Returning x or y itself avoids a conversion back from float32.
        return Op::second_wins(static_cast<float>(x), static_cast<float>(y)) ? y : x;
    }
}

// Counts i in elements throughout, also in the vector loop, where it advances by a whole vector of
// lanes. Both loops share i, so the scalar loop continues exactly where the vector loop stopped.
template <class T, class Op>
void run(const char* first, const char* second, uint64_t count, char* destination) {
    uint64_t i = 0;
    // float16 goes one element at a time and never reaches the vector code, since its arithmetic
    // has to pass through float32.
    if constexpr (std::is_same<T, half>::value) {
        for (; i < count; ++i) {
            store_element<half>(destination, i,
                                half_scalar<Op>(load_element<half>(first, i), load_element<half>(second, i)));
        }
    } else {
        using lane = typename std::conditional<Op::wraps, typename wrapping_lane<T>::type, T>::type;
        using vec = vector16<lane>;
        // If vector_safe turns down either operand, i stays 0 and the scalar loop below handles
        // the whole array.
        if (vector_safe(destination, first) && vector_safe(destination, second)) {
            // The bound admits whole vectors only, so nothing past count is read or written. For
            // int16 with 8 lanes and a count of 19, two rounds cover 16 elements and the scalar
            // loop does the last 3.
            for (; i + vec::lanes <= count; i += vec::lanes) {
                // Both operands are loaded before the store, which is what lets the destination be
                // one of them.
                store_vector(destination, i,
                             Op::vector(load_vector<typename vec::type>(first, i),
                                        load_vector<typename vec::type>(second, i)));
            }
        }
        for (; i < count; ++i) {
            store_element<T>(destination, i, Op::scalar(load_element<T>(first, i), load_element<T>(second, i)));
        }
    }
}

}  // namespace

template <class T>
void channel_op<T>::add(const char* first, const char* second, uint64_t count, char* destination) {
    run<T, add_op>(first, second, count, destination);
}
template <class T>
void channel_op<T>::sub(const char* first, const char* second, uint64_t count, char* destination) {
    run<T, sub_op>(first, second, count, destination);
}
template <class T>
void channel_op<T>::mul(const char* first, const char* second, uint64_t count, char* destination) {
    run<T, mul_op>(first, second, count, destination);
}
template <class T>
void channel_op<T>::max(const char* first, const char* second, uint64_t count, char* destination) {
    run<T, max_op>(first, second, count, destination);
}
template <class T>
void channel_op<T>::min(const char* first, const char* second, uint64_t count, char* destination) {
    run<T, min_op>(first, second, count, destination);
}

// The member bodies are visible in this file only, so code elsewhere can link against channel_op
// just for the types listed here. A new element type needs its own line.
template struct channel_op<int8_t>;
template struct channel_op<int16_t>;
template struct channel_op<int32_t>;
template struct channel_op<int64_t>;
template struct channel_op<uint8_t>;
template struct channel_op<uint16_t>;
template struct channel_op<uint32_t>;
template struct channel_op<uint64_t>;
template struct channel_op<half>;
template struct channel_op<float>;
template struct channel_op<double>;

}  // namespace detail

namespace {

// Passes pick to select_numeric with nullptr as the fallback, and turns a null result into an
// exception, so callers of the selectors need no null check.
template <class Pick>
channel_arithmetic_function select_or_throw(data_type_t type, const std::string& message, Pick pick) {
    const channel_arithmetic_function f =
        detail::select_numeric<channel_arithmetic_function>(type, nullptr, pick);
    if (!f) throw std::runtime_error(message);
    return f;
}

}  // namespace

// In this and the following selectors, the lambda's argument serves only to carry the element type
// in its nested type; its value is not used.
channel_arithmetic_function channel_addition_function(data_type_t type) {
    return select_or_throw(type, "There is no addition function for the data type",
                           [](auto t) { return &detail::channel_op<typename decltype(t)::type>::add; });
}

channel_arithmetic_function channel_subtraction_function(data_type_t type) {
    return select_or_throw(type, "There is no subtraction function for the data type",
                           [](auto t) { return &detail::channel_op<typename decltype(t)::type>::sub; });
}

channel_arithmetic_function channel_multiplication_function(data_type_t type) {
    return select_or_throw(type, "There is no multiplication function for the data type",
                           [](auto t) { return &detail::channel_op<typename decltype(t)::type>::mul; });
}

channel_arithmetic_function channel_maximum_function(data_type_t type) {
    return select_or_throw(type, "There is no maximum function for the data type",
                           [](auto t) { return &detail::channel_op<typename decltype(t)::type>::max; });
}

channel_arithmetic_function channel_minimum_function(data_type_t type) {
    // Adds the numeric value, so a request for data_type_string ends in "data type(12).".
    return select_or_throw(
        type, "There is no minimum function for that data type(" + std::to_string(static_cast<int>(type)) + ").",
        [](auto t) { return &detail::channel_op<typename decltype(t)::type>::min; });
}

}  // namespace channels
}  // namespace quelmar
