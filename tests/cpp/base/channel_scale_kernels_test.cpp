/*
 * Pins the arithmetic of the kernels that add a weighted source, scale by a factor and map one
 * range onto another. A selector takes the element type and returns the kernel, which then works
 * on raw byte arrays with a count in elements, not bytes. The tables compare result bytes exactly,
 * so they fix the precision of each product, the direction of rounding, and where values wrap or
 * are held at a limit. The last test runs each kernel on a whole array and again element by
 * element, and the two must agree.
 */
#include <gtest/gtest.h>

#include <Imath/half.h>

#include <functional>
#include <limits>

#include "base/named_channel_data.h"
#include "tests/cpp/base/channel_test_support.h"

using namespace quelmar::channels;
using channel_test::bytes_of;
using channel_test::error_of;

namespace {

// Converting NaN to an integer is undefined in C++, so the kernels need a rule of their own; the
// tables fix it as 0.
const float fnan = std::numeric_limits<float>::quiet_NaN();
const double dnan = std::numeric_limits<double>::quiet_NaN();

data_type_t as_type(int v) { return static_cast<data_type_t>(v); }

// One element repeated, so that vectorised kernels run both their vector steps and their tail.
std::vector<char> repeated(const std::vector<char>& element, size_t times) {
    std::vector<char> out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), element.begin(), element.end());
    return out;
}

// Seven elements leave one over after steps of two and three over after a step of four, so the
// tail has work to do.
const size_t repeat = 7;

}  // namespace

// The product is taken in float, for int32 and float64 sources too. For integers it is truncated
// toward zero into a wider or equal intermediate, then added with wrap-around to the element's
// width. The intermediate is int32 for types up to 16 bits and for int32, int64 for uint32 and
// int64, and uint64 for uint64.
TEST(channel_scale_kernels, weighted_increment) {
    struct row {
        const char* name;
        data_type_t type;
        float weight;
        std::vector<char> destination, source, want;
    };
    // int8: 0.5 * 100 is 50, and 100 + 50 = 150 wraps to -106. uint32: 4294967295 becomes 2^32 as
    // a float, whose low 32 bits are 0, so 5 stays 5. int8 with weight 1e10: the product is held
    // at INT32_MAX, whose low byte is -1, so 5 becomes 4. With -1e10 it is held at INT32_MIN,
    // whose low 16 bits are 0, so the int16 stays 5. float16: 2048 + 1 lies halfway between 2048
    // and 2050 and goes back to 2048.
    const std::vector<row> rows = {
        {"int8 wraps", data_type_int8, 0.5f, bytes_of<int8_t>({100}), bytes_of<int8_t>({100}),
         bytes_of<int8_t>({-106})},
        {"int8 truncates toward zero", data_type_int8, 0.5f, bytes_of<int8_t>({0}), bytes_of<int8_t>({-3}),
         bytes_of<int8_t>({-1})},
        {"uint8 negative weight", data_type_uint8, -1.0f, bytes_of<uint8_t>({10}), bytes_of<uint8_t>({3}),
         bytes_of<uint8_t>({7})},
        {"uint16 through int32", data_type_uint16, 2.0f, bytes_of<uint16_t>({1}), bytes_of<uint16_t>({65535}),
         bytes_of<uint16_t>({65535})},
        {"int32 source rounded to float", data_type_int32, 1.0f, bytes_of<int32_t>({0}),
         bytes_of<int32_t>({16777217}), bytes_of<int32_t>({16777216})},
        {"uint32 low 32 bits of int64", data_type_uint32, 1.0f, bytes_of<uint32_t>({5}),
         bytes_of<uint32_t>({4294967295u}), bytes_of<uint32_t>({5})},
        {"int64 wraps", data_type_int64, 1.0f, bytes_of<int64_t>({INT64_MAX}), bytes_of<int64_t>({1}),
         bytes_of<int64_t>({INT64_MIN})},
        {"uint64", data_type_uint64, 3.0f, bytes_of<uint64_t>({1}), bytes_of<uint64_t>({5}), bytes_of<uint64_t>({16})},
        {"float32 in single", data_type_float32, 0.1f, bytes_of<float>({1.0f}), bytes_of<float>({3.0f}),
         bytes_of<float>({1.0f + 0.1f * 3.0f})},
        {"float64 product in single", data_type_float64, 0.1f, bytes_of<double>({1.0}), bytes_of<double>({3.0}),
         bytes_of<double>({1.0 + static_cast<double>(0.1f * 3.0f)})},
        {"float16 stays 1", data_type_float16, 0.00048828125f, bytes_of<half>({half(1.0f)}),
         bytes_of<half>({half(1.0f)}), bytes_of<half>({half(1.0f)})},
        {"float16 two roundings", data_type_float16, 1.0f, bytes_of<half>({half(2048.0f)}),
         bytes_of<half>({half(1.0f)}), bytes_of<half>({half(2048.0f)})},
        // Out of the intermediate's range: NaN adds 0, beyond the range the nearest limit.
        {"int32 product beyond int32", data_type_int32, 4.0f, bytes_of<int32_t>({0}), bytes_of<int32_t>({1 << 30}),
         bytes_of<int32_t>({INT32_MAX})},
        {"int8 product beyond int32", data_type_int8, 1e10f, bytes_of<int8_t>({5}), bytes_of<int8_t>({1}),
         bytes_of<int8_t>({4})},
        {"int16 product below int32", data_type_int16, -1e10f, bytes_of<int16_t>({5}), bytes_of<int16_t>({1}),
         bytes_of<int16_t>({5})},
        {"NaN weight adds 0", data_type_int16, fnan, bytes_of<int16_t>({9}), bytes_of<int16_t>({1}),
         bytes_of<int16_t>({9})},
        {"uint64 negative product", data_type_uint64, -1.0f, bytes_of<uint64_t>({9}), bytes_of<uint64_t>({1}),
         bytes_of<uint64_t>({9})},
        {"int64 beyond int64", data_type_int64, 4.0f, bytes_of<int64_t>({0}), bytes_of<int64_t>({INT64_MAX}),
         bytes_of<int64_t>({INT64_MAX})},
    };
    for (const auto& r : rows) {
        const auto f = channel_weighted_increment_function(r.type);
        const std::vector<char> source = repeated(r.source, repeat), want = repeated(r.want, repeat);
        // The destination is input as well as output here, so it starts from the row's own values
        // and not from a filler.
        std::vector<char> d = repeated(r.destination, repeat);
        // A row holds a single element, so the number of repeats is also the element count.
        f(r.weight, source.data(), repeat, d.data());
        EXPECT_EQ(d, want) << r.name;
    }
}

