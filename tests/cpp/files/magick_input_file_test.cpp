#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_image.h"
#include "module/files/kalvo_image_io.h"
#include "module/image/kalvo_window.h"
#include "module/files/magick_input_file.h"
#include "module/files/png_header.h"
#include "module/files/py_image_info.h"
#include "tests/cpp/base/test_support.h"
#include "tests/cpp/files/captured_log.h"
#include "tests/cpp/files/dpx_fixture.h"
#include "tests/cpp/files/png_fixture.h"

namespace {

using png_fixture::bytes;

std::string channel_summary(const input_image_file& file) {
    std::string out;
    for (const std::string& name : file.channels) {
        const auto type = file.channel_data_types.find(name);
        out += name + ":" + (type == file.channel_data_types.end() ? "?" : type->second.to_string()) + " ";
    }
    return out + "(" + std::to_string(file.channel_data_types.size()) + " types)";
}

std::string window_text(const quelmar::graphics2d::boundrect2& w) {
    return std::to_string(w.minimum.x) + "," + std::to_string(w.minimum.y) + "," + std::to_string(w.maximum.x) +
           "," + std::to_string(w.maximum.y);
}

uint16_t sample16(const bytes& row, size_t index) {
    return static_cast<uint16_t>((row[2 * index] << 8) | row[2 * index + 1]);
}

const bytes two_colours = {255, 0, 0, 0, 255, 0};

// A PNG built from `s`, its whole picture read as magick_input_file reads it.
quelmar_image::image<float> read_png_pixels(const base_test::temp_dir& dir, const png_fixture::spec& s) {
    const std::string path = dir / "in.png";
    png_fixture::write(path, png_fixture::build(s));
    magick_input_file file(path);
    quelmar_image::image<float> image;
    file.read_data_from_file(image, 0, 0, static_cast<int>(s.width) - 1, static_cast<int>(s.height) - 1);
    return image;
}

std::vector<std::string> plane_names(const quelmar_image::image<float>& image) {
    std::vector<std::string> names;
    image.get_channel_names(&names);
    return names;
}

// 16-bit big-endian samples of one row.
bytes row16(std::initializer_list<uint16_t> samples) {
    bytes row;
    for (uint16_t v : samples) {
        row.push_back(static_cast<uint8_t>(v >> 8));
        row.push_back(static_cast<uint8_t>(v));
    }
    return row;
}

TEST(magick_input_file, png_header_gives_channels_and_depth_for_every_colour_type) {
    base_test::temp_dir dir;
    struct case_t {
        const char* name;
        png_fixture::pixel_format format;
        const char* want;
    } cases[] = {
        {"grey 1", {0, 1}, "R:1 G:1 B:1 (3 types)"},
        {"grey 2", {0, 2}, "R:2 G:2 B:2 (3 types)"},
        {"grey 4", {0, 4}, "R:4 G:4 B:4 (3 types)"},
        {"grey 8", {0, 8}, "R:8 G:8 B:8 (3 types)"},
        {"grey 16", {0, 16}, "R:16 G:16 B:16 (3 types)"},
        {"rgb 8", {2, 8}, "R:8 G:8 B:8 (3 types)"},
        {"rgb 16", {2, 16}, "R:16 G:16 B:16 (3 types)"},
        {"palette 1", {3, 1, two_colours}, "R:1 G:1 B:1 (3 types)"},
        {"palette 2", {3, 2, two_colours}, "R:2 G:2 B:2 (3 types)"},
        {"palette 4", {3, 4, two_colours}, "R:4 G:4 B:4 (3 types)"},
        {"palette 8", {3, 8, two_colours}, "R:8 G:8 B:8 (3 types)"},
        {"grey alpha 8", {4, 8}, "R:8 G:8 B:8 A:8 (4 types)"},
        {"grey alpha 16", {4, 16}, "R:16 G:16 B:16 A:16 (4 types)"},
        {"rgba 8", {6, 8}, "R:8 G:8 B:8 A:8 (4 types)"},
        {"rgba 16", {6, 16}, "R:16 G:16 B:16 A:16 (4 types)"},
        // Only the colour type tells alpha; a tRNS chunk does not.
        {"palette 4 with tRNS", {3, 4, two_colours, {128, 255}}, "R:4 G:4 B:4 (3 types)"},
        {"grey 16 with tRNS", {0, 16, {}, {0, 7}}, "R:16 G:16 B:16 (3 types)"},
        {"rgb 8 with tRNS", {2, 8, {}, {0, 7, 0, 7, 0, 7}}, "R:8 G:8 B:8 (3 types)"},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "in.png";
        png_fixture::write(path, png_fixture::build(png_fixture::spec_of(3, 2, c.format)));
        const magick_input_file file(path);
        EXPECT_EQ(channel_summary(file), c.want) << c.name;
        EXPECT_EQ(window_text(file.data_window), "0,0,2,1") << c.name;
        EXPECT_EQ(window_text(file.display_window), "0,0,2,1") << c.name;
        EXPECT_EQ(file.compression, "zip") << c.name;
        EXPECT_FALSE(file.quality) << c.name;
        EXPECT_FALSE(file.timecode) << c.name;
        EXPECT_EQ(file.tile_width + file.tile_height, 0) << c.name;
    }
}

TEST(magick_input_file, damaged_png_header_is_a_clear_error) {
    base_test::temp_dir dir;
    const std::string path = dir / "bad.png";
    png_fixture::spec good;
    const bytes valid = png_fixture::build(good);
    const auto with_ihdr = [](uint32_t width, uint32_t height) {
        png_fixture::spec s;
        s.width = width;
        s.height = height;
        s.color_type = 0;
        s.header_only = true;
        return png_fixture::build(s);
    };
    bytes bad_crc = valid;
    bad_crc[29] ^= 0xff;  // last byte of the IHDR CRC
    const std::string prefix = "magick_input_file.png_ping() Error: unable to read the PNG header of file " + path + ": ";
    struct case_t {
        const char* name;
        bytes content;
        std::string want;
    } cases[] = {
        {"not a PNG", bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, prefix + "Not a PNG file."},
        {"truncated in the signature", bytes(valid.begin(), valid.begin() + 5), prefix + "Read Error."},
        {"truncated in IHDR", bytes(valid.begin(), valid.begin() + 20), prefix + "Read Error."},
        {"IHDR CRC", bad_crc, prefix + "IHDR: CRC error."},
        {"width 0", with_ihdr(0, 1),
         prefix + "Invalid IHDR data; last libpng warning: Image width is zero in IHDR."},
        {"height 0", with_ihdr(1, 0),
         prefix + "Invalid IHDR data; last libpng warning: Image height is zero in IHDR."},
        {"width above INT32_MAX", with_ihdr(0x80000000u, 1), prefix + "PNG unsigned integer out of range."},
        {"height above INT32_MAX", with_ihdr(1, 0xffffffffu), prefix + "PNG unsigned integer out of range."},
        {"width above libpng's limit", with_ihdr(1000001, 1),
         prefix + "Invalid IHDR data; last libpng warning: Image width exceeds user limit in IHDR."},
    };
    for (const auto& c : cases) {
        png_fixture::write(path, c.content);
        try {
            read_png_header(path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.want) << c.name;
        }
    }
    try {
        read_png_header(dir / "missing.png");
        ADD_FAILURE() << "missing file: no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "magick_input_file.png_ping() Error: unable to open PNG file " + (dir / "missing.png") + ".");
    }
}

TEST(magick_input_file, dpx_header_gives_channels_depth_and_time_code) {
    base_test::temp_dir dir;
    const std::string path = dir / "in.dpx";
    struct case_t {
        const char* name;
        std::vector<dpx_fixture::element> elements;
        uint32_t time_code;
        bool big_endian;
        const char* want_channels;
        const char* want_timecode;  // "" for none
        std::string want_log;
    } cases[] = {
        {"RGB 10 bits", {{50, 10}}, 0x01020304, true, "R:10 G:10 B:10 (3 types)", "01:02:03:04", ""},
        {"RGB 10 bits, little-endian", {{50, 10}}, 0x01020304, false, "R:10 G:10 B:10 (3 types)", "01:02:03:04",
         ""},
        {"RGBA descriptor 51", {{51, 10}}, 0, true, "R:10 G:10 B:10 A:10 (4 types)", "", ""},
        {"ABGR descriptor 52", {{52, 8}}, 0x23595929, true, "R:8 G:8 B:8 A:8 (4 types)", "23:59:59:29", ""},
        {"deepest of two elements", {{50, 8}, {50, 12}}, 0, true, "R:12 G:12 B:12 (3 types)", "", ""},
        {"hour 25 is dropped", {{50, 10}}, 0x25000000, true, "R:10 G:10 B:10 (3 types)", "",
         "magick_input_file Warning: invalid timecode 25:00:00:00 read from file " + path + " will be ignored.\n"},
        {"undefined word is dropped", {{50, 16}}, 0xffffffff, true, "R:16 G:16 B:16 (3 types)", "",
         "magick_input_file Warning: invalid timecode 165:165:165:165 read from file " + path +
             " will be ignored.\n"},
    };
    for (const auto& c : cases) {
        dpx_fixture::spec s;
        s.elements = c.elements;
        s.time_code = c.time_code;
        s.big_endian = c.big_endian;
        dpx_fixture::write(path, s);
        captured_log log;
        const magick_input_file file(path);
        EXPECT_EQ(channel_summary(file), c.want_channels) << c.name;
        EXPECT_EQ(file.timecode ? file.timecode->get_value_as_string() : "", c.want_timecode) << c.name;
        if (file.timecode) {
            EXPECT_FALSE(file.timecode->is_drop_frame()) << c.name;
        }
        EXPECT_EQ(window_text(file.data_window), "0,0,3,1") << c.name;
        EXPECT_EQ(file.compression, "none") << c.name;
        EXPECT_FALSE(file.quality) << c.name;
        EXPECT_EQ(log.text(), c.want_log) << c.name;
    }
}

TEST(magick_input_file, refuses_an_empty_name_and_header_sizes_out_of_range) {
    try {
        magick_input_file file("");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "magick_input_file Error: Cannot open file ''");
    }
    // Whichever reader refuses first, ImageMagick's ping or the own header check, the error
    // names the file.
    base_test::temp_dir dir;
    const std::string dpx = dir / "big.dpx";
    const std::string png = dir / "empty.png";
    const std::string magick_no_pixels = "Magick: no pixels defined in cache `" + dpx + "'";
    const std::string png_refusal = "magick_input_file.png_ping() Error: unable to read the PNG header of file " + png + ": ";
    struct case_t {
        const char* name;
        bool is_png;
        uint32_t width, height;
        std::string want_start;
    } cases[] = {
        {"dpx width 0", false, 0, 2, magick_no_pixels},
        {"dpx height 0", false, 4, 0, magick_no_pixels},
        {"dpx width above INT32_MAX", false, 0x80000000u, 2,
         "dpx_file_io.read_file_information: pixels_per_line 2147483648 exceeds 2147483647 in \"" + dpx + "\""},
        {"dpx height above INT32_MAX", false, 4, 0xffffffffu,
         "dpx_file_io.read_file_information: lines_per_image_ele 4294967295 exceeds 2147483647 in \"" + dpx +
             "\""},
        // PNG headers are read before ImageMagick's ping, which would allocate rows of the
        // claimed width first
        {"png width 0", true, 0, 1, png_refusal + "Invalid IHDR data; last libpng warning: Image width is zero in IHDR."},
        {"png width 2147483647", true, 0x7fffffff, 3,
         png_refusal + "Invalid IHDR data; last libpng warning: Image width exceeds user limit in IHDR."},
        {"png height above INT32_MAX", true, 1, 0x80000000u, png_refusal + "PNG unsigned integer out of range."},
    };
    for (const auto& c : cases) {
        if (c.is_png) {
            png_fixture::spec s;
            s.width = c.width;
            s.height = c.height;
            s.header_only = true;
            png_fixture::write(png, png_fixture::build(s));
        } else {
            dpx_fixture::spec s;
            s.width = c.width;
            s.height = c.height;
            dpx_fixture::write(dpx, s);
        }
        try {
            magick_input_file file(c.is_png ? png : dpx);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.want_start.size()), c.want_start) << c.name;
        }
    }
}

