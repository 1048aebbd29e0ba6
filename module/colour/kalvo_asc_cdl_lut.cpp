#include "module/colour/kalvo_asc_cdl_lut.h"

#include <algorithm>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "module/colour/indexed_curve.h"
#include "module/colour/lut_planes.h"

namespace {

// Lets a NaN through: no comparison holds for it.
inline float clamp_unit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Pixels a pass takes: the stretch of the three planes stays in the first-level cache from the
// curves to the saturation mix.
const int pass_pixels = 1024;

// Mixes n pixels of curve values toward their Rec.709 luma by `saturation`, then clamps, in place.
void mix_saturation(float* r, float* g, float* b, int n, float saturation) {
    int x = 0;
#if defined(__SSE2__)
    const __m128 kr = _mm_set1_ps(0.2126f), kg = _mm_set1_ps(0.7152f), kb = _mm_set1_ps(0.0722f);
    const __m128 s = _mm_set1_ps(saturation), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    for (; x + 4 <= n; x += 4) {
        const __m128 sr = _mm_loadu_ps(r + x), sg = _mm_loadu_ps(g + x), sb = _mm_loadu_ps(b + x);
        const __m128 luma = _mm_add_ps(_mm_add_ps(_mm_mul_ps(kr, sr), _mm_mul_ps(kg, sg)), _mm_mul_ps(kb, sb));
        // max(0, min(1, v)) is clamp_unit: each gives its second operand when one is a NaN.
        auto mix = [&](__m128 c) {
            return _mm_max_ps(zero, _mm_min_ps(one, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(c, luma), s), luma)));
        };
        _mm_storeu_ps(r + x, mix(sr));
        _mm_storeu_ps(g + x, mix(sg));
        _mm_storeu_ps(b + x, mix(sb));
    }
#endif
    for (; x < n; ++x) {
        const float sr = r[x], sg = g[x], sb = b[x];
        const float luma = 0.2126f * sr + 0.7152f * sg + 0.0722f * sb;
        r[x] = clamp_unit((sr - luma) * saturation + luma);
        g[x] = clamp_unit((sg - luma) * saturation + luma);
        b[x] = clamp_unit((sb - luma) * saturation + luma);
    }
}

}  // namespace

kalvo_asc_cdl_lut::kalvo_asc_cdl_lut(const quelmar::graphics2d::linear_interpolated_triple_lut& lut, float saturation)
    : m_lut(lut), m_saturation(saturation) {}

void kalvo_asc_cdl_lut::apply_lut(kalvo_image* image) {
    lut_planes planes;
    if (!find_lut_planes(image, curve_lut_missing_rgb, planes)) return;
    const indexed_triple curves(m_lut);
    const float saturation = m_saturation;
    for_each_rgb_row(planes, [&](float* r, float* g, float* b, int width) {
        for (int x = 0; x < width; x += pass_pixels) {
            const int n = std::min(pass_pixels, width - x);
            curves.red.apply(r + x, n);
            curves.green.apply(g + x, n);
            curves.blue.apply(b + x, n);
            mix_saturation(r + x, g + x, b + x, n, saturation);
        }
    });
}

kalvo_base_lut* kalvo_asc_cdl_lut::create_inverse() { throw std::runtime_error("An ASC CDL LUT can't be inverted."); }

kalvo_base_lut* kalvo_asc_cdl_lut::clone() const { return new kalvo_asc_cdl_lut(m_lut, m_saturation); }