// Unlike the increment, the product is taken in double, for float32 as well, and rounded to the
// element afterwards. float16 is the exception: its factor is first rounded to float. Integers
// again go through an intermediate that truncates, holds at its limits and then loses its high
// bits.
TEST(channel_scale_kernels, scale) {
    struct row {
        const char* name;
        data_type_t type;
        double factor;
        std::vector<char> source, want;
    };
    // int8: 200 wraps to -56. uint16: 80000 - 65536 = 14464. uint32: 6000000000 - 4294967296 =
    // 1705032704. int64: 2^53 + 1 has no double of its own and becomes 2^53. int8 with factor 1e12
    // is held at INT32_MAX first and then cut to its low byte, -1, so the result is not the int8
    // limit 127.
    const std::vector<row> rows = {
        {"int8 wraps through int32", data_type_int8, 2.0, bytes_of<int8_t>({100}), bytes_of<int8_t>({-56})},
        {"uint8 truncates", data_type_uint8, 0.5, bytes_of<uint8_t>({3}), bytes_of<uint8_t>({1})},
        {"int8 truncates toward zero", data_type_int8, 0.5, bytes_of<int8_t>({-3}), bytes_of<int8_t>({-1})},
        {"uint16 low bits", data_type_uint16, 2.0, bytes_of<uint16_t>({40000}), bytes_of<uint16_t>({14464})},
        {"uint32 low 32 bits of int64", data_type_uint32, 2.0, bytes_of<uint32_t>({3000000000u}),
         bytes_of<uint32_t>({1705032704u})},
        {"int64 source rounded to double", data_type_int64, 1.0, bytes_of<int64_t>({9007199254740993ll}),
         bytes_of<int64_t>({9007199254740992ll})},
        {"uint64 large", data_type_uint64, 1.0, bytes_of<uint64_t>({1ull << 63}), bytes_of<uint64_t>({1ull << 63})},
        {"float32 product in double", data_type_float32, 0.1, bytes_of<float>({3.0f}),
         bytes_of<float>({static_cast<float>(3.0 * 0.1)})},
        {"float64", data_type_float64, 0.1, bytes_of<double>({3.0}), bytes_of<double>({3.0 * 0.1})},
        {"float16 factor rounded to float", data_type_float16, 0.1, bytes_of<half>({half(3.0f)}),
         bytes_of<half>({half(3.0f * 0.1f)})},
        {"float16 overflow", data_type_float16, 2.0, bytes_of<half>({half(65504.0f)}),
         bytes_of<half>({half(std::numeric_limits<float>::infinity())})},
        // Out of the intermediate's range: NaN gives 0, beyond the range the nearest limit.
        {"int32 beyond int32", data_type_int32, 4.0, bytes_of<int32_t>({1 << 30}), bytes_of<int32_t>({INT32_MAX})},
        {"int32 below int32", data_type_int32, -4.0, bytes_of<int32_t>({1 << 30}), bytes_of<int32_t>({INT32_MIN})},
        {"int8 beyond int32", data_type_int8, 1e12, bytes_of<int8_t>({1}), bytes_of<int8_t>({-1})},
        {"int64 beyond int64", data_type_int64, 4.0, bytes_of<int64_t>({INT64_MAX}), bytes_of<int64_t>({INT64_MAX})},
        {"uint64 negative", data_type_uint64, -1.0, bytes_of<uint64_t>({7}), bytes_of<uint64_t>({0})},
        {"uint64 beyond uint64", data_type_uint64, 4.0, bytes_of<uint64_t>({UINT64_MAX}),
         bytes_of<uint64_t>({UINT64_MAX})},
        {"NaN factor", data_type_uint16, dnan, bytes_of<uint16_t>({7}), bytes_of<uint16_t>({0})},
    };
    for (const auto& r : rows) {
        const auto f = channel_scale_function(r.type);
        const std::vector<char> source = repeated(r.source, repeat), want = repeated(r.want, repeat);
        // Scaling overwrites, so the filler must leave no trace in the result.
        std::vector<char> d(want.size(), 0x5a);
        f(r.factor, source.data(), repeat, d.data());
        EXPECT_EQ(d, want) << r.name;
        std::vector<char> in_place = source;
        // Source and destination may be the same array: a kernel must not write over elements it
        // has yet to read.
        f(r.factor, in_place.data(), repeat, in_place.data());
        EXPECT_EQ(in_place, want) << r.name << ", in place";
    }
}

