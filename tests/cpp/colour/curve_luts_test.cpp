/*
 * Checks the curve lookup tables: the sample lists the factories build, the parameters they
 * refuse, and the result of applying a table to an image. Factories return a raw pointer that the
 * caller owns, so tests wrap it in a unique_ptr or delete it. Expected pixels come from looking
 * the input up in the table's own red, green and blue lists, with the saturation formula on top
 * for the ASC CDL table. Sample lists are therefore checked on their own against formulas, since
 * an error in them would not show in the apply tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "base/curve_mappings.h"
#include "module/colour/kalvo_asc_cdl_lut.h"
#include "module/colour/kalvo_triple_lut.h"
#include "module/colour/lut_factories.h"
#include "tests/cpp/colour/lut_test_support.h"
#include "tests/cpp/image/image_test_support.h"

namespace {

using namespace lut_test;
using quelmar::graphics2d::linear_interpolated_triple_lut;
using sample_list = quelmar::graphics2d::linear_interpolated_lut::sample_list;
using quelmar::math::lookup_lut_pairaccessor;
using quelmar::math::passthru_pair_accessor;
namespace factories = kalvo_lut_factories;

// Reference value of a curve at v. The apply tests compare image values with it by equality or bit
// for bit, so it must go through the library's interpolation and not a second implementation.
float lookup(const sample_list& samples, float v) {
    return lookup_lut_pairaccessor<passthru_pair_accessor>(samples, v);
}

TEST(curve_lut_factories, srgb_rec709_and_logc_lists) {
    struct case_t {
        const char* name;
        std::function<kalvo_triple_lut*()> make;
        size_t red_size;
        float toe_x, toe_y;
    };
    // The toe is the second sample. For sRGB and Rec. 709 it is the end of the linear part, for
    // instance 0.018 * 4.5 = 0.081; for LogC it is 1/1023 on the linear branch.
    const case_t cases[] = {
        {"sRGB", factories::create_srgb_lut, 1025, 0.0031308f, 0.0031308f * 12.92f},
        {"Rec. 709", factories::create_rec709_lut, 1025, 0.018f, 0.081f},
        {"LogC", factories::create_alexa_v3_log_c, 1024, 1.0f / 1023.0f, 5.367655f * (1.0f / 1023.0f) + 0.092809f},
    };
    for (const auto& c : cases) {
        std::unique_ptr<kalvo_triple_lut> lut(c.make());
        const auto& red = lut->get_lut().red.samples;
        ASSERT_EQ(red.size(), c.red_size) << c.name;
        EXPECT_EQ(red[1].first, c.toe_x) << c.name;
        EXPECT_EQ(red[1].second, c.toe_y) << c.name;
        EXPECT_FLOAT_EQ(red.back().first, 1.0f) << c.name;
        // Green and blue are the simplified red list: no more samples, the same curve.
        const auto& green = lut->get_lut().green.samples;
        EXPECT_LE(green.size(), red.size()) << c.name;
        EXPECT_EQ(green, lut->get_lut().blue.samples) << c.name;
        // The lists may hold different x positions, so the curves are compared by value at 1001
        // points and not sample by sample. The tolerance covers what simplification may change.
        for (int i = 0; i <= 1000; ++i) {
            const float v = i / 1000.0f;
            EXPECT_NEAR(lookup(green, v), lookup(red, v), 2e-6) << c.name << " at " << v;
        }
    }
}

TEST(curve_lut_factories, logc_takes_the_linear_branch_up_to_its_cut) {
    std::unique_ptr<kalvo_triple_lut> lut(factories::create_alexa_v3_log_c());
    for (const auto& s : lut->get_lut().red.samples) {
        const double x = s.first;
        // The linear branch holds up to the cut: an x of 10/1023, about 0.00978, is still linear,
        // while 11/1023, about 0.01075, takes the logarithm.
        const double want =
            x > 0.010591 ? 0.24719 * std::log10(5.555556 * x + 0.052272) + 0.385537 : 5.367655 * x + 0.092809;
        ASSERT_NEAR(s.second, want, 1e-6) << x;
    }
}

TEST(curve_lut_factories, gamma_and_cineon_lists) {
    std::unique_ptr<kalvo_triple_lut> gamma(factories::create_gamma_lut(2.2f));
    sample_list want;
    quelmar::math::get_gamma_curve_mapping(2.2f, want);
    EXPECT_EQ(gamma->get_lut().red.samples, want);
    EXPECT_EQ(gamma->get_lut().green.samples, want);
    EXPECT_EQ(gamma->get_lut().blue.samples, want);

    std::unique_ptr<kalvo_triple_lut> cineon(factories::create_cineon_lut(95.0f, 685.0f));
    // The list still holds the gamma samples, so this call has to replace the contents; appended
    // pairs would make the comparison below fail.
    quelmar::math::get_cineon_curve_mapping(95.0f, 685.0f, want);
    const auto& red = cineon->get_lut().red.samples;
    ASSERT_EQ(red.size(), 1024u);
    for (size_t i = 0; i < red.size(); ++i) {
        // The table holds the mapping with x and y swapped, so it runs in the opposite direction
        // to get_cineon_curve_mapping.
        ASSERT_EQ(red[i].first, want[i].second) << i;
        ASSERT_EQ(red[i].second, want[i].first) << i;
    }
    EXPECT_EQ(cineon->get_lut().green.samples, red);
    EXPECT_EQ(cineon->get_lut().blue.samples, red);
}

TEST(curve_lut_factories, gamma_refusal_ends_with_a_message) {
    // The delete frees the table should the factory wrongly succeed.
    EXPECT_EQ(error_of([] { delete factories::create_gamma_lut(std::numeric_limits<float>::infinity()); }),
              "get_gamma_curve_mapping: gamma inf, must be finite with a finite inverse");
    // Extreme but accepted: both 1e16 and its inverse 1e-16 are finite floats. The curve must
    // still end at exactly (1, 1).
    std::unique_ptr<kalvo_triple_lut> huge(factories::create_gamma_lut(1e16f));
    EXPECT_EQ(huge->get_lut().red.samples.back(), std::make_pair(1.0f, 1.0f));
}

TEST(asc_cdl_factory, refusals_in_order) {
    const std::string slope = "The three parameters that define the slope need to be greater than or equal to 0.";
    const std::string power = "The three parameters that define the power need to be strictly greater than 0.";
    const std::string saturation = "The saturation parameter needs to be greater than or equal to.";
    struct case_t {
        const char* name;
        std::array<float, 3> s, o, p;
        float sat;
        std::string error;
    };
    // The rows fix the order of the checks: the first breaks all three rules and reports the
    // slope, the second breaks power and saturation and reports the power. Zero is allowed for
    // slope and saturation but not for power, and offsets may have either sign. An empty error
    // marks the row that must succeed.
    const case_t cases[] = {
        {"negative slope first", {1, -0.1f, 1}, {0, 0, 0}, {1, 0, 1}, -1, slope},
        {"zero power", {1, 1, 1}, {0, 0, 0}, {1, 0, 1}, -1, power},
        {"negative power", {1, 1, 1}, {0, 0, 0}, {1, 1, -2}, 1, power},
        {"negative saturation", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, -1, saturation},
        {"zero slope and saturation pass", {0, 0, 0}, {-5, 0, 5}, {1, 1, 1}, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of([&] { delete factories::create_asc_cdl_lut(c.s, c.o, c.p, c.sat); }), c.error) << c.name;
    }
}

TEST(asc_cdl_factory, curves_clamp_before_the_power) {
    std::unique_ptr<kalvo_asc_cdl_lut> lut(
        factories::create_asc_cdl_lut({2, 1, 0.5f}, {-0.5f, 0.1f, 0}, {2, 1, 0.5f}, 0.3f));
    // Saturation is stored beside the curves and not baked into them, since it mixes the three
    // channels.
    EXPECT_EQ(lut->get_saturation(), 0.3f);
    // These pointers refer to the lists inside the table, so lut must outlive them.
    const sample_list* curves[] = {&lut->get_lut().red.samples, &lut->get_lut().green.samples,
                                   &lut->get_lut().blue.samples};
    const float slope[] = {2, 1, 0.5f}, offset[] = {-0.5f, 0.1f, 0}, power[] = {2, 1, 0.5f};
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(curves[c]->size(), 1024u);
        for (int i = 0; i < 1024; ++i) {
            const double x = i / 1023.0;
            // The order matters for red: at x = 0.2 it gives 2 * 0.2 - 0.5 = -0.1, which clamps to
            // 0 and stays 0, whereas squaring first would give 0.01.
            const double v = std::min(std::max(slope[c] * x + offset[c], 0.0), 1.0);
            ASSERT_NEAR((*curves[c])[i].second, std::pow(v, power[c]), 1e-6) << c << " " << i;
        }
    }
}

// Every table, applied: R, G, B through the curves, every other channel kept bit for bit.
TEST(curve_luts, apply_transforms_rgb_and_keeps_other_channels) {
    const std::vector<float> values = {-0.5f, 0.0f, 0.001f, 0.18f,
                                       0.5f,  1.0f, 2.0f,   std::numeric_limits<float>::quiet_NaN()};
    // Values that a detour through another format or a clamp would alter: negative zero, a
    // denormal, a number just beyond the half float range, infinity and NaN.
    const std::vector<float> odd = {-0.0f,
                                    1e-40f,
                                    65504.5f,
                                    -7.25f,
                                    std::numeric_limits<float>::infinity(),
                                    3e38f,
                                    std::numeric_limits<float>::quiet_NaN(),
                                    1.0f};
    std::unique_ptr<kalvo_triple_lut> rec709(factories::create_rec709_lut());
    kalvo_image image = row_image(values, {"A", "Z"}, odd);
    rec709->apply_lut(&image);
    // row_image puts the value in R, half of it in G and a quarter in B, so 0.5 becomes 0.5, 0.25
    // and 0.125. Powers of two keep the products exact, which the equality check below relies on.
    const float scales[] = {1.0f, 0.5f, 0.25f};
    const sample_list* curves[] = {&rec709->get_lut().red.samples, &rec709->get_lut().green.samples,
                                   &rec709->get_lut().blue.samples};
    const char* names[] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        const auto got = channel_values(image, names[c]);
        for (size_t x = 0; x < values.size(); ++x) {
            const float want = lookup(*curves[c], values[x] * scales[c]);
            // NaN compares unequal to itself and needs its own check.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got[x])) << names[c] << x;
            else
                EXPECT_EQ(got[x], want) << names[c] << x;
        }
    }
    for (const char* name : {"A", "Z"}) {
        const auto got = channel_values(image, name);
        // Compared as bytes, because == would take -0.0 for 0.0 and reject an unchanged NaN.
        EXPECT_EQ(std::memcmp(got.data(), odd.data(), odd.size() * sizeof(float)), 0) << name;
    }
}

TEST(curve_luts, asc_cdl_saturation_luma_clamp_and_nan) {
    const std::vector<float> values = {0.1f, 0.4f, 0.8f, std::numeric_limits<float>::quiet_NaN()};
    struct case_t {
        const char* name;
        float saturation;
    };
    for (const case_t c : {case_t{"luma only", 0.0f}, case_t{"plain", 1.0f}, case_t{"strong", 4.0f}}) {
        std::unique_ptr<kalvo_asc_cdl_lut> lut(
            factories::create_asc_cdl_lut({1.1f, 0.9f, 1}, {0.05f, 0, 0}, {1, 1.4f, 1}, c.saturation));
        kalvo_image image = row_image(values, {"A"}, {0.5f, 0.5f, 0.5f, 0.5f});
        lut->apply_lut(&image);
        const auto r = channel_values(image, "R"), g = channel_values(image, "G"), b = channel_values(image, "B");
        // Stops before the last value, the NaN, which is checked after the loop.
        for (size_t x = 0; x + 1 < values.size(); ++x) {
            const float sr = lookup(lut->get_lut().red.samples, values[x]);
            const float sg = lookup(lut->get_lut().green.samples, values[x] * 0.5f);
            const float sb = lookup(lut->get_lut().blue.samples, values[x] * 0.25f);
            const float luma = 0.2126f * sr + 0.7152f * sg + 0.0722f * sb;
            // Saturation scales the distance from luma and the clamp comes last: with s = 0.8,
            // luma = 0.5 and saturation 4 the sum is 1.7, which ends as 1.
            auto want = [&](float s) { return std::min(std::max((s - luma) * c.saturation + luma, 0.0f), 1.0f); };
            EXPECT_EQ(r[x], want(sr)) << c.name << x;
            EXPECT_EQ(g[x], want(sg)) << c.name << x;
            EXPECT_EQ(b[x], want(sb)) << c.name << x;
            // With saturation 0 the distance drops out and the three channels must be the same
            // float.
            if (c.saturation == 0.0f) {
                EXPECT_TRUE(r[x] == g[x] && g[x] == b[x]) << c.name << x;
            }
        }
        // A NaN in the input has to come out as NaN and not as a clamp limit.
        EXPECT_TRUE(std::isnan(r.back()) && std::isnan(g.back()) && std::isnan(b.back())) << c.name;
        EXPECT_EQ(channel_values(image, "A"), std::vector<float>(4, 0.5f)) << c.name;
    }
}

TEST(curve_luts, asc_cdl_rows_give_the_pixel_formula_bit_for_bit) {
    // A row longer than one pass and not a multiple of four: a sweep beyond [0, 1], each sample's x
    // and its neighbours, and the special values.
    std::vector<float> values;
    // Gives 1801 values; with three for each of the 1024 samples and eight special ones the row is
    // 4881 long, which leaves one pixel over after groups of four.
    for (int i = -300; i <= 1500; ++i) values.push_back(i / 1000.0f);
    for (int i = 0; i < 1024; ++i) {
        const float x = i / 1023.0f;
        // One float step to either side of a sample, where a wrong choice of segment would show.
        values.insert(values.end(), {x, std::nextafter(x, -1.0f), std::nextafter(x, 2.0f)});
    }
    const float inf = std::numeric_limits<float>::infinity();
    // Placed in the middle of the row so that special values are processed next to ordinary ones.
    for (float v : {-inf, inf, std::numeric_limits<float>::quiet_NaN(), -0.0f, 1e-40f, -1e-40f, -3e38f, 3e38f})
        values.insert(values.begin() + values.size() / 2, v);
    // Tells -0.0 from 0.0 but accepts any NaN for any other, as their payload bits are not fixed.
    auto same_bits = [](float a, float b) {
        return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
    };
    // Both comparisons are false for NaN, so it passes through, and -0.0 keeps its sign.
    auto clamp_unit = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    const char* names[] = {"R", "G", "B"};
    for (float saturation : {0.0f, 1.0f, 0.85f, 4.0f}) {
        std::unique_ptr<kalvo_asc_cdl_lut> lut(
            factories::create_asc_cdl_lut({1.1f, 1, 0.9f}, {0.02f, 0, -0.01f}, {1.2f, 1, 0.8f}, saturation));
        const sample_list* curves[] = {&lut->get_lut().red.samples, &lut->get_lut().green.samples,
                                       &lut->get_lut().blue.samples};
        kalvo_image image = row_image(values);
        std::vector<float> in[3], out[3];
        // Read before apply_lut, which overwrites the image in place.
        for (int c = 0; c < 3; ++c) in[c] = channel_values(image, names[c]);
        lut->apply_lut(&image);
        for (int c = 0; c < 3; ++c) out[c] = channel_values(image, names[c]);
        for (size_t x = 0; x < values.size(); ++x) {
            float s[3];
            for (int c = 0; c < 3; ++c) s[c] = lookup(*curves[c], in[c][x]);
            // Keep the order of the terms: regrouping float sums can change the last bit, and the
            // check below allows no difference.
            const float luma = 0.2126f * s[0] + 0.7152f * s[1] + 0.0722f * s[2];
            for (int c = 0; c < 3; ++c) {
                ASSERT_TRUE(same_bits(out[c][x], clamp_unit((s[c] - luma) * saturation + luma)))
                    << saturation << " " << names[c] << " at " << in[c][x] << ": " << out[c][x];
            }
        }
    }
}

TEST(curve_luts, missing_channels_null_and_empty_images) {
    std::unique_ptr<kalvo_base_lut> luts[] = {
        std::unique_ptr<kalvo_base_lut>(factories::create_srgb_lut()),
        std::unique_ptr<kalvo_base_lut>(factories::create_asc_cdl_lut({1, 1, 1}, {0, 0, 0}, {1, 1, 1}, 1)),
    };
    const std::string message = "Image is missing one or more of the required R, G, B channels.";
    for (auto& lut : luts) {
        // Channel names are case sensitive, so "r", "g", "b" do not count, and a single missing
        // one is enough for a refusal.
        for (const std::vector<std::string>& channels :
             {std::vector<std::string>{"r", "g", "b"}, {"R", "G"}, {"B", "G", "A"}, {}}) {
            kalvo_image image = image_with_channels(channels);
            EXPECT_EQ(error_of([&] { lut->apply_lut(&image); }), message) << channels.size();
            // A refused image must be left as it was: values still 0.25 and no channel added.
            for (const auto& name : channels) EXPECT_EQ(channel_values(image, name), std::vector<float>(3, 0.25f));
            EXPECT_EQ(image.get_channels().size(), channels.size());
        }
        EXPECT_THROW(lut->apply_lut(nullptr), std::invalid_argument);
        // An empty data window: nothing is loaded, so the missing channels are never seen.
        kalvo_image lazy = core_test::file_image(kalvo_window::empty(), kalvo_window::make(0, 0, 9, 9));
        lut->apply_lut(&lazy);
        EXPECT_FALSE(lazy.is_loaded());
    }
}

TEST(curve_luts, inverse_clone_and_refused_inverse) {
    std::unique_ptr<kalvo_triple_lut> gamma(factories::create_gamma_lut(2.2f));
    std::unique_ptr<kalvo_base_lut> inverse(gamma->create_inverse());
    // The reference points into the inverse table, so that table has to stay alive while it is
    // used. The cast throws if the inverse is of another type.
    const auto& inverse_lut = dynamic_cast<const kalvo_triple_lut&>(*inverse).get_lut();
    const auto& red = gamma->get_lut().red.samples;
    ASSERT_EQ(inverse_lut.red.samples.size(), red.size());
    for (size_t i = 0; i < red.size(); ++i) {
        // Inverting swaps x and y in each sample, with no resampling, so inverting twice must give
        // back the very same floats.
        EXPECT_EQ(inverse_lut.red.samples[i], std::make_pair(red[i].second, red[i].first)) << i;
    }
    std::unique_ptr<kalvo_base_lut> twice(inverse->create_inverse());
    EXPECT_EQ(dynamic_cast<const kalvo_triple_lut&>(*twice).get_lut().red.samples, red);
    EXPECT_EQ(dynamic_cast<const kalvo_triple_lut&>(*twice).get_lut().blue.samples, gamma->get_lut().blue.samples);

    std::unique_ptr<kalvo_asc_cdl_lut> cdl(factories::create_asc_cdl_lut({1.2f, 1, 1}, {0, 0, 0}, {1, 2, 1}, 0.5f));
    // Asked twice to show that a refusal leaves the table refusing in the same way; it is also
    // still used for the clone check below.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(error_of([&] { delete cdl->create_inverse(); }), "An ASC CDL LUT can't be inverted.");

    const std::vector<float> values = {0.0f, 0.2f, 0.7f, 1.3f};
    for (kalvo_base_lut* source :
         {static_cast<kalvo_base_lut*>(gamma.get()), static_cast<kalvo_base_lut*>(cdl.get())}) {
        std::unique_ptr<kalvo_base_lut> copy(source->clone());
        // Each table needs its own image because applying changes the pixels in place. The results
        // must match exactly, so for the ASC CDL table the clone has to carry the saturation along
        // with the curves.
        kalvo_image a = row_image(values), b = row_image(values);
        source->apply_lut(&a);
        copy->apply_lut(&b);
        EXPECT_TRUE(a == b);
    }
}

}  // namespace
