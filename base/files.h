#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quelmar {
namespace files {

// A regular file, a special file or a link to one; a directory is not a file.
bool file_exists(const std::string& path);
bool file_exists(const std::wstring& path);

// Whether the directory can be opened for reading.
bool directory_exists(const std::string& path);

// Removes a file or an empty directory; a missing path is no error, any other failure throws
// boost::filesystem::filesystem_error.
void delete_file(const std::string& path);
void delete_file(const std::wstring& path);

// The result of POSIX rename: 0 on success, -1 on failure.
int rename_file(const std::string& old_path, const std::string& new_path);

// Creates the directory and its missing parents (mode 0777 under the umask); failures are ignored.
void make_directory(const std::string& path);

int fseek64(FILE* file, int64_t offset, int origin);
int64_t ftell64(FILE* file);

// Size in bytes; -1 for a missing path, a directory or a file that cannot be opened.
int64_t file_size(const std::string& path);

// Not available on this platform: always throws std::runtime_error.
bool files_different(const std::string& a, const std::string& b);
bool files_different(const boost::filesystem::path& a, const boost::filesystem::path& b);

// The first name, from the name itself (digit count 0) or from number 0 written with that many
// digits, that no file takes; the number's width grows as it needs more digits.
std::string first_available_numbered_file(const std::string& name, int digits);
std::wstring first_available_numbered_file(const std::wstring& name, int digits);
std::string first_available_numbered_file(const std::string& name);

// Renames the file to the first free "<base>_<suffix><ext>" beside it; failures are ignored.
void rename_to_backup(const std::string& path, const std::string& suffix);

// Appends the directory to PATH, with ':' when PATH is not empty.
void add_to_path(const std::string& directory);

// Names (last component only) of the regular files in the directory, links followed, in the
// order the file system gives them; throws std::runtime_error when the directory is missing.
void get_filenames_in_directory(const std::string& directory, std::vector<std::string>& names);

// The first directory of a ':'/';'-separated search path holding an entry of that name (of any
// kind) joined with the name; "" when none does.
std::string find_file_in_search_path(const std::string& filename, const std::string& search_path);

// Lists are ';'-separated; every entry is kept, an empty one too, except an empty last one.
std::string search_directory_list_for_directory(const std::string& directories);
std::string search_directory_list(const std::string& directories, const std::string& filename);
std::string search_file_list(const std::string& files);

// The first directory of PATH (':'-separated) holding the file, joined with it; "" when none.
std::string search_path(const std::string& filename);

}  // namespace files
}  // namespace quelmar
