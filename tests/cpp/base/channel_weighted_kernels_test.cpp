/*
 * Checks the kernels that combine several weighted inputs into one output, and the selectors that
 * hand them out. Integer kernels copy the input with the largest weight, so their tests use inputs
 * that can be told apart in the result. Floating kernels add up products, so their tests use
 * values whose rounding reveals the order and precision of the additions. Helpers build the input
 * buffers, call a kernel on an output prefilled with 0x5a and return typed elements. The other
 * tests cover overlapping buffers, zero counts and refused types.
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
using channel_test::values_of;

namespace {

// Used as a weight, where each comparison with it is false.
const float fnan = std::numeric_limits<float>::quiet_NaN();

// Also makes out-of-range values such as -1 and 13, to exercise the error paths.
data_type_t as_type(int v) { return static_cast<data_type_t>(v); }

// Inputs of `arity` elements each; input j holds values[j] in every element.
template <class T>
struct input_set {
    // Owns the bytes that pointers refers to, so the set must outlive the kernel call. A copied
    // set would still point into the storage of the one it was copied from.
    std::vector<std::vector<char>> storage;
    std::vector<const char*> pointers;
    // The offset counts bytes, not elements, so an element may start at an odd address.
    input_set(const std::vector<T>& values, size_t arity, size_t offset = 0) {
        for (T v : values) {
            // The 0x11 filler differs from the test values, so a kernel that ignores the offset
            // gives a visibly wrong result.
            std::vector<char> bytes(offset, 0x11);
            const std::vector<char> elements = bytes_of(std::vector<T>(arity, v));
            bytes.insert(bytes.end(), elements.begin(), elements.end());
            storage.push_back(bytes);
        }
        // Pointers are collected once storage is complete, so no later push_back can disturb them.
        for (const auto& s : storage) pointers.push_back(s.data());
    }
};

// Runs a same-type, offset or converting kernel over inputs of one value each; returns the elements.
template <class D, class S>
std::vector<D> combine(channel_weighted_sum_kernel f, const std::vector<float>& weights,
                       const std::vector<S>& values, size_t arity) {
    input_set<S> in(values, arity);
    // An element the kernel fails to write keeps the 0x5a bytes and shows up in the comparison.
    std::vector<char> out(arity * sizeof(D), 0x5a);
    f(weights.data(), in.pointers.data(), values.size(), arity, out.data());
    return values_of<D>(out);
}

// The pointers handed over refer to the start of each buffer, filler included; the kernel itself
// has to add the offset.
template <class T>
std::vector<T> combine_offset(channel_offset_weighted_sum_kernel f, const std::vector<float>& weights,
                              const std::vector<T>& values, size_t arity, size_t offset) {
    input_set<T> in(values, arity, offset);
    std::vector<char> out(arity * sizeof(T), 0x5a);
    f(weights.data(), offset, in.pointers.data(), values.size(), arity, out.data());
    return values_of<T>(out);
}

}  // namespace

TEST(channel_weighted_kernels, integer_kernels_take_the_heaviest_input) {
    struct row {
        const char* name;
        std::vector<float> weights;
        size_t want;
    };
    // The expected index follows from a scan that starts with input 0 and moves on only when a
    // weight is strictly greater. Equal weights therefore keep the earlier input. A NaN in front
    // stays chosen, because 5 > NaN is false, and a later NaN never replaces 1. With {-3, -1} the
    // answer is 1, which a scan starting from a best weight of 0 would miss.
    const row rows[] = {
        {"first of equal largest", {0.2f, 0.5f, 0.5f}, 1},
        {"NaN first keeps input 0", {fnan, 5.0f}, 0},
        {"NaN later never wins", {1.0f, fnan, 2.0f}, 2},
        {"least negative", {-3.0f, -1.0f}, 1},
        {"single input", {0.0f}, 0},
        {"all equal", {1.0f, 1.0f, 1.0f}, 0},
    };
    for (const auto& r : rows) {
        std::vector<int16_t> values;
        // Input j holds -300 - j, so the result tells which input was chosen. The values do not
        // fit int8: -301 becomes -45 when only the low byte is kept, so the converting case also
        // checks narrowing.
        for (size_t j = 0; j < r.weights.size(); ++j) values.push_back(static_cast<int16_t>(-300 - int(j)));
        const int16_t chosen = values[r.want];
        // 11 is not a multiple of 2, 4, 8 or 16, so a kernel working in such blocks also has to
        // handle a remainder.
        const size_t arity = 11;
        EXPECT_EQ((combine<int16_t, int16_t>(channel_weighted_sum_combine_function(data_type_int16), r.weights,
                                             values, arity)),
                  std::vector<int16_t>(arity, chosen))
            << r.name << ", same type";
        // Six bytes of offset are three int16 elements.
        EXPECT_EQ(combine_offset<int16_t>(offset_input_channel_weighted_sum_combine_function(data_type_int16),
                                          r.weights, values, arity, 6),
                  std::vector<int16_t>(arity, chosen))
            << r.name << ", offset inputs";
        EXPECT_EQ((combine<int8_t, int16_t>(
                      channel_weighted_sum_combine_and_convert_function(data_type_int16, data_type_int8, "R"),
                      r.weights, values, arity)),
                  std::vector<int8_t>(arity, static_cast<int8_t>(chosen)))
            << r.name << ", converted to int8";
        std::vector<uint8_t> unsigned_values;
        // Values from 200 up have the top bit of the byte set, so sign extension would give -56
        // instead of 200.
        for (size_t j = 0; j < r.weights.size(); ++j) unsigned_values.push_back(static_cast<uint8_t>(200 + j));
        EXPECT_EQ((combine<int16_t, uint8_t>(
                      channel_weighted_sum_combine_and_convert_function(data_type_uint8, data_type_int16, "R"),
                      r.weights, unsigned_values, arity)),
                  std::vector<int16_t>(arity, static_cast<int16_t>(200 + r.want)))
            << r.name << ", uint8 zero-extended to int16";
    }
}

// Input 0 has the larger weight and is also the output, so the kernel copies a buffer onto itself
// and must leave it unchanged.
TEST(channel_weighted_kernels, integer_destination_that_is_the_chosen_input) {
    std::vector<int16_t> first = {1, 2, 3, 4, 5}, second = {9, 9, 9, 9, 9};
    const char* inputs[] = {reinterpret_cast<const char*>(first.data()), reinterpret_cast<const char*>(second.data())};
    const float weights[] = {0.5f, 0.25f};
    channel_weighted_sum_combine_function(data_type_int16)(weights, inputs, 2, 5, reinterpret_cast<char*>(first.data()));
    EXPECT_EQ(first, (std::vector<int16_t>{1, 2, 3, 4, 5}));
    // One element more than the arity of 5; the last 7 must survive the call.
    std::vector<int16_t> out(6, 7);
    channel_weighted_sum_combine_function(data_type_int16)(weights, inputs, 2, 5, reinterpret_cast<char*>(out.data()));
    EXPECT_EQ(out, (std::vector<int16_t>{1, 2, 3, 4, 5, 7})) << "exactly arity elements";
}

TEST(channel_weighted_kernels, no_inputs) {
    // Integer kernels have no input to copy and write nothing; floating kernels write zeros.
    for (int t = 1; t <= 11; ++t) {
        const data_type_t type = as_type(t);
        // Relies on the floating types following the integer types in the enum; the loop ends at
        // 11, before string.
        const bool floating = type >= data_type_float16;
        const size_t size = sizeof_channel_data_type(type);
        const std::vector<char> untouched(5 * size, 0x5a);
        const std::vector<char> zeros(5 * size, 0);
        const std::vector<char>& want = floating ? zeros : untouched;
        const char* name = channel_data_type_str(type);

        std::vector<char> out = untouched;
        // With an input count of 0 the weights and inputs are null, so a kernel must check the
        // count before it reads either array.
        channel_weighted_sum_combine_function(type)(nullptr, nullptr, 0, 5, out.data());
        EXPECT_EQ(out, want) << name << ", same type";

        // Restores the filler; otherwise the zeros or leftovers of the first call could hide what
        // the second one does.
        out = untouched;
        offset_input_channel_weighted_sum_combine_function(type)(nullptr, 8, nullptr, 0, 5, out.data());
        EXPECT_EQ(out, want) << name << ", offset inputs";
    }
    // Converting kernels keep the same split: an integer pair leaves the output alone and a
    // floating pair fills it with zeros.
    std::vector<char> out(5 * sizeof(int32_t), 0x5a);
    channel_weighted_sum_combine_and_convert_function(data_type_int8, data_type_int32, "R")(nullptr, nullptr, 0, 5,
                                                                                           out.data());
    EXPECT_EQ(out, std::vector<char>(5 * sizeof(int32_t), 0x5a)) << "int8 to int32";
    std::vector<char> halves(5 * sizeof(half), 0x5a);
    channel_weighted_sum_combine_and_convert_function(data_type_float32, data_type_float16, "R")(nullptr, nullptr, 0,
                                                                                                5, halves.data());
    EXPECT_EQ(halves, std::vector<char>(5 * sizeof(half), 0)) << "float32 to float16";
}

TEST(channel_weighted_kernels, floating_sums_in_their_order_and_precision) {
    const size_t arity = 9;  // two vector steps and a tail for float32
    const std::vector<float> ones4 = {1, 1, 1, 1}, ones5 = {1, 1, 1, 1, 1};
    // Near 1e8 neighbouring floats are 8 apart, so 1e8f + 1 is still 1e8f. Added in order, big4
    // goes 1e8, 1e8, 0, 1. Added as (p0 + p2) + (p1 + p3), it gives 0 + 2 = 2. The result
    // therefore shows the order of the additions, and regrouping a kernel would break these
    // checks.
    const std::vector<float> big4 = {1e8f, 1, -1e8f, 1}, big5 = {1e8f, 1, -1e8f, 1, 1};
    auto same = [](data_type_t t) { return channel_weighted_sum_combine_function(t); };
    auto offset = [](data_type_t t) { return offset_input_channel_weighted_sum_combine_function(t); };

    EXPECT_EQ((combine<float, float>(same(data_type_float32), ones4, big4, arity)), std::vector<float>(arity, 1.0f))
        << "float32 sequential";
    EXPECT_EQ(combine_offset<float>(offset(data_type_float32), ones4, big4, arity, 4), std::vector<float>(arity, 2.0f))
        << "float32 offset, (p0 + p2) + (p1 + p3)";
    // In order the five inputs go 1e8, 1e8, 0, 1, 2.
    EXPECT_EQ((combine<float, float>(same(data_type_float32), ones5, big5, arity)), std::vector<float>(arity, 2.0f))
        << "float32 sequential, five inputs";
    // Here p0 + p1 + p3 stays at 1e8 and p2 + p4 at -1e8, so all three ones are lost and the sum
    // is 0.
    EXPECT_EQ(combine_offset<float>(offset(data_type_float32), ones5, big5, arity, 12), std::vector<float>(arity, 0.0f))
        << "float32 offset, (p0 + p1 + p3) + (p2 + p4)";
    // An offset of one byte leaves the floats unaligned, so the kernel must use loads that allow
    // this.
    EXPECT_EQ(combine_offset<float>(offset(data_type_float32), {2.0f}, {3.0f}, arity, 1), std::vector<float>(arity, 6.0f))
        << "float32 offset, one input at an odd offset";

    // Near 1e16 doubles are 2 apart and 1e16 + 1 is a tie that rounds back to 1e16. The sum in
    // order is 1, while pairing would give 2.
    const std::vector<double> dbig = {1e16, 1, -1e16, 1};
    EXPECT_EQ((combine<double, double>(same(data_type_float64), ones4, dbig, 3)), std::vector<double>(3, 1.0))
        << "float64 sequential";
    EXPECT_EQ(combine_offset<double>(offset(data_type_float64), ones4, dbig, 3, 8), std::vector<double>(3, 1.0))
        << "float64 offset is sequential too";
    // 0.1f widened to double is not the double 0.1, so the expected value has to start from the
    // float too.
    EXPECT_EQ((combine<double, double>(same(data_type_float64), {0.1f}, {3.0}, 3)),
              std::vector<double>(3, 3.0 * static_cast<double>(0.1f)))
        << "float64 widens the weight";

    // 0.00048828125 is 2^-11, half the step between halves just above 1. One of them gives a tie
    // that rounds back to 1 (0x3c00). Two of them add up to a full step in float and give 0x3c01;
    // rounding to half after each addition would stay at 0x3c00.
    const std::vector<half> hsmall = {half(1.0f), half(0.00048828125f), half(0.00048828125f)};
    EXPECT_EQ(channel_test::bits_of((combine<half, half>(same(data_type_float16), {1, 1}, {hsmall[0], hsmall[1]},
                                                         3))[2]),
              0x3c00u)
        << "float16 rounds the float sum once (tie to even)";
    EXPECT_EQ(channel_test::bits_of((combine<half, half>(same(data_type_float16), {1, 1, 1}, hsmall, 3))[0]), 0x3c01u)
        << "float16 three inputs";
    // 8192 + 2^-12 is 8192 in float: the sequential sum ends at 2^-12, the paired one at 2^-11.
    const std::vector<half> hpair = {half(8192.0f), half(0.000244140625f), half(-8192.0f), half(0.000244140625f)};
    EXPECT_EQ(channel_test::bits_of(combine_offset<half>(offset(data_type_float16), ones4, hpair, 3, 2)[1]),
              channel_test::bits_of(half(0.00048828125f)))
        << "float16 offset, paired";
    EXPECT_EQ(channel_test::bits_of((combine<half, half>(same(data_type_float16), ones4, hpair, 3))[1]),
              channel_test::bits_of(half(0.000244140625f)))
        << "float16 same type, sequential";
}

// The output is also the second input, so each element must be read before it is overwritten. The
// right result is 0.5 * 2 + 2 * 3 = 7; storing the partial sum 1 in b first would turn it into 1 +
// 2 * 1 = 3.
TEST(channel_weighted_kernels, in_place_float_sum_reads_before_writing) {
    std::vector<float> a(10, 2.0f), b(10, 3.0f);
    const char* inputs[] = {reinterpret_cast<const char*>(a.data()), reinterpret_cast<const char*>(b.data())};
    const float weights[] = {0.5f, 2.0f};
    channel_weighted_sum_combine_function(data_type_float32)(weights, inputs, 2, 10, reinterpret_cast<char*>(b.data()));
    EXPECT_EQ(b, std::vector<float>(10, 7.0f));
}

// Destination a few elements after the input: element i reads what element i - shift wrote, as in
// an element-by-element loop, whether the shift is inside one vector step or inside a wider one.
template <class T>
void check_destination_ahead_of_the_input(data_type_t type, size_t shift) {
    const size_t arity = 40;
    // The kernel writes up to index arity + shift - 1, hence the extra elements; the first shift
    // elements are never written.
    std::vector<T> buffer(arity + shift), want;
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<T>(i + 1);
    want = buffer;
    // Runs forwards on the same array, so results feed later elements. With shift 1 the buffer 1,
    // 2, 3 becomes 1, 0.5, 0.25; loading several inputs before storing would give 1 for the third
    // element. Halving stays exact over this range, so plain equality is enough.
    for (size_t i = 0; i < arity; ++i) want[i + shift] = static_cast<T>(0.5f) * want[i];
    const char* inputs[] = {reinterpret_cast<const char*>(buffer.data())};
    const float weights[] = {0.5f};
    channel_weighted_sum_combine_function(type)(weights, inputs, 1, arity,
                                                reinterpret_cast<char*>(buffer.data() + shift));
    EXPECT_EQ(buffer, want) << channel_data_type_str(type) << ", " << shift << " elements ahead";
}

TEST(channel_weighted_kernels, destination_ahead_of_the_input_runs_in_order) {
    // The shifts reach both sides of 16 floats and of 8 doubles, which is 64 bytes in each case.
    for (size_t shift : {1, 4, 8, 12, 15, 16, 17}) check_destination_ahead_of_the_input<float>(data_type_float32, shift);
    for (size_t shift : {1, 2, 4, 6, 7, 8, 9}) check_destination_ahead_of_the_input<double>(data_type_float64, shift);
}

TEST(channel_weighted_kernels, converting_float_sums) {
    const std::vector<float> ones = {1, 1};
    auto pick = [](data_type_t s, data_type_t d) { return channel_weighted_sum_combine_and_convert_function(s, d, "R"); };
    // 2^24 + 1 and -2^24: 1 when summed in double, 0 when each value or the sum is rounded to float.
    const std::vector<double> near_float_limit = {16777217.0, -16777216.0};
    // Each addition happens in double and only the total, 1, is narrowed to float.
    EXPECT_EQ((combine<float, double>(pick(data_type_float64, data_type_float32), ones, near_float_limit, 5)),
              std::vector<float>(5, 1.0f))
        << "float64 to float32 sums in double";
    // Same inputs as above, other result: 16777217 first becomes the float 16777216, which cancels
    // against the second input and leaves positive zero.
    EXPECT_EQ(channel_test::bits_of(
                  (combine<half, double>(pick(data_type_float64, data_type_float16), ones, near_float_limit, 5))[4]),
              0u)
        << "float64 to float16 rounds each source to float first";
    // 100000001 has no exact float, so a sum kept in float would end at 1e8.
    EXPECT_EQ((combine<double, float>(pick(data_type_float32, data_type_float64), ones, {1e8f, 1.0f}, 5)),
              std::vector<double>(5, 100000001.0))
        << "float32 to float64 sums in double";
    EXPECT_EQ((combine<double, half>(pick(data_type_float16, data_type_float64), {0.1f}, {half(3.0f)}, 2)),
              std::vector<double>(2, 3.0 * static_cast<double>(0.1f)))
        << "float16 to float64";
    // Halves above 2048 are 2 apart, so 2049 can only appear if the sum is kept in float.
    EXPECT_EQ((combine<float, half>(pick(data_type_float16, data_type_float32), {1, 1}, {half(2048.0f), half(1.0f)},
                                    2)),
              std::vector<float>(2, 2049.0f))
        << "float16 to float32 sums in float";
    // 1 + 65519 = 65520 rounds to infinity (0x7c00). Rounding the inputs first would give 65504 +
    // 1, which rounds back to 65504.
    EXPECT_EQ(channel_test::bits_of(
                  (combine<half, float>(pick(data_type_float32, data_type_float16), ones, {1.0f, 65519.0f}, 2))[0]),
              0x7c00u)
        << "float32 to float16 rounds the sum";
}

// This table is narrower than the one for plain converters: integers never become floating values.
// Signed types convert among themselves. Unsigned types convert to each other and to wider signed
// types, so uint16 may go to int32 but not to int16. String to string can be selected, although
// applying the kernel throws.
TEST(channel_weighted_kernels, converting_selector_pairs) {
    // Rows: source int8 .. string; columns: destination. 'y' allowed, '-' refused.
    const char* const allowed[12] = {
        "yyyy--------", "yyyy--------", "yyyy--------", "yyyy--------", "-yyyyyyy----", "--yyyyyy----",
        "---yyyyy----", "----yyyy----", "--------yyy-", "--------yyy-", "--------yyy-", "-----------y",
    };
    for (int s = 1; s <= 12; ++s) {
        for (int d = 1; d <= 12; ++d) {
            const std::string source = channel_data_type_str(as_type(s)), destination = channel_data_type_str(as_type(d));
            // The returned kernel is discarded; what counts is whether selecting it throws.
            // error_of gives "no error" when nothing is thrown.
            const std::string got = error_of([&] {
                channel_weighted_sum_combine_and_convert_function(as_type(s), as_type(d), "A");
            });
            if (allowed[s - 1][d - 1] == 'y') {
                EXPECT_EQ(got, "no error") << source << " to " << destination;
            } else {
                EXPECT_EQ(got, "channel_weighted_sum_combine_and_convert_function() - Conversion of channel \"A\" "
                               "from type " +
                                   source + " to type " + destination + " is not an allowed conversion.")
                    << source << " to " << destination;
            }
        }
    }
    // Equal types yield the ordinary same-type kernel, checked here by its address.
    EXPECT_EQ(channel_weighted_sum_combine_and_convert_function(data_type_float32, data_type_float32, "A"),
              &channel_data_type_traits<float>::weighted_sum_combine_general);
    struct row {
        const char* name;
        int source, destination;
        const char* want;
    };
    // When both types are wrong the destination is reported, as the pair 13 and 0 shows. The equal
    // pair 0 and 0 fails with the message that the same-type selector gives for an invalid type.
    const row rows[] = {
        {"int8 to uint8", 1, 5,
         "channel_weighted_sum_combine_and_convert_function() - Conversion of channel \"A\" from type int8 to type "
         "uint8 is not an allowed conversion."},
        {"invalid destination", 1, 13,
         "channel_data_type_str: Attempted to retrieve the string version of an invalid data type enum 13"},
        {"destination looked up first", 13, 0,
         "channel_data_type_str: Attempted to retrieve the string version of an invalid data type enum 0"},
        {"invalid source", -1, 10,
         "channel_data_type_str: Attempted to retrieve the string version of an invalid data type enum -1"},
        {"equal invalid", 0, 0,
         "channel_barycentric_combine_function: Attempted to get a weighted sum combining function for an invalid "
         "data type enum 0"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(error_of([&] {
                      channel_weighted_sum_combine_and_convert_function(as_type(r.source), as_type(r.destination), "A");
                  }),
                  r.want)
            << r.name;
    }
}

// String support is refused at two different moments. The offset selector throws as soon as it is
// asked for string, while the sum and increment selectors return a kernel that throws when
// applied. The rows for string therefore call the returned kernel, and the offset row does not.
TEST(channel_weighted_kernels, selectors_and_string_kernels) {
    struct row {
        const char* name;
        std::function<void()> call;
        const char* want;
    };
    const float w[] = {1.0f};
    // Zero bytes, not a constructed string, so the string kernels have to throw without using the
    // slot.
    char slot[8] = {};
    const char* inputs[] = {slot};
    // Some of the lambdas capture w, inputs and slot by reference, so the rows must not outlive
    // these locals.
    const row rows[] = {
        {"sum of 13", [] { channel_weighted_sum_combine_function(as_type(13)); },
         "channel_barycentric_combine_function: Attempted to get a weighted sum combining function for an invalid "
         "data type enum 13"},
        {"sum of -1", [] { channel_weighted_sum_combine_function(as_type(-1)); },
         "channel_barycentric_combine_function: Attempted to get a weighted sum combining function for an invalid "
         "data type enum -1"},
        {"increment of 0", [] { channel_weighted_increment_function(data_type_invalid); },
         "channel_barycentric_combine_function: Attempted to get a weighted sum combining function for an invalid "
         "data type enum 0"},
        {"offset of string", [] { offset_input_channel_weighted_sum_combine_function(data_type_string); },
         "offset_input_channel_weighted_sum_combine_function: Attempted to get a weighted sum combining function for "
         "string data.  This is not currently supported."},
        {"offset of 13", [] { offset_input_channel_weighted_sum_combine_function(as_type(13)); },
         "offset_input_channel_weighted_sum_combine_function: Attempted to get a weighted sum combining function for "
         "an invalid data type enum 13"},
        {"string sum applied",
         [&] { channel_weighted_sum_combine_function(data_type_string)(w, inputs, 1, 1, slot); },
         "channel_weighted_sum_combine_function: Attempted to apply a weighted sum combining function for the string "
         "type.  This is not currently supported."},
        {"string sum through the converting selector",
         [&] {
             channel_weighted_sum_combine_and_convert_function(data_type_string, data_type_string, "S")(w, inputs, 1,
                                                                                                        1, slot);
         },
         "channel_weighted_sum_combine_function: Attempted to apply a weighted sum combining function for the string "
         "type.  This is not currently supported."},
        {"string increment applied", [&] { channel_weighted_increment_function(data_type_string)(1.0f, slot, 1, slot); },
         "channel_weighted_increment_function: Attempted to apply a weighted increment function for the string "
         "type.  This is not currently supported."},
    };
    for (const auto& r : rows) EXPECT_EQ(error_of(r.call), r.want) << r.name;
}

// Here the inputs are real and only the element count is 0, so even the floating kernels, which
// write zeros when there are no inputs, must leave the output alone.
TEST(channel_weighted_kernels, arity_zero_writes_nothing) {
    const float weights[] = {1.0f, 2.0f};
    char a[16] = {}, b[16] = {};
    const char* inputs[] = {a, b};
    for (int t = 1; t <= 11; ++t) {
        char out[16];
        std::memset(out, 0x5a, sizeof(out));
        channel_weighted_sum_combine_function(as_type(t))(weights, inputs, 2, 0, out);
        // The offset of 4 bytes stays inside the 16-byte input buffers.
        offset_input_channel_weighted_sum_combine_function(as_type(t))(weights, 4, inputs, 2, 0, out);
        for (int d = 1; d <= 11; ++d) {
            // Selecting the kernel doubles as the test for an allowed pair, which avoids a second
            // copy of the table; a pair that throws is skipped.
            if (error_of([&] { channel_weighted_sum_combine_and_convert_function(as_type(t), as_type(d), ""); }) ==
                "no error") {
                channel_weighted_sum_combine_and_convert_function(as_type(t), as_type(d), "")(weights, inputs, 2, 0, out);
            }
        }
        // Checked once after all kernels of source type t have run on the same output, so a
        // failure names the source type but not the kernel or destination type that wrote.
        for (char c : out) ASSERT_EQ(c, 0x5a) << channel_data_type_str(as_type(t));
    }
}
