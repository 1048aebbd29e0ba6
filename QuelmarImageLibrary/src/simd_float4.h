#pragma once

#include <cstddef>

namespace quelmar_image {
namespace simd {

// Four floats in one register. Arithmetic on it is element-wise IEEE single precision, so each
// lane gives exactly the bits of the same scalar expression (no fused multiply-add is formed).
typedef float float4 __attribute__((vector_size(16)));
// Lane masks and counts: a comparison of float4 or int4 values gives -1 (true) or 0 per lane.
typedef int int4 __attribute__((vector_size(16)));

// Loads and stores of any alignment; V is float or float4.
template <class V>
inline V load(const float* p) {
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
inline void store(float* p, V v) {
    __builtin_memcpy(p, &v, sizeof v);
}

template <class V>
inline V splat(float value) {
    return V{} + value;
}

}  // namespace simd
}  // namespace quelmar_image
