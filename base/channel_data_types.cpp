/*
 * Describes the element types of channel data and converts single elements to and from text.
 * Names, aliases and sizes come from one table indexed by the type value, and range checks on the
 * enum guard the lookups and sort types into families. Parsing writes raw bytes to the caller's
 * memory and printing reads them back through load_element, so neither needs aligned data. String
 * elements take a separate route through the channel string functions.
 */
#include "base/channel_data_types.h"

#include <Imath/half.h>
#include <locale.h>

#include <boost/io/ios_state.hpp>
#include <boost/regex.hpp>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/channel_elements.h"
#include "base/channel_string.h"

namespace quelmar {
namespace channels {

namespace {

struct type_entry {
    // Null in entry 0 only, so code that reads a name must first rule out data_type_invalid.
    const char* name;
    const char* alias;  // null when the type has none
    size_t size;
};

// Indexed by data_type_t; entry 0 is never used.
const type_entry type_table[] = {
    {nullptr, nullptr, 0},         {"int8", nullptr, 1},    {"int16", nullptr, 2},     {"int32", "int", 4},
    {"int64", "long", 8},          {"uint8", nullptr, 1},   {"uint16", nullptr, 2},    {"uint32", "uint", 4},
    {"uint64", nullptr, 8},        {"float16", "half", 2},  {"float32", "float", 4},   {"float64", "double", 8},
    {"string", nullptr, sizeof(char*)},
};

// This and the three family tests below compare against the first and last member of a range, so
// they depend on the enum's order.
bool is_valid_type(data_type_t type) { return type > data_type_invalid && type <= data_type_string; }
bool is_signed_integer(data_type_t t) { return t >= data_type_int8 && t <= data_type_int64; }
bool is_unsigned_integer(data_type_t t) { return t >= data_type_uint8 && t <= data_type_uint64; }
bool is_floating(data_type_t t) { return t >= data_type_float16 && t <= data_type_float64; }

// Low-order bytes of v in host order; all supported hosts are little-endian.
void store_low_bytes(char* out, long long v, size_t size) {
    // The unsigned copy keeps the two's complement bits, so one routine serves signed and unsigned
    // types: -2 with size 2 stores the bytes FE FF.
    const uint64_t u = static_cast<uint64_t>(v);
    std::memcpy(out, &u, size);
}

// Expects a pointer into null-terminated text, at the point where number parsing stopped: "12 "
// passes and "12x" does not. The cast is needed because isspace is undefined for negative char
// values.
bool only_space_after(const char* end) {
    for (; *end; ++end) {
        if (!std::isspace(static_cast<unsigned char>(*end))) return false;
    }
    return true;
}

// Reads '.' as the decimal point whatever the process locale is. Under a locale with a decimal
// comma, plain strtod would stop after the 1 of "1.5". The pointer returned in end refers to the
// text, not the locale, so it outlives freelocale.
double parse_c_locale_double(const char* begin, char** end) {
    locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!c_locale) throw std::runtime_error("parse_channel_value_from_string: could not create the C locale");
    const double v = strtod_l(begin, end, c_locale);
    freelocale(c_locale);
    return v;
}

// The character as the single-byte classification functions take it: 0 to 255, or EOF (which
// is neither letter nor digit) for a wide character outside that range.
int classified(char c) { return static_cast<unsigned char>(c); }
int classified(wchar_t c) { return c >= 0 && c <= 255 ? static_cast<int>(c) : EOF; }

// One body for narrow and wide names. "_a1" is accepted; "1a", "a-b" and the empty name are not.
// Which characters above ASCII count as letters depends on the current C locale.
template <class String>
bool valid_channel_name(const String& name) {
    using Char = typename String::value_type;
    if (name.empty()) return false;
    if (!std::isalpha(classified(name[0])) && name[0] != Char('_')) return false;
    for (size_t i = 1; i < name.size(); ++i) {
        if (!std::isalnum(classified(name[i])) && name[i] != Char('_')) return false;
    }
    return true;
}

using detail::load_element;

template <class Char>
void print_element(std::basic_ostream<Char>& out, data_type_t type, const char* p) {
    switch (type) {
        // Streams print int8_t as a character; the cast makes 65 appear as "65" and not as "A".
        // The uint8 case does the same.
        case data_type_int8: out << static_cast<int>(load_element<int8_t>(p, 0)); break;
        case data_type_int16: out << load_element<int16_t>(p, 0); break;
        case data_type_int32: out << load_element<int32_t>(p, 0); break;
        case data_type_int64: out << load_element<int64_t>(p, 0); break;
        case data_type_uint8: out << static_cast<unsigned>(load_element<uint8_t>(p, 0)); break;
        case data_type_uint16: out << load_element<uint16_t>(p, 0); break;
        case data_type_uint32: out << load_element<uint32_t>(p, 0); break;
        case data_type_uint64: out << load_element<uint64_t>(p, 0); break;
        // Widened to float32, which holds each float16 value exactly.
        case data_type_float16: out << static_cast<float>(load_element<half>(p, 0)); break;
        case data_type_float32: out << static_cast<double>(load_element<float>(p, 0)); break;
        case data_type_float64: out << load_element<double>(p, 0); break;
        case data_type_string: {
            const std::string text = string_from_channel_string(p);
            // The text is held as narrow characters, so each one is widened by the stream before a
            // wide stream can take it.
            std::basic_string<Char> widened;
            widened.reserve(text.size());
            for (char c : text) widened.push_back(out.widen(c));
            out << widened;
            break;
        }
        default: break;
    }
}

}  // namespace

data_type_t channel_data_type_from_string(const std::string& name) {
    // Starts at 1 because comparing a std::string with the null name of entry 0 would be
    // undefined. The null test on alias is there for the same reason.
    for (int t = data_type_int8; t <= data_type_string; ++t) {
        const type_entry& e = type_table[t];
        if (name == e.name || (e.alias && name == e.alias)) return static_cast<data_type_t>(t);
    }
    return data_type_invalid;
}

const char* channel_data_type_str(data_type_t type) {
    if (!is_valid_type(type)) {
        throw std::runtime_error(
            "channel_data_type_str: Attempted to retrieve the string version of an invalid data type enum " +
            std::to_string(static_cast<int>(type)));
    }
    return type_table[type].name;
}

std::string channel_data_type_str(size_t arity, data_type_t type) {
    std::string name = channel_data_type_str(type);
    // Only arity 1 drops the brackets. Arity 0 gives "float32[0]", which the parser below refuses.
    if (arity == 1) return name;
    return name + "[" + std::to_string(arity) + "]";
}

std::pair<data_type_t, size_t> channel_data_type_and_arity_from_string(const std::string& text) {
    // Perl syntax with default flags: "^" and "$" also match at line breaks inside the text.
    static const boost::regex pattern("^([a-z0-9]+)\\[(\\d+)\\]$");
    boost::smatch match;
    // Text without a bracketed count is looked up whole, so malformed forms such as "int8[" end as
    // an unknown name with arity 1.
    if (!boost::regex_search(text, match, pattern)) return {channel_data_type_from_string(text), 1};
    // Arities that a 32-bit signed count cannot hold are refused like 0, never wrapped.
    uint64_t arity = 0;
    for (char c : match.str(2)) {
        arity = arity * 10 + static_cast<uint64_t>(c - '0');
        // Testing after each digit keeps arity small enough that the next multiplication by ten
        // cannot overflow 64 bits, however long the digit string is. "2147483648" is refused at
        // its last digit.
        if (arity > INT32_MAX) return {data_type_invalid, 1};
    }
    if (arity == 0) return {data_type_invalid, 1};
    // An unknown name keeps its count: "foo[3]" gives (invalid, 3). Callers must therefore test
    // the type and not the arity.
    return {channel_data_type_from_string(match.str(1)), static_cast<size_t>(arity)};
}

size_t sizeof_channel_data_type(data_type_t type) {
    if (!is_valid_type(type)) {
        throw std::runtime_error(
            "sizeof_channel_data_type: Attempted to determine the size of an invalid data type enum " +
            std::to_string(static_cast<int>(type)));
    }
    return type_table[type].size;
}

// Picks the wider type and never invents a third one. uint8 with int16 gives int16, and int16 with
// float32 gives float32.
data_type_t promote_types(data_type_t a, data_type_t b) {
    // Looking up both sizes first makes an invalid type throw, even when a and b are the same
    // invalid value.
    const size_t size_a = sizeof_channel_data_type(a);
    const size_t size_b = sizeof_channel_data_type(b);
    if (a == b) return a;
    bool compatible = false;
    data_type_t larger = a;
    // Different types of equal size, such as int32 with uint32 or float32, stay incompatible
    // because neither can take over the other's range.
    if (size_a != size_b) {
        const data_type_t smaller = size_a < size_b ? a : b;
        larger = size_a < size_b ? b : a;
        // A floating type never widens into an integer, so float16 with int32 throws. A signed
        // integer may not go into a wider unsigned type, which could not hold its negatives: int8
        // with uint16 throws, uint8 with uint16 gives uint16.
        if (!(is_floating(smaller) && !is_floating(larger))) {
            compatible = is_unsigned_integer(smaller) || !is_unsigned_integer(larger);
        }
    }
    if (!compatible) {
        throw std::runtime_error(std::string("promote_types() - The types: ") + channel_data_type_str(a) + " and " +
                                 channel_data_type_str(b) + " are incompatible.");
    }
    return larger;
}

bool is_valid_channel_name(const std::string& name) { return valid_channel_name(name); }
bool is_valid_channel_name(const std::wstring& name) { return valid_channel_name(name); }

void parse_channel_value_from_string(data_type_t type, const std::string& text, char* out) {
    // An invalid type is ignored silently here, unlike in the name and size functions, which
    // throw.
    if (!is_valid_type(type)) return;
    if (type == data_type_string) {
        // For strings, out must point to a channel string slot, not to a character buffer.
        assign_channel_string(out, text);
        return;
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    const bool integer = is_signed_integer(type) || is_unsigned_integer(type);
    long long integer_value = 0;
    double float_value = 0.0;
    if (integer) {
        errno = 0;
        // Base 10 is fixed, so "010" is ten and not an octal eight.
        integer_value = std::strtoll(begin, &end, 10);
    } else {
        float_value = parse_c_locale_double(begin, &end);
    }
    // Has to come before the stores below; this is what leaves out unchanged when the text is
    // refused.
    if (!only_space_after(end)) {
        throw std::runtime_error("parse_channel_value_from_string: Could not parse input string \"" + text +
                                 "\" as a " + channel_data_type_str(type) + ".");
    }
    if (integer) {
        store_low_bytes(out, integer_value, sizeof_channel_data_type(type));
    } else if (type == data_type_float64) {
        std::memcpy(out, &float_value, sizeof(double));
    } else if (type == data_type_float32) {
        const float f = static_cast<float>(float_value);
        std::memcpy(out, &f, sizeof(float));
    } else {
        // float16 is reached in two steps, from double to float32 and then to half.
        const half h(static_cast<float>(float_value));
        std::memcpy(out, &h, sizeof(half));
    }
}

template <class Char>
void channel_data_type_print_impl(std::basic_ostream<Char>& out, const std::basic_string<Char>& separator,
                                  size_t arity, data_type_t type, const char* data) {
    // Restores the caller's precision and flags when the function is left, also by an exception.
    boost::io::basic_ios_all_saver<Char> saver(out);
    // Looked up before the loop, so an invalid type throws even with an arity of 0. Otherwise
    // arity 0 prints nothing.
    const size_t size = sizeof_channel_data_type(type);
    // Only these two types set a precision; float16 prints with whatever the caller's stream has.
    if (type == data_type_float32) out.precision(7);
    if (type == data_type_float64) out.precision(16);
    for (size_t i = 0; i < arity; ++i) {
        if (i > 0) out << separator;
        // Elements lie back to back: element 2 of a float32 array starts at byte 8.
        print_element(out, type, data + i * size);
    }
}

// The template body is in this file only, so other files can use it just for the two character
// types instantiated here.
template void channel_data_type_print_impl<char>(std::ostream&, const std::string&, size_t, data_type_t,
                                                 const char*);
template void channel_data_type_print_impl<wchar_t>(std::wostream&, const std::wstring&, size_t, data_type_t,
                                                    const char*);

// As a plain function it also accepts a string literal as separator, from which the template could
// not deduce its character type.
void channel_data_type_print(std::ostream& out, const std::string& separator, size_t arity, data_type_t type,
                             const char* data) {
    channel_data_type_print_impl(out, separator, arity, type, data);
}

void channel_data_type_print(std::wostream& out, const std::wstring& separator, size_t arity, data_type_t type,
                             const char* data) {
    channel_data_type_print_impl(out, separator, arity, type, data);
}

}  // namespace channels
}  // namespace quelmar
