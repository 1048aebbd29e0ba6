/*
 * Opens a video file with FFmpeg and turns its first video stream into float RGB images, one per
 * call. Decoding is a pull loop: decode_next_frame asks the decoder for a frame, send_next_packet
 * feeds it when it wants input, and convert_frame takes the finished frame through the scaler to
 * RGB24 and then into the image. All steps share one packet, one frame and the draining flag, so
 * calls on one object must not overlap. Seeking resets the decoder and that flag before the same
 * loop runs again.
 */
#include "module/video/video_decoder.h"

#include <iostream>
#include <memory>
#include <stdexcept>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_image.h"
#include "module/video/ffmpeg_headers.h"
#include "module/video/ffmpeg_holders.h"
#include "module/video/rgb_frame_to_image.h"
#include "module/video/valid_fps.h"
#include "module/video/video_codec_names.h"

namespace {

// A YUV frame is converted with the matrix and range it is tagged with, as ffmpeg's own conversion
// does; an untagged one keeps the scaler's defaults (BT.601, range from the pixel format).
void use_frame_colour_details(SwsContext* scaler, const AVFrame& frame) {
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    // RGB formats and those with fewer than three components, such as grey, have no YUV matrix to
    // choose.
    if (!format || (format->flags & AV_PIX_FMT_FLAG_RGB) || format->nb_components < 3) return;
    int *source_matrix = nullptr, *destination_matrix = nullptr;
    int source_range = 0, destination_range = 0, brightness = 0, contrast = 0, saturation = 0;
    // The present details are read first, so whatever the frame leaves untagged is written back as
    // it was.
    if (sws_getColorspaceDetails(scaler, &source_matrix, &source_range, &destination_matrix, &destination_range,
                                 &brightness, &contrast, &saturation) < 0)
        return;
    // The cast only fits the pointer type the getter above needs; the table itself is not written
    // to.
    if (frame.colorspace != AVCOL_SPC_UNSPECIFIED) source_matrix = const_cast<int*>(sws_getCoefficients(frame.colorspace));
    // 1 is full range and 0 is limited range; a frame with neither tag keeps the value read above.
    if (frame.color_range == AVCOL_RANGE_JPEG) source_range = 1;
    if (frame.color_range == AVCOL_RANGE_MPEG) source_range = 0;
    sws_setColorspaceDetails(scaler, source_matrix, source_range, destination_matrix, destination_range, brightness,
                             contrast, saturation);
}

}  // namespace

video_decoder::video_decoder(const std::string& filename) { initialize_decoder(filename); }

video_decoder::~video_decoder() { cleanup(); }

// Runs before opening, after a failed opening and at destruction, so it must cope with a
// half-built state. The FFmpeg calls accept a null pointer behind the address and set it to null
// afterwards, which makes a second run harmless.
void video_decoder::cleanup() {
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    av_frame_free(&m_rgb_frame);
    avcodec_free_context(&m_codec_context);
    avformat_close_input(&m_format_context);
    m_video_stream_index = -1;
    m_filename.clear();
    m_draining = false;
}

void video_decoder::initialize_decoder(const std::string& filename) {
    cleanup();
    m_filename = filename;
    try {
        if (avformat_open_input(&m_format_context, m_filename.c_str(), nullptr, nullptr) != 0)
            throw std::runtime_error("Failed to open input file: " + m_filename);
        // Some containers give size and pixel format only in the stream data, so FFmpeg reads
        // ahead here. The packets it reads are buffered and still reach av_read_frame.
        if (avformat_find_stream_info(m_format_context, nullptr) < 0)
            throw std::runtime_error("Failed to find stream info in file: " + m_filename);
        // The first video stream wins: with audio at 0 and video at 1 and 2, the index becomes 1.
        for (unsigned i = 0; i < m_format_context->nb_streams; ++i) {
            if (m_format_context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                m_video_stream_index = static_cast<int>(i);
                break;
            }
        }
        if (m_video_stream_index < 0) throw std::runtime_error("No video stream found in file: " + m_filename);
        const AVCodecParameters* parameters = video_stream()->codecpar;
        // Checked against the module's own table before FFmpeg is asked, so a codec FFmpeg could
        // decode is still refused when it is not listed.
        if (get_supported_codec_to_name_map().count(parameters->codec_id) == 0)
            throw std::runtime_error("Unsupported video codec: " + get_codec_name(parameters->codec_id) +
                                     " in file: " + m_filename);
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec) throw std::runtime_error("Codec not found for file: " + m_filename);
        m_codec_context = avcodec_alloc_context3(codec);
        if (!m_codec_context || avcodec_parameters_to_context(m_codec_context, parameters) < 0)
            throw std::runtime_error("Fail to copy parameters to context ");
        // FFmpeg's own threads, as many as it sees fit; frames still come out in order.
        m_codec_context->thread_count = 0;
        if (avcodec_open2(m_codec_context, codec, nullptr) < 0)
            throw std::runtime_error("Codec found, but could not be opened for file: " + m_filename);
        // Making the scaler now lets a size or pixel format it cannot take fail at opening.
        // convert_frame repeats the call with each frame's own values and keeps this context while
        // they match.
        m_scaler.update_cached_context(m_codec_context->width, m_codec_context->height, m_codec_context->pix_fmt,
                                       m_codec_context->width, m_codec_context->height, AV_PIX_FMT_RGB24, SWS_BILINEAR,
                                       nullptr, nullptr, nullptr);
        m_frame = av_frame_alloc();
        if (!m_frame) throw std::runtime_error("Could not allocate the decoding frame.");
        m_packet = av_packet_alloc();
        if (!m_packet) throw std::runtime_error("Could not allocate a video packet.");
    } catch (const std::exception& e) {
        // The constructor calls this method, and a constructor that throws gets no destructor
        // call, so everything opened so far has to be released here.
        cleanup();
        throw std::runtime_error(std::string("VideoDecoder: ") + e.what());
    }
}

