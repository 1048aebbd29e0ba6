/*
 * Turns data type text such as "16f" into a depth and flags and back, and keeps channel-to-type
 * maps in step with an image's channel names. Synchronizing repairs a map silently, checking
 * throws on a mismatch and changes nothing, and promoting can raise a depth but not lower it.
 * Channel names are compared exactly, so "r" and "R" are different channels.
 */
#include "module/image/kalvo_data_type.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

kalvo_data_type::kalvo_data_type(const std::string& text) {
    static const boost::regex pattern("^([0-9]*)(ui|f?)$", boost::regex::perl | boost::regex::no_mod_m);
    const std::string unrecognized = "kalvo_data_type() Error: Unrecognized data type " + text + ".\n";
    boost::smatch match;
    if (!boost::regex_match(text, match, pattern)) throw std::runtime_error(unrecognized);

    // Whole decimal number into a signed 32-bit integer; empty or too large is unrecognized.
    const std::string digits = match[1].str();
    // The pattern lets the digits be absent, so "f", "ui" and the empty text get this far and are
    // turned down here.
    if (digits.empty()) throw std::runtime_error(unrecognized);
    // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
    // would reject good input. 2147483647 passes; 2147483648 fails the INT_MAX test.
    errno = 0;
    const long long value = std::strtoll(digits.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX) throw std::runtime_error(unrecognized);
    if (value == 0) {
        throw std::runtime_error("kalvo_data_type() Error: Bit depth must be strictly positive. Got: " + digits +
                                 ".\n");
    }
    bit_depth = static_cast<uint64_t>(value);
    is_unsigned_int = match[2].str() == "ui";
    is_float = match[2].str() == "f";
}

std::string kalvo_data_type::to_string() const {
    return std::to_string(bit_depth) + (is_unsigned_int ? "ui" : is_float ? "f" : "");
}

void synchronize_file_channel_map(const std::vector<std::string>& channels, kalvo_file_channel_map& map) {
    for (auto it = map.begin(); it != map.end();) {
        if (std::find(channels.begin(), channels.end(), it->first) == channels.end()) {
            // erase returns the next entry; the erased iterator itself can no longer be advanced.
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    // emplace leaves a key that is already there alone, so existing types survive and repeated
    // names do no harm.
    for (const auto& name : channels) map.emplace(name, kalvo_data_type(8, false, false));
}

void check_file_channel_map(const std::vector<std::string>& channels, const kalvo_file_channel_map& map,
                            const std::string& prefix) {
    for (const auto& entry : map) {
        if (std::find(channels.begin(), channels.end(), entry.first) == channels.end()) {
            throw std::runtime_error(prefix + "The image does not have a channel named '" + entry.first +
                                     "' while the file channel map has a mapping for that channel.");
        }
    }
    for (const auto& name : channels) {
        if (map.find(name) == map.end()) {
            throw std::runtime_error(prefix + "There's no mapping for channel named '" + name +
                                     "' while the image has such a channel.");
        }
    }
}

void promote_data_type(kalvo_file_channel_map& map, const kalvo_file_channel_map& other) {
    for (auto& entry : map) {
        const auto found = other.find(entry.first);
        if (found != other.end()) entry.second.bit_depth = std::max(entry.second.bit_depth, found->second.bit_depth);
    }
}
