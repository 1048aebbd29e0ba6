#pragma once

// Magick++ includes <assert.h> inside its namespace unless it was included before.
#include <cassert>

#include <Magick++.h>

#include <boost/filesystem/path.hpp>

#include <string>

#include "module/files/kalvo_image_file.h"

// Reader of every format other than OpenEXR. The constructor pings the file through ImageMagick
// and, for DPX and PNG, reads the header itself (DPX also yields the television time code).
// The pixels are decoded once, on first demand, and kept until the reader goes.
class magick_input_file : public input_image_file {
public:
    explicit magick_input_file(const boost::filesystem::path& path);

    // Region [left, right) x [bottom, top) in ImageMagick's pixel coordinates (origin top-left,
    // y down), clipped to the image; the result's windows start at (0, 0).
    boost::shared_ptr<kalvo_image> read_region(int left, int bottom, int right, int top) override;
    // Planes "R", "G", "B" and, when ImageMagick decoded alpha, "A", as quantum / 65535.
    void read_data_from_file(quelmar_image::image<float>& image, int xmin, int ymin, int xmax, int ymax) override;

    // "undefined", "none", "jpeg", "lzw", "rle", "zip"; "unknown" for every other type.
    static std::string compression_name(MagickCore::CompressionType type);

private:
    void read_pixels_once();

    Magick::Image m_image;  // empty until the pixels are first asked for
    bool m_image_read = false;
    std::string m_path;  // native
};
