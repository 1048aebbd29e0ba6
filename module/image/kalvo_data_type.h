#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a channel is, or is to become, in an image file. Inside the module every channel is float.
// Both flags false is a plain bit depth (as ImageMagick reports it); parsing never sets both.
struct kalvo_data_type {
    uint64_t bit_depth = 0;
    bool is_unsigned_int = false;
    bool is_float = false;

    kalvo_data_type() = default;
    kalvo_data_type(uint64_t depth, bool unsigned_int, bool floating)
        : bit_depth(depth), is_unsigned_int(unsigned_int), is_float(floating) {}
    // Parses "8", "16", "16f", "32f", "32ui"...: decimal digits, then "ui", "f" or nothing.
    // Throws std::runtime_error on any other text or a depth of 0.
    explicit kalvo_data_type(const std::string& text);

    // The depth in decimal, then "ui" when unsigned integer, else "f" when float.
    std::string to_string() const;

    bool operator==(const kalvo_data_type& other) const {
        return bit_depth == other.bit_depth && is_unsigned_int == other.is_unsigned_int && is_float == other.is_float;
    }
    bool operator!=(const kalvo_data_type& other) const { return !(*this == other); }
};

// Channel name (case-sensitive, byte order) to its file data type. Invariant kept by the image
// source: the keys are exactly the source's channel names.
using kalvo_file_channel_map = std::map<std::string, kalvo_data_type>;

// Restores the invariant for the given channel names: drops entries of other names and adds
// "8" for every channel without an entry; existing entries keep their type. Never fails.
void synchronize_file_channel_map(const std::vector<std::string>& channels, kalvo_file_channel_map& map);

// The checks of kalvo_image::set_file_channel_map and of an output file: every key of `map` must
// be one of `channels` (tested first, in key order), and every channel must have an entry (in the
// order given). Throws std::runtime_error whose message starts with `prefix`.
void check_file_channel_map(const std::vector<std::string>& channels, const kalvo_file_channel_map& map,
                            const std::string& prefix = "kalvo_image.set_file_channel_map() Error: ");

// For every entry of `map` whose name `other` also maps, the bit depth becomes the larger of the
// two; the flags stay ("16f" promoted by "32ui" is "32f"). Never fails.
void promote_data_type(kalvo_file_channel_map& map, const kalvo_file_channel_map& other);
