#pragma once

#include "base/linear_interpolated_lut.h"
#include "module/colour/kalvo_base_lut.h"

// ASC CDL: the sampled slope-offset-power curve of each of "R", "G" and "B", then saturation
// around the Rec. 709 luma, the result clamped to [0, 1].
class kalvo_asc_cdl_lut : public kalvo_base_lut {
public:
    kalvo_asc_cdl_lut(const quelmar::graphics2d::linear_interpolated_triple_lut& lut, float saturation);

    void apply_lut(kalvo_image* image) override;
    // Always throws: the transfer is not inverted.
    kalvo_base_lut* create_inverse() override;
    kalvo_base_lut* clone() const override;

    const quelmar::graphics2d::linear_interpolated_triple_lut& get_lut() const { return m_lut; }
    float get_saturation() const { return m_saturation; }

private:
    quelmar::graphics2d::linear_interpolated_triple_lut m_lut;
    float m_saturation;
};
