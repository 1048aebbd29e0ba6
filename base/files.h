#pragma once

#include <string>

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

// Lists are ';'-separated; every entry is kept, an empty one too, except an empty last one.
std::string search_directory_list_for_directory(const std::string& directories);
std::string search_directory_list(const std::string& directories, const std::string& filename);
std::string search_file_list(const std::string& files);

// The first directory of PATH (':'-separated) holding the file, joined with it; "" when none.
std::string search_path(const std::string& filename);

}  // namespace files
}  // namespace quelmar
