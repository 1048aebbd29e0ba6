#pragma once

#include <array>

class kalvo_asc_cdl_lut;
class kalvo_triple_lut;

// The sampled curves of the preset tables; each returns a new table that the caller owns.
namespace kalvo_lut_factories {

// Linear light to sRGB: 1,025 samples (the green and blue curves simplified).
kalvo_triple_lut* create_srgb_lut();
// Linear light to Rec. 709: 1,025 samples (the green and blue curves simplified).
kalvo_triple_lut* create_rec709_lut();
// Linear light to ALEXA V3 LogC: 1,024 samples (the green and blue curves simplified).
kalvo_triple_lut* create_alexa_v3_log_c();
// y = x^(1/gamma) on [0, 1]; an infinite gamma, or one too small to invert, throws std::runtime_error.
kalvo_triple_lut* create_gamma_lut(float gamma);
// Linear light to Cineon code value / 1023. A black level not below the white level prints a
// warning on standard output and builds the table all the same.
kalvo_triple_lut* create_cineon_lut(float black_level, float white_level);
// Slope, offset and power per channel (R, G, B), then saturation. Throws std::runtime_error for a
// negative slope, a power that is not strictly positive or a negative saturation, in that order.
kalvo_asc_cdl_lut* create_asc_cdl_lut(const std::array<float, 3>& slope, const std::array<float, 3>& offset,
                                      const std::array<float, 3>& power, float saturation);

}  // namespace kalvo_lut_factories
