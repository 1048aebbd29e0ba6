#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

#include "base/geometry.h"
#include "module/image/kalvo_data_type.h"

class kalvo_image;
class input_image_file;
namespace quelmar_image {
template <class T>
class image;
}

// Produces the pixels of an image source: the whole data window, or a region as a new image.
class kalvo_image_reader {
public:
    virtual ~kalvo_image_reader();
    // The whole data window, row 0 at its bottom.
    virtual boost::shared_ptr<quelmar_image::image<float>> read_image() = 0;
    // The region [x0, x1) × [y0, y1) from the display window's top-left corner, y downwards.
    virtual boost::shared_ptr<kalvo_image> read_region(int x0, int y0, int x1, int y1) = 0;
    // Gives up what is held for reading.
    virtual void clean() = 0;
};

// Reads a loaded image's buffer; shares the buffer, which must not change while in use.
class kalvo_in_memory_reader : public kalvo_image_reader {
public:
    kalvo_in_memory_reader(const boost::shared_ptr<quelmar_image::image<float>>& image,
                           const quelmar::graphics2d::boundrect2& data_window,
                           const quelmar::graphics2d::boundrect2& display_window);
    boost::shared_ptr<quelmar_image::image<float>> read_image() override;
    boost::shared_ptr<kalvo_image> read_region(int x0, int y0, int x1, int y1) override;
    void clean() override;

private:
    boost::shared_ptr<quelmar_image::image<float>> m_image;
    quelmar::graphics2d::boundrect2 m_data_window;
    quelmar::graphics2d::boundrect2 m_display_window;
};

// Zero pixels of a blank image's size and channels.
class kalvo_blank_reader : public kalvo_image_reader {
public:
    kalvo_blank_reader(int width, int height, const std::vector<std::string>& channels);
    boost::shared_ptr<quelmar_image::image<float>> read_image() override;
    // Neither tested against nor clipped to the blank image: the result is the region's size.
    boost::shared_ptr<kalvo_image> read_region(int x0, int y0, int x1, int y1) override;
    void clean() override;

private:
    int m_width;
    int m_height;
    std::vector<std::string> m_channels;
};

// Reopens a file and refuses it when its windows, channels or channel types differ from those
// recorded when its header was first read; keeps it open until clean().
class kalvo_file_reader : public kalvo_image_reader {
public:
    kalvo_file_reader(const boost::filesystem::path& path, std::vector<std::string> channels,
                      const quelmar::graphics2d::boundrect2& data_window,
                      const quelmar::graphics2d::boundrect2& display_window,
                      const kalvo_file_channel_map& file_channel_map);
    boost::shared_ptr<quelmar_image::image<float>> read_image() override;
    boost::shared_ptr<kalvo_image> read_region(int x0, int y0, int x1, int y1) override;
    void clean() override;

    // The re-check of a reopened file against what was recorded from its first header. For
    // names other than ".exr" and ".cxr" only the display window counts among the windows.
    static void check_unchanged(const input_image_file& file, const boost::filesystem::path& path,
                                std::vector<std::string> channels, const quelmar::graphics2d::boundrect2& data_window,
                                const quelmar::graphics2d::boundrect2& display_window,
                                const kalvo_file_channel_map& file_channel_map);

private:
    boost::shared_ptr<input_image_file> m_file;
};
