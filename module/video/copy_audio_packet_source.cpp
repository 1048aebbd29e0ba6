/*
 * Passes compressed audio packets from a reader to the muxer without decoding them, restamped in
 * 1/sample rate and shifted by the delay. It stays one packet ahead: the constructor loads the
 * first, and each get_packet hands out the loaded one and loads the next. That lookahead is what
 * the peek methods report and how the end of input is known in advance. AAC bound for an
 * MP4-family muxer also passes through a bitstream filter.
 */
#include "module/video/copy_audio_packet_source.h"

#include <stdexcept>

#include "module/video/audio_reader.h"

namespace {

// The muxers that store AAC without ADTS headers.
bool stores_raw_aac(const std::string& muxer_name) {
    for (const char* name : {"mov", "3gp", "mp4", "psp", "3g2", "ipod", "ismv"})
        if (muxer_name == name) return true;
    return false;
}

}  // namespace

copy_audio_packet_source::copy_audio_packet_source(std::shared_ptr<audio_reader> reader, int delay,
                                                   AVRational encoder_time_base, AVStream* output_stream,
                                                   const std::string& muxer_name)
    : m_reader(std::move(reader)),
      m_input_packet(new_av_packet()),
      m_output_packet(new_av_packet()),
      m_encoder_time_base(encoder_time_base),
      m_time_base{1, m_reader->decoder_context()->sample_rate},
      m_output_stream(output_stream),
      m_delay(delay) {
    if (m_output_stream->codecpar->codec_id == AV_CODEC_ID_AAC && stores_raw_aac(muxer_name)) {
        const AVBitStreamFilter* filter = av_bsf_get_by_name("aac_adtstoasc");
        if (!filter) throw std::runtime_error("unable to get filter 'aac_adtstoasc'");
        if (av_bsf_alloc(filter, &m_filter) < 0) throw std::runtime_error("unable to allocate audio filter");
        // The filter's input parameters and time base have to be set before av_bsf_init, which
        // reads them.
        if (avcodec_parameters_copy(m_filter->par_in, m_output_stream->codecpar) < 0) {
            av_bsf_free(&m_filter);
            throw std::runtime_error("unable to copy audio stream parameters");
        }
        m_filter->time_base_in = m_time_base;
        if (av_bsf_init(m_filter) < 0) {
            av_bsf_free(&m_filter);
            throw std::runtime_error("unable to initialize audio filter");
        }
    }
    try {
        // Loads the first packet, so has_packet and the peeks are right from the start. If that
        // throws, the destructor will not run, hence the manual free.
        m_end_of_input = !load_packet();
    } catch (...) {
        av_bsf_free(&m_filter);
        throw;
    }
}

copy_audio_packet_source::~copy_audio_packet_source() { av_bsf_free(&m_filter); }

bool copy_audio_packet_source::load_packet() {
    // Converts the delay from video frames to samples: 2 frames at 1/25 s and 48000 Hz become
    // 3840.
    const std::int64_t delay = av_rescale_q(m_delay, m_encoder_time_base, m_time_base);
    av_packet_unref(m_input_packet.get());
    av_packet_unref(m_output_packet.get());
    if (m_reader->read_frame(m_input_packet.get()) < 0) return false;

    AVPacket* in = m_input_packet.get();
    AVPacket* out = m_output_packet.get();
    if (av_packet_ref(out, in) < 0) throw std::runtime_error("Unable to setup an output packet.");
    const AVRational stream_time_base = m_reader->stream()->time_base;
    // A missing pts stays missing, as rescaling the marker would make a bogus time. The dts needs
    // no such test because read_frame fills it in.
    if (in->pts != AV_NOPTS_VALUE) out->pts = av_rescale_q(in->pts, stream_time_base, m_time_base) + delay;
    out->dts = av_rescale_q(in->dts, stream_time_base, m_time_base) + delay;
    out->duration = static_cast<std::int32_t>(av_rescale_q(in->duration, stream_time_base, m_time_base));
    out->flags = in->flags;

    if (m_filter) {
        // Sending moves the packet's contents into the filter and leaves it blank, so the same
        // packet can receive the result. One packet in has to give one out; anything else throws.
        if (av_bsf_send_packet(m_filter, out) < 0)
            throw std::runtime_error("Unable to send output packet for audio filter.");
        if (av_bsf_receive_packet(m_filter, out) < 0)
            throw std::runtime_error("Unable to receive output packet for audio filter.");
    }
    return true;
}

bool copy_audio_packet_source::get_packet(AVPacket& packet, std::int64_t) {
    av_packet_unref(&packet);
    if (m_end_of_input) return false;
    av_packet_move_ref(&packet, m_output_packet.get());
    // Reaching the end here affects only later calls: the packet just moved out is still valid, so
    // the result is true.
    if (!load_packet()) m_end_of_input = true;
    return true;
}
