/*
 * Tests the EXR writer by writing in-memory images and reading them back with exr_input_file or,
 * in one test, with OpenEXR's command-line tools. make_image() makes the pixels from a function of
 * file coordinates, info_of() the settings; write_exr() sends the image through kalvo_file_factory
 * as a single block, and expect_round_trip() compares windows, channel types and samples. Tests of
 * partial blocks and of block errors drive the output object directly. A file must be closed
 * before it is read, and one capture of the shared warning streams must end before the next
 * begins.
 */
#include <gtest/gtest.h>

#include <OpenEXR/ImfCompressionAttribute.h>
#include <OpenEXR/ImfFloatAttribute.h>
#include <OpenEXR/ImfIntAttribute.h>
#include <OpenEXR/ImfLineOrderAttribute.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfTileDescriptionAttribute.h>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "base/logging_level.h"
#include "module/files/exr_input_file.h"
#include "module/files/exr_output_file.h"
#include "module/files/kalvo_file_factory.h"
#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"
#include "module/files/py_image_info.h"
#include "tests/cpp/base/test_support.h"
#include "tests/cpp/files/exr_test_files.h"

namespace {

using quelmar::graphics2d::boundrect2;

// An in-memory image over `data` inside `display`; value(x, y) is in file coordinates.
kalvo_image make_image(const boundrect2& data, const boundrect2& display,
                       const std::map<std::string, std::string>& types, const std::function<float(int, int)>& value) {
    kalvo_image image(kalvo_window::width(data), kalvo_window::height(data));
    image.set_data_window(data);
    image.set_display_window(display);
    quelmar_image::image<float>& pixels = image.get_image();
    kalvo_file_channel_map map;
    for (const auto& t : types) {
        // The type only records how the channel is to be stored. The pixels stay unrounded floats,
        // which is why stored() has to work out what the file gives back.
        map[t.first] = kalvo_data_type(t.second);
        for (int row = 0; row < pixels.height; ++row) {
            float* r = pixels.get_buffer(t.first, row);
            // Buffers run bottom-up, so row 0 holds the highest y. For offset_data the first
            // sample is value(-7, 40), and the last row, 37, holds y = 3.
            for (int x = 0; x < pixels.width; ++x) r[x] = value(data.minimum.x + x, data.maximum.y - row);
        }
    }
    image.set_file_channel_map(map);
    return image;
}

// Channels, windows and types are taken from the image itself, so header and pixels agree. close()
// is called explicitly so that a failure to finish the file is raised here and not lost in a
// destructor.
void write_exr(const std::string& path, kalvo_image& image, const py_image_info& info) {
    auto out = kalvo_file_factory::open_output_file(path, image.get_channels(), image.get_data_window(),
                                                    image.get_display_window(), image.get_file_channel_map(), info);
    out->write_block_of_scanlines(image, 0);
    out->close();
}

py_image_info info_of(const std::string& compression, boost::optional<int> quality = boost::none, uint32_t tile = 0) {
    py_image_info info;
    info.set_compression(compression);
    info.set_quality(quality);
    // Half as high as wide, so exchanged dimensions show: 16 means 16 by 8. Zero leaves the size
    // unset and gives a scan-line file. The division would turn 1 into a height of 0; the smallest
    // tile passed here is 8.
    if (tile) info.set_tile_size(tile, tile / 2);
    return info;
}

// What a stored channel gives back for a float written into it.
float stored(const kalvo_data_type& type, float v) {
    // Must come first: an unsigned channel has 32 bits and would otherwise reach the last return
    // unconverted, expecting 185.5 where the file holds 185. The expectation uses the writer's own
    // conversion, whose results are pinned separately in uint_samples.
    if (type.is_unsigned_int) return static_cast<float>(exr_uint_sample(v));
    // Eight-bit channels belong here too, since they are stored as halves. Above 2048 halves are 2
    // apart, so 2620.5 becomes 2620.
    if (type.bit_depth <= 16) return static_cast<float>(half(v));
    return v;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct warning_capture {
    std::ostringstream text;
    warning_capture() { quelmar::logging::redirect_all_streams(text.rdbuf()); }
    ~warning_capture() { quelmar::logging::reset_default_streams(); }
};

// 68 by 38 pixels that leave the picture on the left and right. Neither side is a multiple of the
// 16 by 8 tiles used with it: the last tile column is 4 pixels wide and the last tile row 6 high.
const boundrect2 offset_data = kalvo_window::make(-7, 3, 60, 40);
const boundrect2 picture = kalvo_window::make(0, 0, 49, 49);

// The added 0.5 makes truncation visible in unsigned channels: (-7, 3) gives 185.5, which is
// stored as 185.
float row_identity(int x, int y) { return static_cast<float>(y * 64 + x) + 0.5f; }

// The type a channel is stored as: "8" and "16" become halves, "32" floats.
kalvo_file_channel_map stored_types(const kalvo_file_channel_map& map) {
    kalvo_file_channel_map out;
    for (const auto& entry : map) {
        const kalvo_data_type& t = entry.second;
        // The reader reports the type found in the file and not the one asked for, so an "8"
        // channel comes back as a 16-bit float.
        out[entry.first] = t.is_unsigned_int ? kalvo_data_type(32, true, false)
                                             : kalvo_data_type(t.bit_depth <= 16 ? 16 : 32, false, true);
    }
    return out;
}

// Reads the file back through our reader and compares every sample with what was written.
void expect_round_trip(const std::string& what, const std::string& path, const kalvo_image& written, float tolerance) {
    exr_input_file file(path);
    const boundrect2& data = written.get_data_window();
    EXPECT_EQ(file.data_window, data) << what;
    EXPECT_EQ(file.display_window, written.get_display_window()) << what;
    EXPECT_EQ(file.channel_data_types, stored_types(written.get_file_channel_map())) << what;
    quelmar_image::image<float> pixels;
    file.read_data_from_file(pixels, data.minimum.x, data.minimum.y, data.maximum.x, data.maximum.y);
    const quelmar_image::image<float>& source = written.get_image();
    for (const auto& entry : written.get_file_channel_map()) {
        for (int row = 0; row < pixels.height; ++row) {
            const float* got = pixels.get_buffer(entry.first, row, false);
            const float* in = source.get_buffer(entry.first, row, false);
            for (int x = 0; x < pixels.width; ++x) {
                const float want = stored(entry.second, in[x]);
                // Unsigned channels must match exactly even under lossy compression, because
                // OpenEXR's lossy methods keep 32-bit integers intact.
                if (tolerance == 0 || entry.second.is_unsigned_int) {
                    ASSERT_EQ(got[x], want) << what << " " << entry.first << " row " << row << " x " << x;
                } else {
                    // The bound is relative, with a small absolute part for samples near zero,
                    // where a relative one alone would allow almost nothing. With a tolerance of
                    // 0.01, a wanted 2620 may be off by about 26.2.
                    ASSERT_NEAR(got[x], want, tolerance * std::fabs(want) + 1e-3f)
                        << what << " " << entry.first << " row " << row << " x " << x;
                }
            }
        }
    }
}

}  // namespace

TEST(exr_output_file, rows_per_chunk) {
    struct chunk_case {
        const char* name;
        int channels, width, tile_height, want;
    };
    // The expectations fit 17,500,000 samples divided by channels times width, rounded down: 4 *
    // 4096 = 16384 gives 1068. With tiles the result drops to whole tile rows, so 2278 becomes 35
    // * 64 = 2240. The lower limit is one row, or one tile row even if that is taller than a
    // chunk.
    const chunk_case cases[] = {
        {"4096 wide, four channels", 4, 4096, 0, 1068}, {"1920 wide, three channels", 3, 1920, 0, 3038},
        {"tiles of 64 rows", 4, 4096, 64, 1024},        {"tile taller than a chunk", 4, 4096, 2000, 2000},
        {"too wide for one row", 1, 20000000, 0, 1},    {"no channels counts as one", 0, 1000, 0, 17500},
        {"1920 wide, four channels", 4, 1920, 0, 2278}, {"1920 wide, tiles of 64 rows", 4, 1920, 64, 2240},
    };
    for (const auto& c : cases) EXPECT_EQ(exr_rows_per_chunk(c.channels, c.width, c.tile_height), c.want) << c.name;
}

TEST(exr_output_file, uint_samples) {
    struct sample_case {
        const char* name;
        float value;
        uint32_t want;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Moderate values are truncated toward zero and then taken modulo 2^32: -3.7 becomes -3 and
    // then 4294967293, and 5e9 leaves 5000000000 - 4294967296 = 705032704. Huge values and
    // infinities saturate instead, and NaN gives 0. In C++ a plain cast of an out-of-range float
    // to uint32_t is undefined, so these results need explicit handling.
    const sample_case cases[] = {
        {"truncated", 3.7f, 3},
        {"minus one wraps", -1.0f, 4294967295u},
        {"minus 3.7 truncates toward zero", -3.7f, 4294967293u},
        {"zero", 0.0f, 0},
        {"largest exact", 16777216.0f, 16777216u},
        {"2^32 wraps", 4294967296.0f, 0},
        {"5e9 wraps", 5e9f, 705032704u},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
        {"infinity saturates", inf, 4294967295u},
        {"huge saturates", 1e30f, 4294967295u},
        {"minus infinity saturates", -inf, 0},
        {"minus huge saturates", -1e30f, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(exr_uint_sample(c.value), c.want) << c.name;
}

// Every compression, scan-line and tiled, half, float and uint channels, data window off the origin.
TEST(exr_output_file, round_trip_every_compression) {
    const char* lossless[] = {"none", "rle", "zips", "zip", "piz"};
    const char* lossy[] = {"pxr24", "b44", "b44a", "dwaa", "dwab"};
    // Half, float and unsigned storage, plus an 8-bit type that ends up as a half. Compressors
    // treat pixel types differently, so a method may work for one channel and fail for another.
    const std::map<std::string, std::string> types = {{"H", "16f"}, {"F", "32f"}, {"U", "32ui"}, {"L", "8"}};
    base_test::temp_dir dir;
    kalvo_image image = make_image(offset_data, picture, types, row_identity);
    for (uint32_t tile : {0u, 16u}) {
        for (const char* compression : lossless) {
            const std::string what = std::string(compression) + (tile ? " tiled" : " scan-line");
            const std::string path = (dir.path() / "round.exr").string();
            write_exr(path, image, info_of(compression, boost::none, tile));
            expect_round_trip(what, path, image, 0);
            exr_input_file file(path);
            EXPECT_EQ(file.compression, compression) << what;
            // Scan-line files report a tile size of 0 by 0, so the same two checks serve both
            // layouts.
            EXPECT_EQ(file.tile_width, static_cast<int>(tile)) << what;
            EXPECT_EQ(file.tile_height, static_cast<int>(tile / 2)) << what;
        }
        for (const char* compression : lossy) {
            const std::string what = std::string(compression) + (tile ? " tiled" : " scan-line");
            const std::string path = (dir.path() / "round.exr").string();
            write_exr(path, image, info_of(compression, boost::none, tile));
            expect_round_trip(what, path, image, 0.01f);
            EXPECT_EQ(exr_input_file(path).compression, compression) << what;
        }
    }
}

// More than one chunk of rows: every row lands once and in order.
TEST(exr_output_file, multi_chunk_round_trip) {
    const int width = 1024;
    // Seven rows beyond a full chunk call for a second, partial one, whatever the chunk size is.
    // With tiles a chunk is cut to whole tile rows, so the picture still exceeds it.
    const int height = exr_rows_per_chunk(3, width, 0) + 7;
    const boundrect2 window = kalvo_window::make(0, 0, width - 1, height - 1);
    // Float and uint channels hold their own row number, so a row out of place shows.
    kalvo_image image = make_image(window, window, {{"H", "16f"}, {"F", "32f"}, {"U", "32ui"}},
                                   [](int x, int y) { return static_cast<float>(y) + (x % 2) * 0.5f; });
    base_test::temp_dir dir;
    for (uint32_t tile : {0u, 128u}) {
        const std::string path = (dir.path() / "chunks.exr").string();
        write_exr(path, image, info_of("none", boost::none, tile));
        // Past row 2048 a half can no longer tell neighbouring rows apart, as its values are then
        // at least 2 apart; from there on the float and unsigned channels carry the check of the
        // order.
        expect_round_trip(tile ? "tiled" : "scan-line", path, image, 0);
    }
}

// A chunk of a one-pixel-wide picture is millions of rows; the work planes hold only the block's.
TEST(exr_output_file, one_pixel_wide_round_trip) {
    // One column and nine rows. The two negative rows give samples such as -123.5, which wrap in
    // the unsigned channel. The tiles are 8 by 4, so the ninth row lies alone in the last tile
    // row.
    const boundrect2 column = kalvo_window::make(4, -2, 4, 6);
    kalvo_image image = make_image(column, column, {{"H", "16f"}, {"U", "32ui"}}, row_identity);
    base_test::temp_dir dir;
    for (uint32_t tile : {0u, 8u}) {
        const std::string path = (dir.path() / "column.exr").string();
        write_exr(path, image, info_of("zip", boost::none, tile));
        expect_round_trip(tile ? "tiled" : "scan-line", path, image, 0);
    }
}

// OpenEXR's own tools see what we wrote.
TEST(exr_output_file, peer_tools_read_our_header) {
    base_test::temp_dir dir;
    kalvo_image image = make_image(picture, picture, {{"R", "16f"}, {"G", "16f"}}, row_identity);

    const std::string scanline = (dir.path() / "dwab.exr").string();
    // The file stores a DWA level and not the quality: 45 appears to the tools as 372.575.
    py_image_info dwab = info_of("dwab", 45);
    dwab.set_timecode(kalvo_timecode(1, 2, 3, 4, true));
    write_exr(scanline, image, dwab);
    const std::string header = command_output("exrheader '" + scanline + "'");
    EXPECT_NE(header.find("compression (type compression): dwa, medium scanline blocks"), std::string::npos) << header;
    EXPECT_NE(header.find("dwaCompressionLevel (type float): 372.575"), std::string::npos) << header;
    EXPECT_NE(header.find("time 01:02:03:04"), std::string::npos) << header;
    EXPECT_NE(header.find("drop frame 1, color frame 0, field/phase 0"), std::string::npos) << header;
    EXPECT_NE(header.find("user data 0x0"), std::string::npos) << header;
    EXPECT_EQ(header.find("tiles"), std::string::npos) << header;
    EXPECT_NE(command_output("exrinfo '" + scanline + "'").find("compression: 'dwab'"), std::string::npos);

    const std::string tiled = (dir.path() / "tiled.exr").string();
    write_exr(tiled, image, info_of("piz", boost::none, 64));
    const std::string tiled_header = command_output("exrheader '" + tiled + "'");
    EXPECT_NE(tiled_header.find("compression (type compression): piz"), std::string::npos) << tiled_header;
    EXPECT_NE(tiled_header.find("tile size 64 by 32 pixels"), std::string::npos) << tiled_header;
    EXPECT_EQ(tiled_header.find("timeCode"), std::string::npos) << tiled_header;
    EXPECT_NE(command_output("exrinfo '" + tiled + "'").find("tiled"), std::string::npos);
}

TEST(exr_output_file, compression_and_quality_warnings) {
    struct quality_case {
        const char* name;
        std::string compression;
        boost::optional<int> quality;
        uint32_t tile;
        std::string stored_compression;
        boost::optional<int> stored_quality;
        std::string warnings;
    };
    const std::string invalid =
        "' for format exr. Using zips compression for untiled image and zip compression for tiled image instead.\n";
    // The two ends of the range differ: 150 is clamped to 100 and written, while -1 is dropped in
    // favour of OpenEXR's default. Names are case-sensitive, so DWAA falls back to zips or, with
    // tiles, to zip; the quality warning that follows still names DWAA, the compression asked for.
    // The names default and undefined lead to the same choice without a warning.
    const quality_case cases[] = {
        {"dwaa at 45", "dwaa", 45, 0, "dwaa", 45, ""},
        {"dwab at 0", "dwab", 0, 0, "dwab", 0, ""},
        {"dwab above 100", "dwab", 150, 0, "dwab", 100,
         "exr_output_file() Warning: quality must be less or equal to 100. Got: 150. Quality will be set to 100.\n"},
        {"dwaa below 0", "dwaa", -1, 0, "dwaa", boost::none,
         "exr_output_file() Warning: quality must be greater or equal to 0. Got: -1. Will use OpenExr default "
         "instead.\n"},
        {"quality with zip", "zip", 50, 0, "zip", boost::none,
         "exr_output_file() Warning: quality can not be set for compression zip.\n"},
        {"capitals, scan-line", "DWAA", 50, 0, "zips", boost::none,
         "exr_output_file() Warning: invalid compression 'DWAA" + invalid +
             "exr_output_file() Warning: quality can not be set for compression DWAA.\n"},
        {"capitals, tiled", "DWAA", boost::none, 32, "zip", boost::none,
         "exr_output_file() Warning: invalid compression 'DWAA" + invalid},
        {"default, scan-line", "default", boost::none, 0, "zips", boost::none, ""},
        {"undefined, tiled", "undefined", boost::none, 32, "zip", boost::none, ""},
    };
    base_test::temp_dir dir;
    kalvo_image image = make_image(picture, picture, {{"R", "16f"}}, row_identity);
    for (const auto& c : cases) {
        const std::string path = (dir.path() / "quality.exr").string();
        {
            // Covers the write only. The block ends the capture before the file is read, so output
            // of the reader cannot mix in.
            warning_capture warnings;
            write_exr(path, image, info_of(c.compression, c.quality, c.tile));
            EXPECT_EQ(warnings.text.str(), c.warnings) << c.name;
        }
        exr_input_file file(path);
        EXPECT_EQ(file.compression, c.stored_compression) << c.name;
        // The quality passes through a float level in the file and must come back as the same
        // integer, as 45 does by way of 372.575.
        EXPECT_EQ(file.quality, c.stored_quality) << c.name;
    }
    quelmar::logging::set_logging_level_in_scope quiet(1);
    warning_capture warnings;
    write_exr((dir.path() / "quiet.exr").string(), image, info_of("DWAA", 150));
    EXPECT_EQ(warnings.text.str(), "");
}

// The level reaches the compressor as well as the file: a lower quality makes a smaller file.
TEST(exr_output_file, dwa_quality_changes_the_compression) {
    base_test::temp_dir dir;
    kalvo_image image = make_image(picture, picture, {{"R", "16f"}, {"G", "16f"}, {"B", "16f"}}, [](int x, int y) {
        // Values from 0 to 0.999 that jump between neighbours, so the detail kept affects the
        // size: on row 0, x = 1 gives 0.919 and x = 2 gives 0.838. The sums stay below 6 million,
        // within the range of an int.
        return static_cast<float>((x * 7919 + y * 104729) % 1000) / 1000.0f;
    });
    const std::string low = (dir.path() / "low.exr").string();
    const std::string high = (dir.path() / "high.exr").string();
    write_exr(low, image, info_of("dwaa", 0));
    write_exr(high, image, info_of("dwaa", 100));
    // Quality 0 stands for level 2000 and 100 for level 45, the higher level discarding more. If
    // the level were only written as an attribute, both files would compress alike.
    EXPECT_LT(boost::filesystem::file_size(low), boost::filesystem::file_size(high));
}

TEST(exr_output_file, timecode_round_trip) {
    base_test::temp_dir dir;
    kalvo_image image = make_image(picture, picture, {{"R", "32f"}}, row_identity);
    for (const kalvo_timecode& tc : {kalvo_timecode(10, 0, 0, 0, true), kalvo_timecode(23, 59, 59, 29, false)}) {
        const std::string path = (dir.path() / "timecode.exr").string();
        py_image_info info = info_of("zip");
        info.set_timecode(tc);
        write_exr(path, image, info);
        // Copied out of a temporary reader that is gone at the end of this statement, before the
        // next case writes the same path.
        const auto read = exr_input_file(path).timecode;
        ASSERT_TRUE(read) << tc.get_value_as_string();
        EXPECT_EQ(read->get_value_as_string(), tc.get_value_as_string());
    }
}

// Attributes read from another file come along, but never those that describe that file's layout.
TEST(exr_output_file, copied_metadata_keeps_the_file_readable) {
    kalvo_metadata_map metadata;
    metadata["owner"] = boost::make_shared<Imf::StringAttribute>("studio");
    // A standard attribute that does not touch the layout: the copied 2.0 must replace OpenEXR's
    // default of 1.
    metadata["pixelAspectRatio"] = boost::make_shared<Imf::FloatAttribute>(2.0f);
    // Describes the row order of the source file. The new file is written by increasing y, so its
    // header has to say INCREASING_Y whatever was copied.
    metadata["lineOrder"] = boost::make_shared<Imf::LineOrderAttribute>(Imf::DECREASING_Y);
    // This and the next two entries conflict with the file being written: 8 by 8 tiles against
    // none or 16 by 8, a chunk count of 3, and a tiled type even for scan-line output. Copied as
    // they are, they would make the header contradict the data.
    metadata["tiles"] = boost::make_shared<Imf::TileDescriptionAttribute>(Imf::TileDescription(8, 8));
    metadata["chunkCount"] = boost::make_shared<Imf::IntAttribute>(3);
    metadata["type"] = boost::make_shared<Imf::StringAttribute>("tiledimage");
    metadata["name"] = boost::make_shared<Imf::StringAttribute>("left");
    metadata["version"] = boost::make_shared<Imf::IntAttribute>(1);
    metadata["compression"] = boost::make_shared<Imf::CompressionAttribute>(Imf::PIZ_COMPRESSION);
    metadata[""] = boost::make_shared<Imf::IntAttribute>(1);

    base_test::temp_dir dir;
    kalvo_image image = make_image(offset_data, picture, {{"R", "16f"}, {"U", "32ui"}}, row_identity);
    for (uint32_t tile : {0u, 16u}) {
        const std::string what = tile ? "tiled" : "scan-line";
        const std::string path = (dir.path() / "copied.exr").string();
        py_image_info info = info_of("zip", boost::none, tile);
        info.set_metadata(metadata);
        write_exr(path, image, info);
        expect_round_trip(what, path, image, 0);
        exr_input_file file(path);
        EXPECT_EQ(file.compression, "zip") << what;
        EXPECT_EQ(file.tile_width, static_cast<int>(tile)) << what;
        const auto* owner = dynamic_cast<const Imf::StringAttribute*>(file.metadata.at("owner").get());
        ASSERT_TRUE(owner) << what;
        EXPECT_EQ(owner->value(), "studio") << what;
        EXPECT_EQ(dynamic_cast<const Imf::FloatAttribute&>(*file.metadata.at("pixelAspectRatio")).value(), 2.0f);
        EXPECT_EQ(dynamic_cast<const Imf::LineOrderAttribute&>(*file.metadata.at("lineOrder")).value(),
                  Imf::INCREASING_Y)
            << what;
        EXPECT_FALSE(file.metadata.count("name")) << what;
        EXPECT_FALSE(file.metadata.count("chunkCount")) << what;
    }
}

// A header OpenEXR refuses is refused before the file is opened: an existing file stays whole.
TEST(exr_output_file, refused_header_leaves_the_existing_file) {
    struct refused_case {
        const char* name;
        std::map<std::string, std::string> types;
        std::string metadata_name;
        boost::optional<kalvo_timecode> timecode;
    };
    const refused_case cases[] = {
        {"attribute of the wrong type", {{"R", "16f"}}, "pixelAspectRatio", boost::none},
        {"no channels", {}, "", boost::none},
        {"frame beyond OpenEXR's 29", {{"R", "16f"}}, "", kalvo_timecode(1, 0, 0, 30, false)},
    };
    base_test::temp_dir dir;
    for (const auto& c : cases) {
        const std::string path = (dir.path() / "precious.exr").string();
        { std::ofstream(path) << "precious"; }
        kalvo_image image = make_image(picture, picture, c.types, row_identity);
        py_image_info info;
        if (!c.metadata_name.empty()) {
            kalvo_metadata_map metadata;
            metadata[c.metadata_name] = boost::make_shared<Imf::StringAttribute>("square");
            info.set_metadata(metadata);
        }
        info.set_timecode(c.timecode);
        // Covers opening, writing and closing together. The content check that follows shows that
        // the refusal came before the file was touched, since opening it for output would have
        // truncated it.
        EXPECT_ANY_THROW(write_exr(path, image, info)) << c.name;
        EXPECT_EQ(read_file(path), "precious") << c.name;
    }
}

// An empty data window is written as the pixel (0, 0), taken from the block's own pixel.
TEST(exr_output_file, empty_data_window) {
    base_test::temp_dir dir;
    const std::string path = (dir.path() / "empty.exr").string();
    kalvo_image image(0, 0);
    // An image of size 0 by 0 still has a pixel of storage, which this sets to 0.75. A half holds
    // that value exactly, so the comparison at the end needs no tolerance.
    image.get_image().clean_buffer("R", 0.75f);
    kalvo_file_channel_map map;
    map["R"] = kalvo_data_type("16f");
    image.set_file_channel_map(map);
    write_exr(path, image, py_image_info());
    exr_input_file file(path);
    EXPECT_EQ(file.data_window, kalvo_window::make(0, 0, 0, 0));
    EXPECT_EQ(file.display_window, kalvo_window::make(0, 0, 0, 0));
    quelmar_image::image<float> pixels;
    file.read_data_from_file(pixels, 0, 0, 0, 0);
    EXPECT_EQ(pixels.get_buffer("R", 0, false)[0], 0.75f);
}

TEST(exr_output_file, block_errors) {
    struct block_case {
        const char* name;
        int width, height;
        std::vector<std::string> channels;
        int first_row;
        std::string message;
        uint32_t tile_height = 0;
    };
    // The data window is 10 by 8, so the first two cases miss it by one column and one row. In the
    // tile case, 3 rows at row 0 are neither whole tile rows of 4 nor the end of the picture.
    const block_case cases[] = {
        {"narrower than the data window",
         9,
         5,
         {"R"},
         0,
         "exr_output_file.exr_write_scanlines_to_buffer() Error: the width of the image must match the width of "
         "data window."},
        {"taller than the data window",
         10,
         9,
         {"R"},
         0,
         "exr_output_file.exr_write_scanlines_to_buffer() Error: the height of the image must be less than the "
         "height of data window."},
        {"other channels",
         10,
         8,
         {"G"},
         0,
         "exr_output_file.write_block_of_scanlines() Error: trying to write to file an image having channels "
         "different from final image channels."},
        {"not at the next row",
         10,
         4,
         {"R"},
         2,
         "exr_output_file.write_block_of_scanlines() Error: block starts at row 2, the next row to write is 0."},
        {"after the last row", 10, 8, {"R"}, 0, ""},
        {"tiled, part of a tile row before the last",
         10,
         3,
         {"R"},
         0,
         "exr_output_file.write_block_of_scanlines() Error: block of 3 rows at row 0 is not a whole number of tile "
         "rows of 4.",
         4},
    };
    base_test::temp_dir dir;
    const boundrect2 window = kalvo_window::make(0, 0, 9, 7);
    kalvo_file_channel_map map;
    map["R"] = kalvo_data_type("32f");
    for (const auto& c : cases) {
        const std::string path = (dir.path() / "blocks.exr").string();
        py_image_info info;
        if (c.tile_height) info.set_tile_size(8, c.tile_height);
        // A new output is opened for each case, because the next row to write is part of its
        // state.
        auto out = kalvo_file_factory::open_output_file(path, {"R"}, window, window, map, info);
        const boundrect2 block_window = kalvo_window::make(0, 0, c.width - 1, c.height - 1);
        std::map<std::string, std::string> types;
        for (const auto& name : c.channels) types[name] = "32f";
        kalvo_image block = make_image(block_window, block_window, types, row_identity);
        try {
            out->write_block_of_scanlines(block, c.first_row);
            // Cases with a message must throw on the call above. One without is expected to get
            // its 8 rows written first; only this second block, starting at row 8, lies past the
            // end.
            if (c.message.empty()) out->write_block_of_scanlines(block, 8);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            const std::string want = c.message.empty()
                                         ? "exr_output_file.write_block_of_scanlines() Error: block of 8 rows at row "
                                           "8 ends past the data window's 8 rows."
                                         : c.message;
            EXPECT_EQ(std::string(e.what()), want) << c.name;
        }
    }
}

// Blocks of whole tile rows, as the tile assembler writes them, make one file.
TEST(exr_output_file, blocks_in_order) {
    base_test::temp_dir dir;
    const boundrect2 window = kalvo_window::make(2, 3, 41, 52);  // 40 x 50
    kalvo_image whole = make_image(window, window, {{"R", "16f"}, {"U", "32ui"}}, row_identity);
    for (uint32_t tile : {0u, 32u}) {
        const std::string path = (dir.path() / "blocks.exr").string();
        auto out =
            kalvo_file_factory::open_output_file(path, whole.get_channels(), window, window,
                                                 whole.get_file_channel_map(), info_of("zip", boost::none, tile));
        // Blocks start at 0, 16, 32 and 48, the last with 50 - 48 = 2 rows. Tiles of width 32 are
        // 16 rows high, so a block is one tile row; the short one is allowed because it reaches
        // the end of the window.
        for (int first = 0; first < 50; first += 16) {
            const int rows = std::min(16, 50 - first);
            // The window is in file coordinates while the row given to the writer counts from the
            // top of the data window: first = 16 covers y = 19 to 34. row_identity uses file
            // coordinates too, so a block equals the matching part of `whole`.
            const boundrect2 part = kalvo_window::make(2, 3 + first, 41, 3 + first + rows - 1);
            kalvo_image block = make_image(part, part, {{"R", "16f"}, {"U", "32ui"}}, row_identity);
            // Blocks go in order of increasing y, although inside a block row 0 is the highest y.
            // A skipped or exchanged block would raise the next-row error.
            out->write_block_of_scanlines(block, first);
        }
        out->close();
        expect_round_trip(tile ? "tiled" : "scan-line", path, whole, 0);
    }
}

// OpenEXR completes a file in its destructor and swallows the errors; ours are raised.
TEST(exr_output_file, full_disk_is_an_error) {
    // /dev/full is a Linux device that can be opened but fails writes for lack of space; elsewhere
    // the test cannot run.
    if (!boost::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    kalvo_image image = make_image(picture, picture, {{"R", "16f"}}, row_identity);
    try {
        exr_untiled_output_file out("/dev/full", image.get_channels(), picture, picture, image.get_file_channel_map(),
                                    py_image_info());
        out.write_block_of_scanlines(image, 0);
        // This call has to throw. On the way to the handler `out` is destroyed, so its destructor
        // must not let a second exception out: that would end the program.
        out.close();
        FAIL() << "writing to a full disk succeeded";
    } catch (const std::exception& e) {
        // The picture fits the stream's buffer: nothing reaches the device before the file is finished.
        EXPECT_EQ(std::string(e.what()), "exr_output_file Error: failed to write exr file /dev/full");
    }
}
