/*
 * Picks the reader or writer class from the path's lower-cased extension and returns it as a
 * shared pointer to its base class. Both open functions use the same two helpers, so a name read
 * through OpenEXR is also written through it. No state is kept, and exceptions from the
 * constructors pass through.
 */
#include "module/files/kalvo_file_factory.h"

#include <boost/make_shared.hpp>

#include "module/files/exr_input_file.h"
#include "module/files/exr_output_file.h"
#include "module/files/magick_input_file.h"
#include "module/files/magick_output_file.h"

std::string kalvo_file_factory::lower_case_extension(const boost::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        // Only A to Z is changed, whatever the locale: ".EXR" becomes ".exr" and other bytes stay
        // as they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

// Expects lower case already: ".EXR" passed directly gives false.
bool kalvo_file_factory::is_exr_extension(const std::string& lower_case_extension) {
    return lower_case_extension == ".exr" || lower_case_extension == ".cxr";
}

boost::shared_ptr<input_image_file> kalvo_file_factory::open_input_file(const boost::filesystem::path& path) {
    if (is_exr_extension(lower_case_extension(path))) return boost::make_shared<exr_input_file>(path);
    return boost::make_shared<magick_input_file>(path);
}

boost::shared_ptr<output_image_file> kalvo_file_factory::open_output_file(
    const boost::filesystem::path& path, const std::vector<std::string>& channels,
    const quelmar::graphics2d::boundrect2& data_window, const quelmar::graphics2d::boundrect2& display_window,
    const kalvo_file_channel_map& file_channel_map, const py_image_info& info) {
    if (is_exr_extension(lower_case_extension(path))) {
        // The tile test applies to OpenEXR paths only; the other writer gets info as it is.
        if (info.is_tiled()) {
            return boost::make_shared<exr_tiled_output_file>(path, channels, data_window, display_window,
                                                             file_channel_map, info);
        }
        return boost::make_shared<exr_untiled_output_file>(path, channels, data_window, display_window,
                                                           file_channel_map, info);
    }
    return boost::make_shared<magick_output_file>(path, channels, data_window, display_window, file_channel_map,
                                                  info);
}
