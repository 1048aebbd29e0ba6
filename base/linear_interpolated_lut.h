#pragma once

#include <utility>
#include <vector>

namespace quelmar {
namespace graphics2d {

// A piecewise-linear curve: (x, y) samples sorted by non-decreasing x; two consecutive samples
// may share an x (a vertical step). Fewer than two samples make the identity.
struct linear_interpolated_lut {
    using sample = std::pair<float, float>;
    using sample_list = std::vector<sample>;

    // a before b when a.x < b.x, or a.x == b.x and a.y < b.y.
    struct pair_dictionary_predicate {
        bool operator()(const sample& a, const sample& b) const {
            return a.first < b.first || (a.first == b.first && a.second < b.second);
        }
    };

    // Sorts, removes duplicates, evens out drops, removes collinear samples and widens flat or
    // vertical end segments, in place.
    static void sort_and_simplify_samples(sample_list& samples);

    sample_list samples;
};

// The red, green and blue curves; copied member by member.
struct linear_interpolated_triple_lut {
    linear_interpolated_lut red;
    linear_interpolated_lut green;
    linear_interpolated_lut blue;
};

}  // namespace graphics2d

namespace math {

// Reads a sample's x from the pair's first member and its y from the second.
struct passthru_pair_accessor {
    template <class Pair>
    static float x(const Pair& p) {
        return p.first;
    }
    template <class Pair>
    static float y(const Pair& p) {
        return p.second;
    }
};

// The curve's value at v: extrapolated along the end segments, bisection inside. Allocates
// nothing and only reads, so many threads may evaluate one curve at once.
template <class Accessor, class Samples>
float lookup_lut_pairaccessor(const Samples& samples, float v) {
    const int n = static_cast<int>(samples.size());
    if (n < 2) return v;
    auto x = [&](int k) { return Accessor::x(samples[k]); };
    auto y = [&](int k) { return Accessor::y(samples[k]); };
    auto along = [&](int a, int b) {
        const float t = (v - x(a)) / (x(b) - x(a));
        return (1.0f - t) * y(a) + t * y(b);
    };
    if (v <= x(0)) return x(0) == x(1) ? y(0) : along(0, 1);
    if (v >= x(n - 1)) return x(n - 2) == x(n - 1) ? y(n - 1) : along(n - 2, n - 1);
    // A not-a-number v fails every comparison and ends on the last segment.
    int lo = 0, hi = n - 1;
    while (lo + 1 < hi) {
        const int mid = (lo + hi) / 2;
        if (v <= x(mid))
            hi = mid;
        else
            lo = mid;
    }
    if (x(lo) == x(hi)) return (y(lo) + y(hi)) * 0.5f;
    return along(lo, hi);
}

}  // namespace math
}  // namespace quelmar
