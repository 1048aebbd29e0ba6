/*
 * Checks the per-pixel arithmetic of the operations that get_composite_op<float> returns, and
 * which operator numbers it accepts or refuses. Test rows live in span values; apply_op turns a
 * source and a destination span into pointer arrays and lets the operation overwrite the
 * destination rows, which expect_rows then compares exactly with a table. Because the operation
 * works in place, each case gets its own copy of the destination. Colour rows must come in the
 * order of the channel names.
 */
#include "QuelmarImageLibrary/src/composite_operators.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using quelmar_image::operators::get_composite_op;
using Op = MagickCore::CompositeOperator;

// One span of rows as apply sees it; an empty alpha vector stands for a missing alpha row.
struct span {
    std::vector<std::vector<float>> colours;
    std::vector<float> alpha;
};

// Colour rows go first and alpha last, so d.size() is the number of colours plus one. That one
// count covers both arrays, so src and dst need equal numbers of colour rows, and width must not
// exceed the shortest row.
void apply_op(Op op, const std::vector<std::string>& names, const span& src, span& dst, std::size_t width) {
    std::vector<float*> d;
    std::vector<const float*> s;
    for (auto& row : dst.colours) d.push_back(row.data());
    for (auto& row : src.colours) s.push_back(row.data());
    // A missing alpha row keeps its slot as a null pointer, so alpha stays last. The emptiness
    // test is needed because data() on an empty vector may return something other than null.
    d.push_back(dst.alpha.empty() ? nullptr : dst.alpha.data());
    s.push_back(src.alpha.empty() ? nullptr : src.alpha.data());
    get_composite_op<float>(op, names, "A")->apply(d.data(), s.data(), d.size(), width);
}

// Values compared bit for bit: every expected value is the correctly rounded single-precision result.
void expect_rows(const char* name, const std::vector<float>& got, const std::vector<float>& want) {
    // A size mismatch returns from this helper before the loop can index past the shorter vector;
    // the calling test carries on.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << name << " pixel " << i;
}

// Four pixels: opaque on opaque, transparent overlay, both half transparent, transparent destination.
const span overlay_pixels{{{0.75f, 0.75f, 0.75f, 0.75f}}, {1.0f, 0.0f, 0.5f, 0.5f}};
// The last pixel has colour 0.25 under alpha 0, so an operator that let colour from a transparent
// destination through would show: Over must give the overlay's 0.75 there.
const span destination_pixels{{{0.5f, 0.5f, 0.5f, 0.25f}}, {1.0f, 0.5f, 0.5f, 0.0f}};

