#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/files/kalvo_image_file.h"
#include "module/image/kalvo_window.h"

namespace {

// The common writer part alone, as every output file builds it.
class fake_output_file : public output_image_file {
public:
    fake_output_file(const std::vector<std::string>& channels, const kalvo_file_channel_map& map,
                     const py_image_info& info)
        : output_image_file(channels, kalvo_window::make(0, 0, 9, 9), kalvo_window::make(-1, -1, 10, 10), map,
                            info) {}
    void write_block_of_scanlines(kalvo_image&, int) override {}
};

kalvo_file_channel_map map_of(std::initializer_list<const char*> names) {
    kalvo_file_channel_map map;
    for (const char* name : names) map[name] = kalvo_data_type("16f");
    return map;
}

TEST(output_image_file, map_is_checked_against_the_channels) {
    const std::string extra = "kalvo_image_file() Error: The image does not have a channel named '";
    const std::string extra_end = "' while the file channel map has a mapping for that channel.";
    const std::string missing = "kalvo_image_file() Error: There's no mapping for channel named '";
    const std::string missing_end = "' while the image has such a channel.";
    struct case_t {
        const char* name;
        std::vector<std::string> channels;
        kalvo_file_channel_map map;
        std::string error;  // empty: accepted
    };
    const case_t cases[] = {
        {"exact", {"R", "G", "B"}, map_of({"B", "G", "R"}), ""},
        {"no channels", {}, {}, ""},
        {"map maps A too", {"R", "G", "B"}, map_of({"A", "B", "G", "R"}), extra + "A" + extra_end},
        {"A has no mapping", {"R", "G", "B", "A"}, map_of({"B", "G", "R"}), missing + "A" + missing_end},
        {"first missing in list order", {"Z", "Y"}, {}, missing + "Z" + missing_end},
        {"map's extra name wins, by name order", {"R", "Q"}, map_of({"X", "C", "R"}), extra + "C" + extra_end},
    };
    const py_image_info info;
    for (const auto& c : cases) {
        std::string got;
        try {
            fake_output_file file(c.channels, c.map, info);
        } catch (const std::runtime_error& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.error) << c.name;
    }
}

TEST(output_image_file, takes_windows_map_and_properties) {
    py_image_info info;
    info.set_tile_size(32, 16);
    info.set_compression("piz");
    info.set_quality(45);
    info.set_timecode(kalvo_timecode(1, 2, 3, 4, true));
    const fake_output_file file({"G", "R"}, map_of({"G", "R"}), info);
    EXPECT_EQ(file.channels, (std::vector<std::string>{"G", "R"}));
    EXPECT_EQ(file.data_window, kalvo_window::make(0, 0, 9, 9));
    EXPECT_EQ(file.display_window, kalvo_window::make(-1, -1, 10, 10));
    EXPECT_EQ(file.channel_data_types, map_of({"G", "R"}));
    EXPECT_EQ(file.tile_width, 32);
    EXPECT_EQ(file.tile_height, 16);
    EXPECT_EQ(file.compression, "piz");
    EXPECT_TRUE(file.quality == boost::optional<int>(45));
    EXPECT_TRUE(file.timecode == boost::optional<kalvo_timecode>(kalvo_timecode(1, 2, 3, 4, true)));
    EXPECT_TRUE(file.metadata.empty());
}

TEST(assert_has_channels, compares_the_sorted_names) {
    const std::string refused = "w() Error: trying to write to file an image having channels different from final image "
                                "channels.";
    struct case_t {
        const char* name;
        std::vector<std::string> block;
        std::vector<std::string> channels;
        std::string error;
    };
    const case_t cases[] = {
        {"same names in another order", {"B", "G", "R"}, {"R", "G", "B"}, ""},
        {"both without channels", {}, {}, ""},
        {"block misses one", {"R", "G"}, {"R", "G", "B"}, refused},
        {"block has one more", {"A", "B", "G", "R"}, {"R", "G", "B"}, refused},
        {"same count, other name", {"R", "G", "Z"}, {"R", "G", "B"}, refused},
    };
    for (const auto& c : cases) {
        quelmar_image::image<float> block(2, 1);
        for (const auto& name : c.block) block.clean_buffer(name);
        std::string got;
        try {
            assert_has_channels(block, c.channels, "w() Error: ");
        } catch (const std::runtime_error& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.error) << c.name;
    }
}

}  // namespace
