/*
 * Checks that convert_magick_to_quelmar turns Magick++ pixels, stored top row first as 16-bit
 * quanta, into float planes R, G, B and A whose row 0 is the bottom. magick_image builds a source
 * from exact quanta, the conversion fills a destination image, and its planes are read back
 * through get_buffer. Further cases use a destination that already has a size and channels, an
 * empty source, and a source without pixels. The last test stands apart and checks default and
 * assigned values of two value types.
 */
#include <gtest/gtest.h>

#include <Magick++.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/cpp/image_library/error_text.h"
#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "QuelmarImageLibrary/src/font_type_metric.h"
#include "QuelmarImageLibrary/src/imagemagick_conversion.h"

using quelmar_image::color_rgba_f;
using quelmar_image::image;
using quelmar_image::imagemagick::convert_magick_to_quelmar;

namespace {

// Opacity runs opposite to alpha: 0 is opaque and 65535 fully transparent.
struct quanta {
    unsigned short red, green, blue, opacity;
};

// A Magick image whose rows (top row first) hold the given quanta exactly.
Magick::Image magick_image(const std::vector<std::vector<quanta>>& rows) {
    // rows must not be empty and its rows must have equal lengths, since the pixels are written
    // through one running pointer.
    const size_t columns = rows.front().size();
    Magick::Image img(Magick::Geometry(columns, rows.size()), Magick::Color("black"));
    img.matte(true);
    // Makes this image the sole owner of its pixel data before they are written, as Magick++
    // images share them by reference.
    img.modifyImage();
    Magick::PixelPacket* p = img.getPixels(0, 0, columns, rows.size());
    for (const auto& row : rows)
        for (const auto& q : row) {
            p->red = q.red;
            p->green = q.green;
            p->blue = q.blue;
            p->opacity = q.opacity;
            ++p;
        }
    // Edits made through the getPixels pointer are only sure to reach the image once they are
    // synced.
    img.syncPixels();
    return img;
}

std::vector<std::string> names_of(const image<float>& img) {
    std::vector<std::string> names;
    img.get_channel_names(&names);
    return names;
}

}  // namespace

TEST(imagemagick_conversion, quanta_become_straight_float_rows_bottom_up) {
    // Top row: white opaque, a 32768 grey, a transparent red. Bottom row: blue, green, mixed.
    const std::vector<std::vector<quanta>> rows = {
        {{65535, 65535, 65535, 0}, {32768, 32768, 32768, 0}, {65535, 0, 0, 65535}},
        {{0, 0, 65535, 0}, {0, 65535, 0, 16384}, {1, 2, 3, 4}},
    };
    const Magick::Image source = magick_image(rows);
    image<float> dest;
    convert_magick_to_quelmar(source, dest);
    ASSERT_EQ(dest.width, 3);
    ASSERT_EQ(dest.height, 2);
    EXPECT_EQ(names_of(dest), (std::vector<std::string>{"A", "B", "G", "R"}));
    for (int top = 0; top < 2; ++top)
        for (int i = 0; i < 3; ++i) {
            const quanta& q = rows[top][i];
            // Source row 0, the top, lands in destination row 1.
            const int o = 1 - top;
            const std::string where = "source row " + std::to_string(top) + " column " + std::to_string(i);
            // The division is done in double and rounded once to float, so exact equality holds
            // only if the conversion rounds the same way.
            EXPECT_EQ(dest.get_buffer("R", o, false)[i], static_cast<float>(q.red / 65535.0)) << where;
            EXPECT_EQ(dest.get_buffer("G", o, false)[i], static_cast<float>(q.green / 65535.0)) << where;
            EXPECT_EQ(dest.get_buffer("B", o, false)[i], static_cast<float>(q.blue / 65535.0)) << where;
            EXPECT_EQ(dest.get_buffer("A", o, false)[i], static_cast<float>(1.0 - q.opacity / 65535.0)) << where;
        }
    EXPECT_EQ(dest.get_buffer("R", 1, false)[0], 1.0f);
    EXPECT_EQ(dest.get_buffer("A", 1, false)[0], 1.0f);
    EXPECT_EQ(dest.get_buffer("R", 1, false)[1], 0.50000763f);
    EXPECT_EQ(dest.get_buffer("A", 1, false)[2], 0.0f);
    EXPECT_EQ(dest.get_buffer("R", 1, false)[2], 1.0f) << "colours are not multiplied by alpha";
    EXPECT_EQ(dest.get_buffer("B", 0, false)[0], 1.0f) << "the bottom source row is row 0";
}

