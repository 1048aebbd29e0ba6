#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "module/files/py_image_info.h"
#include "module/image/kalvo_image.h"
#include "module/tiles/kalvo_tile_assembler.h"
#include "tests/cpp/base/test_support.h"
#include "tests/cpp/files/exr_test_files.h"
#include "tests/cpp/image/image_test_support.h"

namespace {

using namespace core_test;
using kalvo_window::make;
using tile_list = std::vector<boost::shared_ptr<kalvo_tile_info>>;
using channel_values = std::map<std::string, float>;

// Which readers the tiles of one test opened, in order, whether each is still held, and the
// regions read from them.
struct reader_log {
    std::vector<std::pair<std::string, boost::weak_ptr<kalvo_image_reader>>> readers;
    std::vector<std::string> regions;

    std::vector<std::string> opened() const {
        std::vector<std::string> names;
        for (const auto& r : readers) names.push_back(r.first);
        return names;
    }
    std::vector<std::string> held() const {
        std::vector<std::string> names;
        for (const auto& r : readers) {
            if (!r.second.expired()) names.push_back(r.first);
        }
        return names;
    }
};

class logged_reader : public kalvo_image_reader {
public:
    logged_reader(boost::shared_ptr<kalvo_image_reader> reader, std::string name, reader_log* log)
        : m_reader(std::move(reader)), m_name(std::move(name)), m_log(log) {}
    boost::shared_ptr<float_image> read_image() override { return m_reader->read_image(); }
    boost::shared_ptr<kalvo_image> read_region(int x0, int y0, int x1, int y1) override {
        m_log->regions.push_back(m_name + " " + std::to_string(x0) + "," + std::to_string(y0) + "," +
                                 std::to_string(x1) + "," + std::to_string(y1));
        return m_reader->read_region(x0, y0, x1, y1);
    }
    void clean() override { m_reader->clean(); }

private:
    boost::shared_ptr<kalvo_image_reader> m_reader;
    std::string m_name;
    reader_log* m_log;
};

// An in-memory tile that notes every reader made from it, clones included.
class logged_source : public kalvo_in_memory_source {
public:
    logged_source(const kalvo_in_memory_source& source, std::string name, reader_log* log)
        : kalvo_in_memory_source(source), m_name(std::move(name)), m_log(log) {}
    boost::shared_ptr<kalvo_image_source> clone() const override { return boost::make_shared<logged_source>(*this); }
    boost::shared_ptr<kalvo_image_reader> create_reader() const override {
        auto reader = boost::make_shared<logged_reader>(kalvo_in_memory_source::create_reader(), m_name, m_log);
        m_log->readers.emplace_back(m_name, reader);
        return reader;
    }

private:
    std::string m_name;
    reader_log* m_log;
};

// A width × height tile whose channels hold one value each over `data` (relative to the tile's
// top-left corner, y down; the whole tile by default), each channel of the given file type.
kalvo_image tile_image(int width, int height, const channel_values& values, const std::string& type = "16f",
                       boundrect2 data = make(1, 1, 0, 0)) {
    const boundrect2 display = make(0, 0, width - 1, height - 1);
    if (kalvo_window::is_empty(data)) data = display;
    auto pixels = boost::make_shared<float_image>(kalvo_window::width(data), kalvo_window::height(data));
    kalvo_file_channel_map map;
    for (const auto& v : values) {
        pixels->clean_buffer(v.first, v.second);
        map[v.first] = kalvo_data_type(type);
    }
    return kalvo_image(boost::make_shared<kalvo_in_memory_source>(pixels, data, display, map));
}

kalvo_image logged_tile(const kalvo_image& tile, const std::string& name, reader_log* log) {
    const auto& source = static_cast<const kalvo_in_memory_source&>(*tile.get_source());
    return kalvo_image(boost::make_shared<logged_source>(source, name, log));
}

struct placed {
    kalvo_image image;
    int left, bottom;
};

tile_list tile_infos(const std::vector<placed>& tiles) {
    tile_list infos;
    for (const auto& t : tiles) {
        infos.push_back(boost::make_shared<kalvo_tile_info>(static_cast<int>(infos.size()) + 1, t.image, t.left,
                                                            t.bottom));
    }
    return infos;
}

// The assembled data window, every channel's samples in frame rows top down.
struct frame {
    boundrect2 window;
    std::map<std::string, std::vector<float>> planes;

