/*
 * Copies decoded RGB24 video frames into the float planes of an image and strips channels that are
 * not wanted. Bytes become floats through a table built once, and blocks of rows are converted in
 * parallel, each writing rows of its own.
 */
#include "module/video/rgb_frame_to_image.h"

#include <algorithm>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "module/video/ffmpeg_headers.h"

void remove_extra_channels(quelmar_image::image<float>& image, const std::vector<std::string>& names) {
    std::vector<std::string> present;
    image.get_channel_names(&present);
    // Walks a separate list of names, because purging changes the image's own set of channels.
    for (const auto& name : present)
        if (std::find(names.begin(), names.end(), name) == names.end()) image.purge_buffer(name);
}

namespace {

// v / 255 in single precision for every byte, the division done once.
struct byte_to_unit_table {
    float values[256];
    byte_to_unit_table() {
        for (int i = 0; i < 256; ++i) values[i] = i / 255.0f;
    }
};

}  // namespace

void rgb_AVFrame_to_quelmar_image(quelmar_image::image<float>& image, const AVFrame& frame) {
    static const byte_to_unit_table table;
    const float* const unit = table.values;
    const int width = image.width, height = image.height;
    // Fetched before the parallel part, since making a missing channel changes the image.
    float* const r_plane = image.get_buffer("R", 0);
    float* const g_plane = image.get_buffer("G", 0);
    float* const b_plane = image.get_buffer("B", 0);
    const int stride = image.row_stride;
    quelmar_image::for_row_blocks(0, height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // Turns the picture over: in 1080 rows, image row 0 reads frame row 1079. The widening
            // cast keeps the byte offset from overflowing int.
            const uint8_t* __restrict src =
                frame.data[0] + static_cast<std::ptrdiff_t>(height - 1 - y) * frame.linesize[0];
            float* __restrict r = quelmar_image::plane_row(r_plane, y, stride);
            float* __restrict g = quelmar_image::plane_row(g_plane, y, stride);
            float* __restrict b = quelmar_image::plane_row(b_plane, y, stride);
            for (int x = 0; x < width; ++x) {
                r[x] = unit[src[3 * x]];
                g[x] = unit[src[3 * x + 1]];
                b[x] = unit[src[3 * x + 2]];
            }
        }
    });
}
