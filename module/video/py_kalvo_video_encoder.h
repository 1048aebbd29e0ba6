#pragma once

// Registers the Python class VideoEncoder.
void export_video_encoder();
