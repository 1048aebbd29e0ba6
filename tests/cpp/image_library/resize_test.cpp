/*
 * Checks the image resizer on two levels. The weight tables are compared with known numbers and
 * tested for staying inside the source, and then whole images are resized and compared with
 * expected planes. The tables link the two levels, because the reference resize builds its result
 * from the tables the resizer's own table function returns, so it proves how they are applied and
 * leaves their values to the table tests. The remaining tests cover a resize to the same size,
 * constant images and the order in which bad input is refused.
 */
#include "QuelmarImageLibrary/src/resize.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cpp/image_library/operator_test_support.h"

namespace {

using namespace operator_test;
using quelmar::math::mitchell_filter;
namespace rs = quelmar_image::operators::resize;

// Output sample i is the sum over k of source[first[i] + k] * weights[i][k], so the length of
// weights[i] is the number of source samples it reads.
struct tables {
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

// The outer vectors have one entry per output sample before the call. The inner ones start empty,
// and the call decides their lengths.
tables contributions(int source_size, int output_size, float scale) {
    tables t{std::vector<int>(output_size, 0), std::vector<std::vector<float>>(output_size)};
    rs::calculate_contributions(&t.first, &t.weights, source_size, output_size, scale, mitchell_filter());
    return t;
}

void expect_near_all(const std::string& name, const std::vector<float>& got, const std::vector<float>& want,
                     float tolerance) {
    // A fatal assertion returns from this helper only, which keeps the loop from indexing past the
    // shorter vector while the calling test goes on with its next case.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << name << " at " << i;
}

TEST(ResizeWeights, KnownTables) {
    struct table_case {
        const char* name;
        int n, m;
        std::vector<int> first;
        std::vector<std::vector<float>> weights;
    };
    // Output i is centred on source position i / scale, and taps outside the source mirror around
    // the edge sample without repeating it. Enlarging 2 to 4 puts entry 0 at position 0 with taps
    // -1, 0 and 1 weighing 1/18, 8/9 and 1/18. Tap -1 folds onto sample 1, which gives 0.888889
    // and 0.111111. When shrinking, the filter is stretched by the inverse of the scale, so 4 to 2
    // reaches three samples to each side.
    const std::vector<table_case> cases = {
        {"enlarge 2 to 4, mirrored past the last sample", 2, 4, {0, 0, 0, 0},
         {{0.888889f, 0.111111f}, {0.5f, 0.5f}, {0.111111f, 0.888889f}, {0.5f, 0.5f}}},
        {"shrink 4 to 2", 4, 2, {0, 0},
         {{0.444444f, 0.534722f, 0.055556f, -0.034722f}, {0.027778f, 0.232639f, 0.472222f, 0.267361f}}},
        {"shrink 3 to 1", 3, 1, {0}, {{0.274348f, 0.495199f, 0.230453f}}},
        {"one source sample", 1, 3, {0, 0, 0}, {{1.0f}, {1.0f}, {1.0f}}},
    };
    for (const auto& c : cases) {
        const tables t = contributions(c.n, c.m, static_cast<float>(c.m) / static_cast<float>(c.n));
        EXPECT_EQ(t.first, c.first) << c.name;
        ASSERT_EQ(t.weights.size(), c.weights.size()) << c.name;
        for (std::size_t i = 0; i < c.weights.size(); ++i) expect_near_all(c.name, t.weights[i], c.weights[i], 1e-6f);
    }
}

// For scales other than output / source some taps mirror outside the nominal range: the table
// must widen to hold them, never write past its entry, and keep weights that sum to 1.
TEST(ResizeWeights, ForeignScalesKeepEveryTapInsideTheTable) {
    struct foreign { const char* name; int n, m; float scale; };
    const std::vector<foreign> cases = {{"2 to 7 at 1.3", 2, 7, 1.3f}, {"2 to 5 at 0.3", 2, 5, 0.3f},
                                        {"5 to 9 at 0.7", 5, 9, 0.7f}};
    for (const auto& c : cases) {
        const tables t = contributions(c.n, c.m, c.scale);
        for (int i = 0; i < c.m; ++i) {
            const auto& w = t.weights[i];
            EXPECT_GE(t.first[i], 0) << c.name << " entry " << i;
            // first + size is one past the last tap, so equality with the source size is still in
            // range.
            EXPECT_LE(t.first[i] + static_cast<int>(w.size()), c.n) << c.name << " entry " << i;
            // The 0.0 start value makes the sum run in double, so the check adds no
            // single-precision error of its own.
            EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), 1.0, 1e-6) << c.name << " entry " << i;
        }
    }
    // Entry 6 is centred at 6 / 1.3, about 4.6, well past the last source index 1, yet its taps
    // must fold back as far as sample 0.
    EXPECT_EQ(contributions(2, 7, 1.3f).first[6], 0);
}

