/*
 * Changes an image's display size and scales, centres or leaves its content according to the type
 * text. resize checks the arguments, plan_resize works out the new data window and buffer size as
 * plain numbers, and the size checks follow before the pixels change. Then the buffer is scaled,
 * the windows are set, the border is stretched if asked, and what sticks out of the display window
 * is cropped. Windows have inclusive edges with y down, while the border code counts buffer rows
 * from the bottom.
 */
#include "module/image/image_resize.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale>
#include <stdexcept>
#include <vector>

#include "QuelmarImageLibrary/src/composite.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "QuelmarImageLibrary/src/resize.h"
#include "base/mitchell_filter.h"
#include "module/image/kalvo_window.h"

namespace py_kalvo_image {

using quelmar::graphics2d::boundrect2;
using float_image = quelmar_image::image<float>;

namespace {

// This std::tolower takes a char with a locale, here a copy of the global one, so negative char
// values need no cast.
std::string lower_case(const std::string& text) {
    const std::locale locale;
    std::string out = text;
    for (char& c : out) c = std::tolower(c, locale);
    return out;
}

// How the scale factors are chosen: distort has one for each axis, by_width and by_height use the
// factor of their axis for both, and none leaves the pixels unscaled.
enum class scale_rule { none, distort, by_width, by_height };

scale_rule rule_for(const std::string& type, bool same_proportions, double old_aspect, double new_aspect) {
    if (type == "none") return scale_rule::none;
    if (same_proportions || type == "distort") return scale_rule::distort;
    if (type == "width") return scale_rule::by_width;
    if (type == "height") return scale_rule::by_height;
    // For 200 x 100 into 100 x 100 the old aspect 2 exceeds 1: fit goes by width, factor 0.5, and
    // leaves space above and below, while fill goes by height, factor 1, and overhangs left and
    // right.
    if (type == "fit") return old_aspect > new_aspect ? scale_rule::by_width : scale_rule::by_height;
    return old_aspect > new_aspect ? scale_rule::by_height : scale_rule::by_width;  // fill
}

void check_int(std::int64_t value, const char* what) {
    if (value < INT_MIN || value > INT_MAX) {
        throw std::runtime_error(std::string("Resize Error: the ") + what + " " + std::to_string(value) +
                                 " exceeds the 32-bit integer range");
    }
}

// A plane of width × height floats that the image library can hold; throws its message otherwise.
void check_plane(std::int64_t width, std::int64_t height, int alignment) {
    check_int(width, "scaled width");
    check_int(height, "scaled height");
    quelmar_image::image_base::checked_row_stride(static_cast<int>(width), static_cast<int>(height), 4, alignment);
}

// The new data window and buffer size, worked out before anything changes.
struct resize_plan {
    boundrect2 data;
    std::int64_t buffer_width = 0;
    std::int64_t buffer_height = 0;
    // Stays false only for type "none", whose buffer is kept as it is.
    bool scaled = false;
};

resize_plan plan_resize(const boundrect2& display, const boundrect2& data, int bw, int bh, int width, int height,
                        const std::string& type) {
    const std::int64_t xmin = display.minimum.x, ymin = display.minimum.y;
    const int old_width = kalvo_window::width(display), old_height = kalvo_window::height(display);
    const double sx = static_cast<double>(width) / old_width;
    const double sy = static_cast<double>(height) / old_height;
    const bool same_proportions = std::int64_t{width} * bh == std::int64_t{height} * bw;
    const scale_rule rule = rule_for(type, same_proportions, static_cast<double>(old_width) / old_height,
                                     static_cast<double>(width) / height);
    resize_plan plan;
    std::int64_t x = 0, y = 0;
    double fx = 1.0, fy = 1.0;
    const double dx0 = data.minimum.x - xmin, dy0 = data.minimum.y - ymin;
    switch (rule) {
        case scale_rule::none:
            // The size difference is split evenly: growing from 100 to 151 shifts by 25, shrinking
            // from 100 to 51 by -24, since the division truncates towards zero.
            x = data.minimum.x + (std::int64_t{width} - old_width) / 2;
            y = data.minimum.y + (std::int64_t{height} - old_height) / 2;
            break;
        case scale_rule::distort:
            fx = sx;
            fy = sy;
            x = static_cast<std::int64_t>(xmin + dx0 * sx);
            y = static_cast<std::int64_t>(ymin + dy0 * sy);
            break;
        case scale_rule::by_width:
            fx = fy = sx;
            x = static_cast<std::int64_t>(xmin + dx0 * sx);
            // Centres the scaled display height in the new one: 200 x 100 into 100 x 100 has
            // factor 0.5, so a full data window starts at 50 - 25 = 25 and covers rows 25 to 74.
            y = static_cast<std::int64_t>((ymin + height / 2) - old_height * sx * 0.5 + dy0 * sx);
            break;
        case scale_rule::by_height:
            fx = fy = sy;
            // The same in x: filling 100 x 100 from 200 x 100 has factor 1 and gives 50 - 100 =
            // -50, so columns -50 to 149, of which the crop in resize keeps 0 to 99.
            x = static_cast<std::int64_t>((xmin + width / 2) - old_width * sy * 0.5 + dx0 * sy);
            y = static_cast<std::int64_t>(ymin + dy0 * sy);
            break;
    }
    plan.scaled = rule != scale_rule::none;
    // Rounding up keeps a partly covered last pixel, so 5 x 0.5 = 2.5 becomes 3 and a tiny result
    // is still 1.
    const double nw = plan.scaled ? std::ceil(bw * fx) : bw;
    const double nh = plan.scaled ? std::ceil(bh * fy) : bh;
    // Tested as doubles, since converting one that is out of range to an integer is undefined; the
    // negated form also refuses NaN.
    if (!(nw <= INT_MAX && nh <= INT_MAX)) {
        throw std::runtime_error("Resize Error: the scaled buffer of " + std::to_string(nw) + " x " +
                                 std::to_string(nh) + " pixels exceeds the 32-bit integer range");
    }
    plan.buffer_width = static_cast<std::int64_t>(nw);
    plan.buffer_height = static_cast<std::int64_t>(nh);
    check_int(x, "data window left edge");
    check_int(y, "data window top edge");
    check_int(x + plan.buffer_width - 1, "data window right edge");
    check_int(y + plan.buffer_height - 1, "data window bottom edge");
    plan.data = kalvo_window::make(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + plan.buffer_width - 1),
                                   static_cast<int>(y + plan.buffer_height - 1));
    return plan;
}

// Moves the content into a zeroed frame of the display window's size and repeats its edges.
void stretch_border(kalvo_image& image, const boundrect2& display) {
    float_image& buffer = image.get_image();
    const boundrect2 data = image.get_data_window();
    const int width = kalvo_window::width(display), height = kalvo_window::height(display);
    float_image frame(width, height, buffer.alignment);
    std::vector<std::string> names;
    buffer.get_channel_names(&names);
    for (const auto& name : names) frame.get_buffer(name, 0);
    zero_channels(frame);
    // Content that misses the display window entirely leaves nothing to repeat, and the frame
    // stays zero.
    const boundrect2 inside = kalvo_window::intersection(data, display);
    if (!kalvo_window::is_empty(inside)) {
        // Both fit an int: the content meets the frame.
        const int x0 = data.minimum.x - display.minimum.x;
        // Counted from the bottom: content rows 20 to 69 in a display of 0 to 99 start at buffer
        // row 30. A negative value means content that overhangs.
        const int y0 = display.maximum.y - data.maximum.y;
        quelmar_image::operators::composite_copy<float>(frame, buffer, x0, y0);
        quelmar_image::operators::resize::steal_channels(buffer, frame);
        // Runs after the steal, because it works on the frame-sized planes that the buffer now
        // holds.
        fill_stretch_border(buffer, x0, y0, kalvo_window::width(data), kalvo_window::height(data));
    } else {
        quelmar_image::operators::resize::steal_channels(buffer, frame);
    }
    image.set_data_window(display);
}

}  // namespace

