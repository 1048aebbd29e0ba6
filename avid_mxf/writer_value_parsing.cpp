/*
 * Converts option text with sscanf patterns and a fixed name table. parse_position builds on
 * parse_timecode, which tries its three notations in turn; the other parsers stand alone. Results
 * go to the output parameter only after the whole conversion has succeeded, so a caller's earlier
 * value survives a return of 0.
 */
#include "avid_mxf/writer_value_parsing.h"

#include <cstdio>
#include <cstring>

#include "avid_mxf/package_definitions.h"

namespace {

// Frame numbers that drop-frame counting skips up to h:m:00:00; at a base of 60 twice the
// base-30 figures. A base of 25 has no drop frame.
int64_t dropped_frames(int base, int hours, int minutes)
{
    // Two numbers go per minute, except in minutes divisible by ten: 1 h 23 min at base 30 is 108
    // + 2 * 18 + 3 * 2 = 150.
    if (base == 25) return 0;
    const int64_t scale = base == 60 ? 2 : 1;
    return scale * (108 * (int64_t)hours + 18 * (int64_t)(minutes / 10) + 2 * (int64_t)(minutes % 10));
}

// Refuses the empty string too, which the loop alone would let through.
int all_digits(const char* text)
{
    if (*text == '\0') return 0;
    for (; *text != '\0'; ++text)
        if (*text < '0' || *text > '9') return 0;
    return 1;
}

}  // namespace

int parse_timecode(const char* text, const mxfRational* editRate, int64_t* frameCount)
{
    // Rounds to the nearest whole rate, so 30000/1001 counts in base 30.
    const int base = (int)((double)editRate->numerator / editRate->denominator + 0.5);
    int hours, minutes, seconds, frames;
    // The literal "d" has to match first, so plain timecodes fall through to the next pattern. At
    // base 30, "d0:01:00:02" is 1800 + 2 - 2 = 1800, directly after 1799 for 0:00:59:29.
    if (sscanf(text, "d%d:%d:%d:%d", &hours, &minutes, &seconds, &frames) == 4) {
        *frameCount = (int64_t)base * (3600 * (int64_t)hours + 60 * (int64_t)minutes + seconds) + frames -
                      dropped_frames(base, hours, minutes);
        return 1;
    }
    if (sscanf(text, "%d:%d:%d:%d", &hours, &minutes, &seconds, &frames) == 4) {
        *frameCount = (int64_t)base * (3600 * (int64_t)hours + 60 * (int64_t)minutes + seconds) + frames;
        return 1;
    }
    long count;
    // Text such as "100" fills one of the four fields above and so arrives here. "%ld" alone would
    // also take "12abc" or "-5"; all_digits turns both down.
    if (sscanf(text, "%ld", &count) == 1 && all_digits(text)) {
        *frameCount = count;
        return 1;
    }
    return 0;
}

int parse_position(int64_t startTimecode, const char* text, const mxfRational* editRate, int64_t* position)
{
    // At 25 frames per second "o0:00:10:00" gives 250, and so does "1:00:10:00" with a
    // startTimecode of 90000.
    if (text[0] == 'o') return parse_timecode(text + 1, editRate, position);
    int64_t timecode;
    if (!parse_timecode(text, editRate, &timecode)) return 0;
    *position = timecode - startTimecode;
    return 1;
}

int parse_color(const char* text, int* color)
{
    // The order must follow the consecutive colour constants from AVID_WHITE on, since the index
    // is added to it: "green" gives AVID_WHITE + 3. Matching is case-sensitive.
    static const char* const names[] = {"white", "red", "yellow", "green", "cyan", "blue", "magenta", "black"};
    for (int i = 0; i < (int)(sizeof(names) / sizeof(names[0])); ++i) {
        if (strcmp(text, names[i]) == 0) {
            *color = AVID_WHITE + i;
            return 1;
        }
    }
    return 0;
}

int parse_umid(const char* text, mxfUMID* umid)
{
    unsigned int bytes[32];
    const int count = sscanf(text,
                             "%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x"
                             "%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x",
                             &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6], &bytes[7],
                             &bytes[8], &bytes[9], &bytes[10], &bytes[11], &bytes[12], &bytes[13], &bytes[14],
                             &bytes[15], &bytes[16], &bytes[17], &bytes[18], &bytes[19], &bytes[20], &bytes[21],
                             &bytes[22], &bytes[23], &bytes[24], &bytes[25], &bytes[26], &bytes[27], &bytes[28],
                             &bytes[29], &bytes[30], &bytes[31]);
    // Fewer than 64 hex digits leave some of the 32 conversions undone, and the UMID is then not
    // touched.
    if (count != 32) return 0;
    uint8_t octets[32];
    for (int i = 0; i < 32; ++i) octets[i] = (uint8_t)(bytes[i] & 0xff);
    memcpy(umid, octets, sizeof(octets));
    return 1;
}

int parse_timestamp(const char* text, mxfTimestamp* timestamp)
{
    unsigned int year, month, day, hour, min, sec, qmsec;
    // The expected shape is year-month-dayThour:min:sec:qmsec, and all seven numbers must be
    // present.
    if (sscanf(text, "%u-%u-%uT%u:%u:%u:%u", &year, &month, &day, &hour, &min, &sec, &qmsec) != 7) return 0;
    timestamp->year = (int16_t)year;
    timestamp->month = (uint8_t)month;
    timestamp->day = (uint8_t)day;
    timestamp->hour = (uint8_t)hour;
    timestamp->min = (uint8_t)min;
    timestamp->sec = (uint8_t)sec;
    timestamp->qmsec = (uint8_t)qmsec;
    return 1;
}
