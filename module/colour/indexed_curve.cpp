#include "module/colour/indexed_curve.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells per sample: enough that a walk rarely takes more than a step or two.
const int cells_per_sample = 4;

bool sorted_without_nan(const quelmar::graphics2d::linear_interpolated_lut::sample_list& samples) {
    for (size_t k = 0; k < samples.size(); ++k) {
        if (std::isnan(samples[k].first)) return false;
        if (k > 0 && samples[k].first < samples[k - 1].first) return false;
    }
    return true;
}

}  // namespace

indexed_curve::indexed_curve(const quelmar::graphics2d::linear_interpolated_lut::sample_list& samples)
    : m_samples(samples) {
    const int n = static_cast<int>(samples.size());
    if (n < 3 || !sorted_without_nan(samples)) return;
    m_x0 = samples.front().first;
    m_x1 = samples.back().first;
    const int cells = n * cells_per_sample;
    m_scale = static_cast<float>(cells) / (m_x1 - m_x0);
    if (!(m_x1 > m_x0) || !std::isfinite(m_scale) || !std::isfinite(m_x1 - m_x0)) return;
    m_cells.resize(cells);
    m_cell_count = static_cast<float>(cells);
    int k = 1;
    for (int c = 0; c < cells; ++c) {
        // The first sample at or beyond the cell's left edge; the walk corrects any rounding.
        const float edge = m_x0 + static_cast<float>(c) / m_scale;
        while (k < n - 1 && x(k) < edge) ++k;
        m_cells[c] = k;
    }
}
