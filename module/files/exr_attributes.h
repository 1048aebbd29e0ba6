#pragma once

#include <OpenEXR/ImfCompression.h>

#include <boost/optional.hpp>

#include <string>

// Translation between OpenEXR header values and the file properties: compression names and the DWA
// compression level that stands for a quality 0..100.

// The name the file properties carry for an OpenEXR compression; "unknown" for a value without one.
std::string exr_compression_name(Imf::Compression compression);

// The compression a name selects (names are case-sensitive); none for a name outside the table.
// "default" and "undefined" select ZIP for tiled files and ZIPS for scan-line files.
boost::optional<Imf::Compression> exr_compression_from_name(const std::string& name, bool tiled);

// ZIP for tiled files, ZIPS for scan-line files.
Imf::Compression exr_default_compression(bool tiled);

// Quality of a DWA level: the level is held to [48, 2000] first; a NaN level has no quality.
boost::optional<int> exr_quality_from_dwa_level(float level);

// DWA level of a quality already held to 0..100: 2000.890198 * e^(-0.03735351632 * q).
float exr_dwa_level_from_quality(int quality);

// Name of the header attribute that carries the DWA level (a float).
extern const char* const exr_dwa_level_attribute;
