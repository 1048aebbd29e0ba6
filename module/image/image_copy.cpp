/*
 * Pastes pixels channel by channel: settles the channel names, checks them, turns the bottom-left
 * offsets into a window offset and lets place_image call back to copy each channel. The names come
 * first because the checks and the drawing both use them.
 */
#include "module/image/image_copy.h"

#include <cstdint>
#include <stdexcept>

#include "QuelmarImageLibrary/src/composite.h"
#include "module/image/image_placement.h"
#include "module/image/kalvo_window.h"

namespace py_kalvo_image {

using quelmar::graphics2d::boundrect2;
using float_image = quelmar_image::image<float>;

namespace {

// The refusals of the one-channel raw copy, made before anything is copied.
void check_copy_channels(const float_image& dst, const float_image& src, const std::vector<std::string>& names) {
    if (names.empty()) return;
    if (&dst == &src) throw std::runtime_error("composite_copy Error: the source and destination cannot be the same image");
    for (const auto& name : names) {
        const std::string start = "composite_copy Error: the specified channel \"" + name + "\" was not found in the ";
        // The source is looked up first, so a name that neither image has is reported for the
        // source.
        if (!src.get_buffer(name, 0, true)) throw std::runtime_error(start + "source image");
        if (!dst.get_buffer(name, 0, true)) throw std::runtime_error(start + "destination image");
    }
}

}  // namespace

void copy(kalvo_image& dst, const kalvo_image& src, int left, int bottom, const std::vector<std::string>* channels) {
    const float_image& dst_pixels = dst.get_image();
    const float_image& src_pixels = src.get_image();

    std::vector<std::string> names;
    if (channels) {
        names = *channels;
    } else {
        assert_same_channels(dst_pixels, "self", src_pixels, "image", "Image.Copy() Error: ");
        dst_pixels.get_channel_names(&names);
    }
    // An empty source has no pixels to paste, so the names are not looked up.
    if (!kalvo_window::is_empty(src.get_data_window())) check_copy_channels(dst_pixels, src_pixels, names);

    const boundrect2& dst_display = dst.get_display_window();
    const boundrect2& src_display = src.get_display_window();
    const std::int64_t dx = std::int64_t{dst_display.minimum.x} + left - src_display.minimum.x;
    // Window y runs down, so the bottom edges are the maxima: for heights 100 and 20, both from 0,
    // and bottom = 10, dy is 99 - 10 - 19 = 70, rows 70 to 89.
    const std::int64_t dy = std::int64_t{dst_display.maximum.y} - bottom - src_display.maximum.y;
    place_image(dst, src, dx, dy, "Image.Copy() Error: ",
                [&](float_image& target, const boundrect2& grown, const boundrect2& placed) {
                    for (const auto& name : names) {
                        // The vertical offset passed here is the distance between the bottom
                        // edges, not the top ones.
                        quelmar_image::operators::composite_copy<float>(target, src_pixels,
                                                                        placed.minimum.x - grown.minimum.x,
                                                                        grown.maximum.y - placed.maximum.y, name);
                    }
                });
}

}  // namespace py_kalvo_image
