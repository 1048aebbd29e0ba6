#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

// The path as ImageMagick is to read it: its native string, which already holds UTF-8 (file
// names are converted where they come in), whatever the locale. ImageMagick reads a leading
// "|" as a command to run, a leading "@" as a list file and "name:" as a coder prefix; such
// relative names get "./" in front so that they stay plain file paths.
std::string magick_file_name(const boost::filesystem::path& path);

// The same for writing, where ImageMagick also fills in "%d"-style scene numbers: every "%"
// is doubled so that the file gets exactly the name asked for.
std::string magick_output_file_name(const boost::filesystem::path& path);
