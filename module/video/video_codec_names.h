#pragma once

#include <map>
#include <string>

// The video codecs the module decodes, by FFmpeg codec identifier (AVCodecID), with their
// display names; built afresh on each call.
std::map<int, std::string> get_supported_codec_to_name_map();

// The table's name for a supported codec, "ProRes" for ProRes (refused) and "unknown" otherwise.
std::string get_codec_name(int codec_id);
