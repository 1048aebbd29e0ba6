#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>

namespace quelmar {
namespace channels {

// Element types of channel data; the values are stored, so never renumber them.
// Fixed underlying type: callers may hold any int, and every function refuses the unknown ones.
enum data_type_t : int {
    data_type_invalid = 0,
    data_type_int8 = 1,
    data_type_int16 = 2,
    data_type_int32 = 3,
    data_type_int64 = 4,
    data_type_uint8 = 5,
    data_type_uint16 = 6,
    data_type_uint32 = 7,
    data_type_uint64 = 8,
    data_type_float16 = 9,
    data_type_float32 = 10,
    data_type_float64 = 11,
    data_type_string = 12,
};

// Name or alias ("half", "float", "int", ...) to type; anything else gives data_type_invalid.
data_type_t channel_data_type_from_string(const std::string& name);

// Static name of a type; throws for an invalid value.
const char* channel_data_type_str(data_type_t type);

// "float32" for arity 1, otherwise "float32[3]".
std::string channel_data_type_str(size_t arity, data_type_t type);

// "float32[3]" gives (float32, 3), "float32" (float32, 1); an arity of 0 or above INT32_MAX gives
// (invalid, 1). Never throws.
std::pair<data_type_t, size_t> channel_data_type_and_arity_from_string(const std::string& text);

// Element size in bytes (a string element is one pointer-sized slot); throws for an invalid value.
size_t sizeof_channel_data_type(data_type_t type);

// Common type of two types; throws when they are incompatible.
data_type_t promote_types(data_type_t a, data_type_t b);

// Not empty, starts with a letter or '_', then letters, digits or '_'.
bool is_valid_channel_name(const std::string& name);
bool is_valid_channel_name(const std::wstring& name);

// Parses one element of `type` from `text` into `out` (unaligned); `out` is untouched on failure.
void parse_channel_value_from_string(data_type_t type, const std::string& text, char* out);

// Prints `arity` elements from `data`, `separator` between two; the stream state is restored after.
template <class Char>
void channel_data_type_print_impl(std::basic_ostream<Char>& out, const std::basic_string<Char>& separator,
                                  size_t arity, data_type_t type, const char* data);

void channel_data_type_print(std::ostream& out, const std::string& separator, size_t arity, data_type_t type,
                             const char* data);
void channel_data_type_print(std::wostream& out, const std::wstring& separator, size_t arity, data_type_t type,
                             const char* data);

}  // namespace channels
}  // namespace quelmar
