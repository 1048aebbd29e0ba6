#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace quelmar {
namespace files {

// Path text functions: nothing here touches the file system. Narrow texts are UTF-8 and become
// a path's native string unchanged; wide texts go through the path library's conversion facet.

std::string forward_slashes(std::string s);
std::wstring forward_slashes(std::wstring s);
std::string backward_slashes(std::string s);
std::wstring backward_slashes(std::wstring s);

// Appends '/' unless s is empty or already ends in '/' (a trailing backslash does not count).
std::string ensure_trailing_pathseparator(std::string s);
std::wstring ensure_trailing_pathseparator(std::wstring s);

// Backslashes to '/', then one pass of "//" to "/" (so "a///b" gives "a//b").
std::string normalized_directory_name(const std::string& s);
std::wstring normalized_directory_name(const std::wstring& s);

// From the last '.' of the whole text (directories included) to the end, or "".
std::string extension_from_path(const std::string& s);
// extension() of the normalised path: only the file name's extension.
std::wstring extension_from_path(const std::wstring& s);

// The path's native string; the native text type of this platform is std::string.
std::string to_tstring(const boost::filesystem::path& p);

// The path whose native string is the wide text converted by the path library; "" stays empty.
boost::filesystem::path path_from_wide(const std::wstring& s);
// The path's native string as wide text.
std::wstring wide_from_path(const boost::filesystem::path& p);

namespace detail {
template <class String>
String normalized_directory_name(String s);
}

}  // namespace files
}  // namespace quelmar