    // Frame coordinates, y down; 0 outside the data window, as a written file reads.
    float at(const std::string& name, int x, int y) const {
        if (x < window.minimum.x || x > window.maximum.x || y < window.minimum.y || y > window.maximum.y) return 0;
        const int w = kalvo_window::width(window);
        return planes.at(name)[static_cast<size_t>(y - window.minimum.y) * w + (x - window.minimum.x)];
    }
};

// Builds every band of `band_rows` rows, top down, as the band loop does.
frame assemble(kalvo_tile_assembler& assembler, const std::vector<std::string>& channels, int band_rows) {
    frame f{assembler.get_data_window(), {}};
    const int w = kalvo_window::width(f.window);
    const int rows = kalvo_window::height(f.window);
    for (int first = 0; first < rows; first += band_rows) {
        const int last = std::min(first + band_rows - 1, rows - 1);
        const auto band = assembler.get_next_block_of_scanlines(first, last);
        const int h = last - first + 1;
        EXPECT_EQ(band->get_display_window(), make(0, 0, w - 1, h - 1));
        EXPECT_EQ(band->get_data_window(), band->get_display_window());
        // Only the listed channels: a tile's extra plane never reaches the band.
        std::vector<std::string> names = channels;
        std::sort(names.begin(), names.end());
        EXPECT_EQ(band->get_channels(), names);
        for (const auto& name : channels) {
            auto& plane = f.planes[name];
            for (int r = 0; r < h; ++r) {
                const float* row = band->get_image().get_buffer(name, h - 1 - r, false);
                plane.insert(plane.end(), row, row + w);
            }
        }
    }
    return f;
}

const std::vector<std::string> rgba = {"R", "G", "B", "A"};

TEST(kalvo_tile_assembler, data_window_is_the_bounding_box_of_the_visible_tile_data_cut_to_the_frame) {
    const channel_values red = {{"R", 1}};
    struct case_t {
        const char* name;
        std::vector<placed> tiles;
        boundrect2 want;
    };
    const std::vector<case_t> cases = {
        {"one tile", {{tile_image(100, 100, red), 10, 20}}, make(10, 360, 109, 459)},
        {"two tiles", {{tile_image(100, 100, red), 10, 20}, {tile_image(50, 40, red), 600, 400}},
         make(10, 40, 639, 459)},
        {"partly outside the frame", {{tile_image(100, 100, red), -30, -40}}, make(0, 420, 69, 479)},
        // The union comes before the cut: a tile wholly right of the frame reaches its right edge.
        {"one tile right of the frame", {{tile_image(10, 10, red), 0, 0}, {tile_image(10, 10, red), 700, 0}},
         make(0, 470, 639, 479)},
        {"tile data smaller than the tile", {{tile_image(100, 100, red, "16f", make(20, 30, 39, 59)), 10, 20}},
         make(30, 390, 49, 419)},
        // Data wholly right of the tile's own rectangle is not visible at all.
        {"tile data outside the tile",
         {{tile_image(10, 10, red), 0, 0}, {tile_image(10, 10, red, "16f", make(20, 0, 29, 9)), 100, 100}},
         make(0, 470, 9, 479)},
        {"every tile empty",
         {{tile_image(10, 10, red, "16f", make(20, 0, 29, 9)), 0, 0}, {kalvo_image(10, 0), 5, 5}},
         kalvo_window::empty()},
        {"no tile inside the frame", {{tile_image(10, 10, red), 1000, 0}}, kalvo_window::empty()},
    };
    for (const auto& c : cases) {
        kalvo_tile_assembler assembler(640, 480, {"R"});
        assembler.add_tiles(tile_infos(c.tiles));
        EXPECT_EQ(assembler.get_data_window(), c.want) << c.name;
    }
    kalvo_tile_assembler assembler(640, 480, {"R"});
    EXPECT_EQ(error_of([&] { assembler.add_tiles({}); }),
              "kalvo_tile_assembler.add_tiles() Error: there's no valid tile to assemble.");
}

TEST(kalvo_tile_assembler, listed_channels_take_the_largest_depth_and_others_stay_out_of_the_map) {
    struct case_t {
        const char* name;
        std::vector<std::pair<std::string, std::string>> tiles;  // channel set of each tile, its type
        kalvo_file_channel_map want;
    };
    const kalvo_data_type eight(8, false, false);
    const std::vector<case_t> cases = {
        {"no tile maps the channels", {{"", "16f"}}, {{"A", eight}, {"R", eight}}},
        {"half then float", {{"RA", "16f"}, {"R", "32f"}}, {{"A", {16, false, false}}, {"R", {32, false, false}}}},
        {"unsigned integer", {{"R", "32ui"}}, {{"A", eight}, {"R", {32, false, false}}}},
        {"extra plane", {{"RZ", "32f"}}, {{"A", eight}, {"R", {32, false, false}}}},
    };
    for (const auto& c : cases) {
        std::vector<placed> tiles;
        for (const auto& t : c.tiles) {
            channel_values values;
            for (char name : t.first) values[std::string(1, name)] = 0.5f;
            if (values.empty()) values["G"] = 0.5f;
            tiles.push_back({tile_image(4, 4, values, t.second), 0, 0});
        }
        kalvo_tile_assembler assembler(8, 8, {"R", "A"});
        assembler.add_tiles(tile_infos(tiles));
        EXPECT_EQ(assembler.get_file_channel_map(), c.want) << c.name;
    }
}

// Frame 12 × 10: tile 1 (R 1, G 2, with alpha 0.5) at left 1, bottom 2; tile 2 (R 3, no alpha,
// an extra plane Z) overlapping it at left 4, bottom 4; tile 3 lies before tile 2 in the frame
// but was added later, covering a corner of both.
TEST(kalvo_tile_assembler, later_tiles_win_and_missing_channels_are_filled_whatever_the_band_height) {
    std::vector<placed> tiles = {
        {tile_image(6, 5, {{"R", 1}, {"G", 2}, {"B", 0.25f}, {"A", 0.5f}}), 1, 2},
        {tile_image(5, 4, {{"R", 3}, {"G", 4}, {"B", 5}, {"Z", 9}}), 4, 4},
        {tile_image(2, 2, {{"R", 7}, {"G", 8}, {"B", 6}, {"A", 1}}), 3, 6},
    };
    // Frame rectangles, y down: tile 1 x 1..6, y 3..7; tile 2 x 4..8, y 2..5; tile 3 x 3..4, y 2..3.
    struct pixel {
        int x, y;
        float r, a;
    };
    const pixel want[] = {
        {1, 3, 1, 0.5f}, {6, 7, 1, 0.5f}, {4, 6, 1, 0.5f}, {4, 5, 3, 1},  {8, 2, 3, 1}, {6, 3, 3, 1},
        {3, 2, 7, 1},    {4, 3, 7, 1},    {5, 3, 3, 1},    {3, 4, 1, 0.5f}, {0, 3, 0, 0}, {1, 2, 0, 0},
        {8, 7, 0, 0},    {11, 9, 0, 0},
    };
    for (int band_rows : {1, 2, 3, 100}) {
        kalvo_tile_assembler assembler(12, 10, rgba);
        assembler.add_tiles(tile_infos(tiles));
        ASSERT_EQ(assembler.get_data_window(), make(1, 2, 8, 7));
        const frame f = assemble(assembler, rgba, band_rows);
        for (const auto& p : want) {
            const std::string where = "band rows " + std::to_string(band_rows) + " at " + std::to_string(p.x) +
                                      "," + std::to_string(p.y);
            EXPECT_EQ(f.at("R", p.x, p.y), p.r) << where;
            EXPECT_EQ(f.at("A", p.x, p.y), p.a) << where;
        }
        EXPECT_EQ(f.at("G", 5, 3), 4) << band_rows;
        EXPECT_EQ(f.at("B", 2, 4), 0.25f) << band_rows;
    }
}

// Tiles open when the bands reach their top row and are released once the bands pass them.
TEST(kalvo_tile_assembler, tiles_are_opened_by_their_band_and_released_after_it) {
    reader_log log;
    const channel_values red = {{"R", 1}};
    // Frame 8 × 12, y down: "top" rows 0..3, "middle" 4..7, "bottom" 8..11, "tall" 2..9.
    const std::vector<placed> tiles = {
        {logged_tile(tile_image(4, 4, red), "bottom", &log), 0, 0},
        {logged_tile(tile_image(4, 4, red), "top", &log), 0, 8},
        {logged_tile(tile_image(4, 4, red), "middle", &log), 4, 4},
        {logged_tile(tile_image(2, 8, red), "tall", &log), 6, 2},
    };
    kalvo_tile_assembler assembler(8, 12, {"R"});
    assembler.add_tiles(tile_infos(tiles));
    EXPECT_TRUE(log.readers.empty());
    struct band_t {
        int first, last;
        std::vector<std::string> opened, held;
    };
    const band_t bands[] = {
        {0, 1, {"top"}, {"top"}},
        {2, 3, {"top", "tall"}, {"top", "tall"}},
        {4, 6, {"top", "tall", "middle"}, {"tall", "middle"}},
        {7, 7, {"top", "tall", "middle"}, {"tall", "middle"}},
        {8, 9, {"top", "tall", "middle", "bottom"}, {"tall", "bottom"}},
        {10, 11, {"top", "tall", "middle", "bottom"}, {"bottom"}},
    };
    for (const auto& b : bands) {
        assembler.get_next_block_of_scanlines(b.first, b.last);
        EXPECT_EQ(log.opened(), b.opened) << "band " << b.first;
        EXPECT_EQ(log.held(), b.held) << "band " << b.first;
    }
}

// Tiles hanging over the frame's edges are read only over the frame's columns, and a tile beside
// the frame is not read at all: the band never grows past the frame.
TEST(kalvo_tile_assembler, tiles_are_read_only_over_the_frame_columns) {
    reader_log log;
    // Frame 8 × 4, y down: "left" x -3..2, y 0..1; "right" x 5..10, y 2..3; "away" x 20..21, y 2..3.
    const std::vector<placed> tiles = {
        {logged_tile(tile_image(6, 2, {{"R", 1}}), "left", &log), -3, 2},
        {logged_tile(tile_image(6, 2, {{"R", 2}}), "right", &log), 5, 0},
        {logged_tile(tile_image(2, 2, {{"R", 3}}), "away", &log), 20, 0},
    };
    struct case_t {
        int band_rows;
        std::vector<std::string> regions;
    };
    const case_t cases[] = {
        {4, {"left 3,0,6,2", "right 0,0,3,2"}},
        {3, {"left 3,0,6,2", "right 0,0,3,1", "right 0,1,3,2"}},
    };
    for (const auto& c : cases) {
        log = reader_log();
        kalvo_tile_assembler assembler(8, 4, {"R"});
        assembler.add_tiles(tile_infos(tiles));
        ASSERT_EQ(assembler.get_data_window(), make(0, 0, 7, 3));
        const frame f = assemble(assembler, {"R"}, c.band_rows);
        EXPECT_EQ(log.regions, c.regions) << c.band_rows;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                const float want = y < 2 ? (x <= 2 ? 1 : 0) : (x >= 5 ? 2 : 0);
                EXPECT_EQ(f.at("R", x, y), want) << c.band_rows << " at " << x << "," << y;
            }
        }
    }
}

