#pragma once

#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/composite_operators.h"
#include "QuelmarImageLibrary/src/image_base.h"

namespace quelmar_image {
namespace operators {

// Blends the overlay into dest in place, rows in parallel. (x, y) places the overlay's top-left
// pixel: x is a destination column, y counts rows down from the destination's top row. Only the
// overlap changes; a missing alpha counts as 1 and is never created. Throws std::runtime_error.
void composite(image<float>* dest, const image<float>* overlay, int x, int y, MagickCore::CompositeOperator op,
               const std::vector<std::string>& color_channel_names, const std::string& alpha_channel_name);

// The same with the colour channels "R", "G", "B" and the alpha channel "A".
void composite(image<float>* dest, const image<float>* overlay, int x, int y, MagickCore::CompositeOperator op);

// Copies one channel's raw values, clipped, with the source's bottom-left pixel at column x,
// row y (counted from the bottom) of dest; nothing is blended.
template <class T>
void composite_copy(image<T>& dest, const image<T>& source, int x, int y, const std::string& channel);

// The one-channel copy for every channel that both images have, in dest's channel order.
template <class T>
void composite_copy(image<T>& dest, const image<T>& source, int x, int y);

}  // namespace operators
}  // namespace quelmar_image
