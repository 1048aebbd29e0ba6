#pragma once

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

// One audio stream of an audio or video file, read packet by packet, with the decoder context
// for its codec (opened by whoever decodes). Errors are std::runtime_error.
class audio_reader {
public:
    // The number of audio streams in the file (UTF-8 name).
    static int get_audio_stream_count(const std::string& filename);

    // Opens the file and takes its audio stream number `audio_stream_number` (0 for the first).
    audio_reader(const std::string& filename, int audio_stream_number);
    ~audio_reader();
    audio_reader(const audio_reader&) = delete;
    audio_reader& operator=(const audio_reader&) = delete;

    // The next packet of the stream into `packet` (other streams' packets are skipped): 0, or
    // FFmpeg's error code once reading fails (end of file). A packet without a decoding time
    // stamp gets the one the clocks expect.
    int read_frame(AVPacket* packet);

    AVFormatContext* input() const { return m_input; }
    AVStream* stream() const { return m_stream; }
    AVCodecContext* decoder_context() const { return m_decoder_context; }
    const std::string& filename() const { return m_filename; }

private:
    void create_codec_context();
    void update_clocks(AVPacket* packet);

    AVFormatContext* m_input = nullptr;
    AVStream* m_stream = nullptr;
    AVCodecContext* m_decoder_context = nullptr;
    int m_stream_index = -1;
    std::string m_filename;
    int m_audio_stream_number = 0;
    // Microseconds: the last packet's time and the time the next packet is expected at.
    std::int64_t m_last_packet_time = 0;
    std::int64_t m_next_packet_time = 0;
};
