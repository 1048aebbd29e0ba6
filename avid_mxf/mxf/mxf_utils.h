// Identifier generation, comparisons, time, text conversion and version strings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "avid_mxf/mxf/mxf_types.h"

// A new random UUID (libuuid).
void mxf_generate_uuid(mxfUUID* uuid);
// A new key whose 16 bytes are a random UUID.
void mxf_generate_key(mxfKey* key);
// A basic UMID as the AAF SDK makes it: label 06.0a.2b.34.01.01.01.01.01.01.0f.20 (material
// type not identified, UUID material number), length 0x13, instance number 0, then a new
// random UUID as the material number.
void mxf_generate_aafsdk_umid(mxfUMID* umid);
// The legacy form (older Avid and Pro Tools releases): label byte 12 is 0x00 (no defined
// number method) and the material number is a time-based UUID.
void mxf_generate_old_aafsdk_umid(mxfUMID* umid);

// The current UTC time, qmsec included.
void mxf_get_timestamp_now(mxfTimestamp* now);

int mxf_equals_ul(const mxfUL* a, const mxfUL* b);
int mxf_equals_key(const mxfKey* a, const mxfKey* b);
// Equal ignoring byte 7, the registry version.
int mxf_equals_ul_mod_regver(const mxfUL* a, const mxfUL* b);
int mxf_equals_key_mod_regver(const mxfKey* a, const mxfKey* b);
// Equal in the first len bytes.
int mxf_equals_key_prefix(const mxfKey* a, const mxfKey* b, size_t len);
int mxf_equals_uuid(const mxfUUID* a, const mxfUUID* b);
int mxf_equals_umid(const mxfUMID* a, const mxfUMID* b);
int mxf_equals_rational(const mxfRational* a, const mxfRational* b);

// Text conversion between UTF-8 and wide characters (one code point each).
// Both return the number of characters of the result without the terminator, or (size_t)(-1)
// for input that is not valid text. With a null output only the length is measured; else at
// most outSize units (terminator included) are written and the output is always terminated.
size_t mxf_utf8_to_utf16(mxfUTF16Char* out, const char* in, size_t outSize);
size_t mxf_utf16_to_utf8(char* out, const mxfUTF16Char* in, size_t outSize);

// Length in characters of a wide string (wcslen).
size_t mxf_get_utf16_strlen(const mxfUTF16Char* str);

// UTF-16BE serialisation. mxf_utf16_extlen gives the bytes of str in a file, terminator
// excluded, or (size_t)(-1) for a character that UTF-16 cannot hold.
size_t mxf_utf16_extlen(const mxfUTF16Char* str);
// Writes str as UTF-16BE into out (at most outLen bytes, no terminator); returns the bytes
// written or (size_t)(-1).
size_t mxf_utf16_to_ext(uint8_t* out, size_t outLen, const mxfUTF16Char* str);
// Decodes UTF-16BE bytes (stopping at a 0 unit or the end) into out (at most outSize
// characters, terminator included). Returns the characters decoded, terminator excluded;
// (size_t)(-1) for an odd length or an unpaired surrogate. With a null out only measures.
size_t mxf_ext_to_utf16(mxfUTF16Char* out, size_t outSize, const uint8_t* in, size_t inLen);

// snprintf that always terminates and accepts a null buffer of size 0.
int mxf_snprintf(char* str, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The layer's own version and the platform text of the Identification set.
const mxfProductVersion* mxf_get_version(void);
const char* mxf_get_version_string(void);
const mxfUTF16Char* mxf_get_platform_wstring(void);
const char* mxf_get_platform_string(void);
