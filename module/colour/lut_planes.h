#pragma once

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"

class kalvo_image;

// The planes a table transforms: the first rows of "R", "G", "B" and "A" (null without alpha),
// each plane `row_stride` bytes from one row to the next.
struct lut_planes {
    float* r = nullptr;
    float* g = nullptr;
    float* b = nullptr;
    float* a = nullptr;
    int width = 0;
    int height = 0;
    int row_stride = 0;
};

// The curve tables' error for an image without "R", "G" or "B".
const char* const curve_lut_missing_rgb = "Image is missing one or more of the required R, G, B channels.";

// False, with nothing loaded, when the image's data window is empty. Otherwise loads the image
// and fills `planes`; a missing "R", "G" or "B" throws std::runtime_error(missing_message) and a
// null image std::invalid_argument.
bool find_lut_planes(kalvo_image* image, const char* missing_message, lut_planes& planes);

// op(r, g, b) on every pixel of the planes, rows in parallel on the worker pool; each row's
// buffers are looked up once.
template <class PixelOp>
void for_each_rgb_pixel(const lut_planes& planes, const PixelOp& op) {
    quelmar_image::for_row_blocks(0, planes.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            float* r = quelmar_image::plane_row(planes.r, y, planes.row_stride);
            float* g = quelmar_image::plane_row(planes.g, y, planes.row_stride);
            float* b = quelmar_image::plane_row(planes.b, y, planes.row_stride);
            for (int x = 0; x < planes.width; ++x) op(r[x], g[x], b[x]);
        }
    });
}

// op(r, g, b, width) on every row of the planes, rows in parallel on the worker pool.
template <class RowOp>
void for_each_rgb_row(const lut_planes& planes, const RowOp& op) {
    quelmar_image::for_row_blocks(0, planes.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            op(quelmar_image::plane_row(planes.r, y, planes.row_stride),
               quelmar_image::plane_row(planes.g, y, planes.row_stride),
               quelmar_image::plane_row(planes.b, y, planes.row_stride), planes.width);
        }
    });
}