const AVStream* video_decoder::video_stream() const {
    if (!m_format_context) throw std::runtime_error("Format context is NULL");
    if (m_video_stream_index < 0) throw std::runtime_error("Stream is NULL");
    return m_format_context->streams[m_video_stream_index];
}

int video_decoder::get_width() const {
    if (!m_codec_context) throw std::runtime_error("Codec context is NULL");
    return m_codec_context->width;
}

int video_decoder::get_height() const {
    if (!m_codec_context) throw std::runtime_error("Codec context is NULL");
    return m_codec_context->height;
}

double video_decoder::get_fps() const {
    const std::pair<int, int> rate = get_valid_fps(video_stream(), "Unable to estimate fps in file: " + m_filename);
    // The cast comes before the division: 30000/1001 gives about 29.97, where integer division
    // would give 29.
    return static_cast<double>(rate.first) / rate.second;
}

boost::optional<kalvo_timecode> video_decoder::get_timecode() const {
    // With this flag the first key that begins with "timecode" matches, not just the exact word.
    const AVDictionaryEntry* entry = av_dict_get(video_stream()->metadata, "timecode", nullptr, AV_DICT_IGNORE_SUFFIX);
    if (!entry) return boost::none;
    try {
        return kalvo_timecode(std::string(entry->value));
    } catch (...) {
        std::cout << "Invalid embedded timecode: " << entry->value << " in movie " << m_filename << ".\n"
                  << "The timecode will be set to null." << std::endl;
        return boost::none;
    }
}

// Called only after the decoder has answered EAGAIN, so it has room for a packet. Exactly one
// packet or the end mark goes in per call.
void video_decoder::send_next_packet() {
    for (;;) {
        const int result = av_read_frame(m_format_context, m_packet);
        if (result == AVERROR(EAGAIN)) continue;
        if (result < 0) {
            // End of the input (or a read error): ask the decoder for what it still holds.
            m_draining = true;
            // A null packet switches the decoder to draining: it takes no more input and gives out
            // the frames it still holds.
            avcodec_send_packet(m_codec_context, nullptr);
            return;
        }
        if (m_packet->stream_index == m_video_stream_index) break;
        // Each packet read carries its own reference, which must be dropped before the next read
        // reuses m_packet.
        av_packet_unref(m_packet);
    }
    const int sent = avcodec_send_packet(m_codec_context, m_packet);
    // The decoder keeps its own reference to what it needs. Releasing ours before the check leaves
    // the packet blank even when sending failed.
    av_packet_unref(m_packet);
    if (sent < 0) throw std::runtime_error("Error sending video packet.");
}

bool video_decoder::decode_next_frame(kalvo_image& image) {
    image.get_image();
    try {
        // The decoder may hold several frames; new packets go in only when it asks for them, and
        // after the end of the input it is drained until it reports the end of the stream.
        for (;;) {
            const int result = avcodec_receive_frame(m_codec_context, m_frame);
            if (result == 0) {
                convert_frame(image);
                av_frame_unref(m_frame);
                return true;
            }
            if (result == AVERROR_EOF) return false;
            if (result != AVERROR(EAGAIN)) throw std::runtime_error("Error decoding video.");
            // Once draining there is no input left to send, so a request for more also ends the
            // stream instead of reading on.
            if (m_draining) return false;
            send_next_packet();
        }
    } catch (const std::exception& e) {
        // A conversion that throws leaves the frame filled, so it is released on this path too.
        av_frame_unref(m_frame);
        throw std::runtime_error(std::string("read_next_frame(): ") + e.what());
    }
}

bool video_decoder::decode_frame(uint64_t frame_number, kalvo_image& image) {
    try {
        // Timestamps are signed; a larger number seeks past the end like the largest one does.
        const int64_t target =
            frame_number > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(frame_number);
        // The number is used as a timestamp, not a frame count: in a time base of 1/25, 50 means
        // two seconds. With key frames at 0 and 12, a target of 15 goes back to 12.
        av_seek_frame(m_format_context, m_video_stream_index, target, AVSEEK_FLAG_BACKWARD);
        // Frames held from before the seek, and the end-of-stream state, belong to the old position.
        avcodec_flush_buffers(m_codec_context);
        // Without this, a seek after the end had been reached would return false at the decoder's
        // first request for a packet.
        m_draining = false;
        return decode_next_frame(image);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("read_frame(): ") + e.what());
    }
}

void video_decoder::convert_frame(kalvo_image& image) {
    // Size and pixel format come from each frame: a stream may change them in mid-file.
    const int width = m_frame->width, height = m_frame->height;
    m_scaler.update_cached_context(width, height, m_frame->format, width, height, AV_PIX_FMT_RGB24, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
    // Applied after the update, since a newly made context starts with default details, and for
    // each frame, since the tags belong to the frame.
    use_frame_colour_details(m_scaler.get(), *m_frame);
    // The RGB24 picture is kept from frame to frame while the size stays.
    keep_rgb24_picture(m_rgb_frame, width, height);
    sws_scale(m_scaler.get(), m_frame->data, m_frame->linesize, 0, height, m_rgb_frame->data, m_rgb_frame->linesize);

    quelmar_image::image<float>& pixels = image.get_image();
    remove_extra_channels(pixels, {"R", "G", "B"});
    pixels.set_size(width, height);
    image.set_windows_to_image_size();
    rgb_AVFrame_to_quelmar_image(pixels, *m_rgb_frame);
    image.synchronize_file_channel_map();
}
