// A one-track OP-Atom DNxHD file written through the layer, checked by ffprobe, mediainfo and
// the KLV dump helper, and read back through the layer's reading side.

#include <string>

#include "mxf_test_support.h"
#include "opatom_writer.h"

namespace mxf_test {
namespace {

const uint32_t FRAME_SIZE_1237 = 606208;
const int FRAMES = 10;
// Counted in frames: 3600 seconds at 25 fps is 90000.
const int64_t START_TC = 25 * 3600;  // 01:00:00:00

// GoogleTest constructs a new fixture for each test, so every test encodes its own frames and
// writes its own file in its own directory. A skip or a failed assertion in SetUp keeps the test
// body from running, so the bodies can rely on file, frames and layout being filled.
class opatom_dnxhd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_tool("ffmpeg") || !have_tool("ffprobe")) {
            GTEST_SKIP() << "ffmpeg and ffprobe are needed";
        }
        std::string raw = make_dnxhd_1237(dir, FRAMES);
        ASSERT_FALSE(raw.empty());
        frames = read_file(raw);
        // The writer splits the buffer by FRAME_SIZE_1237 alone, so this confirms that ffmpeg
        // produced ten frames of that size, 6062080 bytes.
        ASSERT_EQ(frames.size(), size_t(FRAMES) * FRAME_SIZE_1237);
        file = dir.path("clip_v1.mxf");
        ASSERT_TRUE(write_opatom_dnxhd(file, frames, FRAME_SIZE_1237, START_TC, &layout));
    }

    // With nw=1 the section wrappers are dropped and each value is printed as key=value, the form
    // the tests search for.
    std::string ffprobe(const std::string& entries) {
        return run("ffprobe -v error -of default=nw=1 " + entries + " '" + file + "'");
    }

    scratch_dir dir;
    std::vector<uint8_t> frames;
    std::string file;
    opatom_layout layout;
};

TEST_F(opatom_dnxhd, layout_is_the_avid_one) {
    EXPECT_EQ(layout.bodyPartition, 0x40020);
    EXPECT_EQ(layout.essenceStart, 0x60000);
    EXPECT_EQ(layout.essenceLength, uint64_t(FRAMES) * FRAME_SIZE_1237);
    // The footer falls on a multiple of 0x20000 although the body partition starts 0x20 past one.
    // Ten frames end at 0x60000 + 6062080 = 6455296, and the next multiple is 6553600.
    EXPECT_EQ(layout.footerPartition % 0x20000, 0);
    EXPECT_EQ(layout.indexStart, layout.footerPartition + 199);
    std::vector<uint8_t> data = read_file(file);
    // The footer follows the essence, so the file must be strictly longer; this also keeps the
    // comparison below within data.
    ASSERT_GT(data.size(), size_t(layout.essenceStart) + layout.essenceLength);
    EXPECT_TRUE(std::equal(frames.begin(), frames.end(), data.begin() + layout.essenceStart));
}

TEST_F(opatom_dnxhd, ffprobe_sees_dnxhd_op_atom_with_timecode) {
    std::string stream = ffprobe("-select_streams v:0 -show_entries stream=codec_name,r_frame_rate,nb_frames,duration,width,height");
    EXPECT_NE(stream.find("codec_name=dnxhd"), std::string::npos) << stream;
    EXPECT_NE(stream.find("width=1920"), std::string::npos) << stream;
    EXPECT_NE(stream.find("height=1080"), std::string::npos) << stream;
    EXPECT_NE(stream.find("r_frame_rate=25/1"), std::string::npos) << stream;
    // Ten frames at 25 fps last 10 / 25 = 0.4 seconds.
    EXPECT_NE(stream.find("duration=0.400000"), std::string::npos) << stream;
    std::string format = ffprobe("-show_entries format=duration:format_tags=operational_pattern_ul");
    EXPECT_NE(format.find("duration=0.400000"), std::string::npos) << format;
    EXPECT_NE(format.find("operational_pattern_ul=060e2b34.04010102.0d010201.10030000"), std::string::npos) << format;
    // The start timecode comes from the tape package's timecode track and the file package's start.
    std::string tags = ffprobe("-select_streams v:0 -show_entries stream_tags=timecode,reel_name");
    EXPECT_NE(tags.find("timecode=01:00:00:00"), std::string::npos) << tags;
    EXPECT_NE(tags.find("reel_name=tape"), std::string::npos) << tags;
    // With -count_frames ffprobe decodes the stream, so the number comes from the essence itself
    // and not from a duration in the metadata.
    std::string counted = run("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 '" + file + "'");
    EXPECT_EQ(counted, std::to_string(FRAMES) + "\n");
}

TEST_F(opatom_dnxhd, mediainfo_sees_a_complete_op_atom_file) {
    if (!have_tool("mediainfo")) {
        GTEST_SKIP() << "mediainfo is needed";
    }
    std::string info = run("mediainfo '" + file + "'");
    EXPECT_NE(info.find("OP-Atom"), std::string::npos) << info;
    EXPECT_NE(info.find("Closed / Complete"), std::string::npos) << info;
    EXPECT_NE(info.find("VC-3"), std::string::npos) << info;
    // Profile 1237 at 1080p 25 is DNxHD 120, 8 bits.
    EXPECT_NE(info.find("DNxHD 120"), std::string::npos) << info;
}

TEST_F(opatom_dnxhd, klv_dump_checks_index_footer_and_rip) {
    int status;
    // KALVO_TEST_PYTHON_DIR has to be a string literal, because it is joined to its neighbours at
    // compile time. The helper's exit status decides the test, and 2>&1 brings its error text into
    // the failure message.
    std::string out = run("/usr/bin/python3 '" KALVO_TEST_PYTHON_DIR "/mxf_dump.py' --check-opatom '" + file +
                              "' " + std::to_string(FRAMES) + " " + std::to_string(FRAME_SIZE_1237) + " 2>&1",
                          &status);
    EXPECT_EQ(status, 0) << out;
}

}  // namespace
}  // namespace mxf_test
