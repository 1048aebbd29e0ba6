/*
 * Holds the fields shared by the image file classes and the channel check used before writing. The
 * output constructor passes channels and windows to the base, checks the channel map, then copies
 * the settings from info, so a derived constructor finds them ready.
 */
#include "module/files/kalvo_image_file.h"

#include <algorithm>
#include <stdexcept>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_window.h"

kalvo_image_file::kalvo_image_file()
    : data_window(kalvo_window::empty()), display_window(kalvo_window::empty()) {}

kalvo_image_file::kalvo_image_file(const std::vector<std::string>& channels,
                                   const quelmar::graphics2d::boundrect2& data_window,
                                   const quelmar::graphics2d::boundrect2& display_window,
                                   const kalvo_file_channel_map& channel_data_types)
    : channels(channels),
      data_window(data_window),
      display_window(display_window),
      channel_data_types(channel_data_types) {}

kalvo_image_file::~kalvo_image_file() = default;

output_image_file::output_image_file(const std::vector<std::string>& channels,
                                     const quelmar::graphics2d::boundrect2& data_window,
                                     const quelmar::graphics2d::boundrect2& display_window,
                                     const kalvo_file_channel_map& file_channel_map, const py_image_info& info)
    : kalvo_image_file(channels, data_window, display_window, file_channel_map) {
    check_file_channel_map(channels, file_channel_map, "kalvo_image_file() Error: ");
    // Two nonzero sizes are what makes the OpenEXR writer lay out its header in tiles.
    tile_width = static_cast<int>(info.get_tile_width());
    tile_height = static_cast<int>(info.get_tile_height());
    compression = info.get_compression();
    quality = info.get_quality();
    timecode = info.get_timecode();
}

// Default for writers with nothing left to complete; exr_output_file overrides it to finish its
// file.
void output_image_file::close() {}

void assert_has_channels(const quelmar_image::image<float>& image, const std::vector<std::string>& channels,
                         const std::string& prefix) {
    // Sorted copies are compared, so order does not matter and the caller's list is untouched: R,
    // G, B matches B, G, R, while a missing or an extra channel throws.
    std::vector<std::string> have;
    image.get_channel_names(&have);
    std::sort(have.begin(), have.end());
    std::vector<std::string> want = channels;
    std::sort(want.begin(), want.end());
    if (have != want) {
        throw std::runtime_error(
            prefix + "trying to write to file an image having channels different from final image channels.");
    }
}
