/*
 * Covers the choice between re-encoding and copying an audio codec, and the reader that opens one
 * audio stream of a file. The reader tests run the ffmpeg program to make small clips in a
 * temporary working directory, then open them by relative name. Packets are pulled one at a time
 * until the stream ends, and constructor failures are compared by their full text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "module/video/audio_pcm_codecs.h"
#include "module/video/audio_reader.h"
#include "module/video/ffmpeg_headers.h"
#include "module/video/ffmpeg_holders.h"
#include "tests/cpp/image_library/error_text.h"
#include "tests/cpp/video/video_test_support.h"

// Several rows sit on either side of an edge in the order of AVCodecID: u24be is accepted and the
// next value, s24daud, is not; planar s8 is accepted and the next, planar s24le, is not.
TEST(audio_pcm_codecs, integer_float_and_companded_pcm_is_reencoded_the_rest_copied) {
    const struct {
        const char* name;
        AVCodecID id;
        bool want;
    } rows[] = {
        {"s16le, first", AV_CODEC_ID_PCM_S16LE, true},   {"u24be, end of the first run", AV_CODEC_ID_PCM_U24BE, true},
        {"mulaw", AV_CODEC_ID_PCM_MULAW, true},          {"s24daud", AV_CODEC_ID_PCM_S24DAUD, false},
        {"zork", AV_CODEC_ID_PCM_ZORK, false},           {"planar s16le", AV_CODEC_ID_PCM_S16LE_PLANAR, false},
        {"dvd", AV_CODEC_ID_PCM_DVD, true},              {"f64le", AV_CODEC_ID_PCM_F64LE, true},
        {"bluray", AV_CODEC_ID_PCM_BLURAY, true},        {"lxf", AV_CODEC_ID_PCM_LXF, false},
        {"s302m", AV_CODEC_ID_S302M, true},              {"planar s8", AV_CODEC_ID_PCM_S8_PLANAR, true},
        {"planar s24le", AV_CODEC_ID_PCM_S24LE_PLANAR, false}, {"s64le", AV_CODEC_ID_PCM_S64LE, false},
        {"aac", AV_CODEC_ID_AAC, false},                 {"mp3", AV_CODEC_ID_MP3, false},
    };
    for (const auto& r : rows) EXPECT_EQ(is_reencoded_pcm_codec(r.id), r.want) << r.name;
}

TEST(audio_reader, counts_and_opens_audio_streams_and_names_a_missing_one) {
    video_test::temp_cwd dir;
    // The video stream gives the reader foreign packets to pass over, and the limit of two frames
    // ends the otherwise endless test picture.
    ASSERT_TRUE(video_test::run("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=32x16 -f lavfi -i "
                                "sine=r=8000:d=0.5 -frames:v 2 -c:v mjpeg -c:a pcm_s16le clip.mov"));
    EXPECT_EQ(audio_reader::get_audio_stream_count("clip.mov"), 1);

    // The number counts audio streams from 0, whatever their index in the container.
    audio_reader reader("clip.mov", 0);
    EXPECT_EQ(reader.stream()->codecpar->codec_id, AV_CODEC_ID_PCM_S16LE);
    EXPECT_EQ(reader.decoder_context()->sample_rate, 8000);
    // Every packet read belongs to the audio stream, and they run out.
    const av_packet_holder packet = new_av_packet();
    int packets = 0;
    while (reader.read_frame(packet.get()) == 0) {
        EXPECT_EQ(packet->stream_index, reader.stream()->index);
        EXPECT_NE(packet->dts, AV_NOPTS_VALUE);
        // Releases the packet's data so that the same packet can be filled again.
        av_packet_unref(packet.get());
        ++packets;
    }
    EXPECT_GT(packets, 0);

    // Messages count from 1, so asking for number 1 reports stream number 2.
    const struct {
        const char* name;
        const char* file;
        int number;
        const char* message;
    } errors[] = {
        {"second stream", "clip.mov", 1, "No audio stream number 2 found in file: \"clip.mov\"."},
        {"missing file", "none.wav", 0, "Failed to open audio input file: \"none.wav\"."},
    };
    for (const auto& e : errors)
        EXPECT_EQ(error_of([&] { audio_reader(e.file, e.number); }), e.message) << e.name;
    ASSERT_TRUE(video_test::run("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=32x16 -frames:v 1 silent.avi"));
    // A file without audio gets its own message even for number 0, while the count below returns 0
    // and does not fail.
    EXPECT_EQ(error_of([] { audio_reader("silent.avi", 0); }), "No audio stream found in file: \"silent.avi\".");
    EXPECT_EQ(audio_reader::get_audio_stream_count("silent.avi"), 0);
}
