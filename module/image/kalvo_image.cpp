/*
 * Implements the image as a thin handle that passes window, channel and map work to its source and
 * swaps an unloaded source for a loaded one when pixels are needed. Window corners are inclusive
 * and count y downwards while buffer rows run upwards, so vertical offsets into a buffer are
 * differences of ymax values. Methods that add or drop channels go through get_image() first and
 * then bring the file channel map back in line. Copies load the other image and clone its source,
 * so two images made that way share no pixels.
 */
#include "module/image/kalvo_image.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <stdexcept>

#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "QuelmarImageLibrary/src/composite.h"
#include "QuelmarImageLibrary/src/image_base.h"
#include "module/files/kalvo_file_factory.h"
#include "module/image/kalvo_window.h"
#include "module/files/py_image_info.h"

using quelmar::graphics2d::boundrect2;
using quelmar::graphics2d::vector2;
using float_image = quelmar_image::image<float>;

// --- construction -------------------------------------------------------------------------

kalvo_image::kalvo_image(int width, int height) {
    auto pixels = boost::make_shared<float_image>(width, height);
    // The maximum corners are inclusive, hence the - 1: a 4 × 3 image has the windows {0, 0, 3,
    // 2}.
    if (width != 0 && height != 0) {
        const boundrect2 window = kalvo_window::make(0, 0, width - 1, height - 1);
        m_source = boost::make_shared<kalvo_in_memory_source>(pixels, window, window, kalvo_file_channel_map());
    } else {
        // The buffer is never left at zero size: it becomes 1 × 1, and the empty data window tells
        // that this pixel is no content.
        pixels->set_size(1, 1);
        m_source = boost::make_shared<kalvo_in_memory_source>(pixels, kalvo_window::empty(),
                                                              kalvo_window::make(0, 0, 0, 0), kalvo_file_channel_map());
    }
}

kalvo_image::kalvo_image(int width, int height, const std::vector<std::string>& channels) {
    // This 1 × 1 image only carries the channel names to the blank source; the real size is in the
    // windows. The map starts empty, so the caller has to synchronize it, as create_kalvo_image
    // does.
    auto names = boost::make_shared<float_image>(1, 1);
    for (const auto& name : channels) names->clean_buffer(name);
    const boundrect2 window = kalvo_window::make(0, 0, width - 1, height - 1);
    m_source = boost::make_shared<kalvo_blank_source>(names, window, window, kalvo_file_channel_map());
}

kalvo_image::kalvo_image(int width, int height, const kalvo_image& like) {
    // The new buffer has no channels and its size is not compared with the copied data window. The
    // caller passes a matching size and adds the channels that the copied map names.
    m_source = boost::make_shared<kalvo_in_memory_source>(boost::make_shared<float_image>(width, height),
                                                          like.get_data_window(), like.get_display_window(),
                                                          like.get_file_channel_map());
}

kalvo_image::kalvo_image(const boost::filesystem::path& path, py_image_info& info) {
    // The file is opened before info is reset, so when opening throws, info still holds its old
    // values.
    auto file = kalvo_file_factory::open_input_file(path);
    info.reset();
    // The tile size is passed on only when both sides are nonzero; otherwise info keeps what
    // reset() left.
    if (file->tile_width != 0 && file->tile_height != 0) {
        info.set_tile_size(static_cast<uint32_t>(file->tile_width), static_cast<uint32_t>(file->tile_height));
    }
    info.set_compression(file->compression);
    info.set_quality(file->quality);
    info.set_timecode(file->timecode);
    info.set_metadata(file->metadata);
    m_source = boost::make_shared<kalvo_file_source>(path, file->channels, file->data_window, file->display_window,
                                                     file->channel_data_types);
}

kalvo_image::kalvo_image(const boost::shared_ptr<kalvo_image_source>& source) : m_source(source) {}

kalvo_image::kalvo_image(const kalvo_image& other) {
    // Loading comes before cloning so that the copy holds pixels itself and does not have to load
    // them later.
    other.load_image();
    m_source = other.m_source->clone();
}

