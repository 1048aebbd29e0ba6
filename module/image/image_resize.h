#pragma once

#include <string>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_image.h"

namespace py_kalvo_image {

// Gives the image a display size of width × height, its top-left corner kept, and scales the
// content with a Mitchell filter by the fitting rule `type` ("none", "width", "height", "fit",
// "fill", "distort"; any case). The border is "transparent" (no pixels) or "stretch" (edge pixels
// repeated; not for "fill" and "distort"). The same display size changes nothing. Scaling keeps
// only the channels "R", "G", "B" and "A". Every check runs before the image changes.
void resize(kalvo_image& image, int width, int height, const std::string& type, const std::string& border);

// Gives every pixel outside the w × h content rectangle whose bottom-left pixel is at column x0,
// buffer row y0 (bottom-up) the value of the nearest content pixel, in every channel. Content
// wholly outside the image leaves it unchanged.
void fill_stretch_border(quelmar_image::image<float>& image, int x0, int y0, int w, int h);

// Every sample of every channel becomes 0.
void zero_channels(quelmar_image::image<float>& image);

}  // namespace py_kalvo_image
