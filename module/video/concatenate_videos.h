#pragma once

#include <boost/optional.hpp>

#include <string>
#include <vector>

// Joins the video files, one after the other, into the output by stream copy through FFmpeg's
// concat demuxer (all names UTF-8). An input that is none is an item that was not a string.
// An output ending in ".mxf" (any case) takes Avid DNxHD MXF inputs and is written as OP-Atom
// MXF. Throws std::runtime_error; the temporary files are gone on every way out.
void concatenate_videos(const std::vector<boost::optional<std::string>>& inputs, const std::string& output);
