/*
 * Turns a gamma value or a pair of Cineon code values into a list of (x, y) samples, replacing
 * what the list held. The gamma curve is walked from 0 to 1 with steps that shrink where it bends;
 * the Cineon curve uses evenly spaced codes.
 */
#include "base/curve_mappings.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace quelmar {
namespace math {

namespace {

using sample = graphics2d::linear_interpolated_lut::sample;
using sample_list = graphics2d::linear_interpolated_lut::sample_list;

const float max_step = 0.1f;  // also the fallback when no step is defined

// |f''(u)| / sqrt(1 + f'(u)^2) for f(u) = u^p, all in float.
float bend_rate(float gamma, float p, float q, float u) {
    const float slope = std::pow(u, q) / gamma;
    return std::fabs(std::pow(u, p - 2.0f) * q / gamma) / std::sqrt(slope * slope + 1.0f);
}

bool usable_step(float step) { return step > 0.0f && std::isfinite(step); }

}  // namespace

namespace detail {

float get_gamma_dx_from_dPhi(float gamma, float dPhi, float x) {
    if (x == 0.0f) {
        // The step from the origin is the one taken one step away from 0.01/gamma.
        const float start = 0.01f / gamma;
        if (start == 0.0f) return max_step;
        // For gamma 2 and dPhi 0.01, the step at 0.005 is about 0.0001, and the step at that
        // point, about 0.000002, becomes the result.
        x = get_gamma_dx_from_dPhi(gamma, dPhi, start);
        if (!usable_step(x)) return max_step;
    }
    const float p = 1.0f / gamma;
    const float q = p - 1.0f;
    const float r = bend_rate(gamma, p, q, x);
    // Written as a negation so that a NaN rate also takes the fallback.
    if (!(r > 0.00001f)) return max_step;
    float t = dPhi / r;
    if (t > max_step) t = max_step;
    const float r2 = bend_rate(gamma, p, q, x + t);
    const float t2 = dPhi / r2;
    return t2 < t ? t2 : t;
}

}  // namespace detail

void get_gamma_curve_mapping(float gamma, sample_list& out) {
    // The inverse is tested as well because a tiny positive gamma can overflow it.
    if (std::isinf(gamma) || (gamma > 0.0f && std::isinf(1.0f / gamma))) {
        std::ostringstream message;
        message << "get_gamma_curve_mapping: gamma " << gamma << ", must be finite with a finite inverse";
        throw std::runtime_error(message.str());
    }
    if (gamma < 0.0f || gamma == 0.0f) {
        out.assign({sample(0.0f, 0.0f), sample(1.0f, 0.0f)});
    } else if (gamma > 1.0f) {
        out.clear();
        out.push_back(sample(0.0f, 0.0f));
        const float p = 1.0f / gamma;
        const float dPhi = 0.01f;
        float x = 0.0f + detail::get_gamma_dx_from_dPhi(gamma, dPhi, 0.0f);
        while (x < 1.0f) {
            out.push_back(sample(x, std::pow(x, p)));
            const float step = detail::get_gamma_dx_from_dPhi(gamma, dPhi, x);
            // A step that does not move x would never end the loop.
            x = usable_step(step) && x + step > x ? x + step : x + max_step;
        }
        // The loop stops below 1, so the end point is exact and appears once.
        out.push_back(sample(1.0f, 1.0f));
    } else if (gamma > 0.0f && gamma < 1.0f) {
        // Swapping coordinates inverts a curve: gamma 0.5 builds the square root, and a point
        // (0.25, 0.5) becomes (0.5, 0.25).
        get_gamma_curve_mapping(1.0f / gamma, out);
        for (sample& s : out) std::swap(s.first, s.second);
    } else {
        out.assign({sample(0.0f, 0.0f), sample(1.0f, 1.0f)});
    }
}

void get_cineon_curve_mapping(float black, float white, sample_list& out) {
    out.clear();
    out.reserve(1024);
    const float e = (black - white) * 0.002f / 0.6f;
    const double offset = std::pow(10.0, static_cast<double>(e));
    // This gain makes black land on 0: black 95 and white 685 give an offset near 0.0108 and a
    // gain near 1.0109.
    const float gain = static_cast<float>(1.0 / (1.0 - offset));
    const float gain_minus_one = gain - 1.0f;
    for (int i = 0; i < 1024; ++i) {
        const float x = static_cast<float>(i) / 1023.0f;
        const float v = (static_cast<float>(i) - white) * 0.002f / 0.6f;
        const double y = std::pow(10.0, static_cast<double>(v)) * static_cast<double>(gain) -
                         static_cast<double>(gain_minus_one);
        // Values are not clamped; with black below white, codes above white exceed 1 and codes
        // below black are negative.
        out.push_back(sample(x, static_cast<float>(y)));
    }
}

}  // namespace math
}  // namespace quelmar
