/*
 * Holds the table of decodable codecs and looks display names up in it.
 */
#include "module/video/video_codec_names.h"

#include "module/video/ffmpeg_headers.h"

std::map<int, std::string> get_supported_codec_to_name_map() {
    return {{AV_CODEC_ID_MPEG2VIDEO, "MPEG2"}, {AV_CODEC_ID_MJPEG, "MJPEG"},
            {AV_CODEC_ID_MPEG4, "MPEG4"},      {AV_CODEC_ID_RAWVIDEO, "RawVideo"},
            {AV_CODEC_ID_H264, "h264"},        {AV_CODEC_ID_DNXHD, "DNxHD"},
            {AV_CODEC_ID_VP8, "VP8"}};
}

std::string get_codec_name(int codec_id) {
    const auto names = get_supported_codec_to_name_map();
    const auto it = names.find(codec_id);
    if (it != names.end()) return it->second;
    // ProRes is named here but stays out of the table, because video_decoder refuses a codec whose
    // identifier the table lacks.
    return codec_id == AV_CODEC_ID_PRORES ? "ProRes" : "unknown";
}
