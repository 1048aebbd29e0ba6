#pragma once

#include "module/image/kalvo_image.h"

// Per-pixel operations of Python's Image on the float buffer, rows in parallel. They load the image;
// "R", "G", "B" are the colour channels and "A" the alpha, other channels are never touched.
namespace image_pixel_operations {

// R, G, B times A. Needs R, G and B; without A nothing changes.
void premultiply(kalvo_image& image);
// R, G, B divided by A where A is not 0 (a NaN alpha divides); other pixels keep their colour.
void unpremultiply(kalvo_image& image);
// v^gamma, odd-symmetric for negative values, on each of R, G, B the image has. A negative gamma
// is refused; a NaN gamma is not.
void apply_gamma(kalvo_image& image, float gamma);

}  // namespace image_pixel_operations
