// Video encoder set-up: container, codec, rate control, timecode, file and header.
#include "module/video/video_encoder.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "base/utf8.h"
#include "module/video/ffmpeg_headers.h"
#include "module/video/ffmpeg_holders.h"
#include "module/video/temporary_file_name.h"
#include "module/video/video_rate_control.h"
#include "module/video/video_timecode_rules.h"

namespace {

// Sets an option of the encoder or its private options; one the encoder does not know is ignored.
void set_encoder_option(AVCodecContext* context, const char* name, const char* value) {
    av_opt_set(context, name, value, AV_OPT_SEARCH_CHILDREN);
}

// libx264 settings besides rate control, as option name and value.
const char* const h264_options[][2] = {
    {"direct-pred", "spatial"}, {"weightp", "0"},       {"weightb", "0"},         {"aq-mode", "variance"},
    {"deblock", "0:0"},         {"aq-strength", "1.0"}, {"rc-lookahead", "40"},   {"psy-rd", "1.0:0.0"},
    {"b-pyramid", "normal"},    {"mixed-refs", "1"},    {"fast-pskip", "1"},      {"8x8dct", "0"},
    {"mbtree", "1"},            {"psy", "1"},           {"allow_skip_frames", "1"}, {"src_format", "0"},
    {"chromaoffset", "0"},      {"sc_threshold", "40"},
};

// Expects size and bit rate to be set already, as the slice count and the rate tolerance are
// computed from them. Must run before the codec is opened, which is when libx264 takes its
// settings.
void set_h264_settings(AVCodecContext* c, const boost::rational<int>& fps) {
    c->flags |= AV_CODEC_FLAG_LOOP_FILTER;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    // add_video_stream reads this flag afterwards to choose the full-range format for the scaler.
    c->color_range = AVCOL_RANGE_JPEG;
    c->chroma_sample_location = AVCHROMA_LOC_LEFT;
    for (const auto& option : h264_options) set_encoder_option(c, option[0], option[1]);
    // Without B-frames no frame refers to a later one, so packets come out in display order.
    c->max_b_frames = 0;
    c->level = 0;
    // The tolerance is an int but the bit rate has 64 bits: 3,000,000 kbit/s is 3,000,000,000
    // bit/s, which is cut to 2,147,483,647.
    c->bit_rate_tolerance = static_cast<int>(std::min<std::int64_t>(c->bit_rate, INT32_MAX));
    // Zero for both the buffer and the peak rate leaves the stream without a rate ceiling.
    c->rc_buffer_size = 0;
    c->rc_max_rate = 0;
    c->refs = 3;
    c->trellis = 0;
    c->thread_count = 0;
    // Replaces the general value of 12 set by add_video_stream: a key frame comes at least every
    // three frames, which keeps seeking cheap at the cost of size.
    c->gop_size = 3;
    c->qcompress = 0.6f;
    c->qmax = 51;
    c->b_quant_factor = 1.3f;
    // FFmpeg's libx264 wrapper takes the reciprocal, so this gives a ratio of 1.5 between P-frame
    // and I-frame quantiser scales.
    c->i_quant_factor = 2.0f / 3.0f;
    c->qmin = 4;
    c->me_cmp = 1;
    const int slices = video_rate_control::h264_slice_count(c->width, c->height, fps);
    // Zero means no particular count is wanted, and the encoder's default stays.
    if (slices) c->slices = slices;
}

}  // namespace

