/*
 * Tests that images written as 10-bit DPX files hold the expected bytes and read back as the
 * expected values, for float, half, 8-bit and RGBA colour images. The fill overloads give each
 * pixel a value computed from its column, file line and channel, and expected_code repeats that
 * computation, so a test can check a file without keeping a copy of the source. Image rows run
 * opposite to file lines, so file line k is image row height - 1 - k throughout. Later tests cover
 * headers, padding, exact error texts and closed descriptors, then exchange files with ImageMagick
 * as an independent reader and writer.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuelmarImageLibrary/src/file_io/dpx_file_io.h"
#include "QuelmarImageLibrary/src/file_io/dpx_pixels.h"
#include "QuelmarImageLibrary/src/image_base.h"
#include "tests/cpp/image_library/dpx_test_support.h"

namespace {

using quelmar_image::color_rgba_f;
using quelmar_image::image;
using quelmar_image::file_io::dpx_file_io;
using namespace dpx_test;

// Error texts are compared whole, so the number that follows the @ in each expected message is
// part of the check. If the library's message changes its number, the expectation here has to
// change with it.
const std::string location = "../QuelmarImageLibrary/src/file_io/dpx_file_io@";
const float nan_value = std::numeric_limits<float>::quiet_NaN();
const float inf_value = std::numeric_limits<float>::infinity();

// Float values with the 10-bit code each must be written as.
struct coded_value {
    float value;
    uint32_t code;
};
// The code is value * 1023 cut down to an integer, not rounded, and held within 0 to 1023. So
// 0.9999 gives 1022.9 and is written as 1022, and 0.5 gives 511.5 and is written as 511. NaN
// counts as full scale. The entries 511/1023 and 1000/1023 show that a value read from a file is
// written back as the same code.
const coded_value coded_values[] = {
    {-1.0f, 0},      {0.0f, 0},          {0.0004f, 0},  {0.001f, 1},   {0.25f, 255},     {0.5f, 511},
    {0.9999f, 1022}, {1.0f, 1023},       {2.0f, 1023},  {nan_value, 1023}, {-inf_value, 0}, {inf_value, 1023},
    {511.0f / 1023.0f, 511}, {1000.0f / 1023.0f, 1000}, {0.3f, 306},
};
constexpr int value_count = sizeof coded_values / sizeof coded_values[0];

// Value index of a channel (0 red, 1 green, 2 blue) at column x of file line k.
int value_index(int x, int k, int channel) { return (x * 5 + k * 3 + channel * 7) % value_count; }

// Red fills the top ten bits, then green, then blue, and the two lowest bits stay zero. Codes
// 1023, 512 and 3 give 0xFFE0000C. Each code must be at most 1023, since a larger one would spill
// into its neighbour.
uint32_t word_of_codes(uint32_t r, uint32_t g, uint32_t b) { return r << 22 | g << 12 | b << 2; }

// Fills an image so that file line k holds known values, written in its own element type.
void fill(image<float>& img) {
    // Asks for the three channels before any row is filled, so they are requested even when the
    // height is 0 and the loop below never runs.
    for (const char* name : {"R", "G", "B"}) img.get_buffer(name, 0);
    for (int k = 0; k < img.height; ++k)
        for (int c = 0; c < 3; ++c) {
            float* row = img.get_buffer(c == 0 ? "R" : c == 1 ? "G" : "B", img.height - 1 - k);
            for (int x = 0; x < img.width; ++x) row[x] = coded_values[value_index(x, k, c)].value;
        }
}
void fill(image<half>& img) {
    for (const char* name : {"R", "G", "B"}) img.get_buffer(name, 0);
    for (int k = 0; k < img.height; ++k)
        for (int c = 0; c < 3; ++c) {
            half* row = img.get_buffer(c == 0 ? "R" : c == 1 ? "G" : "B", img.height - 1 - k);
            // The conversion to half rounds here, before the writer sees the value, so
            // expected_code has to round the same way.
            for (int x = 0; x < img.width; ++x) row[x] = half(coded_values[value_index(x, k, c)].value);
        }
}
void fill(image<color_rgba_f>& img) {
    img.get_buffer("RGBA", 0);
    for (int k = 0; k < img.height; ++k) {
        color_rgba_f* row = img.get_buffer("RGBA", img.height - 1 - k);
        // The three colours use the same indices as the separate channels of a float image, so
        // both share their expected codes. Alpha is set to 0.25 so that the value 1 expected after
        // reading cannot come from the source.
        for (int x = 0; x < img.width; ++x)
            row[x] = color_rgba_f(coded_values[value_index(x, k, 0)].value, coded_values[value_index(x, k, 1)].value,
                                  coded_values[value_index(x, k, 2)].value, 0.25f);
    }
}
void fill(image<unsigned char>& img) {
    for (const char* name : {"R", "G", "B"}) img.get_buffer(name, 0);
    for (int k = 0; k < img.height; ++k)
        for (int c = 0; c < 3; ++c) {
            unsigned char* row = img.get_buffer(c == 0 ? "R" : c == 1 ? "G" : "B", img.height - 1 - k);
            for (int x = 0; x < img.width; ++x) row[x] = static_cast<unsigned char>((x * 37 + k * 11 + c * 101) % 256);
        }
}

// The code a filled image must write for channel c at column x of file line k. A half image
// holds the half nearest each value, which can round up to the next code.
template <class T>
uint32_t expected_code(int x, int k, int c) {
    if constexpr (std::is_same_v<T, unsigned char>) {
        // An 8-bit value becomes a 10-bit code by a shift of two bits, so 255 is written as 1020
        // and not 1023. Shifting back on reading restores the byte exactly.
        return static_cast<uint32_t>((x * 37 + k * 11 + c * 101) % 256) * 4;
    } else if constexpr (std::is_same_v<T, half>) {
        // Rounding to half matters for 0.9999: the nearest half is 1.0, so the code is 1023 where
        // a float image gives 1022.
        const float v = static_cast<float>(half(coded_values[value_index(x, k, c)].value));
        // Written as !(v < 1) rather than v >= 1 so that NaN, for which each such comparison is
        // false, takes the 1023 branch. The second test turns zero, negative values and minus
        // infinity into 0 before any cast to unsigned.
        return !(v < 1.0f) ? 1023 : v > 0.0f ? static_cast<uint32_t>(v * 1023.0f) : 0;
    } else {
        return coded_values[value_index(x, k, c)].code;
    }
}

// Compares an image read from a file with what the codes allow, not with the source values: a
// source of 2.0 or NaN comes back as 1.0, and -1.0 as 0. The comparisons are exact because the
// expected value is formed by the same division by 1023.0f. A failed ASSERT leaves only this
// helper, and the caller goes on.
template <class T>
void check_read_back(const image<T>& img, int width, int height) {
    ASSERT_EQ(img.width, width);
    ASSERT_EQ(img.height, height);
    std::vector<std::string> names;
    img.get_channel_names(&names);
    if constexpr (std::is_same_v<T, color_rgba_f>) {
        ASSERT_EQ(names, (std::vector<std::string>{"RGBA"}));
        for (int k = 0; k < height; ++k) {
            const color_rgba_f* row = img.get_buffer("RGBA", height - 1 - k, false);
            for (int x = 0; x < width; ++x) {
                // Colour images are filled from the unrounded float table, so their codes are
                // those of a float image.
                EXPECT_EQ(row[x].r, expected_code<float>(x, k, 0) / 1023.0f) << x << "," << k;
                EXPECT_EQ(row[x].g, expected_code<float>(x, k, 1) / 1023.0f) << x << "," << k;
                EXPECT_EQ(row[x].b, expected_code<float>(x, k, 2) / 1023.0f) << x << "," << k;
                EXPECT_EQ(row[x].a, 1.0f) << x << "," << k;
            }
        }
    } else {
        // The full list is compared, so a channel left over from before the read, such as the
        // alpha that round_trip adds, makes this fail.
        ASSERT_EQ(names, (std::vector<std::string>{"B", "G", "R"}));
        for (int k = 0; k < height; ++k)
            for (int c = 0; c < 3; ++c) {
                const T* row = img.get_buffer(c == 0 ? "R" : c == 1 ? "G" : "B", height - 1 - k, false);
                for (int x = 0; x < width; ++x) {
                    const uint32_t code = expected_code<T>(x, k, c);
                    if constexpr (std::is_same_v<T, unsigned char>) {
                        EXPECT_EQ(row[x], code >> 2) << x << "," << k << "," << c;
                    } else if constexpr (std::is_same_v<T, half>) {
                        EXPECT_EQ(row[x].bits(), half(code / 1023.0f).bits()) << x << "," << k << "," << c;
                    } else {
                        EXPECT_EQ(row[x], code / 1023.0f) << x << "," << k << "," << c;
                    }
                }
            }
    }
}

// Writes a filled image, checks each word in the file by its bytes, then reads the file into a new
// image. The byte check stands between the two so that matching mistakes in writer and reader
// cannot cancel out.
template <class T>
void round_trip(const temp_dir& dir, int width, int height, bool big_endian) {
    image<T> source(width, height);
    fill(source);
    const auto path = dir / "round.dpx";
    dpx_file_io writer;
    writer.fill_default();
    if (big_endian) {
        // Writing the image leaves its pixel words in the record. Once the magic number is
        // changed, the second call needs no image: it writes those same words over the file in the
        // other byte order.
        writer.write_file(path, source, false);
        writer.file_information.magic_num = dpx_file_io::magic_swapped_order;
        writer.write_file(path);
    } else {
        writer.write_file(path, source, true);
    }

    const auto bytes = read_bytes(path);
    // Each pixel takes one 32-bit word and lines have no padding, so 5x3 gives 8192 + 60 = 8252
    // bytes. An image with no columns or no lines leaves just the 8192 bytes ahead of the pixels.
    ASSERT_EQ(bytes.size(), 8192u + 4u * width * height);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), big_endian ? "SDPX" : "XPDS");
    for (int k = 0; k < height; ++k)
        for (int x = 0; x < width; ++x) {
            const size_t at = 8192 + 4 * (static_cast<size_t>(k) * width + x);
            // The word is put together byte by byte in the order the file declares, so the result
            // does not depend on the byte order of the machine running the test.
            const uint32_t word = big_endian ? uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                                   uint32_t(bytes[at + 2]) << 8 | bytes[at + 3]
                                             : uint32_t(bytes[at + 3]) << 24 | uint32_t(bytes[at + 2]) << 16 |
                                                   uint32_t(bytes[at + 1]) << 8 | bytes[at];
            if constexpr (std::is_same_v<T, unsigned char>) {
                const uint32_t r = expected_code<T>(x, k, 0) >> 2, g = expected_code<T>(x, k, 1) >> 2,
                               b = expected_code<T>(x, k, 2) >> 2;
                // The expected codes are byte * 4, so shifting the bytes two places further than
                // the 22, 12 and 2 of word_of_codes gives the same word.
                ASSERT_EQ(word, r << 24 | g << 14 | b << 4) << "word at " << x << "," << k;
            } else {
                ASSERT_EQ(word, word_of_codes(expected_code<T>(x, k, 0), expected_code<T>(x, k, 1),
                                              expected_code<T>(x, k, 2)))
                    << "word at " << x << "," << k;
            }
        }

    image<T> back;
    if constexpr (!std::is_same_v<T, color_rgba_f>) back.get_buffer("A", 0);  // reading removes alpha
    dpx_file_io reader;
    reader.read_file(path, &back);
    check_read_back(back, width, height);
    // When the pixels go into an image, the record must not hold a second copy of them.
    EXPECT_EQ(reader.image_data_element.data, nullptr);
}

TEST(DpxPixels, RoundTripsEveryElementTypeInBothByteOrders) {
    struct round_trip_case {
        const char* name;
        void (*run)(const temp_dir&, int, int, bool);
        int width, height;
        bool big_endian;
    };
    const round_trip_case cases[] = {
        {"float 5x3", round_trip<float>, 5, 3, false},
        {"float 1x1", round_trip<float>, 1, 1, false},
        {"float 300x1000 in several chunks", round_trip<float>, 300, 1000, false},
        {"float 7x4 big-endian", round_trip<float>, 7, 4, true},
        {"half 5x3", round_trip<half>, 5, 3, false},
        {"half 6x2 big-endian", round_trip<half>, 6, 2, true},
        {"rgba 5x3", round_trip<color_rgba_f>, 5, 3, false},
        {"rgba 4x9 big-endian", round_trip<color_rgba_f>, 4, 9, true},
        {"uchar 5x3", round_trip<unsigned char>, 5, 3, false},
        {"uchar 16x16 big-endian", round_trip<unsigned char>, 16, 16, true},
        {"float 0x3", round_trip<float>, 0, 3, false},
        {"float 4x0", round_trip<float>, 4, 0, false},
    };
    // The cases share one folder and one file name, so each write replaces the file before it. The
    // 7x4 case after the 300x1000 one would fail the size check if old bytes stayed at the end.
    // Each helper returns on its own fatal failure, so later cases still run.
    temp_dir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(dir, c.width, c.height, c.big_endian);
    }
}

TEST(DpxPixels, WritesTheDefaultLayout) {
    image<float> img(3, 2);
    fill(img);
    temp_dir dir;
    dpx_file_io dpx;
    dpx.write_file(dir / "d.dpx", img, true);
    // The size is 3 * 2 pixels * 4 bytes after the offset. It is checked first in the record that
    // did the writing, then in the header read from the file, so the write has to update both.
    EXPECT_EQ(dpx.file_information.file_size, 8192u + 24u);
    dpx_file_io back;
    back.read_header(dir / "d.dpx");
    EXPECT_EQ(back.file_information.file_size, 8192u + 24u);
    EXPECT_EQ(back.file_information.offset, 8192u);
    EXPECT_EQ(back.image_information.element_number, 1);
    EXPECT_EQ(back.image_information.pixels_per_line, 3u);
    EXPECT_EQ(back.image_information.lines_per_image_ele, 2u);
    EXPECT_EQ(back.image_information.image_element[0].descriptor, 50);
    const auto bytes = read_bytes(dir / "d.dpx");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2048, bytes.begin() + 8192), std::vector<uint8_t>(8192 - 2048, 0));

    // Into the record's own words, host order.
    dpx_file_io words;
    // With no image given, the words stay in the record in file line order, so the index is k * 3
    // + x without the row flip.
    words.read_file(dir / "d.dpx");
    ASSERT_EQ(words.image_data_element.count, 6u);
    for (int k = 0; k < 2; ++k)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(words.image_data_element.data[k * 3 + x],
                      word_of_codes(expected_code<float>(x, k, 0), expected_code<float>(x, k, 1),
                                    expected_code<float>(x, k, 2)));
}

TEST(DpxPixels, WriteFromTheRecordKeepsUserDataAndPadsToTheOffset) {
    dpx_file_io dpx;
    dpx.fill_default();
    dpx.resize_data(2, 1);
    dpx.image_data_element.data[0] = 0x11223344;
    dpx.image_data_element.data[1] = 0x55667788;
    // The user data size counts the 32-byte id as well as the data: 32 + 4 = 36. The file is then
    // 2048 bytes of headers, the id up to 2080, data up to 2084, 16 zero bytes up to the offset
    // 2100, and two pixel words, 2108 in total.
    dpx.file_information.user_data_size = 36;
    std::strcpy(dpx.user_defined_data.userId, "id");
    dpx.user_defined_data.data = new uint8_t[4]{'w', 'x', 'y', 'z'};
    dpx.user_defined_data.data_size = 4;
    dpx.file_information.offset = 2100;
    temp_dir dir;
    dpx.write_file(dir / "r.dpx");
    const auto bytes = read_bytes(dir / "r.dpx");
    ASSERT_EQ(bytes.size(), 2108u);
    EXPECT_EQ(std::string(bytes.begin() + 2048, bytes.begin() + 2050), "id");
    EXPECT_EQ(std::string(bytes.begin() + 2080, bytes.begin() + 2084), "wxyz");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2084, bytes.begin() + 2100), std::vector<uint8_t>(16, 0));

    dpx_file_io back;
    back.read_file(dir / "r.dpx");
    ASSERT_EQ(back.user_defined_data.data_size, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.user_defined_data.data), 4), "wxyz");
    EXPECT_EQ(back.image_data_element.data[0], 0x11223344u);
    EXPECT_EQ(back.image_data_element.data[1], 0x55667788u);

    // A user data size below the id or above the data held never reads past the array; an
    // offset below the headers adds no padding.
    dpx.file_information.user_data_size = 100;
    dpx.file_information.offset = 0;
    dpx.write_file(dir / "r.dpx");
    EXPECT_EQ(read_bytes(dir / "r.dpx").size(), 2084u + 8u);
    // A size of 8 is smaller than the id alone. The id is still written whole and the data is left
    // out, so the pixels start at 2080.
    dpx.file_information.user_data_size = 8;
    dpx.write_file(dir / "r.dpx");
    EXPECT_EQ(read_bytes(dir / "r.dpx").size(), 2080u + 8u);
    // Nor past the pixel words held when the header announces more.
    dpx.image_information.pixels_per_line = 1000;
    dpx.write_file(dir / "r.dpx");
    EXPECT_EQ(read_bytes(dir / "r.dpx").size(), 2080u + 8u);
}

TEST(DpxPixels, FailuresGiveTheirMessagesAndCloseTheFile) {
    temp_dir dir;
    const auto path = dir / "a\"b&c.dpx";
    // Boost.Filesystem prints a path in quotes and puts & before each quote or & inside it. The
    // file name contains both characters so that the expected messages cover this.
    const std::string quoted_path = "\"" + dir.path().native() + "/a&\"b&&c.dpx\"";
    image<float> good(4, 3);
    fill(good);
    {
        dpx_file_io writer;
        writer.write_file(dir / "good.dpx", good, true);
    }
    const auto good_bytes = read_bytes(dir / "good.dpx");

    struct failure_case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;  // null: no file at all
        std::function<void(dpx_file_io&)> read;
        std::string want;
    };
    const auto into_record = [&](dpx_file_io& dpx) { dpx.read_file(path); };
    const auto into_float = [&](dpx_file_io& dpx) {
        image<float> img;
        dpx.read_file(path, &img);
    };
    // The good file holds 12 words, 48 bytes. Taking 6 away leaves ten whole words and half of
    // another, so the header is intact and only the pixel read can fail.
    const auto truncate_data = [](std::vector<uint8_t>& b) { b.resize(b.size() - 6); };
    // Each case damages one thing in a valid file, so the failure can be traced to it. The bytes
    // at 4, 772 and 776 hold the image offset, the width and the height. A height of 0x7fffffff is
    // still within the accepted range, so that read has to fail on missing data, while 0xffffffff
    // is refused with the header.
    const failure_case cases[] = {
        {"no file", nullptr, into_record, location + "602.read_file - Failed to open dpx file " + quoted_path},
        {"header read fails", [](auto& b) { b.resize(100); }, into_float,
         location + "803.read_file_information - Failed to read file information from " + quoted_path},
        {"offset past the end", [](auto& b) { put_le32(b, 4, 9000); }, into_record,
         location + "612.read_file - Failed to seek to image from " + quoted_path},
        {"offset beyond 2^31", [](auto& b) { put_le32(b, 4, 0x80000000u); }, into_float,
         location + "612.read_file - Failed to seek to image from " + quoted_path},
        {"data ends early, into the record", truncate_data, into_record,
         location + "626.read_file - Failed to read image from " + quoted_path},
        {"data ends early, into an image", truncate_data, into_float, "dpx_read_to failed: Unable to read row data"},
        {"lines far beyond the file, into the record", [](auto& b) { put_le32(b, 776, 0x7fffffff); }, into_record,
         location + "626.read_file - Failed to read image from " + quoted_path},
        {"lines far beyond the file, into an image", [](auto& b) { put_le32(b, 776, 0x7fffffff); }, into_float,
         "dpx_read_to failed: Unable to read row data"},
        {"width beyond 2^31", [](auto& b) { put_le32(b, 772, 0x80000000u); }, into_float,
         "dpx_file_io.read_file_information: pixels_per_line 2147483648 exceeds 2147483647 in " + quoted_path},
        {"height beyond 2^31", [](auto& b) { put_le32(b, 776, 0xffffffffu); }, into_record,
         "dpx_file_io.read_file_information: lines_per_image_ele 4294967295 exceeds 2147483647 in " + quoted_path},
        {"unsupported image type", [](auto&) {},
         [&](dpx_file_io& dpx) {
             // The j that ends the expected message is the encoded name of unsigned int in the
             // Itanium C++ ABI, used by GCC and Clang. Another ABI would spell it differently.
             image<unsigned int> img;
             dpx.read_file(path, &img);
         },
         "dpx_file_io cannot read the image to unsupported type j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case has to go, or the case without a file would find it.
        boost::filesystem::remove(path);
        if (c.damage) {
            auto bytes = good_bytes;
            c.damage(bytes);
            write_bytes(path, bytes);
        }
        // Counted before the record exists and again while it is still alive. The failed read
        // itself must close the file, as leaving that to the destructor would show up as one
        // descriptor too many.
        const int descriptors = open_descriptor_count();
        dpx_file_io dpx;
        EXPECT_EQ(error_of([&] { c.read(dpx); }), c.want);
        EXPECT_EQ(open_descriptor_count(), descriptors);
    }
}

TEST(DpxPixels, WriteFailuresGiveTheirMessages) {
    temp_dir dir;
    image<float> rgb(4, 3);
    fill(rgb);
    // Only red and blue are requested, so the writer meets a missing channel partway through the
    // three it needs.
    image<float> no_green(4, 3);
    no_green.get_buffer("R", 0);
    no_green.get_buffer("B", 0);
    image<unsigned int> unsupported(2, 2);
    struct failure_case {
        const char* name;
        std::function<void(dpx_file_io&)> write;
        std::string want;
    };
    // Linux's /dev/full opens normally and fails writes with a no-space error, which gives a
    // repeatable write failure without filling a disk.
    const failure_case cases[] = {
        {"folder missing", [&](dpx_file_io& dpx) { dpx.write_file(dir / "no/such.dpx", rgb, true); },
         location + "675.write_file - Failed to open dpx file \"" + (dir / "no/such.dpx").native() + "\""},
        {"unsupported type", [&](dpx_file_io& dpx) { dpx.write_file(dir / "u.dpx", unsupported, true); },
         "dpx_file_io cannot write the image of unsupported type j"},
        {"channel missing", [&](dpx_file_io& dpx) { dpx.write_file(dir / "g.dpx", no_green, true); },
         "Image: Failed to access G channel.  It does not exist. \n"},
        {"device full", [&](dpx_file_io& dpx) { dpx.write_file("/dev/full", rgb, true); },
         location + "686.write_file - Failed to write file information to \"/dev/full\""},
        // Headers and a short padding alone fit the stream's buffer: the failure must not wait for the close.
        {"device full, record without pixels",
         [&](dpx_file_io& dpx) {
             dpx.fill_default();
             dpx.file_information.offset = 2100;
             dpx.write_file("/dev/full");
         },
         location + "686.write_file - Failed to write file information to \"/dev/full\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dpx_file_io dpx;
        EXPECT_EQ(error_of([&] { c.write(dpx); }), c.want);
    }
    EXPECT_FALSE(boost::filesystem::exists(dir / "u.dpx")) << "an unsupported image must not open the file";

    // After a failed write the headers are back in host order.
    dpx_file_io dpx;
    dpx.fill_default();
    // The swapped order makes the write convert the headers, so a failure that skipped converting
    // them back would be seen below: the offset 8192, 0x2000, would read as 0x200000, and the
    // width 4 as 0x04000000.
    dpx.file_information.magic_num = dpx_file_io::magic_swapped_order;
    dpx.resize_data(4, 3);
    EXPECT_NE(error_of([&] { dpx.write_file("/dev/full"); }), "no error");
    EXPECT_EQ(dpx.file_information.offset, 8192u);
    EXPECT_EQ(dpx.image_information.pixels_per_line, 4u);
}

TEST(DpxPixels, CopyFromRowRefusesLinesOutsideTheWords) {
    image<float> img(3, 2);
    fill(img);
    dpx_file_io dpx;
    dpx.resize_data(3, 1);
    using quelmar_image::file_io::details::dpx_copy_from_row;
    EXPECT_EQ(error_of([&] { dpx_copy_from_row(dpx, img, 0); }), "no error");
    EXPECT_EQ(error_of([&] { dpx_copy_from_row(dpx, img, 1); }),
              "dpx_copy_from_row: line 1 lies outside the 3 pixel words held for an image of 3 x 2");
    EXPECT_EQ(error_of([&] { dpx_copy_from_row(dpx, img, -1); }),
              "dpx_copy_from_row: line -1 lies outside the 3 pixel words held for an image of 3 x 2");
}

TEST(DpxPixels, GetValueConvertsEachCode) {
    using quelmar_image::file_io::details::dpx_get_value;
    const uint32_t word = word_of_codes(1023, 512, 3) | 3;  // the two low bits are ignored
    EXPECT_EQ(dpx_get_value<float>(word, 22), 1.0f);
    EXPECT_EQ(dpx_get_value<float>(word, 12), 512.0f / 1023.0f);
    EXPECT_EQ(dpx_get_value<float>(word, 2), 3.0f / 1023.0f);
    EXPECT_EQ(dpx_get_value<half>(word, 12).bits(), half(512.0f / 1023.0f).bits());
    // A byte is the code without its two lowest bits: 1023 gives 255, 512 gives 128 and 3 gives 0.
    EXPECT_EQ(dpx_get_value<unsigned char>(word, 22), 255);
    EXPECT_EQ(dpx_get_value<unsigned char>(word, 12), 128);
    EXPECT_EQ(dpx_get_value<unsigned char>(word, 2), 0);
}

// --- ImageMagick as the peer ---------------------------------------------------------------

// 16-bit big-endian RGB samples as stored in the file. ImageMagick takes DPX data as linear RGB
// and would turn it into sRGB for raw output; relabelling the colourspace keeps the stored values.
std::vector<uint16_t> magick_rgb16(const boost::filesystem::path& file) {
    std::string raw;
    // EXPECT is used because ASSERT needs a function returning void. If the command fails, the
    // callers notice from the number of samples.
    EXPECT_EQ(run("convert " + quoted(file) + " -set colorspace sRGB -depth 16 -endian MSB rgb:-", &raw), 0);
    std::vector<uint16_t> samples(raw.size() / 2);
    // The high byte comes first, as -endian MSB asks. Each char passes through uint8_t, since a
    // signed char of 0x80 or more would otherwise turn negative before the shift.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint16_t>(static_cast<uint8_t>(raw[2 * i]) << 8 | static_cast<uint8_t>(raw[2 * i + 1]));
    return samples;
}

// A code c shown by ImageMagick at 16 bits is c * 65535 / 1023, rounded.
uint16_t sixteen_bit(uint32_t code) { return static_cast<uint16_t>(std::lround(code * 65535.0 / 1023.0)); }

TEST(DpxPixels, ImageMagickReadsWhatWeWrite) {
    temp_dir dir;
    const int width = 6, height = 4;
    image<float> img(width, height);
    fill(img);
    for (bool big_endian : {false, true}) {
        SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
        const auto dpx_path = dir / "ours.dpx";
        const auto png_path = dir / "ours.png";
        dpx_file_io dpx;
        dpx.write_file(dpx_path, img, true);
        if (big_endian) {
            // The record still holds the words from the write above, so this writes the same
            // picture again with its bytes swapped.
            dpx.file_information.magic_num = dpx_file_io::magic_swapped_order;
            dpx.write_file(dpx_path);
        }
        std::string info;
        ASSERT_EQ(run("identify -format '%m %w %h %z' " + quoted(dpx_path), &info), 0);
        EXPECT_EQ(info, "DPX 6 4 10");
        ASSERT_EQ(run("convert " + quoted(dpx_path) + " " + quoted(png_path)), 0);
        info.clear();
        ASSERT_EQ(run("identify -format '%m %w %h' " + quoted(png_path), &info), 0);
        EXPECT_EQ(info, "PNG 6 4");

        const auto samples = magick_rgb16(png_path);
        ASSERT_EQ(samples.size(), 3u * width * height);
        for (int k = 0; k < height; ++k)  // ImageMagick rows run top-down, as file lines do
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(samples[(k * width + x) * 3 + c], sixteen_bit(expected_code<float>(x, k, c)))
                        << x << "," << k << "," << c;
    }
}

TEST(DpxPixels, WeReadWhatImageMagickWrites) {
    temp_dir dir;
    const int width = 5, height = 3;
    // Colour samples spread over the 16-bit range, top row first.
    std::vector<uint8_t> raw;
    // The product wraps at 65536, so neighbouring samples lie far apart: 977, then 41480. A
    // swapped channel, column or line would therefore give clearly different values. The high byte
    // goes first to match the MSB in the command below.
    for (int i = 0; i < 3 * width * height; ++i) {
        const uint16_t s = static_cast<uint16_t>((i * 40503 + 977) % 65536);
        raw.push_back(static_cast<uint8_t>(s >> 8));
        raw.push_back(static_cast<uint8_t>(s));
    }
    write_bytes(dir / "in.rgb", raw);
    // ImageMagick writes DPX big-endian whatever -endian asks; both are valid files to read.
    for (const char* endian : {"MSB", "LSB"}) {
        SCOPED_TRACE(endian);
        const auto path = dir / "magick.dpx";
        // The size 5x3 is spelled out here and has to agree with width and height above.
        ASSERT_EQ(run("convert -size 5x3 -depth 16 -endian MSB rgb:" + quoted(dir / "in.rgb") + " -depth 10 -endian " +
                      endian + " " + quoted(path)),
                  0);
        const auto shown = magick_rgb16(path);  // what ImageMagick reads back from its own file
        ASSERT_EQ(shown.size(), 3u * width * height);

        image<float> as_float;
        image<unsigned char> as_bytes;
        image<half> as_half;
        image<color_rgba_f> as_colour;
        // The targets are passed through their base class, so read_file has to pick the conversion
        // from each image's actual type. A new record per read keeps one from affecting the next.
        for (quelmar_image::image_base* target :
             std::initializer_list<quelmar_image::image_base*>{&as_float, &as_bytes, &as_half, &as_colour}) {
            dpx_file_io dpx;
            dpx.read_file(path, target);
        }
        ASSERT_EQ(as_float.width, width);
        ASSERT_EQ(as_float.height, height);
        for (int k = 0; k < height; ++k)
            for (int x = 0; x < width; ++x) {
                const int row = height - 1 - k;
                const color_rgba_f colour = as_colour.get_buffer("RGBA", row, false)[x];
                const float colour_parts[] = {colour.r, colour.g, colour.b};
                EXPECT_EQ(colour.a, 1.0f);
                for (int c = 0; c < 3; ++c) {
                    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(k) + "," + std::to_string(c));
                    const char* name = c == 0 ? "R" : c == 1 ? "G" : "B";
                    const float value = as_float.get_buffer(name, row, false)[x];
                    // The codes ImageMagick chose are not known in advance, so the code is
                    // recovered from the float value. It then has to reproduce that value exactly
                    // and match the sample ImageMagick itself reads, and it serves as the
                    // reference for the byte, half and colour images.
                    const uint32_t code = static_cast<uint32_t>(std::lround(value * 1023.0f));
                    EXPECT_EQ(value, code / 1023.0f);
                    EXPECT_EQ(sixteen_bit(code), shown[(k * width + x) * 3 + c]);
                    EXPECT_EQ(as_bytes.get_buffer(name, row, false)[x], code >> 2);
                    EXPECT_EQ(as_half.get_buffer(name, row, false)[x].bits(), half(code / 1023.0f).bits());
                    EXPECT_EQ(colour_parts[c], value);
                }
            }
    }
}

TEST(DpxPixels, ReadsWhatImageMagickMakesFromAPng) {
    temp_dir dir;
    const int width = 16, height = 3;
    // Colour samples (a grey picture would be written as one luma component), top row first.
    std::vector<uint8_t> raw;
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 3; ++c) raw.push_back(static_cast<uint8_t>((i * 37 + c * 91 + 5) % 256));
    write_bytes(dir / "in.rgb", raw);
    ASSERT_EQ(run("convert -size 16x3 -depth 8 rgb:" + quoted(dir / "in.rgb") + " " + quoted(dir / "in.png")), 0);
    ASSERT_EQ(run("convert " + quoted(dir / "in.png") + " -depth 10 " + quoted(dir / "out.dpx")), 0);

    image<float> as_float;
    image<unsigned char> as_bytes;
    dpx_file_io dpx;
    dpx.read_file(dir / "out.dpx", &as_float);
    // The same record reads the file a second time, so a read must also work on a record that is
    // already filled.
    dpx.read_file(dir / "out.dpx", &as_bytes);
    ASSERT_EQ(as_float.width, width);
    ASSERT_EQ(as_float.height, height);
    // ImageMagick's 8-to-10-bit scaling lands up to two codes below v * 1023 / 255.
    for (int k = 0; k < height; ++k)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(k) + "," + std::to_string(c));
                const char* name = c == 0 ? "R" : c == 1 ? "G" : "B";
                const int source = raw[(k * width + x) * 3 + c];
                // The tolerance is two codes plus a half for rounding. Byte 100 corresponds to
                // 401.2, and a code of 399 is off by 2.2 codes, which passes. As a byte, 399 gives
                // 99, hence the tolerance of 1 on the next check.
                EXPECT_NEAR(as_float.get_buffer(name, height - 1 - k, false)[x], source / 255.0f, 2.5f / 1023.0f);
                EXPECT_NEAR(as_bytes.get_buffer(name, height - 1 - k, false)[x], source, 1);
            }
}

}  // namespace
