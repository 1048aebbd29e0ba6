/*
 * Refuses an inverted, empty or fully outside rectangle before the image's own crop changes
 * anything.
 */
#include "module/image/image_crop.h"

#include <stdexcept>

namespace py_kalvo_image {

void crop(kalvo_image& image, int left, int bottom, int right, int top) {
    if (right <= left) throw std::runtime_error("Image.Crop() Error: right must be strictly greater than left");
    if (top <= bottom) throw std::runtime_error("Image.Crop() Error: top must be strictly greater than bottom");
    const int width = image.get_width();
    const int height = image.get_height();
    // Right and top are exclusive, so left = 100 already misses an image 100 wide, and so does
    // right = 0.
    if (left >= width || right <= 0 || bottom >= height || top <= 0) {
        throw std::runtime_error("Image.Crop() Error: crop rectangle does not intersect with image");
    }
    // A width of 0 gets this far only when the rectangle spans 0, such as left -1 to right 5.
    if (width < 1) throw std::runtime_error("Image.Crop() Error: image to crop has zero width");
    if (height < 1) throw std::runtime_error("Image.Crop() Error: image to crop has zero height");
    image.crop(left, bottom, right, top);
}

}  // namespace py_kalvo_image
