/*
 * Checks how py_kalvo_assembler takes in tiles and reports a bad setup. Tiles enter through
 * add_tile, size and channels are set separately, and assemble_to_file checks all three before it
 * writes. Messages go to a stream the caller passes in, so the tests hand over a string stream and
 * compare its text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "module/files/py_image_info.h"
#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"
#include "module/tiles/py_kalvo_assembler.h"
#include "tests/cpp/base/test_support.h"
#include "tests/cpp/image/image_test_support.h"

namespace {

using core_test::error_of;

// A tile of width or height 0 is skipped with a warning and takes no number.
TEST(py_kalvo_assembler, zero_sized_tiles_are_skipped_with_a_warning) {
    kalvo_image empty(4, 4);
    // The pixels stay 4 by 4; the empty display window is what makes this tile count as zero
    // sized.
    empty.set_display_window(kalvo_window::empty());
    const kalvo_image tile(4, 4);
    py_kalvo_assembler assembler;
    std::ostringstream out;
    assembler.add_tile(tile, 0, 0, out);
    assembler.add_tile(empty, 1, 1, out);
    assembler.add_tile(tile, 2, 2, out);
    EXPECT_EQ(out.str(),
              "TileAssembler.AddTile() Warning: the tile has at least one of width or height equal to 0. That tile "
              "will be skipped.\n");
    std::vector<int> numbers;
    // The third call yields number 2, not 3, because the skipped tile leaves no gap in the
    // numbering.
    for (const auto& info : assembler.get_tiles()) numbers.push_back(info->number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
}

// Tiles hold clones: a change to the image after adding it does not reach the assembly.
TEST(py_kalvo_assembler, tiles_are_independent_of_their_images) {
    auto image = kalvo_image::create_kalvo_image(4, 4, {"R"});
    py_kalvo_assembler assembler;
    std::ostringstream out;
    assembler.add_tile(*image, 0, 0, out);
    image->set_channel("R", 1.0f);
    const auto& source = *assembler.get_tiles().front()->source;
    // The channel was set on the image after the tile was added, so the stored source still has
    // nothing loaded.
    EXPECT_FALSE(source.is_loaded());
    EXPECT_NE(assembler.get_tiles().front()->source, image->get_source());
}

// The rows pin the order of the checks. The unset row lacks size, channels and tiles, yet reports
// the size; the 4 by 4 row without channels has no tiles either, yet reports the channels.
TEST(py_kalvo_assembler, size_and_channels_are_checked_before_the_tiles) {
    base_test::temp_dir dir;
    const std::string dimensions =
        "TileAssembler.AssembleToFile() Error: The dimensions for the final image has not been set. Please set the "
        "dimensions of the final image by calling TileAssembler.SetSize().";
    const std::string channels =
        "TileAssembler.AssembleToFile() Error: The list of channels for the final image is empty. Please set the list "
        "of channels by calling TileAssembler.SetChannels().";
    struct case_t {
        const char* name;
        int width, height;
        std::vector<std::string> channels;
        std::string want;
    };
    const case_t cases[] = {
        {"unset", 0, 0, {}, dimensions},
        {"negative width", -4, 4, {"R"}, dimensions},
        {"negative height", 4, -1, {"R"}, dimensions},
        {"no channels", 4, 4, {}, channels},
        {"no tiles", 4, 4, {"R"}, "kalvo_tile_assembler.add_tiles() Error: there's no valid tile to assemble."},
    };
    for (const auto& c : cases) {
        py_kalvo_assembler assembler;
        assembler.set_size(c.width, c.height);
        assembler.set_channels(c.channels);
        std::ostringstream out;
        const std::string path = dir / "out.exr";
        EXPECT_EQ(error_of([&] { assembler.assemble_to_file(path, py_image_info(), out); }), c.want) << c.name;
        // A refused setup must leave no output file behind, so the checks have to come before the
        // file is created.
        EXPECT_FALSE(boost::filesystem::exists(path)) << c.name;
        EXPECT_EQ(out.str(), "") << c.name;
    }
}

}  // namespace
