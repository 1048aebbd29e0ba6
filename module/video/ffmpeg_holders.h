#pragma once

#include <memory>
#include <new>

#include "module/video/ffmpeg_headers.h"

// Owning holders of FFmpeg objects, freed with FFmpeg's own functions.
struct av_packet_deleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct av_frame_deleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct av_codec_context_deleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using av_packet_holder = std::unique_ptr<AVPacket, av_packet_deleter>;
using av_frame_holder = std::unique_ptr<AVFrame, av_frame_deleter>;
using av_codec_context_holder = std::unique_ptr<AVCodecContext, av_codec_context_deleter>;

inline av_packet_holder new_av_packet() {
    av_packet_holder packet(av_packet_alloc());
    if (!packet) throw std::bad_alloc();
    return packet;
}
