#pragma once

#include <cmath>

namespace quelmar {
namespace math {

// Mitchell-Netravali cubic with B = C = 1/3; zero from |x| = 2 on.
struct mitchell_filter {
    // Support radius in samples of the unscaled kernel.
    static constexpr float support() { return 2.0f; }

    // The constants and the order of operations fix every bit of the resize weights.
    double operator()(double x) const {
        const double a = std::fabs(x);
        const double a2 = a * a;
        if (a < 1.0) return ((a * a2) * 7.0 + a2 * -12.0 + 5.333333333333333) / 6.0;
        if (a < 2.0) return ((((a2 * a) * -2.3333333333333335 + a2 * 12.0) + a * -20.0) + 10.666666666666666) / 6.0;
        return 0.0;
    }
};

}  // namespace math
}  // namespace quelmar
