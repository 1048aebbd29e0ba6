#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <iosfwd>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "module/image/kalvo_data_type.h"
#include "module/tiles/kalvo_tile.h"
#include "module/tiles/kalvo_tile_info.h"

class kalvo_image;
class output_image_file;
class py_image_info;

// Heap orders: each is "a comes after b", so the heap's front has the smallest key.
struct compare_tile_min {  // pending tiles, by top row
    bool operator()(const boost::shared_ptr<kalvo_tile_info>& a, const boost::shared_ptr<kalvo_tile_info>& b) const {
        return a->top > b->top;
    }
};
struct compare_tile_max {  // open tiles, by last row
    bool operator()(const boost::shared_ptr<kalvo_tile>& a, const boost::shared_ptr<kalvo_tile>& b) const {
        return a->last_row > b->last_row;
    }
};
struct compare_tile_num {  // painting order, by number
    bool operator()(const boost::shared_ptr<kalvo_tile>& a, const boost::shared_ptr<kalvo_tile>& b) const {
        return a->number > b->number;
    }
};

// Puts a frame together from tiles band by band, top down: a tile is opened when the bands reach
// its top row and released once they pass its last row, so only one band and the tile rows
// crossing it are in memory. Frame coordinates are y down, from the frame's top-left pixel.
class kalvo_tile_assembler {
public:
    // Every listed channel maps to "8" until the tiles raise it.
    kalvo_tile_assembler(int width, int height, const std::vector<std::string>& channels);

    // Queues the tiles, raises the bit depths of the listed channels to the tiles' (other tile
    // channels are neither mapped nor painted) and makes the data window the bounding box of the
    // tiles' visible data, cut to the frame. Tiles with an empty data window are skipped.
    void add_tiles(const std::vector<boost::shared_ptr<kalvo_tile_info>>& tiles);

    // Rows first..last (inclusive) counted from the data window's top, over its width; called for
    // consecutive bands from row 0 down. Where no tile has data every channel is 0.
    boost::shared_ptr<kalvo_image> get_next_block_of_scanlines(int first, int last);

    // The output file for the frame, and the rows of each band: about 70,000,000 bytes of float
    // samples, a whole number of the info's tile rows.
    boost::shared_ptr<output_image_file> open_output_file(const boost::filesystem::path& path,
                                                          const py_image_info& info, int& rows_per_band) const;

    // Writes every band in turn, then completes the file; progress lines go to `progress`.
    // An empty data window is written as one 1 × 1 block.
    void write_to_file(const boost::filesystem::path& path, const py_image_info& info, std::ostream& progress);

    const quelmar::graphics2d::boundrect2& get_data_window() const { return m_data_window; }
    const kalvo_file_channel_map& get_file_channel_map() const { return m_file_channel_map; }

private:
    // Opens the tiles starting by frame row `last`, releases those ending before `first` and
    // queues the open ones for painting.
    void set_active_tiles(int first, int last);
    void write_bands(output_image_file& file, int rows_per_band, std::ostream& progress);

    int m_width;
    int m_height;
    std::vector<std::string> m_channels;
    kalvo_file_channel_map m_file_channel_map;
    quelmar::graphics2d::boundrect2 m_data_window;
    quelmar::graphics2d::boundrect2 m_clamp_window;
    std::vector<boost::shared_ptr<kalvo_tile_info>> m_pending;  // heap by compare_tile_min
    std::vector<boost::shared_ptr<kalvo_tile>> m_active;        // heap by compare_tile_max
    std::vector<boost::shared_ptr<kalvo_tile>> m_current;       // heap by compare_tile_num
};
