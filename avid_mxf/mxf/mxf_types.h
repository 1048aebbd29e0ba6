// Value types of the MXF layer: labels, identifiers, time stamps, rationals and wide text.
#pragma once

#include <cstddef>
#include <cstdint>

// A SMPTE universal label (16 bytes); keys of KLV triplets are labels too.
struct mxfUL {
    uint8_t octet0, octet1, octet2, octet3, octet4, octet5, octet6, octet7;
    uint8_t octet8, octet9, octet10, octet11, octet12, octet13, octet14, octet15;
};
typedef mxfUL mxfKey;
// An AAF AUID: a UL with its two 8-byte halves swapped (see mxf_avid_set_auid).
typedef mxfUL mxfAUID;

// A UUID (16 bytes), the InstanceUID of a header metadata set.
struct mxfUUID {
    uint8_t octet0, octet1, octet2, octet3, octet4, octet5, octet6, octet7;
    uint8_t octet8, octet9, octet10, octet11, octet12, octet13, octet14, octet15;
};

// A basic SMPTE UMID (32 bytes), the identifier of a package.
struct mxfUMID {
    uint8_t octet0, octet1, octet2, octet3, octet4, octet5, octet6, octet7;
    uint8_t octet8, octet9, octet10, octet11, octet12, octet13, octet14, octet15;
    uint8_t octet16, octet17, octet18, octet19, octet20, octet21, octet22, octet23;
    uint8_t octet24, octet25, octet26, octet27, octet28, octet29, octet30, octet31;
};

// Date and time; qmsec counts units of 1/250 s (4 ms).
struct mxfTimestamp {
    int16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t min;
    uint8_t sec;
    uint8_t qmsec;
};

struct mxfRational {
    int32_t numerator;
    int32_t denominator;
};

// Product version of the Identification set (major, minor, patch, build, release type).
struct mxfProductVersion {
    uint16_t major;
    uint16_t minor;
    uint16_t patch;
    uint16_t build;
    uint16_t release;
};

// Avid RGB colour of a comment marker.
struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// Wide character of text handed to and taken from the layer: one code point each (wchar_t,
// 4 bytes on Linux). In a file text is always UTF-16 big-endian, with surrogate pairs for
// code points above U+FFFF.
typedef wchar_t mxfUTF16Char;

typedef int64_t mxfPosition;
typedef int64_t mxfLength;
typedef uint16_t mxfLocalTag;
typedef uint16_t mxfVersionType;
typedef uint8_t mxfBoolean;

// Null values, all bytes zero.
extern const mxfUL g_Null_UL;
extern const mxfKey g_Null_Key;
extern const mxfUUID g_Null_UUID;
extern const mxfUMID g_Null_UMID;
extern const mxfRational g_Null_Rational;
extern const mxfTimestamp g_Null_Timestamp;

// Serialised sizes.
enum {
    mxfUL_extlen = 16,
    mxfKey_extlen = 16,
    mxfUUID_extlen = 16,
    mxfUMID_extlen = 32,
    mxfTimestamp_extlen = 8,
    mxfRational_extlen = 8,
    mxfProductVersion_extlen = 10,
    mxfRGBColor_extlen = 6,
    mxfLocalTag_extlen = 2,
};
