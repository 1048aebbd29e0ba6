/*
 * Pins the conversions between EXR compression values and their names, and between DWA compression
 * levels and a quality from 0 to 100. Both are checked in the two directions, with tables of cases
 * for defaults, unknown names and out-of-range numbers. Names and levels that cannot be converted
 * give an empty optional.
 */
#include "module/files/exr_attributes.h"

#include <gtest/gtest.h>

#include <boost/optional/optional_io.hpp>

#include <cmath>
#include <limits>
#include <string>

TEST(ExrAttributes, CompressionNamesBothWays) {
    struct compression_case {
        const char* name;
        int value;
    };
    // The numbers are the values of OpenEXR's Compression enum, so a name tied to the wrong
    // enumerator fails here. An explicit name gives the same result for tiled and scan-line files.
    const compression_case cases[] = {{"none", 0}, {"rle", 1},  {"zips", 2}, {"zip", 3},  {"piz", 4},
                                      {"pxr24", 5}, {"b44", 6}, {"b44a", 7}, {"dwaa", 8}, {"dwab", 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(exr_compression_name(static_cast<Imf::Compression>(c.value)), c.name) << c.name;
        for (bool tiled : {false, true}) {
            auto found = exr_compression_from_name(c.name, tiled);
            ASSERT_TRUE(found) << c.name;
            EXPECT_EQ(static_cast<int>(*found), c.value) << c.name;
        }
    }
    EXPECT_EQ(exr_compression_name(static_cast<Imf::Compression>(10)), "unknown");
    EXPECT_EQ(exr_compression_name(static_cast<Imf::Compression>(-1)), "unknown");
}

TEST(ExrAttributes, DefaultAndUnknownCompressionNames) {
    struct name_case {
        const char* what;
        std::string name;
        bool tiled;
        bool known;
        Imf::Compression want;
    };
    // The tiled flag matters for "default" and "undefined". Matching is exact, so capitals or a
    // trailing blank make a name unknown. `want` is not read in rows where `known` is false.
    const name_case cases[] = {
        {"default scan-line", "default", false, true, Imf::ZIPS_COMPRESSION},
        {"default tiled", "default", true, true, Imf::ZIP_COMPRESSION},
        {"undefined scan-line", "undefined", false, true, Imf::ZIPS_COMPRESSION},
        {"undefined tiled", "undefined", true, true, Imf::ZIP_COMPRESSION},
        {"capitals", "DWAA", false, false, Imf::NO_COMPRESSION},
        {"empty", "", true, false, Imf::NO_COMPRESSION},
        {"unknown", "unknown", false, false, Imf::NO_COMPRESSION},
        {"trailing blank", "zip ", false, false, Imf::NO_COMPRESSION},
    };
    for (const auto& c : cases) {
        auto found = exr_compression_from_name(c.name, c.tiled);
        // Must be an ASSERT, because the optional is dereferenced below when a value is expected.
        ASSERT_EQ(static_cast<bool>(found), c.known) << c.what;
        if (c.known) {
            EXPECT_EQ(*found, c.want) << c.what;
        }
    }
    EXPECT_EQ(exr_default_compression(false), Imf::ZIPS_COMPRESSION);
    EXPECT_EQ(exr_default_compression(true), Imf::ZIP_COMPRESSION);
}

TEST(ExrAttributes, QualityFromDwaLevel) {
    struct level_case {
        const char* name;
        float level;
        boost::optional<int> want;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Higher levels mean lower quality, and results are clamped to 0 and 100, infinities included.
    // NaN has no place in that order and gives none.
    const level_case cases[] = {
        {"below the floor", 45.0f, 100},
        {"floor", 48.0f, 100},
        {"middle", 1000.0f, 19},
        {"ceiling", 2000.0f, 0},
        {"above the ceiling", 5000.0f, 0},
        {"zero", 0.0f, 100},
        {"negative", -3.0f, 100},
        {"infinite", inf, 0},
        {"negative infinite", -inf, 100},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), boost::none},
    };
    for (const auto& c : cases) EXPECT_EQ(exr_quality_from_dwa_level(c.level), c.want) << c.name;
}

TEST(ExrAttributes, DwaLevelFromQualityAndBack) {
    // The three levels lie on an exponential: the ends differ by a factor of about 41.9, and
    // 2000.89 / 41.9^0.45 is about 372.6. On the same curve level 1000 falls at 18.6, which
    // matches the 19 expected above.
    EXPECT_NEAR(exr_dwa_level_from_quality(0), 2000.89f, 0.005f);
    EXPECT_NEAR(exr_dwa_level_from_quality(45), 372.58f, 0.005f);
    EXPECT_NEAR(exr_dwa_level_from_quality(100), 47.75f, 0.005f);
    // Neighbouring qualities differ by nearly 4% in level, enough for rounding to bring back the
    // same integer.
    for (int q = 0; q <= 100; ++q) EXPECT_EQ(exr_quality_from_dwa_level(exr_dwa_level_from_quality(q)), q) << q;
}
