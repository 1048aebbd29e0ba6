#pragma once

#include <string>

// FFmpeg's text for an error code (what av_err2str gives, which does not compile as C++).
std::string ffmpeg_error_text(int error_code);
