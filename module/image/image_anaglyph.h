#pragma once

#include <boost/shared_ptr.hpp>

#include <string>

#include "module/image/kalvo_image.h"

// Image.Anaglyph: a red-cyan stereo image from a left and a right image with equal display windows.
// `type` is "LSA" (least squares) or "PS" (channel picking) in any letter case. The result takes
// the left image's windows and file channel map over the union of both data windows, its map
// promoted against the right image's; the inputs are never changed.
boost::shared_ptr<kalvo_image> make_anaglyph(const kalvo_image& left, const kalvo_image& right,
                                             const std::string& type);
