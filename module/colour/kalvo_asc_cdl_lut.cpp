#include "module/colour/kalvo_asc_cdl_lut.h"

#include <stdexcept>

#include "module/colour/lut_planes.h"

using quelmar::math::lookup_lut_pairaccessor;
using quelmar::math::passthru_pair_accessor;

namespace {

// Lets a NaN through: no comparison holds for it.
inline float clamp_unit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

kalvo_asc_cdl_lut::kalvo_asc_cdl_lut(const quelmar::graphics2d::linear_interpolated_triple_lut& lut,
                                     float saturation)
    : m_lut(lut), m_saturation(saturation) {}

void kalvo_asc_cdl_lut::apply_lut(kalvo_image* image) {
    lut_planes planes;
    if (!find_lut_planes(image, "Image is missing one or more of the required R, G, B channels.", planes)) return;
    const auto& red = m_lut.red.samples;
    const auto& green = m_lut.green.samples;
    const auto& blue = m_lut.blue.samples;
    const float saturation = m_saturation;
    for_each_rgb_pixel(planes, [&](float& r, float& g, float& b) {
        const float sr = lookup_lut_pairaccessor<passthru_pair_accessor>(red, r);
        const float sg = lookup_lut_pairaccessor<passthru_pair_accessor>(green, g);
        const float sb = lookup_lut_pairaccessor<passthru_pair_accessor>(blue, b);
        const float luma = 0.2126f * sr + 0.7152f * sg + 0.0722f * sb;
        r = clamp_unit((sr - luma) * saturation + luma);
        g = clamp_unit((sg - luma) * saturation + luma);
        b = clamp_unit((sb - luma) * saturation + luma);
    });
}

kalvo_base_lut* kalvo_asc_cdl_lut::create_inverse() {
    throw std::runtime_error("An ASC CDL LUT can't be inverted.");
}

kalvo_base_lut* kalvo_asc_cdl_lut::clone() const { return new kalvo_asc_cdl_lut(m_lut, m_saturation); }
