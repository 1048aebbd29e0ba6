#pragma once

#include <boost/optional.hpp>
#include <boost/rational.hpp>

#include <string>

#include "module/image/kalvo_timecode.h"

// Whether a start timecode can go into the container at this frame rate: drop frame at 29.97 and
// 59.94 only, non-drop frame at 24, 25, 30, 48, 50, 60 and the two drop-frame rates. Gives the
// warning line (without its line end) when it cannot, and nothing when it can.
boost::optional<std::string> timecode_warning(const kalvo_timecode& timecode, const boost::rational<int>& fps);
