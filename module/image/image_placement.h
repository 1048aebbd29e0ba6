#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QuelmarImageLibrary/src/image_base.h"
#include "base/geometry.h"
#include "module/image/kalvo_image.h"

namespace py_kalvo_image {

// Draws the source into `target`, the destination's buffer over `grown` (its data window),
// where the source's data window lands at `placed`.
using place_function = std::function<void(quelmar_image::image<float>& target, const quelmar::graphics2d::boundrect2& grown,
                                          const quelmar::graphics2d::boundrect2& placed)>;

// Puts `src` into `dst` with its data window moved by (dx, dy) (window coordinates, y down): the
// data window grows to the union with the moved one, new area zero, then `place` draws the
// source and the data window is cut back to the display window. The growth is built aside, so
// an error of `place` leaves `dst` as it was. A moved window outside the 32-bit range is
// refused with error_prefix + "the placed image lies outside the 32-bit coordinate range".
void place_image(kalvo_image& dst, const kalvo_image& src, std::int64_t dx, std::int64_t dy,
                 const std::string& error_prefix, const place_function& place);

}  // namespace py_kalvo_image
