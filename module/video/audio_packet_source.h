#pragma once

#include <cstdint>

#include "module/video/ffmpeg_headers.h"

// The packets of one audio track of the encoder, in the source's own time base, in the order
// they are to be written.
class audio_packet_source {
public:
    virtual ~audio_packet_source() = default;

    // Whether a packet may still come.
    virtual bool has_packet() = 0;
    // Unreferences `packet`, then moves the next packet into it; `limit` (source time base) cuts
    // the packet to that length when it is above 0, a negative limit asks for a whole packet.
    virtual bool get_packet(AVPacket& packet, std::int64_t limit) = 0;
    // Whether the encoder may still hold packets for the final drain.
    virtual bool may_have_flush_packet() = 0;
    virtual bool get_flush_packet(AVPacket& packet) = 0;
    // Start and length of the next packet, in the source's time base.
    virtual std::int64_t peek_packet_time() = 0;
    virtual std::int64_t peek_packet_duration() = 0;
    virtual AVRational get_time_base() = 0;
};
