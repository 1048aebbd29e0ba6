/*
 * Captures a tile as it is added; its top row waits for the assembler, which knows the frame
 * height.
 */
#include "module/tiles/kalvo_tile_info.h"

#include "module/image/kalvo_image.h"

kalvo_tile_info::kalvo_tile_info(int number, const kalvo_image& image, int left, int bottom)
    : number(number),
      left(left),
      bottom(bottom),
      width(image.get_width()),
      height(image.get_height()),
      source(image.get_source()->clone()) {}
