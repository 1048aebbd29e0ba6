// Audio tracks of the video encoder: set-up of the output audio streams, and the audio packets
// written after each frame and at close.
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "module/video/audio_pcm_codecs.h"
#include "module/video/copy_audio_packet_source.h"
#include "module/video/reencode_audio_packet_source.h"
#include "module/video/video_encoder_audio_track.h"

namespace {

AVRational frame_time_base(const boost::rational<int>& fps) { return AVRational{fps.denominator(), fps.numerator()}; }

// Refused before the file is opened, so that no header-less file is left behind.
void check_container_holds(const AVOutputFormat* muxer, bool mxf_mode, const AVStream* input, int number,
                           const std::string& filename) {
    const AVCodecID codec_id = input->codecpar->codec_id;
    // A muxer that cannot tell (a negative answer) is left to write its header.
    if (!mxf_mode && avformat_query_codec(muxer, codec_id, FF_COMPLIANCE_NORMAL) != 0) return;
    throw std::runtime_error(std::string("Audio codec ") + avcodec_get_name(codec_id) + " of audio stream " +
                             std::to_string(number + 1) + " in \"" + filename + "\" cannot be stored in the " +
                             (mxf_mode ? "mxf" : muxer->name) + " container.");
}

void copy_extradata(const AVCodecContext* from, AVCodecContext* to) {
    if (!from->extradata || from->extradata_size <= 0) return;
    to->extradata = static_cast<std::uint8_t*>(av_mallocz(from->extradata_size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!to->extradata) throw std::runtime_error("Unable to allocate data for output audio codec");
    std::copy(from->extradata, from->extradata + from->extradata_size, to->extradata);
    to->extradata_size = from->extradata_size;
}

}  // namespace

void video_encoder::add_audio_tracks(const std::string& audio_filename) {
    const int count = audio_reader::get_audio_stream_count(audio_filename);
    std::cout << "audio track count: " << count << std::endl;
    for (int i = 0; i < count; ++i) {
        // Held by the encoder at once, so that close() frees it after any later failure.
        auto track = std::make_shared<audio_track>();
        m_audio_tracks.push_back(track);
        track->reader = std::make_shared<audio_reader>(audio_filename, i);
        const AVStream* input = track->reader->stream();
        check_container_holds(m_output_format, m_mxf_mode, input, i, audio_filename);
        const bool reencode = is_reencoded_pcm_codec(input->codecpar->codec_id);
        add_audio_stream(m_format_context, input, reencode, *track);
        if (reencode) {
            track->source = std::make_shared<reencode_audio_packet_source>(
                track->reader, m_audio_delay, frame_time_base(m_fps), track->output.stream, track->output.context);
        } else {
            track->source = std::make_shared<copy_audio_packet_source>(
                track->reader, m_audio_delay, frame_time_base(m_fps), track->output.stream, m_output_format->name);
        }
        av_dump_format(track->reader->input(), 0, audio_filename.c_str(), 0);
    }
}

void video_encoder::add_audio_stream(AVFormatContext* format, const AVStream* input, bool reencode,
                                     audio_track& track) {
    const av_codec_context_holder in(avcodec_alloc_context3(nullptr));
    if (!in || avcodec_parameters_to_context(in.get(), input->codecpar) < 0)
        throw std::runtime_error("Error getting codec context.");
    const AVCodec* encoder = nullptr;
    if (reencode) {
        encoder = avcodec_find_encoder(in->codec_id);
        if (!encoder) throw std::runtime_error("Unable to find audio encoder");
    }
    AVStream* stream = avformat_new_stream(format, encoder);
    if (!stream) throw std::runtime_error("Could not allocate audio encoder");
    track.output.stream = stream;
    track.output_stream_index = static_cast<int>(format->nb_streams) - 1;
    stream->disposition = input->disposition;

    AVCodecContext* c = track.output.context = avcodec_alloc_context3(encoder);
    if (!c || avcodec_parameters_to_context(c, stream->codecpar) < 0)
        throw std::runtime_error("Error getting codec context.");
    c->codec_type = AVMEDIA_TYPE_AUDIO;
    c->sample_fmt = in->sample_fmt;
    c->codec_id = in->codec_id;
    c->sample_rate = in->sample_rate;
    c->bit_rate = in->bit_rate;
    if (av_channel_layout_copy(&c->ch_layout, &in->ch_layout) < 0) throw std::bad_alloc();
    c->frame_size = in->frame_size;
    c->bit_rate_tolerance = in->bit_rate_tolerance;
    c->bits_per_raw_sample = in->bits_per_raw_sample;
    c->bits_per_coded_sample = in->bits_per_coded_sample;
    c->rc_max_rate = in->rc_max_rate;
    c->rc_buffer_size = in->rc_buffer_size;
    c->field_order = in->field_order;
    c->audio_service_type = in->audio_service_type;
    c->block_align = in->block_align;
    copy_extradata(in.get(), c);
    // Re-encoded frames are stamped with their sample position, which a coarser time base
    // (Matroska's milliseconds) would round.
    c->time_base = stream->time_base = reencode ? AVRational{1, in->sample_rate} : input->time_base;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    if (reencode && avcodec_open2(c, encoder, nullptr) < 0) throw std::runtime_error("Unable to open audio encoder");
    if (avcodec_parameters_from_context(stream->codecpar, c) < 0)
        throw std::runtime_error("Unable to copy parameters");
}

void video_encoder::write_audio_packet(audio_track& track) {
    AVPacket* packet = track.packet.get();
    // An encoder that wants more input gives no packet.
    if (packet->size <= 0) return;
    av_packet_rescale_ts(packet, track.source->get_time_base(), track.output.stream->time_base);
    packet->stream_index = track.output_stream_index;
    if (av_interleaved_write_frame(m_format_context, packet) < 0)
        throw std::runtime_error("Error writing audio frame.");
}

void video_encoder::maybe_copy_audio() {
    const AVRational frame_base = frame_time_base(m_fps);
    for (const auto& track : m_audio_tracks) {
        audio_packet_source& source = *track->source;
        while (source.has_packet()) {
            const std::int64_t end = source.peek_packet_time() + source.peek_packet_duration();
            if (av_compare_ts(end, source.get_time_base(), m_frame_counter + 1, frame_base) > 0) break;
            if (source.get_packet(*track->packet, -1)) write_audio_packet(*track);
        }
    }
}

void video_encoder::write_remaining_audio() {
    const AVRational frame_base = frame_time_base(m_fps);
    for (const auto& track : m_audio_tracks) {
        audio_packet_source& source = *track->source;
        if (!source.has_packet()) continue;
        const std::int64_t start = source.peek_packet_time();
        if (av_compare_ts(start, source.get_time_base(), m_frame_counter, frame_base) >= 0) continue;
        const std::int64_t end = av_rescale_q(m_frame_counter, frame_base, source.get_time_base());
        if (source.get_packet(*track->packet, end - start)) write_audio_packet(*track);
    }
}

void video_encoder::maybe_flush_audio() {
    for (const auto& track : m_audio_tracks) {
        while (track->source->may_have_flush_packet() && track->source->get_flush_packet(*track->packet))
            write_audio_packet(*track);
    }
}

void video_encoder::close_audio_tracks() { m_audio_tracks.clear(); }
