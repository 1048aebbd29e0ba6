#pragma once

// Placement of one image against another: the nine points of a rectangle, numbered as
// ImageMagick numbers its gravities (North is the top edge, West the left edge).
namespace py_kalvo_utils {

enum AnchorType {
    NorthWest = 1,
    North = 2,
    NorthEast = 3,
    West = 4,
    Center = 5,
    East = 6,
    SouthWest = 7,
    South = 8,
    SouthEast = 9,
};

}  // namespace py_kalvo_utils
