/*
 * Picks a stream's average or base frame rate and reduces it, so 50/2 comes back as 25/1.
 */
#include "module/video/valid_fps.h"

#include <climits>
#include <stdexcept>

#include "module/video/ffmpeg_headers.h"

std::pair<int, int> get_valid_fps(const AVStream* stream, const std::string& message) {
    if (!stream) throw std::runtime_error("Stream is NULL");
    AVRational rate = stream->avg_frame_rate;
    if (rate.num == 0 || rate.den == 0) rate = stream->r_frame_rate;
    if (rate.num == 0 || rate.den == 0) throw std::runtime_error(message);
    // INT_MAX bounds both parts, so they still fit an int.
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, INT_MAX);
    return {rate.num, rate.den};
}
