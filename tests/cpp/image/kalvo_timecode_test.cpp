/*
 * Tests a timecode value that is built either from text or from four numbers and a drop-frame
 * flag, and that is written back in a plain and an MXF form. Both ways of building it enforce the
 * same ranges but fail with different messages, which the two constants spell out up to the
 * offending value. Tables of rows drive the checks, and the expected message is put together from
 * a constant, the shown value and a final full stop.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "module/image/kalvo_timecode.h"
#include "tests/cpp/base/test_support.h"

namespace {

const std::string format_error =
    "Kalvo.TimeCode() Error: Invalid format for timecode. Valid formats are hh:mm:ss:ff for non-drop frame "
    "timecode and hh:mm:ss;ff for drop frame timecode, where hh indicates the hours in the range [0..23], mm the "
    "minutes in the range [0..59], ss the seconds in the range [0..59] and ff the frame in the range [0..59]. Got ";
const std::string value_error =
    "Kalvo.TimeCode() Error: Invalid value for timecode. The parameters must be set to an int value in the "
    "following ranges: hours in [0..23], minutes in [0..59], seconds in [0..59] and frame in [0..59]. Got ";

using base_test::error_of;

}  // namespace

TEST(kalvo_timecode, parses_valid_strings) {
    struct row {
        const char* text;
        int h, m, s, f;
        bool drop;
        const char* mxf;
    };
    // The last separator alone decides the drop flag: ';' sets it and ':' clears it. The MXF form
    // uses ':' throughout and marks drop frame with a leading 'd', so "10:00:00;00" becomes
    // "d10:00:00:00".
    const row rows[] = {
        {"00:00:00:00", 0, 0, 0, 0, false, "00:00:00:00"},
        {"23:59:59:59", 23, 59, 59, 59, false, "23:59:59:59"},
        {"12:40:10:15", 12, 40, 10, 15, false, "12:40:10:15"},
        {"10:00:00;00", 10, 0, 0, 0, true, "d10:00:00:00"},
        {"09:08:07;06", 9, 8, 7, 6, true, "d09:08:07:06"},
        {"19:05:09:08", 19, 5, 9, 8, false, "19:05:09:08"},
    };
    for (const auto& r : rows) {
        const kalvo_timecode tc(std::string(r.text));
        EXPECT_EQ(tc.get_hours(), r.h) << r.text;
        EXPECT_EQ(tc.get_minutes(), r.m) << r.text;
        EXPECT_EQ(tc.get_seconds(), r.s) << r.text;
        EXPECT_EQ(tc.get_frame(), r.f) << r.text;
        EXPECT_EQ(tc.is_drop_frame(), r.drop) << r.text;
        EXPECT_EQ(tc.get_value_as_string(), r.text) << r.text;
        EXPECT_EQ(tc.get_value_as_mxf_string(), r.mxf) << r.text;
    }
}

TEST(kalvo_timecode, refuses_malformed_strings_with_the_text_as_passed) {
    // The whole text must match, with two digits per field. Spaces, a trailing newline, a sign, a
    // third frame digit or a ';' in an earlier place are all refused.
    const char* rows[] = {
        "24:00:00:00",  "00:60:00:00",  "00:00:60:00",  "00:00:00:60",   "1:02:03:04",  "01:2:03:04",
        "01-02-03-04",  " 01:02:03:04", "01:02:03:04 ", "01:02:03:04\n", "01;02:03:04", "01:02:03.04",
        "",             "01:02:03:045", "a1:02:03:04",  "01:02:03",      "+1:02:03:04", "01:02:03;\n04",
    };
    for (const char* text : rows) {
        // The braces matter: with parentheses this would declare a function named tc that takes a
        // parameter named text, and nothing would be parsed.
        EXPECT_EQ(error_of([&] { kalvo_timecode tc{std::string(text)}; }), format_error + text + ".") << text;
    }
}

TEST(kalvo_timecode, checks_value_ranges) {
    struct row {
        const char* name;
        int h, m, s, f;
        bool drop;
        const char* shown;  // nullptr: accepted
    };
    // A refused value is shown in the usual layout, padded to two characters but never cut, so -5
    // prints as "-5" and 100 as "100". The drop flag still picks the ';' in that text.
    const row rows[] = {
        {"largest", 23, 59, 59, 59, false, nullptr},
        {"frame 59 drop", 0, 0, 0, 59, true, nullptr},
        {"negative hours", -1, 0, 0, 0, false, "-1:00:00:00"},
        {"hours 24 drop", 24, 0, 0, 0, true, "24:00:00;00"},
        {"minutes 60", 0, 60, 0, 0, false, "00:60:00:00"},
        {"seconds -5", 0, 0, -5, 0, false, "00:00:-5:00"},
        {"frame 60", 0, 0, 0, 60, false, "00:00:00:60"},
        {"frame 100", 1, 2, 3, 100, false, "01:02:03:100"},
    };
    for (const auto& r : rows) {
        const std::string got = error_of([&] { kalvo_timecode tc(r.h, r.m, r.s, r.f, r.drop); });
        // This error_of returns "no error" when nothing is thrown, which is what the rows with a
        // null shown value expect.
        EXPECT_EQ(got, r.shown ? value_error + r.shown + "." : "no error") << r.name;
    }
}

TEST(kalvo_timecode, compares_all_fields_and_defaults_to_zero) {
    const kalvo_timecode ndf(1, 2, 3, 4, false), df(1, 2, 3, 4, true);
    // The drop flag is part of the value, so equal digits with different flags are unequal. Both
    // operators are checked because one could be wrong without the other.
    EXPECT_TRUE(ndf != df);
    EXPECT_FALSE(ndf == df);
    EXPECT_TRUE(ndf == kalvo_timecode(std::string("01:02:03:04")));
    EXPECT_TRUE(ndf != kalvo_timecode(1, 2, 3, 5, false));
    EXPECT_EQ(kalvo_timecode().get_value_as_string(), "00:00:00:00");
    EXPECT_FALSE(kalvo_timecode().is_drop_frame());
    kalvo_timecode copy = df;
    EXPECT_TRUE(copy == df);
}
