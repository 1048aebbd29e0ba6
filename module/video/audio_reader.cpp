/*
 * Opens one audio stream of a media file with FFmpeg and hands out its packets one at a time. The
 * constructor opens the file, picks the stream by its place among the audio streams and builds an
 * unopened decoder context for it. Reading then drops the packets of other streams and passes each
 * kept one through two microsecond clocks, which supply a decoding time where the file gives none.
 * The clocks advance with every packet, so packets have to be read in file order.
 */
#include "module/video/audio_reader.h"

#include <stdexcept>

#include "module/video/ffmpeg_headers.h"

namespace {

const AVRational microseconds{1, 1000000};

std::string quoted(const std::string& filename) { return "\"" + filename + "\"."; }

// Opens the file and reads its stream information; on failure nothing stays open.
AVFormatContext* open_input(const std::string& filename) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, filename.c_str(), nullptr, nullptr) != 0)
        throw std::runtime_error("Failed to open audio input file: " + quoted(filename));
    // Once the open has succeeded the context belongs to this function, so a failure from here on
    // has to close it before throwing.
    if (avformat_find_stream_info(input, nullptr) < 0) {
        avformat_close_input(&input);
        throw std::runtime_error("Failed to find stream info in input audio file: " + quoted(filename));
    }
    return input;
}

}  // namespace

int audio_reader::get_audio_stream_count(const std::string& filename) {
    AVFormatContext* input = open_input(filename);
    int count = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) ++count;
    avformat_close_input(&input);
    return count;
}

audio_reader::audio_reader(const std::string& filename, int audio_stream_number)
    : m_filename(filename), m_audio_stream_number(audio_stream_number) {
    m_input = open_input(filename);
    int audio_count = 0;
    for (unsigned i = 0; i < m_input->nb_streams && !m_stream; ++i) {
        if (m_input->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        // The counter moves on audio streams only: with video, audio, audio and number 1, stream 1
        // compares 0 with 1 and stream 2 compares 1 with 1, so index 2 is taken.
        if (audio_count++ == audio_stream_number) {
            m_stream = m_input->streams[i];
            m_stream_index = static_cast<int>(i);
        }
    }
    if (!m_stream) {
        avformat_close_input(&m_input);
        if (audio_stream_number == 0) throw std::runtime_error("No audio stream found in file: " + quoted(filename));
        throw std::runtime_error("No audio stream number " + std::to_string(audio_stream_number + 1) +
                                 " found in file: " + quoted(filename));
    }
    // The sources count time in 1/sample rate.
    if (m_stream->codecpar->sample_rate <= 0) {
        // A constructor that throws never reaches its destructor, so the input is closed by hand.
        // A rate of 0 would also divide by zero in update_clocks.
        avformat_close_input(&m_input);
        throw std::runtime_error("Audio stream number " + std::to_string(audio_stream_number + 1) +
                                 " has no sample rate in file: " + quoted(filename));
    }
    try {
        create_codec_context();
    } catch (...) {
        avcodec_free_context(&m_decoder_context);
        avformat_close_input(&m_input);
        throw;
    }
}

audio_reader::~audio_reader() {
    avcodec_free_context(&m_decoder_context);
    avformat_close_input(&m_input);
}

void audio_reader::create_codec_context() {
    if (!m_input) return;
    const AVCodec* decoder = avcodec_find_decoder(m_stream->codecpar->codec_id);
    if (!decoder) throw std::runtime_error("Could not find decoder for audio codec");
    avcodec_free_context(&m_decoder_context);
    m_decoder_context = avcodec_alloc_context3(decoder);
    if (!m_decoder_context) throw std::runtime_error("Failed to allocate context for audio decoder.");
    if (avcodec_parameters_to_context(m_decoder_context, m_stream->codecpar) < 0)
        throw std::runtime_error("Failed to copy audio codec parameters.");
    // The decoder needs the stream's time base to interpret the time stamps of the packets sent to
    // it.
    m_decoder_context->pkt_timebase = m_stream->time_base;
    m_last_packet_time = m_next_packet_time = 0;
}

int audio_reader::read_frame(AVPacket* packet) {
    for (;;) {
        const int read = av_read_frame(m_input, packet);
        if (read < 0) return read;
        if (packet->stream_index == m_stream_index) {
            update_clocks(packet);
            return 0;
        }
        // av_read_frame gives the caller a reference, which would leak if the next read overwrote
        // it.
        av_packet_unref(packet);
    }
}

// Estimates in microseconds when the next packet is due. With 1024 samples per frame at 48000 Hz,
// a packet at 0 sets the next time to 21333; if the next packet has no dts, 21333 rescales to 1024
// in a 1/48000 time base.
void audio_reader::update_clocks(AVPacket* packet) {
    if (packet->dts == AV_NOPTS_VALUE) {
        packet->dts = av_rescale_q(m_next_packet_time, microseconds, m_stream->time_base);
        m_last_packet_time = m_next_packet_time;
    } else {
        m_last_packet_time = av_rescale_q(packet->dts, m_stream->time_base, microseconds);
    }
    const AVCodecParameters* parameters = m_stream->codecpar;
    // The 64-bit cast comes before the multiplication because 4096 samples times 1000000 already
    // exceeds a 32-bit int.
    m_next_packet_time =
        m_last_packet_time + static_cast<std::int64_t>(parameters->frame_size) * 1000000 / parameters->sample_rate;
}
