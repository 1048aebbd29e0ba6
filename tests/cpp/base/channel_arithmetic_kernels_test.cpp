/*
 * Exercises the channel arithmetic kernels through their selectors: a selector maps a data type to
 * a function that takes two byte arrays, an element count and a destination array. Fixed rows pin
 * down wrapping, rounding, NaN and signed zero results, with the destination apart from the
 * operands and then on top of either one. Further tests run a shifted destination, a zero count,
 * odd addresses and refused types. The last test needs no expected table: it runs a whole array in
 * one call and compares it with the same kernel called one element at a time.
 */
#include <gtest/gtest.h>

#include <Imath/half.h>

#include <limits>

#include "base/named_channel_data.h"
#include "tests/cpp/base/channel_test_support.h"

using namespace quelmar::channels;
using channel_test::bytes_of;
using channel_test::error_of;

namespace {

// Picking and running are separate steps: a selector only looks up the kernel for a type, and the
// caller then invokes what it returns. Storing the selector in a row lets one loop drive all five
// operations.
typedef channel_arithmetic_function (*selector)(data_type_t);

// One operation on one type, with operands and expected result held as raw bytes so that rows of
// different element types fit in one table. The three arrays must have the same byte length, a
// multiple of the element size, because the element count is taken from the first alone.
struct arith_case {
    const char* name;
    selector select;
    data_type_t type;
    std::vector<char> first, second, want;
};

// The row's elements repeated `times` times, so long arrays take the vector steps and the tail.
std::vector<char> repeated(const std::vector<char>& v, size_t times) {
    std::vector<char> out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), v.begin(), v.end());
    return out;
}

// Sets the sixteen bits directly instead of converting from a float, so a row can name an exact
// NaN pattern such as 0x7e01 and check that its low bits come through.
half half_bits(uint16_t b) {
    half h;
    h.setBits(b);
    return h;
}