kalvo_image& kalvo_image::operator=(const kalvo_image& other) {
    if (this != &other) {
        other.load_image();
        // m_source is replaced only once the clone exists, so an exception while loading or
        // cloning leaves this image as it was.
        m_source = other.m_source->clone();
    }
    return *this;
}

boost::shared_ptr<kalvo_image> kalvo_image::create_kalvo_image(int width, int height,
                                                              const std::vector<std::string>& channels) {
    const std::string prefix = "kalvo_image.create_kalvo_image() Error: ";
    if (width <= 0) throw std::runtime_error(prefix + "width must be positive");
    if (height <= 0) throw std::runtime_error(prefix + "height must be positive");
    // An empty list is accepted and gives an image without channels; only an empty name is
    // refused.
    for (const auto& name : channels) {
        if (name.empty()) throw std::runtime_error(prefix + "list of channels cannot contain an empty string");
    }
    auto image = boost::make_shared<kalvo_image>(width, height, channels);
    // The constructor left the map empty, so this gives each channel its "8" entry.
    image->synchronize_file_channel_map();
    return image;
}

// --- windows ------------------------------------------------------------------------------

int kalvo_image::get_width() const { return kalvo_window::width(m_source->display_window); }
int kalvo_image::get_height() const { return kalvo_window::height(m_source->display_window); }
const boundrect2& kalvo_image::get_data_window() const { return m_source->data_window; }
const boundrect2& kalvo_image::get_display_window() const { return m_source->display_window; }
// The window setters do not touch the buffer. On a loaded image the new window must have the
// buffer's size, or the buffer must be replaced as well, as copy_y_down does.
void kalvo_image::set_data_window(const boundrect2& window) { m_source->data_window = window; }
void kalvo_image::set_data_window(int xmin, int ymin, int xmax, int ymax) {
    m_source->data_window = kalvo_window::make(xmin, ymin, xmax, ymax);
}
void kalvo_image::set_display_window(const boundrect2& window) { m_source->display_window = window; }
void kalvo_image::set_display_window(int xmin, int ymin, int xmax, int ymax) {
    m_source->display_window = kalvo_window::make(xmin, ymin, xmax, ymax);
}

// Both corners move by the same amount, so the size stays and the buffer still fits without any
// pixel work.
void kalvo_image::shift_data_window(int dx, int dy) {
    boundrect2& window = m_source->data_window;
    window.minimum.x += dx;
    window.maximum.x += dx;
    window.minimum.y += dy;
    window.maximum.y += dy;
}

void kalvo_image::set_windows_to_image_size() {
    // The size is taken from the source's buffer as it stands; nothing here loads the image.
    const float_image& pixels = *m_source->image;
    if (pixels.width != 0 && pixels.height != 0) {
        const boundrect2 window = kalvo_window::make(0, 0, pixels.width - 1, pixels.height - 1);
        m_source->data_window = window;
        m_source->display_window = window;
    } else {
        m_source->set_image_to_one_transparent_black_pixel();
        m_source->data_window = kalvo_window::empty();
        m_source->display_window = kalvo_window::make(0, 0, 0, 0);
    }
}

void kalvo_image::make_data_window_empty() {
    m_source->data_window = kalvo_window::empty();
    m_source->set_image_to_one_transparent_black_pixel();
}

// --- channels and the file channel map ----------------------------------------------------

std::vector<std::string> kalvo_image::get_channels() const { return m_source->get_channels(); }

bool kalvo_image::has_channel(const std::string& name) const {
    const auto channels = get_channels();
    return std::find(channels.begin(), channels.end(), name) != channels.end();
}

const kalvo_file_channel_map& kalvo_image::get_file_channel_map() const { return m_source->file_channel_map; }

void kalvo_image::set_file_channel_map(const kalvo_file_channel_map& map) {
    // The check throws before the assignment, so a refused map leaves the old one in place.
    check_file_channel_map(get_channels(), map);
    // A caller may hand back the reference from get_file_channel_map(); assigning the map to
    // itself is skipped.
    if (&map != &m_source->file_channel_map) m_source->file_channel_map = map;
}

