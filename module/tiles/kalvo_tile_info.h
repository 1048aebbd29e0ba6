#pragma once

#include <boost/shared_ptr.hpp>

#include "module/image/kalvo_image_source.h"

class kalvo_image;

// One tile added to an assembly: where the tile image goes in the frame and a clone of its source,
// so that later changes to the script's image do not reach the assembly.
struct kalvo_tile_info {
    // Clones the image's source: a file-backed image stays unloaded, pixels in memory are copied.
    kalvo_tile_info(int number, const kalvo_image& image, int left, int bottom);

    int number;  // 1-based order of adding: later tiles paint over earlier ones
    int left;    // x of the tile's left column in the frame
    int bottom;  // rows between the tile's lowest row and the frame's bottom
    int width;   // size of the tile image's display window
    int height;
    int top = 0;  // y of the tile's top row in the frame, y down; set when the tiles are added
    boost::shared_ptr<kalvo_image_source> source;
};
