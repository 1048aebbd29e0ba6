#include "QuelmarImageLibrary/src/resize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "QuelmarImageLibrary/src/simd_float4.h"

namespace quelmar_image {
namespace operators {
namespace resize {
namespace {

// Reflection about the first and last samples, the edge sample not repeated; period 2n - 2.
struct mirror {
    int size;
    int period;
    explicit mirror(int n) : size(n), period(n > 1 ? 2 * n - 2 : 1) {}
    int operator()(int j) const {
        int a = std::abs(j);
        if (a > period) a %= period;
        return a < size ? a : period - a;
    }
};

// Names of the channels that the passes filter, in the image's channel order.
std::vector<std::string> filtered_channels(const image<float>& img) {
    std::vector<std::string> names;
    img.get_channel_names(&names);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n != "A" && n != "B" && n != "G" && n != "R"; }),
                names.end());
    return names;
}

// Outputs of the horizontal pass taken four at a time, one per lane, with their weights
// interleaved (tap k of lane j at offset + 4k + j). Taps below `common` exist in every lane; for
// the rest a lane past its own count reads its last sample and keeps its sum, so every lane adds
// exactly the products the scalar loop adds, in the same order.
struct lane_group {
    int first[4];
    int common;  // the fewest taps of the four outputs
    int taps;    // the most
    simd::int4 lane_taps;
    std::size_t offset;
};

struct pass_tables {
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
    std::vector<lane_group> groups;
    std::vector<float> lane_weights;

    void build_lane_groups() {
        for (std::size_t x = 0; x + 4 <= first.size(); x += 4) {
            lane_group g{{}, 0, 0, simd::int4{}, lane_weights.size()};
            for (int j = 0; j < 4; ++j) {
                const int n = static_cast<int>(weights[x + j].size());
                g.first[j] = first[x + j];
                g.lane_taps[j] = n;
                g.common = j == 0 ? n : std::min(g.common, n);
                g.taps = std::max(g.taps, n);
            }
            for (int k = 0; k < g.taps; ++k)
                for (int j = 0; j < 4; ++j) {
                    const std::vector<float>& w = weights[x + j];
                    lane_weights.push_back(k < static_cast<int>(w.size()) ? w[k] : 0.0f);
                }
            groups.push_back(g);
        }
    }
};

float filter_sample(const float* source, const pass_tables& t, int x) {
    const float* s = source + t.first[x];
    const std::vector<float>& w = t.weights[x];
    float sum = 0.0f;
    for (std::size_t k = 0; k < w.size(); ++k) sum += s[k] * w[k];
    return sum;
}

// Four outputs of one row; see lane_group.
simd::float4 filter_lanes(const float* source, const lane_group& g, const float* w) {
    const float* s0 = source + g.first[0];
    const float* s1 = source + g.first[1];
    const float* s2 = source + g.first[2];
    const float* s3 = source + g.first[3];
    simd::float4 sum{};
    int k = 0;
    for (; k < g.common; ++k) {
        const simd::float4 v = {s0[k], s1[k], s2[k], s3[k]};
        sum = sum + v * simd::load<simd::float4>(w + 4 * k);
    }
    for (; k < g.taps; ++k) {
        const simd::float4 v = {s0[std::min(k, g.lane_taps[0] - 1)], s1[std::min(k, g.lane_taps[1] - 1)],
                                s2[std::min(k, g.lane_taps[2] - 1)], s3[std::min(k, g.lane_taps[3] - 1)]};
        sum = k < g.lane_taps ? sum + v * simd::load<simd::float4>(w + 4 * k) : sum;
    }
    return sum;
}

// One row of the horizontal pass: every output sample is the dot product of its weights with
// consecutive source samples, summed in tap order.
void filter_row(const float* source, float* out, int out_width, const pass_tables& t) {
    int x = 0;
    for (const lane_group& g : t.groups) {
        simd::store(out + x, filter_lanes(source, g, t.lane_weights.data() + g.offset));
        x += 4;
    }
    for (; x < out_width; ++x) out[x] = filter_sample(source, t, x);
}

// One output row of the vertical pass, accumulated source row by source row: each sample still
// sees its products added in tap order, starting from 0, so the bits match a per-sample sum.
void filter_column_row(const float* source, int source_stride, float* out, int width, int first,
                       const std::vector<float>& w) {
    std::fill(out, out + width, 0.0f);
    const int vector_end = width - width % 4;
    for (std::size_t k = 0; k < w.size(); ++k) {
        const float* s = plane_row(source, first + static_cast<int>(k), source_stride);
        const float wk = w[k];
        int x = 0;
        for (; x < vector_end; x += 4)
            simd::store(out + x, simd::load<simd::float4>(out + x) + simd::load<simd::float4>(s + x) * wk);
        for (; x < width; ++x) out[x] = out[x] + s[x] * wk;
    }
}

// The listed channels in parallel, and inside each the rows 0 to rows - 1 in parallel:
// row(source plane, destination plane, y) with both planes at row 0.
template <class Row>
void for_channel_rows(const image<float>& source, image<float>& dest, const std::vector<std::string>& channels,
                      int rows, const Row& row) {
    for_row_blocks(0, static_cast<int>(channels.size()), [&](int c0, int c1) {
        for (int c = c0; c < c1; ++c) {
            const float* s0 = source.get_buffer(channels[c], 0, false);
            float* d0 = dest.get_buffer(channels[c], 0);
            for_row_blocks(0, rows, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) row(s0, d0, y);
            });
        }
    });
}

