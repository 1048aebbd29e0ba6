/*
 * Pins down how a float image becomes a 32-bit-per-pixel byte buffer: the size of the buffer, the
 * conversion of one value, and the layout of the whole. The writer asks a caller-supplied function
 * for memory of a given size and then fills it, so the tests pass lambdas that count the calls and
 * hand out a vector. The size and conversion functions are tested first and then reused to work
 * out the expected bytes of the full image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "module/image/image_argb32.h"
#include "tests/cpp/image/image_test_support.h"

namespace {

using namespace core_test;

// Four bytes per pixel: 2^29 pixels need 2^31 bytes, one more than a signed 32-bit int holds, and
// 2^30 pixels need 2^32, which would wrap to 0 in 32 unsigned bits. The largest sides give 2^64 -
// 2^34 + 4, which still fits in a 64-bit size_t.
TEST(image_argb32, byte_count_does_not_wrap_at_32_bits) {
    struct case_t {
        const char* name;
        int width, height;
        std::size_t want;
    };
    const case_t cases[] = {
        {"2^29 pixels", 1 << 15, 1 << 14, std::size_t{1} << 31},
        {"2^30 pixels", 1 << 16, 1 << 14, std::size_t{1} << 32},
        {"largest sides", std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
         std::size_t{0x7fffffff} * 0x7fffffff * 4},
        {"one pixel", 1, 1, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(image_argb32::byte_count(c.width, c.height), c.want) << c.name;
}

TEST(image_argb32, bytes_clamp_and_truncate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct case_t {
        float v;
        int want;
    };
    const case_t cases[] = {{0.0f, 0},  {-0.0f, 0},   {-0.2f, 0},      {1.0f, 255},  {1.5f, 255}, {0.999f, 254},
                            {0.5f, 127}, {nan, 0},    {inf, 255},      {-inf, 0},    {1e-9f, 0},  {0.00392157f, 1}};
    // The value is scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, 0.999 gives
    // 254.745 and so 254. NaN has to end as 0.
    for (const auto& c : cases) EXPECT_EQ(image_argb32::to_byte(c.v), c.want) << c.v;
}

// A tall image, so the rows are split among several blocks: every row lands at its own place.
TEST(image_argb32, rows_top_down_over_many_blocks) {
    const int width = 5;
    const int height = 997;
    auto pixels = boost::make_shared<float_image>(width, height);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // Red encodes the buffer row and green the column, so a pixel written to the wrong
            // place shows up in its bytes. The remainder keeps red within [0, 1].
            pixels->get_buffer("R", r)[c] = static_cast<float>(r % 256) / 255.0f;
            pixels->get_buffer("G", r)[c] = static_cast<float>(c) / 255.0f;
            pixels->get_buffer("B", r)[c] = 1.0f;
        }
    }
    const auto window = kalvo_window::make(0, 0, width - 1, height - 1);
    kalvo_file_channel_map map;
    synchronize_file_channel_map({"B", "G", "R"}, map);
    const kalvo_image image(boost::make_shared<kalvo_in_memory_source>(pixels, window, window, map));

    std::vector<uint8_t> out;
    int calls = 0;
    image_argb32::write(image, [&](std::size_t size) {
        ++calls;
        out.assign(size, 7);
        return out.data();
    });
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(out.size(), image_argb32::byte_count(width, height));
    for (int row = 0; row < height; ++row) {
        // Output starts with the top row, while buffer row 0 is the bottom one. Output row 0 is
        // therefore buffer row 996, whose red is 996 % 256 = 228 over 255.
        const int buffer_row = height - 1 - row;
        for (int c = 0; c < width; ++c) {
            const uint8_t* p = &out[(static_cast<std::size_t>(row) * width + c) * 4];
            const std::vector<int> got = {p[0], p[1], p[2], p[3]};
            // Byte order is blue, green, red, alpha. The image has no alpha channel, so the last
            // byte must be 255. Green and red go through to_byte because the division by 255 may
            // round down and truncation would then give one less.
            const std::vector<int> want = {255, image_argb32::to_byte(static_cast<float>(c) / 255.0f),
                                           image_argb32::to_byte(static_cast<float>(buffer_row % 256) / 255.0f), 255};
            ASSERT_EQ(got, want) << "row " << row << " column " << c;
        }
    }
}

TEST(image_argb32, missing_colour_is_refused_before_allocating) {
    const auto image = kalvo_image::create_kalvo_image(3, 2, {"R", "G", "A"});
    int calls = 0;
    const auto allocate = [&](std::size_t) -> uint8_t* {
        ++calls;
        return nullptr;
    };
    EXPECT_EQ(error_of([&] { image_argb32::write(*image, allocate); }), "Missing one or more of R, G, B channels.");
    EXPECT_EQ(calls, 0);
}

}  // namespace
