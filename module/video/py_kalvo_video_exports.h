#pragma once

// Registration functions of the video areas, called by the module entry in its fixed order.

// ConcatenateVideoFiles and QTFastStart.
void export_video();
// VideoDecoder.
void export_video_decoder();
