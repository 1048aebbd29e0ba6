/*
 * Turns a position, an anchor or both into one whole-pixel offset (dx, dy) in window coordinates,
 * then hands it to place_image, which calls back to blend the pixels. The anchor is split into a
 * column band and a row band, so both axes share the same arithmetic. An anchor must pass
 * check_anchor before its bands are used. The gravity forms print a notice, convert their argument
 * and go on as the anchor forms.
 */
#include "module/image/image_composite.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "QuelmarImageLibrary/src/composite.h"
#include "module/image/image_placement.h"
#include "module/image/kalvo_window.h"

namespace py_kalvo_image {

using py_kalvo_utils::AnchorType;
using quelmar::graphics2d::boundrect2;
using float_image = quelmar_image::image<float>;

namespace {

const char* const error_prefix = "Image composite Error: ";

enum class band { low, middle, high };  // West/North, middle, East/South

// column_of and row_of cast their result to a band, so a number outside 1 to 9 has to be stopped
// here first: 10 would give row 3, which is no band.
void check_anchor(AnchorType anchor) {
    if (anchor < py_kalvo_utils::NorthWest || anchor > py_kalvo_utils::SouthEast) {
        throw std::runtime_error("Unknown Anchor/PositionalGravity.");
    }
}

// Anchors are numbered row by row from the north-west: 1 2 3 / 4 5 6 / 7 8 9.
band column_of(AnchorType anchor) { return static_cast<band>((anchor - 1) % 3); }
band row_of(AnchorType anchor) { return static_cast<band>((anchor - 1) / 3); }

// The point of [lo, hi] (hi inclusive) that the band names, its far edge one past hi.
std::int64_t band_point(band b, std::int64_t lo, std::int64_t hi) {
    switch (b) {
        case band::low: return lo;
        // For 0 to 99 the three points are 0, 50 and 100; the division truncates towards zero, so
        // -4 to 0 has its middle at -1.
        case band::middle: return (lo + hi + 1) / 2;
        case band::high: return hi + 1;
    }
    return lo;
}

// Aligning two spans at the band's edge or centre; the far edges meet at their last pixels.
std::int64_t align(band b, std::int64_t lo, std::int64_t hi, std::int64_t src_lo, std::int64_t src_hi) {
    // With 0 to 99 and a source of 0 to 19, middle gives 50 - 10 = 40 (pixels 40 to 59) and high
    // gives 100 - 20 = 80 (pixels 80 to 99).
    return band_point(b, lo, hi) - band_point(b, src_lo, src_hi);
}

// The anchor point's pixel offset from the display window's edge, checked before the conversion.
std::int64_t pixel_offset(float value, const char* name, float position) {
    // Halves round up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
    const float pixel = std::floor(value + 0.5f);
    // Written as a negated range so that NaN is refused too; the upper bound is exclusive because
    // 2147483647 has no exact float.
    if (!(pixel >= -2147483648.0f && pixel < 2147483648.0f)) {
        std::ostringstream message;
        message << error_prefix << name << " position " << position << " gives no pixel position in the 32-bit range";
        throw std::runtime_error(message.str());
    }
    return static_cast<std::int64_t>(pixel);
}

void check_not_itself(const kalvo_image& dst, const kalvo_image& src) {
    // Two images count as the same when they share one pixel buffer. An empty source passes, as
    // nothing of it is drawn.
    if (!kalvo_window::is_empty(src.get_data_window()) && &dst.get_image() == &src.get_image()) {
        throw std::runtime_error("composite Error: cannot composite an image with itself");
    }
}

void composite_at_offset(kalvo_image& dst, const kalvo_image& src, std::int64_t dx, std::int64_t dy,
                         MagickCore::CompositeOperator op) {
    const float_image& src_pixels = src.get_image();
    place_image(dst, src, dx, dy, error_prefix,
                [&](float_image& target, const boundrect2& grown, const boundrect2& placed) {
                    // The operator gets the source's top-left corner relative to that of the
                    // target buffer; an offset is negative when the source sticks out to the left
                    // or at the top.
                    quelmar_image::operators::composite(&target, &src_pixels, placed.minimum.x - grown.minimum.x,
                                                        placed.minimum.y - grown.minimum.y, op);
                });
}

void write_deprecation_notice(const char* text) {
    std::cerr << "Warning:  Deprecated!  " << text << std::endl;
}

}  // namespace

void composite(kalvo_image& dst, const kalvo_image& src, float left, float bottom, MagickCore::CompositeOperator op) {
    composite_with_position_and_anchor(dst, src, left, bottom, py_kalvo_utils::SouthWest, op);
}

void composite_with_anchor(kalvo_image& dst, const kalvo_image& src, AnchorType anchor,
                           MagickCore::CompositeOperator op) {
    dst.load_image();
    src.load_image();
    check_anchor(anchor);
    check_not_itself(dst, src);
    const boundrect2& d = dst.get_display_window();
    const boundrect2& s = src.get_display_window();
    const std::int64_t dx = align(column_of(anchor), d.minimum.x, d.maximum.x, s.minimum.x, s.maximum.x);
    const std::int64_t dy = align(row_of(anchor), d.minimum.y, d.maximum.y, s.minimum.y, s.maximum.y);
    composite_at_offset(dst, src, dx, dy, op);
}

void composite_with_position_and_anchor(kalvo_image& dst, const kalvo_image& src, float x, float y,
                                        AnchorType anchor, MagickCore::CompositeOperator op) {
    dst.load_image();
    src.load_image();
    const boundrect2& d = dst.get_display_window();
    const boundrect2& s = src.get_display_window();
    const float width = static_cast<float>(kalvo_window::width(d));
    const float height = static_cast<float>(kalvo_window::height(d));
    const std::int64_t px = d.minimum.x + pixel_offset(width * x, "x", x);
    // Window y runs down but positions count from the bottom, hence 1 - y: with height 100, y =
    // 0.25 gives row 75 and y = 0 gives 100, one past the last row, which matches the high band of
    // a source.
    const std::int64_t py = d.minimum.y + pixel_offset((1.0f - y) * height, "y", y);
    check_anchor(anchor);
    check_not_itself(dst, src);
    const std::int64_t dx = px - band_point(column_of(anchor), s.minimum.x, s.maximum.x);
    const std::int64_t dy = py - band_point(row_of(anchor), s.minimum.y, s.maximum.y);
    composite_at_offset(dst, src, dx, dy, op);
}

AnchorType convert_gravity_to_anchor(MagickCore::GravityType gravity) {
    if (gravity < MagickCore::NorthWestGravity || gravity > MagickCore::SouthEastGravity) {
        throw std::runtime_error("Unknown PositionalGravity.");
    }
    return static_cast<AnchorType>(static_cast<int>(gravity));
}

void composite_with_gravity(kalvo_image& dst, const kalvo_image& src, MagickCore::GravityType gravity,
                            MagickCore::CompositeOperator op) {
    // Printed before the gravity is converted, so an unknown gravity still gives the notice.
    write_deprecation_notice("CompositeWithGravity has been replaced by CompositeWithAnchor.");
    composite_with_anchor(dst, src, convert_gravity_to_anchor(gravity), op);
}

void composite_with_position_and_gravity(kalvo_image& dst, const kalvo_image& src, float x, float y,
                                         MagickCore::GravityType gravity, MagickCore::CompositeOperator op) {
    write_deprecation_notice("CompositeWithPositionAndGravity has been replaced by CompositeWithPositionAndAnchor.");
    composite_with_position_and_anchor(dst, src, x, y, convert_gravity_to_anchor(gravity), op);
}

}  // namespace py_kalvo_image
