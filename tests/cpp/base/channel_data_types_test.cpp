/*
 * Pins the element types of channels at the points where they meet text: names, sizes, promotion,
 * name checks, parsing and printing. Most tests walk a table of rows and put the row's name or
 * text in the failure message, so one bad row does not hide the next. Refusals are compared with
 * their full error text through error_of, which makes the wording part of the contract. Elements
 * travel as raw char buffers; a string element is an 8-byte slot that is constructed before use
 * and destructed after it.
 */
#include <gtest/gtest.h>

#include <Imath/half.h>

#include <clocale>
#include <sstream>

#include "base/named_channel_data.h"
#include "tests/cpp/base/channel_test_support.h"

using namespace quelmar::channels;
using channel_test::bits_of;
using channel_test::error_of;

namespace {

// Lets the loops run over types by number and lets tests pass numbers outside 1 to 12, such as 13
// and -1.
data_type_t as_type(int v) { return static_cast<data_type_t>(v); }

}  // namespace

// Matching is exact: a capital letter, a trailing blank or an array suffix gives
// data_type_invalid, not an error. The aliases have fixed widths, so "long" is int64 on platforms
// where the C++ long is 32 bits too.
TEST(channel_data_types, names_and_aliases) {
    struct row {
        const char* text;
        data_type_t want;
    };
    const row rows[] = {
        {"int8", data_type_int8},       {"int16", data_type_int16},     {"int32", data_type_int32},
        {"int", data_type_int32},       {"int64", data_type_int64},     {"long", data_type_int64},
        {"uint8", data_type_uint8},     {"uint16", data_type_uint16},   {"uint32", data_type_uint32},
        {"uint", data_type_uint32},     {"uint64", data_type_uint64},   {"float16", data_type_float16},
        {"half", data_type_float16},    {"float32", data_type_float32}, {"float", data_type_float32},
        {"float64", data_type_float64}, {"double", data_type_float64},  {"string", data_type_string},
        {"Int8", data_type_invalid},    {"unsigned", data_type_invalid}, {"int8 ", data_type_invalid},
        {"", data_type_invalid},        {"none", data_type_invalid},    {"float32[3]", data_type_invalid},
    };
    for (const auto& r : rows) EXPECT_EQ(channel_data_type_from_string(r.text), r.want) << '"' << r.text << '"';
}

TEST(channel_data_types, name_size_and_notation) {
    struct row {
        int type;
        const char* name;
        size_t size;
    };
    // The enum values are written as numbers, so renumbering the types fails here. A string counts
    // as 8 bytes, the size of its slot, whatever the length of its text.
    const row rows[] = {
        {1, "int8", 1},    {2, "int16", 2},    {3, "int32", 4},    {4, "int64", 8},
        {5, "uint8", 1},   {6, "uint16", 2},   {7, "uint32", 4},   {8, "uint64", 8},
        {9, "float16", 2}, {10, "float32", 4}, {11, "float64", 8}, {12, "string", 8},
    };
    for (const auto& r : rows) {
        EXPECT_STREQ(channel_data_type_str(as_type(r.type)), r.name) << r.name;
        EXPECT_EQ(sizeof_channel_data_type(as_type(r.type)), r.size) << r.name;
        EXPECT_EQ(channel_data_type_from_string(r.name), as_type(r.type)) << r.name;
    }
    // Arity 1 is written without brackets; 0 and 3 both get them, so "[0]" can be printed although
    // the parser of this notation refuses it.
    EXPECT_EQ(channel_data_type_str(1, data_type_float32), "float32");
    EXPECT_EQ(channel_data_type_str(3, data_type_float32), "float32[3]");
    EXPECT_EQ(channel_data_type_str(0, data_type_uint8), "uint8[0]");

    struct bad {
        const char* name;
        int type;
        // A plain function pointer is enough because the lambdas capture nothing; each one turns
        // its result into a string so that one table can hold calls with different return types.
        std::string (*call)(int);
        const char* want;
    };
    const bad bads[] = {
        {"name of 0", 0, [](int t) { return std::string(channel_data_type_str(as_type(t))); },
         "channel_data_type_str: Attempted to retrieve the string version of an invalid data type enum 0"},
        {"notation of 13", 13, [](int t) { return channel_data_type_str(2, as_type(t)); },
         "channel_data_type_str: Attempted to retrieve the string version of an invalid data type enum 13"},
        {"size of 13", 13, [](int t) { return std::to_string(sizeof_channel_data_type(as_type(t))); },
         "sizeof_channel_data_type: Attempted to determine the size of an invalid data type enum 13"},
        {"size of -1", -1, [](int t) { return std::to_string(sizeof_channel_data_type(as_type(t))); },
         "sizeof_channel_data_type: Attempted to determine the size of an invalid data type enum -1"},
    };
    for (const auto& b : bads) EXPECT_EQ(error_of([&] { b.call(b.type); }), b.want) << b.name;
}