// The result is (value - from_start) * (to_end - to_start) / (from_end - from_start) + to_start,
// in that order. Multiplying before dividing matters for integers: 7 from 0..10 to 0..100 is 700 /
// 10 = 70, whereas 7 / 10 first would give 0.
TEST(channel_scale_kernels, range_map) {
    struct row {
        const char* name;
        data_type_t type;
        // Bounds come in as doubles but are converted to the element type before use. For int16,
        // 0.9 and -0.9 both become 0; for uint8, 300 goes through int32 and becomes 44.
        double from_start, from_end, to_start, to_end;
        std::vector<char> source, want;
    };
    // Expected where a float range has zero width: (2 - 1) * 1 / 0 is infinity, while integer
    // types give to_start.
    const double inf = std::numeric_limits<double>::infinity();
    // uint8 from 20..30 to 0..100: 10 - 20 wraps to 246, 246 * 100 / 10 = 2460, and its low byte
    // is 156. uint8 from 0..255 to 255..0: the target width -255 wraps to 1, so 128 gives 128 /
    // 255 + 255 = 255 and 255 gives 256, which is 0. uint16: 65535 * 65535 wraps in int32 to
    // -131071, divided by 65535 is -2, which is 65534. A uint8 bound of 256 becomes 0, so 0..256
    // has zero width and gives to_start.
    const std::vector<row> rows = {
        {"int8", data_type_int8, 0, 10, 0, 100, bytes_of<int8_t>({7, -7}), bytes_of<int8_t>({70, -70})},
        {"uint8 difference reduced", data_type_uint8, 20, 30, 0, 100, bytes_of<uint8_t>({10}),
         bytes_of<uint8_t>({156})},
        {"uint8 reversed", data_type_uint8, 0, 255, 255, 0, bytes_of<uint8_t>({0, 128, 255}),
         bytes_of<uint8_t>({255, 255, 0})},
        {"int8 reversed", data_type_int8, 0, 100, 100, 0, bytes_of<int8_t>({0, 30, 100}),
         bytes_of<int8_t>({100, 70, 0})},
        {"uint16 product wraps in int32", data_type_uint16, 0, 65535, 0, 65535, bytes_of<uint16_t>({65535, 32768}),
         bytes_of<uint16_t>({65534, 32768})},
        {"bounds truncated", data_type_int16, 0.9, 10.9, -0.9, 100.9, bytes_of<int16_t>({5}), bytes_of<int16_t>({50})},
        {"uint8 bound through int32", data_type_uint8, 0, 300, 0, 44, bytes_of<uint8_t>({22}), bytes_of<uint8_t>({22})},
        {"int32 signed division", data_type_int32, 0, 2, 0, 1, bytes_of<int32_t>({-7}), bytes_of<int32_t>({-3})},
        {"uint32 divides unsigned", data_type_uint32, 0, 3, 0, 1, bytes_of<uint32_t>({4294967295u}),
         bytes_of<uint32_t>({1431655765u})},
        {"uint32 product wraps", data_type_uint32, 0, 4294967295.0, 0, 2, bytes_of<uint32_t>({4294967295u}),
         bytes_of<uint32_t>({0})},
        {"int64", data_type_int64, -1e12, 1e12, 0, 2e6, bytes_of<int64_t>({0}), bytes_of<int64_t>({1000000})},
        {"uint64", data_type_uint64, 0, 10, 5, 25, bytes_of<uint64_t>({5}), bytes_of<uint64_t>({15})},
        // Defined results where the integer arithmetic has none.
        {"int32 zero from-range maps to to-start", data_type_int32, 5, 5, 9, 20, bytes_of<int32_t>({1, 5}),
         bytes_of<int32_t>({9, 9})},
        {"uint8 zero from-range", data_type_uint8, 0, 256, 3, 4, bytes_of<uint8_t>({1}), bytes_of<uint8_t>({3})},
        {"uint64 zero from-range", data_type_uint64, 1, 1, 2, 3, bytes_of<uint64_t>({1}), bytes_of<uint64_t>({2})},
        {"int32 most negative over -1 wraps", data_type_int32, 0, -1, 0, 1, bytes_of<int32_t>({INT32_MIN, 3}),
         bytes_of<int32_t>({INT32_MIN, -3})},
        {"int64 most negative over -1 wraps", data_type_int64, 0, -1, 0, 1, bytes_of<int64_t>({INT64_MIN}),
         bytes_of<int64_t>({INT64_MIN})},
        {"int32 bound beyond int32 held", data_type_int32, 0, 1e10, 0, 1e10, bytes_of<int32_t>({12345}),
         bytes_of<int32_t>({0})},
        {"int16 NaN bound is 0", data_type_int16, dnan, 10, 0, 10, bytes_of<int16_t>({4}), bytes_of<int16_t>({4})},
        {"float32", data_type_float32, 0, 1, 10, 20, bytes_of<float>({0.5f, 0.1f}),
         bytes_of<float>({15.0f, ((0.1f - 0.0f) * 10.0f) / 1.0f + 10.0f})},
        {"float32 bounds rounded", data_type_float32, 0, 0.1, 0, 1, bytes_of<float>({0.05f}),
         bytes_of<float>({(0.05f * 1.0f) / 0.1f})},
        {"float64 order", data_type_float64, 0.25, 1.5, -2, 3, bytes_of<double>({0.7}),
         bytes_of<double>({((0.7 - 0.25) * 5.0) / 1.25 + -2.0})},
        {"float64 zero range", data_type_float64, 1, 1, 0, 1, bytes_of<double>({2.0}), bytes_of<double>({inf})},
        {"float16", data_type_float16, 0, 2, 0, 10, bytes_of<half>({half(1.0f)}), bytes_of<half>({half(5.0f)})},
        {"float16 bounds rounded", data_type_float16, 0.1, 1.1, 0, 1, bytes_of<half>({half(0.6f)}),
         bytes_of<half>({half(float(half(float(half(0.6f)) - float(half(0.1f)))) /
                              float(half(float(half(1.1f)) - float(half(0.1f)))))})},
    };
    for (const auto& r : rows) {
        const auto f = channel_range_map_function(r.type);
        const std::vector<char> want = repeated(r.want, 3);
        const std::vector<char> source = repeated(r.source, 3);
        // Rows hold one to three elements, so the count is worked out from the bytes and the
        // element size.
        const uint64_t count = source.size() / sizeof_channel_data_type(r.type);
        std::vector<char> d(want.size(), 0x5a);
        f(r.from_start, r.from_end, r.to_start, r.to_end, source.data(), count, d.data());
        EXPECT_EQ(d, want) << r.name;
    }
}

