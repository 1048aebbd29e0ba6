/*
 * Exercises a handle that owns one scaler context and makes a new one only when the requested
 * settings differ. An update returns true when it made a context and false when it kept the
 * present one; get returns the current pointer, which is null before the first update and after a
 * failed one. Settings are read back as FFmpeg options, or judged by scaling a small grey picture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "module/video/ffmpeg_headers.h"
#include "module/video/sws_context_handle.h"
#include "tests/cpp/image_library/error_text.h"

namespace {

bool update(sws_context_handle& handle, int width, int format, int flags = SWS_BILINEAR,
            const double* parameters = nullptr) {
    // Source and destination have the same width and 4 rows, so nothing is resized and only the
    // settings under test vary.
    return handle.update_cached_context(width, 4, format, width, 4, AV_PIX_FMT_RGB24, flags, nullptr, nullptr, parameters);
}

// The first RGB24 value of a 16 x 4 planar YUV 4:2:0 picture whose samples are all (y, 128, 128).
// Pictures come from av_image_alloc: the scaler reads and writes whole aligned blocks.
int rgb_of_grey(sws_context_handle& handle, uint8_t y) {
    uint8_t* src[4];
    int src_stride[4];
    uint8_t* dst[4];
    int dst_stride[4];
    av_image_alloc(src, src_stride, 16, 4, AV_PIX_FMT_YUV420P, 32);
    av_image_alloc(dst, dst_stride, 16, 4, AV_PIX_FMT_RGB24, 32);
    memset(src[0], y, src_stride[0] * 4);
    // Chroma has half the rows of luma, 2 for 4. Multiplying by the stride fills the alignment
    // padding too.
    memset(src[1], 128, src_stride[1] * 2);
    memset(src[2], 128, src_stride[2] * 2);
    // The handle must already be set up for a width of 16, because the buffers are allocated for
    // that size.
    sws_scale(handle.get(), src, src_stride, 0, 4, dst, dst_stride);
    const int value = dst[0][0];
    // av_image_alloc puts all planes in one block that starts at index 0, so freeing that pointer
    // releases the whole picture.
    av_freep(&src[0]);
    av_freep(&dst[0]);
    return value;
}

}  // namespace

TEST(sws_context_handle, keeps_the_context_while_the_settings_stay) {
    sws_context_handle handle;
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_TRUE(update(handle, 4, AV_PIX_FMT_YUV420P));
    SwsContext* first = handle.get();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(update(handle, 4, AV_PIX_FMT_YUV420P));
    EXPECT_EQ(handle.get(), first);
    const double defaults[2] = {SWS_PARAM_DEFAULT, SWS_PARAM_DEFAULT};
    EXPECT_FALSE(update(handle, 4, AV_PIX_FMT_YUV420P, SWS_BILINEAR, defaults));
    EXPECT_EQ(handle.get(), first) << "null parameters are the defaults";
}

TEST(sws_context_handle, remakes_the_context_when_a_setting_changes) {
    const double other_parameters[2] = {1.0, 2.0};
    // Each row differs from the base settings (width 4, YUV420P, bilinear, null parameters) in one
    // field, so a failure names the setting that was overlooked.
    const struct {
        const char* name;
        int width, format, flags;
        const double* parameters;
    } rows[] = {{"width", 8, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr},
                {"format", 4, AV_PIX_FMT_YUV444P, SWS_BILINEAR, nullptr},
                {"flags", 4, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr},
                {"parameters", 4, AV_PIX_FMT_YUV420P, SWS_BILINEAR, other_parameters}};
    for (const auto& r : rows) {
        // A new handle per row keeps the base the same for each change.
        sws_context_handle handle;
        update(handle, 4, AV_PIX_FMT_YUV420P);
        EXPECT_TRUE(update(handle, r.width, r.format, r.flags, r.parameters)) << r.name;
        int64_t width = 0;
        av_opt_get_int(handle.get(), "srcw", 0, &width);
        EXPECT_EQ(width, r.width) << r.name;
        int64_t format = 0;
        av_opt_get_int(handle.get(), "src_format", 0, &format);
        EXPECT_EQ(format, r.format) << r.name;
        int64_t flags = 0;
        av_opt_get_int(handle.get(), "sws_flags", 0, &flags);
        // Only the requested bits are compared, so other flags present in the context do not
        // matter.
        EXPECT_EQ(flags & r.flags, r.flags) << r.name;
        double parameter = 0;
        av_opt_get_double(handle.get(), "param0", 0, &parameter);
        EXPECT_EQ(parameter, r.parameters ? r.parameters[0] : SWS_PARAM_DEFAULT) << r.name;
    }
}

TEST(sws_context_handle, jpeg_formats_convert_as_full_range) {
    sws_context_handle handle;
    update(handle, 16, AV_PIX_FMT_YUVJ420P);
    EXPECT_EQ(rgb_of_grey(handle, 255), 255);
    EXPECT_EQ(rgb_of_grey(handle, 0), 0);
    // YUV420P and YUVJ420P share one memory layout and differ in range: black and white are 16 and
    // 235 in the first, 0 and 255 in the second. Switching both ways on one handle shows that no
    // range setting lingers.
    update(handle, 16, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(rgb_of_grey(handle, 235), 255) << "limited range white";
    EXPECT_EQ(rgb_of_grey(handle, 16), 0) << "limited range black";
    update(handle, 16, AV_PIX_FMT_YUVJ420P);
    EXPECT_EQ(rgb_of_grey(handle, 255), 255) << "back to full range";
}

TEST(sws_context_handle, failed_initialisation_leaves_it_empty) {
    sws_context_handle handle;
    update(handle, 4, AV_PIX_FMT_YUV420P);
    // The handle held a working context before this call, so the null check below also shows that
    // the old pointer is not left behind.
    EXPECT_EQ(error_of([&] { update(handle, 0, AV_PIX_FMT_YUV420P); }), "Cannot initialize the conversion context");
    EXPECT_EQ(handle.get(), nullptr);
}
