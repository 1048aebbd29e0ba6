/*
 * Runs the three colour channels through separate sampled curves, held by value, so that clones
 * and inverses never share samples with their source.
 */
#include "module/colour/kalvo_triple_lut.h"

#include <utility>

#include "module/colour/indexed_curve.h"
#include "module/colour/lut_planes.h"

using quelmar::graphics2d::linear_interpolated_lut;

kalvo_triple_lut::kalvo_triple_lut(const quelmar::graphics2d::linear_interpolated_triple_lut& lut) : m_lut(lut) {}

void kalvo_triple_lut::apply_lut(kalvo_image* image) {
    lut_planes planes;
    // An empty data window returns before the curves are indexed.
    if (!find_lut_planes(image, curve_lut_missing_rgb, planes)) return;
    const indexed_triple curves(m_lut);
    for_each_rgb_pixel(planes, [&](float& r, float& g, float& b) {
        r = curves.red(r);
        g = curves.green(g);
        b = curves.blue(b);
    });
}

kalvo_base_lut* kalvo_triple_lut::create_inverse() {
    kalvo_triple_lut* inverse = new kalvo_triple_lut(m_lut);
    for (linear_interpolated_lut* curve : {&inverse->m_lut.red, &inverse->m_lut.green, &inverse->m_lut.blue}) {
        // Sample (0.25, 0.5) becomes (0.5, 0.25). A strictly rising curve stays in order of x
        // after the swap.
        for (auto& sample : curve->samples) std::swap(sample.first, sample.second);
    }
    return inverse;
}

kalvo_base_lut* kalvo_triple_lut::clone() const { return new kalvo_triple_lut(m_lut); }
