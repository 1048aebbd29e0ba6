// Video encoder frame writing, draining and closing.
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "module/image/kalvo_image.h"
#include "module/video/write_mxf.h"
#include "module/video/ffmpeg_error.h"
#include "module/video/ffmpeg_headers.h"
#include "module/video/ffmpeg_holders.h"
#include "module/video/rgb_frame_conversion.h"
#include "module/video/video_encoder.h"

// Covers an encoder dropped without finalize_encoding, for instance while an exception unwinds. It
// closes the file but does no MXF wrapping, and after an earlier close() it does nothing.
video_encoder::~video_encoder() {
    try {
        close();
    } catch (...) {
        // Destruction must not throw; the error was the caller's to see in FinalizeEncoding.
    }
}

// If the conversion or the write throws, the counter keeps its old value, so it counts only frames
// that went through whole.
void video_encoder::encode_next_frame(const kalvo_image& image) {
    const auto display = image.create_display_image();
    write_video_frame(m_format_context, m_video_stream, *display);
    maybe_copy_audio();
    ++m_frame_counter;
}

void video_encoder::write_video_frame(AVFormatContext*, output_stream& video,
                                     const quelmar_image::image<float>& image) {
    // close() frees the codec context and the pictures, so this check has to come before they are
    // used.
    if (m_closed) throw std::runtime_error("Cannot encode frame, because the video is already closed.");

    // The RGB frame stays between frames and is remade only when the image size changes.
    keep_rgb24_picture(m_rgb_frame, image.width, image.height);
    if (banded_picture_scaling::fits(image.width, image.height, m_width, m_height, m_scaler_format)) {
        use_writable_picture();
        m_banded_scaling.scale(image, *m_rgb_frame, *m_picture, m_scaler_format,
                               [this](SwsContext* scaler) { set_scaler_colour_matrix(scaler); });
    } else {
        scale_whole_frame(image);
    }

    // The codec context counts the frames passed to it, so the first picture gets timestamp 0 and
    // the next 1, in ticks of the codec time base.
    m_picture->pts = video.context->frame_number;
    m_picture->quality = m_quantiser;
    const int sent = avcodec_send_frame(video.context, m_picture);
    if (sent < 0 && sent != AVERROR_EOF) throw std::runtime_error("Error sending a video frame for encoding.");
    // Finished packets are taken out after each frame. Left inside, they would in time make
    // avcodec_send_frame answer EAGAIN, which the check above turns into an error.
    write_encoded_packets(video, false);
}

void video_encoder::scale_whole_frame(const quelmar_image::image<float>& image) {
    quelmar_image_to_rgb(image, m_rgb_frame->data[0], m_rgb_frame->linesize[0]);

    // The scaler's own slice threads, one per processor: its result is the same for every count.
    if (m_scaler.update_cached_context(image.width, image.height, AV_PIX_FMT_RGB24, m_width, m_height,
                                       m_scaler_format, SWS_BILINEAR, nullptr, nullptr, nullptr, 0))
        set_scaler_colour_matrix(m_scaler.get());
    // The scale overwrites the pixels of m_picture, so a picture the encoder still refers to has
    // to be exchanged first.
    use_writable_picture();
    const int scaled = sws_scale_frame(m_scaler.get(), m_picture, m_rgb_frame);
    if (scaled < 0) throw std::runtime_error("Could not scale the frame: " + ffmpeg_error_text(scaled));
}

// May point m_picture at another frame, so no pointer to it should be kept across this call. The
// pool grows only while every picture is held: frame 1 uses A, frame 2 adds B, frame 3 adds C if A
// is still held, and frame 4 takes A back once it is free.
void video_encoder::use_writable_picture() {
    if (av_frame_is_writable(m_picture)) return;
    // The encoder still holds the picture sent before: a spare it has let go of takes its place,
    // else a new one; either way the held picture waits among the spares.
    for (AVFrame*& spare : m_spare_pictures) {
        if (av_frame_is_writable(spare)) {
            // The swap leaves the held picture in the spare's slot, so each picture has one owner
            // and close() frees it once.
            std::swap(spare, m_picture);
            return;
        }
    }
    m_spare_pictures.reserve(m_spare_pictures.size() + 1);  // the push below cannot throw
    // Made before anything changes hands: if the allocation throws, m_picture and the spares are
    // as they were.
    AVFrame* fresh =
        new_picture(m_picture->format, m_picture->width, m_picture->height, "Could not allocate picture");
    m_spare_pictures.push_back(m_picture);
    m_picture = fresh;
}

