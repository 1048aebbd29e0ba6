#pragma once

#include "base/linear_interpolated_lut.h"
#include "module/colour/kalvo_base_lut.h"

// Three sampled curves, one each for "R", "G" and "B" (sRGB, Rec. 709, Cineon, gamma and LogC tables).
class kalvo_triple_lut : public kalvo_base_lut {
public:
    explicit kalvo_triple_lut(const quelmar::graphics2d::linear_interpolated_triple_lut& lut);

    // Each channel through its curve, extrapolated beyond the samples; other channels untouched.
    void apply_lut(kalvo_image* image) override;
    // x and y swapped in every sample; the lists are not sorted again.
    kalvo_base_lut* create_inverse() override;
    kalvo_base_lut* clone() const override;

    const quelmar::graphics2d::linear_interpolated_triple_lut& get_lut() const { return m_lut; }

private:
    quelmar::graphics2d::linear_interpolated_triple_lut m_lut;
};
