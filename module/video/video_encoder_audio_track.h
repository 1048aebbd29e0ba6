#pragma once

#include <memory>

#include "module/video/audio_packet_source.h"
#include "module/video/audio_reader.h"
#include "module/video/ffmpeg_holders.h"
#include "module/video/video_encoder.h"

struct video_encoder::audio_track {
    audio_track() = default;
    // The source goes before the reader it reads from and the encoder context it encodes with.
    ~audio_track() {
        packet.reset();
        source.reset();
        reader.reset();
        avcodec_free_context(&output.context);
    }
    audio_track(const audio_track&) = delete;
    audio_track& operator=(const audio_track&) = delete;

    std::shared_ptr<audio_reader> reader;
    std::shared_ptr<audio_packet_source> source;
    int output_stream_index = -1;
    output_stream output;  // the context is the track's own
    av_packet_holder packet = new_av_packet();  // the packet being written
};