// Painting a tile that lies inside the band leaves the band's buffer where it is: no snapshot.
TEST(kalvo_tile_assembler, painting_inside_the_band_keeps_the_band_buffer) {
    auto band = kalvo_image::create_kalvo_image(8, 4, {"R"});
    const float_image* before = &band->get_image();
    kalvo_image::copy_y_down(band.get(), tile_image(3, 2, {{"R", 5}}), 2, 1, {"R"});
    EXPECT_EQ(&band->get_image(), before);
    EXPECT_EQ(sample(*band, "R", 2, 1), 5);
    EXPECT_EQ(sample(*band, "R", 1, 1), 0);
}

float file_value(int x, int y) { return static_cast<float>(1 + x + 100 * y); }

// An OpenEXR tile file holding file_value in R over `data`.
kalvo_image exr_tile(const std::string& path, const boundrect2& data, const boundrect2& display) {
    write_float_r_exr(path, data, display, file_value);
    py_image_info info;
    return kalvo_image(boost::filesystem::path(path), info);
}

// File tiles whose data window is smaller than their display window, as read and as cropped
// before loading: a cropped one keeps its file positions, its display window's bottom row on the
// frame's bottom row.
TEST(kalvo_tile_assembler, file_tiles_with_a_smaller_data_window_or_cropped_before_loading) {
    base_test::temp_dir dir;
    const boundrect2 data = make(2, 3, 7, 8);
    const boundrect2 display = make(0, 0, 9, 9);
    struct case_t {
        const char* name;
        int frame_height;
        bool crop;
        int left, bottom;
        boundrect2 want;
        int dx, dy;  // frame position minus file position
    };
    const case_t cases[] = {
        {"placed", 20, false, 5, 5, make(7, 8, 12, 13), 5, 5},
        {"cropped, frame of the file's size", 10, true, 1, 1, make(2, 3, 7, 8), 0, 0},
        {"cropped, taller frame", 14, true, 1, 1, make(2, 7, 7, 12), 0, 4},
        {"cropped more than the data", 10, true, 3, 3, make(3, 3, 6, 6), 0, 0},
    };
    for (const auto& c : cases) {
        kalvo_image tile = exr_tile(dir / (std::string(c.name) + ".exr"), data, display);
        // Crop rectangles are y up, right and top exclusive: {1, 1, 9, 9} keeps display {1, 1, 8, 8}.
        if (c.crop) tile.crop(c.left, c.bottom, 10 - c.left, 10 - c.bottom);
        ASSERT_EQ(tile.get_source()->is_crop_in_sync(), !c.crop) << c.name;
        for (int band_rows : {1, 4, 100}) {
            kalvo_tile_assembler assembler(20, c.frame_height, {"R", "A"});
            assembler.add_tiles(tile_infos({{tile, c.left, c.bottom}}));
            ASSERT_EQ(assembler.get_data_window(), c.want) << c.name;
            const frame f = assemble(assembler, {"R", "A"}, band_rows);
            for (int y = c.want.minimum.y; y <= c.want.maximum.y; ++y) {
                for (int x = c.want.minimum.x; x <= c.want.maximum.x; ++x) {
                    ASSERT_EQ(f.at("R", x, y), file_value(x - c.dx, y - c.dy)) << c.name << " at " << x << "," << y;
                    ASSERT_EQ(f.at("A", x, y), 1) << c.name << " at " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
