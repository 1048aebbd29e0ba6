/*
 * Tests exr_input_file on files that write_peer_exr puts into a temporary directory. A test builds
 * an OpenEXR header, the peer writer fills the pixels from a function of file coordinates, and the
 * reader's fields or pixels are compared with the expectation. The sample value encodes its own
 * column and row, so a flipped, shifted or cropped read shows as a wrong number. The file has to
 * exist before the reader is constructed, since the constructor already takes in the header, picks
 * the timecode and emits warnings.
 */
#include <gtest/gtest.h>

#include <OpenEXR/ImfFloatAttribute.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfTimeCodeAttribute.h>

#include <boost/optional/optional_io.hpp>

#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "base/logging_level.h"
#include "module/files/exr_attributes.h"
#include "module/files/exr_input_file.h"
#include "module/image/kalvo_image.h"
#include "tests/cpp/base/test_support.h"
#include "tests/cpp/files/exr_test_files.h"

namespace {

// The four bounds set the data window only; the display window stays 0 to 99 in both directions.
// OpenEXR boxes include their maximum, so (-3, 5, 6, 12) means 10 columns and 8 rows.
Imf::Header header_of(int xmin, int ymin, int xmax, int ymax, std::vector<std::string> names, Imf::PixelType type,
                      Imf::Compression compression = Imf::ZIP_COMPRESSION) {
    Imf::Header header(Imath::Box2i(Imath::V2i(0, 0), Imath::V2i(99, 99)),
                       Imath::Box2i(Imath::V2i(xmin, ymin), Imath::V2i(xmax, ymax)));
    for (const auto& name : names) header.channels().insert(name, Imf::Channel(type));
    header.compression() = compression;
    return header;
}

Imf::Header rgba_half() { return header_of(0, 0, 99, 99, {"R", "G", "B", "A"}, Imf::HALF); }

// Tells pixels apart while the columns span fewer than 1000, and stays exact in a float for the
// windows used here: (105, 229) gives 229105, far below 2^24. A half cannot hold such numbers
// exactly, so an expectation for half channels must be rounded too.
float row_identity(int x, int y) { return static_cast<float>(y * 1000 + x); }

std::string window_text(const quelmar::graphics2d::boundrect2& w) {
    std::ostringstream out;
    out << "{" << w.minimum.x << ", " << w.minimum.y << ", " << w.maximum.x << ", " << w.maximum.y << "}";
    return out.str();
}

// A space follows each entry, the last one too, so expected strings end in a space. The order is
// the map's iteration order, which the cases expect to be by channel name.
std::string types_text(const kalvo_file_channel_map& map) {
    std::string out;
    for (const auto& entry : map) out += entry.first + ":" + entry.second.to_string() + " ";
    return out;
}

// Captures the warning stream for the life of the object.
struct warning_capture {
    std::ostringstream text;
    warning_capture() { quelmar::logging::redirect_all_streams(text.rdbuf()); }
    // The body runs before `text` is destroyed, so the streams let go of its buffer while it still
    // exists. They return to the defaults and not to an earlier redirection, so captures must not
    // be nested.
    ~warning_capture() { quelmar::logging::reset_default_streams(); }
};

}  // namespace

TEST(exr_input_file, header_fills_the_file_fields) {
    struct header_case {
        const char* name;
        std::function<Imf::Header()> header;
        std::vector<std::string> channels;
        std::string types;
        int tile_width, tile_height;
        std::string compression;
    };
    // The first header inserts R, G, B, A, but A, B, G, R is expected because OpenEXR keeps its
    // channel list sorted by name.
    const header_case cases[] = {
        {"rgba half, listed by name", rgba_half, {"A", "B", "G", "R"}, "A:16f B:16f G:16f R:16f ", 0, 0, "zip"},
        {"float and uint, tiled",
         [] {
             Imf::Header h = header_of(0, 0, 99, 99, {"Y"}, Imf::FLOAT, Imf::PIZ_COMPRESSION);
             h.channels().insert("Z", Imf::Channel(Imf::UINT));
             // Width and height differ, so a reader that exchanged them would report 32 by 64.
             h.setTileDescription(Imf::TileDescription(64, 32));
             return h;
         },
         {"Y", "Z"},
         "Y:32f Z:32ui ",
         64,
         32,
         "piz"},
    };
    base_test::temp_dir dir;
    for (const auto& c : cases) {
        const std::string path = (dir.path() / "header.exr").string();
        write_peer_exr(path, c.header(), row_identity);
        exr_input_file file(path);
        EXPECT_EQ(file.channels, c.channels) << c.name;
        EXPECT_EQ(types_text(file.channel_data_types), c.types) << c.name;
        EXPECT_EQ(file.tile_width, c.tile_width) << c.name;
        EXPECT_EQ(file.tile_height, c.tile_height) << c.name;
        EXPECT_EQ(file.compression, c.compression) << c.name;
        EXPECT_FALSE(file.quality) << c.name;
        EXPECT_FALSE(file.timecode) << c.name;
        EXPECT_EQ(window_text(file.data_window), "{0, 0, 99, 99}") << c.name;
    }
}

