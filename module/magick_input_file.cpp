/*
 * Refuses every ImageMagick input: the constructor and both read methods ignore their arguments
 * and throw the same std::runtime_error, so no object of the class ever exists to read from.
 */
#include "module/magick_input_file.h"

#include <stdexcept>

namespace {
const char* const unsupported = "magick_input_file() Error: ImageMagick files are not supported in this build";
}

magick_input_file::magick_input_file(const boost::filesystem::path&) { throw std::runtime_error(unsupported); }

boost::shared_ptr<kalvo_image> magick_input_file::read_region(int, int, int, int) {
    throw std::runtime_error(unsupported);
}

void magick_input_file::read_data_from_file(quelmar_image::image<float>&, int, int, int, int) {
    throw std::runtime_error(unsupported);
}
