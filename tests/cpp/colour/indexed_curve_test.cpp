/*
 * Checks that indexed_curve returns the same float bits as the lookup in lookup_lut_pairaccessor,
 * for curves taken from the LUT factories and for hand-made sample lists. The test first gathers
 * named lists, then builds one curve per list and feeds it the inputs from probe_values, first
 * value by value and then through apply() on shifted copies. Wanted results are computed from the
 * same sample list as the curve, so no table of expected numbers is kept here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "base/curve_mappings.h"
#include "module/colour/indexed_curve.h"
#include "module/colour/kalvo_asc_cdl_lut.h"
#include "module/colour/kalvo_triple_lut.h"
#include "module/colour/lut_factories.h"

namespace {

using sample_list = quelmar::graphics2d::linear_interpolated_lut::sample_list;
namespace factories = kalvo_lut_factories;

// Comparing bytes is stricter than ==, as 0.0f and -0.0f count as different. Two NaNs match
// whatever their payload bits.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// Values that find every segment and every edge: each sample's x and its neighbours, a sweep,
// random values over and beyond the range, and the special values.
std::vector<float> probe_values(const sample_list& samples) {
    std::vector<float> values;
    for (const auto& s : samples) {
        values.push_back(s.first);
        values.push_back(std::nextafter(s.first, -INFINITY));
        values.push_back(std::nextafter(s.first, INFINITY));
        values.push_back(s.second);
    }
    // Steps of 1/2000 from -1 to 15. With the random values this gives over 50000 inputs even for
    // an empty list, so the caller can skip up to 3 of them.
    for (int i = -2000; i <= 30000; ++i) values.push_back(i / 2000.0f);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> wide(-2.0f, 16.0f);
    for (int i = 0; i < 20000; ++i) values.push_back(wide(random));
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {-inf, inf, std::numeric_limits<float>::quiet_NaN(), -0.0f, 1e-40f, -3e38f, 3e38f})
        values.push_back(v);
    return values;
}

TEST(indexed_curve, gives_the_bisection_results_bit_for_bit) {
    std::vector<std::pair<std::string, sample_list>> lists;
    // Takes ownership of `made`. The inverse is cast by reference, so an inverse of another type
    // throws std::bad_cast instead of giving a null pointer.
    auto add_triple = [&](const std::string& name, kalvo_triple_lut* made) {
        std::unique_ptr<kalvo_triple_lut> lut(made);
        lists.emplace_back(name + " red", lut->get_lut().red.samples);
        lists.emplace_back(name + " green", lut->get_lut().green.samples);
        std::unique_ptr<kalvo_base_lut> inverse(lut->create_inverse());
        lists.emplace_back(name + " inverse", dynamic_cast<kalvo_triple_lut&>(*inverse).get_lut().red.samples);
    };
    add_triple("sRGB", factories::create_srgb_lut());
    add_triple("Rec. 709", factories::create_rec709_lut());
    add_triple("LogC", factories::create_alexa_v3_log_c());
    add_triple("Cineon", factories::create_cineon_lut(95, 685));
    add_triple("Cineon black above white", factories::create_cineon_lut(700, 685));
    add_triple("Cineon black at white", factories::create_cineon_lut(685, 685));
    for (float g : {2.2f, 0.45f, 1.0f, 0.0f, 1e16f})
        add_triple("gamma " + std::to_string(g), factories::create_gamma_lut(g));
    std::unique_ptr<kalvo_asc_cdl_lut> cdl(
        factories::create_asc_cdl_lut({2, 0.5f, 1}, {-0.5f, 0.3f, 0}, {1.5f, 1, 0.7f}, 1));
    lists.emplace_back("CDL red", cdl->get_lut().red.samples);
    lists.emplace_back("CDL green", cdl->get_lut().green.samples);
    // Samples that share an x make a jump: at 0.25 the curve goes from 0.1 to 0.6. The index must
    // pick the same side of it as the bisection, also where three samples meet at 0.5.
    lists.emplace_back(
        "vertical steps",
        sample_list{{0, 0}, {0.25f, 0.1f}, {0.25f, 0.6f}, {0.5f, 0.7f}, {0.5f, 0.7f}, {0.5f, 0.9f}, {1, 1}});
    lists.emplace_back("vertical ends", sample_list{{0, 0}, {0, 0.5f}, {0.5f, 0.6f}, {1, 0.7f}, {1, 1}});
    lists.emplace_back("empty", sample_list{});
    lists.emplace_back("one sample", sample_list{{0.5f, 2}});
    lists.emplace_back("unsorted", sample_list{{0, 0}, {0.8f, 0.5f}, {0.3f, 0.7f}, {1, 1}});
    // The ends lie 6e38 apart, more than a float can hold, so a width computed in float becomes
    // infinite.
    lists.emplace_back("huge range", sample_list{{-3e38f, -1}, {0, 0}, {3e38f, 1}});

    for (const auto& list : lists) {
        const indexed_curve curve(list.second);
        const std::vector<float> values = probe_values(list.second);
        for (float v : values) {
            const float want =
                quelmar::math::lookup_lut_pairaccessor<quelmar::math::passthru_pair_accessor>(list.second, v);
            ASSERT_TRUE(same_bits(curve(v), want)) << list.first << " at " << v << ": " << curve(v) << " vs " << want;
        }
        // apply() over the values from each start, so that every value meets every lane and the tail.
        for (size_t start = 0; start < 4; ++start) {
            // Dropping `start` leading values moves the rest across the lanes: values[5] lands at
            // positions 5, 4, 3 and 2, which modulo 4 are 1, 0, 3 and 2.
            std::vector<float> got(values.begin() + start, values.end());
            curve.apply(got.data(), static_cast<int>(got.size()));
            for (size_t i = 0; i < got.size(); ++i) {
                // apply() has overwritten its input in `got`, so the input is read back from
                // `values`.
                const float v = values[start + i];
                const float want =
                    quelmar::math::lookup_lut_pairaccessor<quelmar::math::passthru_pair_accessor>(list.second, v);
                ASSERT_TRUE(same_bits(got[i], want))
                    << list.first << " apply at " << v << ": " << got[i] << " vs " << want;
            }
        }
    }
}

}  // namespace
