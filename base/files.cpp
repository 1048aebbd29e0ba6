#include "base/files.h"

#include <dirent.h>

#include <boost/filesystem/operations.hpp>

#include <vector>

#include "base/environment.h"
#include "base/paths.h"

namespace quelmar {
namespace files {

namespace fs = boost::filesystem;

namespace {

bool is_file(const fs::path& p) {
    const fs::file_status s = fs::status(p);
    return fs::exists(s) && !fs::is_directory(s);
}

// Entries between separators, empty ones included; the text after the last one only when not empty.
std::vector<std::string> list_entries(const std::string& list, char separator) {
    std::vector<std::string> entries;
    size_t begin = 0;
    for (size_t end = list.find(separator); end != std::string::npos; end = list.find(separator, begin)) {
        entries.push_back(list.substr(begin, end - begin));
        begin = end + 1;
    }
    if (begin < list.size()) entries.push_back(list.substr(begin));
    return entries;
}

std::string search_entries(const std::string& list, char separator, const std::string& filename) {
    for (const std::string& entry : list_entries(list, separator)) {
        const std::string candidate = ensure_trailing_pathseparator(entry) + filename;
        if (file_exists(candidate)) return candidate;
    }
    return std::string();
}

}  // namespace

bool file_exists(const std::string& path) { return is_file(fs::path(path)); }
bool file_exists(const std::wstring& path) { return is_file(path_from_wide(path)); }

bool directory_exists(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    ::closedir(dir);
    return true;
}

void delete_file(const std::string& path) { fs::remove(fs::path(path)); }
void delete_file(const std::wstring& path) { fs::remove(path_from_wide(path)); }

std::string search_directory_list_for_directory(const std::string& directories) {
    for (std::string entry : list_entries(directories, ';')) {
        if (!entry.empty() && (entry.back() == '/' || entry.back() == '\\')) entry.pop_back();
        if (!entry.empty() && directory_exists(entry)) return entry;
    }
    return std::string();
}

std::string search_directory_list(const std::string& directories, const std::string& filename) {
    return search_entries(directories, ';', filename);
}

std::string search_file_list(const std::string& files) {
    for (const std::string& entry : list_entries(files, ';'))
        if (file_exists(entry)) return entry;
    return std::string();
}

std::string search_path(const std::string& filename) {
    const std::string path = os::get_environment_variable("PATH");
    return path.empty() ? std::string() : search_entries(path, ':', filename);
}

}  // namespace files
}  // namespace quelmar
