#pragma once

#include "QuelmarImageLibrary/src/image_base.h"

namespace quelmar_image {
namespace operators {

// Red-cyan anaglyphs of a stereo pair into out. All three images must be the same size; the output
// alpha is the larger of the two alphas, 1 when only one eye has alpha, absent when neither has.

// Channel picking: R from the left eye, G and B from the right.
void compute_anaglyph_ps(const image<float>& left, const image<float>& right, image<float>& out);

// Least-squares projection of both eyes' R, G, B, each output clamped to [0, 1].
void compute_anaglyph_lsa(const image<float>& left, const image<float>& right, image<float>& out);

namespace details {

void compute_anaglyph_alpha(const image<float>& left, const image<float>& right, image<float>& out);

// The larger alpha; a NaN on either side gives the left value.
struct compute_anaglyph_A {
    float operator()(float left, float right) const { return right > left ? right : left; }
};

}  // namespace details
}  // namespace operators
}  // namespace quelmar_image
