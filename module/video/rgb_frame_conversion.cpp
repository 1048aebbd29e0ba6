#include "module/video/rgb_frame_conversion.h"

#include <cstddef>

#include "QuelmarImageLibrary/src/parallel_rows.h"

namespace {

inline std::uint8_t to_byte(float value) {
    const float scaled = value * 255.0f;
    // Written so that NaN fails the first test and becomes 0.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint8_t>(scaled);
}

}  // namespace

void quelmar_image_to_rgb(const quelmar_image::image<float>& image, std::uint8_t* rows, int row_bytes) {
    const char* const names[3] = {"R", "G", "B"};
    const float* planes[3];
    for (int c = 0; c < 3; ++c) planes[c] = image.get_buffer(names[c], 0, true);
    const int width = image.width, height = image.height;

    quelmar_image::for_row_blocks(0, height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* out = rows + static_cast<std::ptrdiff_t>(y) * row_bytes;
            const int source_row = height - 1 - y;
            for (int c = 0; c < 3; ++c) {
                std::uint8_t* o = out + c;
                if (!planes[c]) {
                    for (int x = 0; x < width; ++x) o[3 * x] = 0;
                    continue;
                }
                const float* in = quelmar_image::plane_row(planes[c], source_row, image.row_stride);
                for (int x = 0; x < width; ++x) o[3 * x] = to_byte(in[x]);
            }
        }
    });
}
