/*
 * Compares video_decoder frame by frame with the ffmpeg command-line tool. Each test encodes small
 * fixtures in a temporary directory, lets ffmpeg turn them into raw RGB24 as the reference,
 * decodes the same pictures into a kalvo_image and measures the largest difference. The directory
 * has to be set up first because the file names are relative, and ffmpeg and ffprobe must be
 * installed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_image.h"
#include "module/video/video_decoder.h"
#include "tests/cpp/video/video_test_support.h"

namespace {

// One RGB24 picture per frame as ffmpeg decodes the file, converted as the decoder converts:
// bilinear, with the scaler's default (BT.601) matrix whatever the stream is tagged with.
std::vector<std::string> ffmpeg_frames(const std::string& path, int width, int height) {
    const std::string raw = path + ".rgb";
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(video_test::run("ffmpeg -nostdin -v error -y -i " + path +
                                " -vf scale=in_color_matrix=bt601:flags=bilinear -f rawvideo -pix_fmt rgb24 " + raw));
    const std::string bytes = video_test::read_file(raw);
    // The cast comes first so that the whole product is computed as size_t and not as int.
    const std::size_t frame_size = static_cast<std::size_t>(width) * height * 3;
    std::vector<std::string> frames;
    // Raw video has no headers between pictures, so the file is cut at multiples of the frame
    // size, 64 * 48 * 3 = 9216 bytes for the small fixtures. An incomplete last picture is
    // dropped.
    for (std::size_t at = 0; at + frame_size <= bytes.size(); at += frame_size)
        frames.push_back(bytes.substr(at, frame_size));
    return frames;
}

// Largest difference, in 8-bit steps, between the image's R, G, B and an RGB24 picture whose
// rows run top-down; -1 when the sizes, the channels or a value off the 1/255 grid disagree.
int max_difference(const kalvo_image& image, const std::string& rgb, int width, int height) {
    const quelmar_image::image<float>& pixels = image.get_image();
    if (pixels.width != width || pixels.height != height) return -1;
    // The whole list is compared, so an extra channel fails as well as a missing one.
    if (image.get_channels() != std::vector<std::string>{"B", "G", "R"}) return -1;
    int worst = 0;
    const char* names[3] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < height; ++y) {
            const float* row = pixels.get_buffer(names[c], y, false);
            for (int x = 0; x < width; ++x) {
                const float value = row[x] * 255.0f;
                // Decoded values should be n / 255 apart from float error, so the product must lie
                // within 0.001 of a whole number; a value of 0.5 gives 127.5 and fails.
                if (std::fabs(value - std::round(value)) > 1e-3f) return -1;
                // Image row 0 is the bottom row, so with 48 rows it is compared with row 47 of the
                // RGB24 picture. Without the cast to unsigned char, bytes above 127 would be
                // negative where char is signed.
                const int want = static_cast<unsigned char>(rgb[((height - 1 - y) * width + x) * 3 + c]);
                worst = std::max(worst, std::abs(static_cast<int>(std::lround(value)) - want));
            }
        }
    }
    return worst;
}

int ffprobe_frame_count(const std::string& path) {
    // The -count_frames option makes ffprobe count by decoding the stream instead of relying on
    // header data. If no number is printed, atoi returns 0.
    return std::atoi(video_test::output_of("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                           "stream=nb_read_frames -of csv=p=0 " +
                                           path)
                         .c_str());
}

}  // namespace

// Every decodable codec gives the frames ffprobe counts, each matching ffmpeg's own RGB24
// picture within the conversion's rounding; H.264 with B-frames holds frames back until the end.
TEST(video_decoder, decodes_each_codec_like_ffmpeg) {
    video_test::temp_cwd dir;
    const struct {
        const char* file;
        const char* size;
        int width, height;
        const char* args;
        // Raw BGR needs just a reordering of bytes and must match exactly; the other rows allow 2
        // steps of 255.
        int tolerance;
    } rows[] = {{"mpeg4.avi", "64x48", 64, 48, "-c:v mpeg4 -q:v 2", 2},
                {"mjpeg.avi", "64x48", 64, 48, "-c:v mjpeg -q:v 2", 2},
                {"h264.mp4", "64x48", 64, 48, "-c:v libx264 -bf 3 -pix_fmt yuv420p", 2},
                {"dnxhd.mov", "256x120", 256, 120, "-c:v dnxhd -profile:v dnxhr_lb -pix_fmt yuv422p", 2},
                {"raw.avi", "64x48", 64, 48, "-c:v rawvideo -pix_fmt bgr24", 0},
                {"mpeg2.mpg", "64x48", 64, 48, "-c:v mpeg2video -q:v 2", 2},
                {"vp8.webm", "64x48", 64, 48, "-c:v libvpx", 2}};
    for (const auto& r : rows) {
        ASSERT_TRUE(video_test::make_video(r.file, r.size, 7, r.args)) << r.file;
        const std::vector<std::string> want = ffmpeg_frames(r.file, r.width, r.height);
        ASSERT_EQ(static_cast<int>(want.size()), ffprobe_frame_count(r.file)) << r.file;
        video_decoder decoder(r.file);
        EXPECT_EQ(decoder.get_width(), r.width) << r.file;
        EXPECT_EQ(decoder.get_height(), r.height) << r.file;
        // The image starts with another size and with channels A and Z, so the decoder has to
        // replace both size and channel list for max_difference to accept it.
        kalvo_image image(3, 2, std::vector<std::string>{"R", "G", "B", "A", "Z"});
        std::size_t count = 0;
        while (decoder.decode_next_frame(image)) {
            // Stops the test before want[count] would read past the end, should the decoder give
            // too many frames.
            ASSERT_LT(count, want.size()) << r.file;
            const int difference = max_difference(image, want[count], r.width, r.height);
            // A result of -1 would pass the upper limit below, so this check is the one that
            // catches wrong sizes, channels or off-grid values.
            EXPECT_GE(difference, 0) << r.file << " frame " << count;
            EXPECT_LE(difference, r.tolerance) << r.file << " frame " << count;
            ++count;
        }
        EXPECT_EQ(count, want.size()) << r.file;
        // A further call after the end must return false again.
        EXPECT_FALSE(decoder.decode_next_frame(image)) << r.file;
        // Window corners are inclusive: a width of 64 ends at x = 63.
        for (const auto& window : {image.get_data_window(), image.get_display_window()}) {
            EXPECT_EQ(window.minimum.x, 0) << r.file;
            EXPECT_EQ(window.minimum.y, 0) << r.file;
            EXPECT_EQ(window.maximum.x, r.width - 1) << r.file;
            EXPECT_EQ(window.maximum.y, r.height - 1) << r.file;
        }
        EXPECT_EQ(image.get_file_channel_map().size(), 3u) << r.file;
    }
}

// Streams joined byte for byte change frame size (H.264 with B-frames) or pixel format and size
// (MJPEG) in mid-file: each frame comes out at its own size, converted from its own format.
TEST(video_decoder, follows_size_and_pixel_format_changes) {
    video_test::temp_cwd dir;
    const struct {
        const char* name;
        const char* first_args;
        const char* second_args;
    } rows[] = {
        {"h264", "-c:v libx264 -bf 2 -f h264", "-c:v libx264 -bf 2 -f h264"},
        {"mjpeg", "-c:v mjpeg -q:v 2 -pix_fmt yuvj444p -f mjpeg", "-c:v mjpeg -q:v 2 -pix_fmt yuvj420p -f mjpeg"}};
    for (const auto& r : rows) {
        const std::string name = r.name, first = "a." + name, second = "b." + name, joined = "joined." + name;
        ASSERT_TRUE(video_test::make_video(first, "96x64", 3, r.first_args)) << r.name;
        ASSERT_TRUE(video_test::make_video(second, "48x32", 3, r.second_args)) << r.name;
        // The parts are bare H.264 or MJPEG streams, with no container header to fix one size for
        // the file, which is why cat can join them.
        ASSERT_TRUE(video_test::run("cat " + first + " " + second + " > " + joined)) << r.name;
        // The reference is made from each part separately, because ffmpeg_frames cuts its output
        // by a single frame size.
        std::vector<std::string> want = ffmpeg_frames(first, 96, 64);
        const std::vector<std::string> small = ffmpeg_frames(second, 48, 32);
        want.insert(want.end(), small.begin(), small.end());
        ASSERT_EQ(want.size(), 6u) << r.name;

        video_decoder decoder(joined);
        // One image serves all six frames, so it must grow from empty to 96 x 64 and then shrink
        // to 48 x 32 at frame 3.
        kalvo_image image(0, 0);
        for (std::size_t i = 0; i < want.size(); ++i) {
            ASSERT_TRUE(decoder.decode_next_frame(image)) << r.name << " frame " << i;
            const int width = i < 3 ? 96 : 48, height = i < 3 ? 64 : 32;
            EXPECT_EQ(image.get_width(), width) << r.name << " frame " << i;
            const int difference = max_difference(image, want[i], width, height);
            EXPECT_GE(difference, 0) << r.name << " frame " << i;
            EXPECT_LE(difference, 2) << r.name << " frame " << i;
        }
        EXPECT_FALSE(decoder.decode_next_frame(image)) << r.name;
    }
}
