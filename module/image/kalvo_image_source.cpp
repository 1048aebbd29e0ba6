/*
 * Holds the state behind an image, namely its windows, channel types and float buffer, and
 * delivers the real pixels when they are needed. Loading a blank or file source runs through
 * read_pixels(), which creates a reader, reads and releases it; the result goes into a new
 * in-memory source that takes the old one's place. A crop changes the windows first and then calls
 * crop_image() with the offset. An in-memory source cuts its buffer at once, a blank one needs no
 * work, and a file source adds up the offsets and applies them after reading.
 */
#include "module/image/kalvo_image_source.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <stdexcept>

#include "QuelmarImageLibrary/src/composite.h"
#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_window.h"

using quelmar::graphics2d::boundrect2;
using quelmar::graphics2d::vector2;
using float_image = quelmar_image::image<float>;

// --- base ---------------------------------------------------------------------------------

kalvo_image_source::kalvo_image_source(const boost::shared_ptr<float_image>& image, const boundrect2& data_window,
                                       const boundrect2& display_window,
                                       const kalvo_file_channel_map& file_channel_map)
    : image(image), data_window(data_window), display_window(display_window), file_channel_map(file_channel_map) {}

// Copies the pixels rather than the pointer, so that a crop or reset of one source cannot reach
// the other. The clone() methods depend on this through the derived classes' implicit copy
// constructors. other.image must not be null.
kalvo_image_source::kalvo_image_source(const kalvo_image_source& other)
    : image(boost::make_shared<float_image>(*other.image)),
      data_window(other.data_window),
      display_window(other.display_window),
      file_channel_map(other.file_channel_map) {}

kalvo_image_source::~kalvo_image_source() = default;

boundrect2 kalvo_image_source::get_original_data_window() const { return data_window; }
boundrect2 kalvo_image_source::get_original_display_window() const { return display_window; }

std::vector<std::string> kalvo_image_source::get_channels() const {
    std::vector<std::string> names;
    image->get_channel_names(&names);
    return names;
}

// With an empty data window no reader is created, so a file source does not open or re-check its
// file. Otherwise the reader decides the extent: for a file that is the original data window,
// without the crops made since.
boost::shared_ptr<float_image> kalvo_image_source::read_pixels() const {
    if (kalvo_window::is_empty(data_window)) {
        set_image_to_one_transparent_black_pixel();
        // A copy is returned so that the caller's pixels are separate from this source's own
        // buffer, which was just reset.
        return boost::make_shared<float_image>(*image);
    }
    const auto reader = create_reader();
    auto pixels = reader->read_image();
    // Lets go of an open file as soon as the pixels are read; they live in their own image and do
    // not need it.
    reader->clean();
    return pixels;
}

boost::shared_ptr<float_image> kalvo_image_source::create_image_from_window(const boundrect2& window) const {
    auto out = boost::make_shared<float_image>(kalvo_window::width(window), kalvo_window::height(window));
    // The qualified call bypasses the override in kalvo_file_source: the names must be those of
    // the buffer, since that is what gets copied below.
    for (const auto& name : kalvo_image_source::get_channels()) out->clean_buffer(name);
    if (!kalvo_window::is_empty(data_window) &&
        !kalvo_window::is_empty(kalvo_window::intersection(data_window, window))) {
        // Offsets count from the left and from the bottom, as rows run bottom-up. A data window of
        // y 5..14 in a window of y 0..29 starts 29 - 14 = 15 rows up. They turn negative where the
        // data window reaches beyond the window's left or bottom edge.
        quelmar_image::operators::composite_copy<float>(*out, *image, data_window.minimum.x - window.minimum.x,
                                                        window.maximum.y - data_window.maximum.y);
    }
    return out;
}

// Const only towards the pointer: the buffer itself changes, for everyone who shares it. The names
// come from the virtual get_channels(), so a file source's still empty buffer receives the file's
// channels.
void kalvo_image_source::set_image_to_one_transparent_black_pixel() const {
    image->set_size(1, 1);
    for (const auto& name : get_channels()) image->clean_buffer(name);
}

// The leading :: reaches the free function; without it the name would resolve to this member,
// which takes no arguments.
void kalvo_image_source::synchronize_file_channel_map() {
    ::synchronize_file_channel_map(get_channels(), file_channel_map);
}

