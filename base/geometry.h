#pragma once

#include <cstdint>

namespace quelmar {
namespace graphics2d {

// A point or offset on the pixel grid.
struct vector2 {
    int32_t x;
    int32_t y;
};

struct size2 {
    int32_t xsize;
    int32_t ysize;
};

// Rectangle with inclusive corners; empty when a maximum is below its minimum, written {1, 1, 0, 0}.
template <class Point, class Size, class Rect>
struct boundrect2t {
    Point minimum;
    Point maximum;
};

struct boundrect2 : boundrect2t<vector2, size2, boundrect2> {};

template <class Point, class Size, class Rect>
bool operator!=(const boundrect2t<Point, Size, Rect>& a, const boundrect2t<Point, Size, Rect>& b) {
    return a.minimum.x != b.minimum.x || a.minimum.y != b.minimum.y || a.maximum.x != b.maximum.x ||
           a.maximum.y != b.maximum.y;
}

template <class Point, class Size, class Rect>
bool operator==(const boundrect2t<Point, Size, Rect>& a, const boundrect2t<Point, Size, Rect>& b) {
    return !(a != b);
}

}  // namespace graphics2d
}  // namespace quelmar
