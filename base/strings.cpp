/*
 * Splits search paths, trims blanks and replaces substrings, with one template behind each narrow
 * and wide pair of the latter two.
 */
#include "base/strings.h"

namespace quelmar {
namespace strings {

void split_search_path(const std::string& value, std::vector<std::string>& pieces) {
    bool open = false;
    size_t start = 0;  // start of the open piece, or of the last one; kept between pieces
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // In "C:/a;D:/b" the colon at index 1 is one past start and stays in the piece, while the
        // ';' at index 4 ends it.
        const bool separator = (c == ':' || c == ';') && i - start != 1;
        if (!separator) {
            if (!open) {
                open = true;
                start = i;
            }
        } else if (open) {
            pieces.push_back(value.substr(start, i - start));
            open = false;
        }
    }
    // The last piece has no separator after it to push it.
    if (open) pieces.push_back(value.substr(start));
}

namespace {

template <class String>
String trim_blanks(const String& s) {
    using Char = typename String::value_type;
    // The zero ends the set, which the find functions read as a C string.
    const Char blanks[] = {Char(' '), Char('\t'), Char(0)};
    const size_t first = s.find_first_not_of(blanks);
    if (first == String::npos) return String();
    const size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

template <class String>
void replace_all(String& s, const String& what, const String& with) {
    // Skipping the inserted text lets "a" become "aa" without looping. An empty what would match
    // at every position and never finish.
    for (size_t pos = s.find(what); pos != String::npos; pos = s.find(what, pos + with.size()))
        s.replace(pos, what.size(), with);
}

}  // namespace

std::string trim(const std::string& s) { return trim_blanks(s); }
std::wstring trim(const std::wstring& s) { return trim_blanks(s); }

namespace detail {

void string_replace(std::string& s, const std::string& what, const std::string& with) { replace_all(s, what, with); }
void string_replace(std::wstring& s, const std::wstring& what, const std::wstring& with) {
    replace_all(s, what, with);
}

}  // namespace detail
}  // namespace strings
}  // namespace quelmar
