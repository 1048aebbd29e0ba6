/*
 * Reads, rewrites and removes tile tags by locating their separators once with find_tag and
 * cutting the name at those positions. Reading needs all six of them, while rewriting and removing
 * need only the first four.
 */
#include "base/tile_tags.h"

#include <boost/lexical_cast.hpp>

#include <stdexcept>

namespace quelmar {
namespace files {

namespace {

// Positions of "_tile_", '_', 'x', '_', 'x', '_', each searched after the one before; once one is
// missing, so are the ones after it.
struct tag_positions {
    size_t at[6];
    // One test is enough, because a position is found only if all those before it were.
    bool first_pair_complete() const { return at[3] != std::string::npos; }
};

// "a_tile_0x1_4x8_.exr" gives 1, 6, 8, 10, 12, 14.
tag_positions find_tag(const std::string& name) {
    tag_positions t;
    t.at[0] = name.find("_tile_");
    const char wanted[] = {'_', 'x', '_', 'x', '_'};
    for (int i = 1; i < 6; ++i) {
        // The first '_' found is the last character of "_tile_" itself.
        t.at[i] = t.at[i - 1] == std::string::npos ? std::string::npos : name.find(wanted[i - 1], t.at[i - 1] + 1);
    }
    return t;
}

int field(const std::string& name, size_t open, size_t close) {
    // A missing separator yields empty text, which lexical_cast refuses just like text that is not
    // a number.
    const std::string text =
        open == std::string::npos || close == std::string::npos ? std::string() : name.substr(open + 1, close - open - 1);
    return boost::lexical_cast<int>(text);
}

}  // namespace

void get_tile_from_filename(const std::string& name, int& a, int& b, int& c, int& d) {
    const tag_positions t = find_tag(name);
    if (t.at[0] == std::string::npos)
        throw std::runtime_error("get_tile_from_filename: Filename \"" + name + "\" did not contain a _tile_ tag.");
    a = field(name, t.at[1], t.at[2]);
    b = field(name, t.at[2], t.at[3]);
    c = field(name, t.at[3], t.at[4]);
    d = field(name, t.at[4], t.at[5]);
}

std::string replace_tile_in_filename(const std::string& name, int a, int b) {
    const tag_positions t = find_tag(name);
    if (!t.first_pair_complete()) return name;
    std::string result = name;
    // The span includes the '_' closing the first pair, so the new text supplies its own. Writing
    // 2 and 3 turns "a_tile_0x1_4x8_.exr" into "a_tile_2x3_4x8_.exr"; the fields themselves are
    // not checked for digits.
    result.replace(t.at[0], t.at[3] - t.at[0] + 1,
                   "_tile_" + boost::lexical_cast<std::string>(a) + "x" + boost::lexical_cast<std::string>(b) + "_");
    return result;
}

std::string remove_tile_tag_from_filename(const std::string& name) {
    const tag_positions t = find_tag(name);
    if (!t.first_pair_complete()) return name;
    std::string result = name;
    // The closing '_' goes too: "a_tile_0x1_4x8_.exr" becomes "a4x8_.exr".
    result.erase(t.at[0], t.at[3] - t.at[0] + 1);
    return result;
}

}  // namespace files
}  // namespace quelmar
