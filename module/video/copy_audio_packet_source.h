#pragma once

#include <memory>
#include <string>

#include "module/video/audio_packet_source.h"
#include "module/video/ffmpeg_holders.h"

class audio_reader;
struct AVBSFContext;

// Hands out the input stream's packets unchanged, their time stamps shifted by the delay,
// through "aac_adtstoasc" when AAC goes into an MP4-family container.
class copy_audio_packet_source : public audio_packet_source {
public:
    // `delay` in video frames of `encoder_time_base`; reads the first packet.
    copy_audio_packet_source(std::shared_ptr<audio_reader> reader, int delay, AVRational encoder_time_base,
                             AVStream* output_stream, const std::string& muxer_name);
    ~copy_audio_packet_source() override;

    bool has_packet() override { return !m_end_of_input; }
    bool get_packet(AVPacket& packet, std::int64_t limit) override;
    bool may_have_flush_packet() override { return false; }
    bool get_flush_packet(AVPacket&) override { return false; }
    std::int64_t peek_packet_time() override { return m_output_packet->dts; }
    std::int64_t peek_packet_duration() override { return m_output_packet->duration; }
    AVRational get_time_base() override { return m_time_base; }

private:
    bool load_packet();

    std::shared_ptr<audio_reader> m_reader;
    av_packet_holder m_input_packet;
    av_packet_holder m_output_packet;
    bool m_end_of_input = false;
    AVRational m_encoder_time_base;
    AVRational m_time_base;  // 1/sample rate
    AVBSFContext* m_filter = nullptr;
    AVStream* m_output_stream;
    int m_delay;
};
