/*
 * Fills the R, G and B planes of a float image, converts them with quelmar_image_to_rgb into
 * packed 8-bit RGB rows, and compares the bytes. The cases cover clamping and truncation, the
 * round trip of 8-bit values, row order and padding, absent planes, and widths around a step of
 * four pixels. Some destinations are prefilled with a marker byte, so that a skipped or stray
 * write shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "module/video/rgb_frame_conversion.h"

namespace {

const float inf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(quelmar_image_to_rgb, values_clamp_in_float_before_truncation) {
    // The product with 255 is truncated, not rounded: 0.5 gives 127.5 and so 127, and 0.999 gives
    // 254.745 and so 254. Clamping has to come before the cast, because converting a float outside
    // the target's range to an integer is undefined in C++. NaN must come out as 0.
    const struct {
        float value;
        std::uint8_t byte;
    } rows[] = {{1.0f, 255}, {0.5f, 127}, {1.2f, 255}, {-0.1f, 0}, {0.0f, 0}, {NAN, 0}, {inf, 255},
                {-inf, 0},   {1e30f, 255}, {-1e30f, 0}, {0.999f, 254}, {1.0f / 255, 1}, {128.0f / 255, 128}};
    const int width = sizeof(rows) / sizeof(rows[0]);
    quelmar_image::image<float> image(width, 1);
    for (const char* name : {"R", "G", "B"}) {
        float* plane = image.get_buffer(name, 0);
        for (int x = 0; x < width; ++x) plane[x] = rows[x].value;
    }
    std::vector<std::uint8_t> out(width * 3, 77);
    quelmar_image_to_rgb(image, out.data(), width * 3);
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(out[3 * x + c], rows[x].byte) << rows[x].value << " channel " << c;
}

TEST(quelmar_image_to_rgb, every_byte_value_survives_its_float) {
    quelmar_image::image<float> image(256, 1);
    for (const char* name : {"R", "G", "B"}) {
        float* plane = image.get_buffer(name, 0);
        // The quotient is rounded to a float, and if it falls just below v / 255 then truncation
        // could give v - 1; going through all 256 values shows that none of them drops.
        for (int v = 0; v < 256; ++v) plane[v] = static_cast<float>(v) / 255.0f;
    }
    std::vector<std::uint8_t> out(256 * 3);
    quelmar_image_to_rgb(image, out.data(), 256 * 3);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(out[3 * v], v);
}

TEST(quelmar_image_to_rgb, rows_run_top_first_into_padded_rows) {
    // Image rows are stored bottom-up; the frame's first row is the image's top row.
    const int width = 3, height = 300, row_bytes = width * 3 + 5;
    quelmar_image::image<float> image(width, height);
    float* r = image.get_buffer("R", 0);
    float* g = image.get_buffer("G", 0);
    float* b = image.get_buffer("B", 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // row_stride counts bytes, so dividing by 4, the size of a float, gives the distance
            // between rows in floats. Using the width instead would assume rows without padding.
            const int i = y * (image.row_stride / 4) + x;
            // Red carries the row, wrapping at 256 because there are 300 rows, and green carries
            // the column, so mixed-up axes or channels show in the bytes.
            r[i] = (y % 256) / 255.0f;
            g[i] = x / 255.0f;
            b[i] = 1.0f;
        }
    std::vector<std::uint8_t> out(row_bytes * height, 9);
    quelmar_image_to_rgb(image, out.data(), row_bytes);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = out.data() + y * row_bytes;
        for (int x = 0; x < width; ++x) {
            // Output row 0 must hold image row 299, whose red is 299 % 256 = 43.
            ASSERT_EQ(row[3 * x], (height - 1 - y) % 256) << "row " << y;
            ASSERT_EQ(row[3 * x + 1], x);
            ASSERT_EQ(row[3 * x + 2], 255);
        }
        // Each output row has 9 pixel bytes and 5 spare ones, which must keep their fill value.
        for (int p = width * 3; p < row_bytes; ++p) ASSERT_EQ(row[p], 9) << "padding of row " << y;
    }
}

TEST(quelmar_image_to_rgb, missing_channels_read_as_zero_and_are_not_created) {
    quelmar_image::image<float> image(4, 2);
    float* r = image.get_buffer("R", 0);
    for (int i = 0; i < image.row_stride / 4 * 2; ++i) r[i] = 1.0f;
    const quelmar_image::image<float>& read_only = image;
    std::vector<std::uint8_t> out(4 * 2 * 3, 200);
    quelmar_image_to_rgb(read_only, out.data(), 4 * 3);
    // G and B must be written as 0, not left at the prefilled 200.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[3 * i], 255);
        EXPECT_EQ(out[3 * i + 1], 0);
        EXPECT_EQ(out[3 * i + 2], 0);
    }
    std::vector<std::string> names;
    image.get_channel_names(&names);
    EXPECT_EQ(names, std::vector<std::string>{"R"});
}

TEST(quelmar_image_to_rgb, four_pixel_steps_and_row_tails_give_the_same_bytes) {
    // Rows of every width from 1 to 11 hold the same values, so each pixel falls once into a
    // four-pixel step and once into a row's tail.
    const float values[] = {0.25f, NAN, 1.5f, -2.0f, 0.999f, 1.0f / 255, inf, 0.5f, -inf, 1.0f, 0.0f};
    const std::uint8_t bytes[] = {63, 0, 255, 0, 254, 1, 255, 127, 0, 255, 0};
    const int count = sizeof(values) / sizeof(values[0]);
    for (int width = 1; width <= count; ++width) {
        // The shift slides a window over the values. At width 5, shift 0 puts value 4 in the tail,
        // while shift 4 puts the same value first in a four-pixel step.
        for (int shift = 0; shift + width <= count; ++shift) {
            quelmar_image::image<float> image(width, 1);
            for (const char* name : {"R", "G", "B"}) {
                float* plane = image.get_buffer(name, 0);
                for (int x = 0; x < width; ++x) plane[x] = values[shift + x];
            }
            std::vector<std::uint8_t> out(width * 3);
            quelmar_image_to_rgb(image, out.data(), width * 3);
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(out[3 * x + c], bytes[shift + x])
                        << "width " << width << " shift " << shift << " x " << x;
        }
    }
}
