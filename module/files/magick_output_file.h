#pragma once

// Magick++ includes <assert.h> inside its namespace unless it was included before.
#include <cassert>

#include <Magick++.h>

#include <boost/filesystem/path.hpp>
#include <boost/optional.hpp>

#include <cstdint>
#include <string>

#include "module/files/kalvo_image_file.h"

// Writer of every format other than OpenEXR: one ImageMagick image of the display window's size,
// filled block by block, written when the block ending at the data window's last row arrives.
// ImageMagick picks the format from the file name; the extension (the format name here) decides
// the compression names, the quality rules and the bit depth.
class magick_output_file : public output_image_file {
public:
    // A path without an extension throws std::out_of_range.
    magick_output_file(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                       const quelmar::graphics2d::boundrect2& data_window,
                       const quelmar::graphics2d::boundrect2& display_window,
                       const kalvo_file_channel_map& file_channel_map, const py_image_info& info);

    void write_block_of_scanlines(kalvo_image& image, int first_row) override;
    // Has ImageMagick write the whole image to its file name.
    void magick_write_to_file();

    // The compression type of a name that `format` accepts; none for any other pair.
    static boost::optional<MagickCore::CompressionType> to_magick_compression(const std::string& name,
                                                                              const std::string& format);
    // The depth `format` writes for a largest channel depth of `depth` bits.
    static uint64_t to_magick_bit_depth(uint64_t depth, const std::string& format);
    // The depth written: the largest mapped depth among R, G, B (and A with alpha), at least 1,
    // through to_magick_bit_depth.
    static uint64_t get_actual_magick_image_depth(const kalvo_file_channel_map& map, bool has_alpha,
                                                  const std::string& format);

private:
    Magick::Image m_image;
};
