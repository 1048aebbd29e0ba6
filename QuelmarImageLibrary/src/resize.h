#pragma once

#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "base/mitchell_filter.h"

namespace quelmar_image {
namespace operators {
namespace resize {

// Resizes the image in place to width × height with a separable filter: a horizontal pass when the
// width changes, then a vertical one when the height changes. A pass keeps only the channels "R",
// "G", "B" and "A". Throws std::runtime_error for a null or empty image or a size below 1.
template <class Filter>
void resize(image<float>* image, int width, int height, Filter filter);

// Weight tables of one pass: output i = sum over k of weights[i][k] × source[first[i] + k], edges
// mirrored without repeating the edge sample. Both vectors are sized to output_size by the caller.
template <class Filter>
void calculate_contributions(std::vector<int>* first, std::vector<std::vector<float>>* weights, int source_size,
                             int output_size, float scale, Filter filter);

// Moves every plane of source into destination, which first loses all its planes and takes the
// source's size.
template <class T>
void steal_channels(image<T>& destination, image<T>& source);

}  // namespace resize
}  // namespace operators
}  // namespace quelmar_image
