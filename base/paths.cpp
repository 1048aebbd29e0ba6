#include "base/paths.h"

#include <algorithm>
#include <locale>
#include <stdexcept>

#include "base/strings.h"

namespace quelmar {
namespace files {

namespace fs = boost::filesystem;

namespace {

template <class String>
String replace_char(String s, char what, char with) {
    using Char = typename String::value_type;
    std::replace(s.begin(), s.end(), Char(what), Char(with));
    return s;
}

template <class String>
String trailing_separator(String s) {
    using Char = typename String::value_type;
    if (!s.empty() && s.back() != Char('/')) s.push_back(Char('/'));
    return s;
}

template <class String>
String strict_name(String s) {
    using Char = typename String::value_type;
    strings::detail::string_replace(s, String(1, Char('"')), String());
    return detail::normalized_directory_name(strings::trim(s));
}

template <class String>
String basename_of(const String& filename) {
    using Char = typename String::value_type;
    return filename.substr(0, filename.rfind(Char('.')));
}

template <class String>
bool iequals_lowered(String a, String b) {
    using Char = typename String::value_type;
    const std::locale locale;
    const auto& ctype = std::use_facet<std::ctype<Char>>(locale);
    ctype.tolower(&a[0], &a[0] + a.size());
    ctype.tolower(&b[0], &b[0] + b.size());
    return a == b;
}

// Boost's lexically_normal of version 1.73, element by element.
fs::path lexically_normal(const fs::path& p) {
    if (p.empty()) return p;
    fs::path t;
    const fs::path::iterator first = p.begin();
    fs::path::iterator last = p.end();
    --last;
    for (fs::path::iterator e = p.begin(); e != p.end(); ++e) {
        const std::string& element = e->native();
        if (element == "." && e != first && e != last) continue;
        if (!t.empty() && element == "..") {
            const std::string f = t.filename().native();
            const bool removable = !f.empty() && (f.size() != 1 || (f[0] != '.' && f[0] != '/')) &&
                                   (f.size() != 2 || (f[0] != '.' && f[1] != '.'));
            if (removable) {
                t.remove_filename();
                fs::path::iterator next = e;
                ++next;
                if (t.empty() && next != p.end() && next == last && next->native() == ".") t /= ".";
                continue;
            }
        }
        t /= *e;
    }
    if (t.empty()) t = ".";
    return t;
}

fs::path lexically_relative(const fs::path& p, const fs::path& base) {
    fs::path::iterator a = p.begin(), b = base.begin();
    while (a != p.end() && b != base.end() && *a == *b) {
        ++a;
        ++b;
    }
    if (a == p.begin() && b == base.begin()) return fs::path();
    if (a == p.end() && b == base.end()) return fs::path(".");
    fs::path result;
    for (; b != base.end(); ++b) result /= "..";
    for (; a != p.end(); ++a) result /= *a;
    return result;
}

fs::path path_of(const std::string& s) { return fs::path(s); }
fs::path path_of(const std::wstring& s) { return detail::path_from_wide(s); }

// The path's text in the character type of the second argument.
std::string text_as(const fs::path& p, const std::string&) { return p.native(); }
std::wstring text_as(const fs::path& p, const std::wstring&) { return detail::wide_from_path(p); }

// The path from the normalised text.
template <class String>
fs::path normalized_path(const String& s) {
    return path_of(detail::normalized_directory_name(s));
}

template <class String>
bool relative_path(const String& base, String& path) {
    const fs::path r = lexically_relative(lexically_normal(path_of(path)), lexically_normal(path_of(base)));
    if (r.empty()) return false;
    path = text_as(r, path);
    return true;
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

std::string clean_directory_name(std::string name, std::string replacement) {
    for (const char c : {'/', '\\', ' ', '.', '\t', '?', '"', ':', '>', '<', '|', '\n'})
        strings::detail::string_replace(name, std::string(1, c), replacement);
    return name;
}

std::string strict_path_name(const std::string& s) { return strict_name(s); }
std::wstring strict_path_name(const std::wstring& s) { return strict_name(s); }

std::string directory_from_path(const std::string& s) { return text_as(normalized_path(s).parent_path(), s); }
std::wstring directory_from_path(const std::wstring& s) { return text_as(normalized_path(s).parent_path(), s); }
std::string filename_from_path(const std::string& s) { return text_as(normalized_path(s).filename(), s); }
std::wstring filename_from_path(const std::wstring& s) { return text_as(normalized_path(s).filename(), s); }

std::string basename_from_path(const std::string& s) { return basename_from_path_p(normalized_path(s)); }
std::wstring basename_from_path(const std::wstring& s) { return basename_from_path_p_w(normalized_path(s)); }
std::string basename_from_path_p(const fs::path& p) { return basename_of(p.filename().native()); }
std::wstring basename_from_path_p_w(const fs::path& p) { return basename_of(detail::wide_from_path(p.filename())); }

std::string extension_from_path(const std::string& s) {
    const size_t dot = s.rfind('.');
    return dot == std::string::npos ? std::string() : s.substr(dot);
}

std::wstring extension_from_path(const std::wstring& s) { return detail::wide_from_path(normalized_path(s).extension()); }

bool extension_iequals(const std::string& s, const std::string& ext) {
    return iequals_lowered(extension_from_path(s), ext);
}
bool extension_iequals(const std::wstring& s, const std::wstring& ext) {
    return iequals_lowered(extension_from_path(s), ext);
}

std::string replace_directory(const std::string& s, std::string dir) {
    return (normalized_path(dir) / path_of(filename_from_path(s))).native();
}

std::string replace_filename(const std::string& s, const std::string& name) {
    return text_as(normalized_path(s).parent_path() / path_of(name), s);
}
std::wstring replace_filename(const std::wstring& s, const std::wstring& name) {
    return text_as(normalized_path(s).parent_path() / path_of(name), s);
}

std::string replace_extension(const std::string& s, const std::string& ext) {
    return text_as(replace_extension_p(normalized_path(s), ext), s);
}
std::wstring replace_extension(const std::wstring& s, const std::wstring& ext) {
    return text_as(replace_extension_p(normalized_path(s), ext), s);
}

fs::path replace_extension_p(const fs::path& p, const std::string& ext) {
    return p.parent_path() / path_of(basename_from_path_p(p) + ext);
}
fs::path replace_extension_p(const fs::path& p, const std::wstring& ext) {
    return p.parent_path() / path_of(basename_from_path_p_w(p) + ext);
}

bool make_relative_path(const std::string& base, std::string& path) { return relative_path(base, path); }
bool make_relative_path(const std::wstring& base, std::wstring& path) { return relative_path(base, path); }

std::string to_tstring(const fs::path& p) { return p.native(); }

fs::path detail::path_from_wide(const std::wstring& s) { return s.empty() ? fs::path() : fs::path(s); }

std::wstring detail::wide_from_path(const fs::path& p) { return p.empty() ? std::wstring() : p.wstring(); }

std::vector<std::string> get_program_files_folders() { return {}; }

std::string get_universal_name(const std::string&) {
    throw std::runtime_error("files::get_universal_name():  This method is not yet implemented!");
}

std::string to_unix_style_search_path(const std::string& s) {
    std::vector<std::string> entries;
    strings::split_search_path(s, entries);
    std::string joined;
    for (size_t i = 0; i < entries.size(); ++i) joined += (i ? ":" : "") + entries[i];
    return joined;
}

}  // namespace files
}  // namespace quelmar
