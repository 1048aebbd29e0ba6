#pragma once

#include <memory>
#include <new>
#include <stdexcept>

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

// A frame of the pixel format and size with a buffer of its own; throws std::runtime_error with
// `message` when either cannot be allocated.
inline AVFrame* new_picture(int format, int width, int height, const char* message) {
    AVFrame* frame = av_frame_alloc();
    if (!frame) throw std::runtime_error(message);
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        throw std::runtime_error(message);
    }
    return frame;
}

// Keeps an RGB24 frame of the size, else replaces it by a new one (null when that fails).
inline void keep_rgb24_picture(AVFrame*& frame, int width, int height) {
    if (frame && frame->width == width && frame->height == height) return;
    av_frame_free(&frame);
    frame = new_picture(AV_PIX_FMT_RGB24, width, height, "Could not allocate temp image.");
}
