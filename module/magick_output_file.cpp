/*
 * Refuses every ImageMagick output with a std::runtime_error, from the constructor as well as from
 * the block writer.
 */
#include "module/magick_output_file.h"

#include <stdexcept>

namespace {
const char* const unsupported = "magick_output_file() Error: ImageMagick files are not supported in this build";
}

// The base constructor runs before the body, so an error it throws reaches the caller instead of
// this one.
magick_output_file::magick_output_file(const boost::filesystem::path&, const std::vector<std::string>& channels,
                                       const quelmar::graphics2d::boundrect2& data_window,
                                       const quelmar::graphics2d::boundrect2& display_window,
                                       const kalvo_file_channel_map& file_channel_map, const py_image_info& info)
    : output_image_file(channels, data_window, display_window, file_channel_map, info) {
    throw std::runtime_error(unsupported);
}

void magick_output_file::write_block_of_scanlines(kalvo_image&, int) { throw std::runtime_error(unsupported); }
