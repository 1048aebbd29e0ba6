#include "module/colour/kalvo_asc_cdl_lut.h"

#include <stdexcept>

#include "module/colour/indexed_curve.h"
#include "module/colour/lut_planes.h"

namespace {

// Lets a NaN through: no comparison holds for it.
inline float clamp_unit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

kalvo_asc_cdl_lut::kalvo_asc_cdl_lut(const quelmar::graphics2d::linear_interpolated_triple_lut& lut, float saturation)
    : m_lut(lut), m_saturation(saturation) {}

void kalvo_asc_cdl_lut::apply_lut(kalvo_image* image) {
    lut_planes planes;
    if (!find_lut_planes(image, curve_lut_missing_rgb, planes)) return;
    const indexed_triple curves(m_lut);
    const float saturation = m_saturation;
    for_each_rgb_pixel(planes, [&](float& r, float& g, float& b) {
        const float sr = curves.red(r);
        const float sg = curves.green(g);
        const float sb = curves.blue(b);
        const float luma = 0.2126f * sr + 0.7152f * sg + 0.0722f * sb;
        r = clamp_unit((sr - luma) * saturation + luma);
        g = clamp_unit((sg - luma) * saturation + luma);
        b = clamp_unit((sb - luma) * saturation + luma);
    });
}

kalvo_base_lut* kalvo_asc_cdl_lut::create_inverse() { throw std::runtime_error("An ASC CDL LUT can't be inverted."); }

kalvo_base_lut* kalvo_asc_cdl_lut::clone() const { return new kalvo_asc_cdl_lut(m_lut, m_saturation); }
