#pragma once

#include <string>
#include <vector>

#include "module/image/kalvo_image.h"

namespace py_kalvo_image {

// Pastes the channels of `src` into `dst` with the bottom-left corner of src's display window
// `left` pixels right of and `bottom` pixels above that of dst's, growing dst's data window to
// hold it, then cutting it to the display window. A null channel list means every channel, and
// then both images must have the same channels. Every check runs before `dst` changes.
void copy(kalvo_image& dst, const kalvo_image& src, int left, int bottom, const std::vector<std::string>* channels);

}  // namespace py_kalvo_image