// --- in-memory ----------------------------------------------------------------------------

kalvo_in_memory_source::kalvo_in_memory_source(const boost::shared_ptr<float_image>& image,
                                               const boundrect2& data_window, const boundrect2& display_window,
                                               const kalvo_file_channel_map& file_channel_map)
    : kalvo_image_source(image, data_window, display_window, file_channel_map) {}

boost::shared_ptr<kalvo_image_source> kalvo_in_memory_source::clone() const {
    return boost::make_shared<kalvo_in_memory_source>(*this);
}

// The reader shares the buffer instead of copying it, so the buffer must not be cropped or reset
// while the reader is in use.
boost::shared_ptr<kalvo_image_reader> kalvo_in_memory_source::create_reader() const {
    return boost::make_shared<kalvo_in_memory_reader>(image, data_window, display_window);
}

bool kalvo_in_memory_source::is_loaded() const { return true; }

// There is nothing to replace, so callers have to test is_loaded() first.
boost::shared_ptr<kalvo_image_source> kalvo_in_memory_source::load_image() {
    throw std::runtime_error("kalvo_image_source.load_image() Error: the image has already been loaded.");
}

bool kalvo_in_memory_source::is_crop_in_sync() const { return true; }

// Expects data_window to be cropped already: the new size comes from it, and offset only says
// where the kept part starts. With a 100 × 50 buffer, an offset of (10, 5) and a data window now
// 80 × 40, columns 10..89 and rows 5..44 from the bottom remain.
void kalvo_in_memory_source::crop_image(const vector2& offset) {
    // An empty window has no size to crop to, so the buffer is left as it is.
    if (kalvo_window::is_empty(data_window)) return;
    const int width = kalvo_window::width(data_window);
    const int height = kalvo_window::height(data_window);
    // A crop that kept the whole buffer needs no copy.
    if (offset.x == 0 && offset.y == 0 && width == image->width && height == image->height) return;
    image->crop(offset.x, offset.y, width, height);
}

// --- blank --------------------------------------------------------------------------------

kalvo_blank_source::kalvo_blank_source(const boost::shared_ptr<float_image>& image, const boundrect2& data_window,
                                       const boundrect2& display_window,
                                       const kalvo_file_channel_map& file_channel_map)
    : kalvo_image_source(image, data_window, display_window, file_channel_map) {}

boost::shared_ptr<kalvo_image_source> kalvo_blank_source::clone() const {
    return boost::make_shared<kalvo_blank_source>(*this);
}

// Takes its size from the current data window, so crops made before loading are already included.
// An empty window does not get this far when the call comes from read_pixels().
boost::shared_ptr<kalvo_image_reader> kalvo_blank_source::create_reader() const {
    return boost::make_shared<kalvo_blank_reader>(kalvo_window::width(data_window),
                                                  kalvo_window::height(data_window), get_channels());
}

bool kalvo_blank_source::is_loaded() const { return false; }

boost::shared_ptr<kalvo_image_source> kalvo_blank_source::load_image() {
    return boost::make_shared<kalvo_in_memory_source>(read_pixels(), data_window, display_window, file_channel_map);
}

bool kalvo_blank_source::is_crop_in_sync() const { return true; }

// No pixels exist to cut yet; the reader will take the cropped window's size later.
void kalvo_blank_source::crop_image(const vector2&) {}

// --- file ---------------------------------------------------------------------------------

namespace {

// A decoder may give planes the header did not list (ImageMagick decodes a PNG tRNS chunk as
// alpha): they get the type of the file's first channel, so that the map covers every plane.
kalvo_file_channel_map with_loaded_planes(const kalvo_file_channel_map& map, const float_image& pixels,
                                          const std::vector<std::string>& file_channels) {
    kalvo_file_channel_map out = map;
    // The lookup uses the file's own first channel, not the first key of the map. With no
    // channels, or no entry for that one, the fallback type applies.
    const auto first = file_channels.empty() ? out.end() : out.find(file_channels.front());
    const kalvo_data_type type = first != out.end() ? first->second : kalvo_data_type(8, false, false);
    std::vector<std::string> names;
    pixels.get_channel_names(&names);
    // emplace() leaves existing entries alone: for a file with R, G, B and a decoded extra plane
    // A, only A is added, with the type of R if R is listed first.
    for (const auto& name : names) out.emplace(name, type);
    return out;
}

}  // namespace

