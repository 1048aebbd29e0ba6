/*
 * Turns decoded input samples into encoder frames on one continuous output timeline counted in
 * samples. get_packet asks get_next_frame for a frame, which draws on the FIFO; when that is
 * empty, fill_fifo reads and decodes further packets. Two positions steer the work: m_position,
 * the next sample to put out, and m_fifo_start, the time of the first queued sample. Their
 * comparison decides between silence, dropping and copying. Once the input is used up m_ended is
 * set, and encoders that hold packets back are emptied through get_flush_packet.
 */
#include "module/video/reencode_audio_packet_source.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "module/video/audio_reader.h"

namespace {

void check_matches(bool same, const char* what) {
    if (!same) throw std::runtime_error(std::string("Error: mismatch in ") + what + " between encoder and decoder.");
}

}  // namespace

// m_sample_time_base reads m_reader, so m_reader has to stay declared before it. The encoder is
// borrowed and must already be open. The delay is converted to samples: 2 frames of 1/24 s at
// 48000 Hz give 4000.
reencode_audio_packet_source::reencode_audio_packet_source(std::shared_ptr<audio_reader> reader, int delay,
                                                           AVRational encoder_time_base, AVStream* output_stream,
                                                           AVCodecContext* output_context)
    : m_reader(std::move(reader)),
      m_encoder(output_context),
      m_sample_time_base{1, m_reader->decoder_context()->sample_rate},
      m_output_stream(output_stream),
      m_packet(new_av_packet()),
      m_decoded(av_frame_alloc()) {
    if (!m_decoded) throw std::bad_alloc();
    m_delay = av_rescale_q(delay, encoder_time_base, m_sample_time_base);

    AVCodecContext* decoder = m_reader->decoder_context();
    const AVCodec* codec = avcodec_find_decoder(decoder->codec_id);
    if (!codec) throw std::runtime_error("avcodec_find_decoder Error");
    if (avcodec_open2(decoder, codec, nullptr) < 0) throw std::runtime_error("Unable to open decoder");

    if (!m_encoder) throw std::runtime_error("Error: output audio stream's codec context is NULL");
    if (!m_encoder->codec) throw std::runtime_error("Error: output audio stream's codec is NULL");
    if (!av_codec_is_encoder(m_encoder->codec) || !avcodec_is_open(m_encoder))
        throw std::runtime_error("Error: output audio stream's codec is not open.");
    // Samples pass from decoder to encoder without conversion: the FIFO is laid out by the
    // decoder's format and read into frames laid out by the encoder's. The test follows
    // avcodec_open2 because opening the decoder may set its sample format.
    check_matches(decoder->codec_id == m_encoder->codec_id, "codec id");
    check_matches(decoder->bit_rate == m_encoder->bit_rate, "bit rate");
    check_matches(decoder->sample_rate == m_encoder->sample_rate, "sample rate");
    check_matches(decoder->ch_layout.nb_channels == m_encoder->ch_layout.nb_channels, "channels");
    check_matches(decoder->sample_fmt == m_encoder->sample_fmt, "sample format");

    m_time_base = m_encoder->time_base;
    // 4096 samples is just the starting capacity; av_audio_fifo_write enlarges the FIFO when a
    // packet needs more.
    m_fifo = av_audio_fifo_alloc(decoder->sample_fmt, decoder->ch_layout.nb_channels, 4096);
    if (!m_fifo) throw std::bad_alloc();
    // The destructor does not run when a constructor throws, so the raw FIFO pointer is freed by
    // hand here.
    try {
        // PCM encoders usually report 0, meaning any size. fill_fifo then takes the sample count
        // of the first packet that decodes to something, and 2048 serves when no packet does.
        // Later code relies on a size above 0.
        m_frame_size = m_encoder->frame_size;
        fill_fifo();
        if (m_frame_size == 0) m_frame_size = 2048;
    } catch (...) {
        av_audio_fifo_free(m_fifo);
        throw;
    }
}

reencode_audio_packet_source::~reencode_audio_packet_source() { av_audio_fifo_free(m_fifo); }

// With `continues`, a time stamp that agrees with `otherwise` (where the samples before end) to
// within one tick of the stream's time base is that time rounded: Matroska's milliseconds would
// otherwise drop or insert samples at every packet.
std::int64_t reencode_audio_packet_source::current_packet_time(std::int64_t otherwise, bool continues) const {
    // At the end of the input, or without a time stamp, the packet is taken to follow directly on
    // the samples before it.
    if (!m_input_packet_valid || m_packet->pts == AV_NOPTS_VALUE) return otherwise;
    const AVRational stream_time_base = m_reader->stream()->time_base;
    const std::int64_t time = av_rescale_q(m_packet->pts, stream_time_base, m_sample_time_base);
    // Rounded up so that a tick is never too small. In milliseconds at 44100 Hz it is 45 samples:
    // a packet due at 1024 is stamped 23 ms, which is sample 1014, and the difference of 10 keeps
    // it at 1024.
    const std::int64_t tick = av_rescale_q_rnd(1, stream_time_base, m_sample_time_base, AV_ROUND_UP);
    return continues && std::llabs(time - otherwise) <= tick ? otherwise : time;
}

