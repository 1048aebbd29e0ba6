#pragma once

#include <vector>

#include "base/linear_interpolated_lut.h"

// A curve evaluator that gives exactly quelmar::math::lookup_lut_pairaccessor's results with a
// uniform grid over the samples' x range in place of the bisection: the grid names a segment near
// the value's, and a short walk finds the segment the bisection would end on. Lists that are not
// sorted by x, or hold a not-a-number x, are evaluated by the bisection itself. Reads the sample
// list, which must outlive the evaluator and stay unchanged.
class indexed_curve {
public:
    explicit indexed_curve(const quelmar::graphics2d::linear_interpolated_lut::sample_list& samples);

    float operator()(float v) const {
        if (m_cells.empty() || !(v > m_x0 && v < m_x1)) return bisection(v);
        // v > x0, so the position is positive; a huge one (or an overflow) takes the last cell.
        const float position = (v - m_x0) * m_scale;
        const int cell = position < m_cell_count ? static_cast<int>(position) : static_cast<int>(m_cell_count) - 1;
        // x[k - 1] < v <= x[k] names the segment: the same one the bisection ends on for a sorted list.
        int k = m_cells[cell];
        while (x(k) < v) ++k;
        while (x(k - 1) >= v) --k;
        const float t = (v - x(k - 1)) / (x(k) - x(k - 1));
        return (1.0f - t) * y(k - 1) + t * y(k);
    }

    // Replaces each of the `count` values with (*this)(value), four at a time where the grid is used.
    void apply(float* values, int count) const;

private:
    float x(int k) const { return m_samples[k].first; }
    float y(int k) const { return m_samples[k].second; }
    float bisection(float v) const {
        return quelmar::math::lookup_lut_pairaccessor<quelmar::math::passthru_pair_accessor>(m_samples, v);
    }

    const quelmar::graphics2d::linear_interpolated_lut::sample_list& m_samples;
    float m_x0 = 0.0f;
    float m_x1 = 0.0f;
    float m_scale = 0.0f;
    float m_cell_count = 0.0f;
    // Per cell, a starting index in [1, n - 1] for the walk; empty when the grid is not used.
    std::vector<int> m_cells;
};

// The three curves of a table, each indexed.
struct indexed_triple {
    explicit indexed_triple(const quelmar::graphics2d::linear_interpolated_triple_lut& lut)
        : red(lut.red.samples), green(lut.green.samples), blue(lut.blue.samples) {}

    indexed_curve red;
    indexed_curve green;
    indexed_curve blue;
};
