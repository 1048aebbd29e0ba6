/*
 * Supplies the small value helpers of the layer: new identifiers, byte-wise comparisons, the
 * current time, and text conversion between UTF-8, wide characters and UTF-16BE. The converters
 * share one scheme: each character is checked, stored only if it fits, and counted whether or not
 * it was stored. A caller can thus measure with a null output, allocate, and call again. Apart
 * from the constant values here, no state is kept between calls.
 */
#include "avid_mxf/mxf/mxf_utils.h"

#include <uuid/uuid.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <sys/time.h>

// These constants have external linkage only because the header declares them extern first; a
// const at namespace scope is otherwise private to its source file.
const mxfUL g_Null_UL = {};
const mxfKey g_Null_Key = {};
const mxfUUID g_Null_UUID = {};
const mxfUMID g_Null_UMID = {};
const mxfRational g_Null_Rational = {0, 0};
const mxfTimestamp g_Null_Timestamp = {0, 0, 0, 0, 0, 0, 0};

namespace {

const uint8_t UMID_LABEL[12] = {0x06, 0x0a, 0x2b, 0x34, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x0f, 0x20};

// Lays out the 32 bytes as a 12-byte label, a length byte, 3 zero instance bytes and the 16-byte
// material number. The length 0x13 is 19, the 3 + 16 bytes after it.
void make_umid(mxfUMID* umid, uint8_t numberMethod, const uuid_t materialNumber) {
    uint8_t* bytes = &umid->octet0;
    memcpy(bytes, UMID_LABEL, sizeof(UMID_LABEL));
    // Replaces the last label byte, so the 0x20 in the table never survives on its own.
    bytes[11] = numberMethod;
    bytes[12] = 0x13;
    bytes[13] = bytes[14] = bytes[15] = 0;
    memcpy(bytes + 16, materialNumber, 16);
}

// Writes one code point as UTF-8 into out (when room remains); returns its byte count.
size_t put_utf8(char* out, size_t pos, size_t outSize, uint32_t c) {
    uint8_t buf[4];
    size_t n;
    if (c < 0x80) {
        buf[0] = static_cast<uint8_t>(c);
        n = 1;
    } else if (c < 0x800) {
        buf[0] = static_cast<uint8_t>(0xc0 | (c >> 6));
        buf[1] = static_cast<uint8_t>(0x80 | (c & 0x3f));
        n = 2;
    } else if (c < 0x10000) {
        buf[0] = static_cast<uint8_t>(0xe0 | (c >> 12));
        buf[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3f));
        buf[2] = static_cast<uint8_t>(0x80 | (c & 0x3f));
        n = 3;
    } else {
        buf[0] = static_cast<uint8_t>(0xf0 | (c >> 18));
        buf[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3f));
        buf[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3f));
        buf[3] = static_cast<uint8_t>(0x80 | (c & 0x3f));
        n = 4;
    }
    // The strict comparison keeps a byte for the terminator: with outSize 4, a 3-byte character
    // fits at position 0 but not at 1. The size is returned either way, so the caller's total
    // stays right.
    if (out != nullptr && pos + n < outSize) {
        memcpy(out + pos, buf, n);
    }
    return n;
}

// Stores one character when room remains for it and the terminator.
void put_wide(mxfUTF16Char* out, size_t index, size_t outSize, uint32_t c) {
    if (out != nullptr && index + 1 < outSize) {
        out[index] = static_cast<mxfUTF16Char>(c);
    }
}

// Terminates after count characters, or at the end of the buffer.
void terminate_wide(mxfUTF16Char* out, size_t count, size_t outSize) {
    if (out != nullptr && outSize > 0) {
        out[count < outSize ? count : outSize - 1] = 0;
    }
}

// Surrogates are excluded because they are halves of a UTF-16 pair and not characters themselves.
bool is_scalar_value(uint32_t c) {
    return c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
}

}  // namespace

void mxf_generate_uuid(mxfUUID* uuid) {
    uuid_t u;
    uuid_generate_random(u);
    memcpy(&uuid->octet0, u, 16);
}

void mxf_generate_key(mxfKey* key) {
    uuid_t u;
    uuid_generate_random(u);
    memcpy(&key->octet0, u, 16);
}

void mxf_generate_aafsdk_umid(mxfUMID* umid) {
    uuid_t u;
    uuid_generate_random(u);
    make_umid(umid, 0x20, u);
}

void mxf_generate_old_aafsdk_umid(mxfUMID* umid) {
    uuid_t u;
    uuid_generate_time(u);
    make_umid(umid, 0x00, u);
}

