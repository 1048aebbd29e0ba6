/*
 * Writes small in-memory pictures through magick_output_file into a temporary folder and checks
 * the files left on disk. The image helpers build a picture whose samples come from a function of
 * position and channel, open an output with that picture's windows, channels and types, and hand
 * over its scanlines in blocks. PNG samples are read back with libpng directly, so ImageMagick's
 * reader has no part in those checks. Depth, compression and quality are taken from an ImageMagick
 * ping, or from raw header bytes for DPX. Expected samples follow 16-bit quanta, with alpha going
 * through its inverse, opacity.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"
#include "module/files/magick_output_file.h"
#include "module/files/py_image_info.h"
#include "tests/cpp/base/test_support.h"
#include "tests/cpp/files/captured_log.h"

namespace {

using sample_fn = std::function<float(int x, int y_down, char channel)>;

// An in-memory image of the given channels; every channel maps to `type`.
kalvo_image make_image(int width, int height, const std::string& channels, const std::string& type,
                       const sample_fn& sample) {
    kalvo_image image(width, height);
    auto& pixels = image.get_image();
    for (char c : channels) {
        for (int row = 0; row < height; ++row) {
            float* line = pixels.get_buffer(std::string(1, c), row);
            // Buffer row 0 is the bottom line of the picture while the sample function counts from
            // the top, hence the flip. With height 6, row 0 asks for y_down 5 and row 5 asks for
            // y_down 0.
            for (int x = 0; x < width; ++x) line[x] = sample(x, height - 1 - row, c);
        }
    }
    image.synchronize_file_channel_map();
    kalvo_file_channel_map map;
    for (char c : channels) map[std::string(1, c)] = kalvo_data_type(type);
    // Set after synchronize_file_channel_map(), so that the types given by the caller are the last
    // ones applied. The map was built from empty and names just the requested channels.
    image.set_file_channel_map(map);
    return image;
}

// Every sample `value`.
kalvo_image make_flat_image(int width, int height, const std::string& channels, const std::string& type,
                            float value) {
    return make_image(width, height, channels, type, [value](int, int, char) { return value; });
}

// Passes on the picture's shape, channels and types but not its samples. A test can therefore open
// a file with one image and fill it from other, smaller ones.
magick_output_file open_for(const kalvo_image& image, const std::string& path, const py_image_info& info) {
    return magick_output_file(path, image.get_channels(), image.get_data_window(), image.get_display_window(),
                              image.get_file_channel_map(), info);
}

void write_whole(kalvo_image& image, const std::string& path, const py_image_info& info = py_image_info()) {
    magick_output_file file = open_for(image, path, info);
    // First row 0 with the full height makes this block the last one too, so the file is on disk
    // when the call returns and tests can read it straight away.
    file.write_block_of_scanlines(image, 0);
}

// A PNG as libpng gives it, samples untransformed (16-bit big-endian pairs when 16 bits).
struct png_pixels {
    // These defaults also stand for a failed read. Width 0, bit depth 0 and colour type -1 match
    // no expected value, so an ASSERT on one of them ends the test before sample() indexes the
    // empty rows.
    uint32_t width = 0, height = 0;
    int bit_depth = 0, color_type = -1;
    std::vector<std::vector<uint8_t>> rows;
    // Does no range check, so callers first assert the size, depth or colour type they rely on.
    // The channel index follows file order: 0 is red, 1 green, 2 blue and 3 alpha.
    int sample(uint32_t x, uint32_t y, int channel) const {
        const int channels = color_type == PNG_COLOR_TYPE_RGBA ? 4 : color_type == PNG_COLOR_TYPE_RGB ? 3 : 1;
        const size_t i = static_cast<size_t>(x) * channels + channel;
        // At 16 bits a sample takes two bytes, high byte first. For RGBA, x 1 and channel 3 give i
        // = 7, which reads bytes 14 and 15 of the row.
        return bit_depth == 16 ? (rows[y][2 * i] << 8) | rows[y][2 * i + 1] : rows[y][i];
    }
};

bool read_png_rows(FILE* file, png_pixels& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by a longjmp back to here, which makes setjmp return non-zero. Both
    // pointers are set before this point and not changed until they are destroyed, so they still
    // hold good values after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    // The identity transform keeps the stored depth, byte order and channel count. An expanding or
    // swapping transform would hide what the writer really stored.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bit_depth = png_get_bit_depth(png, info);
    out.color_type = png_get_color_type(png, info);
    png_bytepp rows = png_get_rows(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    // The row pointers belong to the libpng structs and die with them below, so the bytes are
    // copied out first.
    for (uint32_t y = 0; y < out.height; ++y) out.rows.emplace_back(rows[y], rows[y] + row_bytes);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

png_pixels read_png(const std::string& path) {
    png_pixels out;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return out;
    // An error can strike after some fields are filled, so the half-read result is replaced by an
    // empty one. The FILE is closed here on both outcomes, as read_png_rows() leaves it open.
    if (!read_png_rows(file, out)) out = png_pixels();
    std::fclose(file);
    return out;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty vector, not an error. Callers notice through a
    // size assertion or through at().
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t big_endian32(const std::vector<uint8_t>& b, size_t at) {
    // The casts come before the shifts because a uint8_t would otherwise be promoted to signed
    // int, where a high byte of 128 or more does not fit once shifted by 24. The caller must make
    // sure that at + 3 lies inside the vector.
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

TEST(magick_output_file, float_samples_become_clamped_truncated_quanta) {
    base_test::temp_dir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float red[] = {1.5f, -0.2f, 0.5f, nan, 0.25f};
    const float alpha[] = {1.0f, 0.0f, 0.25f, nan, 0.5f};
    // Green is held at 0 and blue at 1, so the interesting values stay in red and alpha.
    kalvo_image image = make_image(5, 1, "RGBA", "16", [&](int x, int, char c) {
        return c == 'R' ? red[x] : c == 'A' ? alpha[x] : c == 'G' ? 0.0f : 1.0f;
    });
    const std::string path = dir / "out.png";
    write_whole(image, path);
    const png_pixels png = read_png(path);
    ASSERT_EQ(png.width, 5u);
    ASSERT_EQ(png.bit_depth, 16);
    ASSERT_EQ(png.color_type, PNG_COLOR_TYPE_RGBA);
    struct case_t {
        const char* name;
        int x;
        int want_red;
        // Truncation happens on opacity, not on alpha, and this shows in the last digit. Alpha
        // 0.25 is opacity 0.75 × 65535 = 49151.25, cut to 49151, so the PNG holds 16384.
        // Truncating alpha itself would give 16383.
        int want_png_alpha;  // 65535 − opacity
    } cases[] = {
        {"above 1 and opaque", 0, 65535, 65535},
        {"below 0 and transparent", 1, 0, 0},
        {"0.5 truncated, alpha 0.25 is opacity 49151", 2, 32767, 65535 - 49151},
        {"NaN is 0 and opaque", 3, 0, 65535},
        {"0.25, alpha 0.5 is opacity 32767", 4, 16383, 65535 - 32767},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(png.sample(c.x, 0, 0), c.want_red) << c.name;
        EXPECT_EQ(png.sample(c.x, 0, 3), c.want_png_alpha) << c.name;
    }
}

TEST(magick_output_file, every_16_bit_quantum_read_back_is_written_unchanged) {
    // The reader gives q / 65535 in float (and 1 - opacity / 65535 for alpha); for about half the
    // quanta that lands a hair below q once scaled, which plain truncation would turn into q - 1.
    base_test::temp_dir dir;
    // Numbers the 256 × 256 pixels from 0 to 65535, so each 16-bit value occurs exactly once.
    // Pixel (2, 1) is 258.
    const auto quantum = [](int x, int y_down) { return y_down * 256 + x; };
    kalvo_image image = make_image(256, 256, "RGBA", "16", [&](int x, int y, char c) {
        const float read = static_cast<float>(quantum(x, y)) / 65535.0f;
        return c == 'A' ? 1.0f - read : c == 'R' ? read : 0.0f;
    });
    const std::string path = dir / "out.png";
    write_whole(image, path);
    const png_pixels png = read_png(path);
    ASSERT_EQ(png.bit_depth, 16);
    ASSERT_EQ(png.color_type, PNG_COLOR_TYPE_RGBA);
    // Mismatches are counted rather than expected one by one, so a broken conversion gives two
    // totals and not tens of thousands of messages.
    int wrong_red = 0, wrong_alpha = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            wrong_red += png.sample(x, y, 0) != quantum(x, y);
            wrong_alpha += png.sample(x, y, 3) != 65535 - quantum(x, y);
        }
    }
    EXPECT_EQ(wrong_red, 0);
    EXPECT_EQ(wrong_alpha, 0);
}

TEST(magick_output_file, values_well_below_a_step_still_truncate) {
    base_test::temp_dir dir;
    // The counterpart of the read-back test: the allowance for float error must stay small.
    // 32767.98 has to become 32767, and 100.5 has to become 100, so neither rounding to nearest
    // nor a tolerance of 0.02 of a step would pass. Near 0.5 a float resolves about 0.004 of a
    // step, so the 0.98 survives the cast.
    const float red[] = {static_cast<float>((32767 + 0.98) / 65535.0), static_cast<float>((100 + 0.5) / 65535.0)};
    kalvo_image image = make_image(2, 1, "RGB", "16", [&](int x, int, char c) { return c == 'R' ? red[x] : 0.0f; });
    const std::string path = dir / "out.png";
    write_whole(image, path);
    const png_pixels png = read_png(path);
    ASSERT_EQ(png.bit_depth, 16);
    EXPECT_EQ(png.sample(0, 0, 0), 32767);
    EXPECT_EQ(png.sample(1, 0, 0), 100);
}

TEST(magick_output_file, blocks_fill_the_picture_and_the_last_one_writes_it) {
    base_test::temp_dir dir;
    const std::string path = dir / "out.png";
    // Rows 0..5 from the top; sample value row × 1000 + x, in 16 bits (half a step up, as the
    // writer truncates).
    const auto value = [](int x, int y_down) { return static_cast<float>((y_down * 1000 + x + 0.5) / 65535.0); };
    kalvo_image whole = make_image(3, 6, "RGB", "16", [&](int x, int y, char) { return value(x, y); });
    // Only the shape of `whole` matters here; its samples are not handed to the file. The picture
    // arrives through the blocks below.
    magick_output_file file = open_for(whole, path, py_image_info());
    const int blocks[][2] = {{0, 4}, {4, 6}};  // first row, end row
    for (const auto& b : blocks) {
        // Checked ahead of both blocks, so the second round proves that rows 0 to 3 alone create
        // no file.
        EXPECT_FALSE(boost::filesystem::exists(path)) << "before the block at row " << b[0];
        // Inside a block y starts again at 0, so the block's first row is added to get the picture
        // row. Row 1 of the second block is picture row 5, where x 2 holds 5002.
        kalvo_image block = make_image(3, b[1] - b[0], "RGB", "16",
                                       [&](int x, int y, char) { return value(x, y + b[0]); });
        file.write_block_of_scanlines(block, b[0]);
    }
    const png_pixels png = read_png(path);
    ASSERT_EQ(png.height, 6u);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(png.sample(x, y, 1), y * 1000 + x) << "x " << x << " y " << y;
}

TEST(magick_output_file, data_window_inside_the_display_window_is_written_at_its_place) {
    base_test::temp_dir dir;
    const std::string path = dir / "out.png";
    kalvo_image image = make_flat_image(2, 2, "RGB", "16", 0.5f);
    // The offset is the data origin less the display minimum: 0 − (−1) = 1 across and 0 − (−2) = 2
    // down. Two rows lie above the data and one below, so an offset measured from the wrong edge
    // would land on rows 1 and 2 and fail.
    image.set_display_window(kalvo_window::make(-1, -2, 3, 2));  // 5 × 5; data at (1, 2) from its top-left
    write_whole(image, path);
    const png_pixels png = read_png(path);
    ASSERT_EQ(png.width, 5u);
    ASSERT_EQ(png.height, 5u);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x <= 2 && y >= 2 && y <= 3;
            EXPECT_EQ(png.sample(x, y, 0), inside ? 32767 : 0) << "x " << x << " y " << y;
        }
    }
}

TEST(magick_output_file, rows_no_block_reached_stay_opaque_black) {
    base_test::temp_dir dir;
    for (const char* channels : {"RGB", "RGBA"}) {
        const std::string path = dir / "out.png";
        kalvo_image whole = make_flat_image(3, 4, channels, "16", 0.5f);
        magick_output_file file = open_for(whole, path, py_image_info());
        kalvo_image last = make_flat_image(3, 2, channels, "16", 0.5f);
        // Two rows starting at row 2 reach the bottom of the four-row picture, which triggers the
        // write although rows 0 and 1 were not supplied.
        file.write_block_of_scanlines(last, 2);
        const png_pixels png = read_png(path);
        ASSERT_EQ(png.height, 4u) << channels;
        const bool alpha = std::string(channels) == "RGBA";
        ASSERT_EQ(png.color_type, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB) << channels;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(png.sample(x, y, 1), y < 2 ? 0 : 32767) << channels << " x " << x << " y " << y;
                if (alpha) {
                    // Untouched rows must have full alpha, not 0, or they would be transparent.
                    // The written rows have alpha 0.5, which is opacity 32767 and so 32768 in the
                    // PNG.
                    EXPECT_EQ(png.sample(x, y, 3), y < 2 ? 65535 : 65535 - 32767) << "x " << x << " y " << y;
                }
            }
        }
    }
}

TEST(magick_output_file, refuses_bad_blocks_and_names) {
    base_test::temp_dir dir;
    kalvo_image rgb = make_flat_image(4, 4, "RGB", "8", 0.0f);
    magick_output_file file = open_for(rgb, dir / "out.png", py_image_info());
    const std::string prefix = "magick_output_file.write_block_of_scanlines() Error: ";
    struct case_t {
        const char* name;
        kalvo_image block;
        int first_row;
        std::string want;
    } cases[] = {
        {"missing channel", make_flat_image(4, 1, "RG", "8", 0.0f), 0,
         prefix + "trying to write to file an image having channels different from final image channels."},
        {"past the last row", make_flat_image(4, 2, "RGB", "8", 0.0f), 3,
         prefix + "a block of 4 x 2 pixels at (0, 3) does not fit in the 4 x 4 picture."},
        {"wider than the picture", make_flat_image(5, 1, "RGB", "8", 0.0f), 0,
         prefix + "a block of 5 x 1 pixels at (0, 0) does not fit in the 4 x 4 picture."},
    };
    // One file object takes the bad blocks in turn, and the check after the loop shows that none
    // of them led to a file. The second case fails on height, as 3 + 2 rows exceed 4, and the
    // third on width, 5 against 4.
    for (auto& c : cases) {
        try {
            file.write_block_of_scanlines(c.block, c.first_row);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.want) << c.name;
        }
    }
    EXPECT_FALSE(boost::filesystem::exists(dir / "out.png"));

    try {
        // The format is chosen from the extension in the constructor, so a name without one fails
        // before a block is offered.
        open_for(rgb, dir / "out", py_image_info());
        ADD_FAILURE() << "no extension: no error";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "magick_output_file() Error: the file name " + (dir / "out") +
                                             " has no extension to choose the format by");
    }
    EXPECT_FALSE(boost::filesystem::exists(dir / "out"));

    // ImageMagick's own error passes through.
    kalvo_image small = make_flat_image(1, 1, "RGB", "8", 0.0f);
    EXPECT_THROW(write_whole(small, dir / "missing-folder/out.png"), Magick::Error);
}

TEST(magick_output_file, depth_follows_the_format_and_the_largest_channel_depth) {
    base_test::temp_dir dir;
    struct case_t {
        const char* name;
        const char* file;
        const char* channels;
        const char* type;
        size_t want_depth;
    } cases[] = {
        {"png of half floats", "out.png", "RGB", "16f", 16},
        {"png of 8 bits", "out.png", "RGB", "8", 8},
        {"png with alpha", "out.png", "RGBA", "16", 16},
        {"tiff of 32-bit floats", "out.tif", "RGB", "32f", 16},
        {"tiff of 4 bits", "out.tiff", "RGB", "4", 8},
        {"jpeg of 16 bits", "out.JPG", "RGB", "16", 8},
        {"bmp of 16 bits", "out.bmp", "RGB", "16", 8},
        {"dpx of 10 bits", "out.dpx", "RGB", "10", 10},
        {"dpx of 11 bits", "out.dpx", "RGB", "11", 12},
        {"dpx of 8 bits", "out.dpx", "RGB", "8", 8},
        {"dpx of half floats", "out.dpx", "RGB", "16f", 16},
        {"tga of 16 bits", "out.tga", "RGB", "16", 8},
    };
    for (const auto& c : cases) {
        // values that need all 16 bits, so no writer can keep fewer
        kalvo_image image = make_image(4, 2, c.channels, c.type, [](int x, int y, char ch) {
            // The sum is an integer before the division, so samples sit on 16-bit steps. For x 1,
            // y 0 and channel 'R' it is 4099 + 11 × 82 = 5001, whose high and low bytes differ, so
            // 8 bits could not hold it.
            return static_cast<float>((x * 4099 + y * 257 + ch * 11) % 65536 / 65535.0);
        });
        const std::string path = dir / c.file;
        write_whole(image, path);
        Magick::Image written;
        // Ping reads the attributes without decoding the pixels, which is enough for depth and
        // matte.
        written.ping(path);
        // ImageMagick pings every DPX as 16 bits: the element's bit size tells
        const size_t depth = std::string(c.file) == "out.dpx" ? file_bytes(path).at(803) : written.depth();
        EXPECT_EQ(depth, c.want_depth) << c.name;
        EXPECT_EQ(written.matte(), std::string(c.channels) == "RGBA") << c.name;
    }
    // The PNG cases share one name and overwrite each other, so this sees the last of them, the
    // RGBA one. Adding another PNG case after it would change what is checked here.
    EXPECT_EQ(read_png(dir / "out.png").color_type, PNG_COLOR_TYPE_RGBA);

    // Depths go up to one the format takes, as 9 to 16 for png, or down to its limit, as 16 to 8
    // for gif. Where no rule applies they pass through, as 32 does for miff. The name is compared
    // as a whole, so "exr.png" is not handled as png.
    struct rule_t {
        const char* format;
        uint64_t depth;
        uint64_t want;
    } rules[] = {{"gif", 16, 8}, {"cin", 8, 10}, {"hdr", 8, 16}, {"tga", 5, 5}, {"tga", 6, 8},
                 {"png", 9, 16}, {"dpx", 12, 12}, {"dpx", 13, 16}, {"miff", 32, 32}, {"exr.png", 3, 3}};
    for (const auto& r : rules)
        EXPECT_EQ(magick_output_file::to_magick_bit_depth(r.depth, r.format), r.want) << r.format << " " << r.depth;

    // Only R, G, B (and A with alpha) count; a missing entry is skipped, and the result is at least 1.
    const kalvo_file_channel_map map = {
        {"R", kalvo_data_type("10")}, {"A", kalvo_data_type("16")}, {"Z", kalvo_data_type("32f")}};
    // Here R alone counts, giving 10, as A needs the alpha flag and the deeper Z is ignored. With
    // alpha on, A raises the result to 16.
    EXPECT_EQ(magick_output_file::get_actual_magick_image_depth(map, false, "miff"), 10u);
    EXPECT_EQ(magick_output_file::get_actual_magick_image_depth(map, true, "miff"), 16u);
    EXPECT_EQ(magick_output_file::get_actual_magick_image_depth({}, true, "miff"), 1u);
}

TEST(magick_output_file, dpx_carries_the_timecode_without_its_drop_frame_mark) {
    base_test::temp_dir dir;
    struct case_t {
        const char* name;
        const char* timecode;
        // The timecode as packed decimal, four bits to a digit, so the hexadecimal form reads like
        // the text: 12:34:56:29 is 0x12345629. A drop-frame flag would show up as an extra bit.
        uint32_t want_word;
    } cases[] = {
        {"non-drop frame", "01:00:00:00", 0x01000000},
        {"every digit", "12:34:56:29", 0x12345629},
        {"drop frame loses its mark", "10:00:00;00", 0x10000000},
    };
    for (const auto& c : cases) {
        kalvo_image image = make_flat_image(4, 2, "RGB", "10", 0.5f);
        py_image_info info;
        info.set_timecode(kalvo_timecode(c.timecode));
        const std::string path = dir / "out.dpx";
        write_whole(image, path, info);
        const std::vector<uint8_t> bytes = file_bytes(path);
        // Guards the fixed offsets read below, the furthest being bytes 1920 to 1923.
        ASSERT_GE(bytes.size(), 2048u) << c.name;
        // Fatal on purpose: the timecode word is read high byte first, which means something only
        // if the file has that byte order.
        ASSERT_EQ(big_endian32(bytes, 0), 0x53445058u) << c.name << ": written most significant byte first";
        EXPECT_EQ(big_endian32(bytes, 1920), c.want_word) << c.name;
        EXPECT_EQ(bytes[803], 10) << c.name << ": bit size of the first element";
    }
}

TEST(magick_output_file, compression_and_quality_settings_by_format) {
    base_test::temp_dir dir;
    const std::string w = "magick_output_file() Warning: ";
    struct case_t {
        const char* name;
        const char* file;
        const char* compression;
        // An unset quality differs from 0: none asks for nothing and logs nothing, while 0 is a
        // real request that ends up as 1 in a JPEG.
        boost::optional<int> quality;
        std::string want_log;
        MagickCore::CompressionType want_compression;  // UndefinedCompression: not checked
        size_t want_quality;                           // 0: not checked
    } cases[] = {
        {"tif none", "out.tif", "none", boost::none, "", MagickCore::NoCompression, 0},
        {"tif jpeg", "out.tif", "jpeg", boost::none, "", MagickCore::JPEGCompression, 0},
        {"tif lzw", "out.tif", "lzw", boost::none, "", MagickCore::LZWCompression, 0},
        {"tif rle", "out.tif", "rle", boost::none, "", MagickCore::RLECompression, 0},
        {"tif zip", "out.tif", "zip", boost::none, "", MagickCore::ZipCompression, 0},
        {"tga rle", "out.tga", "rle", boost::none, "", MagickCore::RLECompression, 0},
        {"png lzw", "out.png", "lzw", boost::none,
         w + "invalid compression 'lzw' for format png. Using 'default' instead.\n", MagickCore::ZipCompression, 0},
        {"unknown name", "out.tif", "LZW", boost::none,
         w + "invalid compression 'LZW' for format tif. Using 'default' instead.\n", MagickCore::UndefinedCompression,
         0},
        {"default", "out.png", "default", boost::none, "", MagickCore::UndefinedCompression, 0},
        {"undefined", "out.png", "undefined", boost::none, "", MagickCore::UndefinedCompression, 0},
        {"jpeg quality 0 is written as 1", "out.JPG", "default", 0, "", MagickCore::JPEGCompression, 1},
        {"jpeg quality 80", "out.jpeg", "default", 80, "", MagickCore::JPEGCompression, 80},
        {"jpeg quality above 100", "out.jpg", "default", 150,
         w + "quality must be less or equal to 100. Got: 150. Quality will be set to 100.\n",
         MagickCore::JPEGCompression, 100},
        {"jpeg quality below 0", "out.jpg", "default", -3,
         w + "quality must be greater or equal to 0. Got: -3. Will use format default instead.\n",
         MagickCore::JPEGCompression, 92},
        {"png quality", "out.png", "default", 50, w + "quality can not be set for format png.\n",
         MagickCore::UndefinedCompression, 0},
    };
    for (const auto& c : cases) {
        kalvo_image image = make_image(8, 8, "RGB", "8", [](int x, int y, char ch) {
            // Whole multiples of 1/255, so the samples fit 8 bits. For x 7, y 7 and channel 'R'
            // the sum 418 wraps to 162.
            return static_cast<float>(((x * 37 + y * 11 + ch) % 256) / 255.0);
        });
        py_image_info info;
        info.set_compression(c.compression);
        info.set_quality(c.quality);
        const std::string path = dir / c.file;
        // Created before the file is opened, because the warnings come from the constructor, and
        // anew in each round so that text does not carry over. An empty want_log therefore also
        // asserts that nothing was logged.
        captured_log log;
        write_whole(image, path, info);
        EXPECT_EQ(log.text(), c.want_log) << c.name;
        Magick::Image written;
        // The settings are read back from the written file, so a value accepted by py_image_info
        // but lost on the way to the encoder would be noticed.
        written.ping(path);
        if (c.want_compression != MagickCore::UndefinedCompression) {
            EXPECT_EQ(written.compressType(), c.want_compression) << c.name;
        }
        if (c.want_quality) {
            EXPECT_EQ(written.quality(), c.want_quality) << c.name;
        }
    }
}

}  // namespace
