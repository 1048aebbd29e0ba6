/*
 * Checks lookup in a list of (x, y) samples, the clean-up of such a list, and copying of a table
 * with three of them. lookup fixes the pair accessor that the tests use, so that they pass plain
 * samples. The clean-up cases compare whole lists exactly, whereas lookups allow for float
 * rounding where they interpolate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/linear_interpolated_lut.h"

using quelmar::graphics2d::linear_interpolated_lut;
using quelmar::graphics2d::linear_interpolated_triple_lut;
using samples = linear_interpolated_lut::sample_list;

namespace {

float lookup(const samples& s, float v) {
    return quelmar::math::lookup_lut_pairaccessor<quelmar::math::passthru_pair_accessor>(s, v);
}

const float not_a_number = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(linear_interpolated_lut, lookup) {
    const samples ramp{{0, 0}, {1, 2}};
    const samples vertical_start{{0, 0}, {0, 1}, {1, 1}};
    const samples inner_step{{0, 0}, {1, 0}, {1, 1}, {2, 1}};
    const samples vertical_end{{0, 0}, {1, 0}, {1, 1}};
    const samples curve{{0, 0}, {0.25f, 0.5f}, {0.5f, 0.75f}, {1, 1}};
    // Outside the samples the end segment is extended: the ramp has slope 2, so -1 gives -2. A
    // vertical end segment has no slope, so -0.5 takes the first sample's value. Between samples
    // the result is linear: 0.375 lies halfway from 0.25 to 0.5 and gives (0.5 + 0.75) / 2 =
    // 0.625.
    const struct {
        const char* name;
        const samples* s;
        float v, want;
    } rows[] = {
        {"ramp below", &ramp, -1, -2},
        {"ramp above", &ramp, 2, 4},
        {"ramp inside", &ramp, 0.25f, 0.5f},
        {"vertical first segment", &vertical_start, -0.5f, 0},
        {"after vertical start", &vertical_start, 0.5f, 1},
        {"inner step takes its lower end", &inner_step, 1, 0},
        {"after inner step", &inner_step, 1.5f, 1},
        {"flat last segment", &inner_step, 3, 1},
        {"not a number on a vertical end", &vertical_end, not_a_number, 0.5f},
        {"at an inner sample", &curve, 0.5f, 0.75f},
        {"between inner samples", &curve, 0.375f, 0.625f},
        {"at the first sample", &curve, 0, 0},
        {"at the last sample", &curve, 1, 1},
    };
    for (const auto& r : rows) EXPECT_FLOAT_EQ(lookup(*r.s, r.v), r.want) << r.name;

    EXPECT_TRUE(std::isnan(lookup(ramp, not_a_number)));
    // Fewer than two samples define no line, so the input comes back unchanged. The single
    // sample's 7 is not used.
    for (const samples& few : {samples{}, samples{{0.5f, 7}}}) {
        EXPECT_EQ(lookup(few, 0.3f), 0.3f) << few.size();
        EXPECT_EQ(lookup(few, -4), -4.0f) << few.size();
    }
}

TEST(linear_interpolated_lut, sort_and_simplify) {
    // In the expected lists y does not fall as x rises. An identity line becomes {0, 0}, {1, 1}
    // whatever its range was. The outer end of a flat end segment moves to 0 or 1, or to 0.125
    // past the inner sample if that lies beyond: -1 gives -1.125 and 1.5 gives 1.625. A vertical
    // end segment is stretched to y 0 or 1.
    const struct {
        const char* name;
        samples in, want;
    } rows[] = {
        {"sort, duplicate, drop, straight, identity", {{2, 1}, {0, 0}, {1, 2}, {2, 1}}, {{0, 0}, {1, 1}}},
        {"drop run", {{0, 0}, {1, 3}, {2, 2}, {3, 1}, {4, 4}}, {{0, 0}, {1, 2}, {3, 3}, {4, 4}}},
        {"straight line", {{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}}, {{0, 0}, {1, 1}}},
        {"two identity samples", {{0.5f, 0.5f}, {0.7f, 0.7f}}, {{0, 0}, {1, 1}}},
        {"flat start", {{0.5f, 0.2f}, {0.7f, 0.2f}, {1, 1}}, {{0, 0.2f}, {0.7f, 0.2f}, {1, 1}}},
        {"flat start below 0", {{-3, 5}, {-1, 5}, {2, 6}}, {{-1.125f, 5}, {-1, 5}, {2, 6}}},
        {"flat end", {{0, 0}, {0.5f, 0.8f}, {2, 0.8f}}, {{0, 0}, {0.5f, 0.8f}, {1, 0.8f}}},
        {"flat end beyond 1", {{0, 0}, {1.5f, 2}, {1.6f, 2}}, {{0, 0}, {1.5f, 2}, {1.625f, 2}}},
        {"vertical start", {{0.5f, 0.25f}, {0.5f, 0.5f}, {1, 0.75f}}, {{0.5f, 0}, {0.5f, 0.5f}, {1, 0.75f}}},
        {"vertical end", {{0, 0.25f}, {0.5f, 0.5f}, {0.5f, 0.75f}}, {{0, 0.25f}, {0.5f, 0.5f}, {0.5f, 1}}},
        {"horizontal run", {{0, 0}, {0.2f, 0.5f}, {0.4f, 0.5f}, {0.6f, 0.5f}, {1, 1}},
         {{0, 0}, {0.2f, 0.5f}, {0.6f, 0.5f}, {1, 1}}},
        {"vertical run", {{0, 0}, {0.5f, 0.1f}, {0.5f, 0.3f}, {0.5f, 0.6f}, {1, 1}},
         {{0, 0}, {0.5f, 0.1f}, {0.5f, 0.6f}, {1, 1}}},
        {"bend kept", {{0, 0}, {0.5f, 0.8f}, {1, 1}}, {{0, 0}, {0.5f, 0.8f}, {1, 1}}},
        {"one sample", {{3, 4}}, {{3, 4}}},
        {"empty", {}, {}},
    };
    for (const auto& r : rows) {
        // The clean-up works in place and the rows are const, hence the copy.
        samples s = r.in;
        linear_interpolated_lut::sort_and_simplify_samples(s);
        EXPECT_EQ(s, r.want) << r.name;
    }
}

TEST(linear_interpolated_lut, simplify_survives_not_a_number) {
    samples s{{0.5f, not_a_number}, {0, 0}, {not_a_number, 1}, {1, 1}, {not_a_number, not_a_number}, {0.25f, 0.5f}};
    linear_interpolated_lut::sort_and_simplify_samples(s);
    // NaN has no place in an ordering, so the resulting samples are left open. The test asks only
    // that the call returns and keeps something.
    EXPECT_FALSE(s.empty());
}

TEST(linear_interpolated_lut, triple_copies_deeply) {
    linear_interpolated_triple_lut a;
    EXPECT_TRUE(a.red.samples.empty() && a.green.samples.empty() && a.blue.samples.empty());
    a.red.samples = {{0, 0}, {1, 1}};
    a.blue.samples = {{0, 1}};
    linear_interpolated_triple_lut b(a);
    // Changing the copy must not reach a, which would happen if both shared one sample list.
    b.red.samples[1].second = 2;
    EXPECT_EQ(a.red.samples[1].second, 1);
    EXPECT_EQ(b.blue.samples, a.blue.samples);
}
