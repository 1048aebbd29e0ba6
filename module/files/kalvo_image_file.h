#pragma once

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

#include "base/geometry.h"
#include "module/image/kalvo_data_type.h"
#include "module/image/kalvo_timecode.h"
#include "module/files/py_image_info.h"

class kalvo_image;
namespace quelmar_image {
template <class T>
class image;
}

// What the module knows about an image file apart from its pixels. Input files fill the fields
// from the file's header; output files take them from the image written and its properties.
// Created only by kalvo_file_factory, held in shared pointers; a file closes with its last holder.
class kalvo_image_file {
public:
    virtual ~kalvo_image_file();

    std::vector<std::string> channels;  // file order (input) or image order (output)
    int tile_width = 0;                 // 0 × 0 when not tiled
    int tile_height = 0;
    quelmar::graphics2d::boundrect2 data_window;
    quelmar::graphics2d::boundrect2 display_window;
    std::string compression;
    boost::optional<int> quality;
    kalvo_file_channel_map channel_data_types;
    boost::optional<kalvo_timecode> timecode;
    kalvo_metadata_map metadata;  // filled only by the OpenEXR reader

protected:
    // Nothing known yet: both windows empty, no channels, no types.
    kalvo_image_file();
    kalvo_image_file(const std::vector<std::string>& channels, const quelmar::graphics2d::boundrect2& data_window,
                     const quelmar::graphics2d::boundrect2& display_window,
                     const kalvo_file_channel_map& channel_data_types);
};

class input_image_file : public kalvo_image_file {
public:
    // A new image of the region x in [left, right), y in [bottom, top), in the format's region
    // coordinates (relative to the display window's minimum corner, y as the file counts it).
    virtual boost::shared_ptr<kalvo_image> read_region(int left, int bottom, int right, int top) = 0;
    // Fills `image` with the file pixels of the inclusive rectangle, in file coordinates;
    // the image's row 0 is the rectangle's bottom row (ymax).
    virtual void read_data_from_file(quelmar_image::image<float>& image, int xmin, int ymin, int xmax,
                                     int ymax) = 0;
};

class output_image_file : public kalvo_image_file {
public:
    // Writes a block of rows; `first_row` counts from 0 at the top row of the output's data window.
    virtual void write_block_of_scanlines(kalvo_image& image, int first_row) = 0;
    // Completes the file and reports every error of its final write, flush and close. Callers
    // call it once after the last block: a destructor cannot report a failure.
    virtual void close();

protected:
    // The common part of every writer: copies the channels, windows and map, checks the map
    // against the channels (nothing is created on disk before), then takes the tile size,
    // compression, quality and timecode from `info`.
    output_image_file(const std::vector<std::string>& channels, const quelmar::graphics2d::boundrect2& data_window,
                      const quelmar::graphics2d::boundrect2& display_window,
                      const kalvo_file_channel_map& file_channel_map, const py_image_info& info);
};

// Throws std::runtime_error with `prefix` followed by "trying to write to file an image having
// channels different from final image channels." unless `image` holds exactly `channels`.
void assert_has_channels(const quelmar_image::image<float>& image, const std::vector<std::string>& channels,
                         const std::string& prefix);