void mxf_get_timestamp_now(mxfTimestamp* now) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    time_t seconds = tv.tv_sec;
    struct tm gmt;
    // The reentrant form fills a local struct, so concurrent callers do not share a buffer.
    gmtime_r(&seconds, &gmt);
    now->year = static_cast<int16_t>(gmt.tm_year + 1900);
    now->month = static_cast<uint8_t>(gmt.tm_mon + 1);
    now->day = static_cast<uint8_t>(gmt.tm_mday);
    now->hour = static_cast<uint8_t>(gmt.tm_hour);
    now->min = static_cast<uint8_t>(gmt.tm_min);
    now->sec = static_cast<uint8_t>(gmt.tm_sec);
    // Microseconds run to 999999, so the result is 0 to 249 and fits the byte.
    now->qmsec = static_cast<uint8_t>(tv.tv_usec / 4000);
}

int mxf_equals_ul(const mxfUL* a, const mxfUL* b) {
    return memcmp(a, b, sizeof(mxfUL)) == 0;
}

int mxf_equals_key(const mxfKey* a, const mxfKey* b) {
    return memcmp(a, b, sizeof(mxfKey)) == 0;
}

int mxf_equals_ul_mod_regver(const mxfUL* a, const mxfUL* b) {
    const uint8_t* x = &a->octet0;
    const uint8_t* y = &b->octet0;
    // Compares bytes 0 to 6 and 8 to 15, stepping over byte 7.
    return memcmp(x, y, 7) == 0 && memcmp(x + 8, y + 8, 8) == 0;
}

int mxf_equals_key_mod_regver(const mxfKey* a, const mxfKey* b) {
    return mxf_equals_ul_mod_regver(a, b);
}

int mxf_equals_key_prefix(const mxfKey* a, const mxfKey* b, size_t len) {
    // The length is capped at the key size, so a larger len means a full comparison.
    return memcmp(a, b, len < 16 ? len : 16) == 0;
}

int mxf_equals_uuid(const mxfUUID* a, const mxfUUID* b) {
    return memcmp(a, b, sizeof(mxfUUID)) == 0;
}

int mxf_equals_umid(const mxfUMID* a, const mxfUMID* b) {
    return memcmp(a, b, sizeof(mxfUMID)) == 0;
}

// Compares the terms as stored, without reducing them: 1/2 and 2/4 are different.
int mxf_equals_rational(const mxfRational* a, const mxfRational* b) {
    return a->numerator == b->numerator && a->denominator == b->denominator;
}

// The lead byte gives the number of continuation bytes, and each of those adds 6 bits. E2 82 AC
// starts with 2, becomes 0x82 and ends as 0x20ac.
size_t mxf_utf8_to_utf16(mxfUTF16Char* out, const char* in, size_t outSize) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(in);
    size_t count = 0;
    while (*s != 0) {
        uint32_t c;
        int extra;
        if (*s < 0x80) {
            c = *s;
            extra = 0;
        } else if ((*s & 0xe0) == 0xc0) {
            c = *s & 0x1f;
            extra = 1;
        } else if ((*s & 0xf0) == 0xe0) {
            c = *s & 0x0f;
            extra = 2;
        } else if ((*s & 0xf8) == 0xf0) {
            c = *s & 0x07;
            extra = 3;
        } else {
            return static_cast<size_t>(-1);
        }
        s++;
        for (int i = 0; i < extra; i++, s++) {
            // The terminating 0 fails this test too, so a sequence cut short by the end of the
            // string is rejected before anything past it is read.
            if ((*s & 0xc0) != 0x80) {
                return static_cast<size_t>(-1);
            }
            c = (c << 6) | (*s & 0x3f);
        }
        static const uint32_t MIN_VALUE[4] = {0, 0x80, 0x800, 0x10000};
        // The minimum rejects overlong forms: C0 80 decodes to 0, which is below the 0x80 required
        // of two bytes.
        if (c < MIN_VALUE[extra] || !is_scalar_value(c)) {
            return static_cast<size_t>(-1);
        }
        // The count goes on past the end of the buffer, so the result is the full length even when
        // the text was cut.
        put_wide(out, count++, outSize, c);
    }
    terminate_wide(out, count, outSize);
    return count;
}

