/*
 * Checks reading, replacing and removing the "_tile_AxB_" tag in file names. Where a name has
 * several tags the first one counts, even if it is in a directory. Reading reports a malformed tag
 * with an exception, while replacing and removing return such a name unchanged.
 */
#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include <stdexcept>
#include <string>

#include "base/paths.h"

namespace files = quelmar::files;

TEST(tile_tags, get_tile_from_filename) {
    enum outcome { ok, bad_cast, no_tag };
    // Numbers are stored one at a time from left to right, so a failure leaves the earlier ones
    // set: "a_tile_1x2_3x4" stores 1, 2 and 3, then fails because the 4 has no closing underscore.
    // 99999999999 fails as it doesn't fit an int.
    const struct {
        const char* name;
        outcome want;
        int a, b, c, d;  // the outputs afterwards; -9 stays untouched
    } rows[] = {
        {"a_tile_1x2_3x4_.exr", ok, 1, 2, 3, 4},
        {"a_tile_+1x-2_3x4_.exr", ok, 1, -2, 3, 4},
        {"/r/a_tile_10x20_30x40_b_tile_5x5_6x6_.exr", ok, 10, 20, 30, 40},
        {"a_tile_1x2_.exr", bad_cast, 1, 2, -9, -9},
        {"a_tile_1x2_3x4", bad_cast, 1, 2, 3, -9},
        {"a_tile_1xq_3x4_.exr", bad_cast, 1, -9, -9, -9},
        {"a_tile_x2_3x4_.exr", bad_cast, -9, -9, -9, -9},
        {"a_tile_99999999999x2_3x4_.exr", bad_cast, -9, -9, -9, -9},
        {"a_tile_1", bad_cast, -9, -9, -9, -9},
        {"a.exr", no_tag, -9, -9, -9, -9},
    };
    for (const auto& r : rows) {
        int a = -9, b = -9, c = -9, d = -9;
        try {
            files::get_tile_from_filename(r.name, a, b, c, d);
            EXPECT_EQ(r.want, ok) << r.name;
        } catch (const boost::bad_lexical_cast&) {
            EXPECT_EQ(r.want, bad_cast) << r.name;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(r.want, no_tag) << r.name;
            EXPECT_EQ(e.what(), "get_tile_from_filename: Filename \"" + std::string(r.name) + "\" did not contain a _tile_ tag.");
        }
        EXPECT_EQ(a, r.a) << r.name;
        EXPECT_EQ(b, r.b) << r.name;
        EXPECT_EQ(c, r.c) << r.name;
        EXPECT_EQ(d, r.d) << r.name;
    }
}

TEST(tile_tags, replace_and_remove_first_pair) {
    // Just the first pair is touched. Removal takes both its underscores along:
    // "beauty_tile_2x3_4x4_.exr" loses "_tile_2x3_" and becomes "beauty4x4_.exr".
    const struct {
        const char* name;
        const char* replaced;  // with 1 and -1
        const char* removed;
    } rows[] = {
        {"beauty_tile_2x3_4x4_.exr", "beauty_tile_1x-1_4x4_.exr", "beauty4x4_.exr"},
        {"beauty_tile_2x3_.exr", "beauty_tile_1x-1_.exr", "beauty.exr"},
        {"/r_tile_0x0_/b_tile_2x3_.exr", "/r_tile_1x-1_/b_tile_2x3_.exr", "/r/b_tile_2x3_.exr"},
        {"beauty.exr", "beauty.exr", "beauty.exr"},
        // An incomplete tag leaves the name alone.
        {"beauty_tile_2", "beauty_tile_2", "beauty_tile_2"},
        {"beauty_tile_2x3", "beauty_tile_2x3", "beauty_tile_2x3"},
        {"x_a_tile_", "x_a_tile_", "x_a_tile_"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(files::replace_tile_in_filename(r.name, 1, -1), r.replaced) << r.name;
        EXPECT_EQ(files::remove_tile_tag_from_filename(r.name), r.removed) << r.name;
    }
}