void kalvo_image::synchronize_file_channel_map() { m_source->synchronize_file_channel_map(); }

// The leading :: reaches the free function, which this member's name would otherwise hide. A
// channel mapped to "8" here and "16f" in the other image ends as plain "16".
void kalvo_image::promote_data_type(const kalvo_image& other) {
    ::promote_data_type(m_source->file_channel_map, other.get_file_channel_map());
}

void kalvo_image::set_channel(const std::string& name, float value) {
    // get_image() loads first, so the value is written to the real pixels. Synchronizing then adds
    // "8" for a new channel, while an existing channel keeps its file type.
    get_image().clean_buffer(name, value);
    synchronize_file_channel_map();
}

void kalvo_image::set_to_color(const quelmar_image::color_rgba_f& color) {
    // Only R, G, B and A are written; other channels keep their pixels. One synchronization after
    // the four writes is enough, since it looks at the whole channel list.
    float_image& pixels = get_image();
    pixels.clean_buffer("R", color.get_r());
    pixels.clean_buffer("G", color.get_g());
    pixels.clean_buffer("B", color.get_b());
    pixels.clean_buffer("A", color.get_a());
    synchronize_file_channel_map();
}

void kalvo_image::remove_channel(const std::string& name) {
    get_image().purge_buffer(name);
    // Drops the map entry of the removed channel, keeping the keys equal to the channel names.
    synchronize_file_channel_map();
}

void kalvo_image::rename_channel(const std::string& old_name, const std::string& new_name) {
    // Loading can replace the source, so it has to come before the reference to the source's map
    // is taken below.
    float_image& pixels = get_image();
    pixels.get_buffer(old_name, 0, false);  // throws the buffer's own "does not exist" error
    kalvo_file_channel_map& map = m_source->file_channel_map;
    const auto entry = map.find(old_name);
    if (entry == map.end()) {
        throw std::runtime_error("kalvo_image.rename_channel() Error: There's no file channel mapping for channel named " +
                                 old_name + ".");
    }
    // Tested after both checks, so renaming a missing channel to itself still throws.
    if (old_name == new_name) return;
    // Copied by value because erase() below makes the iterator invalid.
    const kalvo_data_type type = entry->second;
    pixels.rename_buffer(old_name, new_name);
    map.erase(entry);
    // Assignment overwrites an entry the new name already had. Renaming R ("16f") to an existing G
    // ("8") leaves G as "16f"; emplace would have kept "8".
    map[new_name] = type;
}

// --- pixels -------------------------------------------------------------------------------

void kalvo_image::load_image() const {
    // Does nothing once loaded. Otherwise the handle moves to another source, so references to
    // windows, map or buffer obtained earlier may dangle; load first, then take them.
    if (!m_source->is_loaded()) m_source = m_source->load_image();
}

bool kalvo_image::is_loaded() const { return m_source->is_loaded(); }

float_image& kalvo_image::get_image() {
    // The returned reference belongs to the current buffer. Do not keep it across copy_y_down,
    // which can install a new one.
    load_image();
    return *m_source->image;
}

const float_image& kalvo_image::get_image() const {
    load_image();
    return *m_source->image;
}

boost::shared_ptr<float_image> kalvo_image::create_display_image() const {
    load_image();
    // No pixels are copied in this case, so writing to the result would change this image too.
    if (m_source->data_window == m_source->display_window) return m_source->image;
    return create_image_from_window(m_source->display_window);
}

boost::shared_ptr<float_image> kalvo_image::create_image_from_window(const boundrect2& window) const {
    load_image();
    return m_source->create_image_from_window(window);
}

// --- crops --------------------------------------------------------------------------------

