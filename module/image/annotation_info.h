#pragma once

#include <string>

#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "QuelmarImageLibrary/src/font_type_metric.h"

namespace py_kalvo_utils {

// Settings of one text annotation (Python AnnotationInfo); the font metric is written back by
// each annotation made with these settings.
struct annotation_info {
    int point_size = 32;
    std::string font_type;  // a font file name or path, looked up by ImageMagick
    float padding = 0.0f;   // a fraction of the point size
    quelmar_image::color_rgba_f color{1.0f, 1.0f, 1.0f, 1.0f};
    quelmar_image::color_rgba_f background_color{0.0f, 0.0f, 0.0f, 0.0f};
    bool draw_shadow = false;
    quelmar_image::color_rgba_f shadow_color{0.0f, 0.0f, 0.0f, 1.0f};
    quelmar_image::imagemagick::font_type_metric font_metric;

    // The font type is the default font as found now in the environment.
    annotation_info();

    // The default font file in the first directory of MAGICK_FONT_PATH, then of
    // MAGICK_CONFIGURE_PATH, that holds it; else its bare name, for ImageMagick's own lookup.
    // Never throws for a file-system error.
    static std::string find_default_font();
};

// "SourceSansPro-Regular.otf".
extern const char* const default_font_file_name;

}  // namespace py_kalvo_utils