int reencode_audio_packet_source::fill_fifo() {
    // The first packet has nothing before it to continue, so its own time stamp counts exactly,
    // with 0 as the fallback.
    if (!m_first_read) {
        m_first_read = true;
        m_input_packet_valid = m_reader->read_frame(m_packet.get()) == 0;
        m_current_packet_time = current_packet_time(0, false);
    }
    // A packet is decoded only while the FIFO is empty, so the FIFO never mixes samples of two
    // packets, and the single m_fifo_start is enough to date all of them.
    while (av_audio_fifo_size(m_fifo) == 0 && m_input_packet_valid) {
        std::int64_t decoded = 0;
        decode_current_packet(decoded);
        av_packet_unref(m_packet.get());
        m_input_packet_valid = m_reader->read_frame(m_packet.get()) == 0;
        // Packet start plus decoded samples is where the next packet is expected. This must follow
        // the decoding, which dates its samples by the old value.
        m_current_packet_time = current_packet_time(m_current_packet_time + decoded, true);
        if (m_frame_size == 0) m_frame_size = decoded;
    }
    return av_audio_fifo_size(m_fifo);
}

// The packet goes to the decoder once; then every frame it gives is taken until it asks for
// more input.
void reencode_audio_packet_source::decode_current_packet(std::int64_t& decoded) {
    AVCodecContext* decoder = m_reader->decoder_context();
    const int sent = avcodec_send_packet(decoder, m_packet.get());
    if (sent < 0 && sent != AVERROR_EOF) throw std::runtime_error("Error sending audio packet");
    AVFrame* const frame = m_decoded.get();
    for (;;) {
        const int received = avcodec_receive_frame(decoder, frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
        if (received < 0) throw std::runtime_error("Error decoding audio");
        // Only the first frame of a packet finds the FIFO empty and sets its time; further frames
        // of that packet are queued right behind it. Adding the delay here is what makes the track
        // open with silence.
        if (av_audio_fifo_size(m_fifo) == 0) m_fifo_start = m_current_packet_time + m_delay;
        const int written = av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(frame->extended_data),
                                                frame->nb_samples);
        if (written < frame->nb_samples) throw std::runtime_error("Unable to write audio samples to fifo");
        decoded += frame->nb_samples;
        av_frame_unref(frame);
    }
}

// Offset and count are in samples per channel, not in bytes.
void reencode_audio_packet_source::write_silence(AVFrame* frame, std::int64_t offset, std::int64_t count) {
    const AVCodecContext* decoder = m_reader->decoder_context();
    if (av_samples_set_silence(frame->extended_data, static_cast<int>(offset), static_cast<int>(count),
                               decoder->ch_layout.nb_channels, decoder->sample_fmt) < 0)
        throw std::runtime_error("Error setting silent audio samples");
}

