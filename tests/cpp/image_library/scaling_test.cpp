/*
 * Checks resampling between planes of different sizes and the scaling of whole images built on it.
 * Most tests fill a plane from a formula, copy it into a destination of another size with one
 * sampling kind and compare rows with values worked out by hand. Positions run from the first to
 * the last source element, so the step is (source - 1) / (destination - 1). The later tests cover
 * failures, where the message and the state left behind both matter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/cpp/image_library/error_text.h"
#include "QuelmarImageLibrary/src/scaling.h"

using quelmar_image::image;
using quelmar_image::image_base;

namespace {

// A plane "R" holding value(x, y) at column x, row y.
template <class T>
image<T> filled(int width, int height, const std::function<T(int, int)>& value) {
    // The plane does not exist until the first get_buffer call in the loop, so a height of 0 would
    // leave the image without a channel.
    image<T> img(width, height);
    for (int y = 0; y < height; ++y) {
        T* row = img.get_buffer("R", y);
        for (int x = 0; x < width; ++x) row[x] = value(x, y);
    }
    return img;
}

template <class T>
std::vector<T> row_of(const image<T>& img, int y, const std::string& name = "R") {
    const T* p = img.get_buffer(name, y, false);
    // Copies width elements and not the whole stride, so padding at the end of a row never enters
    // a comparison.
    return std::vector<T>(p, p + img.width);
}

template <class T>
image<T> resampled(const image<T>& source, int width, int height, image_base::SamplingType sampling) {
    // The new image has no plane yet; copy_buffer creates R in it. The sampling kind matters only
    // when the two sizes differ.
    image<T> dest(width, height);
    dest.copy_buffer(source, "R", "R", sampling);
    return dest;
}

const auto nearest = image_base::sampling_nearest;
const auto bilinear = image_base::sampling_bilinear;
const auto special = image_base::sampling_special;

}  // namespace

TEST(scaling, nearest_takes_the_rounded_running_position) {
    struct row {
        const char* name;
        int source_width, dest_width, dest_height;
        std::vector<unsigned int> columns;
    };
    // For 3 to 5 the step is 2 / 4, so the positions 0, 0.5, 1, 1.5 and 2 give columns 0, 1, 1, 2
    // and 2. In the two 14 to 13 rows entry 6 tells the precisions apart: column 6 in double,
    // column 7 in single. The source has one row, so a destination height of 2 counts as enlarging
    // the rows, and that alone switches the columns to single precision.
    const std::vector<row> rows = {
        {"3 to 5 columns", 3, 5, 1, {0, 1, 1, 2, 2}},
        {"5 to 3 columns", 5, 3, 1, {0, 2, 4}},
        {"destination width 1 reads column 0", 4, 1, 1, {0}},
        // 1/14 summed seven times is 0.5 in single precision but below it in double.
        {"enlarging runs in single precision", 2, 15, 1, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        // 13/12 summed six times is 6.5 in double precision but above it in single.
        {"shrinking runs in double precision", 14, 13, 1, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}},
        {"enlarged rows make the columns single precision", 14, 13, 2, {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13}},
    };
    for (const auto& r : rows) {
        // Each element holds its own column number, so the destination row lists directly which
        // columns were picked.
        const image<unsigned int> source =
            filled<unsigned int>(r.source_width, 1, [](int x, int) { return static_cast<unsigned int>(x); });
        const image<unsigned int> dest = resampled(source, r.dest_width, r.dest_height, nearest);
        EXPECT_EQ(row_of(dest, 0), r.columns) << r.name;
    }
}

TEST(scaling, bilinear_interpolates_with_duplicated_edges) {
    // Going from 2 to 3 columns gives a step of 0.5, so the middle element is the mean 1.5. The
    // last one sits exactly on the last column, where the right neighbour is a copy of the edge.
    const image<float> two = filled<float>(2, 1, [](int x, int) { return x == 0 ? 1.0f : 2.0f; });
    EXPECT_EQ(row_of(resampled(two, 3, 1, bilinear), 0), (std::vector<float>{1.0f, 1.5f, 2.0f}));
    EXPECT_EQ(row_of(resampled(two, 1, 1, bilinear), 0), std::vector<float>{1.0f});

    const image<half> two_half = filled<half>(2, 1, [](int x, int) { return half(x == 0 ? 1.0f : 2.0f); });
    // 1.5 is exact in half precision, so the comparison needs no tolerance.
    const std::vector<half> h = row_of(resampled(two_half, 3, 1, bilinear), 0);
    EXPECT_EQ(float(h[1]), 1.5f);

    const image<unsigned int> two_uint = filled<unsigned int>(2, 1, [](int x, int) { return x + 1u; });
    EXPECT_EQ(row_of(resampled(two_uint, 3, 1, bilinear), 0), (std::vector<unsigned int>{1, 1, 2}))
        << "unsigned results are truncated";

    // Vertical: 2 x 2 to 2 x 3, rows 10 and 20.
    const image<float> rows = filled<float>(2, 2, [](int, int y) { return 10.0f + 10.0f * y; });
    const image<float> tall = resampled(rows, 2, 3, bilinear);
    EXPECT_EQ(row_of(tall, 1), (std::vector<float>{15.0f, 15.0f}));
    EXPECT_EQ(row_of(tall, 2), (std::vector<float>{20.0f, 20.0f}));

    // The samplers clamp positions outside the plane to the nearest edge element.
    const image<float> ramp = filled<float>(3, 2, [](int x, int y) { return float(x + 10 * y); });
    const float* p = ramp.get_buffer("R", 0, false);
    // Column -4 clamps to 0 and row 9 to 1, which gives 0 + 10 * 1 = 10. The next call clamps to
    // column 2 and row 0, which gives 2.
    EXPECT_EQ(ramp.get_point_duplicate_edge(p, -4, 9), 10.0f);
    EXPECT_EQ(ramp.get_point_duplicate_edge(p, 7, -1), 2.0f);
    // The float arguments name a position exactly on the last corner. Its right and lower
    // neighbours lie outside and are clamped, so the corner value comes back unchanged.
    EXPECT_EQ(ramp.get_point_duplicate_edge(p, 2.0f, 1.0f), 12.0f);
}

TEST(scaling, area_weighted_means_over_one_step_each_side) {
    // 5 x 5 to 3 x 3: steps 2, half-widths 1.999; weights 1.999, sqrt(1.999 × 0.999), 0.999.
    const image<float> source = filled<float>(5, 5, [](int x, int y) { return float(x * x + 7 * y); });
    const image<float> dest = resampled(source, 3, 3, special);
    const double centre = 1.999, side = std::sqrt(1.999 * 0.999), corner = 0.999;
    auto v = [](int x, int y) { return double(x * x + 7 * y); };
    // The window around (2, 2) reaches 1.999 each way, so it holds columns and rows 1 to 3. An
    // element's weight is the square root of (1.999 - |dx|) * (1.999 - |dy|).
    const double centre_sum = centre * v(2, 2) + side * (v(1, 2) + v(3, 2) + v(2, 1) + v(2, 3)) +
                              corner * (v(1, 1) + v(3, 1) + v(1, 3) + v(3, 3));
    EXPECT_NEAR(centre + 4 * side + 4 * corner, 11.6476, 1e-4);
    EXPECT_NEAR(row_of(dest, 1)[1], centre_sum / (centre + 4 * side + 4 * corner), 1e-4);
    // At the corner the window is cut to columns and rows 0 and 1, and the divisor below shrinks
    // with it to the weights of those four elements.
    const double corner_sum = centre * v(0, 0) + side * (v(1, 0) + v(0, 1)) + corner * v(1, 1);
    EXPECT_NEAR(row_of(dest, 0)[0], corner_sum / (centre + 2 * side + corner), 1e-4);

    // A weighted mean that came out just under 41 would be truncated to 40, so a flat unsigned
    // plane also checks the rounding of the division.
    const image<unsigned int> flat_uint = filled<unsigned int>(5, 5, [](int, int) { return 41u; });
    EXPECT_EQ(row_of(resampled(flat_uint, 3, 3, special), 1), (std::vector<unsigned int>{41, 41, 41}));
    const image<half> flat_half = filled<half>(5, 5, [](int, int) { return half(0.25f); });
    EXPECT_EQ(float(row_of(resampled(flat_half, 3, 3, special), 2)[2]), 0.25f);
}

// Windows that hold no source position used to divide 0 by 0; they take the bilinear sample.
TEST(scaling, area_weighted_windows_without_positions_fall_back_to_bilinear) {
    struct row {
        const char* name;
        int source_width, source_height, dest_width, dest_height;
    };
    // In the 2 x 2 to 6 x 5 case the horizontal step is 1 / 5 and the window reaches slightly less
    // than that. Around position 0.2 it therefore holds neither column 0 nor column 1.
    const row rows[] = {
        {"enlarging more than twofold", 2, 2, 6, 5},
        {"source one column wide", 1, 5, 1, 3},
        {"source one row high", 6, 1, 2, 1},
    };
    for (const auto& r : rows) {
        const image<float> f = filled<float>(r.source_width, r.source_height, [](int x, int y) {
            return float(3 * x + 5 * y + 1);
        });
        const image<float> area = resampled(f, r.dest_width, r.dest_height, special);
        const image<float> lin = resampled(f, r.dest_width, r.dest_height, bilinear);
        for (int y = 0; y < r.dest_height; ++y) EXPECT_EQ(row_of(area, y), row_of(lin, y)) << r.name << " row " << y;

        // The unsigned planes repeat the comparison because their results are truncated, and the
        // fallback must truncate exactly as bilinear sampling does.
        const image<unsigned int> u = filled<unsigned int>(r.source_width, r.source_height, [](int x, int y) {
            return 3u * x + 5u * y + 1u;
        });
        const image<unsigned int> ua = resampled(u, r.dest_width, r.dest_height, special);
        const image<unsigned int> ul = resampled(u, r.dest_width, r.dest_height, bilinear);
        for (int y = 0; y < r.dest_height; ++y) EXPECT_EQ(row_of(ua, y), row_of(ul, y)) << r.name << " uint row " << y;
    }
}

TEST(scaling, unsigned_results_saturate_instead_of_wrapping) {
    // Single precision rounds 2^32 − 1 up to 2^32, which does not fit an unsigned int.
    const image<unsigned int> top = filled<unsigned int>(5, 5, [](int, int) { return UINT_MAX; });
    // Both kinds compute in single precision and get 2^32 here. Converting that straight to
    // unsigned int is undefined in C++, so it has to be clamped first.
    for (auto sampling : {bilinear, special}) {
        const image<unsigned int> dest = resampled(top, 3, 1, sampling);
        EXPECT_EQ(row_of(dest, 0), (std::vector<unsigned int>{UINT_MAX, UINT_MAX, UINT_MAX})) << sampling;
    }
    // NaN fails every ordered comparison, so a plain range clamp can let it through; the expected
    // result is 0, as for negative values.
    EXPECT_EQ(quelmar_image::sampling::from_single<unsigned int>(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(quelmar_image::sampling::from_single<unsigned int>(-3.5f), 0u);
    EXPECT_EQ(quelmar_image::sampling::from_single<unsigned int>(7.9f), 7u);
}

TEST(scaling, copy_buffer_failures_and_unknown_sampling) {
    const image<float> source = filled<float>(4, 3, [](int x, int) { return float(x); });
    const std::string not_found = "Image: Failed to access G channel.  It does not exist. \n";
    struct row {
        const char* name;
        std::function<void(image<float>&)> f;
        int width, height;
        std::string error;
    };
    // The source is 4 x 3, so a 4 x 3 destination takes the plain copy and 2 x 2 the resampling
    // path. Both must report a missing channel with the same text.
    const std::vector<row> rows = {
        {"same size, missing source channel", [&](image<float>& d) { d.copy_buffer(source, "G", "R"); }, 4, 3,
         not_found},
        {"resampling, missing source channel", [&](image<float>& d) { d.copy_buffer(source, "G", "R"); }, 2, 2,
         not_found},
        {"destination 0 wide", [&](image<float>& d) { d.copy_buffer(source, "R", "R"); }, 0, 2,
         "Failed to copy/resize image"},
        {"destination 0 high", [&](image<float>& d) { d.copy_buffer(source, "R", "R"); }, 3, 0,
         "Failed to copy/resize image"},
        {"source 0 wide",
         [&](image<float>& d) {
             image<float> empty(0, 3);
             // This call creates the plane in the image without columns. Otherwise the copy would
             // fail on the missing channel and not on the size.
             empty.get_buffer("R", 0);
             d.copy_buffer(empty, "R", "R");
         },
         2, 2, "Failed to copy/resize image: the source image is 0 x 3 and has no element to sample"},
    };
    for (const auto& r : rows) {
        image<float> dest(r.width, r.height);
        EXPECT_EQ(error_of([&] { r.f(dest); }), r.error) << r.name;
        EXPECT_NE(dest.get_buffer("R", 0, true), nullptr) << r.name << ": the destination plane is created first";
    }

    image<float> dest(3, 2);
    // The value -1 occurs nowhere in the source, so any element written by the copy would show.
    dest.clean_buffer("R", -1.0f);
    dest.copy_buffer(source, "R", "R", static_cast<image_base::SamplingType>(7));
    EXPECT_EQ(row_of(dest, 1), (std::vector<float>{-1.0f, -1.0f, -1.0f})) << "an unknown kind writes nothing";

    // The sizes differ on purpose, because the refusal concerns resampling. The h in the message
    // is the Itanium C++ ABI's code for unsigned char.
    image<unsigned char> bytes(2, 2), small(1, 1);
    bytes.clean_buffer("R");
    EXPECT_EQ(error_of([&] { small.copy_buffer(bytes, "R", "R"); }),
              "Image: resampling of h elements is not supported");
}

TEST(scaling, scale_by_factor) {
    struct row {
        const char* name;
        float factor;
        std::string error;
        int width, height;  // after success
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Sizes are truncated: 5 x 3 at 0.5 is 2.5 x 1.5 and becomes 2 x 1, and at 0.1 it becomes 0 x
    // 0, which the copy then refuses. Minus infinity gets the message for negative factors, so the
    // sign is tested before finiteness.
    const std::vector<row> rows = {
        {"half", 0.5f, "", 2, 1},
        {"double", 2.0f, "", 10, 6},
        {"one", 1.0f, "", 5, 3},
        {"negative", -0.5f, "Image scale failed: Attempted to scale image to a size less than zero", 0, 0},
        {"minus infinity", -inf, "Image scale failed: Attempted to scale image to a size less than zero", 0, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(),
         "Image scale failed: scale factor nan is not a finite number", 0, 0},
        {"infinity", inf, "Image scale failed: scale factor inf is not a finite number", 0, 0},
        {"beyond int", 1e9f,
         "Image scale failed: scale factor 1e+09 gives a size of 5e+09 x 3e+09, more than 2147483647", 0, 0},
        {"to zero", 0.1f, "Failed to copy/resize image", 0, 0},
    };
    for (const auto& r : rows) {
        image<float> img = filled<float>(5, 3, [](int x, int y) { return float(x + 10 * y); });
        img.enable_flag("R", 1);
        // Keeps the state before the call, flag included, since a failure must leave the image as
        // it was.
        const image<float> before(img);
        EXPECT_EQ(error_of([&] { img.scale(r.factor, bilinear); }), r.error) << r.name;
        if (!r.error.empty()) {
            EXPECT_TRUE(img == before) << r.name << ": a failed scale changes nothing";
            EXPECT_TRUE(img.is_flag_enabled("R", 1)) << r.name;
            continue;
        }
        EXPECT_EQ(img.width, r.width) << r.name;
        EXPECT_EQ(img.height, r.height) << r.name;
        EXPECT_EQ(img.is_flag_enabled("R", 1), r.factor == 1.0f) << r.name << ": flags survive only no-op scales";
    }
}

TEST(scaling, scale_to_size) {
    image<float> img = filled<float>(3, 1, [](int x, int) { return float(x); });
    img.clean_buffer("G", 4.0f);
    img.scale(5, 1, nearest);
    EXPECT_EQ(row_of(img, 0), (std::vector<float>{0, 1, 1, 2, 2}));
    EXPECT_EQ(row_of(img, 0, "G"), (std::vector<float>{4, 4, 4, 4, 4}));

    image<float> packed(4, 4, 1);
    packed.clean_buffer("R", 1.0f);
    packed.scale(2, 3, bilinear);
    EXPECT_EQ(packed.alignment, 1);
    // The stride counts bytes: 2 floats of 4 bytes with alignment 1 need no padding, so it is 8.
    // The scaled image must keep the alignment of the old one.
    EXPECT_EQ(packed.row_stride, 8);
    EXPECT_EQ(row_of(packed, 2), (std::vector<float>{1.0f, 1.0f}));

    image<float> no_channels(4, 4);
    // Without a channel there is nothing to sample, so a width of 0 is accepted here, while an
    // image with a plane fails when scaled to zero.
    no_channels.scale(0, 7, bilinear);
    EXPECT_EQ(no_channels.width, 0);
    EXPECT_EQ(no_channels.height, 7);
    EXPECT_EQ(error_of([&] { no_channels.scale(-1, 2, bilinear); }),
              "Image: size -1 x 2 is negative, width and height must be at least 0");
    EXPECT_EQ(no_channels.width, 0);

    image<half> h(2, 2);
    h.clean_buffer("Y", half(0.5f));
    h.scale(3, 3, special);
    EXPECT_EQ(float(h.get_buffer("Y", 2, false)[2]), 0.5f);
}