void horizontal_pass(const image<float>& source, image<float>& dest, const std::vector<std::string>& channels,
                     const pass_tables& t) {
    for_channel_rows(source, dest, channels, source.height, [&](const float* s0, float* d0, int y) {
        filter_row(plane_row(s0, y, source.row_stride), plane_row(d0, y, dest.row_stride), dest.width, t);
    });
}

void vertical_pass(const image<float>& source, image<float>& dest, const std::vector<std::string>& channels,
                   const pass_tables& t) {
    for_channel_rows(source, dest, channels, dest.height, [&](const float* s0, float* d0, int y) {
        filter_column_row(s0, source.row_stride, plane_row(d0, y, dest.row_stride), dest.width, t.first[y],
                          t.weights[y]);
    });
}

template <class Pass, class Filter>
void run_pass(image<float>& img, int out_width, int out_height, int source_size, int output_size, float scale,
              const std::vector<std::string>& channels, Filter filter, Pass pass) {
    image<float> temporary(out_width, out_height, img.alignment);
    for (const auto& name : channels) temporary.get_buffer(name, 0);
    pass_tables t{std::vector<int>(output_size, 0), std::vector<std::vector<float>>(output_size), {}, {}};
    calculate_contributions(&t.first, &t.weights, source_size, output_size, scale, filter);
    t.build_lane_groups();
    pass(static_cast<const image<float>&>(img), temporary, channels, t);
    steal_channels(img, temporary);
}

}  // namespace

template <class Filter>
void calculate_contributions(std::vector<int>* first, std::vector<std::vector<float>>* weights, int source_size,
                             int output_size, float scale, Filter filter) {
    if (output_size <= 0) return;
    const mirror m(source_size);
    const bool shrinking = scale < 1.0f;
    const float stretch = shrinking ? 1.0f / scale : 1.0f;
    const float radius = shrinking ? Filter::support() / scale : Filter::support();
    for (int i = 0; i < output_size; ++i) {
        const float centre = static_cast<float>(i) / scale;
        const int j0 = static_cast<int>(std::floor(centre - radius));
        const int j1 = static_cast<int>(std::ceil(centre + radius));
        int lo = std::max(0, std::min(j0, m(j1)));
        int hi = std::min(source_size - 1, std::max(m(j0), j1));
        // For scales other than output / source a mirrored tap can fall outside [lo, hi]: widen
        // the range so that no tap is lost or written past the table.
        for (int j = j0; j <= j1; ++j) {
            lo = std::min(lo, m(j));
            hi = std::max(hi, m(j));
        }
        std::vector<float>& w = (*weights)[i];
        w.assign(static_cast<std::size_t>(hi - lo + 1), 0.0f);
        for (int j = j0; j <= j1; ++j) {
            const float x = (centre - static_cast<float>(j)) / stretch;
            w[m(j) - lo] += static_cast<float>(filter(x) / stretch);
        }
        double sum = 0.0;
        for (float v : w) sum += v;
        if (!w.empty() && sum != 0.0) {
            const float factor = static_cast<float>(1.0 / sum);
            for (float& v : w) v *= factor;
        }
        (*first)[i] = lo;
    }
}

template <class T>
void steal_channels(image<T>& destination, image<T>& source) {
    if (destination.alignment != source.alignment)
        throw std::runtime_error("steal_channels Internal Error: alignment mismatch");
    destination.purge();
    destination.set_size(source.width, source.height);
    if (destination.row_stride != source.row_stride)
        throw std::runtime_error("steal_channels Internal Error: stride mismatch");
    std::vector<std::string> names;
    source.get_channel_names(&names);
    for (const auto& name : names) {
        destination.buffers[name] = source.loan_buffer(name);
    }
}

template <class Filter>
void resize(image<float>* img, int width, int height, Filter filter) {
    if (!img) throw std::runtime_error("Image: Image is NULL.");
    if (img->buffers.empty()) throw std::runtime_error("Image: Image is empty.");
    if (width < 1) throw std::runtime_error("Image: Resize width invalid, must be a positive number.");
    if (height < 1) throw std::runtime_error("Image: Resize height invalid, must be a positive number.");
    if (img->width < 1) throw std::runtime_error("Image: Image width invalid, must be a positive number.");
    if (img->height < 1) throw std::runtime_error("Image: Image height invalid, must be a positive number.");
    const float sx = static_cast<float>(width) / static_cast<float>(img->width);
    const float sy = static_cast<float>(height) / static_cast<float>(img->height);
    const std::vector<std::string> channels = filtered_channels(*img);
    if (sx != 1.0f) run_pass(*img, width, img->height, img->width, width, sx, channels, filter, horizontal_pass);
    if (sy != 1.0f) run_pass(*img, img->width, height, img->height, height, sy, channels, filter, vertical_pass);
}

template void resize<quelmar::math::mitchell_filter>(image<float>*, int, int, quelmar::math::mitchell_filter);
template void calculate_contributions<quelmar::math::mitchell_filter>(std::vector<int>*,
                                                                      std::vector<std::vector<float>>*, int, int,
                                                                      float, quelmar::math::mitchell_filter);
template void steal_channels<float>(image<float>&, image<float>&);

}  // namespace resize
}  // namespace operators
}  // namespace quelmar_image