void kalvo_image::crop(int left, int bottom, int right, int top) {
    // Example: display {0, 0, 99, 49} and crop(10, 5, 60, 45) give xmin 10, ymin 49 - 45 + 1 = 5,
    // xmax 60 - 1 = 59 and ymax 49 - 5 = 44, which is 50 × 40 pixels. Values beyond the old window
    // are clamped to it, so a crop cannot enlarge the image.
    const boundrect2 display = m_source->display_window;
    const int width = kalvo_window::width(display);
    const int height = kalvo_window::height(display);
    // x is measured from the old xmin, y from the old ymax (the bottom edge).
    m_source->display_window =
        kalvo_window::make(display.minimum.x + std::max(left, 0), display.maximum.y - std::min(top, height) + 1,
                           display.minimum.x + std::min(right, width) - 1, display.maximum.y - std::max(bottom, 0));
    crop_to_display_window();
}

void kalvo_image::crop_to_display_window() {
    const boundrect2 data = m_source->data_window;
    // With no content there is nothing to cut, and the display window may be anything.
    if (kalvo_window::is_empty(data)) return;
    const boundrect2& display = m_source->display_window;
    // Counts the columns cut at the left and the buffer rows cut at the bottom, since row 0 lies
    // at ymax. Data {0, 0, 9, 9} and display {2, 3, 20, 7} give the offset (2, 2) and keep {2, 3,
    // 9, 7}. Cuts at the right and top show only in the smaller window.
    const vector2 offset = {std::max(display.minimum.x - data.minimum.x, 0),
                            std::max(data.maximum.y - display.maximum.y, 0)};
    const boundrect2 kept = kalvo_window::intersection(data, display);
    // The offset above was worked out from the old window. crop_image receives no size, only that
    // offset, so the new window is stored before the call.
    m_source->data_window = kept;
    if (kalvo_window::is_empty(kept)) m_source->set_image_to_one_transparent_black_pixel();
    m_source->crop_image(offset);
}

// --- placement ----------------------------------------------------------------------------

void kalvo_image::copy_y_down(kalvo_image* dst, const kalvo_image& src, int x, int y,
                              const std::vector<std::string>& channels) {
    // Both images are loaded before any window reference is taken, because loading can replace the
    // source those references point into.
    dst->load_image();
    src.load_image();
    // Held here so that a copy of an image into itself still reads the old pixels.
    const boost::shared_ptr<float_image> old_pixels = dst->m_source->image;
    const boost::shared_ptr<float_image> src_pixels = src.m_source->image;
    // A copy, not a reference: set_data_window below overwrites the window, and the old one is
    // still needed to place the old pixels.
    const boundrect2 old_data = dst->get_data_window();

    std::vector<std::string> names = channels;
    // The channel comparison runs before the target's windows or pixels change, so a mismatch
    // leaves them as they were. With an explicit list no such comparison is made.
    if (names.empty()) {
        assert_same_channels(*old_pixels, "self", *src_pixels, "image", "kalvo_image.copy_y_down() Error: ");
        old_pixels->get_channel_names(&names);
    }

    const boundrect2& dst_display = dst->get_display_window();
    const boundrect2& src_display = src.get_display_window();
    // Translates source coordinates into target coordinates. With target display corner (100, 50),
    // source display corner (10, 10) and x = 5, y = 0, the offsets are 95 and 40, so the source
    // corner lands at (105, 50).
    const int ox = x + dst_display.minimum.x - src_display.minimum.x;
    const int oy = y + dst_display.minimum.y - src_display.minimum.y;
    const boundrect2& src_data = src.get_data_window();
    const boundrect2 shifted = kalvo_window::make(src_data.minimum.x + ox, src_data.minimum.y + oy,
                                                  src_data.maximum.x + ox, src_data.maximum.y + oy);
    const bool old_empty = kalvo_window::is_empty(old_data);
    const bool shifted_empty = kalvo_window::is_empty(src_data);
    if (old_empty && shifted_empty) {
        dst->make_data_window_empty();
        return;
    }
    // An empty window must stay out of the union, because its {1, 1, 0, 0} corners would stretch
    // the box: joined with {10, 10, 12, 12} it would give {1, 1, 12, 12}.
    boundrect2 united = old_empty ? shifted : old_data;
    if (!old_empty && !shifted_empty) {
        united = kalvo_window::make(std::min(old_data.minimum.x, shifted.minimum.x),
                                    std::min(old_data.minimum.y, shifted.minimum.y),
                                    std::max(old_data.maximum.x, shifted.maximum.x),
                                    std::max(old_data.maximum.y, shifted.maximum.y));
    }

    dst->set_data_window(united);
    // When the source falls inside the old data window, the buffer already fits and is written in
    // place.
    if (united != old_data) {
        auto grown = boost::make_shared<float_image>(kalvo_window::width(united), kalvo_window::height(united));
        std::vector<std::string> old_names;
        old_pixels->get_channel_names(&old_names);
        // Every old channel is created at the new size, including those not being copied. Pixels
        // that neither image covers keep this fill.
        for (const auto& name : old_names) grown->clean_buffer(name);
        if (!old_empty) {
            // The vertical offset is counted from the bottom row. Old data {0, 0, 9, 9} in a union
            // {0, 0, 9, 14} starts at buffer row 14 - 9 = 5.
            quelmar_image::operators::composite_copy<float>(*grown, *old_pixels, old_data.minimum.x - united.minimum.x,
                                                            united.maximum.y - old_data.maximum.y);
        }
        dst->m_source->image = grown;
    }
    if (!shifted_empty) {
        float_image& pixels = *dst->m_source->image;
        // Only the chosen channels take the source's values; the target's other channels keep
        // theirs in the same area.
        for (const auto& name : names) {
            quelmar_image::operators::composite_copy<float>(pixels, *src_pixels, shifted.minimum.x - united.minimum.x,
                                                            united.maximum.y - shifted.maximum.y, name);
        }
    }
    // The union may reach past the display window until this point; the surplus is cut off here,
    // so the data window ends inside the display window.
    if (!kalvo_window::contains(dst->get_display_window(), dst->get_data_window())) dst->crop_to_display_window();
}

