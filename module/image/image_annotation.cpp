/*
 * Draws text in two stages. ImageMagick first draws the optional shadow and then the text on a
 * transparent canvas whose size is estimated from the point size and line lengths. The widest line
 * is then measured, the real image is sized from that and filled with the background colour, and
 * the canvas is composited over it. The settings object is input and output alike: its metrics are
 * stored before the final size check, so a failure there leaves them already updated.
 */
#include "module/image/image_annotation.h"

#include <Magick++.h>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <list>
#include <sstream>
#include <stdexcept>

#include "QuelmarImageLibrary/src/composite.h"
#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/imagemagick_conversion.h"
#include "base/utf8.h"

namespace py_kalvo_image {

using quelmar_image::color_rgba_f;

namespace {

const char* const error_prefix = "Image.CreateAnnotation() Error: ";
constexpr double quantum_range = 65535.0;

// Components outside [0, 1] (and NaN, as 0) are clamped: ImageMagick's 16-bit quanta cannot hold
// them, and converting them to a quantum is undefined.
float unit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// ImageMagick's quantum here counts transparency, so alpha is inverted. An alpha of 0.25 gives
// 0.75 * 65535 = 49151.25, stored as 49151, and an alpha of 1 gives 0.
Magick::Color magick_color(const color_rgba_f& color) {
    Magick::ColorRGB out(unit(color.get_r()), unit(color.get_g()), unit(color.get_b()));
    const float transparency = 1.0f - unit(color.get_a());
    out.alphaQuantum(static_cast<Magick::Quantum>(static_cast<double>(transparency) * quantum_range));
    return out;
}

// A canvas or result side, refused when it does not fit an int.
int checked_side(double value, const char* what) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well. Accepted values lose their fraction: 102.4 becomes 102.
    if (!(value >= 0.0 && value <= INT_MAX)) {
        std::ostringstream message;
        message << error_prefix << "the " << what << " of " << value << " pixels is out of range";
        throw std::runtime_error(message.str());
    }
    return static_cast<int>(value);
}

void check_settings(const py_kalvo_utils::annotation_info& info) {
    if (info.point_size < 1) {
        throw std::runtime_error(std::string(error_prefix) + "PointSize must be at least 1, got " +
                                 std::to_string(info.point_size));
    }
    // The negated comparison refuses NaN along with negative numbers; infinity needs the second
    // test.
    if (!(info.padding >= 0.0f) || !std::isfinite(info.padding)) {
        std::ostringstream message;
        message << error_prefix << "Padding must be a finite number of at least 0, got " << info.padding;
        throw std::runtime_error(message.str());
    }
}

// Drawables take effect in list order, so the font, size, gravity and colour must precede the
// text. North-west gravity makes x and y offsets from the canvas's top left corner.
void draw_text(Magick::Image& canvas, const std::string& font, double point_size, const Magick::Color& fill, double x,
               double y, const std::string& text) {
    std::list<Magick::Drawable> drawables;
    drawables.push_back(Magick::DrawableFont(font));
    drawables.push_back(Magick::DrawablePointSize(point_size));
    drawables.push_back(Magick::DrawableGravity(MagickCore::NorthWestGravity));
    drawables.push_back(Magick::DrawableFillColor(fill));
    drawables.push_back(Magick::DrawableText(x, y, text, "UTF-8"));
    canvas.draw(drawables);
}

// The line measured widest; the first of equally wide lines, the first max_length bytes when none
// measures wider than 0.
std::string widest_line(Magick::Image& canvas, const std::string& text, std::size_t max_length) {
    std::string widest;
    double widest_width = 0.0;
    std::size_t start = 0;
    // The exit test comes after measuring, so the last line, which has no newline behind it, is
    // measured too.
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        Magick::TypeMetric metric;
        canvas.fontTypeMetrics(line, &metric);
        if (metric.textWidth() > widest_width) {
            widest_width = metric.textWidth();
            widest = line;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return widest_width > 0.0 ? widest : text.substr(0, max_length);
}

}  // namespace

boost::shared_ptr<kalvo_image> create_text_image(const std::wstring& text, py_kalvo_utils::annotation_info& info) {
    check_settings(info);
    const std::string utf8 = quelmar::strings::to_utf8(text);
    const Magick::Color text_color = magick_color(info.color);
    // A full quantum in the fourth argument means fully transparent, as in magick_color.
    const Magick::Color background(0, 0, 0, static_cast<Magick::Quantum>(quantum_range));

    // Point size 32 with padding 0.5 gives a margin of 6, a shadow offset of 1, a padding of 16
    // and a frame of 17. These values recur in the examples below.
    const int m = info.point_size;
    const float margin = std::ceil(0.16f * m);       // against glyph overhang
    const float shadow_offset = std::floor(0.05f * m);
    const float padding = std::floor(m * info.padding);
    const double frame = std::ceil(static_cast<double>(shadow_offset + padding));

    // Lengths count UTF-8 bytes, so a non-ASCII character counts two to four times, which only
    // makes the canvas estimate wider. Text "ab\ncde" gives 2 lines and a longest length of 3.
    std::int64_t lines = 1, max_length = 0, length = 0;
    for (const char c : utf8) {
        if (c == '\n') {
            ++lines;
            length = 0;
        } else {
            max_length = std::max(max_length, ++length);
        }
    }

    // The 64-bit product cannot overflow as an int would before the range check. Ten bytes at
    // point size 32 give 32 * 10 * 1.5 = 480 pixels. Padding is left out because it is applied
    // when compositing.
    const int canvas_width = checked_side(static_cast<double>(std::int64_t{m} * max_length) * 1.5, "canvas width");
    const int canvas_height = checked_side(static_cast<double>(std::int64_t{m} * lines) * 1.6, "canvas height");
    // The whole canvas becomes a float image: refuse one that cannot, before ImageMagick builds a
    // pixel cache of that size (in memory or on disk).
    quelmar_image::image<float> rendered;
    quelmar_image::image_base::checked_row_stride(canvas_width, canvas_height, 4, rendered.alignment);
    Magick::Image canvas(Magick::Geometry(canvas_width, canvas_height), background);
    canvas.type(Magick::TrueColorMatteType);
    canvas.opacity(static_cast<unsigned int>(quantum_range));
    if (info.draw_shadow) {
        // Drawn first so that the text covers it. In the example the shadow sits at (6, 1) and the
        // text at (7, 0), so the shadow falls one pixel left and down.
        draw_text(canvas, info.font_type, m, magick_color(info.shadow_color), std::trunc(margin),
                  std::trunc(shadow_offset), utf8);
    }
    // The shadow offset is added even when no shadow is drawn, so switching the shadow does not
    // move the text.
    draw_text(canvas, info.font_type, m, text_color, std::trunc(margin + shadow_offset), 0, utf8);

    // Measuring uses the canvas's own font and size, not those of the drawables above, so both
    // must be set before fontTypeMetrics is called.
    canvas.font(info.font_type);
    canvas.fontPointsize(m);
    Magick::TypeMetric measured;
    canvas.fontTypeMetrics(widest_line(canvas, utf8, static_cast<std::size_t>(max_length)), &measured);

    quelmar_image::imagemagick::font_type_metric& metric = info.font_metric;
    metric.ascent = measured.ascent();
    metric.descent = measured.descent();
    metric.text_height = measured.textHeight();
    metric.text_width = measured.textWidth();
    metric.max_horizontal_advance = measured.maxHorizontalAdvance();
    const double k = std::trunc(std::ceil(shadow_offset) + frame);
    // Uses the text height as measured, so it must come before the next line may raise it. With
    // ascent 30, descent -8, height 36 and k 18 it gives -8 - 18 - (36 - 30 - 8) = -24; the height
    // then becomes 38.
    metric.baseline_offset = metric.descent - k - (metric.text_height - metric.ascent + metric.descent);
    if (metric.ascent - metric.descent > metric.text_height) metric.text_height = metric.ascent - metric.descent;

    // The frame is added on both sides, and the margin on both sides in width only. A text width
    // of 100 gives 100 + 34 + 12 = 146, and one line of height 38 gives 38 + 34 = 72.
    const int width = checked_side(std::trunc(metric.text_width + 2 * frame + 2 * margin), "image width");
    const int height = checked_side(std::trunc(metric.text_height * static_cast<double>(lines) + 2 * frame), "image height");
    auto result = boost::make_shared<kalvo_image>(width, height);
    result->set_to_color(info.background_color);

    quelmar_image::imagemagick::convert_magick_to_quelmar(canvas, rendered);
    // The offset is the padding and not the whole frame, since the canvas already includes the
    // margin and shadow offset. The example text starts at x = 16 + 7 = 23.
    const int at = static_cast<int>(padding);
    quelmar_image::operators::composite(&result->get_image(), &rendered, at, at, MagickCore::OverCompositeOp);
    return result;
}

}  // namespace py_kalvo_image
