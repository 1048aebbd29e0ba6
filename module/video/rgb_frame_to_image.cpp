#include "module/video/rgb_frame_to_image.h"

#include <algorithm>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "module/video/ffmpeg_headers.h"

void remove_extra_channels(quelmar_image::image<float>& image, const std::vector<std::string>& names) {
    std::vector<std::string> present;
    image.get_channel_names(&present);
    for (const auto& name : present)
        if (std::find(names.begin(), names.end(), name) == names.end()) image.purge_buffer(name);
}

void rgb_AVFrame_to_quelmar_image(quelmar_image::image<float>& image, const AVFrame& frame) {
    const int width = image.width, height = image.height;
    float* const r_plane = image.get_buffer("R", 0);
    float* const g_plane = image.get_buffer("G", 0);
    float* const b_plane = image.get_buffer("B", 0);
    const int stride = image.row_stride;
    quelmar_image::for_row_blocks(0, height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* src = frame.data[0] + static_cast<std::ptrdiff_t>(height - 1 - y) * frame.linesize[0];
            float* r = quelmar_image::plane_row(r_plane, y, stride);
            float* g = quelmar_image::plane_row(g_plane, y, stride);
            float* b = quelmar_image::plane_row(b_plane, y, stride);
            for (int x = 0; x < width; ++x, src += 3) {
                r[x] = src[0] / 255.0f;
                g[x] = src[1] / 255.0f;
                b[x] = src[2] / 255.0f;
            }
        }
    });
}
