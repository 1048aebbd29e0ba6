#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

#include "base/geometry.h"
#include "module/image/kalvo_data_type.h"
#include "module/image/kalvo_image_source.h"

class py_image_info;
namespace quelmar_image {
class color_rgba_f;
}

// The module's image (Python Image): a handle on one image source. Windows are y-down
// (ymin is the top edge); the buffer stores rows bottom-up, row 0 at the data window's ymax,
// and once loaded is exactly the data window's size. Pixels are loaded on first need only.
class kalvo_image {
public:
    // In memory, no channels. A zero width or height gives a 1 × 1 image with an empty data window.
    kalvo_image(int width, int height);
    // Blank, unloaded; the caller checks the arguments (see create_kalvo_image).
    kalvo_image(int width, int height, const std::vector<std::string>& channels);
    // In memory, a new width × height buffer without channels; windows and map copied from `like`
    // as they stand (`like` is not loaded).
    kalvo_image(int width, int height, const kalvo_image& like);
    // Reads the file's header only: `info` is reset and filled from it; no file stays open.
    kalvo_image(const boost::filesystem::path& path, py_image_info& info);
    // Stands on the given source (not null).
    explicit kalvo_image(const boost::shared_ptr<kalvo_image_source>& source);
    // Loads `other`, then holds a deep copy of its source: always loaded and independent.
    kalvo_image(const kalvo_image& other);
    kalvo_image& operator=(const kalvo_image& other);

    // A blank image of the given size whose channels all map to "8"; duplicate names give one channel.
    static boost::shared_ptr<kalvo_image> create_kalvo_image(int width, int height,
                                                            const std::vector<std::string>& channels);

    // Windows: none of these loads the image; setters store unchecked.
    int get_width() const;
    int get_height() const;
    const quelmar::graphics2d::boundrect2& get_data_window() const;
    const quelmar::graphics2d::boundrect2& get_display_window() const;
    void set_data_window(const quelmar::graphics2d::boundrect2& window);
    void set_data_window(int xmin, int ymin, int xmax, int ymax);
    void set_display_window(const quelmar::graphics2d::boundrect2& window);
    void set_display_window(int xmin, int ymin, int xmax, int ymax);
    void shift_data_window(int dx, int dy);
    // Both windows become {0, 0, width - 1, height - 1} of the buffer; a zero-sized buffer
    // becomes one transparent black pixel with an empty data window.
    void set_windows_to_image_size();
    // Data window {1, 1, 0, 0}, buffer one transparent black pixel; the display window stays.
    void make_data_window_empty();

    // Channels and the file channel map: these do not load the image.
    std::vector<std::string> get_channels() const;
    bool has_channel(const std::string& name) const;
    const kalvo_file_channel_map& get_file_channel_map() const;
    // Refused, with nothing changed, unless the keys are exactly the channels.
    void set_file_channel_map(const kalvo_file_channel_map& map);
    void synchronize_file_channel_map();
    // Raises bit depths to those `other` maps for the same names; flags stay.
    void promote_data_type(const kalvo_image& other);

    // Channel changes: these load the image.
    void set_channel(const std::string& name, float value);
    void set_to_color(const quelmar_image::color_rgba_f& color);
    void remove_channel(const std::string& name);
    // Checks the buffer and the map before changing either; an existing channel of the new
    // name is replaced.
    void rename_channel(const std::string& old_name, const std::string& new_name);

    // Pixels.
    void load_image() const;
    bool is_loaded() const;
    quelmar_image::image<float>& get_image();
    const quelmar_image::image<float>& get_image() const;
    // Exactly the display window; the own buffer, shared, when the windows are equal (read only).
    boost::shared_ptr<quelmar_image::image<float>> create_display_image() const;
    boost::shared_ptr<quelmar_image::image<float>> create_image_from_window(
        const quelmar::graphics2d::boundrect2& window) const;

    // Relative to the display window, y up: x from its left edge, y from its bottom edge; right
    // and top exclusive. The caller has checked that the rectangle meets the image. Does not load.
    void crop(int left, int bottom, int right, int top);
    // Cuts the data window to the display window.
    void crop_to_display_window();

    // Places `src` so that the top-left corner of its display window lands at (x, y) from the
    // top-left corner of `dst`'s display window, y downwards. An empty channel list means every
    // channel, and then both images must have the same channels.
    static void copy_y_down(kalvo_image* dst, const kalvo_image& src, int x, int y,
                            const std::vector<std::string>& channels);

    // Same pixels (a NaN never equals), same channels and same windows; the maps are not compared.
    bool operator==(const kalvo_image& other) const;
    bool operator!=(const kalvo_image& other) const;

    // The source, for the tile assembler's clones.
    const boost::shared_ptr<kalvo_image_source>& get_source() const { return m_source; }

private:
    // Never null. Mutable because loading replaces it behind a const handle.
    mutable boost::shared_ptr<kalvo_image_source> m_source;
};

// Throws prefix + "images must have the same channels, but " + name + " has an extra channel: "
// + the first such channel in double quotes, checking `a` against `b` first.
void assert_same_channels(const quelmar_image::image<float>& a, const std::string& a_name,
                          const quelmar_image::image<float>& b, const std::string& b_name,
                          const std::string& prefix);
