// Audio tracks of the video encoder: the points where the tracks hook into set-up, frame
// writing and closing. The tracks themselves are not built yet, so no encoder has any.
#include <stdexcept>

#include "module/video/video_encoder.h"

void video_encoder::add_audio_tracks(const std::string& audio_filename) {
    throw std::runtime_error("VideoEncoder: audio tracks are not supported yet (audioFilename '" + audio_filename +
                             "'); pass no audio file");
}

void video_encoder::maybe_copy_audio() {}

void video_encoder::write_remaining_audio() {}

void video_encoder::maybe_flush_audio() {}

void video_encoder::close_audio_tracks() {}