// A refused text gives the pair (invalid, 1), but a well-formed text with an unknown name keeps
// its arity: "foo[2]" gives (invalid, 2). Callers therefore have to test the type, not the arity.
// Leading zeros are read as decimal, so "[007]" is 7, while "[0]" and "[]" are refused.
TEST(channel_data_types, type_and_arity_from_text) {
    struct row {
        const char* text;
        data_type_t type;
        size_t arity;
    };
    const row rows[] = {
        {"float32", data_type_float32, 1},
        {"float32[3]", data_type_float32, 3},
        {"half[2]", data_type_float16, 2},
        {"int[4]", data_type_int32, 4},
        {"foo[2]", data_type_invalid, 2},
        {"float32[0]", data_type_invalid, 1},
        {"Float32[3]", data_type_invalid, 1},
        {"float32 [3]", data_type_invalid, 1},
        {"float32[]", data_type_invalid, 1},
        {"", data_type_invalid, 1},
        {"uint8[007]", data_type_uint8, 7},
        // "^" and "$" match at line breaks: the second line alone is the match.
        {"x y\nfloat64[5]", data_type_float64, 5},
        {"int16[6]\ntrailer", data_type_int16, 6},
        // Arities that a 32-bit signed count cannot hold are refused, not wrapped.
        {"float32[2147483647]", data_type_float32, 2147483647},
        {"float32[2147483648]", data_type_invalid, 1},
        {"float32[4294967299]", data_type_invalid, 1},
        {"float32[123456789012345678901234567890]", data_type_invalid, 1},
    };
    for (const auto& r : rows) {
        const auto got = channel_data_type_and_arity_from_string(r.text);
        EXPECT_EQ(got.first, r.type) << '"' << r.text << '"';
        EXPECT_EQ(got.second, r.arity) << '"' << r.text << '"';
    }
}

