/*
 * Turns an FFmpeg error code into a string through a local buffer.
 */
#include "module/video/ffmpeg_error.h"

#include "module/video/ffmpeg_headers.h"

std::string ffmpeg_error_text(int error_code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_make_error_string(text, sizeof(text), error_code);
    return text;
}
