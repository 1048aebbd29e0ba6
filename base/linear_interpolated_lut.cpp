#include "base/linear_interpolated_lut.h"

#include <algorithm>
#include <cmath>

namespace quelmar {
namespace graphics2d {

namespace {

using sample = linear_interpolated_lut::sample;
using sample_list = linear_interpolated_lut::sample_list;

bool same(const sample& a, const sample& b) { return a.first == b.first && a.second == b.second; }

// A drop (y_i > y_(i+1)) and its neighbours sharing x or y become one rising pair.
void even_out_drops(sample_list& s) {
    for (int i = 0; i < static_cast<int>(s.size()) - 1;) {
        const int n = static_cast<int>(s.size());
        if (!(s[i].second > s[i + 1].second)) {
            ++i;
            continue;
        }
        int f = i;
        while (f > 0 && (s[f - 1].first == s[i].first || s[f - 1].second == s[i].second)) --f;
        int l = i + 1;
        while (l < n - 1 && (s[l + 1].second <= s[i + 1].second || s[l + 1].first == s[i + 1].first)) ++l;
        const float hi = s[i].second, lo = s[i + 1].second;
        const float x_l = s[l].first;
        s[f].second = lo;
        s[f + 1] = sample(x_l, hi);
        if (l >= f + 2) s.erase(s.begin() + f + 2, s.begin() + l + 1);
        i = f;  // the pair f, f + 1 now rises; a drop left before f stays
    }
}

// Drops interior samples on a vertical, horizontal or straight run; the ends always stay.
void remove_collinear(sample_list& s) {
    const int n = static_cast<int>(s.size());
    if (n < 3) return;
    sample_list kept;
    kept.reserve(n);
    kept.push_back(s[0]);
    for (int c = 1; c < n - 1; ++c) {
        const sample& p = s[c - 1];
        const sample& v = s[c];
        const sample& nx = s[c + 1];
        const sample& k = kept.back();
        bool drop;
        if (p.first == v.first) {
            drop = nx.first == v.first || p.second == v.second;
        } else if (p.second == v.second) {
            drop = nx.second == v.second;
        } else {
            const float dsx = v.first - k.first, dsy = v.second - k.second;
            const float dnx = nx.first - k.first, dny = nx.second - k.second;
            float ss, sn;
            if (std::fabs(dsy) > std::fabs(dsx)) {
                ss = dsx / dsy;
                sn = dnx / dny;
            } else {
                ss = dsy / dsx;
                sn = dny / dnx;
            }
            drop = std::fabs(ss - sn) < 0.000001f * std::max(std::fabs(ss), std::fabs(sn));
        }
        if (!drop) kept.push_back(v);
    }
    kept.push_back(s[n - 1]);
    s.swap(kept);
}

float end_width(float a, float b) { return std::max(0.125f, 0.0001f * std::max(std::fabs(a), std::fabs(b))); }

// Moves the outer end of a flat or vertical end segment out to 0 or 1, or w past the inner end.
void widen_end_segments(sample_list& s) {
    const size_t n = s.size();
    if (n < 2) return;
    sample& first = s[0];
    const sample& second = s[1];
    if (first.second == second.second)
        first.first = second.first > 0.0f ? 0.0f : second.first - end_width(first.first, second.first);
    if (first.first == second.first)
        first.second = second.second > 0.0f ? 0.0f : second.second - end_width(first.second, second.second);

    sample& last = s[n - 1];
    const sample& before = s[n - 2];
    if (before.second == last.second)
        last.first = before.first < 1.0f ? 1.0f : before.first + end_width(last.first, before.first);
    if (last.first == before.first)
        last.second = before.second < 1.0f ? 1.0f : before.second + end_width(last.second, before.second);
}

}  // namespace

void linear_interpolated_lut::sort_and_simplify_samples(sample_list& samples) {
    // stable_sort stays within bounds even when not-a-number samples break the ordering.
    std::stable_sort(samples.begin(), samples.end(), pair_dictionary_predicate());
    samples.erase(std::unique(samples.begin(), samples.end(), same), samples.end());
    even_out_drops(samples);
    remove_collinear(samples);
    if (samples.size() == 2 && samples[0].first == samples[0].second && samples[1].first == samples[1].second) {
        samples[0] = sample(0.0f, 0.0f);
        samples[1] = sample(1.0f, 1.0f);
    }
    widen_end_segments(samples);
}

}  // namespace graphics2d
}  // namespace quelmar
