#include "module/colour/indexed_curve.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void indexed_curve::apply(float* values, int count) const {
    int i = 0;
#if defined(__SSE2__)
    if (!m_cells.empty()) {
        const __m128 x0 = _mm_set1_ps(m_x0), x1 = _mm_set1_ps(m_x1), scale = _mm_set1_ps(m_scale);
        const __m128 cell_count = _mm_set1_ps(m_cell_count), one = _mm_set1_ps(1.0f);
        const __m128i last_cell = _mm_set1_epi32(static_cast<int>(m_cells.size()) - 1);
        const float* xy = &m_samples[0].first;
        const int top = static_cast<int>(m_samples.size()) - 2;
        for (; i + 4 <= count; i += 4) {
            const __m128 v = _mm_loadu_ps(values + i);
            // The grid's lanes: x0 < v < x1 (false for a NaN); the others read cell 0 and are redone below.
            const __m128 inside = _mm_and_ps(_mm_cmpgt_ps(v, x0), _mm_cmplt_ps(v, x1));
            const __m128 position = _mm_mul_ps(_mm_sub_ps(v, x0), scale);
            const __m128i below_end = _mm_castps_si128(_mm_cmplt_ps(position, cell_count));
            __m128i cell = _mm_or_si128(_mm_and_si128(below_end, _mm_cvttps_epi32(position)),
                                        _mm_andnot_si128(below_end, last_cell));
            cell = _mm_and_si128(cell, _mm_castps_si128(inside));
            alignas(16) int lane_cell[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lane_cell), cell);
            // Per lane, from the cell's start k: lo holds samples k - 1 and k, hi samples k and k + 1
            // (k and k again at the last sample, whose next segment is never taken).
            __m128 lo[4], hi[4];
            auto load = [&](int j) {
                const int k = m_cells[lane_cell[j]];
                lo[j] = _mm_loadu_ps(xy + 2 * (k - 1));
                hi[j] = _mm_loadu_ps(xy + 2 * (k < top ? k : top));
            };
            load(0);
            load(1);
            load(2);
            load(3);
            const __m128 lo01 = _mm_unpacklo_ps(lo[0], lo[1]), lo23 = _mm_unpacklo_ps(lo[2], lo[3]);
            const __m128 mid01 = _mm_unpackhi_ps(lo[0], lo[1]), mid23 = _mm_unpackhi_ps(lo[2], lo[3]);
            const __m128 hi01 = _mm_unpackhi_ps(hi[0], hi[1]), hi23 = _mm_unpackhi_ps(hi[2], hi[3]);
            const __m128 xa = _mm_movelh_ps(lo01, lo23), ya = _mm_movehl_ps(lo23, lo01);
            const __m128 xb = _mm_movelh_ps(mid01, mid23), yb = _mm_movehl_ps(mid23, mid01);
            const __m128 xc = _mm_movelh_ps(hi01, hi23), yc = _mm_movehl_ps(hi23, hi01);
            // One step on where x[k] < v.
            const __m128 step = _mm_and_ps(_mm_cmplt_ps(xb, v), inside);
            auto pick = [&](__m128 here, __m128 next) {
                return _mm_or_ps(_mm_and_ps(step, next), _mm_andnot_ps(step, here));
            };
            const __m128 x_lo = pick(xa, xb), y_lo = pick(ya, yb), x_hi = pick(xb, xc), y_hi = pick(yb, yc);
            // The lanes whose segment holds x_lo < v <= x_hi are the operator's; the rest take it.
            const __m128 found =
                _mm_and_ps(inside, _mm_and_ps(_mm_cmplt_ps(x_lo, v), _mm_cmple_ps(v, x_hi)));
            const __m128 t = _mm_div_ps(_mm_sub_ps(v, x_lo), _mm_sub_ps(x_hi, x_lo));
            _mm_storeu_ps(values + i, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, t), y_lo), _mm_mul_ps(t, y_hi)));
            int missed = ~_mm_movemask_ps(found) & 15;
            if (missed) {
                alignas(16) float given[4];
                _mm_store_ps(given, v);
                for (int j = 0; j < 4; ++j) {
                    if (missed & (1 << j)) values[i + j] = (*this)(given[j]);
                }
            }
        }
    }
#endif
    for (; i < count; ++i) values[i] = (*this)(values[i]);
}
