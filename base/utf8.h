#pragma once

#include <string>

namespace quelmar {
namespace strings {

// Wide text (one code point per element) to UTF-8; throws utf8::invalid_code_point for a
// surrogate or a value above U+10FFFF. A null pointer gives "".
std::string to_utf8(const wchar_t* text);
std::string to_utf8(const std::wstring& text);

// Narrow text in the current locale to UTF-8: copied when the locale is UTF-8 and the text is
// valid UTF-8, otherwise converted through to_wstring. The string form ends at its first NUL.
std::string to_utf8(const char* text);
std::string to_utf8(const std::string& text);

// Multibyte text of the current locale to wide text; throws std::runtime_error on bad input.
std::wstring to_wstring(const char* text);
std::wstring to_wstring(const std::string& text);

// UTF-8 to wide text; throws utfcpp's not_enough_room, invalid_utf8 or invalid_code_point.
// The pointer form stops at the terminator, the string form decodes every byte (NULs included).
std::wstring wstring_from_utf8(const char* text);
std::wstring wstring_from_utf8(const std::string& text);

// Whether the bytes are valid UTF-8; an empty range is valid, a null pointer is not.
bool is_valid_utf8(const char* first, const char* last);
bool is_valid_utf8(const char* text);
bool is_valid_utf8(const std::string& text);

}  // namespace strings
}  // namespace quelmar