// The quality comes from the DWA level attribute, and only for DWA compressions.
TEST(exr_input_file, quality_from_the_dwa_level) {
    struct level_case {
        const char* name;
        Imf::Compression compression;
        boost::optional<float> level;
        boost::optional<int> want;
    };
    // Level and quality run in opposite directions: 45 is quality 100, and 2000 or more is quality
    // 0. The scale is not linear, as level 1000, about midway, gives 19. A level that is not a
    // number gives no quality at all.
    const level_case cases[] = {
        {"dwaa level 45", Imf::DWAA_COMPRESSION, 45.0f, 100},
        {"dwab level 2000", Imf::DWAB_COMPRESSION, 2000.0f, 0},
        {"dwab level above 2000", Imf::DWAB_COMPRESSION, 9000.0f, 0},
        {"dwaa level 1000", Imf::DWAA_COMPRESSION, 1000.0f, 19},
        {"dwaa level not a number", Imf::DWAA_COMPRESSION, std::numeric_limits<float>::quiet_NaN(), boost::none},
        {"zip with a stray level", Imf::ZIP_COMPRESSION, 45.0f, boost::none},
        {"dwaa without a level", Imf::DWAA_COMPRESSION, boost::none, boost::none},
    };
    base_test::temp_dir dir;
    for (const auto& c : cases) {
        const std::string path = (dir.path() / "level.exr").string();
        Imf::Header header = header_of(0, 0, 99, 99, {"R", "G", "B"}, Imf::HALF, c.compression);
        // Added whatever the compression, so the zip file really carries a level that the reader
        // has to disregard.
        if (c.level) header.insert("dwaCompressionLevel", Imf::FloatAttribute(*c.level));
        write_peer_exr(path, header, row_identity);
        exr_input_file file(path);
        EXPECT_EQ(file.quality, c.want) << c.name;
        EXPECT_EQ(file.compression, exr_compression_name(c.compression)) << c.name;
    }
}

TEST(exr_input_file, windows_and_metadata) {
    base_test::temp_dir dir;
    const std::string path = (dir.path() / "windows.exr").string();
    // The data window sticks out of the picture on the left and right and covers only rows 5 to
    // 20, so the two windows cannot be mistaken for each other.
    Imf::Header header = header_of(-10, 5, 109, 20, {"R"}, Imf::HALF);
    header.insert("owner", Imf::StringAttribute("studio"));
    write_peer_exr(path, header, row_identity);
    exr_input_file file(path);
    EXPECT_EQ(window_text(file.data_window), "{-10, 5, 109, 20}");
    EXPECT_EQ(window_text(file.display_window), "{0, 0, 99, 99}");
    for (const char* name : {"channels", "compression", "dataWindow", "displayWindow", "lineOrder", "pixelAspectRatio",
                             "screenWindowCenter", "screenWindowWidth", "owner"}) {
        ASSERT_TRUE(file.metadata.count(name)) << name;
    }
    // The cast gives null if the attribute came back as another type, so the assertion must
    // precede the use of owner.
    const auto* owner = dynamic_cast<const Imf::StringAttribute*>(file.metadata.at("owner").get());
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->value(), "studio");
}

