/*
 * Compares picture conversion done in horizontal bands with the same conversion done by one
 * swscale context over the whole frame. A float image is turned into an RGB24 frame that feeds the
 * reference, while the banded path receives the image, that frame and its own destination. Both
 * results are flattened to bytes without row padding and must be identical. A separate table
 * checks which sizes and formats the banded path accepts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "module/video/banded_picture_scaling.h"
#include "module/video/ffmpeg_headers.h"
#include "module/video/rgb_frame_conversion.h"
#include "module/video/sws_context_handle.h"

namespace {

// Format, width and height must be set before av_frame_get_buffer, which sizes the planes from
// them. Alignment 0 lets FFmpeg choose, so a row may be longer than its pixels need. The caller
// owns the frame and releases it with av_frame_free.
AVFrame* new_frame(int format, int width, int height) {
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    EXPECT_GE(av_frame_get_buffer(frame, 0), 0);
    return frame;
}

// Every plane of a picture, row by row without padding.
std::vector<std::uint8_t> picture_bytes(const AVFrame& picture) {
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
    std::vector<std::uint8_t> bytes;
    for (int p = 0; p < 4 && picture.data[p]; ++p) {
        // The bytes the pixels fill, as opposed to linesize, which is the step between rows. A 641
        // pixel wide 10-bit luma row fills 1282 bytes. Padding has no defined content, so
        // comparing it could fail on equal pictures.
        const int width = av_image_get_linesize(static_cast<AVPixelFormat>(picture.format), picture.width, p);
        // Planes 1 and 2 hold chroma in the planar YUV formats, and their row count is rounded up:
        // with vertical halving, 203 rows would give 102. In 4:2:2 and 4:4:4 the shift is 0.
        const int rows = p == 1 || p == 2 ? AV_CEIL_RSHIFT(picture.height, format->log2_chroma_h) : picture.height;
        for (int y = 0; y < rows; ++y)
            bytes.insert(bytes.end(), picture.data[p] + y * picture.linesize[p],
                         picture.data[p] + y * picture.linesize[p] + width);
    }
    return bytes;
}

// Reads the scaler's current settings and writes them back with just the destination coefficients
// replaced, so ranges, brightness, contrast and saturation stay as they were.
void prepare_709(SwsContext* scaler) {
    int *inverse = nullptr, *table = nullptr;
    int source_range = 0, destination_range = 0, brightness = 0, contrast = 0, saturation = 0;
    sws_getColorspaceDetails(scaler, &inverse, &source_range, &table, &destination_range, &brightness, &contrast,
                             &saturation);
    sws_setColorspaceDetails(scaler, inverse, source_range, sws_getCoefficients(SWS_CS_ITU709), destination_range,
                             brightness, contrast, saturation);
}

}  // namespace

// In 4:2:0 one chroma row is made from two picture rows, which is why both 4:2:0 formats are
// refused although their size matches.
TEST(banded_picture_scaling, fits_only_unscaled_pictures_that_keep_every_chroma_row) {
    const struct {
        const char* name;
        int width, height, format;
        bool fits;
    } cases[] = {{"4:2:2", 64, 32, AV_PIX_FMT_YUV422P, true},  {"4:4:4", 64, 32, AV_PIX_FMT_YUV444P, true},
                 {"BGR24", 64, 32, AV_PIX_FMT_BGR24, true},    {"4:2:0", 64, 32, AV_PIX_FMT_YUV420P, false},
                 {"full-range 4:2:0", 64, 32, AV_PIX_FMT_YUVJ420P, false},
                 {"other width", 63, 32, AV_PIX_FMT_YUV422P, false},
                 {"other height", 64, 31, AV_PIX_FMT_YUV422P, false}};
    for (const auto& c : cases)
        EXPECT_EQ(banded_picture_scaling::fits(64, 32, c.width, c.height, c.format), c.fits) << c.name;
}

TEST(banded_picture_scaling, bands_give_the_whole_frame_picture) {
    // Sizes with a short last band and odd widths; values beyond 0..1 and NaN included.
    const struct {
        const char* name;
        int width, height, format;
        bool bt709;
    } cases[] = {{"4:2:2 1080 rows", 1920, 1080, AV_PIX_FMT_YUV422P, false},
                 {"4:2:2 odd", 641, 203, AV_PIX_FMT_YUV422P, false},
                 {"4:2:2 BT.709", 300, 130, AV_PIX_FMT_YUV422P, true},
                 {"full-range 4:2:2", 300, 130, AV_PIX_FMT_YUVJ422P, false},
                 {"4:2:2 10-bit", 1920, 1080, AV_PIX_FMT_YUV422P10LE, false},
                 {"4:2:2 10-bit odd", 641, 203, AV_PIX_FMT_YUV422P10LE, false},
                 {"4:4:4", 257, 65, AV_PIX_FMT_YUV444P, false},
                 {"BGR24", 333, 129, AV_PIX_FMT_BGR24, false},
                 {"one row", 17, 1, AV_PIX_FMT_YUV422P, false}};
    for (const auto& c : cases) {
        quelmar_image::image<float> image(c.width, c.height);
        const char* const names[3] = {"R", "G", "B"};
        for (int k = 0; k < 3; ++k) {
            float* plane = image.get_buffer(names[k], 0);
            for (int y = 0; y < c.height; ++y) {
                // Samples run from -0.1 to about 1.07, since the remainder goes up to 299 and 299
                // / 255 - 0.1 is 1.07. The first red sample is NaN because 0 % 97 is 0.
                float* row = quelmar_image::plane_row(plane, y, image.row_stride);
                for (int x = 0; x < c.width; ++x)
                    row[x] = (x * 37 + y * 11 + k * 5) % 97 == 0 ? NAN : ((x * (k + 3) + y * 7) % 300) / 255.0f - 0.1f;
            }
        }
        AVFrame* rgb = new_frame(AV_PIX_FMT_RGB24, c.width, c.height);
        AVFrame* whole = new_frame(c.format, c.width, c.height);
        AVFrame* banded = new_frame(c.format, c.width, c.height);

        quelmar_image_to_rgb(image, rgb->data[0], rgb->linesize[0]);
        sws_context_handle scaler;
        scaler.update_cached_context(c.width, c.height, AV_PIX_FMT_RGB24, c.width, c.height, c.format, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr, 0);
        // The coefficients have to be in place before the first scaling, and the banded scalers
        // below get the same ones through the callback.
        if (c.bt709) prepare_709(scaler.get());
        ASSERT_GE(sws_scale_frame(scaler.get(), whole, rgb), 0) << c.name;

        banded_picture_scaling bands;
        int prepared = 0;
        // The second round reuses the same object, so the count shows whether scalers are kept
        // between frames.
        for (int round = 0; round < 2; ++round)
            bands.scale(image, *rgb, *banded, c.format, [&](SwsContext* s) {
                ++prepared;
                if (c.bt709) prepare_709(s);
            });
        const std::vector<std::uint8_t> want = picture_bytes(*whole), got = picture_bytes(*banded);
        // Must stop the test on a difference, because the three-argument mismatch below would read
        // past the end of a shorter want.
        ASSERT_EQ(got.size(), want.size()) << c.name;
        const auto first = std::mismatch(got.begin(), got.end(), want.begin()).first;
        EXPECT_TRUE(first == got.end()) << c.name << ": first different byte at " << first - got.begin();
        // Rounds up to one scaler per started 64 rows: 1080 rows give 17, 65 give 2 and a single
        // row gives 1. A scaler prepared again in round two would double the number.
        EXPECT_EQ(prepared, (c.height + 63) / 64) << c.name << ": one scaler per band, kept for the next frame";
        av_frame_free(&rgb);
        av_frame_free(&whole);
        av_frame_free(&banded);
    }
}