TEST(Resize, SizesAndChannels) {
    struct resize_case {
        const char* name;
        int w, h, new_w, new_h;
        std::map<std::string, std::vector<float>> planes;
        std::map<std::string, std::vector<float>> want;
    };
    const std::vector<float> ramp = {1, 2, 3, 4};
    // These follow from the 4 to 2 table above: 0.444444 * 1 + 0.534722 * 2 + 0.055556 * 3 -
    // 0.034722 * 4 = 1.541667.
    const std::vector<float> shrunk = {1.541667f, 2.979167f};
    const std::vector<resize_case> cases = {
        {"width only drops other channels", 4, 1, 2, 1,
         {{"R", ramp}, {"A", ramp}, {"r", ramp}, {"Rx", ramp}, {"Z", ramp}}, {{"A", shrunk}, {"R", shrunk}}},
        {"height only", 1, 4, 1, 2, {{"G", ramp}, {"depth", ramp}}, {{"G", shrunk}}},
        {"enlarge mirrors at the edge", 2, 1, 4, 1, {{"B", {1, 3}}}, {{"B", {1.222222f, 2, 2.777778f, 2}}}},
        {"one sample spreads", 1, 1, 3, 2, {{"R", {0.25f}}}, {{"R", std::vector<float>(6, 0.25f)}}},
        {"no colour or alpha channel", 2, 2, 3, 1, {{"Z", ramp}}, {}},
    };
    for (const auto& c : cases) {
        image<float> img = filled(c.w, c.h, c.planes);
        rs::resize(&img, c.new_w, c.new_h, mitchell_filter());
        EXPECT_EQ(img.width, c.new_w) << c.name;
        EXPECT_EQ(img.height, c.new_h) << c.name;
        // The map iterates in ascending key order, so the expected names come out sorted. An empty
        // want demands that no channel is left, although the size still changes.
        std::vector<std::string> want_names;
        for (const auto& p : c.want) want_names.push_back(p.first);
        EXPECT_EQ(channels(img), want_names) << c.name;
        // A missing plane has already failed the name check, so it is skipped here instead of
        // being read.
        for (const auto& p : c.want)
            if (img.buffers.count(p.first)) expect_near_all(c.name, values(img, p.first), p.second, 1e-5f);
    }
}

// The passes give, bit for bit, the per-sample sums of the tables in tap order: horizontal first on
// the source rows, then vertical on its result. The sizes reach both the four-sample and the
// one-sample loops of each pass.
std::vector<float> reference_resize(const std::vector<float>& v, int w, int h, int new_w, int new_h) {
    const tables tx = contributions(w, new_w, static_cast<float>(new_w) / static_cast<float>(w));
    const tables ty = contributions(h, new_h, static_cast<float>(new_h) / static_cast<float>(h));
    std::vector<float> across(new_w * h), want(new_w * new_h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < new_w; ++x) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < tx.weights[x].size(); ++k)
                sum += v[y * w + tx.first[x] + static_cast<int>(k)] * tx.weights[x][k];
            across[y * new_w + x] = sum;
        }
    for (int y = 0; y < new_h; ++y)
        for (int x = 0; x < new_w; ++x) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < ty.weights[y].size(); ++k)
                sum += across[(ty.first[y] + static_cast<int>(k)) * new_w + x] * ty.weights[y][k];
            want[y * new_w + x] = sum;
        }
    return want;
}

// Comparing bit patterns tells 0 from -0 and lets identical NaNs match, neither of which float
// equality does.
std::vector<std::uint32_t> bits(const std::vector<float>& v) {
    std::vector<std::uint32_t> b(v.size());
    std::memcpy(b.data(), v.data(), v.size() * sizeof(float));
    return b;
}

