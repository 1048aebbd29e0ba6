#pragma once

#include <cstdint>
#include <memory>

#include "module/video/audio_packet_source.h"
#include "module/video/av_frame_wrapper.h"
#include "module/video/ffmpeg_holders.h"

class audio_reader;
struct AVAudioFifo;

// Decodes a PCM input stream and re-encodes it with the output stream's (already opened) PCM
// encoder: the track starts with the delay as silence, gaps in the input's time stamps become
// silence, overlaps are dropped, and the end of the input is padded with silence to a frame.
class reencode_audio_packet_source : public audio_packet_source {
public:
    // `delay` in video frames of `encoder_time_base`; opens the reader's decoder and decodes
    // ahead until samples are ready.
    reencode_audio_packet_source(std::shared_ptr<audio_reader> reader, int delay, AVRational encoder_time_base,
                                 AVStream* output_stream, AVCodecContext* output_context);
    ~reencode_audio_packet_source() override;

    bool has_packet() override { return !m_ended; }
    bool get_packet(AVPacket& packet, std::int64_t limit) override;
    bool may_have_flush_packet() override { return m_flush; }
    bool get_flush_packet(AVPacket& packet) override;
    std::int64_t peek_packet_time() override;
    std::int64_t peek_packet_duration() override;
    AVRational get_time_base() override { return m_time_base; }

    // Fills the frame with `frame_sample_count` samples (at most a frame's size) from the
    // output position on; false once the input has ended or for a count of 0.
    bool get_next_frame(av_frame_wrapper& frame, std::int64_t frame_sample_count);

private:
    // Decodes packets until the FIFO holds samples or the input ends; returns the FIFO's size.
    int fill_fifo();
    void decode_current_packet(std::int64_t& decoded);
    std::int64_t current_packet_time(std::int64_t otherwise, bool continues) const;
    void write_silence(AVFrame* frame, std::int64_t offset, std::int64_t count);

    std::shared_ptr<audio_reader> m_reader;
    std::int64_t m_position = 0;  // next output sample
    AVCodecContext* m_encoder;
    AVRational m_sample_time_base;  // 1/sample rate
    AVRational m_time_base;         // the encoder's
    std::int64_t m_delay = 0;       // in samples
    AVStream* m_output_stream;
    bool m_ended = false;
    bool m_flush = false;
    std::int64_t m_frame_size = 0;
    bool m_first_read = false;
    bool m_input_packet_valid = false;
    std::int64_t m_current_packet_time = 0;  // in samples
    av_packet_holder m_packet;
    av_frame_holder m_decoded;  // each decoded frame in turn, reused from packet to packet
    std::int64_t m_fifo_start = 0;  // the time, in samples, of the FIFO's first sample
    AVAudioFifo* m_fifo = nullptr;
    av_frame_wrapper m_frame;
};