// NaN is usable in expected results here because the rows are compared as bytes. A comparison by
// value would fail, since NaN is unequal to itself.
const float fnan = std::numeric_limits<float>::quiet_NaN();
const double dnan = std::numeric_limits<double>::quiet_NaN();
const float finf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(channel_arithmetic_kernels, results_per_type) {
    // Integer results are reduced modulo two to the bit width: int8 100 + 100 is 200, stored as
    // -56, and int16 300 * 300 is 90000, less 65536 gives 24464. Signedness matters for max: the
    // bits of 2^31 lose to 1 as int32 but win as uint32. Floating max and min keep the first
    // operand unless the second is strictly better, so NaN first stays NaN, NaN second yields 1,
    // and for two zeros the first one's sign survives. Half sums round to even: 1 + 2^-11 falls
    // back to 1, while 1 + 3 * 2^-11 goes up to 1.001953125.
    const std::vector<arith_case> rows = {
        {"int8 add wraps", channel_addition_function, data_type_int8, bytes_of<int8_t>({100, 127, -128}),
         bytes_of<int8_t>({100, 1, -1}), bytes_of<int8_t>({-56, -128, 127})},
        {"int8 sub wraps", channel_subtraction_function, data_type_int8, bytes_of<int8_t>({-128, 5}),
         bytes_of<int8_t>({1, 3}), bytes_of<int8_t>({127, 2})},
        {"int8 mul wraps", channel_multiplication_function, data_type_int8, bytes_of<int8_t>({16, -128}),
         bytes_of<int8_t>({16, -1}), bytes_of<int8_t>({0, -128})},
        {"int8 max signed", channel_maximum_function, data_type_int8, bytes_of<int8_t>({-56, 3}),
         bytes_of<int8_t>({100, -3}), bytes_of<int8_t>({100, 3})},
        {"int8 min signed", channel_minimum_function, data_type_int8, bytes_of<int8_t>({-56, 3}),
         bytes_of<int8_t>({100, -3}), bytes_of<int8_t>({-56, -3})},
        {"uint8 sub wraps", channel_subtraction_function, data_type_uint8, bytes_of<uint8_t>({0, 5}),
         bytes_of<uint8_t>({1, 3}), bytes_of<uint8_t>({255, 2})},
        {"uint8 mul wraps", channel_multiplication_function, data_type_uint8, bytes_of<uint8_t>({16, 255}),
         bytes_of<uint8_t>({17, 255}), bytes_of<uint8_t>({16, 1})},
        {"uint8 max unsigned", channel_maximum_function, data_type_uint8, bytes_of<uint8_t>({200, 1}),
         bytes_of<uint8_t>({100, 2}), bytes_of<uint8_t>({200, 2})},
        {"int16 mul wraps", channel_multiplication_function, data_type_int16, bytes_of<int16_t>({300, -32768}),
         bytes_of<int16_t>({300, -1}), bytes_of<int16_t>({24464, -32768})},
        {"uint16 add wraps", channel_addition_function, data_type_uint16, bytes_of<uint16_t>({65535, 7}),
         bytes_of<uint16_t>({1, 8}), bytes_of<uint16_t>({0, 15})},
        {"uint16 mul wraps", channel_multiplication_function, data_type_uint16, bytes_of<uint16_t>({65535, 256}),
         bytes_of<uint16_t>({65535, 256}), bytes_of<uint16_t>({1, 0})},
        {"uint16 min", channel_minimum_function, data_type_uint16, bytes_of<uint16_t>({65535, 0}),
         bytes_of<uint16_t>({1, 9}), bytes_of<uint16_t>({1, 0})},
        {"int32 add wraps", channel_addition_function, data_type_int32, bytes_of<int32_t>({INT32_MAX}),
         bytes_of<int32_t>({1}), bytes_of<int32_t>({INT32_MIN})},
        {"int32 mul wraps", channel_multiplication_function, data_type_int32, bytes_of<int32_t>({65536, -7}),
         bytes_of<int32_t>({65536, 6}), bytes_of<int32_t>({0, -42})},
        {"int32 max of 2^31 and 1", channel_maximum_function, data_type_int32, bytes_of<int32_t>({INT32_MIN}),
         bytes_of<int32_t>({1}), bytes_of<int32_t>({1})},
        {"uint32 max of 2^31 and 1", channel_maximum_function, data_type_uint32, bytes_of<uint32_t>({2147483648u}),
         bytes_of<uint32_t>({1}), bytes_of<uint32_t>({2147483648u})},
        {"uint32 sub wraps", channel_subtraction_function, data_type_uint32, bytes_of<uint32_t>({0}),
         bytes_of<uint32_t>({1}), bytes_of<uint32_t>({4294967295u})},
        {"int64 add wraps", channel_addition_function, data_type_int64, bytes_of<int64_t>({INT64_MAX}),
         bytes_of<int64_t>({1}), bytes_of<int64_t>({INT64_MIN})},
        {"int64 mul wraps", channel_multiplication_function, data_type_int64,
         bytes_of<int64_t>({INT64_MIN, 4294967296ll, -3}), bytes_of<int64_t>({-1, 4294967296ll, 5}),
         bytes_of<int64_t>({INT64_MIN, 0, -15})},
        {"int64 min and max", channel_minimum_function, data_type_int64, bytes_of<int64_t>({-1, INT64_MAX}),
         bytes_of<int64_t>({1, INT64_MIN}), bytes_of<int64_t>({-1, INT64_MIN})},
        {"int64 max", channel_maximum_function, data_type_int64, bytes_of<int64_t>({-1, INT64_MIN}),
         bytes_of<int64_t>({1, INT64_MAX}), bytes_of<int64_t>({1, INT64_MAX})},
        {"uint64 add wraps", channel_addition_function, data_type_uint64, bytes_of<uint64_t>({UINT64_MAX}),
         bytes_of<uint64_t>({1}), bytes_of<uint64_t>({0})},
        {"uint64 mul wraps", channel_multiplication_function, data_type_uint64,
         bytes_of<uint64_t>({4294967296ull, UINT64_MAX}), bytes_of<uint64_t>({4294967296ull, UINT64_MAX}),
         bytes_of<uint64_t>({0, 1})},
        {"uint64 max unsigned", channel_maximum_function, data_type_uint64, bytes_of<uint64_t>({1ull << 63}),
         bytes_of<uint64_t>({1}), bytes_of<uint64_t>({1ull << 63})},
        {"float32 arithmetic in single", channel_addition_function, data_type_float32,
         bytes_of<float>({0.1f, 16777216.0f}), bytes_of<float>({0.2f, 1.0f}), bytes_of<float>({0.1f + 0.2f, 16777216.0f})},
        {"float32 sub order", channel_subtraction_function, data_type_float32, bytes_of<float>({5.0f, 0.0f}),
         bytes_of<float>({3.0f, 0.0f}), bytes_of<float>({2.0f, 0.0f})},
        {"float32 mul overflows", channel_multiplication_function, data_type_float32, bytes_of<float>({1e30f, 3.0f}),
         bytes_of<float>({1e30f, 1.0f / 3.0f}), bytes_of<float>({finf, 3.0f * (1.0f / 3.0f)})},
        {"float32 max NaN and zeros", channel_maximum_function, data_type_float32,
         bytes_of<float>({fnan, 1.0f, -0.0f, 0.0f}), bytes_of<float>({1.0f, fnan, 0.0f, -0.0f}),
         bytes_of<float>({fnan, 1.0f, -0.0f, 0.0f})},
        {"float32 min NaN and zeros", channel_minimum_function, data_type_float32,
         bytes_of<float>({fnan, 1.0f, -0.0f, 0.0f}), bytes_of<float>({1.0f, fnan, 0.0f, -0.0f}),
         bytes_of<float>({fnan, 1.0f, -0.0f, 0.0f})},
        {"float32 max picks greater", channel_maximum_function, data_type_float32, bytes_of<float>({1.0f, -2.0f}),
         bytes_of<float>({2.0f, -3.0f}), bytes_of<float>({2.0f, -2.0f})},
        {"float64 arithmetic", channel_multiplication_function, data_type_float64, bytes_of<double>({0.1, 1e300}),
         bytes_of<double>({3.0, 1e300}), bytes_of<double>({0.1 * 3.0, std::numeric_limits<double>::infinity()})},
        {"float64 max NaN and zeros", channel_maximum_function, data_type_float64,
         bytes_of<double>({dnan, 1.0, -0.0, 0.0}), bytes_of<double>({1.0, dnan, 0.0, -0.0}),
         bytes_of<double>({dnan, 1.0, -0.0, 0.0})},
        {"float64 min", channel_minimum_function, data_type_float64, bytes_of<double>({2.0, -0.0}),
         bytes_of<double>({1.0, 0.0}), bytes_of<double>({1.0, -0.0})},
        {"float16 add rounds to half", channel_addition_function, data_type_float16,
         bytes_of<half>({half(1.0f), half(1.0f), half(65504.0f)}),
         bytes_of<half>({half(0.00048828125f), half(0.00146484375f), half(32.0f)}),
         bytes_of<half>({half(1.0f), half(1.001953125f), half(finf)})},
        {"float16 sub and signed zero", channel_subtraction_function, data_type_float16,
         bytes_of<half>({half(-0.0f), half(5.0f)}), bytes_of<half>({half(0.0f), half(3.0f)}),
         bytes_of<half>({half(-0.0f), half(2.0f)})},
        {"float16 mul", channel_multiplication_function, data_type_float16, bytes_of<half>({half(300.0f)}),
         bytes_of<half>({half(300.0f)}), bytes_of<half>({half(finf)})},
        {"float16 max keeps bit patterns", channel_maximum_function, data_type_float16,
         bytes_of<half>({half_bits(0x7e01), half(1.0f), half(-0.0f), half(1.0f)}),
         bytes_of<half>({half(1.0f), half_bits(0x7e01), half(0.0f), half(2.0f)}),
         bytes_of<half>({half_bits(0x7e01), half(1.0f), half(-0.0f), half(2.0f)})},
        {"float16 min", channel_minimum_function, data_type_float16, bytes_of<half>({half(0.0f), half(1.0f)}),
         bytes_of<half>({half(-0.0f), half(-1.0f)}), bytes_of<half>({half(0.0f), half(-1.0f)})},
    };
    for (const auto& r : rows) {
        const channel_arithmetic_function f = r.select(r.type);
        const size_t element = sizeof_channel_data_type(r.type);
        // One copy keeps the arrays very short, and nine copies make them long enough for repeated
        // steps. A three-element int8 row, for instance, runs with 3 and then 27 elements.
        for (size_t times : {size_t(1), size_t(9)}) {
            const std::vector<char> a = repeated(r.first, times), b = repeated(r.second, times);
            const std::vector<char> want = repeated(r.want, times);
            // Kernels count elements, not bytes, so the byte length is divided by the element
            // size. Passing the byte length would run past the end for any type wider than one
            // byte.
            const uint64_t count = a.size() / element;
            const std::string which = std::string(r.name) + ", " + std::to_string(count) + " elements";

            std::vector<char> d(a.size());
            f(a.data(), b.data(), count, d.data());
            // Comparing bytes is stricter than comparing values: -0.0 and 0.0 differ here, and a
            // NaN has to match bit for bit.
            EXPECT_EQ(d, want) << which;

            // The kernel writes over a copy, because the original first operand is needed again as
            // input for the last variant below.
            std::vector<char> in_first = a;
            f(in_first.data(), b.data(), count, in_first.data());
            EXPECT_EQ(in_first, want) << which << ", in place of the first";

            // Aliasing the second operand is a separate case from aliasing the first. Each element
            // of it must be read before the result lands on it, which shows most clearly for
            // subtraction, where the operands cannot be swapped.
            std::vector<char> in_second = b;
            f(a.data(), in_second.data(), count, in_second.data());
            EXPECT_EQ(in_second, want) << which << ", in place of the second";
        }
    }
}

