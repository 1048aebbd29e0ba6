#pragma once

#include <string>
#include <vector>

struct AVFrame;
namespace quelmar_image {
template <class T>
class image;
}

// Removes every channel whose name is not in `names`.
void remove_extra_channels(quelmar_image::image<float>& image, const std::vector<std::string>& names);

// Fills the channels "R", "G" and "B" (made when missing; no others are touched) of an image of
// the frame's size from a packed RGB24 frame, each byte / 255. Frame rows run top-down, image
// rows bottom-up. Runs in parallel over rows.
void rgb_AVFrame_to_quelmar_image(quelmar_image::image<float>& image, const AVFrame& frame);
