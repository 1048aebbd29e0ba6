#pragma once

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <OpenEXR/ImfAttribute.h>

#include <cstdint>
#include <map>
#include <string>

#include "module/image/kalvo_timecode.h"

// Header attributes of an OpenEXR file by name (byte order); shared, never changed in place.
using kalvo_metadata_map = std::map<std::string, boost::shared_ptr<Imf::Attribute>>;

// Image file properties (Python ImageInfo): filled by reading a file, read by the writers.
// The checks of the Python-facing setters live here; the bindings only convert Python values.
class py_image_info {
public:
    // Not tiled, compression "default", no quality, no timecode, no metadata.
    py_image_info();

    // Clears the tile size and sets compression "default"; quality, timecode and metadata stay.
    void reset();

    uint32_t get_tile_width() const { return m_tile_width; }
    uint32_t get_tile_height() const { return m_tile_height; }
    // Both tile dimensions non-zero.
    bool is_tiled() const { return m_tile_width != 0 && m_tile_height != 0; }
    // Both must be non-zero: throws tile_size_error otherwise and changes nothing.
    void set_tile_size(uint32_t width, uint32_t height);
    void clear_tile_size();
    // Error of a tile size that is not two positive numbers.
    static const char* const tile_size_error;
    // Throws tile_size_error unless a tile size has exactly two elements.
    static void check_tile_size_count(size_t count);
    // Returns the dimension, or throws tile_size_error when it is 0.
    static uint32_t checked_tile_dimension(uint32_t value);

    // Stored unchecked; the writers interpret it ("default" leaves the choice to the format).
    void set_compression(const std::string& compression) { m_compression = compression; }
    std::string get_compression() const { return m_compression; }

    // Any value, no range check.
    void set_quality(const boost::optional<int>& quality) { m_quality = quality; }
    boost::optional<int> get_quality() const { return m_quality; }
    // The Python setter: empty clears; 0..100 is stored; anything else prints a warning on
    // standard output and keeps the previous quality.
    void set_quality_in_range(const boost::optional<int>& quality);
    // Error of a quality that is not an integer.
    static const char* const quality_type_error;

    void set_timecode(const boost::optional<kalvo_timecode>& timecode) { m_timecode = timecode; }
    boost::optional<kalvo_timecode> get_timecode() const { return m_timecode; }
    // Error of a timecode that is not a Kalvo.Timecode.
    static const char* const timecode_type_error;

    void set_metadata(const kalvo_metadata_map& metadata);
    kalvo_metadata_map get_metadata() const { return m_metadata; }

private:
    uint32_t m_tile_width = 0;
    uint32_t m_tile_height = 0;
    std::string m_compression;
    boost::optional<int> m_quality;
    boost::optional<kalvo_timecode> m_timecode;
    kalvo_metadata_map m_metadata;
};
