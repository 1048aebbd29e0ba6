#include "base/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <boost/filesystem/operations.hpp>

#include <stdexcept>

#include "base/environment.h"
#include "base/paths.h"
#include "base/strings.h"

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

template <class String>
String first_free_name(const String& name, int digits) {
    for (long i = 0;; ++i) {
        const String candidate = replace_sequence_number(name, i, digits);
        if (std::to_string(i + 1).size() > static_cast<size_t>(digits)) ++digits;
        if (!file_exists(candidate)) return candidate;
    }
}

}  // namespace

bool file_exists(const std::string& path) { return is_file(fs::path(path)); }
bool file_exists(const std::wstring& path) { return is_file(detail::path_from_wide(path)); }

bool directory_exists(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    ::closedir(dir);
    return true;
}

void delete_file(const std::string& path) { fs::remove(fs::path(path)); }
void delete_file(const std::wstring& path) { fs::remove(detail::path_from_wide(path)); }

int rename_file(const std::string& old_path, const std::string& new_path) {
    return ::rename(old_path.c_str(), new_path.c_str());
}

void make_directory(const std::string& path) {
    std::string p = path;
    if (p.empty()) return;
    if (p.back() == '\\' || p.back() == '/') p.pop_back();
    const std::string parent = directory_from_path(p);
    if (parent.size() < p.size()) {
        make_directory(parent);
        ::mkdir(p.c_str(), 0777);
    }
}

int fseek64(FILE* file, int64_t offset, int origin) { return ::fseeko64(file, offset, origin); }
int64_t ftell64(FILE* file) { return ::ftello64(file); }

int64_t file_size(const std::string& path) {
    if (!file_exists(path)) return -1;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return -1;
    fseek64(file, 0, SEEK_END);
    const int64_t size = ftell64(file);
    std::fclose(file);
    return size;
}

bool files_different(const std::string&, const std::string&) {
    throw std::runtime_error("files_different not implemented in unix yet.");
}

bool files_different(const fs::path& a, const fs::path& b) { return files_different(to_tstring(a), to_tstring(b)); }

std::string first_available_numbered_file(const std::string& name, int digits) {
    return first_free_name(name, digits);
}
std::wstring first_available_numbered_file(const std::wstring& name, int digits) {
    return first_free_name(name, digits);
}
std::string first_available_numbered_file(const std::string& name) { return first_free_name(name, 0); }

void rename_to_backup(const std::string& path, const std::string& suffix) {
    // The extension comes from the file name: a '.' in a directory name is no extension.
    const std::string backup = ensure_trailing_pathseparator(directory_from_path(path)) + basename_from_path(path) +
                               "_" + suffix + extension_from_path(filename_from_path(path));
    rename_file(path, first_available_numbered_file(backup));
}

void add_to_path(const std::string& directory) {
    std::string path = os::get_environment_variable("PATH");
    if (!path.empty()) path += ":";
    os::set_environment_variable("PATH", path + directory);
}

void get_filenames_in_directory(const std::string& directory, std::vector<std::string>& names) {
    names.clear();
    const fs::path dir(directory);
    if (fs::status(dir).type() == fs::file_not_found)
        throw std::runtime_error("files::get_filenames_in_directory(): Directory does not exist: " + directory);
    for (fs::directory_iterator entry(dir), end; entry != end; ++entry)
        if (fs::is_regular_file(entry->status())) names.push_back(to_tstring(entry->path().filename()));
}

std::string find_file_in_search_path(const std::string& filename, const std::string& search_path) {
    if (search_path.empty()) return std::string();
    std::vector<std::string> directories;
    strings::split_search_path(search_path, directories);
    for (const std::string& directory : directories) {
        const fs::path candidate = fs::path(normalized_directory_name(directory)) / fs::path(filename);
        if (fs::exists(candidate)) return to_tstring(candidate);
    }
    return std::string();
}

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
