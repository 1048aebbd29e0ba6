#pragma once

#include <boost/optional.hpp>

#include <cstdint>
#include <string>

#include "module/image/kalvo_timecode.h"
#include "module/video/sws_context_handle.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
class kalvo_image;

// Decodes the first video stream of a file into images with float channels "R", "G" and "B"
// in 0..1. Errors are std::runtime_error.
class video_decoder {
public:
    // Opens the file (UTF-8 name) and its decoder; on failure nothing stays open.
    explicit video_decoder(const std::string& filename);
    ~video_decoder();
    video_decoder(const video_decoder&) = delete;
    video_decoder& operator=(const video_decoder&) = delete;

    int get_width() const;
    int get_height() const;
    double get_fps() const;
    // From the video stream's metadata; none when absent or not a timecode.
    boost::optional<kalvo_timecode> get_timecode() const;

    // The next frame into the image (resized to the frame, other channels removed); false once
    // every frame has been given out.
    bool decode_next_frame(kalvo_image& image);
    // Seeks to the key frame at or before the timestamp (in the stream's time base), then
    // decodes the next frame.
    bool decode_frame(uint64_t frame_number, kalvo_image& image);

private:
    void initialize_decoder(const std::string& filename);
    void cleanup();
    const AVStream* video_stream() const;
    // Feeds one packet of the video stream to the decoder, or the end-of-stream mark once the
    // input is exhausted.
    void send_next_packet();
    void convert_frame(kalvo_image& image);

    AVFormatContext* m_format_context = nullptr;
    AVPacket* m_packet = nullptr;  // blank between calls
    AVFrame* m_frame = nullptr;
    AVFrame* m_rgb_frame = nullptr;  // the scaler's output, reused while the frame size stays
    AVCodecContext* m_codec_context = nullptr;
    sws_context_handle m_scaler;
    int m_video_stream_index = -1;
    std::string m_filename;
    // The end-of-stream mark has been sent: the decoder is only drained from then on.
    bool m_draining = false;
};
