#pragma once

namespace quelmar_image {
namespace imagemagick {

// Extent of a piece of rendered text, in pixels, as ImageMagick's type metrics give it.
struct font_type_metric {
    double ascent = 0.0;
    double descent = 0.0;  // below the baseline: negative
    double text_height = 0.0;
    double text_width = 0.0;
    double max_horizontal_advance = 0.0;
    double baseline_offset = 0.0;  // from the bottom of the rendered image to the baseline
};

}  // namespace imagemagick
}  // namespace quelmar_image
