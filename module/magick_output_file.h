#pragma once

#include <boost/filesystem/path.hpp>

#include "module/kalvo_image_file.h"

// Placeholder until the ImageMagick writer is built: the common output checks run, then every
// file is refused.
class magick_output_file : public output_image_file {
public:
    magick_output_file(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                       const quelmar::graphics2d::boundrect2& data_window,
                       const quelmar::graphics2d::boundrect2& display_window,
                       const kalvo_file_channel_map& file_channel_map, const py_image_info& info);
    void write_block_of_scanlines(kalvo_image& image, int first_row) override;
};