TEST(magick_input_file, pixels_are_quanta_over_65535_with_rows_bottom_up) {
    base_test::temp_dir dir;
    png_fixture::spec s = png_fixture::spec_of(2, 2, {6, 16});
    s.rows = {row16({0, 1, 65535, 65535, 12345, 32768, 40000, 0}), row16({65535, 0, 7, 1000, 3, 2, 1, 65534})};
    const quelmar_image::image<float> image = read_png_pixels(dir, s);
    EXPECT_EQ(plane_names(image), (std::vector<std::string>{"A", "B", "G", "R"}));
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    const char* const planes = "RGBA";
    for (int file_row = 0; file_row < 2; ++file_row) {
        for (int x = 0; x < 2; ++x) {
            for (int c = 0; c < 4; ++c) {
                const float v = static_cast<float>(sample16(s.rows[file_row], 4 * x + c));
                const float want = c < 3 ? v / 65535.0f : 1.0f - static_cast<float>(65535 - v) / 65535.0f;
                // the file's top row is the buffer's last row
                EXPECT_EQ(image.get_buffer(std::string(1, planes[c]), 1 - file_row, false)[x], want)
                    << "row " << file_row << " x " << x << " " << planes[c];
            }
        }
    }
}

TEST(magick_input_file, alpha_plane_follows_what_imagemagick_decodes) {
    base_test::temp_dir dir;
    struct case_t {
        const char* name;
        png_fixture::pixel_format format;
        bytes row;
        std::vector<std::string> want_planes;
        float want_first_alpha;
    } cases[] = {
        {"rgb", {2, 8}, {}, {"B", "G", "R"}, 0},
        {"rgba", {6, 8}, {1, 2, 3, 128}, {"A", "B", "G", "R"}, 128.0f / 255.0f},
        {"palette with tRNS", {3, 8, two_colours, {128, 255}}, {0, 1}, {"A", "B", "G", "R"}, 128.0f / 255.0f},
        {"grey with tRNS", {0, 8, {}, {0, 7}}, {7, 0}, {"A", "B", "G", "R"}, 0.0f},
    };
    for (const auto& c : cases) {
        png_fixture::spec s = png_fixture::spec_of(2, 1, c.format);
        s.rows = {c.row};
        const quelmar_image::image<float> image = read_png_pixels(dir, s);
        const std::vector<std::string> names = plane_names(image);
        EXPECT_EQ(names, c.want_planes) << c.name;
        if (names.front() == "A") {
            EXPECT_NEAR(image.get_buffer("A", 0, false)[0], c.want_first_alpha, 1e-6) << c.name;
        }
    }
}

