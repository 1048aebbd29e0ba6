/*
 * Declares a common base for OpenEXR output and two concrete kinds, scan-line and tiled, that are
 * constructed from a path. The base adds no path of its own and cannot be created directly by
 * callers, since its constructor is protected.
 */
#pragma once

#include <boost/filesystem/path.hpp>

#include "module/kalvo_image_file.h"

// Placeholders until the OpenEXR writers are built: the common output checks run, then every
// file is refused.
class exr_output_file : public output_image_file {
public:
    // first_row is ignored, as is the image: the call throws std::runtime_error.
    void write_block_of_scanlines(kalvo_image& image, int first_row) override;

protected:
    // Forwards its arguments unchanged to output_image_file.
    exr_output_file(const std::vector<std::string>& channels, const quelmar::graphics2d::boundrect2& data_window,
                    const quelmar::graphics2d::boundrect2& display_window,
                    const kalvo_file_channel_map& file_channel_map, const py_image_info& info);
};

class exr_untiled_output_file : public exr_output_file {
public:
    // Throws std::runtime_error even for valid arguments, once the base classes have accepted
    // them.
    exr_untiled_output_file(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                            const quelmar::graphics2d::boundrect2& data_window,
                            const quelmar::graphics2d::boundrect2& display_window,
                            const kalvo_file_channel_map& file_channel_map, const py_image_info& info);
};

class exr_tiled_output_file : public exr_output_file {
public:
    // Takes no tile size of its own and ends in a throw just like the untiled one.
    exr_tiled_output_file(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                          const quelmar::graphics2d::boundrect2& data_window,
                          const quelmar::graphics2d::boundrect2& display_window,
                          const kalvo_file_channel_map& file_channel_map, const py_image_info& info);
};
