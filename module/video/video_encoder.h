#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/optional.hpp>
#include <boost/rational.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_timecode.h"
#include "module/video/banded_picture_scaling.h"
#include "module/video/delete_file_on_scope_exit.h"
#include "module/video/sws_context_handle.h"

class kalvo_image;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct AVOutputFormat;
struct SwsContext;

// Encodes images into a video file in the container the file name's extension names. Set up by
// initialize_encoder, fed by encode_next_frame, closed by finalize_encoding or destruction.
class video_encoder {
public:
    struct output_stream {
        AVStream* stream = nullptr;          // owned by the format context
        AVCodecContext* context = nullptr;  // owned by the encoder
    };
    // One audio stream of the audio file and the output stream it becomes.
    struct audio_track;

    video_encoder() = default;
    // Closes the output, ignoring every error.
    ~video_encoder();
    video_encoder(const video_encoder&) = delete;
    video_encoder& operator=(const video_encoder&) = delete;

    // Opens the output and writes its header; throws std::runtime_error on any failure, after
    // which the encoder may only be destroyed.
    void initialize_encoder(const std::wstring& filename, const boost::rational<int>& fps, int width, int height,
                            const boost::optional<int>& kbit_rate, const boost::optional<int>& quality,
                            const std::string& codec_name, const std::wstring& audio_filename, int audio_delay,
                            const boost::optional<kalvo_timecode>& timecode);

    void encode_next_frame(const kalvo_image& image);
    // Closes the output; for an MXF output then wraps the raw DNxHD file into the MXF file.
    void finalize_encoding();

    // The FFmpeg codec id (AVCodecID) of a codec name, any case; "raw" is raw video.
    static int string_to_supported_codec(const std::string& name);

private:
    output_stream add_video_stream(AVFormatContext* format, int codec_id);
    void open_video(AVFormatContext* format, output_stream& video);
    void write_video_frame(AVFormatContext* format, output_stream& video, const quelmar_image::image<float>& image);
    // The image into m_picture through m_rgb_frame and m_scaler.
    void scale_whole_frame(const quelmar_image::image<float>& image);
    // Makes m_picture one the encoder no longer holds, without copying its pixels.
    void use_writable_picture();
    // The scaler writes the colour matrix the stream is flagged with (BT.709 for H.264).
    void set_scaler_colour_matrix(SwsContext* scaler);
    // Writes every packet the encoder has ready; `draining` after the null frame was sent.
    void write_encoded_packets(output_stream& video, bool draining);
    void store_timecode();
    void close();

    // Audio tracks of the audio file, one per audio stream.
    void add_audio_tracks(const std::string& audio_filename);
    // The output stream of an input audio stream, into the track, which owns its context.
    void add_audio_stream(AVFormatContext* format, const AVStream* input, bool reencode, audio_track& track);
    // After each frame: the audio packets that end by the end of that frame.
    void maybe_copy_audio();
    // At close: the last packet of each track up to the end of the video, then the flush packets.
    void write_remaining_audio();
    void maybe_flush_audio();
    // Rescales the track's packet to its output stream and writes it; an empty packet is skipped.
    void write_audio_packet(audio_track& track);
    void close_audio_tracks();

    AVFrame* m_picture = nullptr;    // in the codec's pixel format
    // Pictures sent before, kept for reuse once the encoder lets go of them (frame threads hold several).
    std::vector<AVFrame*> m_spare_pictures;
    AVFrame* m_rgb_frame = nullptr;  // the image as packed RGB24 rows
    const AVOutputFormat* m_output_format = nullptr;
    AVFormatContext* m_format_context = nullptr;
    output_stream m_video_stream;
    sws_context_handle m_scaler;
    banded_picture_scaling m_banded_scaling;  // for pictures of the image's size (see its fits)
    // The pixel format the scaler writes: the picture's, or its full-range twin when the stream
    // is flagged full range.
    int m_scaler_format = -1;
    boost::rational<int> m_fps{24, 1};
    int m_width = 0;
    int m_height = 0;
    boost::optional<int> m_kbit_rate;
    boost::optional<int> m_quality;
    int m_quantiser = 0;
    boost::optional<kalvo_timecode> m_timecode;
    bool m_header_written = false;
    bool m_file_opened = false;
    bool m_closed = false;
    bool m_mxf_mode = false;
    bool m_finalized = false;
    boost::filesystem::path m_output_path;
    std::string m_output_name;     // UTF-8, as given
    std::string m_output_file_name;  // the temporary raw DNxHD file in MXF mode, else empty
    delete_file_on_scope_exit m_temporary_file;
    int m_frame_counter = 0;
    int m_audio_delay = 0;
    std::vector<std::shared_ptr<audio_track>> m_audio_tracks;
};
