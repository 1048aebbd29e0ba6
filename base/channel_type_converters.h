#pragma once

#include <cstddef>
#include <string>

#include "base/channel_data_types.h"

namespace quelmar {
namespace channels {

// Converts `count` elements at `src` into elements of another type at `dst`; no alignment needed,
// the ranges must not overlap.
typedef void (*channel_type_convertor_function)(char* dst, const char* src, size_t count);

// The converter from `source` to `destination`; throws for a pair that is not an allowed conversion,
// naming `channel_name`. Select once per channel, then convert whole rows.
channel_type_convertor_function get_channel_type_convertor_function(data_type_t source, data_type_t destination,
                                                                    const std::string& channel_name);

// Static name of a converter for diagnostics, "unknown" for any other pointer.
const char* get_channel_type_convertor_debug_string(channel_type_convertor_function convertor);

}  // namespace channels
}  // namespace quelmar
