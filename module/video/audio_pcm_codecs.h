#pragma once

// Whether an audio codec (an AVCodecID) is one of the PCM codecs that the encoder decodes and
// re-encodes; every other audio codec is stream-copied.
bool is_reencoded_pcm_codec(int codec_id);
