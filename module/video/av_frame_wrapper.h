#pragma once

#include <cstdint>
#include <vector>

struct AVFrame;

// One FFmpeg frame whose samples live in a byte buffer of its own (not reference counted).
class av_frame_wrapper {
public:
    av_frame_wrapper();
    ~av_frame_wrapper();
    av_frame_wrapper(const av_frame_wrapper&) = delete;
    av_frame_wrapper& operator=(const av_frame_wrapper&) = delete;

    AVFrame* get() const { return m_frame; }
    // Blanks the frame's fields; the buffer is kept for the next fill.
    void reset();
    std::vector<std::uint8_t>& buffer() { return m_buffer; }

private:
    AVFrame* m_frame;
    std::vector<std::uint8_t> m_buffer;
};
