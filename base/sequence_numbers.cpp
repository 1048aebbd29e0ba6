/*
 * Finds, reads and rewrites the frame number that ends a file's base name. The split functions cut
 * the whole text at its last dot, while extraction and replacement take only the file name, so
 * digits in a directory never count there. Both routes locate the number with field_start. The
 * text overloads of extract, replace and increment normalise slashes, then hand over to the path
 * overloads. Incrementing is an extraction followed by a replacement that keeps the width, and no
 * state is kept between calls.
 */
#include "base/sequence_numbers.h"

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>

#include "base/paths.h"

namespace quelmar {
namespace files {

namespace fs = boost::filesystem;

namespace {

// Compares with the ASCII range instead of asking the locale, so a negative char from a UTF-8
// sequence is simply not a digit.
template <class Char>
bool is_digit(Char c) {
    return c >= Char('0') && c <= Char('9');
}

// Start of the frame-number field that ends at end ('-' included); end when there is none.
template <class String>
size_t field_start(const String& s, size_t end) {
    using Char = typename String::value_type;
    size_t i = end;
    while (i > 0 && is_digit(s[i - 1])) --i;
    // The '-' counts only when a digit follows it: "shot-0012" with end 9 stops at 5, then steps
    // back to 4, whereas "shot-" has no field and returns end.
    if (i < end && i > 0 && s[i - 1] == Char('-')) --i;
    return i;
}

// Base 10 keeps leading zeros from meaning octal: "0010" is 10 and "-0012" is -12.
long to_long(const std::string& field) { return std::strtol(field.c_str(), nullptr, 10); }
long to_long(const std::wstring& field) { return std::wcstol(field.c_str(), nullptr, 10); }

template <class String>
void split_text(const String& s, String& prefix, int& digits, int& number, String& extension) {
    using Char = typename String::value_type;
    const size_t dot = s.rfind(Char('.'));
    const size_t end = dot == String::npos ? s.size() : dot;
    // Written while s is still needed below, so extension must not be the same object as s.
    extension = dot == String::npos ? String() : s.substr(dot);
    const size_t start = field_start(s, end);
    digits = static_cast<int>(end - start);
    // A name without a field also yields 0, so callers tell it from a real frame 0 by digits.
    // "/a/shot.0012.exr" gives prefix "/a/shot.", digits 4, number 12 and ".exr".
    number = digits > 0 ? static_cast<int>(to_long(s.substr(start, end - start))) : 0;
    prefix = s.substr(0, start);
}

// Base name and extension of a file name, cut at its last '.'.
void cut_file_name(const std::string& name, std::string& base, std::string& extension) {
    const size_t dot = name.rfind('.');
    // Without a dot the count is npos, which makes substr take the whole name.
    base = name.substr(0, dot);
    extension = dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

bool has_sequence_number(const std::string& s) {
    const size_t dot = s.rfind('.');
    const size_t separator = s.find_last_of("/\\");
    // A dot in a directory is passed over: "/v1.2/shot7" is judged by its final '7', although
    // split_sequence_path would cut the same text at ".2/shot7".
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        return dot > 0 && is_digit(s[dot - 1]);
    return !s.empty() && is_digit(s.back());
}

void split_sequence_path(const std::string& s, std::string& prefix, int& digits, int& number, std::string& extension) {
    split_text(s, prefix, digits, number, extension);
}

void split_sequence_path(const std::wstring& s, std::wstring& prefix, int& digits, int& number,
                         std::wstring& extension) {
    split_text(s, prefix, digits, number, extension);
}

void split_sequence_path(const fs::path& p, fs::path& prefix, int& digits, int& number, std::string& extension) {
    std::string text_prefix;
    split_text(to_tstring(p), text_prefix, digits, number, extension);
    prefix = fs::path(text_prefix);
}

void split_sequence_path(const fs::path& p, fs::path& prefix, int& digits, int& number, std::wstring& extension) {
    std::wstring text_prefix;
    split_text(detail::wide_from_path(p), text_prefix, digits, number, extension);
    prefix = detail::path_from_wide(text_prefix);
}

int extract_sequence_number(const fs::path& p) {
    std::string base, extension;
    cut_file_name(to_tstring(p.filename()), base, extension);
    const size_t start = field_start(base, base.size());
    // An empty field means failure here, since 0 is a valid frame number and could not signal it.
    if (start == base.size())
        throw std::runtime_error(
            "extract_sequence_number: Unsuccessfully tried to extract a sequence number from the filename \"" +
            to_tstring(p) + "\"");
    return static_cast<int>(to_long(base.substr(start)));
}

// Backslashes are no separators to the path class on this platform, so they must become '/' before
// filename() can drop the directories.
int extract_sequence_number(const std::string& s) { return extract_sequence_number(fs::path(normalized_directory_name(s))); }

int extract_sequence_number(const std::wstring& s) {
    return extract_sequence_number(detail::path_from_wide(normalized_directory_name(s)));
}

fs::path replace_sequence_number(const fs::path& p, long value, int width) {
    std::string base, extension;
    cut_file_name(to_tstring(p.filename()), base, extension);
    // Only a negative width removes the old number. With width 4 and value 7, "shot12.exr" becomes
    // "shot120007.exr".
    if (width < 0) {
        const size_t start = field_start(base, base.size());
        width = start < base.size() ? static_cast<int>(base.size() - start) : 4;
        base.erase(start);
    }
    if (width > 0) {
        const int32_t v = static_cast<int32_t>(value);
        // The magnitude of the most negative value does not fit in 32 bits.
        const std::string magnitude = std::to_string(v < 0 ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
        // Signed arithmetic, because a number wider than the field makes pad negative and it is
        // then written in full. For -7 at width 4, pad is 4 - 1 - 1 = 2, and the sign goes before
        // the zeros: "-007".
        const long pad = static_cast<long>(width) - static_cast<long>(magnitude.size()) - (v < 0 ? 1 : 0);
        if (v < 0) base += '-';
        if (pad > 0) base.append(static_cast<size_t>(pad), '0');
        base += magnitude;
    }
    return p.parent_path() / fs::path(base + extension);
}

std::string replace_sequence_number(const std::string& s, long value, int width) {
    return to_tstring(replace_sequence_number(fs::path(normalized_directory_name(s)), value, width));
}

std::wstring replace_sequence_number(const std::wstring& s, long value, int width) {
    return detail::wide_from_path(replace_sequence_number(detail::path_from_wide(normalized_directory_name(s)), value, width));
}

fs::path increment_sequence_number(const fs::path& p) {
    // Unsigned addition avoids signed overflow: 2147483647 is followed by -2147483648. A name
    // without a number has already thrown here, so the default width of 4 is never reached from
    // this function.
    const uint32_t next = static_cast<uint32_t>(extract_sequence_number(p)) + 1u;  // a 32-bit sum, wrapping
    // The measured width includes a '-', so "a-001" becomes "a0000".
    return replace_sequence_number(p, static_cast<int32_t>(next), -1);
}

std::string increment_sequence_number(const std::string& s) {
    return to_tstring(increment_sequence_number(fs::path(normalized_directory_name(s))));
}

}  // namespace files
}  // namespace quelmar
