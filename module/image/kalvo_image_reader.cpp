/*
 * Turns a float buffer in memory, a blank image or a file on disk into pixels, either as the whole
 * data window or as a region in a new image. Regions arrive as half-open ranges counted y-down
 * from the display window's corner, while windows are inclusive and buffer rows run bottom-up, so
 * the in-memory path converts between these conventions. The file path opens and re-checks its
 * file in the constructor, then reads through that handle until clean() drops it; later reads
 * throw. The other two readers have nothing to give up in clean().
 */
#include "module/image/kalvo_image_reader.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstring>
#include <utility>
#include <stdexcept>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "module/files/kalvo_file_factory.h"
#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"

using quelmar::graphics2d::boundrect2;
using float_image = quelmar_image::image<float>;

namespace {

// Rejects reversed and empty ranges alike: the ends are exclusive, so x0 = 5 with x1 = 5 covers no
// pixel and throws. Both region readers that call this rely on it for sizes of at least 1. The
// prefix names the calling method in the message.
void check_region(int x0, int y0, int x1, int y1, const std::string& prefix) {
    if (x0 >= x1) throw std::runtime_error(prefix + "right must be strictly greater than left");
    if (y0 >= y1) throw std::runtime_error(prefix + "top must be strictly greater than bottom");
}

}  // namespace

kalvo_image_reader::~kalvo_image_reader() = default;

// --- in-memory ----------------------------------------------------------------------------

kalvo_in_memory_reader::kalvo_in_memory_reader(const boost::shared_ptr<float_image>& image,
                                               const boundrect2& data_window, const boundrect2& display_window)
    : m_image(image), m_data_window(data_window), m_display_window(display_window) {}

// Hands out a copy, because m_image is shared with the source and a caller may change the pixels
// it receives.
boost::shared_ptr<float_image> kalvo_in_memory_reader::read_image() { return boost::make_shared<float_image>(*m_image); }

// Clips the region to the display window, then copies the part that the data window covers. The
// result's windows stay in the source's absolute coordinates.
boost::shared_ptr<kalvo_image> kalvo_in_memory_reader::read_region(int x0, int y0, int x1, int y1) {
    const std::string prefix = "kalvo_in_memory_reader.read_region() Error: ";
    check_region(x0, y0, x1, y1, prefix);
    const int width = kalvo_window::width(m_display_window);
    const int height = kalvo_window::height(m_display_window);
    // Since x1 and y1 are exclusive, a region that merely touches an edge is outside: with width
    // 100, x0 = 100 fails and so does x1 = 0.
    if (!(x0 <= width - 1 && x1 > 0 && y0 <= height - 1 && y1 > 0)) {
        throw std::runtime_error(prefix + "region does not intersect with image");
    }

    auto result = boost::make_shared<kalvo_image>(0, 0);
    const int p0 = m_display_window.minimum.x;
    const int q0 = m_display_window.minimum.y;
    // Shifts the clipped region by the display window's corner and subtracts 1 to get inclusive
    // maxima. For a display window of x 10..109 (width 100), x0 = -5 and x1 = 30 give x 10..39.
    result->set_display_window(p0 + std::max(x0, 0), q0 + std::max(y0, 0), p0 + std::min(x1, width) - 1,
                               q0 + std::min(y1, height) - 1);
    std::vector<std::string> channels;
    m_image->get_channel_names(&channels);
    const boundrect2 overlap = kalvo_window::intersection(result->get_display_window(), m_data_window);
    // The region can lie inside the display window and still miss the data window. The result then
    // has no data, but it keeps the source's channel names, with zero planes.
    if (kalvo_window::is_empty(overlap)) {
        float_image& pixels = result->get_image();
        for (const auto& name : channels) pixels.clean_buffer(name);
        result->make_data_window_empty();
        return result;
    }

    result->set_data_window(overlap);
    float_image& pixels = result->get_image();
    const int out_width = kalvo_window::width(overlap);
    const int out_height = kalvo_window::height(overlap);
    pixels.set_size(out_width, out_height);
    // The buffer starts at the data window's left column and bottom row, so the row offset is
    // measured from maximum.y. With data rows y 0..99 and an overlap of y 10..39, first_row is 60:
    // output row 0 (y = 39) comes from source row 60 and output row 29 (y = 10) from row 89.
    const int column = overlap.minimum.x - m_data_window.minimum.x;
    const int first_row = m_data_window.maximum.y - overlap.maximum.y;
    const float_image& source = *m_image;
    for (const auto& name : channels) {
        float* out = pixels.get_buffer(name, 0);
        const float* in = source.get_buffer(name, 0, false);
        // Each output row is written once and depends on no other row, so the blocks can be
        // processed in any order.
        quelmar_image::for_row_blocks(0, out_height, [&](int r0, int r1) {
            for (int r = r0; r < r1; ++r) {
                // Copied row by row because the two images have their own strides. The overlap
                // lies within the data window, so column + out_width stays inside the source row
                // as long as the buffer has the data window's size.
                std::memcpy(quelmar_image::plane_row(out, r, pixels.row_stride),
                            quelmar_image::plane_row(in, first_row + r, source.row_stride) + column,
                            static_cast<std::size_t>(out_width) * sizeof(float));
            }
        });
    }
    return result;
}

