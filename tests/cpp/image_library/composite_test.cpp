/*
 * Runs composite and composite_copy on small images whose expected pixels are written out by hand,
 * and on one larger image whose expected pixels come from applying the same operation one pixel at
 * a time. Both functions write into the destination in place, so the table cases start from a
 * fresh one. Expected rows are listed from the bottom, yet composite counts y from the top edge
 * and composite_copy from the bottom, so equal offsets can land in different rows. The refusal
 * tests fix the exact messages.
 */
#include "QuelmarImageLibrary/src/composite.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cpp/image_library/operator_test_support.h"

namespace {

using namespace operator_test;
using quelmar_image::operators::composite;
using quelmar_image::operators::composite_copy;
using quelmar_image::operators::get_composite_op;
using Op = MagickCore::CompositeOperator;

// A 2 x 2 overlay (R rows bottom-up: 1 2 / 3 4) or a 1 x 4 one (1 2 3 4 from the bottom) copied onto
// a 3 x 3 destination of zeros shows where each overlay row and column lands.
image<float> rgb(int width, int height, const std::vector<float>& red) {
    const std::vector<float> zero(red.size(), 0.0f);
    return filled(width, height, {{"R", red}, {"G", zero}, {"B", zero}});
}

TEST(Composite, PlacementCountsRowsFromTheTop) {
    const image<float> square = rgb(2, 2, {1, 2, 3, 4});
    const image<float> tall = rgb(1, 4, {1, 2, 3, 4});
    struct placement {
        const char* name;
        const image<float>* overlay;
        int x, y;
        std::vector<float> want;  // destination R, rows from the bottom
    };
    const std::vector<float> untouched(9, 0.0f);
    // The overlay's bottom row lands on destination row: destination height - overlay height - y.
    // The square at y = 0 starts at 3 - 2 - 0 = 1, so the lowest row stays 0; the 1 x 4 overlay
    // starts at -1 and loses its value 1. With y at INT_MIN the same sum would not fit in an int,
    // and the image must still come out untouched.
    const std::vector<placement> cases = {
        {"top-left corner", &square, 0, 0, {0, 0, 0, 1, 2, 0, 3, 4, 0}},
        {"one right, one down", &square, 1, 1, {0, 1, 2, 0, 3, 4, 0, 0, 0}},
        {"left columns cut", &square, -1, 0, {0, 0, 0, 2, 0, 0, 4, 0, 0}},
        {"top row cut", &square, 2, -1, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"bottom row past the destination", &square, 0, 2, {3, 4, 0, 0, 0, 0, 0, 0, 0}},
        {"taller overlay loses its bottom row", &tall, 0, 0, {2, 0, 0, 3, 0, 0, 4, 0, 0}},
        {"below the destination", &square, 0, 3, untouched},
        {"above the destination", &square, 0, -2, untouched},
        {"right of the destination", &square, 3, 0, untouched},
        {"left of the destination", &square, -2, 0, untouched},
        {"offsets at the int minimum", &square, INT_MIN, INT_MIN, untouched},
        {"offsets at the int maximum", &square, INT_MAX, INT_MAX, untouched},
    };
    for (const auto& c : cases) {
        image<float> dest = rgb(3, 3, untouched);
        composite(&dest, c.overlay, c.x, c.y, MagickCore::CopyCompositeOp);
        EXPECT_EQ(values(dest, "R"), c.want) << c.name;
        // Neither image has alpha here, and Copy must not add an A channel to the destination.
        EXPECT_EQ(channels(dest), (std::vector<std::string>{"B", "G", "R"})) << c.name;
    }
}

TEST(Composite, OverBlendsWithEitherAlphaMissing) {
    struct over_case {
        const char* name;
        bool overlay_alpha, dest_alpha;
        float want_red;
        std::vector<std::string> want_channels;
    };
    // With both alphas the red is (0.375 + 0.125) / 0.75; a destination without alpha counts as
    // opaque and gets 0.75 * 0.5 + 0.5 * 0.5 = 0.625.
    const std::vector<over_case> cases = {
        // Overlay R 0.75 alpha 0.5 over destination R 0.5 alpha 0.5.
        {"both alphas", true, true, 0.5f / 0.75f, {"A", "B", "G", "R"}},
        {"destination gains no alpha", true, false, 0.625f, {"B", "G", "R"}},
        {"overlay without alpha is opaque", false, true, 0.75f, {"A", "B", "G", "R"}},
    };
    for (const auto& c : cases) {
        image<float> overlay = constant(3, 2, {"R", "G", "B"}, 0.75f);
        image<float> dest = constant(3, 2, {"R", "G", "B"}, 0.5f);
        if (c.overlay_alpha) overlay.clean_buffer("A", 0.5f);
        if (c.dest_alpha) dest.clean_buffer("A", 0.5f);
        composite(&dest, &overlay, 0, 0, MagickCore::OverCompositeOp);
        EXPECT_EQ(values(dest, "R"), std::vector<float>(6, c.want_red)) << c.name;
        EXPECT_EQ(channels(dest), c.want_channels) << c.name;
        if (c.dest_alpha) {
            // Two alphas of 0.5 give 0.5 + 0.5 * 0.5 = 0.75, while an overlay without alpha makes
            // the result opaque.
            EXPECT_EQ(values(dest, "A"), std::vector<float>(6, c.overlay_alpha ? 0.75f : 1.0f)) << c.name;
        }
    }
}

// Rows split among workers and strides padded past odd widths give what the operation gives
// pixel by pixel at the placement's rows and columns.
TEST(Composite, ParallelRowsMatchThePixelRule) {
    // The overlay is taller than the destination and shifted out at the left and top, so it is cut
    // on three sides: 3 columns at the left, 5 rows at the top and 12 at the bottom. Destination
    // columns 38 to 66 stay uncovered.
    const int dw = 67, dh = 53, ow = 41, oh = 70, x = -3, y = -5;
    std::map<std::string, std::vector<float>> dp, op;
    for (const char* n : {"R", "G", "B", "A"}) {
        // The remainders run from 0 to 96, so the values reach both 0 and 1, which gives fully
        // transparent and fully opaque pixels too. The channel letter shifts the pattern, so that
        // mixed-up channels show.
        for (int i = 0; i < dw * dh; ++i) dp[n].push_back(static_cast<float>((i * 7 + n[0]) % 97) / 96.0f);
        for (int i = 0; i < ow * oh; ++i) op[n].push_back(static_cast<float>((i * 13 + n[0]) % 89) / 88.0f);
    }
    const image<float> before = filled(dw, dh, dp);
    const image<float> overlay = filled(ow, oh, op);
    // A copy, because composite overwrites dest while the check below still needs the original
    // pixels.
    image<float> dest = before;
    composite(&dest, &overlay, x, y, MagickCore::MultiplyCompositeOp);

    const auto rule = get_composite_op<float>(MagickCore::MultiplyCompositeOp, {"R", "G", "B"}, "A");
    // Destination row of the overlay's bottom row: 53 - 70 + 5 = -12, so destination row 0 takes
    // overlay row 12.
    const int v = dh - oh - y;
    for (int row = 0; row < dh; ++row)
        for (int col = 0; col < dw; ++col) {
            float d[4], s[4] = {1, 1, 1, 1};
            const char* names[4] = {"R", "G", "B", "A"};
            // Starts from the old pixel, which remains the expected value wherever the overlay
            // does not reach.
            for (int c = 0; c < 4; ++c) d[c] = before.get_buffer(names[c], row, false)[col];
            const int orow = row - v, ocol = col - x;
            if (orow >= 0 && orow < oh && ocol >= 0 && ocol < ow) {
                for (int c = 0; c < 4; ++c) s[c] = overlay.get_buffer(names[c], orow, false)[ocol];
                // The alpha pointer has to come last, and apply writes its result back into d.
                float* dr[4] = {&d[0], &d[1], &d[2], &d[3]};
                const float* sr[4] = {&s[0], &s[1], &s[2], &s[3]};
                rule->apply(dr, sr, 4, 1);
            }
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(dest.get_buffer(names[c], row, false)[col], d[c]) << names[c] << " " << col << "," << row;
        }
}

TEST(Composite, AlphaOnlyWhenNoColourChannelIsNamed) {
    image<float> overlay = constant(2, 1, {"A"}, 0.5f);
    image<float> dest = constant(2, 1, {"A", "R"}, 0.5f);
    // With an empty colour list the overlay needs no R: alpha becomes 0.5 + 0.5 * 0.5 = 0.75 and
    // the destination's R keeps its value.
    composite(&dest, &overlay, 0, 0, MagickCore::OverCompositeOp, {}, "A");
    EXPECT_EQ(values(dest, "A"), (std::vector<float>{0.75f, 0.75f}));
    EXPECT_EQ(values(dest, "R"), (std::vector<float>{0.5f, 0.5f}));
}

TEST(Composite, RefusalsInTheirOrderLeaveTheDestinationUnchanged) {
    const image<float> full = constant(2, 2, {"A", "R", "G", "B"}, 0.5f);
    const image<float> red_only = constant(2, 2, {"R"}, 0.5f);
    const image<float> none = constant(2, 2, {}, 0.5f);
    const std::vector<std::string> rgb_names = {"R", "G", "B"};
    struct refusal {
        const char* name;
        bool null_dest, null_overlay, same;
        const image<float>* dest;
        const image<float>* overlay;
        int op, x;
        std::vector<std::string> colours;
        std::string message;
    };
    // Several rows break more than one rule, so the message shows which check comes first. The
    // image composited with itself also lacks channels and has an unknown operator. Where the
    // overlay lacks R and the destination lacks G, R is reported: both images are checked for one
    // channel before the next. The operator is checked even when x = 5 puts the overlay past the
    // 2-pixel destination.
    const std::vector<refusal> cases = {
        {"null destination", true, true, false, &full, &full, 40, 0, rgb_names,
         "composite Error: the destination image is NULL"},
        {"null overlay", false, true, false, &full, &full, 40, 0, rgb_names,
         "composite Error: the overlay image is NULL"},
        {"itself", false, false, true, &none, &none, 1, 0, {"A"},
         "composite Error: cannot composite an image with itself"},
        {"alpha among the colours", false, false, false, &none, &none, 1, 0, {"R", "A"},
         "The specified alpha channel \"A\" cannot also be a color channel"},
        {"destination lacks R", false, false, false, &none, &none, 1, 0, rgb_names,
         "composite Error: the destination image is missing channel \"R\""},
        {"overlay lacks R", false, false, false, &red_only, &none, 1, 0, rgb_names,
         "composite Error: the overlay image is missing channel \"R\""},
        {"destination lacks G", false, false, false, &red_only, &full, 1, 0, rgb_names,
         "composite Error: the destination image is missing channel \"G\""},
        {"unknown operator without overlap", false, false, false, &full, &full, 1, 5, rgb_names,
         "Unknown composite operator: 1"},
        {"channel operator without its channel", false, false, false, &red_only, &red_only, 15, 5, {"R"},
         "get_composite_op Error: CopyGreen requires channel \"G\" in color channel names"},
    };
    for (const auto& c : cases) {
        image<float> dest = *c.dest;
        image<float> overlay = *c.overlay;
        image<float>* d = c.null_dest ? nullptr : &dest;
        // A null flag wins over same, and same passes the address of the very object that d points
        // to.
        const image<float>* o = c.null_overlay ? nullptr : (c.same ? &dest : &overlay);
        expect_error(c.name, [&] { composite(d, o, c.x, 0, static_cast<Op>(c.op), c.colours, "A"); }, c.message);
        EXPECT_TRUE(dest == *c.dest) << c.name;
    }
}

TEST(CompositeCopy, ClipsFromTheBottomLeft) {
    const image<float> source = filled(2, 2, {{"R", {1, 2, 3, 4}}});
    struct copy_case {
        const char* name;
        int x, y;
        std::vector<float> want;
    };
    const std::vector<float> untouched(9, 0.0f);
    // The source's lower-left pixel goes to (x, y) counted from the bottom left. At (-1, -1) just
    // the top-right pixel 4 is left and lands in the corner; at (2, 2) it is the pixel 1.
    const std::vector<copy_case> cases = {
        {"bottom-left corner", 0, 0, {1, 2, 0, 3, 4, 0, 0, 0, 0}},
        {"top-right corner clipped", 2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"below-left clipped", -1, -1, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"right of the destination", 3, 0, untouched},
        {"above the destination", 0, 3, untouched},
        {"offsets at the int minimum", INT_MIN, INT_MIN, untouched},
        {"offsets at the int maximum", INT_MAX, INT_MAX, untouched},
    };
    for (const auto& c : cases) {
        image<float> dest = filled(3, 3, {{"R", untouched}});
        composite_copy(dest, source, c.x, c.y, "R");
        EXPECT_EQ(values(dest, "R"), c.want) << c.name;
    }
}

TEST(CompositeCopy, AllCommonChannelsOnly) {
    const image<float> source = filled(1, 1, {{"G", {5}}, {"B", {6}}});
    image<float> dest = filled(1, 1, {{"R", {1}}, {"G", {2}}});
    // Without a channel name the channels that both images have are copied: G changes, the
    // source's B is not added, and the destination's R stays.
    composite_copy(dest, source, 0, 0);
    EXPECT_EQ(channels(dest), (std::vector<std::string>{"G", "R"}));
    EXPECT_EQ(values(dest, "G"), std::vector<float>{5});
    EXPECT_EQ(values(dest, "R"), std::vector<float>{1});
}

TEST(CompositeCopy, Refusals) {
    image<float> dest = filled(2, 2, {{"R", {0, 0, 0, 0}}});
    image<float> no_channels(2, 2, 16);
    const image<float> source = filled(2, 2, {{"G", {1, 1, 1, 1}}, {"B", {1, 1, 1, 1}}});
    const std::string same = "composite_copy Error: the source and destination cannot be the same image";
    expect_error("same image", [&] { composite_copy(dest, dest, 0, 0, "R"); }, same);
    expect_error("same image, every channel", [&] { composite_copy(dest, dest, 0, 0); }, same);
    expect_error("missing in the source", [&] { composite_copy(dest, source, 0, 0, "R"); },
                 "composite_copy Error: the specified channel \"R\" was not found in the source image");
    expect_error("missing in the destination", [&] { composite_copy(dest, source, 1, 1, "G"); },
                 "composite_copy Error: the specified channel \"G\" was not found in the destination image");
    // Without overlap the channel is never looked at; an image without channels copies nothing.
    composite_copy(dest, source, 2, 0, "Z");
    // Source and destination are one object here, yet no refusal is expected, since there is no
    // channel to copy.
    composite_copy(no_channels, no_channels, 0, 0);
    EXPECT_EQ(values(dest, "R"), std::vector<float>(4, 0.0f));
}

}  // namespace
