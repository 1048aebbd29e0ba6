/*
 * Checks how image sources load, crop and clone their pixels, and how readers deliver regions.
 * File-backed images come from file_image, whose reader copies a pattern instead of opening a
 * file, so the value at buffer position (0, 0) reveals how much was cut at the left and at the
 * bottom. Region coordinates count rows from the top with an exclusive end, whereas crop counts
 * rows from the bottom. The last test compares the header of a reopened file with the one recorded
 * earlier.
 */
#include <gtest/gtest.h>

#include "module/files/kalvo_image_file.h"
#include "tests/cpp/image/image_test_support.h"

namespace {

using namespace core_test;
using kalvo_window::make;

// Loading drops what lies outside the display window and never moves or shrinks the display window.
TEST(kalvo_file_source, load_keeps_the_display_window_and_the_data_inside_it) {
    struct case_t {
        const char* name;
        boundrect2 data, display;
        boundrect2 want_data;
        int first_column, first_row;  // of the kept pixels in the file's buffer
    };
    // Buffer rows start at the bottom, so first_row is the number of rows cut below the display
    // window and first_column the number cut at its left. In the last case that is -35 - (-40) = 5
    // columns and -11 - (-15) = 4 rows; in the bottom right case nothing is cut at the left, but
    // 120 - 99 = 21 rows go.
    const case_t cases[] = {
        {"overscan", make(-10, -10, 109, 109), make(0, 0, 99, 99), make(0, 0, 99, 99), 10, 10},
        {"partly outside, left", make(-10, 0, 19, 9), make(0, 0, 99, 99), make(0, 0, 19, 9), 10, 0},
        {"partly outside, bottom right", make(50, 80, 130, 120), make(0, 0, 99, 99), make(50, 80, 99, 99), 0, 21},
        {"inside", make(10, 20, 29, 49), make(0, 0, 99, 99), make(10, 20, 29, 49), 0, 0},
        {"origin not zero", make(-40, -30, -21, -11), make(-35, -33, 0, -15), make(-35, -30, -21, -15), 5, 4},
    };
    for (const auto& c : cases) {
        kalvo_image image = file_image(c.data, c.display);
        image.load_image();
        expect_pattern_window(image, c.display, c.want_data, c.first_column, c.first_row, c.name);
    }
}

TEST(kalvo_file_source, load_of_data_outside_the_display_window_gives_one_zero_pixel) {
    kalvo_image image = file_image(make(200, 0, 209, 9), make(0, 0, 99, 99));
    image.load_image();
    // The empty data window says that there is no content, while the buffer keeps one zero pixel
    // per channel so that the channel names survive.
    EXPECT_EQ(image.get_data_window(), kalvo_window::empty());
    EXPECT_EQ(image.get_display_window(), make(0, 0, 99, 99));
    EXPECT_EQ(image.get_image().width, 1);
    EXPECT_EQ(image.get_channels(), (std::vector<std::string>{"G", "R"}));
    EXPECT_EQ(sample(image, "R", 0, 0), 0.0f);
}

TEST(kalvo_file_source, unloaded_answers_from_the_header_and_keeps_the_file_order) {
    kalvo_image image = file_image(make(0, 0, 9, 9), make(0, 0, 19, 19));
    // Until loading, the names come from the header in file order; afterwards they come from the
    // pixel buffer and are sorted, hence G before R further down.
    EXPECT_EQ(image.get_channels(), (std::vector<std::string>{"R", "G"}));
    EXPECT_TRUE(image.has_channel("G"));
    EXPECT_FALSE(image.has_channel("B"));
    // The width is that of the display window, 20, and not that of the 10 columns of data.
    EXPECT_EQ(image.get_width(), 20);
    image.crop(0, 12, 5, 20);
    EXPECT_FALSE(image.is_loaded());
    // Cropping an unloaded image moves the windows and leaves the pixels for later. The original
    // windows must stay, because they describe what the file still holds.
    EXPECT_FALSE(image.get_source()->is_crop_in_sync());
    EXPECT_EQ(image.get_source()->get_original_data_window(), make(0, 0, 9, 9));
    EXPECT_EQ(image.get_source()->get_original_display_window(), make(0, 0, 19, 19));
    image.load_image();
    EXPECT_EQ(image.get_channels(), (std::vector<std::string>{"G", "R"}));
    EXPECT_EQ(image.get_data_window(), make(0, 0, 4, 7));
    // The crop keeps window rows 0..7 of data that ends at row 9, so the two bottom rows are cut
    // and buffer row 0 is row 2 of the file's pattern.
    EXPECT_EQ(sample(image, "R", 0, 0), pattern_value(0, 2));
}

TEST(kalvo_file_source, failed_load_leaves_the_image_unloaded_for_a_retry) {
    // The last argument makes the first read throw. The counter lives in the source and not in the
    // reader, so a reader created for the retry finds it used up and succeeds.
    kalvo_image image = file_image(make(-5, -5, 14, 14), make(0, 0, 9, 9), 1);
    image.crop(1, 1, 8, 8);
    EXPECT_EQ(error_of([&] { image.load_image(); }), "fixed_reader: read failed");
    EXPECT_FALSE(image.is_loaded());
    // The crop recorded before the failure must survive it, or the retry would load the wrong
    // area. Columns 1..7 and window rows 9 - 7 = 2 to 9 - 1 = 8 remain.
    EXPECT_EQ(image.get_data_window(), make(1, 2, 7, 8));
    image.load_image();
    EXPECT_TRUE(image.is_loaded());
    // Data starts at column -5 and ends at row 14, so the first kept pixel is column 1 + 5 = 6 and
    // row 14 - 8 = 6 of the file's pattern.
    EXPECT_EQ(sample(image, "R", 0, 0), pattern_value(6, 6));
}

TEST(kalvo_image_source, in_memory_source_refuses_a_second_load) {
    kalvo_image image(2, 2);
    // The call goes to the source itself, which already has its pixels and must throw rather than
    // replace them.
    EXPECT_EQ(error_of([&] { image.get_source()->load_image(); }),
              "kalvo_image_source.load_image() Error: the image has already been loaded.");
}

TEST(kalvo_image_source, clones_are_deep_and_keep_the_crop_state) {
    kalvo_image image = file_image(make(0, 0, 9, 9), make(0, 0, 9, 9));
    image.crop(2, 3, 9, 9);
    const auto clone = image.get_source()->clone();
    EXPECT_FALSE(clone->is_loaded());
    // The clone has to carry the pending crop as well; without it, loading the clone would ignore
    // the cut.
    EXPECT_FALSE(clone->is_crop_in_sync());
    EXPECT_EQ(clone->data_window, image.get_data_window());
    EXPECT_EQ(dynamic_cast<kalvo_file_source&>(*clone).get_crop_offset().x, 2);
    // The vertical offset counts rows cut at the bottom, here 3; the single row cut at the top is
    // not part of it.
    EXPECT_EQ(dynamic_cast<kalvo_file_source&>(*clone).get_crop_offset().y, 3);

    kalvo_image loaded = pattern_image(make(0, 0, 3, 3), make(0, 0, 3, 3));
    const auto copy = loaded.get_source()->clone();
    // Different buffers with equal pixels show a deep copy, so a change to the clone's pixels
    // cannot reach the original.
    EXPECT_NE(copy->image.get(), loaded.get_source()->image.get());
    EXPECT_TRUE(*copy->image == loaded.get_image());
}

TEST(kalvo_image_reader, blank_region_is_the_regions_size_unclipped) {
    const auto blank = kalvo_image::create_kalvo_image(2, 2, {"R", "A"});
    // The region is larger than the 2 x 2 image. A blank reader does not clip it but returns zeros
    // of the requested 5 x 3 size, with windows that start at (0, 0).
    const auto region = blank->get_source()->create_reader()->read_region(0, 0, 5, 3);
    EXPECT_EQ(region->get_data_window(), make(0, 0, 4, 2));
    EXPECT_EQ(region->get_display_window(), make(0, 0, 4, 2));
    EXPECT_EQ(region->get_channels(), (std::vector<std::string>{"A", "R"}));
    EXPECT_EQ(sample(*region, "R", 4, 2), 0.0f);
    EXPECT_EQ(region->get_image().width, 5);
}

TEST(kalvo_image_reader, in_memory_region_is_clipped_to_the_display_window) {
    // Display 10 × 8 at (100, 200); data 6 × 5 at (103, 202).
    const kalvo_image image = pattern_image(make(103, 202, 108, 206), make(100, 200, 109, 207));
    const auto reader = image.get_source()->create_reader();
    struct case_t {
        const char* name;
        int x0, y0, x1, y1;
        boundrect2 want_display, want_data;
        int first_column, first_row;
    };
    // Regions are relative to the display window's top left corner, and results are in absolute
    // positions. "inside the data" asks for columns 4..5 and rows 3..4, which are 104..105 and
    // 203..204. The data starts at column 103 and ends at row 206, so the first sample is pattern
    // column 1 and row 206 - 204 = 2.
    const case_t cases[] = {
        {"inside the data", 4, 3, 6, 5, make(104, 203, 105, 204), make(104, 203, 105, 204), 1, 2},
        {"over the edges", -10, -10, 20, 20, make(100, 200, 109, 207), make(103, 202, 108, 206), 0, 0},
        {"bottom rows", 0, 5, 10, 8, make(100, 205, 109, 207), make(103, 205, 108, 206), 0, 0},
    };
    for (const auto& c : cases) {
        const auto region = reader->read_region(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(region->get_display_window(), c.want_display) << c.name;
        EXPECT_EQ(region->get_data_window(), c.want_data) << c.name;
        EXPECT_EQ(sample(*region, "R", 0, 0), pattern_value(c.first_column, c.first_row)) << c.name;
        EXPECT_EQ(sample(*region, "G", 0, 0), pattern_value(c.first_column, c.first_row) + 0.5f) << c.name;
    }
    // This region meets the display window but not the data, which starts three columns further
    // right. That is no error: the result has an empty data window and keeps the channel names.
    const auto outside = reader->read_region(0, 0, 2, 2);
    EXPECT_EQ(outside->get_display_window(), make(100, 200, 101, 201));
    EXPECT_EQ(outside->get_data_window(), kalvo_window::empty());
    EXPECT_EQ(outside->get_channels(), (std::vector<std::string>{"G", "R"}));
}

TEST(kalvo_image_reader, region_arguments_are_checked_in_order) {
    const kalvo_image image = pattern_image(make(0, 0, 9, 9), make(0, 0, 9, 9));
    const auto blank = kalvo_image::create_kalvo_image(2, 2, {"R"});
    const std::string memory = "kalvo_in_memory_reader.read_region() Error: ";
    const std::string empty = "kalvo_blank_reader.read_region() Error: ";
    struct case_t {
        const char* name;
        // A reference avoids copying an image into each row; both images are locals that outlive
        // the table.
        const kalvo_image& image;
        int x0, y0, x1, y1;
        std::string error;
    };
    // In the messages "bottom" means y0 and "top" means y1. The end coordinates are exclusive, so
    // x1 = 0 covers no column and x0 = 10 is already past a 10-wide image. The blank reader checks
    // the order of the edges but not whether the region meets the image.
    const case_t cases[] = {
        {"memory, right not beyond left", image, 3, 0, 3, 5, memory + "right must be strictly greater than left"},
        {"memory, top not beyond bottom", image, 0, 4, 5, 2, memory + "top must be strictly greater than bottom"},
        {"memory, x1 <= 0 with good y", image, -5, 0, 0, 5, memory + "region does not intersect with image"},
        {"memory, x0 past the right edge", image, 10, 0, 12, 5, memory + "region does not intersect with image"},
        {"memory, y0 past the bottom edge", image, 0, 10, 5, 12, memory + "region does not intersect with image"},
        {"blank, right not beyond left", *blank, 3, 0, 2, 5, empty + "right must be strictly greater than left"},
        {"blank, top not beyond bottom", *blank, 0, 3, 5, 3, empty + "top must be strictly greater than bottom"},
        {"blank, far outside is fine", *blank, 50, 50, 51, 51, ""},
    };
    for (const auto& c : cases) {
        const auto reader = c.image.get_source()->create_reader();
        EXPECT_EQ(error_of([&] { reader->read_region(c.x0, c.y0, c.x1, c.y1); }), c.error) << c.name;
    }
}

// A header as a reopened file reports it.
class header_only_file : public input_image_file {
public:
    // The test works with header fields, so these overrides deliver nothing: a null region, and a
    // buffer left untouched.
    boost::shared_ptr<kalvo_image> read_region(int, int, int, int) override { return {}; }
    void read_data_from_file(float_image&, int, int, int, int) override {}
};

TEST(kalvo_file_reader, reopened_file_must_match_the_first_header) {
    const std::string prefix = "kalvo_file_reader() Error: ";
    const std::string modified = " been modified in the file while processing the file.";
    header_only_file recorded;
    recorded.channels = {"R", "G", "B"};
    recorded.data_window = make(-2, -2, 11, 11);
    recorded.display_window = make(0, 0, 9, 9);
    for (const char* name : {"R", "G", "B"}) recorded.channel_data_types[name] = kalvo_data_type("16f");

    struct case_t {
        const char* name;
        const char* path;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(header_only_file&);
        std::string error;
    };
    // The file extension selects the comparison, regardless of letter case. "exr" and "cxr" names
    // compare both windows, data window first, as the case that changes both shows. The "png" name
    // ignores the data window and reports a changed display window as changed dimensions. Channels
    // may come back in another order, but a name added, renamed or given another type is refused.
    const case_t cases[] = {
        {"unchanged", "a.exr", [](header_only_file&) {}, ""},
        {"channels in another order", "a.exr", [](header_only_file& f) { f.channels = {"B", "R", "G"}; }, ""},
        {"exr data window", "a.EXR", [](header_only_file& f) { f.data_window = make(-2, -2, 11, 12); },
         prefix + "the data window has" + modified},
        {"exr data window before display window", "a.cxr",
         [](header_only_file& f) {
             f.data_window = make(0, 0, 1, 1);
             f.display_window = make(0, 0, 1, 1);
         },
         prefix + "the data window has" + modified},
        {"exr display window", "a.exr", [](header_only_file& f) { f.display_window = make(0, 0, 9, 8); },
         prefix + "the display window has" + modified},
        {"other format ignores the data window", "a.png",
         [](header_only_file& f) { f.data_window = make(0, 0, 1, 1); }, ""},
        {"other format, size", "a.png", [](header_only_file& f) { f.display_window = make(0, 0, 10, 9); },
         prefix + "the image dimensions have" + modified},
        {"channel added", "a.exr", [](header_only_file& f) { f.channels.push_back("A"); },
         prefix + "the channels have" + modified},
        {"channel renamed", "a.exr", [](header_only_file& f) { f.channels[2] = "Z"; },
         prefix + "the channels have" + modified},
        {"half to float", "a.exr", [](header_only_file& f) { f.channel_data_types["G"] = kalvo_data_type("32f"); },
         prefix + "the data type for channel G has" + modified},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy of the recorded header, so changes do not add up from
        // one case to the next.
        header_only_file reopened = recorded;
        c.change(reopened);
        EXPECT_EQ(error_of([&] {
                      kalvo_file_reader::check_unchanged(reopened, c.path, recorded.channels, recorded.data_window,
                                                         recorded.display_window, recorded.channel_data_types);
                  }),
                  c.error)
            << c.name;
    }
    // An empty file name is refused by the constructor itself, with an error of its own, although
    // the recorded header is complete.
    EXPECT_EQ(error_of([&] {
                  kalvo_file_reader("", recorded.channels, recorded.data_window, recorded.display_window,
                                    recorded.channel_data_types);
              }),
              prefix + "no filename is associated with the image.");
}

}  // namespace
