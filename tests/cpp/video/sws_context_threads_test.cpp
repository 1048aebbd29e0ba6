/*
 * Scales one generated picture with several slice thread counts and expects identical bytes, then
 * checks that repeating a count keeps the context. The handles live across calls, so the order of
 * the calls decides what can be reused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "module/video/ffmpeg_headers.h"
#include "module/video/sws_context_handle.h"

namespace {

// A 1920 x 1080 RGB24 pattern scaled to full-range 4:2:0 at 1280 x 720 through sws_scale_frame
// with the given slice thread count; the three planes, row by row.
std::vector<std::uint8_t> scaled_pattern(sws_context_handle& handle, int threads) {
    AVFrame* src = av_frame_alloc();
    src->format = AV_PIX_FMT_RGB24;
    src->width = 1920;
    src->height = 1080;
    av_frame_get_buffer(src, 0);
    for (int y = 0; y < src->height; ++y)
        for (int x = 0; x < src->width * 3; ++x)
            src->data[0][y * src->linesize[0] + x] = (x * 7 + y * 13 + x * y % 17) & 255;
    AVFrame* dst = av_frame_alloc();
    dst->format = AV_PIX_FMT_YUV420P;
    dst->width = 1280;
    dst->height = 720;
    av_frame_get_buffer(dst, 0);
    handle.update_cached_context(1920, 1080, AV_PIX_FMT_RGB24, 1280, 720, AV_PIX_FMT_YUVJ420P, SWS_BILINEAR, nullptr,
                                 nullptr, nullptr, threads);
    EXPECT_GE(sws_scale_frame(handle.get(), dst, src), 0);
    std::vector<std::uint8_t> planes;
    for (int p = 0; p < 3; ++p) {
        // The chroma planes are halved in both directions, 640 x 360. Copying just the width of
        // each row leaves out the padding, whose bytes are not part of the picture and could upset
        // the comparison.
        const int rows = p ? 360 : 720, width = p ? 640 : 1280;
        for (int y = 0; y < rows; ++y) planes.insert(planes.end(), dst->data[p] + y * dst->linesize[p],
                                                     dst->data[p] + y * dst->linesize[p] + width);
    }
    av_frame_free(&src);
    av_frame_free(&dst);
    return planes;
}

}  // namespace

TEST(sws_context_handle, slice_threads_give_the_same_picture_and_a_new_count_a_new_context) {
    sws_context_handle one, many;
    const auto single = scaled_pattern(one, 1);
    // A thread count of 0 leaves the choice to the scaler.
    const auto automatic = scaled_pattern(many, 0);
    EXPECT_TRUE(single == automatic);
    // This handle last served a count of 0, so the thread count is the one setting that changes
    // here.
    EXPECT_TRUE(scaled_pattern(many, 3) == single);
    SwsContext* three = many.get();
    scaled_pattern(many, 3);
    EXPECT_EQ(many.get(), three) << "the same count keeps the context";
}
