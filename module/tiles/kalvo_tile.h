#pragma once

#include <boost/shared_ptr.hpp>

#include "module/image/kalvo_image_reader.h"

class kalvo_image;
struct kalvo_tile_info;

// A tile while the bands cross it: its frame rectangle (y down, inclusive) and an open reader.
struct kalvo_tile {
    // Opens the tile's reader: for a file-backed tile this reopens and re-checks its file.
    kalvo_tile(const kalvo_tile_info& info, int frame_height);

    // Tile rows [first, end), counted from the tile's top row, over the tile's columns that lie in
    // frame columns x0..x1; null when there are none. The region's first column is frame column
    // max(x0, left).
    boost::shared_ptr<kalvo_image> read_rows(int first, int end, int x0, int x1) const;

    int number;
    int left;
    int top;
    int right;
    int last_row;
    // False for a file image cropped before loading: its rows are read in the file's own coordinates.
    bool crop_in_sync;
    // Frame height minus the height of the source's original display window.
    int row_offset;
    boost::shared_ptr<kalvo_image_reader> reader;
};
