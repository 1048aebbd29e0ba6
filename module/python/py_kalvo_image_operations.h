#pragma once

#include <boost/python.hpp>

#include <boost/shared_ptr.hpp>

#include <string>

#include "module/image/annotation_info.h"
#include "module/image/kalvo_image.h"

// Binding glue and docstrings of the geometry, compositing and annotation entries of Image.
namespace py_kalvo_image_operations {

// channels: None (every channel) or a list of channel names.
void copy(kalvo_image& self, const kalvo_image& image, int left, int bottom, const boost::python::object& channels);

boost::shared_ptr<kalvo_image> create_annotation(const std::wstring& text, py_kalvo_utils::annotation_info& info);

extern const char* const create_annotation_doc;
extern const char* const crop_doc;
extern const char* const resize_doc;
extern const char* const copy_doc;
extern const char* const composite_doc;
extern const char* const composite_with_anchor_doc;
extern const char* const composite_with_position_and_anchor_doc;
extern const char* const composite_with_gravity_doc;
extern const char* const composite_with_position_and_gravity_doc;

}  // namespace py_kalvo_image_operations