// The table is symmetric. A signed type absorbs an unsigned one only if it is wider: int16 with
// uint8 gives int16, int8 with uint8 is refused. Floats take integers they can hold exactly:
// float16 the 8-bit ones, float32 up to 16 bits, float64 up to 32 bits. Strings take integers up
// to 32 bits, but no floats and no 64-bit integers.
TEST(channel_data_types, promotion_table) {
    // Rows are the first argument, columns the second, in type order int8 .. string; "-" refuses.
    const char* table[12][12] = {
        {"int8", "int16", "int32", "int64", "-", "-", "-", "-", "float16", "float32", "float64", "string"},
        {"int16", "int16", "int32", "int64", "int16", "-", "-", "-", "-", "float32", "float64", "string"},
        {"int32", "int32", "int32", "int64", "int32", "int32", "-", "-", "-", "-", "float64", "string"},
        {"int64", "int64", "int64", "int64", "int64", "int64", "int64", "-", "-", "-", "-", "-"},
        {"-", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64", "float16", "float32", "float64",
         "string"},
        {"-", "-", "int32", "int64", "uint16", "uint16", "uint32", "uint64", "-", "float32", "float64", "string"},
        {"-", "-", "-", "int64", "uint32", "uint32", "uint32", "uint64", "-", "-", "float64", "string"},
        {"-", "-", "-", "-", "uint64", "uint64", "uint64", "uint64", "-", "-", "-", "-"},
        {"float16", "-", "-", "-", "float16", "-", "-", "-", "float16", "float32", "float64", "-"},
        {"float32", "float32", "-", "-", "float32", "float32", "-", "-", "float32", "float32", "float64", "-"},
        {"float64", "float64", "float64", "-", "float64", "float64", "float64", "-", "float64", "float64", "float64",
         "-"},
        {"string", "string", "string", "-", "string", "string", "string", "-", "-", "-", "-", "string"},
    };
    for (int a = 1; a <= 12; ++a) {
        for (int b = 1; b <= 12; ++b) {
            // Types count from 1 and the table from 0, hence the minus one on both indices.
            const std::string want = table[a - 1][b - 1];
            const std::string pair = std::string(channel_data_type_str(as_type(a))) + " with " +
                                     channel_data_type_str(as_type(b));
            if (want == "-") {
                EXPECT_EQ(error_of([&] { promote_types(as_type(a), as_type(b)); }),
                          "promote_types() - The types: " + std::string(channel_data_type_str(as_type(a))) +
                              " and " + channel_data_type_str(as_type(b)) + " are incompatible.")
                    << pair;
            } else {
                EXPECT_STREQ(channel_data_type_str(promote_types(as_type(a), as_type(b))), want.c_str()) << pair;
            }
        }
    }
    // Spelled out in full because the loop builds its expected text with channel_data_type_str,
    // and a wrong name there would agree with itself.
    EXPECT_EQ(error_of([] { promote_types(data_type_int8, data_type_uint8); }),
              "promote_types() - The types: int8 and uint8 are incompatible.");
    // An invalid argument is reported by the size lookup, not by the "incompatible" text of
    // promote_types.
    EXPECT_EQ(error_of([] { promote_types(data_type_float32, data_type_invalid); }),
              "sizeof_channel_data_type: Attempted to determine the size of an invalid data type enum 0");
}

// A valid name starts with a letter or underscore and goes on with letters, digits or underscores;
// an empty name is refused.
TEST(channel_data_types, channel_names) {
    struct row {
        const char* name;
        bool valid;
    };
    const row rows[] = {
        {"R", true},    {"_a1", true},    {"Z9", true},        {"diffuse_R", true}, {"", false},
        {"1R", false},  {"a-b", false},   {"a b", false},      {"R.G", false},      {"_", true},
        {"\xc3\xa9", false},  // UTF-8 e-acute: bytes above 127 are not letters in C or UTF-8 locales
    };
    for (const auto& r : rows) {
        EXPECT_EQ(is_valid_channel_name(std::string(r.name)), r.valid) << '"' << r.name << '"';
        const std::string n(r.name);
        // Widening char by char gives negative wide values for the bytes above 127 where char and
        // wchar_t are signed, and the wide overload must refuse those too.
        EXPECT_EQ(is_valid_channel_name(std::wstring(n.begin(), n.end())), r.valid) << "wide \"" << r.name << '"';
    }
    EXPECT_FALSE(is_valid_channel_name(std::wstring(L"a\u4e2d")));
    // The narrow C classification functions are defined only for unsigned char values and EOF, so
    // a negative code must not be passed straight to them.
    EXPECT_FALSE(is_valid_channel_name(std::wstring(1, static_cast<wchar_t>(-5))));
}

