#pragma once

#include <string>

// A unique name in the current directory: "Kalvo-" and four groups of four random hexadecimal
// digits joined by "-", then the extension (".txt", ".dnxhd"; given with its dot).
std::string make_temporary_file_name(const std::string& extension);
