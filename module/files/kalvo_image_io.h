#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

#include "module/image/kalvo_image.h"
#include "module/files/py_image_info.h"

// Whether a lower-cased extension (with its dot) names a movie file: those go to the video classes.
bool is_movie_file_extension(const std::string& extension);

// Image.ReadFromFile: a new unloaded image from the file's header; `info` is reset and filled.
boost::shared_ptr<kalvo_image> read_image_from_file(const boost::filesystem::path& path, py_image_info& info);

// Image.WriteToFile: the whole image as one block. Returns only once the file is complete and
// closed; every failure of the writer, its final write included, is thrown.
void write_image_to_file(kalvo_image& image, const boost::filesystem::path& path, const py_image_info& info);