TEST(channel_data_types, parse_numbers) {
    struct row {
        const char* name;
        data_type_t type;
        const char* text;
        uint64_t want_bits;  // element bits, zero-extended
    };
    // Narrow integers keep the low bits: 300 is 0x12c, its low byte 0x2c is 44. Beyond int64 the
    // value is held at the limit instead. Empty or blank text is 0. For float16, 1.00048828125
    // lies halfway between 1 and the next half and goes to the even one, 0x3c00; 65520 lies
    // halfway between 65504 and 65536 and becomes infinity, 0x7c00.
    const row rows[] = {
        {"int16 with blanks", data_type_int16, "  42  ", 42},
        {"int8 keeps low byte", data_type_int8, "300", 44},
        {"int8 negative", data_type_int8, "-1", 0xff},
        {"uint16 minus one", data_type_uint16, "-1", 0xffff},
        {"uint64 minus one", data_type_uint64, "-1", 0xffffffffffffffffull},
        {"int64 held at the limit", data_type_int64, "99999999999999999999", 0x7fffffffffffffffull},
        {"int32 plus sign, tab", data_type_int32, "\t+7\n", 7},
        {"int32 empty", data_type_int32, "", 0},
        {"int32 blanks only", data_type_int32, "   ", 0},
        {"float32 1.5", data_type_float32, "1.5", bits_of(1.5f)},
        {"float32 rounds", data_type_float32, "0.1", bits_of(0.1f)},
        {"float64 empty", data_type_float64, "", bits_of(0.0)},
        {"float64 third", data_type_float64, "0.3333333333333333", bits_of(0.3333333333333333)},
        {"float16 one", data_type_float16, "1", 0x3c00},
        {"float16 ties to even", data_type_float16, "1.00048828125", 0x3c00},
        {"float16 overflow", data_type_float16, "65520", 0x7c00},
        {"float16 negative zero", data_type_float16, "-0", 0x8000},
    };
    for (const auto& r : rows) {
        char out[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        parse_channel_value_from_string(r.type, r.text, out);
        uint64_t got = 0;
        // Copying just the element's own bytes into a zeroed word gives the zero-extended bits on
        // a little-endian machine, so an int8 of -1 reads as 0xff.
        std::memcpy(&got, out, sizeof_channel_data_type(r.type));
        EXPECT_EQ(got, r.want_bits) << r.name;
    }
}

// The whole text has to be used up by the number: "42x" is not read as 42, nor "1e3" as the
// integer 1.
TEST(channel_data_types, parse_refusals_leave_the_element) {
    struct row {
        data_type_t type;
        const char* text;
        const char* want;
    };
    const row rows[] = {
        {data_type_int16, "42x", "parse_channel_value_from_string: Could not parse input string \"42x\" as a int16."},
        {data_type_int32, "1e3", "parse_channel_value_from_string: Could not parse input string \"1e3\" as a int32."},
        {data_type_float32, "1,5",
         "parse_channel_value_from_string: Could not parse input string \"1,5\" as a float32."},
        {data_type_uint8, "abc", "parse_channel_value_from_string: Could not parse input string \"abc\" as a uint8."},
        {data_type_float16, "1.0f",
         "parse_channel_value_from_string: Could not parse input string \"1.0f\" as a float16."},
    };
    for (const auto& r : rows) {
        char out[8];
        // The filler is not zero, so a stray zero would show. Checking 8 bytes also catches writes
        // past a shorter element, such as the 2 bytes of an int16.
        std::memset(out, 0x5a, sizeof(out));
        EXPECT_EQ(error_of([&] { parse_channel_value_from_string(r.type, r.text, out); }), r.want) << r.text;
        for (char c : out) EXPECT_EQ(c, 0x5a) << r.text;
    }
    char out[8];
    std::memset(out, 0x5a, sizeof(out));
    // Unlike the size lookup, which throws for 0 and 13, the parser returns quietly for a type it
    // does not know.
    parse_channel_value_from_string(data_type_invalid, "1", out);
    parse_channel_value_from_string(as_type(13), "1", out);
    for (char c : out) EXPECT_EQ(c, 0x5a) << "invalid types write nothing";
}

TEST(channel_data_types, parse_uses_the_point_whatever_the_locale) {
    // Copied into a string because later setlocale calls may overwrite the buffer the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing if the locale is not installed; the test then
    // still runs, under the locale already set, and the failure message tells which case it was.
    const bool have_comma_locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    float f = 0;
    parse_channel_value_from_string(data_type_float32, "1.5", reinterpret_cast<char*>(&f));
    const std::string comma = error_of([&] {
        parse_channel_value_from_string(data_type_float32, "1,5", reinterpret_cast<char*>(&f));
    });
    // The locale belongs to the whole process, so it is put back before the results are checked.
    // Since f was parsed first, its check also shows that the refused "1,5" left it alone.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(f, 1.5f) << (have_comma_locale ? "de_DE" : "C");
    EXPECT_EQ(comma, "parse_channel_value_from_string: Could not parse input string \"1,5\" as a float32.");
}

TEST(channel_data_types, parse_string_assigns_the_whole_text) {
    char slot[8];
    // The slot has to hold a proper string first, because parsing a string assigns to the element.
    // Blanks are kept here, whereas numbers skip them.
    construct_channel_string(slot, "old");
    parse_channel_value_from_string(data_type_string, "  a b ", slot);
    EXPECT_EQ(string_from_channel_string(slot), "  a b ");
    parse_channel_value_from_string(data_type_string, "", slot);
    EXPECT_EQ(length_from_channel_string(slot), 0u);
    destruct_channel_string(slot);
}

TEST(channel_data_types, printing) {
    const int8_t small[] = {65, -1};
    const uint8_t bytes[] = {200, 7};
    const float third_f = 1.0f / 3.0f;
    const double third_d = 1.0 / 3.0;
    const half halves[] = {half(0.5f), half(-2.0f)};
    const int64_t big[] = {INT64_MIN};
    const uint64_t ubig[] = {UINT64_MAX};
    char strings[16];
    construct_channel_string(strings, "ab");
    construct_channel_string(strings + 8);

    struct row {
        const char* name;
        data_type_t type;
        size_t arity;
        const void* data;
        const char* want;
    };
    // 8-bit integers print as numbers, so 65 is not "A". Separators go between elements only, so
    // an empty last string leaves "ab, ". Floats show 7 significant digits and doubles 16.
    const row rows[] = {
        {"int8 as numbers", data_type_int8, 2, small, "65, -1"},
        {"uint8", data_type_uint8, 2, bytes, "200, 7"},
        {"float32 third", data_type_float32, 1, &third_f, "0.3333333"},
        {"float64 third", data_type_float64, 1, &third_d, "0.3333333333333333"},
        {"float16", data_type_float16, 2, halves, "0.5, -2"},
        {"int64 min", data_type_int64, 1, big, "-9223372036854775808"},
        {"uint64 max", data_type_uint64, 1, ubig, "18446744073709551615"},
        {"strings, null last", data_type_string, 2, strings, "ab, "},
        {"arity 0", data_type_float32, 0, &third_f, ""},
    };
    for (const auto& r : rows) {
        std::ostringstream out;
        // With the caller's precision a third would print as 0.333, so the rows prove that
        // printing sets its own precision and then restores this one.
        out.precision(3);
        out << std::hex;
        out << std::dec;
        channel_data_type_print(out, ", ", r.arity, r.type, static_cast<const char*>(r.data));
        EXPECT_EQ(out.str(), r.want) << r.name;
        EXPECT_EQ(out.precision(), 3) << r.name;

        std::wostringstream wout;
        channel_data_type_print(wout, L", ", r.arity, r.type, static_cast<const char*>(r.data));
        const std::string want(r.want);
        EXPECT_EQ(wout.str(), std::wstring(want.begin(), want.end())) << "wide " << r.name;
    }
    // The second slot was constructed empty and holds no block, so there is nothing to release for
    // it.
    destruct_channel_string(strings);

    std::ostringstream out;
    out << std::hex << std::showbase;
    out.fill('*');
    // Only the stream's state is checked here: the caller's base, prefix flag and fill must
    // survive the call.
    channel_data_type_print(out, ";", 1, data_type_int32, reinterpret_cast<const char*>(&big));
    EXPECT_TRUE(out.flags() & std::ios::hex);
    EXPECT_TRUE(out.flags() & std::ios::showbase);
    EXPECT_EQ(out.fill(), '*');
    // The type is checked before the arity, so an invalid type throws even with no elements to
    // print, and the null data is not reached.
    EXPECT_EQ(error_of([&] { channel_data_type_print(out, ",", 0, data_type_invalid, nullptr); }),
              "sizeof_channel_data_type: Attempted to determine the size of an invalid data type enum 0");
    EXPECT_TRUE(out.good());
    // 6 is the default precision of a stream; finding it here shows that the call that threw left
    // no changed precision behind.
    EXPECT_EQ(out.precision(), 6);
}
