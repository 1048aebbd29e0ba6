/*
 * Pins down the rules that turn settings into encoder parameters: frame rates into fractions,
 * quality into CRF, quantiser or DNxHD bit rate, size and rate into slices, timecodes into
 * warnings, and codec names into FFmpeg ids. The functions are called directly, without encoding a
 * video. Tables hold the exact results, and errors and warnings are compared as whole strings, so
 * a change of wording or number format fails here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "module/video/ffmpeg_headers.h"
#include "module/video/frame_rate_conversion.h"
#include "module/video/video_encoder.h"
#include "module/video/video_rate_control.h"
#include "module/video/video_timecode_rules.h"
#include "tests/cpp/image_library/error_text.h"

namespace {

using fps_t = boost::rational<int>;

// Standard output of one call, as a string.
template <class F>
std::string captured_stdout(F f) {
    // cout writes into the local buffer from here on. The old buffer must be put back before text
    // is destroyed, also when the call throws, or later output would go to a dead object.
    std::ostringstream text;
    std::streambuf* old = std::cout.rdbuf(text.rdbuf());
    try {
        f();
    } catch (...) {
        std::cout.rdbuf(old);
        throw;
    }
    std::cout.rdbuf(old);
    return text.str();
}

}  // namespace

TEST(frame_rate_conversion, floats_become_their_fraction) {
    // 23.976 and 23.976023976 are different rates: the first is exactly 2997/125, the second
    // becomes 24000/1001. Tiny values become 0. A value 0.0001 below 429495 rounds up to 429495/1,
    // although an input of 429495.0 is refused in the next test, so it is the input that is held
    // below the limit.
    const struct {
        double value;
        int num, den;
    } rows[] = {{23.976, 2997, 125},       {29.97, 2997, 100},        {59.94, 2997, 50},   {12.5, 25, 2},
                {23.976023976, 24000, 1001}, {29.97002997, 30000, 1001}, {0.001, 1, 1000},  {24.0, 24, 1},
                {0.0, 0, 1},                 {429495 - 0.0001, 429495, 1}, {1e-300, 0, 1}, {1.0 / 3, 1, 3}};
    for (const auto& r : rows) {
        const fps_t got = frame_rate_conversion::from_double(r.value);
        EXPECT_EQ(got, fps_t(r.num, r.den)) << r.value << " gave " << got;
    }
}

TEST(frame_rate_conversion, refusals_carry_their_messages) {
    const struct {
        const char* name;
        // Wrapping each call in a std::function lets functions with different arguments share one
        // table.
        std::function<void()> call;
        const char* message;
    } rows[] = {
        {"negative float", [] { frame_rate_conversion::from_double(-1.5); },
         "fps must be positive, but instead it is -1.5"},
        {"negative float digits", [] { frame_rate_conversion::from_double(-23.976); },
         "fps must be positive, but instead it is -23.975999999999999"},
        {"too large", [] { frame_rate_conversion::from_double(429495.0); },
         "fps is too large.  fps is 429495 but maximum is 429495"},
        {"infinity", [] { frame_rate_conversion::from_double(std::numeric_limits<double>::infinity()); },
         "fps is too large.  fps is inf but maximum is 429495"},
        {"nan", [] { frame_rate_conversion::from_double(std::numeric_limits<double>::quiet_NaN()); },
         "fps must be a number, but instead it is nan"},
        {"zero numerator", [] { frame_rate_conversion::from_fraction(0, 1); },
         "fps numerator must be positive, but instead it is 0"},
        {"zero denominator", [] { frame_rate_conversion::from_fraction(24, 0); },
         "fps denominator must be positive, but instead it it 0"},
        {"negative integer", [] { frame_rate_conversion::from_integer(-3); },
         "fps must be positive, but instead it is -3"},
    };
    // The text includes the formatting of numbers: -1.5 stays short, while -23.976 shows 17
    // significant digits, -23.975999999999999.
    for (const auto& r : rows) EXPECT_EQ(error_of(r.call), r.message) << r.name;
    // boost::rational stores lowest terms, so 60000/2002 is halved to 30000/1001.
    EXPECT_EQ(frame_rate_conversion::from_fraction(60000, 2002), fps_t(30000, 1001));
}

TEST(video_rate_control, h264_crf_from_quality) {
    // The rows fit 51 - 50 * quality / 130, held between 1 and 51. Quality 85 gives about 18.31
    // and quality 100 about 12.54; the lower end, 1, is reached at 130, so values above 100 still
    // have an effect.
    const struct {
        int quality;
        double crf;
    } rows[] = {{85, 51 - 4250.0 / 130}, {0, 51}, {100, 51 - 5000.0 / 130}, {130, 1}, {500, 1}, {-10, 51}};
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(video_rate_control::h264_crf_for_quality(r.quality), r.crf) << r.quality;
}

TEST(video_rate_control, fixed_quantiser_from_quality) {
    // The rows fit 31 - 0.3 * quality, with quality held between 0 and 100. Quality 85 gives 5.5:
    // the quantiser is reported as 5, but global_quality is 118 times the unrounded figure, 649.
    // Computing it from the whole quantiser would give 590.
    const struct {
        int quality, quantiser, global_quality;
    } rows[] = {{85, 5, 649}, {100, 1, 118}, {0, 31, 3658}, {150, 1, 118}, {-5, 31, 3658}, {50, 16, 1888}};
    for (const auto& r : rows) {
        const auto got = video_rate_control::fixed_quantiser_for_quality(r.quality);
        EXPECT_EQ(got.quantiser, r.quantiser) << r.quality;
        EXPECT_EQ(got.global_quality, r.global_quality) << r.quality;
    }
}

TEST(video_rate_control, bits_per_frame_rounds_up_and_refuses_too_many) {
    // 1000000 / 24 is 41666.67 and becomes 41667; 1000000 * 1001 / 30000 is 33366.67 and becomes
    // 33367.
    EXPECT_EQ(video_rate_control::bits_per_frame(1000000, fps_t(24)), 41667);
    EXPECT_EQ(video_rate_control::bits_per_frame(1000000, fps_t(30000, 1001)), 33367);
    // At 1 fps the result would be 3000000000, which does not fit a 32-bit int.
    EXPECT_EQ(error_of([] { video_rate_control::bits_per_frame(3000000000LL, fps_t(1)); }),
              "(bit_rate/FPS) is too high");
}

TEST(video_rate_control, h264_slices) {
    // The answer is 4 or 0. The rows agree with a limit on pixels per second: 640 x 480 at 90 fps
    // is 27648000 and gives 0, while 91 fps is 27955200 and gives 4.
    const struct {
        int width, height;
        fps_t fps;
        int slices;
    } rows[] = {{1920, 1080, fps_t(24), 4}, {640, 480, fps_t(24), 0}, {640, 480, fps_t(90), 0},
                {640, 480, fps_t(91), 4},   {1280, 720, fps_t(60), 4}, {320, 240, fps_t(30000, 1001), 0}};
    for (const auto& r : rows)
        EXPECT_EQ(video_rate_control::h264_slice_count(r.width, r.height, r.fps), r.slices)
            << r.width << "x" << r.height << " at " << r.fps;
}

TEST(dnxhd_bit_rate, table_by_size_rate_and_quality) {
    // Quality steps include their lower bound: at 24 fps, 85 gives 175 and 84 drops to 115. A rate
    // between two table entries takes the higher one: 25.5 fps gives 220 like 29.97, not the 185
    // of 25 fps.
    const struct {
        int width, height;
        fps_t fps;
        int quality, mbits;
    } rows[] = {
        {1920, 1080, fps_t(24), 85, 175},          {1920, 1080, fps_t(24), 84, 115},
        {1920, 1080, fps_t(24), 69, 36},           {1920, 1080, fps_t(24000, 1001), 90, 175},
        {1920, 1080, fps_t(25), 70, 120},          {1920, 1080, fps_t(25), 90, 185},
        {1920, 1080, fps_t(30000, 1001), 90, 220}, {1920, 1080, fps_t(51, 2), 90, 220},
        {1920, 1080, fps_t(30), 50, 45},           {1920, 1080, fps_t(50), 75, 240},
        {1920, 1080, fps_t(101, 2), 90, 440},      {1920, 1080, fps_t(60000, 1001), 60, 90},
        {1280, 720, fps_t(25), 85, 90},            {1280, 720, fps_t(24000, 1001), 50, 60},
        {1280, 720, fps_t(30), 75, 75},            {1280, 720, fps_t(50), 90, 180},
        {1280, 720, fps_t(50), 50, 120},           {1280, 720, fps_t(60), 85, 220},
    };
    for (const auto& r : rows)
        EXPECT_EQ(get_bit_rate_for_dnxhd_quality(r.width, r.height, r.fps, r.quality), r.mbits * 1000000LL)
            << r.width << "x" << r.height << " at " << r.fps << " quality " << r.quality;
}

TEST(dnxhd_bit_rate, other_sizes_warn_and_take_220) {
    std::int64_t rate = 0;
    // The rate leaves the lambda through a captured variable, because captured_stdout returns just
    // the printed text. An unknown size is no error here: it gives 220 Mbit/s even at quality 50.
    const std::string out = captured_stdout([&] { rate = get_bit_rate_for_dnxhd_quality(1024, 768, fps_t(24), 50); });
    EXPECT_EQ(rate, 220000000);
    EXPECT_EQ(out, "Warning: No bit rate table for encoder parameters (width=1024, height=768, fps=24/1).\n");
}

TEST(timecode_rules, usable_rates_and_warnings) {
    const std::string ignored = " The requested timecode will be ignored.";
    const std::string drop_tail = ". Drop frame timecodes are supported for fps = 29.97 and 59.94 only." + ignored;
    const std::string non_drop_tail =
        ". Non-drop frame timecodes are supported for fps = 24, 25, 29.97, 30, 48, 50, 59.94 and 60 only." + ignored;
    // A semicolon before the frame number marks a drop frame timecode, a colon a non-drop one, and
    // each kind has its own list of rates. 29.97 is accepted both as 30000/1001 and as 2997/100.
    // 23.976 is refused although 24 is accepted, and 120/5 passes because it reduces to 24.
    const struct {
        const char* timecode;
        fps_t fps;
        std::string warning;  // empty when stored
    } rows[] = {
        {"01:00:00;00", fps_t(30000, 1001), ""},
        {"01:00:00;00", fps_t(2997, 100), ""},
        {"01:00:00;00", fps_t(60000, 1001), ""},
        {"01:00:00;00", fps_t(30), "Warning: Invalid fps of 30 for drop frame timecode 01:00:00;00" + drop_tail},
        {"01:00:00;00", fps_t(24), "Warning: Invalid fps of 24 for drop frame timecode 01:00:00;00" + drop_tail},
        {"01:00:00:00", fps_t(24), ""},
        {"01:00:00:00", fps_t(25), ""},
        {"01:00:00:00", fps_t(30), ""},
        {"01:00:00:00", fps_t(48), ""},
        {"01:00:00:00", fps_t(50), ""},
        {"01:00:00:00", fps_t(60), ""},
        {"01:00:00:00", fps_t(2997, 100), ""},
        {"01:00:00:00", fps_t(2997, 50), ""},
        {"01:00:00:00", fps_t(2997, 125),
         "Warning: Invalid fps of 23.976 for non-drop frame timecode 01:00:00:00" + non_drop_tail},
        {"01:00:00:00", fps_t(12),
         "Warning: Invalid fps of 12 for non-drop frame timecode 01:00:00:00" + non_drop_tail},
        {"01:00:00:00", fps_t(120, 5), ""},
    };
    for (const auto& r : rows) {
        const auto warning = timecode_warning(kalvo_timecode(r.timecode), r.fps);
        // An absent warning is read as an empty string, to match the empty entries of the table.
        EXPECT_EQ(warning.value_or(""), r.warning) << r.timecode << " at " << r.fps;
    }
}

TEST(video_codecs, names_map_to_codec_ids_in_any_case) {
    // Letter case is ignored, and raw is accepted as a second name for rawvideo.
    const struct {
        const char* name;
        int id;
    } rows[] = {{"mjpeg", AV_CODEC_ID_MJPEG},  {"MJPEG", AV_CODEC_ID_MJPEG},         {"h264", AV_CODEC_ID_H264},
                {"H264", AV_CODEC_ID_H264},    {"dnxhd", AV_CODEC_ID_DNXHD},         {"RawVideo", AV_CODEC_ID_RAWVIDEO},
                {"rawvideo", AV_CODEC_ID_RAWVIDEO}, {"raw", AV_CODEC_ID_RAWVIDEO},   {"Raw", AV_CODEC_ID_RAWVIDEO},
                {"mpeg2", AV_CODEC_ID_MPEG2VIDEO}, {"mpeg4", AV_CODEC_ID_MPEG4},     {"VP8", AV_CODEC_ID_VP8}};
    for (const auto& r : rows) EXPECT_EQ(video_encoder::string_to_supported_codec(r.name), r.id) << r.name;
    // The message repeats the name as it was given, with its capitals.
    EXPECT_EQ(error_of([] { video_encoder::string_to_supported_codec("ProRes"); }),
              "Unrecognized codec: ProRes.  See documentation for list of supported codecs.");
}
