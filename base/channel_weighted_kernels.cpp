/*
 * Blends several rows of channel elements into one row, and picks the function that does so for
 * given element types. The selectors return plain function pointers, and the kernels keep no state
 * between calls. Floating rows go through sequential_sum or paired_sum, which add in different
 * orders and so can differ in the last bits; integer rows take one whole input, chosen by
 * heaviest_input, and copy or convert it. Vector steps handle the front of a row and single
 * elements the rest, in the same order of additions. Type pairs without a kernel select null,
 * which becomes an exception.
 */
#include "base/channel_weighted_kernels.h"

#include <stdexcept>

#include "base/channel_elements.h"
#include "base/channel_type_converters.h"

namespace quelmar {
namespace channels {

using detail::convert_value;
using detail::load_element;
using detail::load_vector;
using detail::store_element;
using detail::store_vector;
using detail::vector16;

namespace {

// First index of the largest weight; a NaN never wins over an earlier weight. Needs one input.
uint64_t heaviest_input(const float* weights, uint64_t input_count) {
    // An empty list would also give 0, so callers return early on a zero count before they index
    // with the result.
    uint64_t best = 0;
    for (uint64_t j = 1; j < input_count; ++j) {
        // The strict comparison keeps the earlier of two equal weights: 0.2, 0.5, 0.5 gives index
        // 1.
        if (weights[j] > weights[best]) best = j;
    }
    return best;
}

// One failing input rules out the vector loop for the whole row, because every vector step loads
// from all inputs before it stores. `step_bytes` is the width of one such step and must match the
// loop being guarded.
bool vector_safe_for_inputs(const char* destination, const char* const* inputs, uint64_t input_count,
                            size_t offset, uintptr_t step_bytes = 16) {
    for (uint64_t j = 0; j < input_count; ++j) {
        // The offset is added before the test because overlap depends on the addresses really
        // read, not on the start of the input.
        if (!detail::vector_safe(destination, inputs[j] + offset, step_bytes)) return false;
    }
    return true;
}

// s = 0; s = s + w[j] * x[j] for j ascending. Acc is a scalar or a vector of scalars: the same
// order per element either way.
template <class Acc, class Weight, class Load>
Acc sequential(const float* weights, uint64_t input_count, Load load) {
    // Starting from zero means that no inputs give zero rather than an untouched destination,
    // unlike the integer kernels.
    Acc s = Acc{};
    // The weight is cast before the multiplication, so with Weight = double the product is formed
    // in double.
    for (uint64_t j = 0; j < input_count; ++j) s = s + static_cast<Weight>(weights[j]) * load(j);
    return s;
}

// The same order for four neighbouring vectors at once: four independent additions in flight
// instead of one chain.
template <class V, class Weight, class Load>
void sequential_four(const float* weights, uint64_t input_count, Load load, V& s0, V& s1, V& s2, V& s3) {
    // `load(j, k)` returns the k-th neighbouring vector of input j. Each lane sees the additions
    // that `sequential` would make, so a row may move from this loop to the single-vector one
    // without a change of order.
    s0 = s1 = s2 = s3 = V{};
    for (uint64_t j = 0; j < input_count; ++j) {
        const Weight w = static_cast<Weight>(weights[j]);
        s0 = s0 + w * load(j, 0);
        s1 = s1 + w * load(j, 1);
        s2 = s2 + w * load(j, 2);
        s3 = s3 + w * load(j, 3);
    }
}

// Two partial sums with two products in flight: an odd count puts input 0 alone first, then pairs
// (j, j + 1) go to the first and second sum. Four inputs: (p0 + p2) + (p1 + p3); three: (p0 + p1) + p2.
template <class Acc, class Load>
Acc paired(const float* weights, uint64_t input_count, Load load) {
    // The split changes rounding. With unit weights and the floats 1e8, 1, -1e8, 1, this gives
    // (1e8 - 1e8) + (1 + 1) = 2, whereas `sequential` loses the first 1 against 1e8 and ends at 1.
    // Replacing one helper by the other therefore changes results.
    Acc first = Acc{}, second = Acc{};
    uint64_t j = 0;
    // Taking input 0 out first leaves an even number, so the pair loop never reads past the last
    // input. A single input ends as its product plus the zero in `second`.
    if (input_count % 2) {
        first = first + weights[0] * load(0);
        j = 1;
    }
    for (; j + 1 < input_count; j += 2) {
        first = first + weights[j] * load(j);
        second = second + weights[j + 1] * load(j + 1);
    }
    return first + second;
}

// D is the stored type, A the accumulator and S the type read. The index `i` is shared by three
// loops, each starting where the previous one stopped: 23 floats take one 16-element step, one
// 4-element step and three single elements. If the wide overlap test fails, the next loop simply
// starts at 0.
template <class D, class A, class S>
void sequential_sum(const float* weights, size_t offset, const char* const* inputs, uint64_t input_count,
                    uint64_t arity, char* destination) {
    uint64_t i = 0;
    // Vector steps load, add and store without conversion, hence the demand for one common type.
    // Half and all converting sums use just the scalar loop below.
    if constexpr (std::is_same<D, A>::value && std::is_same<A, S>::value && !std::is_same<S, half>::value) {
        using vec = vector16<A>;
        using V = typename vec::type;
        // The four-vector steps read 64 bytes of every input before writing any of the destination.
        if (vector_safe_for_inputs(destination, inputs, input_count, offset, 4 * sizeof(V))) {
            for (; i + 4 * vec::lanes <= arity; i += 4 * vec::lanes) {
                V s0, s1, s2, s3;
                sequential_four<V, A>(
                    weights, input_count,
                    [&](uint64_t j, uint64_t k) { return load_vector<V>(inputs[j] + offset, i + k * vec::lanes); },
                    s0, s1, s2, s3);
                store_vector(destination, i, s0);
                store_vector(destination, i + vec::lanes, s1);
                store_vector(destination, i + 2 * vec::lanes, s2);
                store_vector(destination, i + 3 * vec::lanes, s3);
            }
        }
        // This second, narrower test is not redundant: a destination too close to an input for
        // 64-byte steps may still allow 16-byte ones.
        if (vector_safe_for_inputs(destination, inputs, input_count, offset)) {
            for (; i + vec::lanes <= arity; i += vec::lanes) {
                store_vector(destination, i, sequential<V, A>(weights, input_count, [&](uint64_t j) {
                                 return load_vector<V>(inputs[j] + offset, i);
                             }));
            }
        }
    }
    for (; i < arity; ++i) {
        // Element i of every input is read before element i of the destination is written, so the
        // destination may be one of the inputs when D and S have the same size.
        const A s = sequential<A, A>(weights, input_count, [&](uint64_t j) {
            return convert_value<A>(load_element<S>(inputs[j] + offset, i));
        });
        // Conversion to D happens once, after the last addition, so a half result is not rounded
        // to half after each input.
        store_element<D>(destination, i, convert_value<D>(s));
    }
}

// float and half elements, summed in float by the paired order.
template <class T>
void paired_sum(const float* weights, size_t offset, const char* const* inputs, uint64_t input_count,
                uint64_t arity, char* destination) {
    uint64_t i = 0;
    // Half rows skip this block and are summed one element at a time, in the same paired order.
    if constexpr (std::is_same<T, float>::value) {
        using vec = vector16<float>;
        using V = vec::type;
        if (vector_safe_for_inputs(destination, inputs, input_count, offset)) {
            for (; i + vec::lanes <= arity; i += vec::lanes) {
                store_vector(destination, i, paired<V>(weights, input_count, [&](uint64_t j) {
                                 return load_vector<V>(inputs[j] + offset, i);
                             }));
            }
        }
    }
    for (; i < arity; ++i) {
        // Half elements are widened to float here, and the float total is narrowed back just once,
        // on storing.
        const float s = paired<float>(weights, input_count, [&](uint64_t j) {
            return static_cast<float>(load_element<T>(inputs[j] + offset, i));
        });
        store_element<T>(destination, i, convert_value<T>(s));
    }
}

// Integer "sum": the heaviest input copied unchanged, or nothing when it is the destination itself.
template <class T>
void heaviest_copy(const float* weights, size_t offset, const char* const* inputs, uint64_t input_count,
                   uint64_t arity, char* destination) {
    // Without this return, `inputs[0]` would be read from an empty list.
    if (input_count == 0) return;
    const char* chosen = inputs[heaviest_input(weights, input_count)] + offset;
    if (chosen == destination || arity == 0) return;
    const size_t bytes = arity * sizeof(T);
    const uintptr_t from = reinterpret_cast<uintptr_t>(chosen), to = reinterpret_cast<uintptr_t>(destination);
    // Two ranges of equal length overlap exactly when their starts are closer than that length,
    // and memcpy is undefined for overlap. For four int32 elements, 16 bytes, a distance of 16
    // takes memcpy and 12 takes memmove. Subtracting the smaller address from the larger keeps the
    // unsigned difference from wrapping.
    if ((from > to ? from - to : to - from) >= bytes) {
        std::memcpy(destination, chosen, bytes);
    } else {
        std::memmove(destination, chosen, bytes);
    }
}

// The offset moves the chosen input alone; T matters just for its size, as bytes are copied
// unconverted.
template <class T>
void offset_input_weighted_sum_integer_combine_general(const float* weights, size_t offset,
                                                       const char* const* inputs, uint64_t input_count,
                                                       uint64_t arity, char* destination) {
    heaviest_copy<T>(weights, offset, inputs, input_count, arity, destination);
}

void offset_input_weighted_sum_float_combine_half(const float* weights, size_t offset, const char* const* inputs,
                                                  uint64_t input_count, uint64_t arity, char* destination) {
    paired_sum<half>(weights, offset, inputs, input_count, arity, destination);
}

void offset_input_weighted_sum_float_combine_float(const float* weights, size_t offset, const char* const* inputs,
                                                   uint64_t input_count, uint64_t arity, char* destination) {
    paired_sum<float>(weights, offset, inputs, input_count, arity, destination);
}

// Unlike the half and float versions, double adds in plain ascending order, the same as the kernel
// without an offset.
void offset_input_weighted_sum_float_combine_double(const float* weights, size_t offset, const char* const* inputs,
                                                    uint64_t input_count, uint64_t arity, char* destination) {
    sequential_sum<double, double, double>(weights, offset, inputs, input_count, arity, destination);
}

// Accumulator of a converting float sum: float for half results, else the wider of the two types.
template <class D, class S>
using float_accumulator =
    typename std::conditional<std::is_same<D, half>::value, float,
                              typename std::conditional<(sizeof(D) >= sizeof(S)), D, S>::type>::type;

// Source comes first here, while the converting kernels take the destination first. A signed
// source may go to any signed type, even a narrower one, such as int64 to int8, but never to an
// unsigned one. An unsigned source may go to any unsigned type, or to a strictly wider signed one:
// uint8 to int16 passes, uint8 to int8 does not, and uint64 has no signed target.
template <class S, class D>
constexpr bool integer_pair_allowed() {
    if constexpr (!std::is_integral<S>::value || !std::is_integral<D>::value) {
        return false;
    } else if constexpr (std::is_signed<S>::value) {
        return std::is_signed<D>::value;
    } else {
        return std::is_unsigned<D>::value || sizeof(D) > sizeof(S);
    }
}

// Half is named separately because std::is_floating_point covers just the built-in floating types.
template <class T>
constexpr bool is_floating() {
    return std::is_floating_point<T>::value || std::is_same<T, half>::value;
}

// Ends in a space because the numeric enum value is appended when it is thrown.
const char* const invalid_type_message =
    "channel_barycentric_combine_function: Attempted to get a weighted sum combining function for an invalid data "
    "type enum ";

}  // namespace

template <class T>
void channel_data_type_traits<T>::weighted_sum_combine_general(const float* weights, const char* const* inputs,
                                                               uint64_t input_count, uint64_t arity,
                                                               char* destination) {
    if constexpr (std::is_integral<T>::value) {
        heaviest_copy<T>(weights, 0, inputs, input_count, arity, destination);
    } else {
        using A = typename std::conditional<std::is_same<T, double>::value, double, float>::type;
        // Half and float accumulate in float, double in double. Float rows are added sequentially
        // here but in pairs by the offset kernels, so the two can differ in the last bits even at
        // offset 0.
        sequential_sum<T, A, T>(weights, 0, inputs, input_count, arity, destination);
    }
}

// Throws on every call, even with zero inputs or zero arity.
void channel_data_type_traits<std::string>::weighted_sum_combine_general(const float*, const char* const*, uint64_t,
                                                                         uint64_t, char*) {
    throw std::runtime_error(
        "channel_weighted_sum_combine_function: Attempted to apply a weighted sum combining function for the string "
        "type.  This is not currently supported.");
}

void channel_data_type_traits<std::string>::weighted_increment_general(float, const char*, uint64_t, char*) {
    throw std::runtime_error(
        "channel_weighted_increment_function: Attempted to apply a weighted increment function for the string "
        "type.  This is not currently supported.");
}

// Each source element is converted to A before it is weighted, so double to half already drops to
// float precision there.
template <class D, class A, class S>
void weighted_sum_float_combine_and_convert(const float* weights, const char* const* inputs, uint64_t input_count,
                                            uint64_t arity, char* destination) {
    sequential_sum<D, A, S>(weights, 0, inputs, input_count, arity, destination);
}

template <class D, class S>
void weighted_sum_integer_combine_and_convert(const float* weights, const char* const* inputs,
                                              uint64_t input_count, uint64_t arity, char* destination) {
    // Returning before the lookup means an empty call neither writes nor throws.
    if (input_count == 0) return;
    const channel_type_convertor_function convert =
        get_channel_type_convertor_function(detail::data_type_of<S>::value, detail::data_type_of<D>::value, "");
    // The converter requires ranges that do not overlap, so the destination must not share memory
    // with the chosen input; the same-type copy has no such limit.
    convert(destination, inputs[heaviest_input(weights, input_count)], arity);
}

channel_weighted_sum_kernel channel_weighted_sum_combine_function(data_type_t type) {
    // Strings get a kernel that throws when run, so selection succeeds and the error appears at
    // the first call. The offset selector throws during selection instead.
    if (type == data_type_string) return &channel_data_type_traits<std::string>::weighted_sum_combine_general;
    const channel_weighted_sum_kernel f =
        detail::select_numeric<channel_weighted_sum_kernel>(type, nullptr, [](auto t) {
            return &channel_data_type_traits<typename decltype(t)::type>::weighted_sum_combine_general;
        });
    // Null is the fallback passed to `select_numeric`, so it marks a value that matched no numeric
    // type.
    if (!f) throw std::runtime_error(invalid_type_message + std::to_string(static_cast<int>(type)));
    return f;
}

channel_weighted_sum_kernel channel_weighted_sum_combine_and_convert_function(data_type_t source,
                                                                              data_type_t destination,
                                                                              const std::string& channel_name) {
    // Equal types leave here, including string to string, which yields the throwing string kernel.
    if (source == destination) return channel_weighted_sum_combine_function(source);
    const channel_weighted_sum_kernel f =
        detail::select_numeric<channel_weighted_sum_kernel>(source, nullptr, [&](auto s) {
            // The explicit return type is needed because some branches return nullptr: a deduced
            // type would then differ from one pair to the next.
            return detail::select_numeric<channel_weighted_sum_kernel>(
                destination, nullptr, [](auto d) -> channel_weighted_sum_kernel {
                    using S = typename decltype(s)::type;
                    using D = typename decltype(d)::type;
                    // Equal types have already returned at run time, yet the lambda is still
                    // compiled for them; this branch keeps them from instantiating converting
                    // kernels.
                    if constexpr (std::is_same<S, D>::value) {
                        return nullptr;
                    } else if constexpr (integer_pair_allowed<S, D>()) {
                        // uint8 to int16, for instance, selects the instance <int16_t, uint8_t>.
                        return &weighted_sum_integer_combine_and_convert<D, S>;
                    } else if constexpr (is_floating<S>() && is_floating<D>()) {
                        return &weighted_sum_float_combine_and_convert<D, float_accumulator<D, S>, S>;
                    } else {
                        return nullptr;
                    }
                });
        });
    // Still null are pairs mixing integer with floating, integer pairs refused by
    // `integer_pair_allowed`, and pairs with a string on one side.
    if (f) return f;
    // The destination's name is looked up first: an invalid one throws its own error.
    const std::string destination_name = channel_data_type_str(destination);
    const std::string source_name = channel_data_type_str(source);
    throw std::runtime_error("channel_weighted_sum_combine_and_convert_function() - Conversion of channel \"" +
                             channel_name + "\" from type " + source_name + " to type " + destination_name +
                             " is not an allowed conversion.");
}

// Floating types are settled in the switch because they need separately written kernels; integers
// share one template and are resolved afterwards.
channel_offset_weighted_sum_kernel offset_input_channel_weighted_sum_combine_function(data_type_t type) {
    switch (type) {
        case data_type_float16: return offset_input_weighted_sum_float_combine_half;
        case data_type_float32: return offset_input_weighted_sum_float_combine_float;
        case data_type_float64: return offset_input_weighted_sum_float_combine_double;
        case data_type_string:
            throw std::runtime_error(
                "offset_input_channel_weighted_sum_combine_function: Attempted to get a weighted sum combining "
                "function for string data.  This is not currently supported.");
        default: break;
    }
    const channel_offset_weighted_sum_kernel f =
        detail::select_numeric<channel_offset_weighted_sum_kernel>(type, nullptr, [](auto t) {
            using T = typename decltype(t)::type;
            // The lambda is compiled for floating types too, so they need a branch of their own,
            // although the switch has already returned for them.
            if constexpr (std::is_integral<T>::value) {
                return &offset_input_weighted_sum_integer_combine_general<T>;
            } else {
                return static_cast<channel_offset_weighted_sum_kernel>(nullptr);
            }
        });
    if (!f) {
        throw std::runtime_error(
            "offset_input_channel_weighted_sum_combine_function: Attempted to get a weighted sum combining function "
            "for an invalid data type enum " +
            std::to_string(static_cast<int>(type)));
    }
    return f;
}

// The member bodies live in this source file, so other translation units can link just the
// instances listed here. A new element type needs its own line.
template struct channel_data_type_traits<int8_t>;
template struct channel_data_type_traits<int16_t>;
template struct channel_data_type_traits<int32_t>;
template struct channel_data_type_traits<int64_t>;
template struct channel_data_type_traits<uint8_t>;
template struct channel_data_type_traits<uint16_t>;
template struct channel_data_type_traits<uint32_t>;
template struct channel_data_type_traits<uint64_t>;
template struct channel_data_type_traits<half>;
template struct channel_data_type_traits<float>;
template struct channel_data_type_traits<double>;

// The accumulator argument must agree with `float_accumulator`, or the instance would not be the
// one the selector returns. Double to float accumulates in double, the wider type, while every
// half result accumulates in float.
#define QUELMAR_FLOAT_CONVERT(D, A, S)                                                                            \
    template void weighted_sum_float_combine_and_convert<D, A, S>(const float*, const char* const*, uint64_t,   \
                                                                  uint64_t, char*);
QUELMAR_FLOAT_CONVERT(float, float, half)
QUELMAR_FLOAT_CONVERT(double, double, half)
QUELMAR_FLOAT_CONVERT(double, double, float)
QUELMAR_FLOAT_CONVERT(half, float, float)
QUELMAR_FLOAT_CONVERT(float, double, double)
QUELMAR_FLOAT_CONVERT(half, float, double)
#undef QUELMAR_FLOAT_CONVERT

#define QUELMAR_INTEGER_CONVERT(D, S)                                                                            \
    template void weighted_sum_integer_combine_and_convert<D, S>(const float*, const char* const*, uint64_t,    \
                                                                 uint64_t, char*);
#define QUELMAR_INTEGER_CONVERT_TO_SIGNED(S)                                                                     \
    QUELMAR_INTEGER_CONVERT(int8_t, S) QUELMAR_INTEGER_CONVERT(int16_t, S) QUELMAR_INTEGER_CONVERT(int32_t, S)    \
    QUELMAR_INTEGER_CONVERT(int64_t, S)
#define QUELMAR_INTEGER_CONVERT_TO_UNSIGNED(S)                                                                   \
    QUELMAR_INTEGER_CONVERT(uint8_t, S) QUELMAR_INTEGER_CONVERT(uint16_t, S)                                      \
    QUELMAR_INTEGER_CONVERT(uint32_t, S) QUELMAR_INTEGER_CONVERT(uint64_t, S)
// The same-type pairs among these are plain copies, still valid instances.
QUELMAR_INTEGER_CONVERT_TO_SIGNED(int8_t)
QUELMAR_INTEGER_CONVERT_TO_SIGNED(int16_t)
QUELMAR_INTEGER_CONVERT_TO_SIGNED(int32_t)
QUELMAR_INTEGER_CONVERT_TO_SIGNED(int64_t)
QUELMAR_INTEGER_CONVERT_TO_UNSIGNED(uint8_t)
QUELMAR_INTEGER_CONVERT_TO_UNSIGNED(uint16_t)
QUELMAR_INTEGER_CONVERT_TO_UNSIGNED(uint32_t)
QUELMAR_INTEGER_CONVERT_TO_UNSIGNED(uint64_t)
QUELMAR_INTEGER_CONVERT(int16_t, uint8_t)
QUELMAR_INTEGER_CONVERT(int32_t, uint8_t)
QUELMAR_INTEGER_CONVERT(int64_t, uint8_t)
QUELMAR_INTEGER_CONVERT(int32_t, uint16_t)
QUELMAR_INTEGER_CONVERT(int64_t, uint16_t)
QUELMAR_INTEGER_CONVERT(int64_t, uint32_t)
#undef QUELMAR_INTEGER_CONVERT_TO_UNSIGNED
#undef QUELMAR_INTEGER_CONVERT_TO_SIGNED
#undef QUELMAR_INTEGER_CONVERT

}  // namespace channels
}  // namespace quelmar
