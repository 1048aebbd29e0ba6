/*
 * Runs resize, fill_stretch_border and crop on generated images and compares windows, buffer sizes
 * and samples with worked-out values. Column c and buffer row r of the R pattern hold c + 1000 *
 * r, so a sample tells which source pixel it came from. Windows are inclusive and count rows from
 * the top, while buffer rows count from the bottom, so expectations on the two run in opposite
 * vertical directions. Loaded pattern images serve where pixels matter; file-backed ones serve
 * where a call must finish without loading anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_test_support.h"
#include "module/image/image_crop.h"
#include "module/image/image_resize.h"

namespace {

using namespace core_test;
using kalvo_window::make;

// A loaded RGBA image of w × h whose R is the pattern and G, B, A are 1.
kalvo_image rgba_pattern(int w, int h) {
    // Windows are inclusive, so an 800-wide image ends at column 799. pattern_image already
    // supplies R and G, with G holding the pattern plus 0.5, which leaves B and A to add.
    kalvo_image image = pattern_image(make(0, 0, w - 1, h - 1), make(0, 0, w - 1, h - 1));
    image.set_channel("B", 1.0f);
    image.set_channel("A", 1.0f);
    return image;
}

// The buffer size also follows from the data window, but it is listed separately so that a window
// and a pixel buffer that drift apart fail the test.
struct fit_case {
    const char* name;
    int from_w, from_h, to_w, to_h;
    const char* type;
    boundrect2 data;  // after the final crop
    int buffer_w, buffer_h;
};

TEST(image_resize, each_type_places_and_scales_the_content) {
    // "fit" uses the smaller of the two axis scales and "fill" the larger. From 800 x 600 to 1920
    // x 1080 the scales are 2.4 and 1.8, so "fit" gives 1440 x 1080 with (1920 - 1440) / 2 = 240
    // empty columns on each side. "height" from 400 x 200 to 200 x 200 has scale 1, so the content
    // stays 400 wide and the final crop cuts it to 200.
    const std::vector<fit_case> cases = {
        {"fit 800x600 to 1920x1080", 800, 600, 1920, 1080, "fit", make(240, 0, 1679, 1079), 1440, 1080},
        {"FIT in capitals", 800, 600, 1920, 1080, "FIT", make(240, 0, 1679, 1079), 1440, 1080},
        {"fill 800x600 to 600x600", 800, 600, 600, 600, "fill", make(0, 0, 599, 599), 600, 600},
        {"width 400x200 to 200x200", 400, 200, 200, 200, "width", make(0, 50, 199, 149), 200, 100},
        {"height 400x200 to 200x200", 400, 200, 200, 200, "height", make(0, 0, 199, 199), 200, 200},
        {"fit 400x200 to 200x200", 400, 200, 200, 200, "fit", make(0, 50, 199, 149), 200, 100},
        {"fill 400x200 to 200x200", 400, 200, 200, 200, "fill", make(0, 0, 199, 199), 200, 200},
        {"distort 400x200 to 200x300", 400, 200, 200, 300, "distort", make(0, 0, 199, 299), 200, 300},
        {"fit 200x100 up to 300x300", 200, 100, 300, 300, "fit", make(0, 75, 299, 224), 300, 150},
        {"height 200x100 up to 300x300", 200, 100, 300, 300, "height", make(0, 0, 299, 299), 300, 300},
        {"same proportions scale per axis", 400, 200, 200, 100, "width", make(0, 0, 199, 99), 200, 100},
        {"none 800x600 to 1000x700", 800, 600, 1000, 700, "none", make(100, 50, 899, 649), 800, 600},
        {"none 800x600 to 799x599", 800, 600, 799, 599, "none", make(0, 0, 798, 598), 799, 599},
        {"none 400x200 to 200x200", 400, 200, 200, 200, "none", make(0, 0, 199, 199), 200, 200},
    };
    for (const auto& c : cases) {
        kalvo_image image = rgba_pattern(c.from_w, c.from_h);
        py_kalvo_image::resize(image, c.to_w, c.to_h, c.type, "transparent");
        // The frame has the requested size for each type. With the "transparent" border the data
        // window still covers just the content, so the next check may expect a smaller window.
        EXPECT_EQ(image.get_display_window(), make(0, 0, c.to_w - 1, c.to_h - 1)) << c.name;
        EXPECT_EQ(image.get_data_window(), c.data) << c.name;
        EXPECT_EQ(image.get_image().width, c.buffer_w) << c.name;
        EXPECT_EQ(image.get_image().height, c.buffer_h) << c.name;
    }
}

TEST(image_resize, the_fill_rule_keeps_the_unscaled_middle) {
    // "fill" from 800 × 600 to 600 × 600 has sy = 1: no scaling, 100 columns cut on each side.
    kalvo_image image = rgba_pattern(800, 600);
    py_kalvo_image::resize(image, 600, 600, "fill", "transparent");
    // Exact equality is possible because nothing is resampled: new column 0 is old column (800 -
    // 600) / 2 = 100, and new column 599 is old column 699.
    EXPECT_EQ(sample(image, "R", 0, 0), pattern_value(100, 0));
    EXPECT_EQ(sample(image, "R", 599, 599), pattern_value(699, 599));
}

TEST(image_resize, the_stretch_border_repeats_the_edges) {
    struct stretch_case {
        const char* name;
        int from_w, from_h, to_w, to_h;
        const char* type;
        int x0, y0, w, h;  // content in the new frame, buffer rows from the bottom
    };
    // Offsets are half of the size difference: 40 x 30 in a 60 x 50 frame starts at (60 - 40) / 2
    // = 10 in both directions. "Width" and the "Stretch" passed below also show that letter case
    // does not matter.
    const std::vector<stretch_case> cases = {
        {"fit to a wider frame", 800, 600, 1920, 1080, "fit", 240, 0, 1440, 1080},
        {"width to a taller frame", 400, 200, 200, 200, "Width", 0, 50, 200, 100},
        {"none to a larger frame", 40, 30, 60, 50, "none", 10, 10, 40, 30},
    };
    for (const auto& c : cases) {
        kalvo_image image = rgba_pattern(c.from_w, c.from_h);
        py_kalvo_image::resize(image, c.to_w, c.to_h, c.type, "Stretch");
        EXPECT_EQ(image.get_data_window(), image.get_display_window()) << c.name;
        const float_image& pixels = image.get_image();
        ASSERT_EQ(pixels.width, c.to_w) << c.name;
        // A was set to 1 over the whole source, so a border left at zero fails in this channel
        // too, not just in the pattern.
        for (const char* channel : {"R", "A"}) {
            for (int r = 0; r < c.to_h; ++r) {
                // Clamping gives the nearest content row. For a row inside the content it returns
                // the row itself, so those pixels are compared with themselves: this loop proves
                // that the border follows the content, not that the content was scaled correctly.
                const int sr = std::clamp(r, c.y0, c.y0 + c.h - 1);
                const float* row = pixels.get_buffer(channel, r, false);
                const float* source = pixels.get_buffer(channel, sr, false);
                for (int x = 0; x < c.to_w; ++x) {
                    const int sx = std::clamp(x, c.x0, c.x0 + c.w - 1);
                    // An assertion that stops the test is used because the largest case compares
                    // about four million samples, and one wrong border would otherwise flood the
                    // output.
                    ASSERT_EQ(row[x], source[sx]) << c.name << " " << channel << " at " << x << "," << r;
                }
            }
        }
    }
    // 'fill' and 'distort' have no border to stretch.
    kalvo_image filled = rgba_pattern(400, 200);
    py_kalvo_image::resize(filled, 200, 200, "fill", "stretch");
    EXPECT_EQ(filled.get_image().width, 200);
}

TEST(image_resize, stretch_with_the_content_wholly_outside_leaves_a_zero_frame) {
    // The content starts at 5000, far beyond the 100 x 100 display window, and "none" shifts it by
    // a few dozen pixels at most. No content edge lies in the new frame to be repeated, so the
    // result is a full frame of zeros.
    kalvo_image image = pattern_image(make(5000, 5000, 5009, 5009), make(0, 0, 99, 99));
    py_kalvo_image::resize(image, 50, 60, "none", "stretch");
    EXPECT_EQ(image.get_data_window(), make(0, 0, 49, 59));
    const float_image& pixels = image.get_image();
    for (int r = 0; r < 60; ++r)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(pixels.get_buffer("R", r, false)[x], 0.0f) << x << "," << r;
}

TEST(image_resize, fill_stretch_border_clamps_to_the_content) {
    // The rectangle is the content area in buffer coordinates and may reach past the 6 x 5 buffer.
    struct border_case {
        const char* name;
        int x0, y0, w, h;
    };
    const std::vector<border_case> cases = {
        {"inside", 1, 1, 2, 2}, {"over the left and top edges", -3, 2, 5, 9},
        {"over the right and bottom edges", 3, -4, 9, 6}, {"one pixel", 4, 3, 1, 1},
    };
    for (const auto& c : cases) {
        auto pixels = pattern(6, 5, {"R"});
        // The border is written in place, so expected values must come from a copy made before the
        // call.
        const float_image before(*pixels);
        py_kalvo_image::fill_stretch_border(*pixels, c.x0, c.y0, c.w, c.h);
        // These are the inclusive limits of the part of the rectangle inside the buffer. For x0 =
        // -3 and w = 5 the columns -3..1 become 0..1; for y0 = 2 and h = 9 the rows 2..10 become
        // 2..4.
        const int l = std::max(c.x0, 0), r = std::min(c.x0 + c.w - 1, 5);
        const int b = std::max(c.y0, 0), t = std::min(c.y0 + c.h - 1, 4);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(pixels->get_buffer("R", y, false)[x],
                          before.get_buffer("R", std::clamp(y, b, t), false)[std::clamp(x, l, r)])
                    << c.name << " at " << x << "," << y;
    }
    // Each rectangle misses the buffer, some by a single step: x0 = 6 is one past the last column,
    // and y0 = -9 with h = 9 ends at row -1. With no content to repeat, the pixels must stay as
    // they were.
    for (const auto& outside : std::vector<std::vector<int>>{{6, 0, 2, 2}, {-2, 0, 2, 2}, {0, 5, 2, 2}, {0, -9, 3, 9}}) {
        auto pixels = pattern(6, 5, {"R"});
        const float_image before(*pixels);
        py_kalvo_image::fill_stretch_border(*pixels, outside[0], outside[1], outside[2], outside[3]);
        EXPECT_TRUE(*pixels == before);
    }
}

TEST(image_resize, channels_other_than_rgba_go_when_scaled) {
    kalvo_image image = rgba_pattern(40, 30);
    // Scaling rebuilds the image from R, G, B and A, so Z has to leave the file channel map
    // together with the pixels; otherwise the map would name a channel the image lacks.
    image.set_channel("Z", 2.0f);
    py_kalvo_image::resize(image, 20, 10, "distort", "transparent");
    EXPECT_EQ(image.get_channels(), (std::vector<std::string>{"A", "B", "G", "R"}));
    EXPECT_EQ(image.get_file_channel_map().count("Z"), 0u);

    // "none" moves pixels without resampling them, so the extra channel survives although the
    // frame grows.
    kalvo_image shifted = rgba_pattern(40, 30);
    shifted.set_channel("Z", 2.0f);
    py_kalvo_image::resize(shifted, 60, 50, "none", "transparent");
    EXPECT_EQ(shifted.get_channels(), (std::vector<std::string>{"A", "B", "G", "R", "Z"}));
}

TEST(image_resize, the_same_size_returns_at_once_without_loading) {
    kalvo_image image = file_image(make(0, 0, 9, 9), make(0, 0, 9, 9));
    // The size comparison comes before the checks of type and border, so even unknown names pass
    // when the size already matches.
    py_kalvo_image::resize(image, 10, 10, "bogus", "bogus");
    EXPECT_FALSE(image.is_loaded());
}

TEST(image_resize, refusals_leave_the_image_unchanged) {
    struct refusal {
        const char* name;
        int width, height;
        const char* type;
        const char* border;
        std::string message;
    };
    // The "border" row also has an unknown type, which fixes the order: border first, then type.
    // Both names are lowercased in the messages. The "distort" row reports 2000000000 x 30 because
    // the width is scaled while the 30 source rows remain. In the last row the display window
    // keeps its left edge at 5, so its right edge would be 5 + 2147483647 - 1 = 2147483651.
    const std::vector<refusal> cases = {
        {"width 0", 0, 10, "fit", "transparent", "Resize Error: width must be a strictly positive number"},
        {"height -1", 10, -1, "fit", "transparent", "Resize Error: height must be a strictly positive number"},
        {"border", 20, 10, "Foo", "Edge",
         "Resize Error: Unknown border: 'edge'. Valid border values are:'transparent' and 'stretch'."},
        {"type", 20, 10, "Foo", "transparent",
         "Resize Error: unknown type: 'foo'.  Valid type values: 'none', 'width', 'height', 'fit', 'fill', and "
         "'distort'."},
        {"a plane too large", 2000000000, 2000000000, "distort", "transparent",
         "Image: a plane of 2000000000 x 30 elements of 4 bytes needs 240000000000 bytes, more than 2147483647"},
        {"a stretched frame too large", 100000, 30000, "none", "stretch",
         "Image: a plane of 100000 x 30000 elements of 4 bytes needs 12000000000 bytes, more than 2147483647"},
        {"a display window beyond the int range", 2147483647, 10, "none", "transparent",
         "Resize Error: the display window right edge 2147483651 exceeds the 32-bit integer range"},
    };
    for (const auto& c : cases) {
        kalvo_image image = pattern_image(make(5, 0, 44, 29), make(5, 0, 44, 29));
        const kalvo_image before(image);
        EXPECT_EQ(error_of([&] { py_kalvo_image::resize(image, c.width, c.height, c.type, c.border); }), c.message)
            << c.name;
        EXPECT_TRUE(image == before) << c.name;
    }
    // This image has a size but no channels, so there is nothing to scale; the refusal must come
    // before the display window is changed.
    kalvo_image no_channels(40, 30);
    EXPECT_EQ(error_of([&] { py_kalvo_image::resize(no_channels, 20, 15, "fit", "transparent"); }),
              "Image: Image is empty.");
    EXPECT_EQ(no_channels.get_display_window(), make(0, 0, 39, 29));
}

TEST(image_crop, refusals_and_clamping) {
    struct crop_case {
        const char* name;
        int left, bottom, right, top;
        std::string message;
        boundrect2 display;
    };
    // Crop coordinates count rows from the bottom, and right and top are exclusive. On this 20 x
    // 10 image "inside" keeps columns 2..5 and bottom-up rows 1..7, which are window rows 9 - 7 =
    // 2 to 9 - 1 = 8. A right edge of 0 therefore covers no column at all.
    const std::vector<crop_case> cases = {
        {"right at left", 5, 5, 5, 10, "Image.Crop() Error: right must be strictly greater than left", {}},
        {"top below bottom", 0, 5, 10, 4, "Image.Crop() Error: top must be strictly greater than bottom", {}},
        {"right at 0", -10, -10, 0, 5, "Image.Crop() Error: crop rectangle does not intersect with image", {}},
        {"left past the width", 20, 0, 30, 5, "Image.Crop() Error: crop rectangle does not intersect with image", {}},
        {"bottom past the height", 0, 10, 5, 12, "Image.Crop() Error: crop rectangle does not intersect with image", {}},
        {"clamped at negative offsets", -5, -5, 4, 3, "", make(0, 7, 3, 9)},
        {"inside", 2, 1, 6, 8, "", make(2, 2, 5, 8)},
    };
    for (const auto& c : cases) {
        kalvo_image image = file_image(make(0, 0, 19, 9), make(0, 0, 19, 9));
        EXPECT_EQ(error_of([&] { py_kalvo_image::crop(image, c.left, c.bottom, c.right, c.top); }), c.message)
            << c.name;
        // An empty message marks an accepted crop; after a refusal the display window must still
        // be the original one.
        EXPECT_EQ(image.get_display_window(), c.message.empty() ? c.display : make(0, 0, 19, 9)) << c.name;
        EXPECT_FALSE(image.is_loaded()) << c.name;
    }
}

}  // namespace