TEST(Resize, PassesSumTheTablesInTapOrder) {
    struct size_case { const char* name; int w, h, new_w, new_h; };
    const std::vector<size_case> cases = {
        {"shrink across, enlarge down", 9, 7, 5, 12},
        {"halve across", 16, 5, 8, 3},
        {"enlarge across, shrink down", 7, 9, 13, 4},
        {"triple across", 5, 2, 15, 7},
    };
    for (const auto& c : cases) {
        std::vector<float> v;
        // 37 and 23 share no factor, so the samples step through 23 different values from -1 to
        // 15/7 before they repeat, and a swapped or shifted tap shows up in the sum.
        for (int i = 0; i < c.w * c.h; ++i) v.push_back(static_cast<float>((i * 37) % 23) / 7.0f - 1.0f);
        // An infinite sample: any product added past an output's own taps would turn inf into NaN.
        v[c.w * (c.h / 2) + c.w - 1] = std::numeric_limits<float>::infinity();
        image<float> img = filled(c.w, c.h, {{"R", v}});
        rs::resize(&img, c.new_w, c.new_h, mitchell_filter());
        EXPECT_EQ(bits(values(img, "R")), bits(reference_resize(v, c.w, c.h, c.new_w, c.new_h))) << c.name;
    }
}

// A real resize drops Z, as the cases above show, so Z and its flag can only survive if an
// unchanged size skips the work altogether.
TEST(Resize, FactorOneChangesNothing) {
    image<float> img = filled(3, 2, {{"R", {1, 2, 3, 4, 5, 6}}, {"Z", {6, 5, 4, 3, 2, 1}}});
    img.enable_flag("Z", 4);
    const image<float> before = img;
    rs::resize(&img, 3, 2, mitchell_filter());
    EXPECT_TRUE(img == before);
    EXPECT_TRUE(img.is_flag_enabled("Z", 4));
}

TEST(Resize, ConstantStaysConstantBothWays) {
    // From 11 x 13, the first size enlarges across and shrinks down, and the second does the
    // reverse. Weights that sum to 1 must give the constant back in both.
    for (const auto& size : std::vector<std::pair<int, int>>{{37, 5}, {3, 29}}) {
        image<float> img = constant(11, 13, {"A", "B", "G", "R"}, 0.625f);
        rs::resize(&img, size.first, size.second, mitchell_filter());
        for (const char* n : {"A", "B", "G", "R"})
            expect_near_all(n, values(img, n), std::vector<float>(size.first * size.second, 0.625f), 1e-6f);
    }
}

TEST(Resize, RefusalsInOrder) {
    image<float> empty(4, 4, 16);
    image<float> good = constant(4, 4, {"R"}, 1.0f);
    // The zero-sized images do have a channel, so they get past the empty-image check and reach
    // the checks on their own size.
    image<float> zero_width = constant(0, 3, {"R"}, 1.0f);
    image<float> zero_height = constant(3, 0, {"R"}, 1.0f);
    struct refusal {
        const char* name;
        image<float>* img;
        int w, h;
        std::string message;
    };
    // Most rows break a later rule as well, which pins the order: the null and empty images come
    // with size 0 x 0, and the width 0 row also has height 0, yet only the first broken rule is
    // reported.
    const std::vector<refusal> cases = {
        {"null", nullptr, 0, 0, "Image: Image is NULL."},
        {"no channel", &empty, 0, 0, "Image: Image is empty."},
        {"width 0", &good, 0, 0, "Image: Resize width invalid, must be a positive number."},
        {"height -1", &good, 2, -1, "Image: Resize height invalid, must be a positive number."},
        {"image width 0", &zero_width, 2, 2, "Image: Image width invalid, must be a positive number."},
        {"image height 0", &zero_height, 2, 2, "Image: Image height invalid, must be a positive number."},
    };
    for (const auto& c : cases)
        expect_error(c.name, [&] { rs::resize(c.img, c.w, c.h, mitchell_filter()); }, c.message);
    EXPECT_EQ(good.width, 4);
}

// Neither image has a plane, so the differing alignments alone must cause the refusal.
TEST(Resize, StealChannelsRefusesAnotherAlignment) {
    image<float> dest(2, 2, 16);
    image<float> source(2, 2, 32);
    expect_error("alignment", [&] { rs::steal_channels(dest, source); },
                 "steal_channels Internal Error: alignment mismatch");
}

}  // namespace
