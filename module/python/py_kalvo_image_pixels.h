#pragma once

#include <boost/python.hpp>

#include "module/image/kalvo_image.h"

// Python glue of Image's pixel operations and anaglyph, registered in the Image table; the
// operations that need no conversion are bound to their image-core functions directly.
namespace py_kalvo_image {

// The display image as ARGB32 bytes; a failed allocation raises MemoryError.
boost::python::object to_bytes(const kalvo_image& image);

extern const char* const anaglyph_doc;
extern const char* const apply_gamma_doc;
extern const char* const premultiply_doc;
extern const char* const unpremultiply_doc;
extern const char* const to_bytes_doc;

}  // namespace py_kalvo_image
