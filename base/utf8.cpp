/*
 * Converts between UTF-8, wide text and the locale's multibyte text, and checks UTF-8. Wide text
 * is the meeting point: narrow text that is not already UTF-8 is decoded by the locale in
 * to_wstring and then encoded by utf8_from_wide. The UTF-8 functions do not depend on the locale,
 * but to_wstring and the narrow to_utf8 follow the one set when they are called.
 */
#include "base/utf8.h"

#include <langinfo.h>
#include <utf8.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace quelmar {
namespace strings {

namespace {

std::wstring wstring_from_utf8(const char* first, const char* last) {
    std::wstring result;
    while (first != last) result.push_back(static_cast<wchar_t>(utf8::next(first, last)));
    return result;
}

std::string utf8_from_wide(const wchar_t* first, const wchar_t* last) {
    std::string result;
    // append returns the advanced iterator, which has to be carried into the next step.
    auto out = std::back_inserter(result);
    // wchar_t is signed: a negative value becomes a value above U+10FFFF and is refused.
    for (; first != last; ++first) out = utf8::append(static_cast<uint32_t>(*first), out);
    return result;
}

}  // namespace

std::string to_utf8(const wchar_t* text) {
    if (!text) return std::string();
    return utf8_from_wide(text, text + std::wcslen(text));
}

// The length comes from the string, so embedded NULs are converted too.
std::string to_utf8(const std::wstring& text) { return utf8_from_wide(text.data(), text.data() + text.size()); }

std::string to_utf8(const char* text) {
    if (!text) return std::string();
    // Both tests are needed: the locale tells how the bytes are meant, the check whether they keep
    // to it. Bytes that fail under a UTF-8 locale go on to to_wstring, which reports bad input by
    // throwing.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 && is_valid_utf8(text)) return std::string(text);
    return to_utf8(to_wstring(text));
}

std::string to_utf8(const std::string& text) { return to_utf8(text.c_str()); }

std::wstring to_wstring(const char* text) {
    if (!text) return std::wstring();
    // With a null destination mbstowcs only counts the wide characters, leaving out the
    // terminator, hence the extra element below.
    const size_t length = std::mbstowcs(nullptr, text, 0);
    if (length == static_cast<size_t>(-1))
        throw std::runtime_error("to_wstring: invalid multibyte character in input");
    std::vector<wchar_t> buffer(length + 1);
    const size_t written = std::mbstowcs(buffer.data(), text, buffer.size());
    if (written == static_cast<size_t>(-1))
        throw std::runtime_error("to_wstring: invalid multibyte character in input");
    // The two passes agree only while text and locale stay the same between them.
    if (written != length) throw std::runtime_error("to_wstring: mismatch between expected and real string length");
    return std::wstring(buffer.data(), written);
}

std::wstring to_wstring(const std::string& text) { return to_wstring(text.c_str()); }

std::wstring wstring_from_utf8(const char* text) {
    if (!text) return std::wstring();
    return wstring_from_utf8(text, text + std::strlen(text));
}

std::wstring wstring_from_utf8(const std::string& text) {
    return wstring_from_utf8(text.data(), text.data() + text.size());
}

bool is_valid_utf8(const char* first, const char* last) { return utf8::is_valid(first, last); }

// The null test must come first, since strlen may not be given a null pointer.
bool is_valid_utf8(const char* text) { return text && is_valid_utf8(text, text + std::strlen(text)); }

bool is_valid_utf8(const std::string& text) { return is_valid_utf8(text.data(), text.data() + text.size()); }

}  // namespace strings
}  // namespace quelmar
