#pragma once

#include <cstdint>

#include <boost/filesystem/path.hpp>

// What the module takes from a PNG file's header (IHDR). Sizes are as libpng accepted them;
// the caller judges them.
struct png_header {
    uint32_t width = 0;
    uint32_t height = 0;
    int color_type = 0;  // PNG_COLOR_TYPE_*; the value 4 bit is alpha
    int bit_depth = 0;
};

// Reads the signature and the chunks before the image data with libpng. Every libpng error
// (damaged or truncated header) becomes a std::runtime_error naming the file; nothing is left open.
png_header read_png_header(const boost::filesystem::path& path);

// Whether the file begins with the eight bytes of the PNG signature; false when it cannot be read.
bool has_png_signature(const boost::filesystem::path& path);
