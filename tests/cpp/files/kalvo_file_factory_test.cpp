#include <gtest/gtest.h>

#include <OpenEXR/ImfRgbaFile.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "module/files/exr_input_file.h"
#include "module/files/exr_output_file.h"
#include "module/files/kalvo_file_factory.h"
#include "module/image/kalvo_window.h"
#include "module/files/magick_input_file.h"
#include "module/files/magick_output_file.h"
#include "tests/cpp/base/test_support.h"

namespace {

namespace fs = boost::filesystem;

void write_exr_pixel(const fs::path& path) {
    Imf::Rgba pixel(0.5f, 0.5f, 0.5f, 1.0f);
    Imf::RgbaOutputFile file(path.string().c_str(), 1, 1, Imf::WRITE_RGBA);
    file.setFrameBuffer(&pixel, 1, 1);
    file.writePixels(1);
}

void write_png_pixel(const fs::path& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.string().c_str(), "wb"), &std::fclose);
    ASSERT_TRUE(file);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file.get());
    png_set_IHDR(png, info, 1, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_byte row[3] = {128, 128, 128};
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

// The class the factory picked: the object's class when it opened, else the origin that starts
// its error message (so the test holds for placeholder and real readers alike).
template <class Open>
std::string opened_class(Open open) {
    try {
        const auto file = open();
        if (dynamic_cast<exr_input_file*>(file.get())) return "exr_input_file";
        if (dynamic_cast<magick_input_file*>(file.get())) return "magick_input_file";
        if (dynamic_cast<exr_tiled_output_file*>(file.get())) return "exr_tiled_output_file";
        if (dynamic_cast<exr_untiled_output_file*>(file.get())) return "exr_untiled_output_file";
        if (dynamic_cast<magick_output_file*>(file.get())) return "magick_output_file";
        return typeid(*file).name();
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        return message.substr(0, message.find_first_of("( "));
    }
}

TEST(kalvo_file_factory, input_class_follows_the_lower_cased_extension) {
    base_test::temp_dir dir;
    struct case_t {
        const char* name;
        bool exr_content;
        const char* want;
    };
    const case_t cases[] = {
        {"picture.EXR", true, "exr_input_file"},
        {"picture.Cxr", true, "exr_input_file"},
        {"picture.exr", true, "exr_input_file"},
        {"picture.exr.png", false, "magick_input_file"},
        {"picture", false, "magick_input_file"},
    };
    for (const auto& c : cases) {
        const fs::path path = dir.path() / c.name;
        if (c.exr_content) {
            write_exr_pixel(path);
        } else {
            write_png_pixel(path);
        }
        EXPECT_EQ(opened_class([&] { return kalvo_file_factory::open_input_file(path); }), c.want) << c.name;
    }
}

TEST(kalvo_file_factory, output_class_follows_extension_and_tiling) {
    base_test::temp_dir dir;
    py_image_info scan_lines;
    py_image_info tiled;
    tiled.set_tile_size(64, 64);
    const std::vector<std::string> channels = {"B", "G", "R"};
    kalvo_file_channel_map map;
    synchronize_file_channel_map(channels, map);
    const auto window = kalvo_window::make(0, 0, 0, 0);
    struct case_t {
        const char* name;
        const py_image_info& info;
        const char* want;
    };
    const case_t cases[] = {
        {"out.exr", scan_lines, "exr_untiled_output_file"},
        {"out.EXR", tiled, "exr_tiled_output_file"},
        {"out.cXr", scan_lines, "exr_untiled_output_file"},
        {"out.exr.png", tiled, "magick_output_file"},
        {"out.tif", scan_lines, "magick_output_file"},
    };
    for (const auto& c : cases) {
        const fs::path path = dir.path() / c.name;
        EXPECT_EQ(opened_class([&] {
                      return kalvo_file_factory::open_output_file(path, channels, window, window, map, c.info);
                  }),
                  c.want)
            << c.name;
    }
}

TEST(kalvo_file_factory, lower_case_extension_takes_the_file_names_last_dot) {
    struct case_t {
        const char* path;
        const char* want;
    };
    const case_t cases[] = {
        {"dir.exr/picture", ""},        {"picture.EXR", ".exr"},   {"a/b/picture.Exr.PNG", ".png"},
        {"picture", ""},                {"picture.", "."},         {"/tmp/Bild.DPX", ".dpx"},
        {"\xc3\x84rger.EXR", ".exr"},  // UTF-8 name: only ASCII letters change
    };
    for (const auto& c : cases) EXPECT_EQ(kalvo_file_factory::lower_case_extension(c.path), c.want) << c.path;
}

}  // namespace
