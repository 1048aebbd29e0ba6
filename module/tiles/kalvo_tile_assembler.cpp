#include "module/tiles/kalvo_tile_assembler.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "module/files/exr_output_file.h"
#include "module/files/kalvo_file_factory.h"
#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"

using quelmar::graphics2d::boundrect2;

namespace {

// Where the tile's data lies in the frame, cut to the tile's own rectangle: data wholly outside it
// is not visible at all. A file image cropped before loading keeps its file's data window, with
// the file's bottom row on the frame's. Worked in 64 bits: only the cut result must fit an int,
// and the tile's rectangle does.
boundrect2 visible_region(const kalvo_tile_info& tile, int frame_height) {
    const boundrect2 data = tile.source->get_original_data_window();
    const boundrect2 display = tile.source->get_original_display_window();
    std::int64_t x = tile.left;
    std::int64_t y = tile.top;
    if (!tile.source->is_crop_in_sync()) {
        x = 0;
        y = std::int64_t{frame_height} - (std::int64_t{display.maximum.y} - display.minimum.y + 1);
    }
    const std::int64_t x0 = std::max<std::int64_t>(x + data.minimum.x - display.minimum.x, tile.left);
    const std::int64_t x1 = std::min<std::int64_t>(x + data.maximum.x - display.minimum.x,
                                                   std::int64_t{tile.left} + tile.width - 1);
    const std::int64_t y0 = std::max<std::int64_t>(y + data.minimum.y - display.minimum.y, tile.top);
    const std::int64_t y1 = std::min<std::int64_t>(y + data.maximum.y - display.minimum.y,
                                                   std::int64_t{tile.top} + tile.height - 1);
    if (x0 > x1 || y0 > y1) return kalvo_window::empty();
    return kalvo_window::make(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
}

// The tile's top row in the frame; its rectangle must lie in the 32-bit range, where the
// assembly works.
int tile_top(const kalvo_tile_info& tile, int frame_height) {
    const std::int64_t top = std::int64_t{frame_height} - tile.bottom - tile.height;
    const std::int64_t right = std::int64_t{tile.left} + tile.width - 1;
    const std::int64_t last_row = top + tile.height - 1;
    if (top < INT_MIN || right > INT_MAX || last_row > INT_MAX) {
        std::ostringstream message;
        message << "kalvo_tile_assembler.add_tiles() Error: tile " << tile.number << " of " << tile.width << " x "
                << tile.height << " at left " << tile.left << " and bottom " << tile.bottom
                << " reaches outside the 32-bit coordinate range";
        throw std::runtime_error(message.str());
    }
    return static_cast<int>(top);
}

boundrect2 bounding_box(const boundrect2& a, const boundrect2& b) {
    return kalvo_window::make(std::min(a.minimum.x, b.minimum.x), std::min(a.minimum.y, b.minimum.y),
                              std::max(a.maximum.x, b.maximum.x), std::max(a.maximum.y, b.maximum.y));
}

template <class T, class Compare>
void push(std::vector<T>& heap, const T& value, Compare compare) {
    heap.push_back(value);
    std::push_heap(heap.begin(), heap.end(), compare);
}

template <class T, class Compare>
T pop(std::vector<T>& heap, Compare compare) {
    std::pop_heap(heap.begin(), heap.end(), compare);
    T value = heap.back();
    heap.pop_back();
    return value;
}

}  // namespace

kalvo_tile_assembler::kalvo_tile_assembler(int width, int height, const std::vector<std::string>& channels)
    : m_width(width),
      m_height(height),
      m_channels(channels),
      m_data_window(kalvo_window::empty()),
      m_clamp_window(kalvo_window::make(0, 0, width - 1, height - 1)) {
    for (const auto& name : channels) m_file_channel_map[name] = kalvo_data_type(8, false, false);
}

void kalvo_tile_assembler::add_tiles(const std::vector<boost::shared_ptr<kalvo_tile_info>>& tiles) {
    if (tiles.empty()) {
        throw std::runtime_error("kalvo_tile_assembler.add_tiles() Error: there's no valid tile to assemble.");
    }
    for (const auto& tile : tiles) {
        if (kalvo_window::is_empty(tile->source->data_window)) continue;
        tile->top = tile_top(*tile, m_height);
        // Only the listed channels: a tile's extra plane is never painted, and mapping it would
        // make the output refuse the channel list.
        promote_data_type(m_file_channel_map, tile->source->file_channel_map);

        const boundrect2 region = visible_region(*tile, m_height);
        if (kalvo_window::is_empty(m_data_window)) {
            m_data_window = region;
        } else if (!kalvo_window::is_empty(region)) {
            m_data_window = bounding_box(m_data_window, region);
        }
        push(m_pending, tile, compare_tile_min());
    }
    m_data_window = kalvo_window::intersection(m_data_window, m_clamp_window);
}

void kalvo_tile_assembler::set_active_tiles(int first, int last) {
    while (!m_pending.empty() && m_pending.front()->top <= last) {
        push(m_active, boost::make_shared<kalvo_tile>(*m_pending.front(), m_height), compare_tile_max());
        pop(m_pending, compare_tile_min());
    }
    while (!m_active.empty() && m_active.front()->last_row < first) {
        pop(m_active, compare_tile_max());
    }
    for (const auto& tile : m_active) push(m_current, tile, compare_tile_num());
}

boost::shared_ptr<kalvo_image> kalvo_tile_assembler::get_next_block_of_scanlines(int first, int last) {
    const int first_row = first + m_data_window.minimum.y;
    const int last_row = last + m_data_window.minimum.y;
    auto band = kalvo_image::create_kalvo_image(kalvo_window::width(m_data_window), last - first + 1, m_channels);
    set_active_tiles(first_row, last_row);
    while (!m_current.empty()) {
        const auto tile = pop(m_current, compare_tile_num());
        const int v = std::max(first_row - tile->top, 0);
        const int e = std::min(tile->last_row, last_row) - tile->top + 1;
        // Only the columns inside the band: the band never grows, so it is never copied.
        const boost::shared_ptr<kalvo_image> region =
            tile->read_rows(v, e, m_data_window.minimum.x, m_data_window.maximum.x);
        if (!region) continue;
        for (const auto& name : m_channels) {
            if (!region->has_channel(name)) region->set_channel(name, name == "a" || name == "A" ? 1.0f : 0.0f);
        }
        kalvo_image::copy_y_down(band.get(), *region,
                                 std::max(tile->left, m_data_window.minimum.x) - m_data_window.minimum.x,
                                 std::max(tile->top - first_row, 0), m_channels);
    }
    return band;
}

boost::shared_ptr<output_image_file> kalvo_tile_assembler::open_output_file(const boost::filesystem::path& path,
                                                                            const py_image_info& info,
                                                                            int& rows_per_band) const {
    // The same arithmetic as the OpenEXR writer's chunks, so that a band goes out in one piece.
    const int tile_height = static_cast<int>(info.get_tile_height());
    rows_per_band = exr_rows_per_chunk(static_cast<int>(m_channels.size()), kalvo_window::width(m_data_window),
                                       tile_height);
    const boundrect2 display = kalvo_window::make(0, 0, m_width - 1, m_height - 1);
    return kalvo_file_factory::open_output_file(path, m_channels, m_data_window, display, m_file_channel_map, info);
}

void kalvo_tile_assembler::write_to_file(const boost::filesystem::path& path, const py_image_info& info,
                                         std::ostream& progress) {
    int rows_per_band = 1;
    const boost::shared_ptr<output_image_file> file = open_output_file(path, info, rows_per_band);
    if (kalvo_window::is_empty(m_data_window)) {
        // The pixel's data window is empty like the output's: an ImageMagick writer writes its
        // file once a block reaches the end of the output's data window.
        const boost::shared_ptr<kalvo_image> pixel = kalvo_image::create_kalvo_image(1, 1, m_channels);
        pixel->make_data_window_empty();
        file->write_block_of_scanlines(*pixel, 0);
        progress << "Assembling Progress: 100%" << std::endl;
    } else {
        write_bands(*file, rows_per_band, progress);
    }
    file->close();
}

void kalvo_tile_assembler::write_bands(output_image_file& file, int rows_per_band, std::ostream& progress) {
    const int rows = kalvo_window::height(m_data_window);
    int threshold = 1;
    for (int first = 0; first < rows;) {
        const int last = static_cast<int>(std::min<long long>(1LL * first + rows_per_band - 1, rows - 1));
        {
            // Released before the next band is built.
            const boost::shared_ptr<kalvo_image> band = get_next_block_of_scanlines(first, last);
            file.write_block_of_scanlines(*band, first);
        }
        // The band's last row index, not the rows written: a single band of 100 rows reports 99.
        const int percent = static_cast<int>(static_cast<double>(last) / static_cast<float>(rows) * 100.0 + 0.5);
        if (percent >= threshold) {
            progress << "Assembling Progress: " << percent << "%" << std::endl;
            threshold = percent + 1;
        }
        first = last + 1;
    }
}