TEST(channel_arithmetic_kernels, destination_overlapping_within_a_vector_runs_in_order) {
    // Destination one element after the first operand: each step reads the element the step before
    // wrote, exactly as an element-by-element loop does.
    std::vector<int32_t> buffer(40);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<int32_t>(i);
    std::vector<int32_t> want = buffer;
    // One element fewer than the buffer, since results go to index i + 1: the last of the 39
    // additions writes index 39, the end of the 40 elements.
    const std::vector<int32_t> second(39, 1);
    for (size_t i = 0; i < second.size(); ++i) want[i + 1] = want[i] + second[i];
    char* bytes = reinterpret_cast<char*>(buffer.data());
    channel_addition_function(data_type_int32)(bytes, reinterpret_cast<const char*>(second.data()), 39,
                                               bytes + sizeof(int32_t));
    EXPECT_EQ(buffer, want);
}

TEST(channel_arithmetic_kernels, count_zero_and_unaligned_arrays) {
    // Values 1 to 11 are the numeric types that all five selectors accept. The refusal test below
    // uses 0, 12, 13 and -1, just outside this range.
    for (int t = 1; t <= 11; ++t) {
        const data_type_t type = static_cast<data_type_t>(t);
        for (selector s : {channel_addition_function, channel_subtraction_function, channel_multiplication_function,
                           channel_maximum_function, channel_minimum_function}) {
            // Sixty-four bytes cover the largest access. For an 8-byte type the count below is 40
            // / 8 + 1 = 6 elements, or 48 bytes, and the furthest offset is 3, so reads end at
            // byte 51.
            char a[64] = {}, b[64] = {}, d[64];
            // The filler is nonzero and refreshed for each selector, so it serves both checks: a
            // zero count must leave it untouched, and the later run must replace it with zeros.
            std::memset(d, 0x5a, sizeof(d));
            s(type)(a, b, 0, d);
            for (char c : d) ASSERT_EQ(c, 0x5a) << channel_data_type_str(type);
            // Odd addresses, and a length with a tail after the vector steps.
            const uint64_t count = 40 / sizeof_channel_data_type(type) + 1;
            s(type)(a + 1, b + 3, count, d + 1);
            // With all-zero operands, each of the five operations gives zero, and in the floating
            // types it is positive zero. The expected bytes are therefore 0 whatever the type, and
            // no table per type is needed.
            for (uint64_t i = 0; i < count * sizeof_channel_data_type(type); ++i) {
                ASSERT_EQ(d[1 + i], 0) << channel_data_type_str(type);
            }
        }
    }
}