// ImageMagick decodes a tRNS chunk as alpha that the header does not report: the loaded image
// must still map every plane, or it could be neither written nor have its "A" renamed.
TEST(magick_input_file, loaded_transparency_plane_gets_a_file_channel_mapping) {
    base_test::temp_dir dir;
    struct case_t {
        const char* name;
        png_fixture::pixel_format format;
        const char* want_type;
    } cases[] = {
        {"palette", {3, 8, two_colours, {128, 255}}, "8"},
        {"grey 16", {0, 16, {}, {0, 0}}, "16"},
    };
    for (const auto& c : cases) {
        png_fixture::spec s = png_fixture::spec_of(2, 1, c.format);
        s.rows = {bytes{0, 1, 0, 1}};
        const std::string path = dir / "in.png";
        png_fixture::write(path, png_fixture::build(s));
        py_image_info info;
        kalvo_image image(path, info);
        EXPECT_EQ(image.get_channels(), (std::vector<std::string>{"R", "G", "B"})) << c.name;
        image.load_image();
        ASSERT_EQ(image.get_channels(), (std::vector<std::string>{"A", "B", "G", "R"})) << c.name;
        const auto& map = image.get_file_channel_map();
        ASSERT_EQ(map.size(), 4u) << c.name;
        EXPECT_EQ(map.at("A").to_string(), c.want_type) << c.name;

        const std::string out = dir / "out.png";
        write_image_to_file(image, out, py_image_info());
        Magick::Image written;
        written.ping(out);
        EXPECT_TRUE(written.matte()) << c.name;
        kalvo_image renamed(image);
        renamed.rename_channel("A", "mask");
        EXPECT_EQ(renamed.get_file_channel_map().count("mask"), 1u) << c.name;
    }
}

