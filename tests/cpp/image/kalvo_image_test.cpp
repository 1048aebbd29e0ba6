/*
 * Tests an image that holds float planes by channel name, a data window, a display window and a
 * map from channel name to file data type. Windows are inclusive (min x, min y, max x, max y)
 * rectangles with y growing downwards, while buffer rows are counted from the bottom, so row r
 * holds y = data max y - r. Pixels may stay unloaded until they are needed, and the tests check
 * which calls load them. Edits to channels or windows must keep planes, map and windows
 * consistent, which the tests confirm by comparing windows, names and sampled pixels after each
 * kind of edit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "tests/cpp/image/image_test_support.h"

namespace {

using namespace core_test;
using kalvo_window::make;

// Flattens the map to "name:type" strings such as "R:16f", so that a single vector comparison
// covers the keys, the types and the iteration order.
std::vector<std::string> names_of(const kalvo_file_channel_map& map) {
    std::vector<std::string> names;
    for (const auto& entry : map) names.push_back(entry.first + ":" + entry.second.to_string());
    return names;
}

TEST(kalvo_image, zero_size_is_one_empty_pixel) {
    // A 0 x 0 request still allocates a 1 x 1 buffer and a one-pixel display window. Only the
    // empty data window tells that there is no picture, so test that window and not the width.
    const kalvo_image image(0, 0);
    EXPECT_EQ(image.get_width(), 1);
    EXPECT_EQ(image.get_height(), 1);
    EXPECT_TRUE(kalvo_window::is_empty(image.get_data_window()));
    EXPECT_EQ(image.get_display_window(), make(0, 0, 0, 0));
    EXPECT_TRUE(image.get_channels().empty());
    EXPECT_EQ(image.get_image().width, 1);
}

TEST(kalvo_image, blank_image_is_lazy_and_maps_every_channel_to_8) {
    // The second "R" is dropped and the names come back sorted. The load state is checked right
    // after reading the windows, which must not create the pixels; get_image() creates them,
    // filled with zeros.
    const auto image = kalvo_image::create_kalvo_image(10, 5, {"R", "G", "B", "A", "R"});
    EXPECT_EQ(image->get_data_window(), make(0, 0, 9, 4));
    EXPECT_EQ(image->get_display_window(), make(0, 0, 9, 4));
    EXPECT_FALSE(image->is_loaded());
    EXPECT_EQ(image->get_channels(), (std::vector<std::string>{"A", "B", "G", "R"}));
    EXPECT_EQ(names_of(image->get_file_channel_map()), (std::vector<std::string>{"A:8", "B:8", "G:8", "R:8"}));
    const float_image& pixels = image->get_image();
    EXPECT_TRUE(image->is_loaded());
    EXPECT_EQ(pixels.width, 10);
    EXPECT_EQ(pixels.height, 5);
    for (const char* name : {"A", "B", "G", "R"}) {
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 10; ++c) EXPECT_EQ(pixels.get_buffer(name, r, false)[c], 0.0f) << name;
        }
    }
}

TEST(kalvo_image, create_checks_arguments_in_order) {
    const std::string prefix = "kalvo_image.create_kalvo_image() Error: ";
    struct case_t {
        const char* name;
        int width;
        int height;
        std::vector<std::string> channels;
        std::string error;
    };
    // The second row breaks all three rules at once and expects the width message, which pins the
    // order of the checks. An empty channel list is valid, and an empty error string stands for a
    // call that succeeds.
    const case_t cases[] = {
        {"width 0", 0, 5, {"R"}, prefix + "width must be positive"},
        {"width before height", 0, -1, {""}, prefix + "width must be positive"},
        {"height -1", 5, -1, {"R"}, prefix + "height must be positive"},
        {"empty name", 5, 5, {"R", ""}, prefix + "list of channels cannot contain an empty string"},
        {"no channels", 5, 5, {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of([&] { kalvo_image::create_kalvo_image(c.width, c.height, c.channels); }), c.error)
            << c.name;
    }
}

TEST(kalvo_image, huge_blank_image_fails_with_the_buffers_error_when_loaded) {
    // Creation succeeds at any positive size because nothing is allocated yet. The size is refused
    // at load time: 100000 * 100000 * 4 = 40000000000 bytes.
    const auto image = kalvo_image::create_kalvo_image(100000, 100000, {"R"});
    EXPECT_EQ(image->get_width(), 100000);
    const std::string error = error_of([&] { image->load_image(); });
    // rfind with position 0 matches only at the start, so the rest of the message is left open.
    // After the failure the image must still report itself as unloaded.
    EXPECT_EQ(error.rfind("Image: a plane of 100000 x 100000 elements of 4 bytes needs 40000000000 bytes", 0), 0u)
        << error;
    EXPECT_FALSE(image->is_loaded());
}

TEST(kalvo_image, crop_moves_windows_and_cuts_the_buffer) {
    struct case_t {
        const char* name;
        boundrect2 data, display;
        int left, bottom, right, top;
        boundrect2 want_display, want_data;
        int first_column, first_row;  // of the kept pixels in the uncropped buffer
    };
    // Crop edges are offsets from the lower left corner of the display window, y upwards, with
    // right and top exclusive, and are clamped to that window. In "offset origin" the display is
    // 40 x 40 from (-10, 0): x runs from -10 + 5 = -5 to -10 + 25 - 1 = 14, and y from 40 - 40 = 0
    // to 40 - 12 - 1 = 27. Intersecting with the data gives (-3, 5, 14, 27), and the first kept
    // row is 30 - 27 = 3.
    const case_t cases[] = {
        {"square", make(0, 0, 99, 99), make(0, 0, 99, 99), 10, 20, 50, 60, make(10, 40, 49, 79), make(10, 40, 49, 79),
         10, 20},
        {"beyond the edges", make(0, 0, 99, 99), make(0, 0, 99, 99), -5, -5, 500, 30, make(0, 70, 99, 99),
         make(0, 70, 99, 99), 0, 0},
        {"offset origin, data smaller", make(-3, 5, 20, 30), make(-10, 0, 29, 39), 5, 12, 25, 40,
         make(-5, 0, 14, 27), make(-3, 5, 14, 27), 0, 3},
        {"data beyond display", make(-20, -4, 60, 50), make(0, 0, 39, 29), 0, 0, 40, 30, make(0, 0, 39, 29),
         make(0, 0, 39, 29), 20, 21},
    };
    for (const auto& c : cases) {
        kalvo_image image = pattern_image(c.data, c.display);
        image.crop(c.left, c.bottom, c.right, c.top);
        expect_pattern_window(image, c.want_display, c.want_data, c.first_column, c.first_row, c.name);
    }
}

TEST(kalvo_image, crop_missing_the_data_keeps_names_in_one_zero_pixel) {
    kalvo_image image = pattern_image(make(0, 0, 9, 9), make(0, 0, 99, 99));
    // The crop keeps x 50..69 and y 100 - 60 = 40 to 100 - 50 - 1 = 49, while the data ends at 9.
    // Width and height follow the display window, so they are 20 x 10 although the buffer is a
    // single pixel.
    image.crop(50, 50, 70, 60);
    EXPECT_EQ(image.get_display_window(), make(50, 40, 69, 49));
    EXPECT_TRUE(kalvo_window::is_empty(image.get_data_window()));
    // A miss must store the one canonical empty window, not just some inverted rectangle left over
    // from the intersection.
    EXPECT_EQ(image.get_data_window(), kalvo_window::empty());
    EXPECT_EQ(image.get_width(), 20);
    EXPECT_EQ(image.get_height(), 10);
    EXPECT_EQ(image.get_channels(), (std::vector<std::string>{"G", "R"}));
    EXPECT_EQ(image.get_image().width, 1);
    EXPECT_EQ(sample(image, "G", 0, 0), 0.0f);
    EXPECT_EQ(sample(image, "R", 0, 0), 0.0f);
}

// Crops of an unloaded file image are replayed on its pixels when it loads.
TEST(kalvo_image, crops_before_and_after_loading_give_the_same_pixels) {
    struct crop_t {
        int left, bottom, right, top;
    };
    struct case_t {
        const char* name;
        boundrect2 data, display;
        std::vector<crop_t> crops;
    };
    // Each crop counts from the display window left by the one before. In "data partly outside"
    // the first crop leaves display (2, 0, 39, 14) and data (2, 0, 19, 9); the second then selects
    // x 3..11 and y 6..13, so data (3, 6, 11, 9) remains. In "crop then miss" the second crop
    // starts at x 60, past the data's last column 49, and both orders must end up empty.
    const case_t cases[] = {
        {"two crops", make(0, 0, 99, 99), make(0, 0, 99, 99), {{10, 20, 80, 90}, {5, 3, 40, 30}}},
        {"asymmetric, origin not zero", make(-7, 13, 60, 44), make(-20, 10, 70, 50), {{15, 2, 70, 35}, {1, 4, 30, 20}}},
        {"overscan", make(-10, -10, 109, 109), make(0, 0, 99, 99), {{0, 5, 50, 100}}},
        {"data partly outside", make(-10, 0, 19, 9), make(0, 0, 99, 99), {{2, 85, 40, 100}, {1, 1, 10, 9}}},
        {"crop then miss", make(0, 0, 49, 49), make(0, 0, 99, 99), {{0, 0, 100, 100}, {60, 60, 90, 90}}},
    };
    for (const auto& c : cases) {
        kalvo_image before = file_image(c.data, c.display);
        for (const auto& k : c.crops) before.crop(k.left, k.bottom, k.right, k.top);
        // This has to come before the comparison below, which needs the pixels and therefore loads
        // them.
        EXPECT_FALSE(before.is_loaded()) << c.name;
        kalvo_image after = file_image(c.data, c.display);
        after.load_image();
        for (const auto& k : c.crops) after.crop(k.left, k.bottom, k.right, k.top);
        EXPECT_TRUE(before == after) << c.name;
        EXPECT_EQ(before.get_data_window(), after.get_data_window()) << c.name;
    }
}

TEST(kalvo_image, channel_fills_keep_the_map_in_step) {
    kalvo_image image = pattern_image(make(0, 0, 3, 2), make(0, 0, 3, 2));
    kalvo_file_channel_map map = image.get_file_channel_map();
    map["R"] = kalvo_data_type("16f");
    image.set_file_channel_map(map);
    // A channel that is new to the image gets the default mapping of 8, while the 16f set for R is
    // kept. The sample at (3, 2) is the last pixel of the 4 x 3 plane, which shows that the fill
    // reaches the end.
    image.set_channel("Z", 0.25f);
    EXPECT_EQ(names_of(image.get_file_channel_map()), (std::vector<std::string>{"G:8", "R:16f", "Z:8"}));
    EXPECT_EQ(sample(image, "Z", 3, 2), 0.25f);
    image.remove_channel("R");
    image.remove_channel("G");
    EXPECT_EQ(names_of(image.get_file_channel_map()), (std::vector<std::string>{"Z:8"}));
    // The colour fill adds the missing R, G, B and A and leaves Z alone. R comes back as 8 and not
    // as 16f, because removing a channel also forgets its mapping.
    image.set_to_color(quelmar_image::color_rgba_f(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(image.get_channels(), (std::vector<std::string>{"A", "B", "G", "R", "Z"}));
    EXPECT_EQ(sample(image, "R", 1, 1), 0.1f);
    EXPECT_EQ(sample(image, "G", 1, 1), 0.2f);
    EXPECT_EQ(sample(image, "B", 1, 1), 0.3f);
    EXPECT_EQ(sample(image, "A", 1, 1), 0.4f);
    EXPECT_EQ(sample(image, "Z", 1, 1), 0.25f);
    EXPECT_EQ(names_of(image.get_file_channel_map()),
              (std::vector<std::string>{"A:8", "B:8", "G:8", "R:8", "Z:8"}));
}

TEST(kalvo_image, set_file_channel_map_checks_before_changing) {
    const std::string prefix = "kalvo_image.set_file_channel_map() Error: ";
    const auto image = kalvo_image::create_kalvo_image(4, 4, {"R", "G", "B"});
    const auto map_of = [](std::initializer_list<const char*> names) {
        kalvo_file_channel_map m;
        for (const char* n : names) m[n] = kalvo_data_type("16f");
        return m;
    };
    struct case_t {
        const char* name;
        kalvo_file_channel_map map;
        std::string error;
    };
    // The map must name exactly the image's channels. The second row has an extra A and also lacks
    // B, and the error about A wins. Both rows use the same image, so a refused map that was
    // stored in part would show in the check after the call.
    const case_t cases[] = {
        {"B missing", map_of({"R", "G"}),
         prefix + "There's no mapping for channel named 'B' while the image has such a channel."},
        {"A extra, checked first", map_of({"R", "G", "A"}),
         prefix + "The image does not have a channel named 'A' while the file channel map has a mapping for that "
                  "channel."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of([&] { image->set_file_channel_map(c.map); }), c.error) << c.name;
        EXPECT_EQ(names_of(image->get_file_channel_map()), (std::vector<std::string>{"B:8", "G:8", "R:8"}))
            << c.name;
    }
    // Setting the map the image already has is accepted. Neither this call nor the full
    // replacement after it needs the pixels, so the image is still unloaded at the end.
    image->set_file_channel_map(image->get_file_channel_map());
    image->set_file_channel_map(map_of({"R", "G", "B"}));
    EXPECT_EQ(names_of(image->get_file_channel_map()), (std::vector<std::string>{"B:16f", "G:16f", "R:16f"}));
    EXPECT_FALSE(image->is_loaded());
}

TEST(kalvo_image, promote_raises_depths_of_shared_names) {
    const auto image = kalvo_image::create_kalvo_image(1, 1, {"R", "G"});
    const auto other = kalvo_image::create_kalvo_image(1, 1, {"R", "B"});
    kalvo_file_channel_map mine;
    mine["R"] = kalvo_data_type("8");
    mine["G"] = kalvo_data_type("16f");
    image->set_file_channel_map(mine);
    kalvo_file_channel_map theirs;
    theirs["R"] = kalvo_data_type("16");
    theirs["B"] = kalvo_data_type("32f");
    other->set_file_channel_map(theirs);
    // R is in both maps and rises from 8 to 16. G has no partner and keeps 16f, and B is not added
    // because this image has no such channel.
    image->promote_data_type(*other);
    EXPECT_EQ(names_of(image->get_file_channel_map()), (std::vector<std::string>{"G:16f", "R:16"}));
}

TEST(kalvo_image, rename_channel_changes_buffer_and_map_together) {
    const std::string no_mapping =
        "kalvo_image.rename_channel() Error: There's no file channel mapping for channel named X.";
    struct case_t {
        const char* name;
        const char* from;
        const char* to;
        std::string error;
        std::vector<std::string> want_channels, want_map;
    };
    // R is given 32f so that its type can be followed. Renaming it over G replaces G's plane and
    // G's type, and renaming it to itself changes nothing. W has neither plane nor mapping and
    // gets the buffer's error, so the plane is looked up first. X has a plane but no mapping, and
    // its refusal must leave the plane under the old name.
    const case_t cases[] = {
        {"to a new name", "R", "Q", "", {"G", "Q", "X"}, {"G:8", "Q:32f"}},
        {"over an existing one", "R", "G", "", {"G", "X"}, {"G:32f"}},
        {"to itself", "R", "R", "", {"G", "R", "X"}, {"G:8", "R:32f"}},
        {"missing channel", "W", "Q", "Image: Failed to access W channel.  It does not exist. \n", {"G", "R", "X"},
         {"G:8", "R:32f"}},
        {"channel without mapping", "X", "Y", no_mapping, {"G", "R", "X"}, {"G:8", "R:32f"}},
    };
    for (const auto& c : cases) {
        kalvo_image image = pattern_image(make(0, 0, 2, 2), make(0, 0, 2, 2));
        kalvo_file_channel_map map = image.get_file_channel_map();
        map["R"] = kalvo_data_type("32f");
        image.set_file_channel_map(map);
        image.get_image().clean_buffer("X");  // a channel the map does not know
        EXPECT_EQ(error_of([&] { image.rename_channel(c.from, c.to); }), c.error) << c.name;
        EXPECT_EQ(image.get_channels(), c.want_channels) << c.name;
        EXPECT_EQ(names_of(image.get_file_channel_map()), c.want_map) << c.name;
    }
    kalvo_image image = pattern_image(make(0, 0, 2, 2), make(0, 0, 2, 2));
    // The pixels must move with the name, so the renamed plane still holds the original pattern.
    image.rename_channel("R", "Q");
    EXPECT_EQ(sample(image, "Q", 2, 1), pattern_value(2, 1));
}

TEST(kalvo_image, equality_compares_pixels_channels_and_windows) {
    const kalvo_image image = pattern_image(make(0, 0, 4, 3), make(0, 0, 4, 3));
    kalvo_image copy(image);
    EXPECT_TRUE(copy == image);
    EXPECT_FALSE(copy != image);
    copy.set_channel("G", 1.0f);
    EXPECT_TRUE(copy != image);

    kalvo_image framed(image);
    // The pixels are untouched here; a display window one column wider is enough to make the
    // images unequal.
    framed.set_display_window(make(0, 0, 5, 3));
    EXPECT_FALSE(framed == image);

    kalvo_image remapped(image);
    kalvo_file_channel_map map = remapped.get_file_channel_map();
    // File data types do not take part in equality, so images that differ only in the map compare
    // equal.
    map["R"] = kalvo_data_type("32ui");
    remapped.set_file_channel_map(map);
    EXPECT_TRUE(remapped == image);

    kalvo_image with_nan(image);
    // Pixels are compared as floats and NaN is unequal to itself, so even an exact copy differs.
    // Do not use == to detect a change in images that may hold NaN.
    with_nan.set_channel("R", std::numeric_limits<float>::quiet_NaN());
    const kalvo_image nan_copy(with_nan);
    EXPECT_FALSE(nan_copy == with_nan);
}

TEST(kalvo_image, copy_loads_the_original_and_is_independent) {
    const auto blank = kalvo_image::create_kalvo_image(3, 2, {"R"});
    // Copying needs pixels, so it loads the blank source as a side effect, and the copy gets a
    // buffer of its own.
    const kalvo_image copy(*blank);
    EXPECT_TRUE(blank->is_loaded());
    EXPECT_TRUE(copy.is_loaded());
    EXPECT_NE(&copy.get_image(), &blank->get_image());
    kalvo_image changed(copy);
    changed.set_channel("R", 2.0f);
    EXPECT_EQ(sample(copy, "R", 0, 0), 0.0f);
}

TEST(kalvo_image, like_copies_windows_and_map_without_loading) {
    kalvo_image like = file_image(make(-2, -2, 12, 12), make(0, 0, 9, 9));
    // Only the windows and the map come from the other image. The buffer takes the given 3 x 4
    // size although the copied data window spans 15 x 15, and it starts without channels although
    // the map lists G and R.
    const kalvo_image image(3, 4, like);
    EXPECT_FALSE(like.is_loaded());
    EXPECT_EQ(image.get_data_window(), make(-2, -2, 12, 12));
    EXPECT_EQ(image.get_display_window(), make(0, 0, 9, 9));
    EXPECT_EQ(names_of(image.get_file_channel_map()), (std::vector<std::string>{"G:32f", "R:16f"}));
    EXPECT_EQ(image.get_image().width, 3);
    EXPECT_TRUE(image.get_channels().empty());
}

TEST(kalvo_image, display_image_is_shared_or_padded_with_zeros) {
    const kalvo_image whole = pattern_image(make(0, 0, 4, 3), make(0, 0, 4, 3));
    // With equal windows the very same buffer is handed out, so changes made through it would
    // reach the image.
    EXPECT_EQ(whole.create_display_image().get(), &whole.get_image());

    // The display window is 5 x 4. The data starts at column 12 - 10 = 2, and its lowest line y 22
    // lies 23 - 22 = 1 row above the bottom.
    const kalvo_image inner = pattern_image(make(12, 21, 13, 22), make(10, 20, 14, 23));
    const auto shown = inner.create_display_image();
    ASSERT_EQ(shown->width, 5);
    ASSERT_EQ(shown->height, 4);
    // Data columns 2..3 and, from the bottom, rows 1..2 of the display image.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            const bool inside = c >= 2 && c <= 3 && r >= 1 && r <= 2;
            const float want = inside ? pattern_value(c - 2, r - 1) : 0.0f;
            EXPECT_EQ(shown->get_buffer("R", r, false)[c], want) << c << "," << r;
        }
    }
}

TEST(kalvo_image, copy_y_down_places_by_the_display_windows) {
    const std::string prefix = "kalvo_image.copy_y_down() Error: images must have the same channels, but ";
    {
        kalvo_image dst = pattern_image(make(0, 0, 9, 9), make(0, 0, 9, 9));
        dst.set_channel("A", 1.0f);
        kalvo_image src = pattern_image(make(0, 0, 1, 1), make(0, 0, 1, 1));
        // "self" in the message is the destination and "image" the source. Swapping the two
        // arguments therefore reports the same extra channel from the other side.
        EXPECT_EQ(error_of([&] { kalvo_image::copy_y_down(&dst, src, 0, 0, {}); }),
                  prefix + "self has an extra channel: \"A\"");
        EXPECT_EQ(dst.get_channels(), (std::vector<std::string>{"A", "G", "R"}));
        EXPECT_EQ(error_of([&] { kalvo_image::copy_y_down(&src, dst, 0, 0, {}); }),
                  prefix + "image has an extra channel: \"A\"");
    }
    {
        // Wholly inside: the buffer keeps its size; only the source's area changes.
        kalvo_image dst = pattern_image(make(0, 0, 9, 9), make(0, 0, 9, 9));
        kalvo_image src = pattern_image(make(5, 5, 6, 7), make(5, 5, 6, 7));
        src.set_channel("R", -1.0f);
        src.set_channel("G", -2.0f);
        kalvo_image::copy_y_down(&dst, src, 3, 1, {"R"});
        EXPECT_EQ(dst.get_data_window(), make(0, 0, 9, 9));
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                // Columns 3..4, y-down rows 1..3, which are buffer rows 6..8.
                const bool inside = c >= 3 && c <= 4 && r >= 6 && r <= 8;
                EXPECT_EQ(sample(dst, "R", c, r), inside ? -1.0f : pattern_value(c, r)) << c << "," << r;
                EXPECT_EQ(sample(dst, "G", c, r), pattern_value(c, r) + 0.5f) << c << "," << r;
            }
        }
    }
    {
        // Grows to the union with zeros, then is cut back to the display window.
        kalvo_image dst = pattern_image(make(2, 2, 3, 3), make(0, 0, 5, 5));
        kalvo_image src(2, 2);
        src.set_channel("R", 7.0f);
        src.set_channel("G", 8.0f);
        // An empty list copies all channels. The 2 x 2 source covers x 5..6 and y -1..0, so the
        // union with the data is (2, -1, 6, 3), and the display window cuts it to (2, 0, 5, 3). In
        // the new 4 x 4 buffer, y 0 is row 3 and x 5 is column 3.
        kalvo_image::copy_y_down(&dst, src, 5, -1, {});
        EXPECT_EQ(dst.get_data_window(), make(2, 0, 5, 3));
        const float_image& pixels = dst.get_image();
        ASSERT_EQ(pixels.width, 4);
        ASSERT_EQ(pixels.height, 4);
        EXPECT_EQ(sample(dst, "R", 3, 3), 7.0f);       // (5, 0)
        EXPECT_EQ(sample(dst, "G", 3, 3), 8.0f);
        EXPECT_EQ(sample(dst, "R", 2, 3), 0.0f);       // (4, 0): new area
        EXPECT_EQ(sample(dst, "R", 0, 0), pattern_value(0, 0));  // (2, 3)
        EXPECT_EQ(sample(dst, "R", 1, 1), pattern_value(1, 1));  // (3, 2)
    }
    {
        // Two empty images must combine without growing the destination to a real pixel.
        kalvo_image dst(0, 0);
        const kalvo_image src(0, 0);
        kalvo_image::copy_y_down(&dst, src, 0, 0, {});
        EXPECT_TRUE(kalvo_window::is_empty(dst.get_data_window()));
    }
}

}  // namespace