// Nothing to release: the shared buffer is kept until the reader is destroyed, and reading still
// works after this call.
void kalvo_in_memory_reader::clean() {}

// --- blank --------------------------------------------------------------------------------

kalvo_blank_reader::kalvo_blank_reader(int width, int height, const std::vector<std::string>& channels)
    : m_width(width), m_height(height), m_channels(channels) {}

// Each listed channel becomes a zero plane of the blank image's full size.
boost::shared_ptr<float_image> kalvo_blank_reader::read_image() {
    auto pixels = boost::make_shared<float_image>(m_width, m_height);
    for (const auto& name : m_channels) pixels->clean_buffer(name);
    return pixels;
}

// Only the differences x1 - x0 and y1 - y0 are used, so x 10..30 gives 20 columns wherever the
// region lies, and its position is not recorded in the result.
boost::shared_ptr<kalvo_image> kalvo_blank_reader::read_region(int x0, int y0, int x1, int y1) {
    check_region(x0, y0, x1, y1, "kalvo_blank_reader.read_region() Error: ");
    auto result = boost::make_shared<kalvo_image>(0, 0);
    float_image& pixels = result->get_image();
    pixels.purge();
    // The size has to be set before the planes are cleared, so that the zeros cover the whole
    // region.
    pixels.set_size(x1 - x0, y1 - y0);
    for (const auto& name : m_channels) pixels.clean_buffer(name);
    result->set_windows_to_image_size();
    return result;
}

void kalvo_blank_reader::clean() {}

// --- file ---------------------------------------------------------------------------------

kalvo_file_reader::kalvo_file_reader(const boost::filesystem::path& path, std::vector<std::string> channels,
                                     const boundrect2& data_window, const boundrect2& display_window,
                                     const kalvo_file_channel_map& file_channel_map) {
    if (path.empty()) throw std::runtime_error("kalvo_file_reader() Error: no filename is associated with the image.");
    auto file = kalvo_file_factory::open_input_file(path);
    // Checked before m_file is set: if the file differs, the constructor throws, no reader comes
    // into being and the local handle is dropped.
    check_unchanged(*file, path, std::move(channels), data_window, display_window, file_channel_map);
    m_file = file;
}

// Throws at the first difference found, in the order windows, channel names, channel types; the
// message names that one alone.
void kalvo_file_reader::check_unchanged(const input_image_file& file, const boost::filesystem::path& path,
                                        std::vector<std::string> channels, const boundrect2& data_window,
                                        const boundrect2& display_window,
                                        const kalvo_file_channel_map& file_channel_map) {
    const std::string prefix = "kalvo_file_reader() Error: ";
    if (!kalvo_file_factory::is_exr_extension(kalvo_file_factory::lower_case_extension(path))) {
        if (file.display_window != display_window) {
            throw std::runtime_error(prefix +
                                     "the image dimensions have been modified in the file while processing the file.");
        }
    } else {
        if (file.data_window != data_window) {
            throw std::runtime_error(prefix + "the data window has been modified in the file while processing the file.");
        }
        if (file.display_window != display_window) {
            throw std::runtime_error(prefix +
                                     "the display window has been modified in the file while processing the file.");
        }
    }

    // Sorted copies make the comparison independent of channel order: B, G, R equals R, G, B. An
    // added, missing or repeated name still counts as a change.
    std::vector<std::string> file_channels = file.channels;
    std::sort(file_channels.begin(), file_channels.end());
    std::sort(channels.begin(), channels.end());
    if (file_channels != channels) {
        throw std::runtime_error(prefix + "the channels have been modified in the file while processing the file.");
    }
    // A channel that lacks an entry in either map counts as changed, just like one whose type
    // differs. The iterators are tested against end() before they are dereferenced.
    for (const auto& name : file_channels) {
        const auto now = file.channel_data_types.find(name);
        const auto before = file_channel_map.find(name);
        const bool same = now != file.channel_data_types.end() && before != file_channel_map.end() &&
                          now->second == before->second;
        if (!same) {
            throw std::runtime_error(prefix + "the data type for channel " + name +
                                     " has been modified in the file while processing the file.");
        }
    }
}

// Reads by the reopened file's own data window, passing its inclusive corners in absolute
// coordinates.
boost::shared_ptr<float_image> kalvo_file_reader::read_image() {
    if (!m_file) throw std::runtime_error("kalvo_file_reader.read_image() Error: the file has been released.");
    auto pixels = boost::make_shared<float_image>();
    const boundrect2& window = m_file->data_window;
    m_file->read_data_from_file(*pixels, window.minimum.x, window.minimum.y, window.maximum.x, window.maximum.y);
    return pixels;
}

// The coordinates go on unchanged; unlike in the other readers, the region is not checked here but
// left to the open file.
boost::shared_ptr<kalvo_image> kalvo_file_reader::read_region(int x0, int y0, int x1, int y1) {
    if (!m_file) throw std::runtime_error("kalvo_file_reader.read_region() Error: the file has been released.");
    return m_file->read_region(x0, y0, x1, y1);
}

// Drops this reader's reference to the file. Calling it again does no harm, but both read methods
// throw from then on.
void kalvo_file_reader::clean() { m_file.reset(); }
