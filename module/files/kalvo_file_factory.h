#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

#include "base/geometry.h"
#include "module/files/kalvo_image_file.h"

// The only way the module opens image files: the class is chosen by the file name's extension,
// compared without regard to ASCII case. ".exr" and ".cxr" are OpenEXR; anything else, and no
// extension, goes to ImageMagick.
class kalvo_file_factory {
public:
    // Reads the header only; the reader's errors reach the caller unchanged.
    static boost::shared_ptr<input_image_file> open_input_file(const boost::filesystem::path& path);

    // OpenEXR files are tiled when `info` has a tile size; ImageMagick picks its format from the path.
    static boost::shared_ptr<output_image_file> open_output_file(
        const boost::filesystem::path& path, const std::vector<std::string>& channels,
        const quelmar::graphics2d::boundrect2& data_window, const quelmar::graphics2d::boundrect2& display_window,
        const kalvo_file_channel_map& file_channel_map, const py_image_info& info);

    // The extension of the path's file name, from its last dot, ASCII letters lower-cased;
    // empty when there is none.
    static std::string lower_case_extension(const boost::filesystem::path& path);
    static bool is_exr_extension(const std::string& lower_case_extension);
};
