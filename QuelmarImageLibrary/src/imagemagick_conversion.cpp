/*
 * Splits an interleaved ImageMagick image into four float planes scaled to 0..1, working on blocks
 * of rows in parallel. Pixel and plane pointers are fetched before the parallel part, so the
 * blocks only share them and each block writes its own rows.
 */
#include "QuelmarImageLibrary/src/imagemagick_conversion.h"

#include <stdexcept>
#include <string>

#include "QuelmarImageLibrary/src/parallel_rows.h"

namespace quelmar_image {
namespace imagemagick {

void convert_magick_to_quelmar(const Magick::Image& source, image<float>& dest) {
    const Magick::Geometry size = source.size();
    const size_t columns = size.width();
    const size_t rows = size.height();
    dest.set_size(static_cast<int>(columns), static_cast<int>(rows));
    float* red = dest.get_buffer("R", 0);
    float* green = dest.get_buffer("G", 0);
    float* blue = dest.get_buffer("B", 0);
    float* alpha = dest.get_buffer("A", 0);
    // An empty source still gives dest its size and the four channels; only the pixel fetch is
    // skipped.
    if (columns == 0 || rows == 0) return;

    const Magick::PixelPacket* pixels = source.getConstPixels(0, 0, columns, rows);
    if (!pixels)
        throw std::runtime_error("convert_magick_to_quelmar: ImageMagick gave no pixels for the " +
                                 std::to_string(columns) + " x " + std::to_string(rows) + " image");

    const int height = dest.height;
    const int stride = dest.row_stride;
    for_row_blocks(0, height, [&](int y0, int y1) {
        for (int o = y0; o < y1; ++o) {
            // Row order is reversed: with a height of 1080, destination row 0 takes source row
            // 1079. The source block has no row padding, so it advances by columns and not by
            // stride.
            const Magick::PixelPacket* in = pixels + static_cast<size_t>(height - 1 - o) * columns;
            float* r = plane_row(red, o, stride);
            float* g = plane_row(green, o, stride);
            float* b = plane_row(blue, o, stride);
            float* a = plane_row(alpha, o, stride);
            for (size_t i = 0; i < columns; ++i) {
                r[i] = static_cast<float>(in[i].red / 65535.0);
                g[i] = static_cast<float>(in[i].green / 65535.0);
                b[i] = static_cast<float>(in[i].blue / 65535.0);
                // Opacity runs against alpha: 0 becomes 1.0 and 65535 becomes 0.0.
                a[i] = static_cast<float>(1.0 - in[i].opacity / 65535.0);
            }
        }
    });
}

}  // namespace imagemagick
}  // namespace quelmar_image
