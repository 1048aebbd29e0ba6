#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

// Frame numbers in file names: the longest run of ASCII digits ending the base name, with one
// '-' directly before it making it negative; its width counts the '-'.
namespace quelmar {
namespace files {

// Whether the name ends in a frame number, before its extension when the last '.' stands in
// the file name.
bool has_sequence_number(const std::string& s);

// Cuts at the last '.' of the whole text (directories included): prefix, field width, value
// (0 for no field) and extension. Never fails.
void split_sequence_path(const std::string& s, std::string& prefix, int& digits, int& number, std::string& extension);
void split_sequence_path(const std::wstring& s, std::wstring& prefix, int& digits, int& number,
                         std::wstring& extension);
void split_sequence_path(const boost::filesystem::path& p, boost::filesystem::path& prefix, int& digits, int& number,
                         std::string& extension);
void split_sequence_path(const boost::filesystem::path& p, boost::filesystem::path& prefix, int& digits, int& number,
                         std::wstring& extension);

// The frame number of the file name's base name; throws std::runtime_error when it has none.
int extract_sequence_number(const boost::filesystem::path& p);
int extract_sequence_number(const std::string& s);
int extract_sequence_number(const std::wstring& s);

// Writes value (its low 32 bits) zero-padded to width at the end of the base name. Width below 0
// replaces the existing number and takes its width (4 when there is none); width 0 changes nothing.
boost::filesystem::path replace_sequence_number(const boost::filesystem::path& p, long value, int width);
std::string replace_sequence_number(const std::string& s, long value, int width);
std::wstring replace_sequence_number(const std::wstring& s, long value, int width);

// The next frame's name, keeping the field width unless the number needs more characters.
boost::filesystem::path increment_sequence_number(const boost::filesystem::path& p);
std::string increment_sequence_number(const std::string& s);

}  // namespace files
}  // namespace quelmar