size_t mxf_utf16_to_utf8(char* out, const mxfUTF16Char* in, size_t outSize) {
    size_t pos = 0;
    size_t written = 0;  // bytes of the whole characters stored in out
    for (const mxfUTF16Char* w = in; *w != 0; w++) {
        uint32_t c = static_cast<uint32_t>(*w);
        if (!is_scalar_value(c)) {
            return static_cast<size_t>(-1);
        }
        pos += put_utf8(out, pos, outSize, c);
        // A character that does not fit takes pos to outSize or beyond, and pos never falls, so
        // nothing after it can be stored either.
        if (pos < outSize) {
            written = pos;
        }
    }
    if (out != nullptr && outSize > 0) {
        // A character that did not fit whole is left out, with all after it.
        out[written] = 0;
    }
    return pos;
}

size_t mxf_get_utf16_strlen(const mxfUTF16Char* str) {
    return wcslen(str);
}

size_t mxf_utf16_extlen(const mxfUTF16Char* str) {
    size_t len = 0;
    for (const mxfUTF16Char* w = str; *w != 0; w++) {
        uint32_t c = static_cast<uint32_t>(*w);
        if (!is_scalar_value(c)) {
            return static_cast<size_t>(-1);
        }
        // Code points from 0x10000 up take a surrogate pair, two units of 2 bytes each.
        len += c >= 0x10000 ? 4 : 2;
    }
    return len;
}

size_t mxf_utf16_to_ext(uint8_t* out, size_t outLen, const mxfUTF16Char* str) {
    size_t pos = 0;
    for (const mxfUTF16Char* w = str; *w != 0; w++) {
        uint32_t c = static_cast<uint32_t>(*w);
        if (!is_scalar_value(c)) {
            return static_cast<size_t>(-1);
        }
        uint16_t units[2];
        size_t n = 1;
        if (c >= 0x10000) {
            // The 20 bits left after the subtraction are split 10 and 10. U+1F600 leaves 0xf600,
            // giving the units 0xd83d and 0xde00.
            c -= 0x10000;
            units[0] = static_cast<uint16_t>(0xd800 | (c >> 10));
            units[1] = static_cast<uint16_t>(0xdc00 | (c & 0x3ff));
            n = 2;
        } else {
            units[0] = static_cast<uint16_t>(c);
        }
        // Checked for the whole character, so a surrogate pair is never written by half. Unlike
        // the wide and UTF-8 outputs, a short buffer is an error here.
        if (pos + n * 2 > outLen) {
            return static_cast<size_t>(-1);
        }
        for (size_t i = 0; i < n; i++) {
            out[pos++] = static_cast<uint8_t>(units[i] >> 8);
            out[pos++] = static_cast<uint8_t>(units[i] & 0xff);
        }
    }
    return pos;
}

size_t mxf_ext_to_utf16(mxfUTF16Char* out, size_t outSize, const uint8_t* in, size_t inLen) {
    if (inLen % 2 != 0) {
        return static_cast<size_t>(-1);
    }
    size_t count = 0;
    for (size_t pos = 0; pos < inLen; pos += 2) {
        // The even length checked above guarantees that the second byte exists.
        uint32_t c = (static_cast<uint32_t>(in[pos]) << 8) | in[pos + 1];
        if (c == 0) {
            break;
        }
        if (c >= 0xd800 && c <= 0xdbff) {
            if (pos + 4 > inLen) {
                return static_cast<size_t>(-1);
            }
            uint32_t low = (static_cast<uint32_t>(in[pos + 2]) << 8) | in[pos + 3];
            if (low < 0xdc00 || low > 0xdfff) {
                return static_cast<size_t>(-1);
            }
            // Reverses the split: 0xd83d and 0xde00 give 0x10000 + 0xf400 + 0x200 = 0x1f600.
            c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            // Steps over the low unit; the loop's own step covers the high one.
            pos += 2;
        } else if (c >= 0xdc00 && c <= 0xdfff) {
            return static_cast<size_t>(-1);
        }
        put_wide(out, count++, outSize, c);
    }
    terminate_wide(out, count, outSize);
    return count;
}

int mxf_snprintf(char* str, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The result is vsnprintf's: the length the full text needs, which may exceed size, or a
    // negative value on error.
    int result = vsnprintf(str, size, format, args);
    va_end(args);
    if (str != nullptr && size > 0) {
        str[size - 1] = 0;
    }
    return result;
}

const mxfProductVersion* mxf_get_version(void) {
    // The first three numbers also appear in the version string below; change them together.
    static const mxfProductVersion version = {1, 8, 0, 0, 1};
    return &version;
}

const char* mxf_get_version_string(void) {
    return "Kalvo MXF 1.8.0";
}

const mxfUTF16Char* mxf_get_platform_wstring(void) {
    return L"Kalvo MXF (Linux)";
}

const char* mxf_get_platform_string(void) {
    return "Kalvo MXF (Linux)";
}
