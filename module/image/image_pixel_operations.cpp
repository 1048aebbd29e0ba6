/*
 * Runs arithmetic over the colour planes of the loaded float buffer, row by row, with blocks of
 * rows handed out by for_row_blocks. The premultiply pair shares for_colour_rows_with_alpha and
 * differs only in the row function; gamma gathers its own planes because it needs neither alpha
 * nor all three colours. Plane pointers are fetched before the parallel part and each row is
 * written by one block, so the blocks need no locking.
 */
#include "module/image/image_pixel_operations.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "module/image/float_power.h"

using float_image = quelmar_image::image<float>;
using quelmar_image::for_row_blocks;
using quelmar_image::plane_row;

namespace image_pixel_operations {
namespace {

struct colour_planes {
    float* rgb[3];
    float* alpha;  // null without "A"
};

// The loaded buffer's R, G, B and A planes; throws without all three colours.
colour_planes colour_planes_of(float_image& pixels) {
    // The colours are tested before the alpha, so an image that lacks one of them throws even when
    // it has no alpha either.
    for (const char* name : {"R", "G", "B"}) {
        if (pixels.buffers.count(name) == 0) throw std::runtime_error("Missing one or more of R, G, B channels.");
    }
    return {{pixels.get_buffer("R", 0), pixels.get_buffer("G", 0), pixels.get_buffer("B", 0)},
            pixels.buffers.count("A") != 0 ? pixels.get_buffer("A", 0) : nullptr};
}

// op(colour row, alpha row, width) on each colour plane of every row.
template <class RowOp>
void for_colour_rows_with_alpha(kalvo_image& image, RowOp op) {
    float_image& pixels = image.get_image();
    const colour_planes planes = colour_planes_of(pixels);
    if (planes.alpha == nullptr) return;
    const int width = pixels.width;
    const int stride = pixels.row_stride;
    for_row_blocks(0, pixels.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const float* a = plane_row(planes.alpha, y, stride);
            for (float* plane : planes.rgb) op(plane_row(plane, y, stride), a, width);
        }
    });
}

}  // namespace

void premultiply(kalvo_image& image) {
    for_colour_rows_with_alpha(image, [](float* c, const float* a, int width) {
        for (int x = 0; x < width; ++x) c[x] *= a[x];
    });
}

void unpremultiply(kalvo_image& image) {
    for_colour_rows_with_alpha(image, [](float* c, const float* a, int width) {
        // A colour of 0.2 with alpha 0.5 becomes 0.4; with alpha 0 the division would give
        // infinity or NaN.
        for (int x = 0; x < width; ++x) c[x] = a[x] != 0.0f ? c[x] / a[x] : c[x];
    });
}

void apply_gamma(kalvo_image& image, float gamma) {
    float_image& pixels = image.get_image();
    if (gamma < 0.0f) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(gamma));
        throw std::runtime_error(std::string("Image.ApplyGamma() Error: gamma cannot be negative: gamma = ") + text);
    }
    // Built once and shared by all the row blocks as a const object.
    const float_power power(static_cast<double>(gamma));
    std::vector<float*> planes;
    for (const char* name : {"R", "G", "B"}) {
        if (pixels.buffers.count(name) != 0) planes.push_back(pixels.get_buffer(name, 0));
    }
    const int width = pixels.width;
    const int stride = pixels.row_stride;
    for_row_blocks(0, pixels.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (float* plane : planes) power.apply_odd(plane_row(plane, y, stride), width);
        }
    });
}

}  // namespace image_pixel_operations