TEST(exr_input_file, first_valid_timecode_whatever_its_name) {
    struct timecode_case {
        const char* name;
        // The header keeps its attributes sorted by name, so aTimecode is met before timeCode and
        // the reader has to go on past the invalid one.
        std::map<std::string, Imf::TimeCode> attributes;
        int level;
        std::string want;  // empty: no timecode
        std::string warning;
    };
    // Built from the packed value, since the constructor that takes separate fields throws for an
    // hour above 23.
    const Imf::TimeCode hour_25(0x25000000u);  // BCD hours 2 and 5
    const timecode_case cases[] = {
        {"drop frame", {{"timeCode", Imf::TimeCode(1, 2, 3, 4, true)}}, 4, "01:02:03;04", ""},
        {"non-drop frame", {{"timeCode", Imf::TimeCode(23, 59, 59, 29)}}, 4, "23:59:59:29", ""},
        {"invalid, then a valid one of another name",
         {{"aTimecode", hour_25}, {"timeCode", Imf::TimeCode(10, 0, 0, 0)}},
         4,
         "10:00:00:00",
         "exr_input_file Warning: invalid timecode 25:00:00:00 read from file PATH will be ignored.\n"},
        {"only an invalid one",
         {{"timeCode", hour_25}},
         2,
         "",
         "exr_input_file Warning: invalid timecode 25:00:00:00 read from file PATH will be ignored.\n"},
        {"only an invalid one, warnings off", {{"timeCode", hour_25}}, 1, "", ""},
    };
    base_test::temp_dir dir;
    for (const auto& c : cases) {
        const std::string path = (dir.path() / "timecode.exr").string();
        Imf::Header header = rgba_half();
        for (const auto& a : c.attributes) header.insert(a.first, Imf::TimeCodeAttribute(a.second));
        write_peer_exr(path, header, row_identity);

        quelmar::logging::set_logging_level_in_scope level(c.level);
        // The logging level and the redirection must both be in place before the reader is
        // constructed, because its constructor emits the warning.
        warning_capture warnings;
        exr_input_file file(path);
        EXPECT_EQ(file.timecode ? file.timecode->get_value_as_string() : "", c.want) << c.name;
        std::string want_warning = c.warning;
        const auto at = want_warning.find("PATH");
        // The temporary path is known only at run time, so the table writes PATH for it. A case
        // that expects no warning has nothing to replace.
        if (at != std::string::npos) want_warning.replace(at, 4, path);
        EXPECT_EQ(warnings.text.str(), want_warning) << c.name;
    }
}

TEST(exr_input_file, open_errors) {
    base_test::temp_dir dir;
    const std::string missing = (dir.path() / "missing.exr").string();
    try {
        exr_input_file file(missing);
        // FAIL returns from the test instead of throwing, so the handler below cannot take it for
        // the expected error.
        FAIL() << "opened a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "exr_input_file Error: failed to open exr file " + missing);
    }
    const std::string text = (dir.path() / "text.exr").string();
    { std::ofstream(text) << "not an OpenEXR file"; }
    EXPECT_ANY_THROW(exr_input_file file(text));
}

// Rows arrive bottom-up: image row 0 is file row ymax; columns start at xmin.
TEST(exr_input_file, read_data_from_file_keeps_the_orientation) {
    base_test::temp_dir dir;
    const std::string path = (dir.path() / "rows.exr").string();
    write_peer_exr(path, header_of(-3, 5, 6, 12, {"G", "R"}, Imf::FLOAT), row_identity);
    exr_input_file file(path);
    struct rows_case {
        const char* name;
        int ymin, ymax;
    };
    const rows_case cases[] = {{"whole window", 5, 12}, {"middle rows", 7, 9}, {"one row", 12, 12}};
    for (const auto& c : cases) {
        quelmar_image::image<float> image(2, 2);
        // The image arrives with another size and with a channel the file does not have; the read
        // has to resize it and leave only G and R.
        image.clean_buffer("stale");
        file.read_data_from_file(image, -3, c.ymin, 6, c.ymax);
        std::vector<std::string> names;
        image.get_channel_names(&names);
        EXPECT_EQ(names, (std::vector<std::string>{"G", "R"})) << c.name;
        ASSERT_EQ(image.width, 10) << c.name;
        ASSERT_EQ(image.height, c.ymax - c.ymin + 1) << c.name;
        for (int row = 0; row < image.height; ++row) {
            const float* r = image.get_buffer("R", row, false);
            for (int x = 0; x < image.width; ++x) {
                // For the middle rows, 7 to 9, row 0 is file row 9 and x 0 is column -3, so the
                // first sample is 9 * 1000 - 3 = 8997. Row 2 is file row 7.
                ASSERT_EQ(r[x], row_identity(x - 3, c.ymax - row)) << c.name << " row " << row << " x " << x;
            }
        }
    }
}

