#pragma once

#include <boost/python.hpp>

#include "module/image/kalvo_image.h"

// Python glue of Image's channel methods and file channel map, registered in the Image table;
// the methods that need no conversion are bound to image_channels and kalvo_image directly.
namespace py_kalvo_image {

// Names in the order kalvo_image::get_channels gives them; none of these loads the image.
boost::python::list get_channel_names(const kalvo_image& image);
// Channel name to data type text ("8", "16f", "32ui"...), inserted in name order.
boost::python::dict get_file_channel_map(const kalvo_image& image);
// Every item must be a pair of strings; an empty dict sets an empty map.
void set_file_channel_map(kalvo_image& image, const boost::python::dict& file_channel_map);

extern const char* const set_channel_doc;
extern const char* const remove_channel_doc;
extern const char* const rename_channel_doc;
extern const char* const get_channel_names_doc;
extern const char* const set_to_color_doc;
extern const char* const get_file_channel_map_doc;
extern const char* const set_file_channel_map_doc;

}  // namespace py_kalvo_image
