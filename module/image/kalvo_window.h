#pragma once

#include <algorithm>

#include "base/geometry.h"

// Window arithmetic of the image core. Windows are y-down (ymin is the top edge), both corners
// inclusive; an empty window is always written {1, 1, 0, 0}.
namespace kalvo_window {

using quelmar::graphics2d::boundrect2;

inline boundrect2 make(int xmin, int ymin, int xmax, int ymax) {
    boundrect2 r;
    r.minimum = {xmin, ymin};
    r.maximum = {xmax, ymax};
    return r;
}

inline boundrect2 empty() { return make(1, 1, 0, 0); }

inline bool is_empty(const boundrect2& r) { return r.maximum.x < r.minimum.x || r.maximum.y < r.minimum.y; }

inline int width(const boundrect2& r) { return r.maximum.x - r.minimum.x + 1; }
inline int height(const boundrect2& r) { return r.maximum.y - r.minimum.y + 1; }

// The common part of two windows; {1, 1, 0, 0} when they do not meet.
inline boundrect2 intersection(const boundrect2& a, const boundrect2& b) {
    const boundrect2 r = make(std::max(a.minimum.x, b.minimum.x), std::max(a.minimum.y, b.minimum.y),
                              std::min(a.maximum.x, b.maximum.x), std::min(a.maximum.y, b.maximum.y));
    return is_empty(r) ? empty() : r;
}

// Whether `inner` lies wholly inside `outer` (both corners).
inline bool contains(const boundrect2& outer, const boundrect2& inner) {
    return inner.minimum.x >= outer.minimum.x && inner.minimum.y >= outer.minimum.y &&
           inner.maximum.x <= outer.maximum.x && inner.maximum.y <= outer.maximum.y;
}

}  // namespace kalvo_window