TEST(exr_input_file, read_region) {
    struct region_case {
        const char* name;
        int data_xmin, data_ymin, data_xmax, data_ymax;
        // Right and top are excluded: left 12 and right 15 select columns 12 to 14.
        int left, bottom, right, top;
        std::string display, data;
    };
    // A region inside the picture but away from the stored pixels is no error: its data window
    // comes back as {1, 1, 0, 0}, which is empty because the maximum lies below the minimum.
    const region_case cases[] = {
        {"clipped to the picture", 0, 0, 99, 99, -10, -10, 20, 20, "{0, 0, 19, 19}", "{0, 0, 19, 19}"},
        {"columns cut on both sides", 10, 10, 19, 19, 12, 0, 15, 100, "{12, 0, 14, 99}", "{12, 10, 14, 19}"},
        {"outside the data window", 10, 10, 19, 19, 50, 50, 60, 60, "{50, 50, 59, 59}", "{1, 1, 0, 0}"},
        {"last column and row", 0, 0, 99, 99, 99, 99, 200, 200, "{99, 99, 99, 99}", "{99, 99, 99, 99}"},
    };
    base_test::temp_dir dir;
    for (const auto& c : cases) {
        const std::string path = (dir.path() / "region.exr").string();
        write_peer_exr(path, header_of(c.data_xmin, c.data_ymin, c.data_xmax, c.data_ymax, {"A", "R"}, Imf::HALF),
                       row_identity);
        exr_input_file file(path);
        const auto region = file.read_region(c.left, c.bottom, c.right, c.top);
        EXPECT_EQ(window_text(region->get_display_window()), c.display) << c.name;
        EXPECT_EQ(window_text(region->get_data_window()), c.data) << c.name;
        EXPECT_EQ(region->get_channels(), (std::vector<std::string>{"A", "R"})) << c.name;
        const auto& data = region->get_data_window();
        const quelmar_image::image<float>& pixels = region->get_image();
        // An empty data window still comes with a one-pixel image holding zero. The size checks
        // below would expect a width of 0 - 1 + 1 = 0, so this case has to leave before them.
        if (data.maximum.x < data.minimum.x) {
            EXPECT_EQ(pixels.width, 1) << c.name;
            EXPECT_EQ(pixels.get_buffer("R", 0, false)[0], 0.0f) << c.name;
            continue;
        }
        ASSERT_EQ(pixels.width, data.maximum.x - data.minimum.x + 1) << c.name;
        ASSERT_EQ(pixels.height, data.maximum.y - data.minimum.y + 1) << c.name;
        for (int row = 0; row < pixels.height; ++row) {
            for (int x = 0; x < pixels.width; ++x) {
                // The file stores halves, so the expectation is rounded the same way: 19019
                // becomes 19024, as halves between 16384 and 32768 are 16 apart.
                const float want = static_cast<float>(half(row_identity(data.minimum.x + x, data.maximum.y - row)));
                ASSERT_EQ(pixels.get_buffer("R", row, false)[x], want) << c.name << " row " << row << " x " << x;
            }
        }
    }
}

TEST(exr_input_file, region_display_window_keeps_its_origin) {
    base_test::temp_dir dir;
    const std::string path = (dir.path() / "origin.exr").string();
    Imf::Header header(Imath::Box2i(Imath::V2i(100, 200), Imath::V2i(199, 299)),
                       Imath::Box2i(Imath::V2i(100, 200), Imath::V2i(199, 299)));
    header.channels().insert("R", Imf::Channel(Imf::FLOAT));
    write_peer_exr(path, header, row_identity);
    exr_input_file file(path);
    // The region counts from the display window's corner: left 5 is column 105, and the excluded
    // right 15 ends at column 114. Rows become 210 to 229, and buffer row 0 is the last of them,
    // 229.
    const auto region = file.read_region(5, 10, 15, 30);
    EXPECT_EQ(window_text(region->get_display_window()), "{105, 210, 114, 229}");
    EXPECT_EQ(window_text(region->get_data_window()), "{105, 210, 114, 229}");
    EXPECT_EQ(region->get_image().get_buffer("R", 0, false)[0], row_identity(105, 229));
}

TEST(exr_input_file, region_errors) {
    struct error_case {
        const char* name;
        int left, bottom, right, top;
        std::string message;
    };
    // Equal bounds are refused like reversed ones. Touching the picture is not enough to intersect
    // it: left 100 is one past the last column, and right 0 ends at column -1.
    const error_case cases[] = {
        {"right at left", 5, 0, 5, 10, "exr_input_file.read_region() Error: right must be strictly greater than left"},
        {"top below bottom", 0, 5, 10, 4,
         "exr_input_file.read_region() Error: top must be strictly greater than bottom"},
        {"both wrong: right reported", 5, 5, 4, 4,
         "exr_input_file.read_region() Error: right must be strictly greater than left"},
        {"right of the picture", 100, 0, 120, 10,
         "exr_input_file.read_region() Error: region does not intersect with image"},
        {"left of the picture", -20, 0, 0, 10,
         "exr_input_file.read_region() Error: region does not intersect with image"},
        {"below the picture", 0, 100, 10, 120,
         "exr_input_file.read_region() Error: region does not intersect with image"},
        {"above the picture", 0, -20, 10, 0,
         "exr_input_file.read_region() Error: region does not intersect with image"},
    };
    base_test::temp_dir dir;
    const std::string path = (dir.path() / "errors.exr").string();
    write_peer_exr(path, rgba_half(), row_identity);
    // One reader serves the whole table, so a refused region must leave it usable for the next
    // call.
    exr_input_file file(path);
    for (const auto& c : cases) {
        try {
            file.read_region(c.left, c.bottom, c.right, c.top);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
}
