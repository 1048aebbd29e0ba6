#pragma once

#include <Magick++.h>

#include "QuelmarImageLibrary/src/image_base.h"

namespace quelmar_image {
namespace imagemagick {

// Sets dest to the source's size and fills its "R", "G", "B" and "A" planes from the 16-bit
// quanta (colours straight, alpha 1 − opacity), the top source row going to the top row.
// Other channels of dest are kept (reallocated when the size changes).
void convert_magick_to_quelmar(const Magick::Image& source, image<float>& dest);

}  // namespace imagemagick
}  // namespace quelmar_image
