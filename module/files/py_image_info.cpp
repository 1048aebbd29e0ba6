/*
 * Keeps the tile size as a pair that is either all zero, meaning untiled, or all non-zero, and
 * limits quality from Python to 0..100. A bad tile size throws, while a bad quality only prints a
 * warning.
 */
#include "module/files/py_image_info.h"

#include <iostream>
#include <stdexcept>

const char* const py_image_info::tile_size_error = "tileSize must be a tuple of two positive numbers, or None.";
const char* const py_image_info::quality_type_error =
    "ImageInfo.quality Error: quality property needs to be set to an int value in the range [0..100].";
const char* const py_image_info::timecode_type_error =
    "ImageInfo.timecode Error: timecode property needs to be set to a valid Kalvo.Timecode.";

py_image_info::py_image_info() { reset(); }

void py_image_info::reset() {
    clear_tile_size();
    m_compression = "default";
}

// Both checks run before either store, so (256, 0) throws and leaves the earlier pair whole.
void py_image_info::set_tile_size(uint32_t width, uint32_t height) {
    checked_tile_dimension(width);
    checked_tile_dimension(height);
    m_tile_width = width;
    m_tile_height = height;
}

void py_image_info::clear_tile_size() {
    m_tile_width = 0;
    m_tile_height = 0;
}

void py_image_info::check_tile_size_count(size_t count) {
    if (count != 2) throw std::runtime_error(tile_size_error);
}

uint32_t py_image_info::checked_tile_dimension(uint32_t value) {
    if (value == 0) throw std::runtime_error(tile_size_error);
    return value;
}

// An empty value skips the range test and is stored, which clears the quality; 101 returns early.
void py_image_info::set_quality_in_range(const boost::optional<int>& quality) {
    if (quality && (*quality < 0 || *quality > 100)) {
        std::cout << "ImageInfo.quality Warning: quality property needs to be set to a int value in the range "
                     "[0..100]. Got "
                  << *quality << ". The quality will not be set." << std::endl;
        return;
    }
    m_quality = quality;
}

// Copies the map, but the attribute objects stay shared with the source through their pointers.
void py_image_info::set_metadata(const kalvo_metadata_map& metadata) {
    if (&metadata != &m_metadata) m_metadata = metadata;
}
