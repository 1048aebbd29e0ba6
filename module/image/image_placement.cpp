/*
 * Moves one image's data window over another's, sizes a buffer for the result and lets the
 * caller's function draw into it. Offsets are 64-bit and are checked before they are narrowed.
 * When the wanted area equals the present data window, the drawing goes straight into the present
 * buffer; otherwise a second buffer is filled and its channels are taken over at the end. Buffer
 * and data window must change together, because one gives the size and the other the position of
 * the same pixels.
 */
#include "module/image/image_placement.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <vector>

#include "QuelmarImageLibrary/src/composite.h"
#include "QuelmarImageLibrary/src/resize.h"
#include "module/image/kalvo_window.h"

namespace py_kalvo_image {

using quelmar::graphics2d::boundrect2;
using float_image = quelmar_image::image<float>;

namespace {

bool fits_int(std::int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

}  // namespace

void place_image(kalvo_image& dst, const kalvo_image& src, std::int64_t dx, std::int64_t dy,
                 const std::string& error_prefix, const place_function& place) {
    float_image& buffer = dst.get_image();
    src.load_image();
    const boundrect2 old_data = dst.get_data_window();
    const boundrect2& src_data = src.get_data_window();
    const bool old_empty = kalvo_window::is_empty(old_data);
    const bool src_empty = kalvo_window::is_empty(src_data);

    boundrect2 placed = kalvo_window::empty();
    if (!src_empty) {
        const std::int64_t x0 = src_data.minimum.x + dx, x1 = src_data.maximum.x + dx;
        const std::int64_t y0 = src_data.minimum.y + dy, y1 = src_data.maximum.y + dy;
        if (!fits_int(x0) || !fits_int(x1) || !fits_int(y0) || !fits_int(y1)) {
            throw std::runtime_error(error_prefix + "the placed image lies outside the 32-bit coordinate range");
        }
        placed = kalvo_window::make(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                                    static_cast<int>(y1));
    }
    if (old_empty && src_empty) {
        dst.make_data_window_empty();
        return;
    }
    const boundrect2 grown = kalvo_window::bounding_union(old_data, placed);
    // Two int edges can span up to 4294967296 pixels, so the size is taken in 64 bits.
    const std::int64_t width = std::int64_t{grown.maximum.x} - grown.minimum.x + 1;
    const std::int64_t height = std::int64_t{grown.maximum.y} - grown.minimum.y + 1;
    if (width > INT_MAX || height > INT_MAX) {
        throw std::runtime_error(error_prefix + "the grown data window of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels exceeds the 32-bit range");
    }
    // Only the part of the grown window that the final crop to the display window keeps is
    // built: a source placed far outside the frame costs no memory. When nothing is kept, one
    // pixel of it still takes the drawing, so that its errors are raised, and is cropped away.
    boundrect2 target = kalvo_window::intersection(grown, dst.get_display_window());
    if (kalvo_window::is_empty(target)) {
        target = kalvo_window::make(grown.minimum.x, grown.minimum.y, grown.minimum.x, grown.minimum.y);
    }

    // With a display window and old data of 0 to 99 and a source placed at 150 to 169, the target
    // is still 0 to 99, so place has to cope with a source wholly outside it.
    if (target == old_data) {
        if (!src_empty) place(buffer, target, placed);
    } else {
        float_image larger(kalvo_window::width(target), kalvo_window::height(target), buffer.alignment);
        std::vector<std::string> names;
        buffer.get_channel_names(&names);
        for (const auto& name : names) larger.clean_buffer(name);
        if (!old_empty) {
            // Old data of 10 to 29 in a target of 0 to 49 goes to column 10 and, counted from the
            // bottom, row 20; an offset is negative where old data sticks out of the target.
            quelmar_image::operators::composite_copy<float>(larger, buffer, old_data.minimum.x - target.minimum.x,
                                                            target.maximum.y - old_data.maximum.y);
        }
        if (!src_empty) place(larger, target, placed);
        quelmar_image::operators::resize::steal_channels(buffer, larger);
        dst.set_data_window(target);
    }
    // A target cut to the display window already lies inside it, so this crop is for the single
    // pixel used when nothing was kept.
    if (!kalvo_window::contains(dst.get_display_window(), dst.get_data_window())) dst.crop_to_display_window();
}

}  // namespace py_kalvo_image
