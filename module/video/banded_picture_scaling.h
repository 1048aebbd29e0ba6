#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/video/sws_context_handle.h"

struct AVFrame;
struct SwsContext;

// A float image into a picture of its own size whose chroma keeps every row (4:2:2, 4:4:4,
// packed RGB): bands of rows become RGB24 and are scaled each on a scaler of its own, in
// parallel, while the rows are still in cache. Unscaled, each picture row depends only on its
// own image row there, so the picture is the one a whole-frame scaler writes.
class banded_picture_scaling {
public:
    // Whether the bands give the whole-frame picture: the same size, no vertical chroma subsampling.
    static bool fits(int image_width, int image_height, int picture_width, int picture_height, int scaler_format);

    // `rgb` is an RGB24 frame of the image's size that the bands pass through; `prepare` is
    // called once for each new band scaler (its colour details). `scaler_format` as for
    // sws_context_handle. Throws std::runtime_error when a band cannot be scaled.
    void scale(const quelmar_image::image<float>& image, AVFrame& rgb, AVFrame& picture, int scaler_format,
               const std::function<void(SwsContext*)>& prepare);

private:
    std::vector<std::unique_ptr<sws_context_handle>> m_scalers;  // one per band
    int m_width = 0;
    int m_height = 0;
    int m_format = -1;
};