void zero_channels(float_image& image) {
    if (image.row_stride == 0 || image.height == 0) return;
    // The stride is in bytes and includes any padding; one memset per channel relies on the rows
    // of a plane lying one after another.
    const std::size_t bytes = static_cast<std::size_t>(image.row_stride) * static_cast<std::size_t>(image.height);
    std::vector<std::string> names;
    image.get_channel_names(&names);
    for (const auto& name : names) std::memset(image.get_buffer(name, 0), 0, bytes);
}

void fill_stretch_border(float_image& image, int x0, int y0, int w, int h) {
    const std::int64_t width = image.width, height = image.height;
    // The content is clipped to the image first: in 10 columns, x0 = 3 and w = 4 give 3 to 6, so
    // columns 0 to 2 repeat column 3 and 7 to 9 repeat column 6.
    const std::int64_t left = std::max<std::int64_t>(x0, 0), right = std::min<std::int64_t>(std::int64_t{x0} + w - 1, width - 1);
    const std::int64_t bottom = std::max<std::int64_t>(y0, 0), top = std::min<std::int64_t>(std::int64_t{y0} + h - 1, height - 1);
    if (left > right || bottom > top) return;
    const int l = static_cast<int>(left), r = static_cast<int>(right);
    const int b = static_cast<int>(bottom), t = static_cast<int>(top);
    std::vector<std::string> names;
    image.get_channel_names(&names);
    for (const auto& name : names) {
        // Rows outside the content read only content pixels, which no row writes.
        quelmar_image::for_row_blocks(0, image.height, [&](int row0, int row1) {
            for (int y = row0; y < row1; ++y) {
                float* row = image.get_buffer(name, y);
                // Clamping picks the nearest content row, so the corners take the corner pixels; a
                // content row is its own source and only its sides are filled.
                const float* source = image.get_buffer(name, std::clamp(y, b, t));
                if (source != row) std::copy(source + l, source + r + 1, row + l);
                std::fill(row, row + l, source[l]);
                std::fill(row + r + 1, row + image.width, source[r]);
            }
        });
    }
}

