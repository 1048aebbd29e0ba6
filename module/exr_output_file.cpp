/*
 * Lets the common base class take the channels, windows, channel map and image information, then
 * refuses to write by throwing std::runtime_error. The untiled and tiled classes pass through the
 * same protected constructor and differ in the message they throw.
 */
#include "module/exr_output_file.h"

#include <stdexcept>

// Does not throw by itself, so an exception from here comes from the base class.
exr_output_file::exr_output_file(const std::vector<std::string>& channels,
                                 const quelmar::graphics2d::boundrect2& data_window,
                                 const quelmar::graphics2d::boundrect2& display_window,
                                 const kalvo_file_channel_map& file_channel_map, const py_image_info& info)
    : output_image_file(channels, data_window, display_window, file_channel_map, info) {}

// A subclass that can be constructed must override this, or its first block of scan lines throws.
void exr_output_file::write_block_of_scanlines(kalvo_image&, int) {
    throw std::runtime_error("exr_output_file() Error: OpenEXR files are not supported in this build");
}

// The initialiser list runs before the body, so bad arguments that the base class rejects are
// reported with its error, ahead of the one below. The path is unnamed and unused: no file is
// created.
exr_untiled_output_file::exr_untiled_output_file(const boost::filesystem::path&,
                                                 const std::vector<std::string>& channels,
                                                 const quelmar::graphics2d::boundrect2& data_window,
                                                 const quelmar::graphics2d::boundrect2& display_window,
                                                 const kalvo_file_channel_map& file_channel_map,
                                                 const py_image_info& info)
    : exr_output_file(channels, data_window, display_window, file_channel_map, info) {
    throw std::runtime_error("exr_untiled_output_file() Error: OpenEXR files are not supported in this build");
}

// Same order as the untiled constructor: base class first, then the refusal.
exr_tiled_output_file::exr_tiled_output_file(const boost::filesystem::path&, const std::vector<std::string>& channels,
                                             const quelmar::graphics2d::boundrect2& data_window,
                                             const quelmar::graphics2d::boundrect2& display_window,
                                             const kalvo_file_channel_map& file_channel_map,
                                             const py_image_info& info)
    : exr_output_file(channels, data_window, display_window, file_channel_map, info) {
    throw std::runtime_error("exr_tiled_output_file() Error: OpenEXR files are not supported in this build");
}
