/*
 * Maps a pair of channel data types to the function that copies or converts an array between them,
 * and maps such a function back to a printable name. Equal types take a byte copier chosen by
 * element size, or the reference-counting copy for strings. Different types are looked up in a
 * constant table, which thereby defines the allowed conversions; a pair without a row is refused
 * with an exception.
 */
#include "base/channel_type_converters.h"

#include <stdexcept>

#include "base/channel_elements.h"
#include "base/channel_string.h"

namespace quelmar {
namespace channels {

namespace {

using detail::convert_value;
using detail::load_element;
using detail::store_element;

// Works one element at a time in ascending order. Integers narrow by wrapping, so int16 300
// becomes int8 44, and values headed for half are rounded to float and then again to half. S and D
// can differ in size, so the arrays must not overlap when widening: from int8 to int16 in place,
// the first store would already cover source element 1.
template <class D, class S>
void convert(char* dst, const char* src, size_t count) {
    for (size_t i = 0; i < count; ++i) store_element<D>(dst, i, convert_value<D>(load_element<S>(src, i)));
}

// Copies elements of N bytes without regard to their type. The count test keeps memcpy from seeing
// null pointers for an empty array; otherwise the two ranges must not overlap.
template <size_t N>
void copy_bytes(char* dst, const char* src, size_t count) {
    if (count) std::memcpy(dst, src, count * N);
}

// The two types form the key of the forward lookup, and function is the key of the reverse one. In
// the rows, convert names the destination type first, opposite to the column order.
struct convertor_entry {
    data_type_t source;
    data_type_t destination;
    channel_type_convertor_function function;
    const char* name;  // null: reported as "unknown"
};

// One row per allowed pair of different types.
const convertor_entry convertors[] = {
    {data_type_int8, data_type_int16, convert<int16_t, int8_t>, "convert_int8_to_int16"},
    {data_type_int8, data_type_int32, convert<int32_t, int8_t>, "convert_int8_to_int32"},
    {data_type_int8, data_type_int64, convert<int64_t, int8_t>, "convert_int8_to_int64"},
    {data_type_int16, data_type_int8, convert<int8_t, int16_t>, "convert_int16_to_int8"},
    {data_type_int16, data_type_int32, convert<int32_t, int16_t>, "convert_int16_to_int32"},
    {data_type_int16, data_type_int64, convert<int64_t, int16_t>, "convert_int16_to_int64"},
    {data_type_int32, data_type_int8, convert<int8_t, int32_t>, "convert_int32_to_int8"},
    {data_type_int32, data_type_int16, convert<int16_t, int32_t>, "convert_int32_to_int16"},
    {data_type_int32, data_type_int64, convert<int64_t, int32_t>, "convert_int32_to_int64"},
    {data_type_int64, data_type_int8, convert<int8_t, int64_t>, "convert_int64_to_int8"},
    {data_type_int64, data_type_int16, convert<int16_t, int64_t>, "convert_int64_to_int16"},
    {data_type_int64, data_type_int32, convert<int32_t, int64_t>, "convert_int64_to_int32"},
    {data_type_uint8, data_type_uint16, convert<uint16_t, uint8_t>, "convert_uint8_to_uint16"},
    {data_type_uint8, data_type_uint32, convert<uint32_t, uint8_t>, "convert_uint8_to_uint32"},
    {data_type_uint8, data_type_uint64, convert<uint64_t, uint8_t>, "convert_uint8_to_uint64"},
    {data_type_uint16, data_type_uint8, convert<uint8_t, uint16_t>, "convert_uint16_to_uint8"},
    {data_type_uint16, data_type_uint32, convert<uint32_t, uint16_t>, "convert_uint16_to_uint32"},
    {data_type_uint16, data_type_uint64, convert<uint64_t, uint16_t>, "convert_uint16_to_uint64"},
    {data_type_uint32, data_type_uint8, convert<uint8_t, uint32_t>, "convert_uint32_to_uint8"},
    {data_type_uint32, data_type_uint16, convert<uint16_t, uint32_t>, "convert_uint32_to_uint16"},
    {data_type_uint32, data_type_uint64, convert<uint64_t, uint32_t>, "convert_uint32_to_uint64"},
    {data_type_uint64, data_type_uint8, convert<uint8_t, uint64_t>, "convert_uint64_to_uint8"},
    {data_type_uint64, data_type_uint16, convert<uint16_t, uint64_t>, "convert_uint64_to_uint16"},
    {data_type_uint64, data_type_uint32, convert<uint32_t, uint64_t>, "convert_uint64_to_uint32"},
    {data_type_uint8, data_type_int16, convert<int16_t, uint8_t>, "convert_uint8_to_int16"},
    {data_type_uint8, data_type_int32, convert<int32_t, uint8_t>, "convert_uint8_to_int32"},
    {data_type_uint8, data_type_int64, convert<int64_t, uint8_t>, "convert_uint8_to_int64"},
    {data_type_uint16, data_type_int32, convert<int32_t, uint16_t>, "convert_uint16_to_int32"},
    {data_type_uint16, data_type_int64, convert<int64_t, uint16_t>, "convert_uint16_to_int64"},
    {data_type_uint32, data_type_int64, convert<int64_t, uint32_t>, "convert_uint32_to_int64"},
    {data_type_int8, data_type_float16, convert<half, int8_t>, nullptr},
    {data_type_int8, data_type_float32, convert<float, int8_t>, nullptr},
    {data_type_int8, data_type_float64, convert<double, int8_t>, nullptr},
    {data_type_int16, data_type_float16, convert<half, int16_t>, nullptr},
    {data_type_int16, data_type_float32, convert<float, int16_t>, nullptr},
    {data_type_int16, data_type_float64, convert<double, int16_t>, nullptr},
    {data_type_int32, data_type_float16, convert<half, int32_t>, nullptr},
    {data_type_int32, data_type_float32, convert<float, int32_t>, nullptr},
    {data_type_int32, data_type_float64, convert<double, int32_t>, nullptr},
    {data_type_int64, data_type_float16, convert<half, int64_t>, nullptr},
    {data_type_int64, data_type_float32, convert<float, int64_t>, nullptr},
    {data_type_int64, data_type_float64, convert<double, int64_t>, nullptr},
    {data_type_uint8, data_type_float16, convert<half, uint8_t>, nullptr},
    {data_type_uint8, data_type_float32, convert<float, uint8_t>, nullptr},
    {data_type_uint8, data_type_float64, convert<double, uint8_t>, nullptr},
    {data_type_uint16, data_type_float16, convert<half, uint16_t>, nullptr},
    {data_type_uint16, data_type_float32, convert<float, uint16_t>, nullptr},
    {data_type_uint16, data_type_float64, convert<double, uint16_t>, nullptr},
    {data_type_uint32, data_type_float16, convert<half, uint32_t>, nullptr},
    {data_type_uint32, data_type_float32, convert<float, uint32_t>, nullptr},
    {data_type_uint32, data_type_float64, convert<double, uint32_t>, nullptr},
    {data_type_uint64, data_type_float16, convert<half, uint64_t>, nullptr},
    {data_type_uint64, data_type_float32, convert<float, uint64_t>, nullptr},
    {data_type_uint64, data_type_float64, convert<double, uint64_t>, nullptr},
    {data_type_float16, data_type_float32, convert<float, half>, "convert_half_to_float"},
    {data_type_float16, data_type_float64, convert<double, half>, "convert_half_to_double"},
    {data_type_float32, data_type_float64, convert<double, float>, "convert_float_to_double"},
    {data_type_float64, data_type_float32, convert<float, double>, "convert_double_to_float"},
    {data_type_float64, data_type_float16, convert<half, double>, "convert_double_to_half"},
    {data_type_float32, data_type_float16, convert<half, float>, "convert_float_to_half"},
};

// Pairs a copier with its name for the debug string; selecting a copier does not read this list.
struct named_function {
    channel_type_convertor_function function;
    const char* name;
};

const named_function copiers[] = {
    {copy_bytes<1>, "copy_1byte"},       {copy_bytes<2>, "copy_2bytes"},  {copy_bytes<4>, "copy_4bytes"},
    {copy_bytes<8>, "copy_8bytes"},      {copy_bytes<16>, "copy_16bytes"},
    {copy_channel_string, "copy_channel_sring"},
};

// Types of equal size share a copier: int32, uint32 and float32 all use copy_bytes<4>, so the
// debug name tells the width but not the type. Sizes other than 1, 2 and 4 get the 8-byte copy.
channel_type_convertor_function copier_for_size(size_t size) {
    switch (size) {
        case 1: return copy_bytes<1>;
        case 2: return copy_bytes<2>;
        case 4: return copy_bytes<4>;
        default: return copy_bytes<8>;
    }
}

}  // namespace

channel_type_convertor_function get_channel_type_convertor_function(data_type_t source, data_type_t destination,
                                                                    const std::string& channel_name) {
    // Strings need their own copy: copying slots as plain words would duplicate pointers without
    // raising the reference counts, and a block could be freed while still in use. The function
    // returned also releases what the destination slots held, so they must be valid slots
    // beforehand.
    if (source == data_type_string && destination == data_type_string) return copy_channel_string;
    if (source == destination) return copier_for_size(sizeof_channel_data_type(source));
    for (const convertor_entry& e : convertors) {
        // Reached only for two different types. The table has no row for float to integer, signed
        // to unsigned or string to number, so those pairs fall through to the exception.
        if (e.source == source && e.destination == destination) return e.function;
    }
    // The destination's name is looked up first: an invalid one throws its own error.
    const std::string destination_name = channel_data_type_str(destination);
    const std::string source_name = channel_data_type_str(source);
    throw std::runtime_error("get_channel_type_convertor_function() - Conversion of channel \"" + channel_name +
                             "\" from type " + source_name + " to type " + destination_name +
                             " is not an allowed conversion.");
}

// Searches by pointer equality, the conversion table first and the copiers after. The result is a
// string literal, never null, and the caller must not free it.
const char* get_channel_type_convertor_debug_string(channel_type_convertor_function convertor) {
    if (!convertor) return "unknown";
    for (const convertor_entry& e : convertors) {
        // A match without a name ends the search here, so integer to floating conversions read the
        // same as a function found in neither table.
        if (e.function == convertor) return e.name ? e.name : "unknown";
    }
    for (const named_function& c : copiers) {
        if (c.function == convertor) return c.name;
    }
    return "unknown";
}

}  // namespace channels
}  // namespace quelmar