void resize(kalvo_image& image, int width, int height, const std::string& type, const std::string& border) {
    if (width < 1) throw std::runtime_error("Resize Error: width must be a strictly positive number");
    if (height < 1) throw std::runtime_error("Resize Error: height must be a strictly positive number");
    // Comes before the type and border checks, so with an unchanged size their texts are not
    // looked at.
    if (width == image.get_width() && height == image.get_height()) return;

    float_image& buffer = image.get_image();
    const int bw = buffer.width, bh = buffer.height;
    const std::string fit = lower_case(type);
    const std::string edge = lower_case(border);
    if (edge != "transparent" && edge != "stretch") {
        throw std::runtime_error("Resize Error: Unknown border: '" + edge +
                                 "'. Valid border values are:'transparent' and 'stretch'.");
    }
    if (fit != "none" && fit != "width" && fit != "height" && fit != "fit" && fit != "fill" && fit != "distort") {
        throw std::runtime_error("Resize Error: unknown type: '" + fit +
                                 "'.  Valid type values: 'none', 'width', 'height', 'fit', 'fill', and 'distort'.");
    }

    const boundrect2 old_display = image.get_display_window();
    check_int(std::int64_t{old_display.minimum.x} + width - 1, "display window right edge");
    check_int(std::int64_t{old_display.minimum.y} + height - 1, "display window bottom edge");
    const boundrect2 display = kalvo_window::make(old_display.minimum.x, old_display.minimum.y,
                                                  old_display.minimum.x + width - 1, old_display.minimum.y + height - 1);
    const boundrect2 data = image.get_data_window();
    if (kalvo_window::is_empty(data)) {
        image.set_display_window(display);
        image.synchronize_file_channel_map();
        return;
    }

    const resize_plan plan = plan_resize(old_display, data, bw, bh, width, height, fit);
    // The types "fill" and "distort" ignore the border text once it has been checked.
    const bool stretch = edge == "stretch" && fit != "fill" && fit != "distort";
    if (plan.scaled) {
        check_plane(plan.buffer_width, bh, buffer.alignment);  // the horizontal pass
        check_plane(plan.buffer_width, plan.buffer_height, buffer.alignment);
    }
    // stretch_border runs after the image has changed, so the size of its frame is tested now.
    if (stretch) check_plane(width, height, buffer.alignment);

    // The buffer first: the resize operator's refusals leave the image as it was.
    if (plan.scaled) {
        quelmar_image::operators::resize::resize<quelmar::math::mitchell_filter>(
            &buffer, static_cast<int>(plan.buffer_width), static_cast<int>(plan.buffer_height),
            quelmar::math::mitchell_filter());
    }
    image.set_display_window(display);
    image.set_data_window(plan.data);
    if (stretch) stretch_border(image, display);
    // After a stretch the data window equals the display window and nothing is cut; otherwise
    // content that overhangs goes here.
    if (!kalvo_window::contains(image.get_display_window(), image.get_data_window())) image.crop_to_display_window();
    image.synchronize_file_channel_map();
}

}  // namespace py_kalvo_image
