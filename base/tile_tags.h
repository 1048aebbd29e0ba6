#pragma once

#include <string>

// Tile tags in file names: "_tile_" a "x" b "_" c "x" d "_", found at the first "_tile_".
namespace quelmar {
namespace files {

// The four numbers of the tag; throws std::runtime_error without "_tile_" and
// boost::bad_lexical_cast for a field that is not an int (outputs already read keep their values).
void get_tile_from_filename(const std::string& name, int& a, int& b, int& c, int& d);

// Rewrites or removes the first pair ("_tile_" a "x" b "_"); a name without a complete first
// pair is returned unchanged.
std::string replace_tile_in_filename(const std::string& name, int a, int b);
std::string remove_tile_tag_from_filename(const std::string& name);

}  // namespace files
}  // namespace quelmar
