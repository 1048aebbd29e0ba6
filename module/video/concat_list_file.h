#pragma once

#include <ostream>
#include <string>

// A path as a token of FFmpeg's concat demuxer list: backslashes doubled, then a backslash in
// front of every blank, tab and apostrophe. Throws std::runtime_error for a path holding a line
// break, which no list line can carry.
std::string escape_concat_path(const std::string& path);

// Writes the list line "file <escaped path>\n"; throws "Failed while writing temporary
// concatenation file: " and the list file name when the stream fails.
void write_video_concat_info(std::ostream& list, const std::string& path, const std::string& list_name);
