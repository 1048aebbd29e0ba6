/*
 * Checks that rectangles compare by their raw corner values and are laid out in memory as four
 * consecutive 32-bit integers.
 */
#include <gtest/gtest.h>

#include "base/geometry.h"

using quelmar::graphics2d::boundrect2;

namespace {

boundrect2 rect(int x0, int y0, int x1, int y1) {
    boundrect2 r;
    r.minimum = {x0, y0};
    r.maximum = {x1, y1};
    return r;
}

}  // namespace

TEST(boundrect2, inequality_compares_every_coordinate) {
    struct row {
        const char* name;
        boundrect2 a, b;
        bool differ;
    };
    // A minimum above the maximum marks an empty rectangle. Two empty ones with different corners
    // still differ, since emptiness is not looked at.
    const row rows[] = {
        {"same", rect(0, 0, 1919, 1079), rect(0, 0, 1919, 1079), false},
        {"max y", rect(0, 0, 9, 9), rect(0, 0, 9, 10), true},
        {"min x", rect(1, 0, 9, 9), rect(0, 0, 9, 9), true},
        {"two empties", rect(1, 1, 0, 0), rect(3, 3, 0, 0), true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.a != r.b, r.differ) << r.name;
        EXPECT_EQ(r.a == r.b, !r.differ) << r.name;
    }
}

TEST(boundrect2, layout_is_four_ints_in_order) {
    static_assert(sizeof(boundrect2) == 4 * sizeof(int32_t), "four packed integers");
    boundrect2 r = rect(1, 2, 3, 4);
    // Reads the rectangle as a plain array: minimum x, minimum y, maximum x, maximum y. Reordering
    // or adding members breaks this.
    const int32_t* p = reinterpret_cast<const int32_t*>(&r);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 3);
    EXPECT_EQ(p[3], 4);
}