// The order is fixed: settings, container, video stream, codec, audio and timecode, then file and
// header. Each step stores its result in a member at once, so that after a throw the destructor
// still finds what was made.
void video_encoder::initialize_encoder(const std::wstring& filename, const boost::rational<int>& fps, int width,
                                       int height, const boost::optional<int>& kbit_rate,
                                       const boost::optional<int>& quality, const std::string& codec_name,
                                       const std::wstring& audio_filename, int audio_delay,
                                       const boost::optional<kalvo_timecode>& timecode) {
    m_output_name = quelmar::strings::to_utf8(filename);
    const std::string audio_name = quelmar::strings::to_utf8(audio_filename);
    // A zero rate would give a time base of 1/0.
    if (fps.numerator() <= 0)
        throw std::runtime_error("fps must be positive, but instead it is " + std::to_string(fps.numerator()) + "/" +
                                 std::to_string(fps.denominator()));
    // boost::rational keeps its denominator positive, so the sign of the numerator alone decided
    // the check above. These members must be set before add_video_stream, which reads size, rate
    // and quality from them.
    m_fps = fps;
    m_width = width;
    m_height = height;
    m_kbit_rate = kbit_rate;
    m_quality = quality;
    m_timecode = timecode;
    m_audio_delay = audio_delay;
    m_output_path = boost::filesystem::path(filename);
    // The name of the file really opened. It differs from m_output_name only in MXF mode, while
    // error messages keep the name the caller gave.
    std::string open_name = m_output_name;

    // With no format name given, FFmpeg goes by the extension, so "clip.avi" selects AVI.
    m_output_format = av_guess_format(nullptr, m_output_name.c_str(), nullptr);
    if (!m_output_format) {
        std::cout << "Could not deduce output format from file extension: trying MPEG." << std::endl;
        m_output_format = av_guess_format("mpeg", nullptr, nullptr);
        if (!m_output_format) throw std::runtime_error("Could not find suitable output format.");
    }

    // MXF is made in two stages: from here on the container is raw DNxHD in a temporary file, and
    // finalize_encoding wraps that into the requested file. The codec name must therefore name
    // FFmpeg's raw "dnxhd" format.
    if (std::strcmp(m_output_format->name, "mxf") == 0) {
        const AVOutputFormat* raw = av_guess_format(codec_name.c_str(), nullptr, nullptr);
        if (!raw || std::strcmp(raw->name, "dnxhd") != 0)
            throw std::runtime_error("Error: Kalvo only supports creating DNxHD encoded MXF files.");
        m_output_format = raw;
        m_mxf_mode = true;
        m_output_file_name = make_temporary_file_name(".dnxhd");
        m_temporary_file.set(m_output_file_name);
        open_name = m_output_file_name;
    }

    m_format_context = avformat_alloc_context();
    if (!m_format_context) throw std::runtime_error("Could not allocate output format context.");
    m_format_context->oformat = m_output_format;
    // The format context frees this string itself, so it has to come from FFmpeg's allocator.
    m_format_context->url = av_strdup(open_name.c_str());

    const int codec_id = string_to_supported_codec(codec_name);
    // VP8 has a known name and can be decoded, so it gets a message of its own here.
    if (codec_id == AV_CODEC_ID_VP8)
        throw std::runtime_error(
            "Kalvo no longer supports encoding VP8 video. See documentation for list of supported codecs.\n"
            "If you need another codec, please ask the Kalvo maintainers about it.");

    m_video_stream = add_video_stream(m_format_context, codec_id);
    open_video(m_format_context, m_video_stream);

    // Audio streams and metadata have to be in place before the header is written, because the
    // header describes them.
    if (!audio_name.empty()) add_audio_tracks(audio_name);
    if (m_timecode) store_timecode();

    // Taken before the header is written, since the muxer may then replace the stream's time base
    // with its own. At 25 fps the base 1/25 gives 25/1.
    m_video_stream.stream->avg_frame_rate = av_inv_q(m_video_stream.stream->time_base);

    // Formats with the NOFILE flag do their own input and output and must not be given a file
    // handle.
    if (!(m_output_format->flags & AVFMT_NOFILE)) {
        if (avio_open(&m_format_context->pb, open_name.c_str(), AVIO_FLAG_WRITE) < 0)
            throw std::runtime_error("Could not open output file: '" + m_output_name + "'.");
    }
    if (avformat_write_header(m_format_context, nullptr) < 0) throw std::runtime_error("Unable to write header");
    m_header_written = true;
    av_dump_format(m_format_context, 0, open_name.c_str(), 1);
}

