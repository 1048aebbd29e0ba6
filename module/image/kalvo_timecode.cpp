/*
 * Holds a timecode, checks it on construction and converts it to and from text. Both ways in, five
 * values or one string, throw on bad input, and there are no setters, so a finished object stays
 * within range unless another is assigned to it. All text output goes through one static
 * formatter, which the range error also uses to show the rejected values.
 */
#include "module/image/kalvo_timecode.h"

#include <boost/regex.hpp>

#include <iomanip>
#include <sstream>
#include <stdexcept>

kalvo_timecode::kalvo_timecode() : m_hours(0), m_minutes(0), m_seconds(0), m_frame(0), m_drop_frame(false) {}

// The fields are filled before the check, but a throw here means that no object comes into being.
kalvo_timecode::kalvo_timecode(int hours, int minutes, int seconds, int frame, bool drop_frame)
    : m_hours(hours), m_minutes(minutes), m_seconds(seconds), m_frame(frame), m_drop_frame(drop_frame) {
    // Compared as unsigned so that a negative value fails too.
    if (static_cast<unsigned>(hours) > 23u || static_cast<unsigned>(minutes) > 59u ||
        static_cast<unsigned>(seconds) > 59u || static_cast<unsigned>(frame) > 59u) {
        throw std::runtime_error(
            "Kalvo.TimeCode() Error: Invalid value for timecode. The parameters must be set to an int value in the "
            "following ranges: hours in [0..23], minutes in [0..59], seconds in [0..59] and frame in [0..59]. Got " +
            get_timecode_string(hours, minutes, seconds, frame, drop_frame) + ".");
    }
}

kalvo_timecode::kalvo_timecode(const std::string& text) {
    // Compiled once and reused. Groups 1, 2, 3 and 5 are the numbers and group 4 is the separator
    // before the frame. Hours need two alternatives so that 19 and 23 pass while 24 fails.
    static const boost::regex pattern("^([0-1][0-9]|2[0-3]):([0-5][0-9]):([0-5][0-9])([:;])([0-5][0-9])$",
                                      boost::regex::perl | boost::regex::no_mod_m);
    boost::smatch match;
    if (!boost::regex_match(text, match, pattern)) {
        throw std::runtime_error(
            "Kalvo.TimeCode() Error: Invalid format for timecode. Valid formats are hh:mm:ss:ff for non-drop frame "
            "timecode and hh:mm:ss;ff for drop frame timecode, where hh indicates the hours in the range [0..23], mm "
            "the minutes in the range [0..59], ss the seconds in the range [0..59] and ff the frame in the range "
            "[0..59]. Got " +
            text + ".");
    }
    // Two decimal digits each, already bounded by the pattern.
    auto two_digits = [&](int group) {
        const std::string s = match[group].str();
        return (s[0] - '0') * 10 + (s[1] - '0');
    };
    m_hours = two_digits(1);
    m_minutes = two_digits(2);
    m_seconds = two_digits(3);
    m_frame = two_digits(5);
    // The last separator alone decides the flag: "01:02:03;04" is drop frame, "01:02:03:04" is
    // not.
    m_drop_frame = match[4].str() == ";";
}

// The flag counts too, so 01:00:00:00 and 01:00:00;00 are different.
bool kalvo_timecode::operator==(const kalvo_timecode& other) const {
    return m_hours == other.m_hours && m_minutes == other.m_minutes && m_seconds == other.m_seconds &&
           m_frame == other.m_frame && m_drop_frame == other.m_drop_frame;
}

bool kalvo_timecode::operator!=(const kalvo_timecode& other) const { return !(*this == other); }

std::string kalvo_timecode::get_timecode_string(int hours, int minutes, int seconds, int frame, bool drop_frame) {
    std::ostringstream out;
    // The fill character persists, but a width applies only to the next output, so it is set again
    // before each number.
    out << std::setfill('0') << std::setw(2) << hours << ':' << std::setw(2) << minutes << ':' << std::setw(2)
        << seconds << (drop_frame ? ';' : ':') << std::setw(2) << frame;
    return out.str();
}

// The result has the form that the text constructor accepts, so it can be parsed back to an equal
// value.
std::string kalvo_timecode::get_value_as_string() const {
    return get_timecode_string(m_hours, m_minutes, m_seconds, m_frame, m_drop_frame);
}

// Passes false to keep the colon before the frame, as the flag moves into the prefix: 01:02:03;04
// becomes "d01:02:03:04".
std::string kalvo_timecode::get_value_as_mxf_string() const {
    return (m_drop_frame ? "d" : "") + get_timecode_string(m_hours, m_minutes, m_seconds, m_frame, false);
}