TEST(CompositeOperators, EveryOperatorOnOpaqueTransparentAndHalfTransparentPixels) {
    struct op_case {
        const char* name;
        Op op;
        std::vector<float> colour;
        std::vector<float> alpha;
    };
    // Worked for the third pixel, overlay 0.75 and destination 0.5, both with alpha 0.5: Over has
    // alpha 0.5 + 0.5 * 0.5 = 0.75 and colour (0.375 + 0.125) / 0.75. Multiply sums 0.375 * 0.25 +
    // 0.375 * 0.5 + 0.25 * 0.5 = 0.40625 before the same division. On the first pixel Plus divides
    // 1.25 by its alpha sum 2, while Add takes 1 off both sums and gets 0.25 with alpha 1.
    const std::vector<op_case> cases = {
        {"Over", MagickCore::OverCompositeOp, {0.75f, 0.5f, 0.5f / 0.75f, 0.75f}, {1, 0.5f, 0.75f, 0.5f}},
        {"In", MagickCore::InCompositeOp, {0.75f, 0, 0.75f, 0}, {1, 0, 0.25f, 0}},
        {"Out", MagickCore::OutCompositeOp, {0, 0, 0.75f, 0.75f}, {0, 0, 0.25f, 0.5f}},
        {"Atop", MagickCore::AtopCompositeOp, {0.75f, 0.5f, 0.625f, 0}, {1, 0.5f, 0.5f, 0}},
        {"Xor", MagickCore::XorCompositeOp, {0, 0.5f, 0.625f, 0.75f}, {0, 0.5f, 0.5f, 0.5f}},
        {"Plus stores alpha 2", MagickCore::PlusCompositeOp, {0.625f, 0.5f, 0.625f, 0.75f}, {2, 0.5f, 1, 0.5f}},
        {"Minus", MagickCore::MinusCompositeOp, {0.25f, 0.5f, 0.5f, 0.75f}, {1, 0.5f, 0.75f, 0.5f}},
        {"Add", MagickCore::AddCompositeOp, {0.25f, 0.5f, 0.625f, 0.75f}, {1, 0.5f, 1, 0.5f}},
        {"Subtract", MagickCore::SubtractCompositeOp, {0, 0, 0, 0.375f}, {0, 0, 0, 0.5f}},
        {"Difference", MagickCore::DifferenceCompositeOp, {0.25f, 0.5f, 0.5f, 0.75f}, {1, 0.5f, 0.75f, 0.5f}},
        {"Multiply", MagickCore::MultiplyCompositeOp, {0.375f, 0.5f, 0.40625f / 0.75f, 0.75f}, {1, 0.5f, 0.75f, 0.5f}},
        {"Undefined", MagickCore::UndefinedCompositeOp, {0.5f, 0.5f, 0.5f, 0}, {1, 0.5f, 0.5f, 0}},
        {"Copy", MagickCore::CopyCompositeOp, {0.75f, 0.75f, 0.75f, 0.75f}, {1, 0, 0.5f, 0.5f}},
        {"CopyOpacity", MagickCore::CopyOpacityCompositeOp, {0.5f, 0.5f, 0.5f, 0.25f}, {1, 0, 0.5f, 0.5f}},
        {"CopyRed", MagickCore::CopyRedCompositeOp, {0.75f, 0.75f, 0.75f, 0.75f}, {1, 0.5f, 0.5f, 0}},
    };
    for (const auto& c : cases) {
        span dst = destination_pixels;
        apply_op(c.op, {"R"}, overlay_pixels, dst, 4);
        expect_rows(c.name, dst.colours[0], c.colour);
        expect_rows(c.name, dst.alpha, c.alpha);
        // Pixel by pixel, the short-span path must give the same bits as the four-pixel one.
        for (std::size_t i = 0; i < 4; ++i) {
            const span src{{{overlay_pixels.colours[0][i]}}, {overlay_pixels.alpha[i]}};
            span one{{{destination_pixels.colours[0][i]}}, {destination_pixels.alpha[i]}};
            apply_op(c.op, {"R"}, src, one, 1);
            expect_rows(c.name, one.colours[0], {c.colour[i]});
            expect_rows(c.name, one.alpha, {c.alpha[i]});
        }
    }
}

