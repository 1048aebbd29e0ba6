// DNxHD clips written by the clip writer, checked by layout and against ffprobe and mediainfo.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/cpp/avid_mxf/captured_mxf_log.h"
#include "tests/cpp/avid_mxf/clip_test_support.h"

namespace {

using namespace avid_test;

// Every DNxHD profile with the ffmpeg settings that produce it.
const dnxhd_profile g_profiles[] = {
    {DNXHD_1080P_1235, "1920x1080", "175M", "yuv422p10le", false, 917504, 1235},
    {DNXHD_1080P_1237, "1920x1080", "115M", "yuv422p", false, 606208, 1237},
    {DNXHD_1080P_1238, "1920x1080", "175M", "yuv422p", false, 917504, 1238},
    {DNXHD_1080I_1241, "1920x1080", "185M", "yuv422p10le", true, 917504, 1241},
    {DNXHD_1080I_1242, "1920x1080", "120M", "yuv422p", true, 606208, 1242},
    {DNXHD_1080I_1243, "1920x1080", "185M", "yuv422p", true, 917504, 1243},
    {DNXHD_720P_1250, "1280x720", "90M", "yuv422p10le", false, 458752, 1250},
    {DNXHD_720P_1251, "1280x720", "90M", "yuv422p", false, 458752, 1251},
    {DNXHD_720P_1252, "1280x720", "60M", "yuv422p", false, 303104, 1252},
    {DNXHD_1080P_1253, "1920x1080", "36M", "yuv422p", false, 188416, 1253},
};

// Pairs a clip edit rate with the texts that the peers must print for it. The start is counted at
// the rounded frame base, so one hour at 24000/1001 is 24 * 3600 = 86400 frames.
struct rate_case {
    mxfRational rate;
    const char* text;
    int64_t start;            // 01:00:00:00 in frames
    const char* timecode;
};
// Entry 0 is picked by index as the 25 fps case in the descriptor and concat tests, so it has to
// stay first. The numerators must stay distinct too, because the profile test builds its file
// names from them.
const rate_case g_rates[] = {
    {{25, 1}, "25/1", 90000, "01:00:00:00"},
    {{24000, 1001}, "24000/1001", 86400, "01:00:00:00"},
    {{50, 1}, "50/1", 180000, "01:00:00:00"},
};

// Sets the encoded frames per profile as well as the expected frame count, duration and container
// length, so these change together.
const int g_frames = 3;

// Writes one DNxHD clip of the frames, each frame through write_samples.
bool write_dnxhd_clip(const std::string& prefix, int type, const std::vector<uint8_t>& frames, size_t frameSize,
                      const rate_case& rate, std::string* file, const char* project = "project")
{
    // The model gets a single picture input, which is why index 0 is used below for both the track
    // and the file.
    clip_model clip(prefix, {picture_input(type, rate.rate)}, rate.rate, rate.start, "clip name", "tape name");
    AvidClipWriter* writer = nullptr;
    if (!create_clip_writer(project, PAL_25i, rate.rate, 0, 0, clip.model, &writer)) return false;
    // The buffer must be a whole multiple of a non-zero frameSize, since a full frame is handed
    // over at each offset. Three frames of 917504 bytes give the offsets 0, 917504 and 1835008; an
    // empty buffer writes no sample and goes straight to completion.
    for (size_t offset = 0; offset < frames.size(); offset += frameSize)
        if (!write_samples(writer, clip.trackIDs[0], 1, &frames[offset], (uint32_t)frameSize)) return false;
    *file = clip.files[0];
    // The && runs complete_writing first and then looks at the pointer, which the call can change
    // through its address. A completed writer must leave it null. The path is stored before this
    // line, so it is meaningful to the caller only when the result is true.
    return complete_writing(&writer) == 1 && writer == nullptr;
}

// Gives the duration in seconds with the six decimals that ffprobe prints. The cast turns the
// whole expression into floating point: 3 frames at 24000/1001 are 3 * 1001 / 24000 = 0.125125,
// where integer division would give 0.
std::string duration_text(int frames, const mxfRational& rate)
{
    char text[32];
    snprintf(text, sizeof(text), "%.6f", frames * (double)rate.denominator / rate.numerator);
    return text;
}

// The essence element key expected by the layout check. One key serves the whole profile table, so
// it does not depend on size, depth or scan.
std::vector<uint8_t> dnxhd_key()
{
    return {0x06, 0x0e, 0x2b, 0x34, 0x01, 0x02, 0x01, 0x01, 0x0e, 0x04, 0x03, 0x01, 0x15, 0x01, 0x06, 0x01};
}

// Encodes the frames once per profile and wraps the same bytes at three edit rates. The essence is
// made with "25" throughout, so the rate and duration that ffprobe reports have to follow the
// clip's edit rate. The first failing ASSERT ends the whole test, while a failing EXPECT lets the
// other combinations run.
TEST(dnxhd_clip, every_profile_at_every_rate_is_read_by_the_peers)
{
    temp_dir dir;
    for (const auto& profile : g_profiles) {
        const std::string raw = dir.file("frames_" + std::to_string(profile.profileID) + ".dnxhd");
        ASSERT_TRUE(make_dnxhd_frames(raw, profile, "25", g_frames)) << profile.profileID;
        const std::vector<uint8_t> frames = read_file(raw);
        // Takes the width from the first two characters of the size text: "19" means 1920x1080,
        // anything else is treated as 1280x720. A profile of a third size needs a change here.
        const int width = profile.size[0] == '1' && profile.size[1] == '9' ? 1920 : 1280;
        const int height = width == 1920 ? 1080 : 720;

        for (const auto& rate : g_rates) {
            // Ten profiles at three rates run through the same checks, so a failure message needs
            // the combination to be of use.
            SCOPED_TRACE(std::to_string(profile.profileID) + " at " + rate.text);
            std::string file;
            // All clips share one folder; profile and rate numerator keep them apart, as in
            // 1235_25, 1235_24000 and 1235_50.
            const std::string prefix = dir.file(std::to_string(profile.profileID) + "_" + std::to_string(rate.rate.numerator));
            ASSERT_TRUE(write_dnxhd_clip(prefix, profile.type, frames, profile.frameSize, rate, &file));

            auto probe = ffprobe_fields(file);
            EXPECT_EQ(probe["error"], "");
            EXPECT_EQ(probe["streams_stream_0_codec_name"], "dnxhd");
            EXPECT_EQ(probe["streams_stream_0_width"], std::to_string(width));
            EXPECT_EQ(probe["streams_stream_0_height"], std::to_string(height));
            EXPECT_EQ(probe["streams_stream_0_nb_read_frames"], std::to_string(g_frames));
            EXPECT_EQ(probe["streams_stream_0_r_frame_rate"], rate.text);
            // Three frames must read as 0.120000 at 25/1, 0.125125 at 24000/1001 and 0.060000 at
            // 50/1.
            EXPECT_EQ(probe["format_duration"], duration_text(g_frames, rate.rate));
            EXPECT_EQ(probe["format_tags_operational_pattern_ul"], "060e2b34.04010102.0d010201.10030000");
            EXPECT_EQ(probe["streams_stream_0_tags_timecode"], rate.timecode);
            EXPECT_EQ(probe["format_tags_material_package_name"], "clip name");
            EXPECT_EQ(probe["streams_stream_0_tags_reel_name"], "tape name");

            std::string info = run_command("mediainfo '" + file + "'");
            EXPECT_NE(info.find("OP-Atom"), std::string::npos) << info;
            EXPECT_NE(info.find("Closed / Complete"), std::string::npos) << info;
            EXPECT_NE(info.find("VC-3"), std::string::npos) << info;
            // The run of spaces is part of the match, because mediainfo pads its field names to a
            // fixed column.
            EXPECT_NE(info.find("Commercial name                          : DNxHD"), std::string::npos) << info;
            EXPECT_NE(info.find("clip name / tape name"), std::string::npos) << info;
            EXPECT_NE(info.find(profile.interlaced ? "Interlaced" : "Progressive"), std::string::npos) << info;
            // Index 7 is the character after "yuv422p". In "yuv422p10le" it is '1', and in
            // "yuv422p" it is the terminating zero, which selects 8 bits.
            EXPECT_NE(info.find(profile.pixfmt[7] == '1' ? "10 bits" : "8 bits"), std::string::npos) << info;

            const std::vector<uint8_t> data = read_file(file);
            // Essence is expected at 0x60000, three steps of the 0x20000 body grid, with a
            // constant edit unit of one compressed frame.
            layout_expect expect{0x60000, 0x20000, dnxhd_key(), frames.size(), (uint32_t)profile.frameSize,
                                 g_frames, rate.rate};
            check_op_atom_layout(data, expect);
            // The three-iterator std::equal below does not know where data ends, so a short file
            // has to stop the test here.
            ASSERT_GE(data.size(), 0x60000 + frames.size());
            EXPECT_TRUE(std::equal(frames.begin(), frames.end(), data.begin() + 0x60000)) << "essence bytes";
        }
    }
}

// Descriptor values of two profiles that differ in depth, scan and size.
TEST(dnxhd_clip, descriptor_holds_the_profile_values)
{
    // Expected descriptor numbers for one profile. An empty lineMap stands for a progressive
    // profile, whose item is still written but holds no entries.
    struct descriptor_case {
        const dnxhd_profile* profile;
        uint32_t depth, black, white, range, storedHeight, storedWidth;
        std::vector<int32_t> lineMap;
        uint8_t frameLayout;
    };
    // Rows point into g_profiles by index, so reordering that table changes what is tested. The
    // range counts chroma levels and is not white minus black: 16 to 240 is 225 levels in 8 bits,
    // 64 to 960 is 897 in 10 bits. The interlaced row stores one field, 1080 / 2 = 540 lines.
    const descriptor_case cases[] = {
        {&g_profiles[0], 10, 64, 940, 897, 1080, 1920, {}, 0},
        {&g_profiles[1], 8, 16, 235, 225, 1080, 1920, {}, 0},
        {&g_profiles[4], 8, 16, 235, 225, 540, 1920, {21, 584}, 1},
        {&g_profiles[8], 8, 16, 235, 225, 720, 1280, {}, 0},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile->profileID);
        // The raw name can be reused because its bytes are consumed within the same turn; the clip
        // name carries the profile.
        const std::string raw = dir.file("frames.dnxhd");
        ASSERT_TRUE(make_dnxhd_frames(raw, *c.profile, "25", 2));
        std::string file;
        ASSERT_TRUE(write_dnxhd_clip(dir.file("clip" + std::to_string(c.profile->profileID)), c.profile->type,
                                     read_file(raw), c.profile->frameSize, g_rates[0], &file));
        header_sets header(read_file(file));
        auto cdci = header.of_class(0x28);
        // Stops before cdci[0] is touched when the file has no such descriptor, and also rejects a
        // second one.
        ASSERT_EQ(cdci.size(), 1u);
        auto& d = cdci[0];
        EXPECT_EQ(be_value(d[0x3301]), c.depth);
        EXPECT_EQ(be_value(d[0x3304]), c.black);
        EXPECT_EQ(be_value(d[0x3305]), c.white);
        EXPECT_EQ(be_value(d[0x3306]), c.range);
        EXPECT_EQ(be_value(d[0x3202]), c.storedHeight);
        EXPECT_EQ(be_value(d[0x3203]), c.storedWidth);
        EXPECT_EQ(be_value(d[0x3208]), c.storedHeight) << "display height";
        EXPECT_EQ(be_value(d[0x3209]), c.storedWidth) << "display width";
        EXPECT_EQ(be_value(d[0x320c]), c.frameLayout);
        EXPECT_EQ(be_value(d[0x3302]), 2u);
        EXPECT_EQ(be_value(d[0x3308]), 1u);
        EXPECT_EQ(be_value(d[0x3211]), 8192u) << "image alignment offset";
        EXPECT_EQ(be_value(d[0x3303]), 4u) << "color siting";
        EXPECT_EQ(be_value(d[0x3002]), 2u) << "container duration";
        // Both 32-bit halves of the rational are read as one big-endian number, so the numerator
        // sits in the upper half.
        EXPECT_EQ(be_value(d[0x320e]), (16ull << 32) | 9) << "aspect ratio";
        std::vector<uint8_t> lineMap = d[0x320d];
        // An array item begins with a 4-byte count and a 4-byte element size, and both must be
        // there before they are read.
        ASSERT_GE(lineMap.size(), 8u);
        EXPECT_EQ(be(lineMap, 0, 4), c.lineMap.size());
        EXPECT_EQ(be(lineMap, 4, 4), 4u);
        // Elements follow the 8-byte array head: for the interlaced row, 21 is read at offset 8
        // and 584 at offset 12.
        for (size_t i = 0; i < c.lineMap.size(); ++i) EXPECT_EQ(be(lineMap, 8 + 4 * i, 4), (uint64_t)c.lineMap[i]);
        const std::vector<uint8_t> vc3 = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01,
                                          0x0e, 0x04, 0x02, 0x01, 0x02, 0x04, 0x01, 0x00};
        EXPECT_EQ(d[0x3201], vc3);
        // Private items have no fixed local tag, so the tag is looked up in the file's own header;
        // 0 is ruled out before it serves as a key.
        ASSERT_NE(header.private_tag(0x30), 0);
        EXPECT_EQ(be_value(d[header.private_tag(0x30)]), (uint64_t)c.profile->profileID) << "resolution id";
        EXPECT_EQ(be_value(d[header.private_tag(0x31)]), (uint64_t)c.profile->frameSize) << "frame sample size";
        // This one grows with the clip: two frames of profile 1235 make 2 * 917504 = 1835008
        // bytes.
        EXPECT_EQ(be_value(d[header.private_tag(0x32)]), 2u * c.profile->frameSize) << "image size";
    }
}

