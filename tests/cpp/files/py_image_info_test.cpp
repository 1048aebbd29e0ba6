/*
 * Exercises the settings object that describes an image to be written: tile size, compression,
 * quality, timecode and metadata. The tests set values through the public setters and read them
 * back through the getters, so a setter that refuses input is judged both by its message and by
 * what the getters still return. Two table-driven tests build a fresh object per row, which keeps
 * rows independent of each other. A helper swaps the buffer of standard output, because the
 * quality warning is printed there and not thrown.
 */
#include <gtest/gtest.h>

#include <boost/optional/optional_io.hpp>

#include <OpenEXR/ImfStringAttribute.h>

#include <iostream>
#include <sstream>
#include <stdexcept>

#include "module/files/py_image_info.h"

// Lets failed expectations on optional timecodes print them.
std::ostream& operator<<(std::ostream& out, const kalvo_timecode& tc) { return out << tc.get_value_as_string(); }

namespace {

// Captures what a call writes to standard output.
template <typename F>
std::string stdout_of(F call) {
    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    call();
    // Has to come before the function returns: the captured stream is destroyed then, and standard
    // output would be left pointing at its dead buffer.
    std::cout.rdbuf(old);
    return captured.str();
}

}  // namespace

TEST(py_image_info, starts_untiled_with_default_compression) {
    const py_image_info info;
    EXPECT_EQ(info.get_tile_width(), 0u);
    EXPECT_EQ(info.get_tile_height(), 0u);
    EXPECT_FALSE(info.is_tiled());
    EXPECT_EQ(info.get_compression(), "default");
    EXPECT_FALSE(info.get_quality());
    EXPECT_FALSE(info.get_timecode());
    EXPECT_TRUE(info.get_metadata().empty());
}

TEST(py_image_info, tile_size_needs_two_positive_numbers) {
    struct row {
        // Streamed into each expectation, so a failure names its row.
        const char* name;
        uint32_t width, height;
        bool accepted;
    };
    const row rows[] = {
        {"64 x 64", 64, 64, true}, {"64 x 0", 64, 0, false}, {"0 x 64", 0, 64, false},
        {"0 x 0", 0, 0, false},    {"1 x 4294967295", 1, 4294967295u, true},
    };
    for (const auto& r : rows) {
        py_image_info info;
        // Starts from a valid, unequal pair so that a refused call can be told from a half-applied
        // one. For 64 x 0 the width is fine but the height is not, and the getters must still give
        // 32 and 16, not 64 and 16.
        info.set_tile_size(32, 16);
        std::string message = "no error";
        try {
            info.set_tile_size(r.width, r.height);
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        EXPECT_EQ(message, r.accepted ? "no error" : "tileSize must be a tuple of two positive numbers, or None.")
            << r.name;
        EXPECT_EQ(info.get_tile_width(), r.accepted ? r.width : 32u) << r.name;
        EXPECT_EQ(info.get_tile_height(), r.accepted ? r.height : 16u) << r.name;
        // Holds for refused rows as well, since the earlier 32 x 16 is still in force.
        EXPECT_TRUE(info.is_tiled()) << r.name;
    }
    py_image_info info;
    info.set_tile_size(64, 64);
    info.clear_tile_size();
    EXPECT_FALSE(info.is_tiled());
    EXPECT_THROW(py_image_info::check_tile_size_count(3), std::runtime_error);
    EXPECT_NO_THROW(py_image_info::check_tile_size_count(2));
}

TEST(py_image_info, quality_outside_range_warns_and_keeps_the_old_value) {
    struct row {
        const char* name;
        boost::optional<int> quality;
        // What the getter returns after the call, given that 50 was set before it. None is a value
        // in its own right here: it replaces 50, whereas 101 and -1 leave it.
        boost::optional<int> kept;
        const char* printed;
    };
    const row rows[] = {
        {"0", 0, 0, ""},
        {"100", 100, 100, ""},
        {"none clears", boost::none, boost::none, ""},
        {"101", 101, 50,
         "ImageInfo.quality Warning: quality property needs to be set to a int value in the range [0..100]. Got 101. "
         "The quality will not be set.\n"},
        {"-1", -1, 50,
         "ImageInfo.quality Warning: quality property needs to be set to a int value in the range [0..100]. Got -1. "
         "The quality will not be set.\n"},
    };
    for (const auto& r : rows) {
        py_image_info info;
        info.set_quality(50);
        // The whole output is compared, so the rows with an empty string also prove that accepted
        // values print nothing.
        EXPECT_EQ(stdout_of([&] { info.set_quality_in_range(r.quality); }), r.printed) << r.name;
        EXPECT_EQ(info.get_quality(), r.kept) << r.name;
    }
    py_image_info info;
    info.set_quality(1000);
    EXPECT_EQ(info.get_quality(), 1000) << "the plain setter takes any value";
}

TEST(py_image_info, reset_keeps_quality_timecode_and_metadata) {
    py_image_info info;
    kalvo_metadata_map metadata;
    metadata["owner"] = boost::shared_ptr<Imf::Attribute>(new Imf::StringAttribute("me"));
    info.set_tile_size(64, 32);
    info.set_compression("piz");
    info.set_quality(90);
    info.set_timecode(kalvo_timecode(1, 2, 3, 4, true));
    info.set_metadata(metadata);
    // Touches the tile size and the compression; the three other settings must come through with
    // the values given above.
    info.reset();
    EXPECT_FALSE(info.is_tiled());
    EXPECT_EQ(info.get_compression(), "default");
    EXPECT_EQ(info.get_quality(), 90);
    EXPECT_EQ(info.get_timecode(), kalvo_timecode(1, 2, 3, 4, true));
    EXPECT_EQ(info.get_metadata().size(), 1u);
}

TEST(py_image_info, copies_share_attributes_but_not_values) {
    py_image_info info;
    kalvo_metadata_map metadata;
    metadata["owner"] = boost::shared_ptr<Imf::Attribute>(new Imf::StringAttribute("me"));
    info.set_metadata(metadata);
    // Feeds the object its own map back. The entry has to survive this, which the lookup of
    // "owner" in the copy confirms.
    info.set_metadata(info.get_metadata());
    info.set_timecode(kalvo_timecode(std::string("10:00:00;00")));
    info.set_compression("dwaa");

    py_image_info copy = info;
    // Compares addresses, not contents: copying the info duplicates the map but both maps point at
    // the same attribute object.
    EXPECT_EQ(copy.get_metadata().at("owner").get(), metadata.at("owner").get());
    EXPECT_EQ(copy.get_timecode(), info.get_timecode());
    copy.set_compression("zip");
    copy.set_timecode(boost::none);
    // Emptying the copy's map drops its pointers, while the original keeps its own entry and so
    // the attribute stays alive.
    copy.set_metadata({});
    EXPECT_EQ(info.get_compression(), "dwaa");
    EXPECT_TRUE(info.get_timecode());
    EXPECT_EQ(info.get_metadata().size(), 1u);
}
