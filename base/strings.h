#pragma once

#include <string>
#include <vector>

namespace quelmar {
namespace strings {

// Appends the directories of a ':'/';'-separated search path to pieces. A separator directly
// after the first character of a piece belongs to it (a drive letter); empty pieces vanish.
void split_search_path(const std::string& value, std::vector<std::string>& pieces);

// Drops leading, then trailing blanks and tabs; no other character counts as white space.
std::string trim(const std::string& s);
std::wstring trim(const std::wstring& s);

namespace detail {

// Replaces every occurrence of what (not empty) from position 0 on; the scan resumes after each
// inserted replacement, so inserted text is never searched again.
void string_replace(std::string& s, const std::string& what, const std::string& with);
void string_replace(std::wstring& s, const std::wstring& what, const std::wstring& with);

}  // namespace detail
}  // namespace strings
}  // namespace quelmar