TEST(imagemagick_conversion, other_channels_of_the_destination_stay) {
    const Magick::Image source = magick_image({{{65535, 0, 0, 0}, {0, 0, 0, 0}}});
    struct row {
        const char* name;
        int width, height;
    };
    // A resize keeps the Z channel but not necessarily its values, so those are checked only for
    // the same size.
    const row rows[] = {{"other size", 5, 4}, {"same size", 2, 1}};
    for (const auto& r : rows) {
        image<float> dest(r.width, r.height);
        dest.clean_buffer("Z", 9.0f);
        dest.clean_buffer("R", 3.0f);
        convert_magick_to_quelmar(source, dest);
        EXPECT_EQ(dest.width, 2) << r.name;
        EXPECT_EQ(dest.height, 1) << r.name;
        EXPECT_EQ(names_of(dest), (std::vector<std::string>{"A", "B", "G", "R", "Z"})) << r.name;
        EXPECT_EQ(dest.get_buffer("R", 0, false)[0], 1.0f) << r.name;
        EXPECT_EQ(dest.get_buffer("R", 0, false)[1], 0.0f) << r.name;
    }
    image<float> same(2, 1);
    same.clean_buffer("Z", 9.0f);
    convert_magick_to_quelmar(source, same);
    EXPECT_EQ(same.get_buffer("Z", 0, false)[1], 9.0f) << "the same size keeps the values of other planes";
}

TEST(imagemagick_conversion, empty_source_and_missing_pixels) {
    image<float> dest(3, 3);
    // Even a 0 x 0 result lists all four channels, and the former 3 x 3 size is gone.
    convert_magick_to_quelmar(Magick::Image(), dest);
    EXPECT_EQ(dest.width, 0);
    EXPECT_EQ(dest.height, 0);
    EXPECT_EQ(names_of(dest), (std::vector<std::string>{"A", "B", "G", "R"}));

    Magick::Image no_pixels;  // a size but no pixel area: ImageMagick hands back null
    no_pixels.size(Magick::Geometry(2, 3));
    EXPECT_EQ(error_of([&] { convert_magick_to_quelmar(no_pixels, dest); }),
              "convert_magick_to_quelmar: ImageMagick gave no pixels for the 2 x 3 image");
}

TEST(colour_value_types, construction_and_accessors) {
    const color_rgba_f zero;
    EXPECT_EQ(zero.get_r(), 0.0f);
    EXPECT_EQ(zero.get_g(), 0.0f);
    EXPECT_EQ(zero.get_b(), 0.0f);
    EXPECT_EQ(zero.get_a(), 0.0f);
    color_rgba_f c(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(c.get_r(), 0.1f);
    EXPECT_EQ(c.get_g(), 0.2f);
    EXPECT_EQ(c.get_b(), 0.3f);
    EXPECT_EQ(c.get_a(), 0.4f);
    c.set_r(-1.0f);
    c.set_g(2.0f);
    c.set_b(3.0f);
    c.set_a(4.0f);
    // -1 + 2 + 3 + 4 is 8; clamping to 0..1 would have given 3.
    EXPECT_EQ(c.r + c.g + c.b + c.a, 8.0f) << "values out of 0..1 are kept";

    const quelmar_image::imagemagick::font_type_metric m;
    EXPECT_EQ(m.ascent + m.descent + m.text_height + m.text_width + m.max_horizontal_advance + m.baseline_offset,
              0.0);
}
