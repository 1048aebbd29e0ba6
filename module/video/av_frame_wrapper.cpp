#include "module/video/av_frame_wrapper.h"

#include <new>

#include "module/video/ffmpeg_headers.h"

av_frame_wrapper::av_frame_wrapper() : m_frame(av_frame_alloc()) {
    if (!m_frame) throw std::bad_alloc();
}

// av_frame_unref also frees the pointer array that planar frames of many channels get.
av_frame_wrapper::~av_frame_wrapper() { av_frame_free(&m_frame); }

void av_frame_wrapper::reset() { av_frame_unref(m_frame); }
