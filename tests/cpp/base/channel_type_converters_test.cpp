/*
 * Pins down which pairs of channel types can be converted, what the selected function writes, and
 * how a refusal is reported. A 12 by 12 table indexed by type value minus one drives the pair
 * tests: its cells tell which selections must throw, which return a plain copy and which a
 * converter. The value test runs hand-computed rows through the selected function at unaligned
 * addresses and compares raw bytes. String slots need more care than the numeric types, because
 * they are constructed before use and destructed afterwards.
 */
#include <gtest/gtest.h>

#include <Imath/half.h>

#include <cmath>
#include <limits>
#include <set>

#include "base/named_channel_data.h"
#include "tests/cpp/base/channel_test_support.h"

using namespace quelmar::channels;
using channel_test::bytes_of;
using channel_test::error_of;

namespace {

// Lets loops and rows name types by number, including values such as 0 and 13 that the selectors
// must reject.
data_type_t as_type(int v) { return static_cast<data_type_t>(v); }

// Word used in converter names, by type value.
const char* const type_words[] = {"", "int8", "int16", "int32", "int64", "uint8", "uint16",
                                  "uint32", "uint64", "half", "float", "double", ""};

// Rows: source int8 .. string; columns: destination. 'y' converter, 'c' copy, '-' refused.
const char* const allowed[12] = {
    "cyyy----yyy-", "ycyy----yyy-", "yycy----yyy-", "yyyc----yyy-", "-yyycyyyyyy-", "--yyycyyyyy-",
    "---yyycyyyy-", "----yyycyyy-", "--------cyy-", "--------ycy-", "--------yyc-", "-----------c",
};

// Relies on the three floating types being adjacent in the enum.
bool is_float(int t) { return t >= data_type_float16 && t <= data_type_float64; }

// Builds the debug name a selected function should report. Copies are named by element size, not
// type, so int32, uint32 and float32 all expect copy_4bytes. An integer source with a floating
// destination expects "unknown"; the other converters spell out both types, as in
// convert_uint8_to_int16.
std::string expected_debug_name(int s, int d) {
    if (s == d) {
        if (s == data_type_string) return "copy_channel_sring";
        const size_t size = sizeof_channel_data_type(as_type(s));
        return size == 1 ? "copy_1byte" : "copy_" + std::to_string(size) + "bytes";
    }
    if (!is_float(s) && is_float(d)) return "unknown";
    return std::string("convert_") + type_words[s] + "_to_" + type_words[d];
}

}  // namespace

TEST(channel_type_converters, factory_follows_the_matrix) {
    // Holds converters but not copies, because copies of different types may share one function,
    // as their size-based names suggest.
    std::set<channel_type_convertor_function> distinct;
    int converters = 0;
    for (int s = 1; s <= 12; ++s) {
        for (int d = 1; d <= 12; ++d) {
            // Type values start at 1 and table indexes at 0: int8 to float32 (1, 10) reads row 0,
            // column 9, which is 'y'.
            const char cell = allowed[s - 1][d - 1];
            const std::string pair = std::string(channel_data_type_str(as_type(s))) + " to " +
                                     channel_data_type_str(as_type(d));
            if (cell == '-') {
                // A refusal must happen while selecting, before any data is touched, and its
                // message must quote the channel name and both types.
                EXPECT_EQ(error_of([&] { get_channel_type_convertor_function(as_type(s), as_type(d), "A"); }),
                          "get_channel_type_convertor_function() - Conversion of channel \"A\" from type " +
                              std::string(channel_data_type_str(as_type(s))) + " to type " +
                              channel_data_type_str(as_type(d)) + " is not an allowed conversion.")
                    << pair;
                continue;
            }
            const auto f = get_channel_type_convertor_function(as_type(s), as_type(d), "R");
            // ASSERT stops the test here, so the lines below never work with a null function.
            ASSERT_NE(f, nullptr) << pair;
            EXPECT_EQ(get_channel_type_convertor_debug_string(f), expected_debug_name(s, d)) << pair;
            if (cell == 'y') {
                ++converters;
                distinct.insert(f);
            }
        }
    }
    // The table holds 24 'y' cells in the signed rows, 30 in the unsigned rows and 6 in the
    // floating rows. Changing a cell means changing both totals.
    EXPECT_EQ(converters, 60);
    EXPECT_EQ(distinct.size(), 60u) << "every pair has a converter of its own";
    EXPECT_STREQ(get_channel_type_convertor_debug_string(nullptr), "unknown");
}

