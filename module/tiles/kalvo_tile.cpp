#include "module/tiles/kalvo_tile.h"

#include <algorithm>

#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"
#include "module/tiles/kalvo_tile_info.h"

kalvo_tile::kalvo_tile(const kalvo_tile_info& info, int frame_height)
    : number(info.number),
      left(info.left),
      top(info.top),
      right(info.left + info.width - 1),
      last_row(info.top + info.height - 1),
      crop_in_sync(info.source->is_crop_in_sync()),
      row_offset(frame_height - kalvo_window::height(info.source->get_original_display_window())),
      reader(info.source->create_reader()) {}

boost::shared_ptr<kalvo_image> kalvo_tile::read_rows(int first, int end, int x0, int x1) const {
    const int from = std::max(x0, left);
    const int to = std::min(x1, right);
    if (from > to) return boost::shared_ptr<kalvo_image>();
    // Region coordinates: the tile's own from its left column and top row; those of the file for
    // a file image cropped before loading, whose columns keep their numbers in the frame.
    const int origin = crop_in_sync ? left : 0;
    const int shift = crop_in_sync ? 0 : top - row_offset;
    return reader->read_region(from - origin, first + shift, to - origin + 1, end + shift);
}