// --- equality -----------------------------------------------------------------------------

bool kalvo_image::operator==(const kalvo_image& other) const {
    // Both images are loaded before anything is compared, even when their windows already differ.
    other.load_image();
    load_image();
    return *m_source->image == *other.m_source->image && m_source->data_window == other.m_source->data_window &&
           m_source->display_window == other.m_source->display_window;
}

bool kalvo_image::operator!=(const kalvo_image& other) const { return !(*this == other); }

void assert_same_channels(const float_image& a, const std::string& a_name, const float_image& b,
                          const std::string& b_name, const std::string& prefix) {
    std::vector<std::string> a_names;
    std::vector<std::string> b_names;
    a.get_channel_names(&a_names);
    b.get_channel_names(&b_names);
    // binary_search needs sorted lists, and sorting also makes the result independent of channel
    // order. For a = R, G, B, A and b = R, G, B, Z the message names "A" of a; "Z" is not
    // mentioned.
    std::sort(a_names.begin(), a_names.end());
    std::sort(b_names.begin(), b_names.end());
    // Returns a pointer into the caller's list, valid as long as that list lives, or null when
    // nothing is extra. The cast gives both returns the same type, which the lambda's deduced
    // return type requires.
    const auto first_extra = [](const std::vector<std::string>& mine, const std::vector<std::string>& theirs) {
        for (const auto& name : mine) {
            if (!std::binary_search(theirs.begin(), theirs.end(), name)) return &name;
        }
        return static_cast<const std::string*>(nullptr);
    };
    if (const std::string* extra = first_extra(a_names, b_names)) {
        throw std::runtime_error(prefix + "images must have the same channels, but " + a_name +
                                 " has an extra channel: \"" + *extra + "\"");
    }
    if (const std::string* extra = first_extra(b_names, a_names)) {
        throw std::runtime_error(prefix + "images must have the same channels, but " + b_name +
                                 " has an extra channel: \"" + *extra + "\"");
    }
}
