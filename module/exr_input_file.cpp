/*
 * Refuses every file with one shared message: the constructor itself throws, so no object comes
 * into being on which the two read methods could be called.
 */
#include "module/exr_input_file.h"

#include <stdexcept>

namespace {
const char* const unsupported = "exr_input_file() Error: OpenEXR files are not supported in this build";
}

exr_input_file::exr_input_file(const boost::filesystem::path&) { throw std::runtime_error(unsupported); }

boost::shared_ptr<kalvo_image> exr_input_file::read_region(int, int, int, int) {
    throw std::runtime_error(unsupported);
}

void exr_input_file::read_data_from_file(quelmar_image::image<float>&, int, int, int, int) {
    throw std::runtime_error(unsupported);
}
