#pragma once

// Scaling, copy_buffer's resampling and the three point samplers are members of image<T>
// (image_base.h); this header holds the per-element arithmetic they share.

#include <climits>

#include "QuelmarImageLibrary/src/image_base.h"

namespace quelmar_image {
namespace sampling {

template <class T>
inline float to_single(T value) {
    return static_cast<float>(value);
}

// Single-precision result back to the element type: half rounds; unsigned int truncates
// toward zero and saturates (NaN and negatives give 0, 2^32 and above give 2^32 − 1).
template <class T>
inline T from_single(float value) {
    return T(value);
}
template <>
inline unsigned int from_single<unsigned int>(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967296.0f) return UINT_MAX;
    return static_cast<unsigned int>(value);
}

// Weighted value sum of the area-weighted sampler: single precision with single-precision weights.
template <class T>
struct area_sum {
    float value = 0.0f;
    void add(T element, double weight) { value += to_single(element) * static_cast<float>(weight); }
    T mean(double weight_sum) const { return from_single<T>(value / static_cast<float>(weight_sum)); }
};

// Half: weights, every product-and-add, the weight sum and the quotient are rounded to half.
template <>
struct area_sum<half> {
    half value = half(0.0f);
    void add(half element, double weight) {
        const half w(static_cast<float>(weight));
        value = half(static_cast<float>(value) + static_cast<float>(element) * static_cast<float>(w));
    }
    half mean(double weight_sum) const {
        const half total(static_cast<float>(weight_sum));
        return half(static_cast<float>(value) / static_cast<float>(total));
    }
};

}  // namespace sampling
}  // namespace quelmar_image
