// Curve evaluation, the per-pixel step of LUT application, on one thread; prints ns per lookup.
#include <chrono>
#include <cstdio>
#include <vector>

#include "base/curve_mappings.h"
#include "base/linear_interpolated_lut.h"

using quelmar::graphics2d::linear_interpolated_lut;

namespace {

// Times one pass over in and divides by its length, so in must not be empty and out must be at
// least as long.
double ns_per_lookup(const linear_interpolated_lut::sample_list& curve, const std::vector<float>& in,
                     std::vector<float>& out) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = quelmar::math::lookup_lut_pairaccessor<quelmar::math::passthru_pair_accessor>(curve, in[i]);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(in.size());
}

}  // namespace

int main() {
    const size_t values = 4096u * 2160u;
    // Both vectors are zero-filled here, so the first touch of their memory falls outside the
    // timing.
    std::vector<float> in(values), out(values);
    // Inputs run from -0.01 to 4098 / 4000 - 0.01, about 1.0145, so lookups beyond both ends of
    // [0, 1] are measured as well.
    for (size_t i = 0; i < values; ++i) in[i] = static_cast<float>(i % 4099) / 4000.0f - 0.01f;  // a little outside [0, 1]

    linear_interpolated_lut::sample_list gamma, cineon;
    quelmar::math::get_gamma_curve_mapping(2.2f, gamma);
    quelmar::math::get_cineon_curve_mapping(95, 685, cineon);

    const auto t0 = std::chrono::steady_clock::now();
    // Simplification works in place, so it gets a copy and cineon keeps all its samples for the
    // lookups below. The copy is made after t0 and counts in the printed time.
    linear_interpolated_lut::sample_list simplified = cineon;
    linear_interpolated_lut::sort_and_simplify_samples(simplified);
    const std::chrono::duration<double, std::micro> simplify = std::chrono::steady_clock::now() - t0;

    std::printf("one 4096 x 2160 channel, one thread\n");
    std::printf("gamma 2.2 (%zu samples)        %6.2f ns per lookup\n", gamma.size(), ns_per_lookup(gamma, in, out));
    std::printf("cineon (%zu samples)          %6.2f ns per lookup\n", cineon.size(), ns_per_lookup(cineon, in, out));
    std::printf("simplify cineon (%zu -> %zu)  %6.1f us\n", cineon.size(), simplified.size(), simplify.count());
    return out[values / 2] > 1e30f;  // keeps the loop from being dropped
}