// The selectors themselves refuse a type without a kernel, so the error comes before any data is
// touched.
TEST(channel_scale_kernels, selectors_and_empty_arrays) {
    struct row {
        const char* name;
        std::function<void()> call;
        const char* want;
    };
    const row rows[] = {
        {"scale of string", [] { channel_scale_function(data_type_string); },
         "channel_scale_function: Attempted to get a channel scaling function for the string type.  This is not "
         "currently supported."},
        {"range map of string", [] { channel_range_map_function(data_type_string); },
         "channel_scale_function: Attempted to get a channel scaling function for the string type.  This is not "
         "currently supported."},
        {"scale of 13", [] { channel_scale_function(as_type(13)); },
         "channel_scale_function: Attempted to get a channel scaling function for an invalid data type enum 13"},
        {"range map of 13", [] { channel_range_map_function(as_type(13)); },
         "channel_scale_function: Attempted to get a channel scaling function for an invalid data type enum 13"},
        {"scale of -1", [] { channel_scale_function(as_type(-1)); },
         "channel_scale_function: Attempted to get a channel scaling function for an invalid data type enum -1"},
        {"range map of 0", [] { channel_range_map_function(data_type_invalid); },
         "channel_scale_function: Attempted to get a channel scaling function for an invalid data type enum 0"},
    };
    for (const auto& r : rows) EXPECT_EQ(error_of(r.call), r.want) << r.name;

    // Types 1 to 11 are the numeric ones; 12 is string, which has no scaling kernel. With a count
    // of 0 a kernel must write nothing, whatever its vector width.
    for (int t = 1; t <= 11; ++t) {
        // 8 bytes hold one element of the widest type, so a kernel that wrongly handled one
        // element would change out and be seen.
        char source[8] = {}, out[8];
        std::memset(out, 0x5a, sizeof(out));
        channel_weighted_increment_function(as_type(t))(1.0f, source, 0, out);
        channel_scale_function(as_type(t))(2.0, source, 0, out);
        channel_range_map_function(as_type(t))(0, 1, 1, 0, source, 0, out);
        for (char c : out) ASSERT_EQ(c, 0x5a) << channel_data_type_str(as_type(t));
    }
}

