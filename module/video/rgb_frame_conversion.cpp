#include "module/video/rgb_frame_conversion.h"

#include <cstddef>
#include <vector>

#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "QuelmarImageLibrary/src/simd_float4.h"

namespace {

namespace simd = quelmar_image::simd;
typedef unsigned char byte4 __attribute__((vector_size(4)));

inline std::uint8_t to_byte(float value) {
    const float scaled = value * 255.0f;
    // Written so that NaN fails the first test and becomes 0.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint8_t>(scaled);
}

// to_byte on four lanes at once, lane for lane the same bytes: a NaN lane fails the first test.
inline byte4 to_bytes(simd::float4 value) {
    const simd::float4 zero = simd::splat<simd::float4>(0.0f);
    const simd::float4 top = simd::splat<simd::float4>(255.0f);
    simd::float4 scaled = value * top;
    scaled = scaled > zero ? scaled : zero;
    scaled = scaled < top ? scaled : top;
    return __builtin_convertvector(__builtin_convertvector(scaled, simd::int4), byte4);
}

// One plane row as bytes; a missing plane gives zeros.
void row_to_bytes(const float* in, int width, std::uint8_t* out) {
    if (!in) {
        for (int x = 0; x < width; ++x) out[x] = 0;
        return;
    }
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const byte4 bytes = to_bytes(simd::load<simd::float4>(in + x));
        __builtin_memcpy(out + x, &bytes, sizeof bytes);
    }
    for (; x < width; ++x) out[x] = to_byte(in[x]);
}

}  // namespace

void quelmar_image_rows_to_rgb(const quelmar_image::image<float>& image, int first_row, int last_row,
                               std::uint8_t* rows, int row_bytes) {
    const char* const names[3] = {"R", "G", "B"};
    const float* planes[3];
    for (int c = 0; c < 3; ++c) planes[c] = image.get_buffer(names[c], 0, true);
    const int width = image.width, height = image.height;
    // The three channels of a row as bytes, then interleaved into the packed row.
    std::vector<std::uint8_t> channel_rows(3 * static_cast<std::size_t>(width));
    std::uint8_t* const r = channel_rows.data();
    std::uint8_t* const g = r + width;
    std::uint8_t* const b = g + width;
    std::uint8_t* const channel[3] = {r, g, b};
    for (int y = first_row; y < last_row; ++y) {
        const int source_row = height - 1 - y;
        for (int c = 0; c < 3; ++c)
            row_to_bytes(planes[c] ? quelmar_image::plane_row(planes[c], source_row, image.row_stride) : nullptr,
                         width, channel[c]);
        std::uint8_t* out = rows + static_cast<std::ptrdiff_t>(y) * row_bytes;
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = r[x];
            out[1] = g[x];
            out[2] = b[x];
        }
    }
}

void quelmar_image_to_rgb(const quelmar_image::image<float>& image, std::uint8_t* rows, int row_bytes) {
    quelmar_image::for_row_blocks(0, image.height, [&](int y0, int y1) {
        quelmar_image_rows_to_rgb(image, y0, y1, rows, row_bytes);
    });
}