// Creates the stream and fills in the codec context without opening it. Later blocks overwrite
// earlier ones on purpose: quality after bit rate, H.264 settings after the general ones.
video_encoder::output_stream video_encoder::add_video_stream(AVFormatContext* format, int id) {
    const auto codec_id = static_cast<AVCodecID>(id);
    const AVCodec* codec = avcodec_find_encoder(codec_id);
    if (!codec) throw std::runtime_error("Could not find codec");
    output_stream video;
    // Held by the encoder at once, so that close() frees it after any later failure.
    video.context = m_video_stream.context = avcodec_alloc_context3(codec);
    if (!video.context) throw std::runtime_error("Could not allocate context");
    video.stream = avformat_new_stream(format, nullptr);
    if (!video.stream) throw std::runtime_error("Could not allocate video stream");
    AVCodecContext* c = video.context;

    // Raw video takes packed BGR; other codecs get the first format in the encoder's own list.
    if (codec_id == AV_CODEC_ID_RAWVIDEO) {
        c->pix_fmt = AV_PIX_FMT_BGR24;
    } else {
        if (!codec->pix_fmts) throw std::runtime_error("Codec has no known supported pixel formats");
        c->pix_fmt = codec->pix_fmts[0];
    }
    c->codec_id = codec_id;
    c->codec_type = AVMEDIA_TYPE_VIDEO;

    // Widened before multiplying, because 3,000,000 kbit/s times 1000 would overflow an int.
    if (m_kbit_rate) c->bit_rate = static_cast<std::int64_t>(*m_kbit_rate) * 1000;
    // A quality is translated per codec: a constant rate factor for H.264, a bit rate for DNxHD
    // that replaces one given above, and a fixed quantiser for the rest.
    if (m_quality) {
        if (codec_id == AV_CODEC_ID_H264) {
            av_opt_set_double(c->priv_data, "crf", video_rate_control::h264_crf_for_quality(*m_quality), 0);
        } else if (codec_id == AV_CODEC_ID_DNXHD) {
            c->bit_rate = get_bit_rate_for_dnxhd_quality(m_width, m_height, m_fps, *m_quality);
        } else {
            const auto fixed = video_rate_control::fixed_quantiser_for_quality(*m_quality);
            c->flags |= AV_CODEC_FLAG_QSCALE;
            // Equal limits leave rate control no room to move away from the chosen quantiser.
            c->qmin = c->qmax = fixed.quantiser;
            c->global_quality = fixed.global_quality;
            m_quantiser = fixed.quantiser;
        }
    }

    c->width = m_width;
    c->height = m_height;
    // One tick lasts one frame, so the base is the rate turned over: 30000/1001 fps gives
    // 1001/30000 of a second.
    c->time_base = video.stream->time_base = AVRational{m_fps.denominator(), m_fps.numerator()};
    c->gop_size = 12;

    // Only ever raises the tolerance; a larger value already in the context stays.
    if (codec_id == AV_CODEC_ID_MJPEG || codec_id == AV_CODEC_ID_MPEG4)
        c->bit_rate_tolerance = std::max(c->bit_rate_tolerance, video_rate_control::bits_per_frame(c->bit_rate, m_fps));
    if (codec_id == AV_CODEC_ID_H264) set_h264_settings(c, m_fps);
    // FFmpeg's DNxHD encoder runs one thread unless asked for its slice threads (0: automatic).
    if (codec_id == AV_CODEC_ID_DNXHD) c->thread_count = 0;
    // The scaler writes the range the stream is flagged with.
    m_scaler_format = c->pix_fmt == AV_PIX_FMT_YUV420P && c->color_range == AVCOL_RANGE_JPEG ? AV_PIX_FMT_YUVJ420P
                                                                                             : c->pix_fmt;

    // Such containers store the codec headers once, outside the packets. The encoder acts on the
    // flag when it is opened, so it must be set before open_video.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_parameters_from_context(video.stream->codecpar, c) < 0)
        throw std::runtime_error("Error getting reference codec parameters.");
    return video;
}

// Passing no codec works because the context was allocated for one.
void video_encoder::open_video(AVFormatContext*, output_stream& video) {
    if (avcodec_open2(video.context, nullptr, nullptr) < 0) throw std::runtime_error("could not open codec");
    // Copied a second time because opening may change parameters and creates the codec headers the
    // container needs.
    if (avcodec_parameters_from_context(video.stream->codecpar, video.context) < 0)
        throw std::runtime_error("Could not copy parameters from conrtext");

    m_picture = new_picture(video.context->pix_fmt, video.context->width, video.context->height,
                            "Could not allocate picture");
}

// A timecode that draws a warning for this frame rate is left out of the file and encoding goes
// on; only a failure to store it throws.
void video_encoder::store_timecode() {
    const std::string text = m_timecode->get_value_as_string();
    if (const auto warning = timecode_warning(*m_timecode, m_fps)) {
        std::cout << *warning << std::endl;
        return;
    }
    // With flags of 0 the dictionary copies key and value, so the local string may go out of
    // scope.
    if (av_dict_set(&m_format_context->metadata, "timecode", text.c_str(), 0) < 0)
        throw std::runtime_error("Could not set timecode: '" + text + "' for output file: '" + m_output_name + "'.");
}
