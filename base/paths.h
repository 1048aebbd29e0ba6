#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace quelmar {
namespace files {

// Path text functions: nothing here touches the file system. Narrow texts are UTF-8 and become
// a path's native string unchanged; wide texts go through the path library's conversion facet.
// The text overloads normalise first (see normalized_directory_name), so results carry '/'.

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

// Replaces each of / \ blank . tab ? " : > < | newline, in that order, by replacement.
std::string clean_directory_name(std::string name, std::string replacement);

// Double quotes removed, blanks and tabs trimmed at both ends, then normalised.
std::string strict_path_name(const std::string& s);
std::wstring strict_path_name(const std::wstring& s);

std::string directory_from_path(const std::string& s);
std::wstring directory_from_path(const std::wstring& s);
std::string filename_from_path(const std::string& s);
std::wstring filename_from_path(const std::wstring& s);

// The file name up to its last '.'; the whole file name when it has none.
std::string basename_from_path(const std::string& s);
std::wstring basename_from_path(const std::wstring& s);
std::string basename_from_path_p(const boost::filesystem::path& p);
std::wstring basename_from_path_p_w(const boost::filesystem::path& p);

// From the last '.' of the whole text (directories included) to the end, or "".
std::string extension_from_path(const std::string& s);
// extension() of the normalised path: only the file name's extension.
std::wstring extension_from_path(const std::wstring& s);

// Whether s has the extension ext (given with its dot), ignoring letter case.
bool extension_iequals(const std::string& s, const std::string& ext);
bool extension_iequals(const std::wstring& s, const std::wstring& ext);

std::string replace_directory(const std::string& s, std::string dir);
std::string replace_filename(const std::string& s, const std::string& name);
std::wstring replace_filename(const std::wstring& s, const std::wstring& name);
// ext carries its own dot: "/a/b.tar.gz" with ".png" gives "/a/b.tar.png".
std::string replace_extension(const std::string& s, const std::string& ext);
std::wstring replace_extension(const std::wstring& s, const std::wstring& ext);
boost::filesystem::path replace_extension_p(const boost::filesystem::path& p, const std::string& ext);
boost::filesystem::path replace_extension_p(const boost::filesystem::path& p, const std::wstring& ext);

// Rewrites path relative to the directory base, lexically; false (path unchanged) when they
// have nothing in common. Nothing is made absolute and no link is resolved.
bool make_relative_path(const std::string& base, std::string& path);
bool make_relative_path(const std::wstring& base, std::wstring& path);

// The path's native string; the native text type of this platform is std::string.
std::string to_tstring(const boost::filesystem::path& p);

// Always empty: this platform has no program-files folders.
std::vector<std::string> get_program_files_folders();

// Not available on this platform: always throws std::runtime_error.
std::string get_universal_name(const std::string& s);

// The entries of a ':'/';'-separated directory list (see strings::split_search_path) joined with ':'.
std::string to_unix_style_search_path(const std::string& s);

namespace detail {

template <class String>
String normalized_directory_name(String s);

// The path whose native string is the wide text converted by the path library; "" stays empty.
boost::filesystem::path path_from_wide(const std::wstring& s);
// The path's native string as wide text.
std::wstring wide_from_path(const boost::filesystem::path& p);

}  // namespace detail

}  // namespace files
}  // namespace quelmar

#include "base/sequence_numbers.h"
#include "base/tile_tags.h"