TEST(channel_arithmetic_kernels, selectors_refuse_non_numeric_types) {
    struct row {
        const char* name;
        selector select;
        // Held as a plain int so the table can list numbers outside the numeric types; the cast to
        // the enum happens at the call.
        int type;
        const char* want;
    };
    // Four of the selectors share one wording apart from the operation's name, while minimum says
    // "that data type" and appends the number. Changing either text breaks these rows.
    const row rows[] = {
        {"add string", channel_addition_function, 12, "There is no addition function for the data type"},
        {"add invalid", channel_addition_function, 0, "There is no addition function for the data type"},
        {"sub 13", channel_subtraction_function, 13, "There is no subtraction function for the data type"},
        {"mul string", channel_multiplication_function, 12, "There is no multiplication function for the data type"},
        {"max -1", channel_maximum_function, -1, "There is no maximum function for the data type"},
        {"min string", channel_minimum_function, 12, "There is no minimum function for that data type(12)."},
        {"min 13", channel_minimum_function, 13, "There is no minimum function for that data type(13)."},
        {"min invalid", channel_minimum_function, 0, "There is no minimum function for that data type(0)."},
        {"min -1", channel_minimum_function, -1, "There is no minimum function for that data type(-1)."},
    };
    for (const auto& r : rows) {
        // The lambda only selects and does not run a kernel, so the error has to come from the
        // lookup itself, before any data is touched.
        EXPECT_EQ(error_of([&] { r.select(static_cast<data_type_t>(r.type)); }), r.want) << r.name;
    }
    // Checks identity, not just behaviour: the selector must return the address of the template
    // member for that element type. Wrapping a kernel in another function would fail here even if
    // its results were the same.
    EXPECT_EQ(channel_addition_function(data_type_float32), &detail::channel_op<float>::add);
    EXPECT_EQ(channel_minimum_function(data_type_float16), &detail::channel_op<half>::min);
    EXPECT_EQ(channel_maximum_function(data_type_uint64), &detail::channel_op<uint64_t>::max);
}