bool reencode_audio_packet_source::get_next_frame(av_frame_wrapper& wrapper, std::int64_t count) {
    if (count < 0) throw std::runtime_error("get_next_frame Error: frameSampleCount must be non-negative");
    if (m_ended) return false;
    // The frame's buffer holds one frame.
    count = std::min(count, m_frame_size);

    AVFrame* frame = wrapper.get();
    wrapper.reset();
    const int channels = m_encoder->ch_layout.nb_channels;
    // Sized for a whole frame even when count is smaller: 1024 stereo 16-bit samples take 4096
    // bytes.
    const int size =
        av_samples_get_buffer_size(nullptr, channels, static_cast<int>(m_frame_size), m_encoder->sample_fmt, 0);
    if (size < 0) throw std::runtime_error("Unable to fill audio frame");
    wrapper.buffer().resize(static_cast<std::size_t>(size));
    // avcodec_fill_audio_frame needs nb_samples beforehand. It points the frame into the wrapper's
    // buffer, which therefore must not be resized afterwards.
    frame->nb_samples = static_cast<int>(m_frame_size);
    if (avcodec_fill_audio_frame(frame, channels, m_encoder->sample_fmt, wrapper.buffer().data(), size, 0) < 0) {
        wrapper.reset();
        throw std::runtime_error("Unable to fill audio frame");
    }

    const bool planar = av_sample_fmt_is_planar(m_encoder->sample_fmt);
    // The step from one sample to the next within a plane: for 16-bit stereo 4 bytes interleaved,
    // 2 bytes planar.
    const int sample_bytes = av_get_bytes_per_sample(m_encoder->sample_fmt) * (planar ? 1 : channels);
    std::vector<void*> targets(planar ? channels : 1);
    std::int64_t filled = 0;
    while (filled < count) {
        const int available = fill_fifo();
        // No samples even after fill_fifo means the input is over. The padded frame is still
        // handed out; the call after it returns false.
        if (available == 0) {
            write_silence(frame, filled, count - filled);
            m_ended = true;
            m_position += count - filled;
            filled = count;
        } else if (m_fifo_start < m_position) {
            // With the output at 1000 and the FIFO starting at 900, 100 samples are dropped. If
            // only 60 are queued the FIFO empties, and the next decoded frame sets m_fifo_start
            // anew.
            const std::int64_t late = m_position - m_fifo_start;
            if (av_audio_fifo_drain(m_fifo, static_cast<int>(std::min<std::int64_t>(late, available))) < 0)
                throw std::runtime_error("Error draining audio fifo");
            m_fifo_start += late;
        } else if (m_position < m_fifo_start) {
            // A gap may span several frames: with 1024-sample frames and a first sample at 4000,
            // three frames are all silence and the fourth gets 928 silent samples, then 96 real
            // ones.
            const std::int64_t gap = std::min(m_fifo_start - m_position, count - filled);
            write_silence(frame, filled, gap);
            m_position += gap;
            filled += gap;
        } else {
            for (std::size_t i = 0; i < targets.size(); ++i)
                targets[i] = frame->extended_data[i] + filled * sample_bytes;
            const int wanted = static_cast<int>(std::min<std::int64_t>(count - filled, available));
            const int read = av_audio_fifo_read(m_fifo, targets.data(), wanted);
            if (read < 0) throw std::runtime_error("Failed to read audio samples from fifo");
            m_fifo_start += read;
            m_position += read;
            filled += read;
        }
    }
    return filled > 0;
}

bool reencode_audio_packet_source::get_packet(AVPacket& packet, std::int64_t limit) {
    av_packet_unref(&packet);
    if (m_ended) return false;
    // The limit is in the encoder's time base, and a negative one means a full frame. A limit of 0
    // gives a count of 0, for which get_next_frame returns false.
    const std::int64_t count =
        limit < 0 ? m_frame_size : std::min(av_rescale_q(limit, m_time_base, m_sample_time_base), m_frame_size);
    // Taken now because get_next_frame moves m_position on, while the frame's time stamp must be
    // that of its first sample.
    const std::int64_t start = m_position;
    if (!get_next_frame(m_frame, count)) return false;
    AVFrame* frame = m_frame.get();
    // get_next_frame leaves nb_samples at the full frame size, so a shortened frame is cut here
    // before the encoder sees it.
    if (limit > 0) frame->nb_samples = static_cast<int>(std::min<std::int64_t>(frame->nb_samples, count));

    frame->format = m_encoder->sample_fmt;
    if (av_channel_layout_copy(&frame->ch_layout, &m_encoder->ch_layout) < 0) throw std::bad_alloc();
    // Without a time stamp FFmpeg would make one up.
    frame->pts = av_rescale_q(start, m_sample_time_base, m_time_base);
    if (avcodec_send_frame(m_encoder, frame) < 0) throw std::runtime_error("Error sending audio frame");

    // The encoder may keep the samples and ask for more; the result is then still true, with an
    // empty packet.
    const int received = avcodec_receive_packet(m_encoder, &packet);
    if (received < 0 && received != AVERROR(EAGAIN) && received != AVERROR_EOF)
        throw std::runtime_error("Error encoding audio");
    if (m_encoder->codec->capabilities & AV_CODEC_CAP_DELAY) m_flush = true;
    return true;
}

std::int64_t reencode_audio_packet_source::peek_packet_time() {
    return av_rescale_q(m_position, m_sample_time_base, m_time_base);
}

std::int64_t reencode_audio_packet_source::peek_packet_duration() {
    return av_rescale_q(m_frame_size, m_sample_time_base, m_time_base);
}

// To be called until it returns false. The null frame starts the draining; sending it again gives
// AVERROR_EOF, which is accepted for that reason. Once the encoder is empty m_flush is cleared.
bool reencode_audio_packet_source::get_flush_packet(AVPacket& packet) {
    av_packet_unref(&packet);
    if (!(m_encoder->codec->capabilities & AV_CODEC_CAP_DELAY)) return false;
    const int sent = avcodec_send_frame(m_encoder, nullptr);
    if (sent < 0 && sent != AVERROR_EOF) throw std::runtime_error("Error sending audio during flush");
    const int received = avcodec_receive_packet(m_encoder, &packet);
    if (received == 0) return true;
    if (received == AVERROR_EOF) {
        m_flush = false;
        return false;
    }
    throw std::runtime_error("Error receiving audio during flush");
}
