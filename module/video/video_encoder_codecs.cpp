// The encoder's codec names.
#include <boost/algorithm/string/case_conv.hpp>

#include <stdexcept>

#include "module/video/ffmpeg_headers.h"
#include "module/video/video_encoder.h"

std::map<int, std::string> get_supported_codec_to_name_map() {
    return {{AV_CODEC_ID_MPEG2VIDEO, "MPEG2"}, {AV_CODEC_ID_MJPEG, "MJPEG"}, {AV_CODEC_ID_MPEG4, "MPEG4"},
            {AV_CODEC_ID_RAWVIDEO, "RawVideo"}, {AV_CODEC_ID_H264, "h264"},  {AV_CODEC_ID_DNXHD, "DNxHD"},
            {AV_CODEC_ID_VP8, "VP8"}};
}

int video_encoder::string_to_supported_codec(const std::string& name) {
    const std::string upper = boost::algorithm::to_upper_copy(name);
    const std::string wanted = upper == "RAW" ? "RAWVIDEO" : upper;
    for (const auto& entry : get_supported_codec_to_name_map()) {
        if (boost::algorithm::to_upper_copy(entry.second) == wanted) return entry.first;
    }
    throw std::runtime_error("Unrecognized codec: " + name + ".  See documentation for list of supported codecs.");
}