TEST(channel_type_converters, refusals_and_invalid_types) {
    struct row {
        const char* name;
        int source, destination;
        const char* channel;
        const char* want;
    };
    // The rows fix the order of the checks as well as the messages. With source 13 and destination
    // 0 the error names 0, so the destination's name is looked up first. Equal types take another
    // path: 0 to 0 fails in the size lookup, not in the name lookup.
    const row rows[] = {
        {"int8 to uint8", 1, 5, "A",
         "get_channel_type_convertor_function() - Conversion of channel \"A\" from type int8 to type uint8 is not an "
         "allowed conversion."},
        {"uint16 to int16", 6, 2, "",
         "get_channel_type_convertor_function() - Conversion of channel \"\" from type uint16 to type int16 is not an "
         "allowed conversion."},
        {"float32 to int32", 10, 3, "Z",
         "get_channel_type_convertor_function() - Conversion of channel \"Z\" from type float32 to type int32 is not "
         "an allowed conversion."},
        {"string to int8", 12, 1, "name",
         "get_channel_type_convertor_function() - Conversion of channel \"name\" from type string to type int8 is "
         "not an allowed conversion."},
        {"invalid source", 0, 10, "R",
         "channel_data_type_str: Attempted to retrieve the string version of an invalid data type enum 0"},
        {"destination looked up first", 13, 0, "R",
         "channel_data_type_str: Attempted to retrieve the string version of an invalid data type enum 0"},
        {"invalid destination", 10, 13, "R",
         "channel_data_type_str: Attempted to retrieve the string version of an invalid data type enum 13"},
        {"equal invalid", 0, 0, "R",
         "sizeof_channel_data_type: Attempted to determine the size of an invalid data type enum 0"},
        {"equal 13", 13, 13, "R",
         "sizeof_channel_data_type: Attempted to determine the size of an invalid data type enum 13"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(error_of([&] {
                      get_channel_type_convertor_function(as_type(r.source), as_type(r.destination), r.channel);
                  }),
                  r.want)
            << r.name;
    }
}

TEST(channel_type_converters, values) {
    const double inf = std::numeric_limits<double>::infinity();
    const float finf = std::numeric_limits<float>::infinity();
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    struct row {
        const char* name;
        data_type_t source, destination;
        std::vector<char> in, want;
    };
    // Narrowing integers keeps the low bits: 70000 - 65536 = 4464, and 300 - 256 = 44. Rounding
    // goes to nearest, ties to even: 16777217 lies midway between the floats 16777216 and 16777218
    // and goes down, while 16777219 goes up to 16777220. The largest finite half is 65504
    // (0x7bff); 65519 still rounds to it, but 65520 is the midpoint to 65536 and becomes infinity.
    // Likewise 1 + 2^-11 falls to 0x3c00 and 1 + 3 * 2^-11 rises to 0x3c02.
    const std::vector<row> rows = {
        {"uint8 to int16 zero-extends", data_type_uint8, data_type_int16, bytes_of<uint8_t>({200, 0, 255}),
         bytes_of<int16_t>({200, 0, 255})},
        {"int8 to int64 sign-extends", data_type_int8, data_type_int64, bytes_of<int8_t>({-1, -128, 127}),
         bytes_of<int64_t>({-1, -128, 127})},
        {"int32 to int16 keeps low bytes", data_type_int32, data_type_int16, bytes_of<int32_t>({70000, -70000}),
         bytes_of<int16_t>({4464, -4464})},
        {"int16 to int8", data_type_int16, data_type_int8, bytes_of<int16_t>({-1, 300}), bytes_of<int8_t>({-1, 44})},
        {"uint16 to uint8", data_type_uint16, data_type_uint8, bytes_of<uint16_t>({300, 65535}),
         bytes_of<uint8_t>({44, 255})},
        {"uint32 to int64", data_type_uint32, data_type_int64, bytes_of<uint32_t>({4294967295u}),
         bytes_of<int64_t>({4294967295ll})},
        {"uint64 to uint32", data_type_uint64, data_type_uint32, bytes_of<uint64_t>({0x123456789ull}),
         bytes_of<uint32_t>({0x23456789u})},
        {"uint8 to float32 unscaled", data_type_uint8, data_type_float32, bytes_of<uint8_t>({255}),
         bytes_of<float>({255.0f})},
        {"uint64 max to float64 stays positive", data_type_uint64, data_type_float64,
         bytes_of<uint64_t>({18446744073709551615ull}), bytes_of<double>({18446744073709551616.0})},
        {"int32 to float32 ties to even", data_type_int32, data_type_float32,
         bytes_of<int32_t>({16777217, 16777219, -16777217}), bytes_of<float>({16777216.0f, 16777220.0f, -16777216.0f})},
        {"int64 to float64 rounds", data_type_int64, data_type_float64, bytes_of<int64_t>({9007199254740993ll}),
         bytes_of<double>({9007199254740992.0})},
        {"int32 to half through float", data_type_int32, data_type_float16, bytes_of<int32_t>({2049, 70000, -3}),
         bytes_of<half>({half(2048.0f), half(finf), half(-3.0f)})},
        {"uint64 to half", data_type_uint64, data_type_float16, bytes_of<uint64_t>({65504}),
         bytes_of<half>({half(65504.0f)})},
        {"float to half", data_type_float32, data_type_float16, bytes_of<float>({1.0f, 65519.0f, 65520.0f, -0.0f}),
         bytes_of<uint16_t>({0x3c00, 0x7bff, 0x7c00, 0x8000})},
        {"float to half: ties, denormals, specials", data_type_float32, data_type_float16,
         bytes_of<float>({1.00048828125f, 1.00146484375f, 5.9604645e-8f, -1e-9f, -finf}),
         bytes_of<uint16_t>({0x3c00, 0x3c02, 0x0001, 0x8000, 0xfc00})},
        {"half to float exact", data_type_float16, data_type_float32, bytes_of<uint16_t>({0x3c01, 0x0001, 0xfc00}),
         bytes_of<float>({1.0009765625f, 5.9604644775390625e-8f, -finf})},
        {"half to double exact", data_type_float16, data_type_float64, bytes_of<uint16_t>({0x7bff, 0x8000}),
         bytes_of<double>({65504.0, -0.0})},
        {"float to double exact", data_type_float32, data_type_float64, bytes_of<float>({0.1f}),
         bytes_of<double>({static_cast<double>(0.1f)})},
        {"double to float", data_type_float64, data_type_float32, bytes_of<double>({1e39, -1e39, 0.1}),
         bytes_of<float>({finf, -finf, 0.1f})},
        {"double to half", data_type_float64, data_type_float16, bytes_of<double>({1e-8, 1.0, -inf}),
         bytes_of<uint16_t>({0x0000, 0x3c00, 0xfc00})},
        {"copy keeps bits", data_type_float32, data_type_float32, bytes_of<float>({fnan, -0.0f}),
         bytes_of<float>({fnan, -0.0f})},
    };
    for (const auto& r : rows) {
        const auto f = get_channel_type_convertor_function(r.source, r.destination, "R");
        // The element count is taken from the source size, since in and want differ in length
        // whenever the two types differ in size.
        const size_t count = r.in.size() / sizeof_channel_data_type(r.source);
        // One byte off alignment on both sides: converters need no alignment.
        std::vector<char> src(r.in.size() + 1), dst(r.want.size() + 1);
        std::memcpy(src.data() + 1, r.in.data(), r.in.size());
        f(dst.data() + 1, src.data() + 1, count);
        // Comparing bytes instead of numbers lets the NaN row match itself and keeps -0.0 distinct
        // from 0.0.
        EXPECT_EQ(std::vector<char>(dst.begin() + 1, dst.end()), r.want) << r.name;
    }
    // NaN stays NaN through the half conversions.
    const float nan_in[] = {fnan};
    // Only NaN-ness is checked here, so the payload of the resulting half is left open; the table
    // rows above would demand exact bits.
    half h_out[1];
    get_channel_type_convertor_function(data_type_float32, data_type_float16, "R")(
        reinterpret_cast<char*>(h_out), reinterpret_cast<const char*>(nan_in), 1);
    EXPECT_TRUE(h_out[0].isNan());
}

TEST(channel_type_converters, count_zero_writes_nothing) {
    for (int s = 1; s <= 12; ++s) {
        for (int d = 1; d <= 12; ++d) {
            if (allowed[s - 1][d - 1] == '-') continue;
            const auto f = get_channel_type_convertor_function(as_type(s), as_type(d), "R");
            // Eight bytes hold one element of the widest types. For the string pair they are not a
            // constructed string, so a copy with count 0 must not look at them.
            char src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            char dst[8];
            // 0x5a is positive whether char is signed or not, so the comparison below holds on
            // either kind of platform.
            std::memset(dst, 0x5a, sizeof(dst));
            f(dst, src, 0);
            for (char c : dst) EXPECT_EQ(c, 0x5a) << get_channel_type_convertor_debug_string(f);
        }
    }
}

TEST(channel_type_converters, string_copy_shares_blocks) {
    // Two string slots of 8 bytes each. The second source slot is constructed without text, to
    // cover copying an empty string.
    char src[16], dst[16];
    construct_channel_string(src, "left");
    construct_channel_string(src + 8);
    // The destination slots already hold strings, so the copy has to replace live values instead
    // of filling raw memory.
    construct_channel_string(dst, "replaced");
    construct_channel_string(dst + 8, "also");
    get_channel_type_convertor_function(data_type_string, data_type_string, "name")(dst, src, 2);
    // For C strings EXPECT_EQ compares addresses, not text, so equality here means that both slots
    // refer to the same characters.
    EXPECT_EQ(cstring_from_channel_string(dst), cstring_from_channel_string(src));
    EXPECT_EQ(length_from_channel_string(dst + 8), 0u);
    // Each of the four slots was constructed once and is destructed once, even where two of them
    // share characters.
    for (char* slot : {src, src + 8, dst, dst + 8}) destruct_channel_string(slot);
}
