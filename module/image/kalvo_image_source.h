#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

#include "base/geometry.h"
#include "module/image/kalvo_data_type.h"
#include "module/image/kalvo_image_reader.h"

// What a kalvo_image stands on: its windows, its file channel map and a float buffer, and the
// way to produce the real pixels on first need. Loading turns a source into an in-memory one.
class kalvo_image_source {
public:
    virtual ~kalvo_image_source();

    // A deep copy of the same kind; the buffer is copied, never shared.
    virtual boost::shared_ptr<kalvo_image_source> clone() const = 0;
    // The windows the source started from; those of a source made from memory are its current ones.
    virtual quelmar::graphics2d::boundrect2 get_original_data_window() const;
    virtual quelmar::graphics2d::boundrect2 get_original_display_window() const;
    // The buffer's channel names, sorted by byte value, unless the source knows better.
    virtual std::vector<std::string> get_channels() const;
    virtual boost::shared_ptr<kalvo_image_reader> create_reader() const = 0;
    virtual bool is_loaded() const = 0;
    // The in-memory source that replaces this one; this source is left unchanged on failure.
    virtual boost::shared_ptr<kalvo_image_source> load_image() = 0;
    // Whether the buffer already reflects every crop of the windows.
    virtual bool is_crop_in_sync() const = 0;
    // Brings the buffer in line with a crop just made to the windows: `offset` counts the
    // columns cut at the left and the rows cut at the bottom.
    virtual void crop_image(const quelmar::graphics2d::vector2& offset) = 0;

    // A zero image of `window`'s size with every channel of the buffer, holding the data
    // window's pixels where they overlap it.
    boost::shared_ptr<quelmar_image::image<float>> create_image_from_window(
        const quelmar::graphics2d::boundrect2& window) const;
    // The shared buffer becomes 1 × 1 with every reported channel 0.
    void set_image_to_one_transparent_black_pixel() const;
    // The map's keys become exactly get_channels(); new channels map to "8".
    void synchronize_file_channel_map();

    // Rows bottom-up: row 0 is the data window's bottom row (ymax).
    boost::shared_ptr<quelmar_image::image<float>> image;
    quelmar::graphics2d::boundrect2 data_window;     // y-down, inclusive
    quelmar::graphics2d::boundrect2 display_window;  // y-down, inclusive
    kalvo_file_channel_map file_channel_map;

protected:
    kalvo_image_source(const boost::shared_ptr<quelmar_image::image<float>>& image,
                       const quelmar::graphics2d::boundrect2& data_window,
                       const quelmar::graphics2d::boundrect2& display_window,
                       const kalvo_file_channel_map& file_channel_map);
    // Deep copy: the buffer is copied.
    kalvo_image_source(const kalvo_image_source& other);
    kalvo_image_source& operator=(const kalvo_image_source&) = delete;

    // The pixels of the whole data window from a reader, or one transparent black pixel when
    // the data window is empty.
    boost::shared_ptr<quelmar_image::image<float>> read_pixels() const;
};

// Pixels present: the buffer is exactly the data window (one zero pixel when it is empty).
class kalvo_in_memory_source : public kalvo_image_source {
public:
    kalvo_in_memory_source(const boost::shared_ptr<quelmar_image::image<float>>& image,
                           const quelmar::graphics2d::boundrect2& data_window,
                           const quelmar::graphics2d::boundrect2& display_window,
                           const kalvo_file_channel_map& file_channel_map);
    boost::shared_ptr<kalvo_image_source> clone() const override;
    boost::shared_ptr<kalvo_image_reader> create_reader() const override;
    bool is_loaded() const override;
    boost::shared_ptr<kalvo_image_source> load_image() override;
    bool is_crop_in_sync() const override;
    void crop_image(const quelmar::graphics2d::vector2& offset) override;
};

// A size and channel names: the 1 × 1 buffer only carries the names until loading.
class kalvo_blank_source : public kalvo_image_source {
public:
    kalvo_blank_source(const boost::shared_ptr<quelmar_image::image<float>>& image,
                       const quelmar::graphics2d::boundrect2& data_window,
                       const quelmar::graphics2d::boundrect2& display_window,
                       const kalvo_file_channel_map& file_channel_map);
    boost::shared_ptr<kalvo_image_source> clone() const override;
    boost::shared_ptr<kalvo_image_reader> create_reader() const override;
    bool is_loaded() const override;
    boost::shared_ptr<kalvo_image_source> load_image() override;
    bool is_crop_in_sync() const override;
    void crop_image(const quelmar::graphics2d::vector2& offset) override;
};

// A file's header: pixels are read on load, after re-checking the file, and cut by the crops
// made before loading.
class kalvo_file_source : public kalvo_image_source {
public:
    // Current and original windows and maps start equal; the buffer starts empty.
    kalvo_file_source(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                      const quelmar::graphics2d::boundrect2& data_window,
                      const quelmar::graphics2d::boundrect2& display_window,
                      const kalvo_file_channel_map& file_channel_map);
    boost::shared_ptr<kalvo_image_source> clone() const override;
    quelmar::graphics2d::boundrect2 get_original_data_window() const override;
    quelmar::graphics2d::boundrect2 get_original_display_window() const override;
    // The file's own channel order.
    std::vector<std::string> get_channels() const override;
    boost::shared_ptr<kalvo_image_reader> create_reader() const override;
    bool is_loaded() const override;
    boost::shared_ptr<kalvo_image_source> load_image() override;
    bool is_crop_in_sync() const override;
    void crop_image(const quelmar::graphics2d::vector2& offset) override;

    quelmar::graphics2d::vector2 get_crop_offset() const { return m_crop_offset; }

private:
    boost::filesystem::path m_path;
    std::vector<std::string> m_channels;
    kalvo_file_channel_map m_original_file_channel_map;
    quelmar::graphics2d::boundrect2 m_original_data_window;
    quelmar::graphics2d::boundrect2 m_original_display_window;
    bool m_crop_in_sync = true;
    quelmar::graphics2d::vector2 m_crop_offset = {0, 0};
};
