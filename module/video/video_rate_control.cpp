#include "module/video/video_rate_control.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace video_rate_control {

// FFmpeg's quantiser-to-lambda factor (FF_QP2LAMBDA).
constexpr double quantiser_to_lambda = 118;

double h264_crf_for_quality(int quality) { return std::clamp(51 - 50.0 * quality / 130, 1.0, 51.0); }

fixed_quantiser fixed_quantiser_for_quality(int quality) {
    const double s = 31 - 30.0 * std::clamp(quality, 0, 100) / 100;
    return {static_cast<int>(s), static_cast<int>(s * quantiser_to_lambda)};
}

int bits_per_frame(std::int64_t bit_rate, const boost::rational<int>& fps) {
    const double bits =
        std::ceil(static_cast<double>(bit_rate) * fps.denominator() / static_cast<double>(fps.numerator()));
    if (bits > std::numeric_limits<int>::max()) throw std::runtime_error("(bit_rate/FPS) is too high");
    return static_cast<int>(bits);
}

int h264_slice_count(int width, int height, const boost::rational<int>& fps) {
    const std::int64_t macroblocks = static_cast<std::int64_t>((width + 15) / 16) * ((height + 15) / 16);
    const float rate = static_cast<float>(fps.numerator()) / static_cast<float>(fps.denominator());
    return macroblocks > 1620 || static_cast<float>(macroblocks) * rate > 108000 ? 4 : 0;
}

}  // namespace video_rate_control

namespace {

// One row of the table: Mbit/s for quality above 84, 70 to 84, and below 70.
struct dnxhd_rates {
    int high, middle, low;
};

// Rows by frame rate: integer rates up to `low_limit` take the first row (non-integer ones below
// 25), the integer 25 the row `at_25`, integer 26 to 49 and non-integer 25 to below 50 the third,
// integer 50 the fourth, anything faster the last.
dnxhd_rates dnxhd_row(const boost::rational<int>& fps, const dnxhd_rates (&rows)[5]) {
    const bool integer_rate = fps.denominator() == 1;
    const int rate = fps.numerator() / fps.denominator();  // floor: both are positive
    if (rate < 25) return rows[0];
    if (integer_rate && rate == 25) return rows[1];
    if (rate < 50) return rows[2];
    if (integer_rate && rate == 50) return rows[3];
    return rows[4];
}

const dnxhd_rates dnxhd_1080[5] = {{175, 115, 36}, {185, 120, 36}, {220, 145, 45}, {365, 240, 75}, {440, 290, 90}};
const dnxhd_rates dnxhd_720[5] = {{90, 60, 60}, {90, 60, 60}, {110, 75, 75}, {180, 120, 120}, {220, 145, 145}};

}  // namespace

std::int64_t get_bit_rate_for_dnxhd_quality(int width, int height, const boost::rational<int>& fps, int quality) {
    dnxhd_rates rates{220, 220, 220};
    if (width == 1920 && height == 1080) {
        rates = dnxhd_row(fps, dnxhd_1080);
    } else if (width == 1280 && height == 720) {
        rates = dnxhd_row(fps, dnxhd_720);
    } else {
        std::cout << "Warning: No bit rate table for encoder parameters (width=" << width << ", height=" << height
                  << ", fps=" << fps.numerator() << "/" << fps.denominator() << ")." << std::endl;
    }
    const int mbits = quality > 84 ? rates.high : quality >= 70 ? rates.middle : rates.low;
    return static_cast<std::int64_t>(mbits) * 1000000;
}
