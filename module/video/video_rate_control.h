#pragma once

#include <boost/rational.hpp>

#include <cstdint>

// Quality and bit-rate rules of the video encoder. Quality is 0 to 100, greater is better.
namespace video_rate_control {

// H.264 constant rate factor: 51 − 50 q / 130, kept within 1..51.
double h264_crf_for_quality(int quality);

// The fixed quantiser of MJPEG, MPEG-4, MPEG-2 and raw video: s = 31 − 30 q / 100 with q kept
// within 0..100; the quantiser is s truncated, the global quality s × 118 truncated.
struct fixed_quantiser {
    int quantiser;
    int global_quality;
};
fixed_quantiser fixed_quantiser_for_quality(int quality);

// Bits per frame, rounded up, for the MJPEG and MPEG-4 bit-rate tolerance; throws
// "(bit_rate/FPS) is too high" above 2^31 − 1. The fps is positive.
int bits_per_frame(std::int64_t bit_rate, const boost::rational<int>& fps);

// 4 slices for frames over 1620 macroblocks or over 108000 macroblocks a second, else 0 (the
// encoder's default).
int h264_slice_count(int width, int height, const boost::rational<int>& fps);

}  // namespace video_rate_control

// DNxHD bit rate in bits per second for 1920 × 1080 and 1280 × 720 by frame rate and quality
// (> 84, 70 to 84, < 70); any other size prints a warning and gives 220 Mbit/s.
std::int64_t get_bit_rate_for_dnxhd_quality(int width, int height, const boost::rational<int>& fps, int quality);
