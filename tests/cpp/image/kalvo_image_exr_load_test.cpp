/*
 * Writes small OpenEXR files to a temporary directory and loads them through kalvo_image, checking
 * windows and pixels. Each pixel's value encodes its position in the file, so expect_file_pixels
 * can tell whether trimming or cropping moved the content relative to its data window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/image/kalvo_image.h"
#include "module/files/py_image_info.h"
#include "tests/cpp/base/test_support.h"
#include "tests/cpp/files/exr_test_files.h"
#include "tests/cpp/image/image_test_support.h"

namespace {

using namespace core_test;
using kalvo_window::make;

float file_value(int x, int y) { return static_cast<float>(x + 1000 * y); }

// An OpenEXR file with float R and G holding file_value (G plus 0.5) at every file position.
void write_file(const std::string& path, const boundrect2& data, const boundrect2& display) {
    write_float_r_exr(path, data, display, file_value);
}

// Every loaded pixel holds the file's value at its own window position.
void expect_file_pixels(const kalvo_image& image, const std::string& name) {
    const boundrect2& data = image.get_data_window();
    const float_image& pixels = image.get_image();
    ASSERT_EQ(pixels.width, kalvo_window::width(data)) << name;
    ASSERT_EQ(pixels.height, kalvo_window::height(data)) << name;
    for (int r = 0; r < pixels.height; ++r) {
        for (int c = 0; c < pixels.width; ++c) {
            // Buffer row 0 is the bottom row and so belongs to data.maximum.y. For a data window
            // of rows 40..59, row 0 must hold the values of y = 59.
            ASSERT_EQ(sample(image, "R", c, r), file_value(data.minimum.x + c, data.maximum.y - r))
                << name << " at " << c << "," << r;
        }
    }
}

// Loading keeps the display window and the pixels of the data window that lie inside it.
TEST(kalvo_image_exr_load, keeps_the_display_window_and_the_data_inside_it) {
    struct case_t {
        const char* name;
        boundrect2 data, display, want_data;
    };
    const case_t cases[] = {
        {"overscan", make(-10, -10, 109, 109), make(0, 0, 99, 99), make(0, 0, 99, 99)},
        {"partly outside at the left", make(-10, 0, 19, 9), make(0, 0, 99, 99), make(0, 0, 19, 9)},
        {"wider and shorter", make(-5, 40, 104, 59), make(0, 0, 99, 99), make(0, 40, 99, 59)},
        {"inside, origin not zero", make(-30, 12, -21, 20), make(-40, 10, 5, 25), make(-30, 12, -21, 20)},
        {"wholly outside", make(200, 0, 209, 9), make(0, 0, 99, 99), kalvo_window::empty()},
    };
    base_test::temp_dir dir;
    for (const auto& c : cases) {
        const std::string path = dir / (std::string(c.name) + ".exr");
        write_file(path, c.data, c.display);
        py_image_info info;
        kalvo_image image(path, info);
        // Before loading, the image reports the data window from the file header, untrimmed; the
        // trimming to the display window happens in load_image.
        EXPECT_EQ(image.get_data_window(), c.data) << c.name;
        image.load_image();
        EXPECT_EQ(image.get_display_window(), c.display) << c.name;
        EXPECT_EQ(image.get_data_window(), c.want_data) << c.name;
        EXPECT_EQ(image.get_channels(), (std::vector<std::string>{"R"})) << c.name;
        // An empty intersection still leaves a one-pixel zero buffer, whose size does not come
        // from the window, so this case cannot go through expect_file_pixels.
        if (kalvo_window::is_empty(c.want_data)) {
            EXPECT_EQ(image.get_image().width, 1) << c.name;
            EXPECT_EQ(sample(image, "R", 0, 0), 0.0f) << c.name;
        } else {
            expect_file_pixels(image, c.name);
        }
    }
}

TEST(kalvo_image_exr_load, crops_before_and_after_loading_give_the_same_pixels) {
    base_test::temp_dir dir;
    const std::string path = dir / "partly outside.exr";
    write_file(path, make(-10, -6, 29, 13), make(0, 0, 49, 39));
    py_image_info info;
    kalvo_image before(path, info);
    // The first crop keeps columns 3..39 and window rows 39 - 37 = 2 to 39 - 25 = 14. The second
    // is relative to that frame: columns 3 + 1 = 4 to 3 + 19 = 22, and rows 14 - 9 = 5 to 14 - 2 =
    // 12. Both orders of loading and cropping must reach this result.
    before.crop(3, 25, 40, 38);
    before.crop(1, 2, 20, 10);
    kalvo_image after(path, info);
    after.load_image();
    after.crop(3, 25, 40, 38);
    after.crop(1, 2, 20, 10);
    EXPECT_TRUE(before == after);
    EXPECT_EQ(before.get_display_window(), make(4, 5, 22, 12));
    EXPECT_EQ(before.get_data_window(), make(4, 5, 22, 12));
    expect_file_pixels(before, "cropped before loading");
}

}  // namespace
