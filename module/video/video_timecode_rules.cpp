/*
 * Checks a frame rate against the rates a start timecode can take and words the warning, leaving
 * it to the caller to print it.
 */
#include "module/video/video_timecode_rules.h"

#include <cmath>
#include <sstream>

namespace {

// The tolerance grows with the rate: 30000/1001 is within about 0.00031 of 29.97, but 30 is not.
bool near(double rate, double value) { return std::fabs(value - rate) <= (std::fabs(rate) + 1) * 0.00001; }

}  // namespace

boost::optional<std::string> timecode_warning(const kalvo_timecode& timecode, const boost::rational<int>& fps) {
    const double rate = static_cast<double>(fps.numerator()) / fps.denominator();
    const bool drop_rate = near(rate, 29.97) || near(rate, 59.94);
    bool usable = drop_rate;
    // Whole rates must match exactly. boost::rational reduces 48/2 to 24/1, which passes, while
    // 24000/1001 does not.
    if (!timecode.is_drop_frame() && fps.denominator() == 1) {
        for (int whole : {24, 25, 30, 48, 50, 60}) usable = usable || fps.numerator() == whole;
    }
    if (usable) return boost::none;

    std::ostringstream text;
    text << "Warning: Invalid fps of " << rate;
    if (timecode.is_drop_frame()) {
        text << " for drop frame timecode " << timecode.get_value_as_string()
             << ". Drop frame timecodes are supported for fps = 29.97 and 59.94 only.";
    } else {
        text << " for non-drop frame timecode " << timecode.get_value_as_string()
             << ". Non-drop frame timecodes are supported for fps = 24, 25, 29.97, 30, 48, 50, 59.94 and 60 only.";
    }
    text << " The requested timecode will be ignored.";
    return text.str();
}