TEST(CompositeOperators, MissingAlphaRowsAndEdgeValues) {
    struct edge_case {
        const char* name;
        Op op;
        span src;
        span dst;
        span want;
    };
    // An absent alpha row counts as alpha 1: Over on a destination without alpha gives 0.75 * 0.5
    // + 0.25 * 0.5 = 0.5, and Plus with neither alpha gives 1.25 / 2. Two zero alphas must give 0
    // and not the result of 0 / 0. Subtract has 0.1 - 1.0 * 0.25 = -0.15, which is raised by 1 to
    // 0.85, whereas Add leaves its -0.25 as it is.
    const std::vector<edge_case> cases = {
        {"Add keeps a negative remainder", MagickCore::AddCompositeOp, {{{-0.75f}}, {1}}, {{{0.5f}}, {1}}, {{{-0.25f}}, {1}}},
        {"Subtract wraps into the unit interval", MagickCore::SubtractCompositeOp, {{{0.1f}}, {1}}, {{{1.0f}}, {0.25f}},
         {{{(0.1f + 0.25f - 0.5f) + 1.0f}}, {0.75f}}},
        {"Over with zero alphas clears", MagickCore::OverCompositeOp, {{{0.5f}}, {0}}, {{{0.5f}}, {0}}, {{{0}}, {0}}},
        {"Over without overlay alpha is opaque", MagickCore::OverCompositeOp, {{{0.75f}}, {}}, {{{0.5f}}, {0.5f}},
         {{{0.75f}}, {1}}},
        {"Over without destination alpha stores none", MagickCore::OverCompositeOp, {{{0.75f}}, {0.5f}}, {{{0.25f}}, {}},
         {{{0.5f}}, {}}},
        {"Plus without alpha gives the mean", MagickCore::PlusCompositeOp, {{{0.75f}}, {}}, {{{0.5f}}, {}}, {{{0.625f}}, {}}},
        {"Out without destination alpha clears", MagickCore::OutCompositeOp, {{{0.75f}}, {1}}, {{{0.5f}}, {}}, {{{0}}, {}}},
        {"Subtract without destination alpha clears", MagickCore::SubtractCompositeOp, {{{0.75f}}, {1}}, {{{0.5f}}, {}},
         {{{0}}, {}}},
        {"Undefined without destination alpha changes nothing", MagickCore::UndefinedCompositeOp, {{{0.75f}}, {0}},
         {{{0.5f}}, {}}, {{{0.5f}}, {}}},
        {"Copy without overlay alpha sets alpha 1", MagickCore::CopyCompositeOp, {{{0.75f}}, {}}, {{{0.5f}}, {0.25f}},
         {{{0.75f}}, {1}}},
        {"CopyOpacity without overlay alpha sets alpha 1", MagickCore::CopyOpacityCompositeOp, {{{0.75f}}, {}},
         {{{0.5f}}, {0.25f}}, {{{0.5f}}, {1}}},
        {"Over with alpha rows only", MagickCore::OverCompositeOp, {{}, {0.5f}}, {{}, {0.5f}}, {{}, {0.75f}}},
    };
    for (const auto& c : cases) {
        span dst = c.dst;
        const std::vector<std::string> names(c.src.colours.size(), "R");
        apply_op(c.op, names, c.src, dst, 1);
        // Indexes want by the row count of dst, so each case must list as many wanted colour rows
        // as destination rows.
        for (std::size_t k = 0; k < dst.colours.size(); ++k) expect_rows(c.name, dst.colours[k], c.want.colours[k]);
        expect_rows(c.name, dst.alpha, c.want.alpha);
    }
}

// With R in the last row, an operator that took rows by a fixed position and not by name would
// change the wrong one. The copy operators replace their one row whether the overlay alpha is 1,
// 0.5 or 0.
TEST(CompositeOperators, ChannelOperatorsUseTheNamedPositions) {
    const std::vector<float> d_b = {0.25f, 0.25f, 0.25f};
    const std::vector<float> d_g = {1.0f, 1.0f, 1.0f};
    const std::vector<float> d_r = {0.5f, 0.5f, 0.5f};
    // Rows in the order B, G, R; the overlay pixels are white, pure red and white.
    const span overlay{{{1, 0, 1}, {1, 0, 1}, {1, 1, 1}}, {1, 0.5f, 0}};
    struct channel_case {
        const char* name;
        Op op;
        std::vector<std::vector<float>> colours;
        std::vector<float> alpha;
    };
    const float l = 0.3f;  // luminance of pure red
    // Bumpmap scales the destination by the overlay's luminance: white leaves it as it is and pure
    // red turns 0.25 into 0.25 * 0.3. Its second alpha is 0.5 + 0.5 * 0.5 = 0.75, and the tiny
    // 1e-8 under a transparent overlay pixel must end as exactly 0.
    const std::vector<channel_case> cases = {
        {"Bumpmap", MagickCore::BumpmapCompositeOp, {{0.25f, 0.25f * l, 0.25f}, {1, l, 1}, {0.5f, 0.5f * l, 0.5f}},
         {1, 0.75f, 0}},
        {"CopyRed", MagickCore::CopyRedCompositeOp, {d_b, d_g, {1, 1, 1}}, {0.5f, 0.5f, 1e-8f}},
        {"CopyGreen", MagickCore::CopyGreenCompositeOp, {d_b, {1, 0, 1}, d_r}, {0.5f, 0.5f, 1e-8f}},
        {"CopyBlue", MagickCore::CopyBlueCompositeOp, {{1, 0, 1}, d_g, d_r}, {0.5f, 0.5f, 1e-8f}},
    };
    for (const auto& c : cases) {
        span dst{{d_b, d_g, d_r}, {0.5f, 0.5f, 1e-8f}};
        apply_op(c.op, {"B", "G", "R"}, overlay, dst, 3);
        for (std::size_t k = 0; k < 3; ++k) expect_rows(c.name, dst.colours[k], c.colours[k]);
        expect_rows(c.name, dst.alpha, c.alpha);
    }
}

