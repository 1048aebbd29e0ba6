/*
 * Builds located error messages for DPX file handling and measures an open file, with UINT64_MAX
 * meaning the length is unknown, as for a pipe.
 */
#include "QuelmarImageLibrary/src/file_io/dpx_detail.h"

#include <sstream>

#include <sys/stat.h>

#include <boost/filesystem/path.hpp>

namespace quelmar_image::file_io::details {

std::runtime_error dpx_located_error(int line, const char* operation, const char* text,
                                     const boost::filesystem::path& path) {
    std::ostringstream message;
    message << "../QuelmarImageLibrary/src/file_io/dpx_file_io" << "@" << line << "." << operation << text
            << path;
    return std::runtime_error(message.str());
}

uint64_t dpx_file_size(FILE* file) {
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return UINT64_MAX;
    return static_cast<uint64_t>(status.st_size);
}

uint64_t dpx_bytes_left(FILE* file) {
    const uint64_t size = dpx_file_size(file);
    const off_t position = ftello(file);
    if (size == UINT64_MAX || position < 0) return UINT64_MAX;
    // A position may lie past the end, where subtracting would wrap: size 100 at position 120
    // gives 0, at position 40 gives 60.
    return static_cast<uint64_t>(position) >= size ? 0 : size - static_cast<uint64_t>(position);
}

}  // namespace quelmar_image::file_io::details
