#include "module/tiles/kalvo_tile.h"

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

boost::shared_ptr<kalvo_image> kalvo_tile::read_rows(int first, int end) const {
    if (crop_in_sync) return reader->read_region(0, first, right - left + 1, end);
    const int shift = top - row_offset;
    return reader->read_region(left, first + shift, right + 1, end + shift);
}