void video_encoder::set_scaler_colour_matrix(SwsContext* scaler) {
    const AVCodecContext* c = m_video_stream.context;
    // For other colour spaces the scaler keeps the coefficients it already has.
    if (c->colorspace != AVCOL_SPC_BT709) return;
    int* inverse = nullptr;
    int* table = nullptr;
    int source_range = 0, destination_range = 0, brightness = 0, contrast = 0, saturation = 0;
    // The setter takes the full set of details at once, so the current ones are read first and
    // passed back with only the destination coefficients replaced.
    sws_getColorspaceDetails(scaler, &inverse, &source_range, &table, &destination_range, &brightness,
                             &contrast, &saturation);
    sws_setColorspaceDetails(scaler, inverse, source_range, sws_getCoefficients(SWS_CS_ITU709),
                             destination_range, brightness, contrast, saturation);
}

// Writes out what the encoder has ready. EAGAIN means it wants more input and ends the call; the
// end of the stream is a normal finish only when draining.
void video_encoder::write_encoded_packets(output_stream& video, bool draining) {
    const av_packet_holder packet = new_av_packet();
    for (;;) {
        const int received = avcodec_receive_packet(video.context, packet.get());
        if (received == AVERROR(EAGAIN) || (draining && received == AVERROR_EOF)) return;
        if (received < 0)
            throw std::runtime_error(draining ? "Receiving video packet is failed." : "Video encoding failed.");
        // A packet without data ends a drain, but is merely skipped while frames are still coming.
        if (packet->size <= 0) {
            av_packet_unref(packet.get());
            if (draining) return;
            continue;
        }
        // The muxer may choose its own stream time base. From 1/25 to 1/12800, for example,
        // timestamp 3 becomes 1536.
        av_packet_rescale_ts(packet.get(), video.context->time_base, video.stream->time_base);
        packet->stream_index = video.stream->index;
        // Takes the packet's reference, leaving it blank.
        if (av_interleaved_write_frame(m_format_context, packet.get()) < 0)
            throw std::runtime_error(draining ? "Error while writing delayed video frame"
                                              : "Error while writing video frame");
    }
}

void video_encoder::close() {
    if (m_closed) return;
    // Set before the work starts, so a close() that throws is not run again by the destructor.
    m_closed = true;

    // The trailer only follows a written header; whatever fails, everything is released.
    std::exception_ptr failure;
    try {
        if (m_header_written) {
            // A null frame tells the encoder that no more input follows, so it gives up the
            // packets it held back. They must all be written before the trailer.
            const int sent = avcodec_send_frame(m_video_stream.context, nullptr);
            if (sent < 0 && sent != AVERROR_EOF) throw std::runtime_error("Error sending a video frame for encoding.");
            write_encoded_packets(m_video_stream, true);
            write_remaining_audio();
            maybe_flush_audio();
            const int written = av_write_trailer(m_format_context);
            if (written < 0)
                throw std::runtime_error("Could not write the trailer of output file: '" + m_output_name +
                                         "': " + ffmpeg_error_text(written));
        }
    } catch (...) {
        // Kept for later so that the releases below run first.
        failure = std::current_exception();
    }

    avcodec_free_context(&m_video_stream.context);
    av_frame_free(&m_picture);
    for (AVFrame*& spare : m_spare_pictures) av_frame_free(&spare);
    m_spare_pictures.clear();
    av_frame_free(&m_rgb_frame);
    close_audio_tracks();
    if (m_format_context) {
        if (m_format_context->pb) {
            avio_flush(m_format_context->pb);
            // Read before avio_closep, which frees the object holding the error.
            const int pending = m_format_context->pb->error;
            const int closed = avio_closep(&m_format_context->pb);
            const int error = pending < 0 ? pending : closed;
            // An earlier failure wins over this one, and a file that never got its header reports
            // no closing error.
            if (error < 0 && !failure && m_header_written) {
                failure = std::make_exception_ptr(std::runtime_error(
                    "Could not close output file: '" + m_output_name + "': " + ffmpeg_error_text(error)));
            }
        }
        // Comes after the output is closed, because freeing the format context does not close pb.
        // The streams are freed with it.
        avformat_free_context(m_format_context);
        m_format_context = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
}

// The MXF step reads the encoded file, so that file has to be closed first. The flag is set before
// wrapping, so later calls do not wrap again, even if the first attempt threw.
void video_encoder::finalize_encoding() {
    close();
    if (m_mxf_mode && !m_finalized) {
        m_finalized = true;
        write_mxf(m_width, m_height, m_fps, m_kbit_rate, m_quality, m_timecode, boost::none, m_output_file_name,
                  m_output_path);
    }
}