// The original windows and map stay fixed from here on, while the base's copies follow later
// changes such as crops.
kalvo_file_source::kalvo_file_source(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                                     const boundrect2& data_window, const boundrect2& display_window,
                                     const kalvo_file_channel_map& file_channel_map)
    : kalvo_image_source(boost::make_shared<float_image>(), data_window, display_window, file_channel_map),
      m_path(path),
      m_channels(channels),
      m_original_file_channel_map(file_channel_map),
      m_original_data_window(data_window),
      m_original_display_window(display_window) {}

// The pending crop offset is copied along with the path and the originals, so the clone can load
// by itself and arrive at the same crop.
boost::shared_ptr<kalvo_image_source> kalvo_file_source::clone() const {
    return boost::make_shared<kalvo_file_source>(*this);
}

boundrect2 kalvo_file_source::get_original_data_window() const { return m_original_data_window; }
boundrect2 kalvo_file_source::get_original_display_window() const { return m_original_display_window; }
// Comes from the header's list because the buffer has no planes before loading.
std::vector<std::string> kalvo_file_source::get_channels() const { return m_channels; }

// Passes the originals, since the reader compares them with the file on disk; the current windows
// would no longer match after a crop.
boost::shared_ptr<kalvo_image_reader> kalvo_file_source::create_reader() const {
    return boost::make_shared<kalvo_file_reader>(m_path, m_channels, m_original_data_window,
                                                 m_original_display_window, m_original_file_channel_map);
}

bool kalvo_file_source::is_loaded() const { return false; }

// Reads the original data window, adds what lies outside the display window to the pending crop,
// and cuts once at the end.
boost::shared_ptr<kalvo_image_source> kalvo_file_source::load_image() {
    const boost::shared_ptr<float_image> pixels = read_pixels();

    // Pixels outside the display window are dropped; the display window stays as it is. The
    // windows are worked on in copies so that a failure leaves this source unchanged.
    boundrect2 loaded_data_window = data_window;
    vector2 offset = m_crop_offset;
    bool in_sync = m_crop_in_sync;
    if (!kalvo_window::is_empty(loaded_data_window) && !kalvo_window::contains(display_window, loaded_data_window)) {
        const boundrect2 kept = kalvo_window::intersection(loaded_data_window, display_window);
        // No pixel survives, so one zero pixel per channel stands in. The window becomes empty
        // below, which makes the final crop_image() return early and ignore the pending offset.
        if (kalvo_window::is_empty(kept)) {
            pixels->purge();
            pixels->set_size(1, 1);
            for (const auto& name : m_channels) pixels->clean_buffer(name);
        } else {
            // Adds to the earlier crops, because the pixels read still cover the original window.
            // Data of x -10..99 and y 0..59 in a display window of x 0..99 and y 0..49 adds 10
            // columns at the left and 10 rows at the bottom. Cuts at the right and top show only
            // in the smaller window size.
            offset.x += kept.minimum.x - loaded_data_window.minimum.x;
            offset.y += loaded_data_window.maximum.y - kept.maximum.y;
            in_sync = false;
        }
        loaded_data_window = kept;
    }

    const auto loaded = boost::make_shared<kalvo_in_memory_source>(
        pixels, loaded_data_window, display_window, with_loaded_planes(file_channel_map, *pixels, m_channels));
    // Called on the new source, whose data window is already the final one and gives the size to
    // keep. Without a crop the pixels match it as read.
    if (!in_sync) loaded->crop_image(offset);
    return loaded;
}

bool kalvo_file_source::is_crop_in_sync() const { return m_crop_in_sync; }

// Offsets add up from the original corner: (10, 5) followed by (3, 0) gives (13, 5). The flag is
// cleared even for a zero offset, because a crop at the right or top alone has none and still
// changes the size.
void kalvo_file_source::crop_image(const vector2& offset) {
    m_crop_in_sync = false;
    m_crop_offset.x += offset.x;
    m_crop_offset.y += offset.y;
}
