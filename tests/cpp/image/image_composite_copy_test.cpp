/*
 * Checks where one image lands when it is composited over, or copied into, another, and how the
 * destination's data window grows and is cropped to the display window. Sources and destinations
 * are mostly flat images with distinct values, so afterwards a search for a value tells which
 * pixels came from where. Window y runs downwards while buffer row 0 holds the largest y, and the
 * helpers convert between the two. Refused calls are compared with a copy taken beforehand, since
 * an error must leave the destination as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "image_test_support.h"
#include "module/image/image_composite.h"
#include "module/image/image_copy.h"

namespace {

using namespace core_test;
using kalvo_window::make;
using py_kalvo_utils::AnchorType;

const MagickCore::CompositeOperator over = MagickCore::OverCompositeOp;

// An in-memory image of the given windows, every pixel of every channel `value`.
kalvo_image flat_image(const boundrect2& data, const boundrect2& display, float value,
                       const std::vector<std::string>& channels = {"A", "B", "G", "R"}) {
    // The buffers are sized from the data window before that window is assigned, so the two agree.
    // Both windows are inclusive: {0, 0, 99, 49} makes 100 x 50 pixels.
    kalvo_image image(kalvo_window::width(data), kalvo_window::height(data));
    for (const auto& name : channels) image.set_channel(name, value);
    image.set_data_window(data);
    image.set_display_window(display);
    return image;
}

// The window-coordinate rectangle of the pixels whose R equals `value`; empty when none does.
boundrect2 where(const kalvo_image& image, float value) {
    const boundrect2& data = image.get_data_window();
    // Returns a bounding box, so gaps inside it go unnoticed; the tests pair it with count() when
    // the area must be solid.
    boundrect2 found = kalvo_window::empty();
    bool any = false;
    const float_image& pixels = image.get_image();
    for (int r = 0; r < pixels.height; ++r) {
        for (int c = 0; c < pixels.width; ++c) {
            if (pixels.get_buffer("R", r, false)[c] != value) continue;
            // Buffer row 0 is the bottom line of the window. With a data window of {0, 0, 799,
            // 599}, row 0 is y = 599 and row 599 is y = 0.
            const int x = data.minimum.x + c, y = data.maximum.y - r;
            // The first hit replaces the empty window outright, so that window's own corner values
            // do not enter the minimum and maximum below.
            if (!any) found = make(x, y, x, y);
            any = true;
            found = make(std::min(found.minimum.x, x), std::min(found.minimum.y, y), std::max(found.maximum.x, x),
                         std::max(found.maximum.y, y));
        }
    }
    return found;
}

// Compares exactly, which suits the flat values used here (0, 0.5, 1), as they are representable
// in a float. Looks at R alone.
int count(const kalvo_image& image, float value) {
    int n = 0;
    const float_image& pixels = image.get_image();
    for (int r = 0; r < pixels.height; ++r)
        for (int c = 0; c < pixels.width; ++c) n += pixels.get_buffer("R", r, false)[c] == value;
    return n;
}

// One way of calling the compositor together with the rectangle it should fill in an 800 x 600
// destination.
struct placement_case {
    const char* name;
    // Some rows shift this window away from 0, 0; the landing place must depend on the source's
    // size and not on its own coordinates.
    boundrect2 src_window;  // data and display window of the 100 × 50 source
    std::function<void(kalvo_image&, const kalvo_image&)> call;
    boundrect2 want;  // where the source lands, window coordinates
};

// An anchor aligns the same point of both images. For Center, x starts at (800 - 100) / 2 = 350
// and y at (600 - 50) / 2 = 275, which gives {350, 275, 449, 324}.
TEST(image_composite, each_form_places_the_source_by_its_offset_rules) {
    using namespace py_kalvo_image;
    const boundrect2 origin = make(0, 0, 99, 49);
    // Positions are fractions of the frame with y counted upwards from the bottom, and the plain
    // form places the source's lower left corner there. For 0.25, 0.5 the left edge is 0.25 * 800
    // = 200 and the source stands 300 lines above the bottom, so its last line is y = 299 and its
    // first y = 250.
    const std::vector<placement_case> cases = {
        {"anchor Center", origin, [](kalvo_image& d, const kalvo_image& s) { composite_with_anchor(d, s, py_kalvo_utils::Center, over); },
         make(350, 275, 449, 324)},
        {"position 0.5, 0.5 Center", origin,
         [](kalvo_image& d, const kalvo_image& s) { composite_with_position_and_anchor(d, s, 0.5f, 0.5f, py_kalvo_utils::Center, over); },
         make(350, 275, 449, 324)},
        {"Composite 0, 0", origin, [](kalvo_image& d, const kalvo_image& s) { composite(d, s, 0.0f, 0.0f, over); },
         make(0, 550, 99, 599)},
        {"Composite 0, 0 of a source away from the origin", make(5, 5, 104, 54),
         [](kalvo_image& d, const kalvo_image& s) { composite(d, s, 0.0f, 0.0f, over); }, make(0, 550, 99, 599)},
        {"Composite 0.25, 0.5", origin, [](kalvo_image& d, const kalvo_image& s) { composite(d, s, 0.25f, 0.5f, over); },
         make(200, 250, 299, 299)},
        {"anchor SouthEast", origin,
         [](kalvo_image& d, const kalvo_image& s) { composite_with_anchor(d, s, py_kalvo_utils::SouthEast, over); },
         make(700, 550, 799, 599)},
        {"anchor North of a source away from the origin", make(-7, 3, 92, 52),
         [](kalvo_image& d, const kalvo_image& s) { composite_with_anchor(d, s, py_kalvo_utils::North, over); },
         make(350, 0, 449, 49)},
        {"position 1.0, 0.5 East", origin,
         [](kalvo_image& d, const kalvo_image& s) { composite_with_position_and_anchor(d, s, 1.0f, 0.5f, py_kalvo_utils::East, over); },
         make(700, 275, 799, 324)},
        {"gravity NorthWest", origin,
         [](kalvo_image& d, const kalvo_image& s) { composite_with_gravity(d, s, MagickCore::NorthWestGravity, over); },
         make(0, 0, 99, 49)},
        {"position and gravity 0, 1 NorthWest", origin,
         [](kalvo_image& d, const kalvo_image& s) {
             // A y position of 1 means the top edge, and the north-west corner of the source is
             // put there, so the source starts at window y = 0.
             composite_with_position_and_gravity(d, s, 0.0f, 1.0f, MagickCore::NorthWestGravity, over);
         },
         make(0, 0, 99, 49)},
    };
    for (const auto& c : cases) {
        // A new destination for each row, all zeros, so that ones can have come from this call's
        // source alone.
        kalvo_image dst = flat_image(make(0, 0, 799, 599), make(0, 0, 799, 599), 0.0f);
        const kalvo_image src = flat_image(c.src_window, c.src_window, 1.0f);
        // The gravity forms write a notice to standard error; it is swallowed here and checked in
        // a test of its own.
        testing::internal::CaptureStderr();
        c.call(dst, src);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(dst.get_data_window(), make(0, 0, 799, 599)) << c.name;
        EXPECT_EQ(where(dst, 1.0f), c.want) << c.name;
        // Together with the bounding box this proves a solid rectangle: 5000 hits in a 100 x 50
        // box leave no gap.
        EXPECT_EQ(count(dst, 1.0f), 100 * 50) << c.name;
    }
}

TEST(image_composite, outside_the_frame_grows_then_crops_back) {
    kalvo_image dst = flat_image(make(0, 0, 799, 599), make(0, 0, 799, 599), 0.0f);
    const kalvo_image src = flat_image(make(0, 0, 99, 49), make(0, 0, 99, 49), 1.0f);
    // Puts the source's upper left corner at the frame's upper right corner, so it covers x = 800
    // to 899 and no visible pixel.
    py_kalvo_image::composite_with_position_and_anchor(dst, src, 1.0f, 1.0f, py_kalvo_utils::NorthWest, over);
    EXPECT_EQ(dst.get_data_window(), make(0, 0, 799, 599));
    EXPECT_EQ(count(dst, 1.0f), 0);
    // The buffer itself must be back to 800 columns, not just the window that describes it.
    EXPECT_EQ(dst.get_image().width, 800);
}

TEST(image_composite, a_small_data_window_grows_to_the_union_with_zeros_between) {
    // The data window is a 100 x 100 patch inside a much larger display window. NorthWest refers
    // to the display window, so the source lands at 0, 0 and not at 300, 300.
    kalvo_image dst = flat_image(make(300, 300, 399, 399), make(0, 0, 799, 599), 0.5f);
    const kalvo_image src = flat_image(make(0, 0, 99, 49), make(0, 0, 99, 49), 1.0f);
    py_kalvo_image::composite_with_anchor(dst, src, py_kalvo_utils::NorthWest, over);
    EXPECT_EQ(dst.get_data_window(), make(0, 0, 399, 399));
    EXPECT_EQ(where(dst, 1.0f), make(0, 0, 99, 49));
    EXPECT_EQ(where(dst, 0.5f), make(300, 300, 399, 399));
    // The union is 400 x 400 = 160000 pixels; less 5000 from the source and 10000 old ones, 145000
    // newly added pixels must read zero.
    EXPECT_EQ(count(dst, 0.0f), 400 * 400 - 100 * 50 - 100 * 100);
}

TEST(image_composite, an_rgb_source_counts_as_opaque) {
    kalvo_image dst = flat_image(make(0, 0, 9, 9), make(0, 0, 9, 9), 0.0f);
    // Leaves out A. A 2 x 2 source centred in 10 x 10 starts at (10 - 2) / 2 = 4.
    const kalvo_image src = flat_image(make(0, 0, 1, 1), make(0, 0, 1, 1), 1.0f, {"B", "G", "R"});
    py_kalvo_image::composite_with_anchor(dst, src, py_kalvo_utils::Center, over);
    EXPECT_EQ(where(dst, 1.0f), make(4, 4, 5, 5));
    // Buffer row 4 is window y = 9 - 4 = 5, inside the landed square. The destination's alpha was
    // 0, so the 1 shows that the source was taken as fully opaque.
    EXPECT_EQ(dst.get_image().get_buffer("A", 4, false)[4], 1.0f);
}

// Refused calls leave the destination as it was, also when the source lies outside the data window.
TEST(image_composite, refusals_leave_the_destination_unchanged) {
    using namespace py_kalvo_image;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string no_pixel = "Image composite Error: ";
    struct refusal {
        const char* name;
        std::vector<std::string> src_channels;
        std::function<void(kalvo_image&, const kalvo_image&)> call;
        std::string message;
    };
    // The position rows cover separate limits. NaN and infinity give no pixel at all, and 1e8 *
    // 800 = 8e10 is finite but exceeds a 32-bit int.
    const std::vector<refusal> cases = {
        {"overlay without G", {"B", "R"}, [](kalvo_image& d, const kalvo_image& s) { composite(d, s, 0.0f, 0.0f, over); },
         "composite Error: the overlay image is missing channel \"G\""},
        {"unknown operator", {"A", "B", "G", "R"},
         [](kalvo_image& d, const kalvo_image& s) { composite(d, s, 0.0f, 0.0f, static_cast<MagickCore::CompositeOperator>(7)); },
         "Unknown composite operator: 7"},
        {"anchor 0", {"A", "B", "G", "R"},
         [](kalvo_image& d, const kalvo_image& s) { composite_with_anchor(d, s, static_cast<AnchorType>(0), over); },
         "Unknown Anchor/PositionalGravity."},
        {"anchor 10 with a position", {"A", "B", "G", "R"},
         [](kalvo_image& d, const kalvo_image& s) {
             composite_with_position_and_anchor(d, s, 0.5f, 0.5f, static_cast<AnchorType>(10), over);
         },
         "Unknown Anchor/PositionalGravity."},
        {"gravity 0", {"A", "B", "G", "R"},
         [](kalvo_image& d, const kalvo_image& s) { composite_with_gravity(d, s, static_cast<MagickCore::GravityType>(0), over); },
         "Unknown PositionalGravity."},
        {"x NaN", {"A", "B", "G", "R"}, [&](kalvo_image& d, const kalvo_image& s) { composite(d, s, nan, 0.0f, over); },
         no_pixel + "x position nan gives no pixel position in the 32-bit range"},
        {"y infinite", {"A", "B", "G", "R"}, [&](kalvo_image& d, const kalvo_image& s) { composite(d, s, 0.0f, -inf, over); },
         no_pixel + "y position -inf gives no pixel position in the 32-bit range"},
        {"x beyond the int range", {"A", "B", "G", "R"},
         [](kalvo_image& d, const kalvo_image& s) { composite(d, s, 1e8f, 0.0f, over); },
         no_pixel + "x position 1e+08 gives no pixel position in the 32-bit range"},
        {"placed beyond the int range", {"A", "B", "G", "R"},
         [](kalvo_image& d, const kalvo_image& s) {
             // The frame itself still fits in an int. Position 1.0 puts the source's left edge at
             // 2147483600, and its right edge, 99 further, would pass the maximum of 2147483647.
             d.set_display_window(make(2147483000, 0, 2147483599, 599));
             composite(d, s, 1.0f, 0.0f, over);
         },
         no_pixel + "the placed image lies outside the 32-bit coordinate range"},
    };
    for (const auto& c : cases) {
        // The small data window matters: a source of 100 x 50 placed at the frame's lower left
        // does not fit in it, so a call that grew the window before checking its arguments would
        // be caught by the comparison.
        kalvo_image dst = pattern_image(make(10, 10, 19, 19), make(0, 0, 799, 599));
        for (const char* name : {"A", "B"}) dst.set_channel(name, 0.25f);
        const kalvo_image before(dst);
        const kalvo_image src = flat_image(make(0, 0, 99, 49), make(0, 0, 99, 49), 1.0f, c.src_channels);
        testing::internal::CaptureStderr();
        EXPECT_EQ(error_of([&] { c.call(dst, src); }), c.message) << c.name;
        testing::internal::GetCapturedStderr();
        // One row moves the display window as part of its own set-up; putting it back leaves only
        // changes made by the refused call to be found.
        dst.set_display_window(before.get_display_window());
        EXPECT_TRUE(dst == before) << c.name;
    }
    // Needs an object passed as both arguments, which the table cannot express because its source
    // is built separately.
    kalvo_image self = flat_image(make(0, 0, 9, 9), make(0, 0, 9, 9), 0.0f);
    EXPECT_EQ(error_of([&] { composite(self, self, 0.5f, 0.5f, over); }),
              "composite Error: cannot composite an image with itself");
}

// A source placed far outside the frame: the window grown to reach it would be far larger than a
// plane can hold, but only its part inside the display window is built.
TEST(image_composite, a_source_far_outside_the_frame_grows_only_inside_it) {
    kalvo_image dst = flat_image(make(10, 10, 19, 19), make(0, 0, 799, 599), 0.5f);
    const kalvo_image src = flat_image(make(0, 0, 99, 49), make(0, 0, 99, 49), 1.0f);
    // 2.6e6 * 800 puts the left edge at x = 2080000000, still a valid int, so the call is
    // accepted. A window reaching that far would need about two billion columns.
    py_kalvo_image::composite(dst, src, 2.6e6f, 0.0f, over);
    // Grows right and down to the frame's edges, since the source lies to the right at the bottom
    // lines, but not left or up: 10, 10 stays the upper left corner.
    EXPECT_EQ(dst.get_data_window(), make(10, 10, 799, 599));
    EXPECT_EQ(where(dst, 0.5f), make(10, 10, 19, 19));
    // The clipped window has 790 x 590 = 466100 pixels, of which 100 are the old patch and the
    // rest zeros.
    EXPECT_EQ(count(dst, 0.0f), 790 * 590 - 100);
}

TEST(image_composite, the_gravity_forms_write_their_notice_first) {
    kalvo_image dst = flat_image(make(0, 0, 9, 9), make(0, 0, 9, 9), 0.0f);
    const kalvo_image src = flat_image(make(0, 0, 1, 1), make(0, 0, 1, 1), 1.0f);
    testing::internal::CaptureStderr();
    // Gravity 0 is refused, and error_of takes up the exception so the test can go on. The notice
    // must be in the output all the same.
    error_of([&] { py_kalvo_image::composite_with_gravity(dst, src, static_cast<MagickCore::GravityType>(0), over); });
    py_kalvo_image::composite_with_position_and_gravity(dst, src, 0.0f, 0.0f, MagickCore::SouthWestGravity, over);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning:  Deprecated!  CompositeWithGravity has been replaced by CompositeWithAnchor.\n"
              "Warning:  Deprecated!  CompositeWithPositionAndGravity has been replaced by "
              "CompositeWithPositionAndAnchor.\n");
    EXPECT_EQ(where(dst, 1.0f), make(0, 8, 1, 9));
}

TEST(image_copy, places_by_the_bottom_left_corners_and_crops_back) {
    struct copy_case {
        const char* name;
        // Offsets in pixels from the destination's lower left corner to the source's. A positive
        // bottom moves the source up, which means towards smaller y.
        int left, bottom;
        boundrect2 dst_data;  // in the display window {0, 0, 99, 99}
        boundrect2 want_data;
    };
    // With 10 right and 20 up the source covers x 10 to 109 and y -20 to 79. Cropped to the frame
    // that is {10, 0, 99, 79}, which already encloses the small window at 50 to 59, so both last
    // rows expect the same result.
    const std::vector<copy_case> cases = {
        {"10 right, 20 up", 10, 20, make(0, 0, 99, 99), make(0, 0, 99, 99)},
        {"negative offsets", -30, -40, make(0, 0, 99, 99), make(0, 0, 99, 99)},
        {"out of frame", 200, 0, make(0, 0, 99, 99), make(0, 0, 99, 99)},
        {"into a small data window", 10, 20, make(50, 50, 59, 59), make(10, 0, 99, 79)},
        {"into an empty data window", 10, 20, kalvo_window::empty(), make(10, 0, 99, 79)},
    };
    for (const auto& c : cases) {
        // Old pixels hold -1 so that they can be told from the zeros of newly added area.
        kalvo_image dst = kalvo_window::is_empty(c.dst_data) ? kalvo_image(0, 0) : flat_image(c.dst_data, make(0, 0, 99, 99), -1.0f, {"G", "R"});
        dst.set_display_window(make(0, 0, 99, 99));
        kalvo_image src = pattern_image(make(0, 0, 99, 99), make(0, 0, 99, 99));
        // Without a channel list both images must have the same channels, so the 0 x 0 destination
        // needs R and G before the copy.
        if (kalvo_window::is_empty(c.dst_data)) {
            dst.get_image().clean_buffer("R");
            dst.get_image().clean_buffer("G");
        }
        py_kalvo_image::copy(dst, src, c.left, c.bottom, nullptr);
        EXPECT_EQ(dst.get_data_window(), c.want_data) << c.name;
        const boundrect2& data = dst.get_data_window();
        for (int y = data.minimum.y; y <= data.maximum.y; ++y) {
            for (int x = data.minimum.x; x <= data.maximum.x; ++x) {
                // Source window pixel (x - left, y + bottom): buffer column x - left, row 99 - (y + bottom).
                const int sx = x - c.left, sy = y + c.bottom;
                const bool from_src = sx >= 0 && sx <= 99 && sy >= 0 && sy <= 99;
                // An empty window is excluded explicitly, so the result does not hang on what
                // contains() says about one.
                const bool old = kalvo_window::contains(c.dst_data, make(x, y, x, y)) && !kalvo_window::is_empty(c.dst_data);
                // Source pixels win over old ones, and zero is left for area that neither covers.
                // At x = 10, y = 79 with offsets 10 and 20, sx is 0 and sy is 99, which is source
                // buffer row 0.
                const float want = from_src ? pattern_value(sx, 99 - sy) : old ? -1.0f : 0.0f;
                ASSERT_EQ(sample(dst, "R", x - data.minimum.x, data.maximum.y - y), want) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(image_copy, channel_lists_and_refusals) {
    const std::string prefix = "Image.Copy() Error: images must have the same channels, but ";
    kalvo_image dst = flat_image(make(0, 0, 9, 9), make(0, 0, 9, 9), 0.0f, {"A", "G", "R"});
    const kalvo_image alpha = flat_image(make(0, 0, 3, 3), make(0, 0, 3, 3), 1.0f, {"A"});
    const std::vector<std::string> only_alpha = {"A"};
    // Naming the channels lifts the demand for equal channel sets: the source has A alone while
    // the destination has A, G and R.
    py_kalvo_image::copy(dst, alpha, 0, 0, &only_alpha);
    EXPECT_EQ(dst.get_image().get_buffer("A", 0, false)[3], 1.0f);
    // The 4 x 4 source fills buffer rows 0 to 3 from the bottom, so row 4 is the first line that
    // must stay untouched.
    EXPECT_EQ(dst.get_image().get_buffer("A", 4, false)[0], 0.0f);

    // A exists on both sides and B does not, so the list is partly valid and must still be refused
    // as a whole.
    const std::vector<std::string> missing = {"A", "B"};
    struct refusal {
        const char* name;
        std::function<void(kalvo_image&)> call;
        std::string message;
    };
    // The first two rows pass no list and meet the equality check, which names the side with the
    // surplus channel. The next two pass a list and are refused by the lookup of the named
    // channels instead.
    const std::vector<refusal> cases = {
        {"extra in self", [&](kalvo_image& d) { py_kalvo_image::copy(d, alpha, 0, 0, nullptr); },
         prefix + "self has an extra channel: \"G\""},
        {"extra in image", [&](kalvo_image& d) { py_kalvo_image::copy(d, flat_image(make(0, 0, 1, 1), make(0, 0, 1, 1), 1.0f, {"A", "G", "R", "Z"}), 0, 0, nullptr); },
         prefix + "image has an extra channel: \"Z\""},
        {"missing in the source, after growing", [&](kalvo_image& d) { py_kalvo_image::copy(d, alpha, 50, 50, &missing); },
         "composite_copy Error: the specified channel \"B\" was not found in the source image"},
        {"missing in the destination", [&](kalvo_image& d) {
             // Z is in the source but not in the destination, so the lookup on the source side
             // passes and the other one refuses.
             const std::vector<std::string> names = {"A", "Z"};
             py_kalvo_image::copy(d, flat_image(make(0, 0, 1, 1), make(0, 0, 1, 1), 1.0f, {"A", "Z"}), -5, 0, &names);
         },
         "composite_copy Error: the specified channel \"Z\" was not found in the destination image"},
        {"itself", [&](kalvo_image& d) { py_kalvo_image::copy(d, d, 1, 1, nullptr); },
         "composite_copy Error: the source and destination cannot be the same image"},
    };
    for (const auto& c : cases) {
        // Taken anew for each row because all rows share one destination, which still carries the
        // alpha copied above.
        const kalvo_image before(dst);
        EXPECT_EQ(error_of([&] { c.call(dst); }), c.message) << c.name;
        EXPECT_TRUE(dst == before) << c.name;
    }
}

}  // namespace
