/*
 * Converts in both directions between OpenEXR compression values and names through one table, and
 * between DWA levels and qualities through a logarithm and its matching exponential.
 */
#include "module/files/exr_attributes.h"

#include <cmath>

namespace {

// Indexed by the OpenEXR compression value.
const char* const compression_names[] = {"none", "rle",  "zips", "zip",  "piz",
                                         "pxr24", "b44", "b44a", "dwaa", "dwab"};
constexpr int compression_name_count = sizeof(compression_names) / sizeof(compression_names[0]);

}  // namespace

const char* const exr_dwa_level_attribute = "dwaCompressionLevel";

std::string exr_compression_name(Imf::Compression compression) {
    const int value = static_cast<int>(compression);
    // Checked on both sides before indexing; "unknown" is not in the table, so it does not convert
    // back.
    if (value < 0 || value >= compression_name_count) return "unknown";
    return compression_names[value];
}

Imf::Compression exr_default_compression(bool tiled) {
    return tiled ? Imf::ZIP_COMPRESSION : Imf::ZIPS_COMPRESSION;
}

boost::optional<Imf::Compression> exr_compression_from_name(const std::string& name, bool tiled) {
    if (name == "default" || name == "undefined") return exr_default_compression(tiled);
    for (int value = 0; value < compression_name_count; ++value) {
        // The position is the enum value, so the table's order must not change.
        if (name == compression_names[value]) return static_cast<Imf::Compression>(value);
    }
    return boost::none;
}

boost::optional<int> exr_quality_from_dwa_level(float level) {
    // NaN would slip past both comparisons below, and converting it to int is undefined.
    if (std::isnan(level)) return boost::none;
    float held = level;
    if (held > 2000.0f) {
        held = 2000.0f;
    } else if (held < 48.0f) {
        held = 48.0f;
    }
    // Adding 0.5 before floor rounds to nearest. Level 2000 gives 0 and level 48 gives about
    // 99.86, so 100.
    return static_cast<int>(std::floor((7.601347459514906 - std::log(static_cast<double>(held))) / 0.03735351632 + 0.5));
}

float exr_dwa_level_from_quality(int quality) {
    // Quality 50 gives a level of about 309.1, which converts back to 50.
    return static_cast<float>(2000.890198 * std::exp(-0.03735351632 * static_cast<double>(quality)));
}
