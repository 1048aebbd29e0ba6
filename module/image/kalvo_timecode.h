#pragma once

#include <string>

// SMPTE timecode: hours 0..23, minutes, seconds and frame 0..59, and a drop-frame flag.
// The frame is not tied to a frame rate; callers that know the rate judge it.
class kalvo_timecode {
public:
    // 00:00:00:00, non-drop frame.
    kalvo_timecode();
    // Throws std::runtime_error when a value is out of range.
    kalvo_timecode(int hours, int minutes, int seconds, int frame, bool drop_frame);
    // Parses "hh:mm:ss:ff" (non-drop frame) or "hh:mm:ss;ff" (drop frame), exactly two digits each.
    explicit kalvo_timecode(const std::string& text);

    int get_hours() const { return m_hours; }
    int get_minutes() const { return m_minutes; }
    int get_seconds() const { return m_seconds; }
    int get_frame() const { return m_frame; }
    bool is_drop_frame() const { return m_drop_frame; }

    bool operator==(const kalvo_timecode& other) const;
    bool operator!=(const kalvo_timecode& other) const;

    // Each number at least two digits, zero-padded (a negative keeps its sign: -1 stays "-1");
    // ";" in front of the frame for drop frame. Also shows invalid values in warnings.
    static std::string get_timecode_string(int hours, int minutes, int seconds, int frame, bool drop_frame);
    std::string get_value_as_string() const;
    // "hh:mm:ss:ff", with "d" in front for drop frame: the MXF writer's start-timecode form.
    std::string get_value_as_mxf_string() const;

private:
    int m_hours;
    int m_minutes;
    int m_seconds;
    int m_frame;
    bool m_drop_frame;
};
