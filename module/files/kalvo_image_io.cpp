/*
 * Reads and writes whole still images by path. Both directions first turn away movie extensions;
 * reading then builds an image from the file and its header values, while writing loads the
 * pixels, opens a writer through the factory, hands it the image and closes it.
 */
#include "module/files/kalvo_image_io.h"

#include <boost/make_shared.hpp>

#include <stdexcept>

#include "module/files/kalvo_file_factory.h"

namespace {

void refuse_movie_name(const boost::filesystem::path& path, const char* video_class) {
    if (is_movie_file_extension(kalvo_file_factory::lower_case_extension(path))) {
        throw std::runtime_error("The provided filename \"" + path.string() +
                                 "\" cannot have a movie-type extension, please use the Kalvo." + video_class +
                                 " class instead.");
    }
}

}  // namespace

bool is_movie_file_extension(const std::string& extension) {
    for (const char* movie : {".avi", ".mov", ".mpeg", ".mpg", ".mp4", ".m2v", ".m4v", ".wmv"}) {
        if (extension == movie) return true;
    }
    return false;
}

boost::shared_ptr<kalvo_image> read_image_from_file(const boost::filesystem::path& path, py_image_info& info) {
    refuse_movie_name(path, "VideoDecoder");
    auto image = boost::make_shared<kalvo_image>(path, info);
    if (image->has_channel("")) {
        throw std::runtime_error("Image.ReadFromFile() Error: cannot create an image with channel name ''.");
    }
    return image;
}

void write_image_to_file(kalvo_image& image, const boost::filesystem::path& path, const py_image_info& info) {
    refuse_movie_name(path, "VideoEncoder");
    // Loading comes before opening, so an image that cannot be loaded throws before any writer
    // exists for the path.
    image.load_image();
    auto file = kalvo_file_factory::open_output_file(path, image.get_channels(), image.get_data_window(),
                                                     image.get_display_window(), image.get_file_channel_map(), info);
    // Row 0 is the top row of the output's data window, so one block starting there covers the
    // whole image.
    file->write_block_of_scanlines(image, 0);
    file->close();
}
