/*
 * Converts an image into tightly packed 8-bit pixels, stored as blue, green, red, alpha. It works
 * on a display version of the image, checks the colour channels, and only then asks the caller for
 * the output memory. Rows are then filled in blocks, each writing its own part of the output.
 */
#include "module/image/image_argb32.h"

#include <stdexcept>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"

using float_image = quelmar_image::image<float>;
using quelmar_image::plane_row;

namespace image_argb32 {
namespace {

// Taking alpha as a callable lets the caller choose once per row between a real channel and a
// constant, with no test for each pixel.
template <class Alpha>
void write_row(uint8_t* o, const float* r, const float* g, const float* b, int width, Alpha alpha) {
    for (int x = 0; x < width; ++x, o += 4) {
        o[0] = to_byte(b[x]);
        o[1] = to_byte(g[x]);
        o[2] = to_byte(r[x]);
        o[3] = alpha(x);
    }
}

}  // namespace

// Widening before multiplying matters: 40000 by 40000 pixels need 6400000000 bytes, more than an
// int holds.
std::size_t byte_count(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void write(const kalvo_image& image, const std::function<uint8_t*(std::size_t)>& allocate) {
    // Must stay alive until the rows are written, as the channel pointers below refer to its
    // pixels.
    const auto display = image.create_display_image();
    const float_image& pixels = *display;
    const float* r0 = pixels.get_buffer("R", 0, true);
    const float* g0 = pixels.get_buffer("G", 0, true);
    const float* b0 = pixels.get_buffer("B", 0, true);
    // Alpha may be absent, unlike the colours; every pixel then gets 255.
    const float* a0 = pixels.get_buffer("A", 0, true);
    if (r0 == nullptr || g0 == nullptr || b0 == nullptr) {
        throw std::runtime_error("Missing one or more of R, G, B channels.");
    }
    const int width = pixels.width;
    const int height = pixels.height;
    const int stride = pixels.row_stride;
    uint8_t* const out = allocate(byte_count(width, height));
    const std::size_t out_row_bytes = byte_count(width, 1);
    quelmar_image::for_row_blocks(0, height, [&](int y0, int y1) {
        // With a height of 3, y = 0 fills output row 2 and y = 2 fills row 0. No two values of y
        // share an output row, so blocks need no locking.
        for (int y = y0; y < y1; ++y) {
            // Buffer rows are bottom-up, output rows top-down.
            uint8_t* o = out + static_cast<std::size_t>(height - 1 - y) * out_row_bytes;
            const float* r = plane_row(r0, y, stride);
            const float* g = plane_row(g0, y, stride);
            const float* b = plane_row(b0, y, stride);
            if (a0 != nullptr) {
                const float* a = plane_row(a0, y, stride);
                write_row(o, r, g, b, width, [a](int x) { return to_byte(a[x]); });
            } else {
                write_row(o, r, g, b, width, [](int) { return uint8_t{255}; });
            }
        }
    });
}

}  // namespace image_argb32