TEST(CompositeOperators, FactoryRefusals) {
    struct refusal {
        const char* name;
        int op;
        std::vector<std::string> colours;
        std::string alpha;
        std::string message;
    };
    const std::vector<std::string> rgb = {"R", "G", "B"};
    // Bumpmap with no names at all must report R first. The last case shows that the alpha name is
    // compared with regard to case.
    const std::vector<refusal> cases = {
        {"no-op", 1, rgb, "A", "Unknown composite operator: 1"},
        {"blend", 4, rgb, "A", "Unknown composite operator: 4"},
        {"threshold", 53, rgb, "A", "Unknown composite operator: 53"},
        {"past xor", 55, rgb, "A", "Unknown composite operator: 55"},
        {"bumpmap without G", 5, {"R", "B"}, "A",
         "get_composite_op Error: Bumpmap requires channel \"G\" in color channel names"},
        {"bumpmap without any", 5, {}, "A", "get_composite_op Error: Bumpmap requires channel \"R\" in color channel names"},
        {"copy red", 18, {"G", "B"}, "A", "get_composite_op Error: CopyRed requires channel \"R\" in color channel names"},
        {"copy green", 15, {"R", "B"}, "A",
         "get_composite_op Error: CopyGreen requires channel \"G\" in color channel names"},
        {"copy blue", 12, {"R", "G"}, "A", "get_composite_op Error: CopyBlue requires channel \"B\" in color channel names"},
        {"copy opacity lower-case alpha", 17, rgb, "a", "get_composite_op Error: CopyOpactity requires alphaChannel \"A\""},
    };
    for (const auto& c : cases) {
        try {
            // The returned object is dropped, since coming back at all is the failure. An
            // exception of an unrelated type would end the test and skip the remaining cases.
            get_composite_op<float>(static_cast<Op>(c.op), c.colours, c.alpha);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message) << c.name;
        }
    }
}

// Callers pass the operators by number: the ImageMagick names must keep these values.
TEST(CompositeOperators, FactoryAcceptsTheEighteenOperatorsWithFreshObjects) {
    struct accepted {
        int number;
        Op op;
    };
    const std::vector<accepted> cases = {
        {0, MagickCore::UndefinedCompositeOp},  {2, MagickCore::AddCompositeOp},
        {3, MagickCore::AtopCompositeOp},       {5, MagickCore::BumpmapCompositeOp},
        {12, MagickCore::CopyBlueCompositeOp},  {13, MagickCore::CopyCompositeOp},
        {15, MagickCore::CopyGreenCompositeOp}, {17, MagickCore::CopyOpacityCompositeOp},
        {18, MagickCore::CopyRedCompositeOp},   {26, MagickCore::DifferenceCompositeOp},
        {32, MagickCore::InCompositeOp},        {36, MagickCore::MinusCompositeOp},
        {38, MagickCore::MultiplyCompositeOp},  {39, MagickCore::OutCompositeOp},
        {40, MagickCore::OverCompositeOp},      {42, MagickCore::PlusCompositeOp},
        {52, MagickCore::SubtractCompositeOp},  {54, MagickCore::XorCompositeOp},
    };
    // These names together with alpha "A" meet the channel needs of Bumpmap, CopyOpacity and the
    // single-channel copies, so one argument list serves the whole table.
    const std::vector<std::string> rgb = {"R", "G", "B"};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.op), c.number) << "operator " << c.number;
        auto first = get_composite_op<float>(static_cast<Op>(c.number), rgb, "A");
        auto second = get_composite_op<float>(static_cast<Op>(c.number), rgb, "A");
        // Both objects are alive at once, so different addresses prove that two were made; a
        // released one could have had its address reused.
        EXPECT_TRUE(first && second && first != second) << "operator " << c.number;
    }
}

}  // namespace
