/*
 * Builds the names handed to ImageMagick: "a:b.png" becomes "./a:b.png" in both functions, and the
 * output one also turns "x%d.png" into "x%%d.png".
 */
#include "module/files/magick_file_name.h"

std::string magick_file_name(const boost::filesystem::path& path) {
    const std::string& name = path.native();
    if (!name.empty() && name[0] != '/' &&
        (name[0] == '|' || name[0] == '@' || name.find(':') != std::string::npos)) {
        return "./" + name;
    }
    return name;
}

std::string magick_output_file_name(const boost::filesystem::path& path) {
    std::string name;
    for (char c : magick_file_name(path)) {
        if (c == '%') name += '%';
        name += c;
    }
    return name;
}