// Joins clips of 2 and 3 frames, encoded with different rate arguments but both wrapped at 25/1.
// The copied stream must equal the encoder's output for all 5 frames, 5 * 606208 = 3031040 bytes,
// so any filler or lost frame at the seam shows.
TEST(dnxhd_clip, concat_demuxer_copies_the_frames_of_two_clips_byte_for_byte)
{
    temp_dir dir;
    const dnxhd_profile& profile = g_profiles[1];
    std::vector<uint8_t> all;
    std::string files[2];
    for (int i = 0; i < 2; ++i) {
        const std::string raw = dir.file("part" + std::to_string(i) + ".dnxhd");
        ASSERT_TRUE(make_dnxhd_frames(raw, profile, i == 0 ? "25" : "50", 2 + i));
        std::vector<uint8_t> frames = read_file(raw);
        // Collected in the same order as the list file names the clips; the comparison at the end
        // depends on it.
        all.insert(all.end(), frames.begin(), frames.end());
        ASSERT_TRUE(write_dnxhd_clip(dir.file("part" + std::to_string(i)), profile.type, frames, profile.frameSize,
                                     g_rates[0], &files[i]));
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // ffmpeg opens the list.
    std::ofstream(dir.file("list.txt")) << "file '" << files[0] << "'\nfile '" << files[1] << "'\n";
    int status = 0;
    // "-safe 0" lets the concat demuxer accept absolute paths, and "-c copy" keeps ffmpeg from
    // encoding again, without which bytes could not be compared.
    run_command("ffmpeg -v error -y -f concat -safe 0 -i '" + dir.file("list.txt") + "' -c copy -f rawvideo '" +
                    dir.file("joined.dnxhd") + "' 2>&1",
                &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(read_file(dir.file("joined.dnxhd")) == all);
}

// Drop-frame start timecodes: the flag reaches the tape timecode only at the bases 30 and 60.
TEST(dnxhd_clip, drop_frame_start_timecode_shows_as_given)
{
    // dropFrame is what the caller asks for, writtenFlag is what the file must hold; they differ
    // in the 25 fps row.
    struct drop_case {
        mxfRational rate;
        int64_t start;
        int dropFrame;
        const char* timecode;
        int writtenFlag;
        uint16_t base;
    };
    // Drop-frame counting skips 2 numbers a minute at base 30, except in each tenth minute: 108000
    // - 2 * 54 = 107892 for one hour. Base 60 skips 4, so 216000 - 4 * 54 = 215784. The last row
    // asks for drop-frame at 25 and must get a plain timecode.
    const drop_case cases[] = {
        {{30000, 1001}, 107892, 1, "01:00:00;00", 1, 30},
        {{60000, 1001}, 215784, 1, "01:00:00;00", 1, 60},
        {{30000, 1001}, 108000, 0, "01:00:00:00", 0, 30},
        {{25, 1}, 90000, 1, "01:00:00:00", 0, 25},
    };
    temp_dir dir;
    const dnxhd_profile& profile = g_profiles[1];
    const std::string raw = dir.file("frames.dnxhd");
    ASSERT_TRUE(make_dnxhd_frames(raw, profile, "25", 1));
    const std::vector<uint8_t> frame = read_file(raw);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timecode + std::string(" at ") + std::to_string(c.rate.numerator));
        // A counter names the files because 30000/1001 occurs twice, so the rate would not be
        // unique.
        const std::string prefix = dir.file("tc" + std::to_string(n++));
        clip_model clip(prefix, {picture_input(profile.type, c.rate)}, c.rate, c.start);
        AvidClipWriter* writer = nullptr;
        // The project format stays NTSC_30i for the 25 fps row as well, so the expected base has
        // to come from the rate.
        ASSERT_EQ(create_clip_writer(nullptr, NTSC_30i, c.rate, c.dropFrame, 0, clip.model, &writer), 1);
        ASSERT_EQ(write_samples(writer, clip.trackIDs[0], 1, frame.data(), (uint32_t)frame.size()), 1);
        ASSERT_EQ(complete_writing(&writer), 1);
        EXPECT_EQ(ffprobe_fields(clip.files[0])["streams_stream_0_tags_timecode"], c.timecode);
        header_sets header(read_file(clip.files[0]));
        auto timecodes = header.of_class(0x14);
        // Exactly one timecode component may be in the header, so the values below cannot come
        // from another track.
        ASSERT_EQ(timecodes.size(), 1u);
        EXPECT_EQ(be_value(timecodes[0][0x1503]), (uint64_t)c.writtenFlag);
        EXPECT_EQ(be_value(timecodes[0][0x1502]), c.base) << "rounded timecode base";
    }
}

}  // namespace
