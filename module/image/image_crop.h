#pragma once

#include "module/image/kalvo_image.h"

namespace py_kalvo_image {

// Cuts the image to a rectangle given in pixels from the bottom-left corner of its display
// window, left and bottom inclusive, right and top exclusive, clamped to the display window.
// Does not load the pixels.
void crop(kalvo_image& image, int left, int bottom, int right, int top);

}  // namespace py_kalvo_image
