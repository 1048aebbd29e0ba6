/*
 * Tests two ways of merging a left and a right eye image into one anaglyph, plus the per-pixel
 * helper that takes two sources. The picking method copies whole channels from one eye or the
 * other, while the least squares method computes new colour values. Both share the alpha rule and
 * check the eyes against the size of the output, which the caller allocates and the functions fill
 * with channels.
 */
#include "QuelmarImageLibrary/src/anaglyph.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "QuelmarImageLibrary/src/per_pixel_operation.h"
#include "tests/cpp/image_library/operator_test_support.h"

namespace {

using namespace operator_test;
using quelmar_image::operators::compute_anaglyph_lsa;
using quelmar_image::operators::compute_anaglyph_ps;

using anaglyph_fn = void (*)(const image<float>&, const image<float>&, image<float>&);

// Left and right eyes of two pixels each, with per-pixel distinct values.
image<float> eye(float base, bool alpha) {
    // The planes differ between pixels and channels, so a swapped channel or eye shows up. Z is an
    // extra plane that must not reach the output.
    std::map<std::string, std::vector<float>> planes = {
        {"R", {base, base + 0.1f}}, {"G", {base + 0.2f, base + 0.3f}}, {"B", {base + 0.4f, base + 0.5f}},
        {"Z", {9, 9}}};
    if (alpha) planes["A"] = {base, 1.0f - base};
    return filled(2, 1, planes);
}

TEST(Anaglyph, PickingTakesRedFromTheLeftAndGreenBlueFromTheRight) {
    const image<float> left = eye(0.1f, false), right = eye(0.3f, false);
    image<float> out(2, 1, 16);
    compute_anaglyph_ps(left, right, out);
    EXPECT_EQ(channels(out), (std::vector<std::string>{"B", "G", "R"}));
    EXPECT_EQ(values(out, "R"), values(left, "R"));
    EXPECT_EQ(values(out, "G"), values(right, "G"));
    EXPECT_EQ(values(out, "B"), values(right, "B"));
}

TEST(Anaglyph, AlphaOfBothMethods) {
    struct alpha_case {
        const char* name;
        bool left_alpha, right_alpha;
        std::vector<float> want;  // empty: no alpha channel in the output
    };
    // With both alphas the larger one wins per pixel: bases 0.1 and 0.3 give max(0.1, 0.3) = 0.3
    // and max(0.9, 0.7) = 0.9. If only one eye has alpha the result is 1, as if the other were
    // opaque. The 1.0f - 0.1f repeats the arithmetic of eye(), because the floats are compared
    // exactly.
    const std::vector<alpha_case> cases = {
        {"both: the larger", true, true, {0.3f, 1.0f - 0.1f}},
        {"left only: 1", true, false, {1, 1}},
        {"right only: 1", false, true, {1, 1}},
        {"neither: none", false, false, {}},
    };
    for (anaglyph_fn fn : {&compute_anaglyph_ps, &compute_anaglyph_lsa})
        for (const auto& c : cases) {
            image<float> out(2, 1, 16);
            fn(eye(0.1f, c.left_alpha), eye(0.3f, c.right_alpha), out);
            EXPECT_EQ(out.buffers.count("A"), c.want.empty() ? 0u : 1u) << c.name;
            if (!c.want.empty()) {
                EXPECT_EQ(values(out, "A"), c.want) << c.name;
            }
        }
}

TEST(Anaglyph, LeastSquaresPixels) {
    struct lsa_case {
        const char* name;
        std::vector<float> left, right;  // R, G, B of one pixel
        std::vector<float> want;
    };
    // Only red is lit in the second row, so its output is the weight of left red in output red. In
    // the white row the contributions to red add up to more than 1, and the result must be capped.
    const std::vector<lsa_case> cases = {
        {"black", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"red left, black right", {1, 0, 0}, {0, 0, 0}, {0.4155f, 0, 0}},
        {"white, red capped at 1", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        const image<float> l = filled(1, 1, {{"R", {c.left[0]}}, {"G", {c.left[1]}}, {"B", {c.left[2]}}});
        const image<float> r = filled(1, 1, {{"R", {c.right[0]}}, {"G", {c.right[1]}}, {"B", {c.right[2]}}});
        image<float> out(1, 1, 16);
        compute_anaglyph_lsa(l, r, out);
        const char* names[3] = {"R", "G", "B"};
        for (int k = 0; k < 3; ++k) {
            const float got = values(out, names[k])[0];
            // Sums that should reach 1 can miss it slightly through rounding, so only these get a
            // tolerance; the other values must match exactly.
            if (c.want[k] == 1.0f) {
                // Within one rounding step of 1, never above.
                EXPECT_LE(got, 1.0f) << c.name << " " << names[k];
                EXPECT_GE(got, 1.0f - std::numeric_limits<float>::epsilon()) << c.name << " " << names[k];
            } else {
                EXPECT_EQ(got, c.want[k]) << c.name << " " << names[k];
            }
        }
    }
}

TEST(Anaglyph, LargerAlphaWithNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The left value is kept unless the right one compares greater, and comparisons with NaN are
    // false. NaN on the left therefore stays, while NaN on the right loses to 0.5. Swapping the
    // operands would change both results.
    const image<float> left = filled(2, 1, {{"A", {nan, 0.5f}}});
    const image<float> right = filled(2, 1, {{"A", {0.25f, nan}}});
    image<float> out(2, 1, 16);
    quelmar_image::operators::details::compute_anaglyph_alpha(left, right, out);
    const std::vector<float> a = values(out, "A");
    EXPECT_TRUE(std::isnan(a[0]));
    EXPECT_EQ(a[1], 0.5f);
}

TEST(Anaglyph, EmptyOutputGetsItsChannelsAndNoValues) {
    // With zero rows there is no pixel to compute, but the three colour channels must still be
    // created so that callers can look them up.
    image<float> l = constant(2, 0, {"R", "G", "B"}, 0), r = constant(2, 0, {"R", "G", "B"}, 0);
    image<float> out(2, 0, 16);
    compute_anaglyph_lsa(l, r, out);
    EXPECT_EQ(channels(out), (std::vector<std::string>{"B", "G", "R"}));
}

TEST(Anaglyph, Refusals) {
    const image<float> good = eye(0.1f, true);
    const image<float> short_eye = constant(2, 0, {"R", "G", "B", "A"}, 0.5f);
    const image<float> narrow = constant(1, 1, {"R", "G", "B", "A"}, 0.5f);
    const image<float> no_green = filled(2, 1, {{"R", {0, 0}}, {"B", {0, 0}}});
    struct refusal {
        const char* name;
        anaglyph_fn fn;
        const image<float>* left;
        const image<float>* right;
        std::string message;
    };
    // Each eye is measured against the 2 x 1 output and the message names the eye at fault. The
    // eyes without G have the right size, so they pass that check and fail when the channel is
    // fetched.
    const std::vector<refusal> cases = {
        {"ps, right eye lower", &compute_anaglyph_ps, &good, &short_eye,
         "compute_anaglyph_ps Error: the right image is 2 x 0, expected the output size 2 x 1"},
        {"lsa, left eye narrower", &compute_anaglyph_lsa, &narrow, &good,
         "compute_anaglyph_lsa Error: the left image is 1 x 1, expected the output size 2 x 1"},
        {"lsa, left eye without G", &compute_anaglyph_lsa, &no_green, &good,
         "Image: Failed to access G channel.  It does not exist. \n"},
        {"ps, right eye without G", &compute_anaglyph_ps, &good, &no_green,
         "Image: Failed to access G channel.  It does not exist. \n"},
    };
    for (const auto& c : cases) {
        // A new output for each row keeps channels created before one refusal from reaching the
        // next case.
        image<float> out(2, 1, 16);
        expect_error(c.name, [&] { c.fn(*c.left, *c.right, out); }, c.message);
    }
}

TEST(PerPixelOperation, RefusesASourceSmallerThanTheDestination) {
    // The first source fits the 3 x 2 output, so the refusal can only come from the second, which
    // is one row short.
    const image<float> a = constant(3, 2, {"A"}, 1), small = constant(3, 1, {"A"}, 1);
    image<float> out(3, 2, 16);
    auto larger = quelmar_image::operators::details::compute_anaglyph_A();
    expect_error("second source lower",
                 [&] { quelmar_image::operators::per_pixel_operation(out, "A", a, "A", small, "A", larger); },
                 "per_pixel_operation Error: the second source image is 3 x 1, smaller than the output image 3 x 2");
}

}  // namespace