TEST(channel_arithmetic_kernels, vector_steps_match_the_element_loop) {
    // Being odd, 37 is not a multiple of any vector width of two or more lanes, so a remainder is
    // left for each element size. With sixteen one-byte lanes it would be two full steps and five
    // elements over.
    const uint64_t count = 37;
    for (int t = 1; t <= 11; ++t) {
        const data_type_t type = static_cast<data_type_t>(t);
        const size_t size = sizeof_channel_data_type(type);
        // Raw random bytes are reinterpreted as the element type, so floating operands can include
        // NaNs, infinities and subnormals. The last arguments run from 11 to 21 for the first
        // operand and from 51 to 61 for the second, so no two calls share one.
        const std::vector<char> a = channel_test::random_bytes(count * size, 10 + t);
        const std::vector<char> b = channel_test::random_bytes(count * size, 50 + t);
        for (selector s : {channel_addition_function, channel_subtraction_function, channel_multiplication_function,
                           channel_maximum_function, channel_minimum_function}) {
            std::vector<char> whole(a.size()), single(a.size());
            s(type)(a.data(), b.data(), count, whole.data());
            // A count of 1 cannot fill a vector of several lanes, which makes these calls the
            // reference for the long run. Offsets are in bytes, hence the multiplication by the
            // element size.
            for (uint64_t i = 0; i < count; ++i) s(type)(a.data() + i * size, b.data() + i * size, 1, single.data() + i * size);
            // The comparison is told the type and element size instead of matching raw bytes as
            // the table test does, and -1 is the value expected when the two results agree.
            EXPECT_EQ(channel_test::first_difference(type, whole, single, size), -1) << channel_data_type_str(type);
        }
    }
}
