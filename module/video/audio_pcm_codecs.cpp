#include "module/video/audio_pcm_codecs.h"

#include "module/video/ffmpeg_headers.h"

bool is_reencoded_pcm_codec(int codec_id) {
    // Not 24-bit DAUD, Zork, planar 16-bit little-endian or LXF PCM.
    return (codec_id >= AV_CODEC_ID_PCM_S16LE && codec_id <= AV_CODEC_ID_PCM_U24BE) ||
           (codec_id >= AV_CODEC_ID_PCM_DVD && codec_id <= AV_CODEC_ID_PCM_BLURAY) ||
           codec_id == AV_CODEC_ID_S302M || codec_id == AV_CODEC_ID_PCM_S8_PLANAR;
}
