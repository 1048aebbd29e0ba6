#pragma once

#include <boost/shared_ptr.hpp>

#include <string>

#include "module/image/annotation_info.h"
#include "module/image/kalvo_image.h"

namespace py_kalvo_image {

// Renders the text (lines split at '\n') into a new in-memory RGBA image over the background
// colour, with ImageMagick, and writes the metrics of its widest line into info.font_metric.
// Throws for a point size below 1 or a negative or non-finite padding.
boost::shared_ptr<kalvo_image> create_text_image(const std::wstring& text, py_kalvo_utils::annotation_info& info);

}  // namespace py_kalvo_image
