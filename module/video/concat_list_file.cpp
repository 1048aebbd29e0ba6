#include "module/video/concat_list_file.h"

#include <stdexcept>

std::string escape_concat_path(const std::string& path) {
    if (path.find_first_of("\n\r") != std::string::npos)
        throw std::runtime_error("Paths in the inputFiles list cannot hold a line break: " + path);
    std::string escaped;
    escaped.reserve(path.size() + 8);
    for (const char c : path) {
        if (c == '\\') {
            escaped += "\\\\";
            continue;
        }
        // The demuxer ends a token at unescaped white space and takes an apostrophe as a quote.
        if (c == ' ' || c == '\t' || c == '\'') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

void write_video_concat_info(std::ostream& list, const std::string& path, const std::string& list_name) {
    const std::string escaped = escape_concat_path(path);  // refused paths leave no partial line
    list << "file " << escaped << "\n";
    if (!list) throw std::runtime_error("Failed while writing temporary concatenation file: " + list_name);
}
