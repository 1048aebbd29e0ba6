#include "base/paths.h"

#include "base/strings.h"

namespace quelmar {
namespace files {

namespace {

template <class String>
String replace_char(String s, char what, char with) {
    using Char = typename String::value_type;
    strings::detail::string_replace(s, String(1, Char(what)), String(1, Char(with)));
    return s;
}

template <class String>
String trailing_separator(String s) {
    using Char = typename String::value_type;
    if (!s.empty() && s.back() != Char('/')) s.push_back(Char('/'));
    return s;
}

}  // namespace

namespace detail {

template <class String>
String normalized_directory_name(String s) {
    using Char = typename String::value_type;
    const String slash(1, Char('/'));
    strings::detail::string_replace(s, String(1, Char('\\')), slash);
    strings::detail::string_replace(s, String(2, Char('/')), slash);
    return s;
}

template std::string normalized_directory_name<std::string>(std::string);
template std::wstring normalized_directory_name<std::wstring>(std::wstring);

}  // namespace detail

std::string forward_slashes(std::string s) { return replace_char(std::move(s), '\\', '/'); }
std::wstring forward_slashes(std::wstring s) { return replace_char(std::move(s), '\\', '/'); }
std::string backward_slashes(std::string s) { return replace_char(std::move(s), '/', '\\'); }
std::wstring backward_slashes(std::wstring s) { return replace_char(std::move(s), '/', '\\'); }

std::string ensure_trailing_pathseparator(std::string s) { return trailing_separator(std::move(s)); }
std::wstring ensure_trailing_pathseparator(std::wstring s) { return trailing_separator(std::move(s)); }

std::string normalized_directory_name(const std::string& s) { return detail::normalized_directory_name(s); }
std::wstring normalized_directory_name(const std::wstring& s) { return detail::normalized_directory_name(s); }

std::string extension_from_path(const std::string& s) {
    const size_t dot = s.rfind('.');
    return dot == std::string::npos ? std::string() : s.substr(dot);
}

std::wstring extension_from_path(const std::wstring& s) {
    return wide_from_path(path_from_wide(normalized_directory_name(s)).extension());
}

std::string to_tstring(const boost::filesystem::path& p) { return p.native(); }

boost::filesystem::path path_from_wide(const std::wstring& s) {
    return s.empty() ? boost::filesystem::path() : boost::filesystem::path(s);
}

std::wstring wide_from_path(const boost::filesystem::path& p) { return p.empty() ? std::wstring() : p.wstring(); }

}  // namespace files
}  // namespace quelmar