// A bad CRC on an ancillary chunk is a libpng warning that ImageMagick passes on.
std::string write_png_with_bad_text_chunk(const base_test::temp_dir& dir, uint32_t width, uint32_t height) {
    png_fixture::spec s;
    s.width = width;
    s.height = height;
    s.color_type = 0;
    s.extra_chunks = png_fixture::chunk("tEXt", bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'}, true);
    for (uint32_t y = 0; y < height; ++y) {
        bytes row(width);
        for (uint32_t x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(x + y);
        s.rows.push_back(row);
    }
    const std::string path = dir / "warns.png";
    png_fixture::write(path, png_fixture::build(s));
    return path;
}

TEST(magick_input_file, imagemagick_warnings_are_logged_and_reading_goes_on) {
    base_test::temp_dir dir;
    const std::string path = write_png_with_bad_text_chunk(dir, 100, 100);
    const std::string want_start = "magick_input_file Warning for file " + path + " : ";
    captured_log log;
    magick_input_file file(path);
    EXPECT_EQ(log.text().rfind(want_start, 0), 0u) << log.text();
    EXPECT_NE(log.text().find("CRC error"), std::string::npos) << log.text();

    // read_region reads the file first: its warning is logged too, not raised
    const size_t logged_by_ping = log.text().size();
    const auto region = file.read_region(-5, -5, 10, 10);
    EXPECT_EQ(log.text().find(want_start, logged_by_ping), logged_by_ping) << log.text();
    EXPECT_EQ(window_text(region->get_data_window()), "0,0,9,9");
    EXPECT_EQ(window_text(region->get_display_window()), "0,0,9,9");
    const auto& pixels = region->get_image();
    ASSERT_EQ(pixels.width, 10);
    ASSERT_EQ(pixels.height, 10);
    // grey value x + y; region row 0 (bottom) is file row 9
    EXPECT_EQ(pixels.get_buffer("R", 0, false)[3], 12.0f * 257.0f / 65535.0f);
    EXPECT_EQ(pixels.get_buffer("G", 9, false)[0], 0.0f);
    EXPECT_EQ(pixels.get_buffer("B", 9, false)[9], 9.0f * 257.0f / 65535.0f);
    EXPECT_EQ(pixels.get_buffer("A", 0, true), nullptr);
}

TEST(magick_input_file, read_region_checks_its_rectangle) {
    base_test::temp_dir dir;
    png_fixture::spec s;
    s.width = 100;
    s.height = 100;
    const std::string path = dir / "in.png";
    png_fixture::write(path, png_fixture::build(s));
    magick_input_file file(path);
    const std::string prefix = "magick_input_file.read_region() Error: ";
    struct case_t {
        const char* name;
        int left, bottom, right, top;
        std::string want;  // "" for a result
        const char* want_window;
    } cases[] = {
        {"clipped at the origin", -5, -5, 10, 10, "", "0,0,9,9"},
        {"clipped at the far corner", 95, 90, 120, 130, "", "0,0,4,9"},
        {"whole image", 0, 0, 100, 100, "", "0,0,99,99"},
        {"right equal to left", 3, 0, 3, 5, prefix + "right must be strictly greater than left", ""},
        {"top below bottom", 0, 5, 5, 4, prefix + "top must be strictly greater than bottom", ""},
        {"left at the width", 100, 0, 105, 5, prefix + "region does not intersect with image", ""},
        {"right at 0", -5, 0, 0, 5, prefix + "region does not intersect with image", ""},
        {"bottom at the height", 0, 100, 5, 101, prefix + "region does not intersect with image", ""},
        {"top at 0", 0, -3, 5, 0, prefix + "region does not intersect with image", ""},
    };
    for (const auto& c : cases) {
        try {
            const auto region = file.read_region(c.left, c.bottom, c.right, c.top);
            EXPECT_EQ(c.want, "") << c.name;
            EXPECT_EQ(window_text(region->get_display_window()), c.want_window) << c.name;
            EXPECT_EQ(window_text(region->get_data_window()), c.want_window) << c.name;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.want) << c.name;
        }
    }
    quelmar_image::image<float> image;
    try {
        file.read_data_from_file(image, 90, 0, 100, 0);
        ADD_FAILURE() << "outside the image: no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), prefix + "unable to get pixels from image");
    }
}

TEST(magick_input_file, other_formats_take_imagemagick_attributes) {
    base_test::temp_dir dir;
    struct case_t {
        const char* name;
        const char* file;
        MagickCore::CompressionType write_compression;
        size_t write_quality;
        bool alpha;
        const char* want_channels;
        const char* want_compression;
        int want_quality;  // 0 for none
    } cases[] = {
        {"jpeg", "in.jpg", MagickCore::JPEGCompression, 75, false, "R:8 G:8 B:8 (3 types)", "jpeg", 75},
        // ImageMagick finds a TIFF's alpha only when it reads the pixels
        {"tiff lzw with alpha", "in.tif", MagickCore::LZWCompression, 0, true, "R:16 G:16 B:16 (3 types)", "lzw", 0},
        {"tga with alpha", "in.tga", MagickCore::NoCompression, 0, true, "R:8 G:8 B:8 A:8 (4 types)", "none", 0},
        {"tiff zip", "in.tiff", MagickCore::ZipCompression, 0, false, "R:16 G:16 B:16 (3 types)", "zip", 0},
        {"tga rle", "in.tga", MagickCore::RLECompression, 0, false, "R:8 G:8 B:8 (3 types)", "rle", 0},
    };
    for (const auto& c : cases) {
        Magick::Image picture(Magick::Geometry(8, 4), c.alpha ? Magick::Color(1000, 20000, 40000, 30000)
                                                              : Magick::Color(1000, 20000, 40000));
        if (c.alpha) picture.type(MagickCore::TrueColorMatteType);
        picture.compressType(c.write_compression);
        if (c.write_quality) picture.quality(c.write_quality);
        picture.depth(c.alpha || c.write_compression == MagickCore::ZipCompression ? 16 : 8);
        const std::string path = dir / c.file;
        picture.write(path);
        const magick_input_file file(path);
        EXPECT_EQ(channel_summary(file), c.want_channels) << c.name;
        EXPECT_EQ(file.compression, c.want_compression) << c.name;
        EXPECT_EQ(file.quality ? *file.quality : 0, c.want_quality) << c.name;
        EXPECT_EQ(window_text(file.display_window), "0,0,7,3") << c.name;
    }
}

}  // namespace
