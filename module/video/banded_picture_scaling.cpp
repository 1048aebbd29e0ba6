/*
 * Converts a float image to the output pixel format in bands of 64 rows, each going through RGB24
 * and then through its own scaler. The scalers are kept between calls and rebuilt when the size or
 * format changes. Bands run in parallel and share the image and both frames, but each writes only
 * its own rows. Callers should ask fits first, since the row offsets hold only for the formats and
 * sizes it accepts.
 */
#include "module/video/banded_picture_scaling.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "module/video/ffmpeg_error.h"
#include "module/video/ffmpeg_headers.h"
#include "module/video/rgb_frame_conversion.h"

namespace {

// A multiple of 8, the scaler's dither period, so that every band starts in its phase.
const int band_rows = 64;

}  // namespace

bool banded_picture_scaling::fits(int image_width, int image_height, int picture_width, int picture_height,
                                  int scaler_format) {
    // An unknown format yields a null descriptor and is refused. Palette formats are refused too,
    // as their second plane holds a colour table and not picture rows.
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(scaler_format));
    return format && format->log2_chroma_h == 0 && !(format->flags & AV_PIX_FMT_FLAG_PAL) &&
           image_width == picture_width && image_height == picture_height;
}

void banded_picture_scaling::scale(const quelmar_image::image<float>& image, AVFrame& rgb, AVFrame& picture,
                                   int scaler_format, const std::function<void(SwsContext*)>& prepare) {
    const int width = image.width, height = image.height;
    // Rounds up so that a short last band is counted: 1080 rows give 1143 / 64 = 17 bands, the
    // last with 1080 - 1024 = 56 rows.
    const int bands = (height + band_rows - 1) / band_rows;
    if (width != m_width || height != m_height || scaler_format != m_format) {
        m_scalers.clear();
        // Zeroed until all scalers exist, so that if building one throws, the next call with a
        // real image rebuilds the set and does not use a partial one.
        m_width = m_height = 0;
        for (int band = 0; band < bands; ++band) {
            const int rows = std::min(band_rows, height - band * band_rows);
            auto scaler = std::make_unique<sws_context_handle>();
            scaler->update_cached_context(width, rows, AV_PIX_FMT_RGB24, width, rows, scaler_format, SWS_BILINEAR,
                                          nullptr, nullptr, nullptr, 1);
            prepare(scaler->get());
            m_scalers.push_back(std::move(scaler));
        }
        m_width = width;
        m_height = height;
        m_format = scaler_format;
    }

    quelmar_image::for_row_blocks(0, bands, [&](int b0, int b1) {
        for (int band = b0; band < b1; ++band) {
            const int y0 = band * band_rows;
            const int rows = std::min(band_rows, height - y0);
            quelmar_image_rows_to_rgb(image, y0, y0 + rows, rgb.data[0], rgb.linesize[0]);
            // The scaler sees the band as a complete picture starting at row 0, so the pointers
            // carry the offset and the slice start stays 0.
            const std::uint8_t* const source[4] = {rgb.data[0] + static_cast<std::ptrdiff_t>(y0) * rgb.linesize[0],
                                                   nullptr, nullptr, nullptr};
            const int source_bytes[4] = {rgb.linesize[0], 0, 0, 0};
            std::uint8_t* target[4] = {nullptr, nullptr, nullptr, nullptr};
            // The same row offset fits every plane because no accepted format has fewer chroma
            // rows than luma rows.
            for (int p = 0; p < 4 && picture.data[p]; ++p)
                target[p] = picture.data[p] + static_cast<std::ptrdiff_t>(y0) * picture.linesize[p];
            const int scaled =
                sws_scale(m_scalers[band]->get(), source, source_bytes, 0, rows, target, picture.linesize);
            if (scaled < 0) throw std::runtime_error("Could not scale the frame: " + ffmpeg_error_text(scaled));
        }
    });
}