TEST(channel_scale_kernels, vector_steps_match_the_element_loop) {
    // Whole arrays take the vector steps; one element per call takes the element loop.
    const uint64_t count = 37;
    // Ordinary values stand beside a NaN and sizes that push products out of the integer range,
    // because vector conversions and the element code can most easily part ways there. The 37
    // elements leave a tail of 1 after steps of 4 and of 5 after steps of 8, 16 or 32.
    const float weights[] = {0.5f, -3.7f, 1e10f, 1e-3f, fnan};
    const double factors[] = {2.5, -1e12, 0.3, dnan, 7.0};
    for (int t = 1; t <= 11; ++t) {
        const data_type_t type = as_type(t);
        const size_t size = sizeof_channel_data_type(type);
        for (int k = 0; k < 5; ++k) {
            // The second arguments run from 110 to 214 for sources and from 910 to 1014 for
            // destinations, so no two buffers are requested with the same number.
            const std::vector<char> source = channel_test::random_bytes(count * size, 100 + t * 10 + k);
            const std::vector<char> start = channel_test::random_bytes(count * size, 900 + t * 10 + k);
            const std::string which = std::string(channel_data_type_str(type)) + " case " + std::to_string(k);

            // Both results start from the same bytes because the increment reads its destination.
            // The two later kernels overwrite these buffers, so they need no fresh start.
            std::vector<char> whole = start, single = start;
            channel_weighted_increment_function(type)(weights[k], source.data(), count, whole.data());
            for (uint64_t i = 0; i < count; ++i) {
                // Offsets are in bytes, hence i * size, while the count of 1 is in elements.
                channel_weighted_increment_function(type)(weights[k], source.data() + i * size, 1,
                                                          single.data() + i * size);
            }
            // A result of -1 means that no element differs.
            EXPECT_EQ(channel_test::first_difference(type, whole, single, size), -1) << which << ", increment";

            channel_scale_function(type)(factors[k], source.data(), count, whole.data());
            for (uint64_t i = 0; i < count; ++i) {
                channel_scale_function(type)(factors[k], source.data() + i * size, 1, single.data() + i * size);
            }
            EXPECT_EQ(channel_test::first_difference(type, whole, single, size), -1) << which << ", scale";

            // These bounds mix the hard cases: a negative fraction, an upper bound that no longer
            // fits 8 bits from k = 1 on, and a target range that runs downward.
            channel_range_map_function(type)(-5.5, 1000.0 * k, 3, -7e3, source.data(), count, whole.data());
            for (uint64_t i = 0; i < count; ++i) {
                channel_range_map_function(type)(-5.5, 1000.0 * k, 3, -7e3, source.data() + i * size, 1,
                                                 single.data() + i * size);
            }
            EXPECT_EQ(channel_test::first_difference(type, whole, single, size), -1) << which << ", range map";
        }
    }
}
