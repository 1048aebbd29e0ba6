// Codec names as the encoder takes them: the shared codec table, any case, "raw" for raw video.
#include <boost/algorithm/string/case_conv.hpp>

#include <stdexcept>

#include "module/video/video_codec_names.h"
#include "module/video/video_encoder.h"

int video_encoder::string_to_supported_codec(const std::string& name) {
    const std::string upper = boost::algorithm::to_upper_copy(name);
    const std::string wanted = upper == "RAW" ? "RAWVIDEO" : upper;
    for (const auto& entry : get_supported_codec_to_name_map()) {
        if (boost::algorithm::to_upper_copy(entry.second) == wanted) return entry.first;
    }
    throw std::runtime_error("Unrecognized codec: " + name + ".  See documentation for list of supported codecs.");
}
