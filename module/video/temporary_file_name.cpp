/*
 * Fills a random name pattern, each % becoming one hexadecimal digit; no file is created.
 */
#include "module/video/temporary_file_name.h"

#include <boost/filesystem/operations.hpp>

std::string make_temporary_file_name(const std::string& extension) {
    return boost::filesystem::unique_path("Kalvo-%%%%-%%%%-%%%%-%%%%" + extension).string();
}
