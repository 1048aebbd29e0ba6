// The MXF information reader over clip files written with fixed contents through the MXF
// layer, over damaged and foreign files, and over FFmpeg's OP-Atom files.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "avid_mxf/avid_essence_from_file.h"
#include "avid_mxf/avid_mxf_info.h"
#include "info_clip_fixture.h"
#include "tests/cpp/avid_mxf/mxf/mxf_test_support.h"

namespace {

using info_fixture::clip;
using info_fixture::material_track;

// A clip written to a scratch folder and read back; the record is freed at the end.
struct read_clip {
    mxf_test::scratch_dir dir;
    AvidMXFFileInfo info;
    // Only 0 means a filled record, which the destructor then frees. A failed read leaves another
    // value, so tests may build this for clips that are meant to fail.
    int result = 1;
    explicit read_clip(const clip& c) {
        const std::string path = dir.path("clip.mxf");
        // The gtest ASSERT macros return from the function and cannot be used in a constructor, so
        // a fixture failure is thrown.
        if (!info_fixture::write_clip(path, c)) throw std::runtime_error("the fixture could not write " + path);
        result = ami_read_info(path.c_str(), &info, 1);
    }
    ~read_clip() {
        if (result == 0) ami_free_info(&info);
    }
};

// The printed form of an identifier made of 32 equal bytes: 0x11 gives 64 digits, all 1.
std::string hex_umid(uint8_t byte) {
    // Two digits and the terminating zero.
    char two[3];
    snprintf(two, sizeof(two), "%02x", byte);
    std::string s;
    for (int i = 0; i < 32; i++) s += two;
    return s;
}

// Both helpers give tracks at 25/1 with nothing before the segment. They differ in the last value:
// a picture track refers to the file, a sound track does not unless clip_of makes it.
material_track picture(uint32_t number, int64_t duration = 10) { return {true, number, {25, 1}, duration, 0, true}; }
material_track sound(uint32_t number, int64_t duration = 10) { return {false, number, {25, 1}, duration, 0, false}; }

mxfUL label(const char* hex) { return mxf_test::ul(hex); }

// Compares the whole printed text, so a change in wording, order or spacing of any line shows up
// here.
TEST(AvidMXFInfo, PrintsEveryFieldOfAKnownClip) {
    clip c;
    // Differs from the project name in the preface, so the output shows which one is used: the
    // preface name in the first line, this one only under the attributes.
    c.projectAttribute = L"Attribute project";
    c.locator = L"file:///media/clip.mxf";
    read_clip r(c);
    ASSERT_EQ(r.result, 0);
    testing::internal::CaptureStdout();
    ami_print_info(&r.info);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The times in brackets follow from 25 frames a second: 10 samples are 00:00:00:10, and 90000
    // are 3600 seconds, or 01:00:00:00.
    const std::string expected =
        "Project name = Project\n"
        "Project edit rate = 25/1\n"
        "Clip name = clip\n"
        "Clip created = 2026-12-31 13:14:15.400\n"
        "Clip edit rate = 25/1\n"
        "Clip duration = 10 samples (00:00:00:10)\n"
        "Clip video tracks = 1\n"
        "Clip audio tracks = 0\n"
        "Clip track string = V1\n"
        "Video essence\n"
        "Essence type = DNxHD 60 (1252)\n"
        "Essence container label = 060e2b34040101010e04030102060303\n"
        "Track number = 1\n"
        "Edit rate = 25/1\n"
        "Track duration = 10 samples (00:00:00:10)\n"
        "Track segment duration = 10 samples (00:00:00:10)\n"
        "Track segment offset = 0 samples (00:00:00:00)\n"
        "Start timecode = 90000 samples (01:00:00:00)\n"
        "Picture coding label = 060e2b34040101010e04020102040100\n"
        "Image aspect ratio = 16/9\n"
        "Stored WxH = 1280x720 (full frame)\n"
        "Display WxH = 1280x720 (full frame)\n"
        "User comments:\n"
        "  Comments = made by the reader test\n"
        "Material package attributes:\n"
        "  _PJ = Attribute project\n"
        "Material package UID = " + hex_umid(0x11) + "\n"
        "File package UID     = " + hex_umid(0x22) + "\n"
        "Physical package UID = " + hex_umid(0x33) + "\n"
        "Physical package type = Tape\n"
        "Physical package name = tape 1\n"
        "Physical package locator = file:///media/clip.mxf\n";
    EXPECT_EQ(printed, expected);
}

// Two departures from the default clip: sound in place of a picture, and a picture whose frame
// layout is not known.
TEST(AvidMXFInfo, SoundClipAndMissingLayout) {
    clip c;
    c.container = g_BWFClipWrapped_label;
    c.pictureDescriptor = false;
    // The clip's only track is sound track 2, so a track number of 2 has to come from the file and
    // not from counting.
    c.tracks = {{false, 2, {25, 1}, 10, 0, true}};
    c.physical = info_fixture::IMPORT;
    {
        read_clip r(c);
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.info.essenceType, AVID_ESSENCE_PCM);
        EXPECT_EQ(r.info.isVideo, 0);
        EXPECT_EQ(r.info.trackNumber, 2u);
        EXPECT_EQ(r.info.channelCount, 1u);
        EXPECT_EQ(r.info.quantizationBits, 24u);
        EXPECT_EQ(r.info.audioSamplingRate.numerator, 48000);
        EXPECT_EQ(r.info.physicalPackageType, 2);
        EXPECT_EQ(r.info.projectEditRate.numerator, 25);
    }
    clip noLayout;
    // With this value the reader reports 255 for the layout, and the printer says "unknown layout"
    // but still gives the size.
    noLayout.frameLayout = -1;
    read_clip r(noLayout);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.info.frameLayout, 255);
    testing::internal::CaptureStdout();
    ami_print_info(&r.info);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Stored WxH = 1280x720 (unknown layout)\n"), std::string::npos) << printed;
}

// The type follows from container, coding and resolution id together. A value that is absent is
// passed over, but one that contradicts the others makes the type unknown.
TEST(AvidMXFInfo, EssenceTypeFromContainerCodingAndResolution) {
    // Used with resolution id 0, where the container alone decides, and with 1252, which
    // contradicts it.
    const mxfUL dnxhd1237 = label("060e2b34040101010e04030102060102");
    const mxfUL avidMJPEG = label("060e2b34040101010e04030102010000");
    // The coding label of MJPEG 2:1 goes with id 76. Paired with 77, the id of 3:1, it must give
    // no type rather than either of the two.
    const mxfUL mjpeg21PAL = label("060e2b34040101010e04020102010108");
    // The case that ignores the registry version has 02 instead of 01 in the eighth byte of its
    // label, and is otherwise the 1237 container.
    const struct {
        const char* name;
        mxfUL container;
        mxfUL coding;
        int32_t resolutionID;
        AvidEssenceType want;
    } cases[] = {
        {"DNxHD 1252", label("060e2b34040101010e04030102060303"), g_VC3Coding_label, 1252, AVID_ESSENCE_DNXHD_1252},
        {"DNxHD 1237, registry version ignored", label("060e2b34040101020e04030102060102"), g_VC3Coding_label, 1237,
         AVID_ESSENCE_DNXHD_1237},
        {"DNxHD container without resolution id", dnxhd1237, g_VC3Coding_label, 0, AVID_ESSENCE_DNXHD_1237},
        {"DNxHD container, other resolution id", dnxhd1237, g_VC3Coding_label, 1252, AVID_ESSENCE_UNKNOWN},
        {"no container: coding and resolution id", g_Null_UL, g_VC3Coding_label, 1251, AVID_ESSENCE_DNXHD_1251},
        {"MJPEG 2:1 by coding and id", avidMJPEG, mjpeg21PAL, 76, AVID_ESSENCE_MJPEG_2_1},
        {"MJPEG coding of 2:1 with the id of 3:1", avidMJPEG, mjpeg21PAL, 77, AVID_ESSENCE_UNKNOWN},
        {"MJPEG 4:1m by id alone", avidMJPEG, g_Null_UL, 111, AVID_ESSENCE_MJPEG_4_1M},
        {"D-10 50 625", label("060e2b34040101010d0103010201017f"), g_Null_UL, 0, AVID_ESSENCE_MPEG_50},
        {"IEC DV 25 625", label("060e2b34040101010d01030102020202"), g_Null_UL, 0, AVID_ESSENCE_DV_25_420},
        {"uncompressed SD with its id", label("060e2b34040101010d01030102050106"), g_Null_UL, 170,
         AVID_ESSENCE_UNC_1_1},
        {"unknown container", label("060e2b34040101010d01030102110100"), g_VC3Coding_label, 1237,
         AVID_ESSENCE_UNKNOWN},
    };
    for (const auto& t : cases) {
        // A fresh default clip for each case, so only the three values set here vary.
        clip c;
        c.container = t.container;
        c.pictureCoding = t.coding;
        c.resolutionID = t.resolutionID;
        read_clip r(c);
        ASSERT_EQ(r.result, 0) << t.name;
        EXPECT_EQ(r.info.essenceType, t.want) << t.name;
    }
    // Kept out of the table because a sound clip also has to drop the picture descriptor.
    clip aes3;
    aes3.container = g_AES3ClipWrapped_label;
    aes3.pictureDescriptor = false;
    read_clip r(aes3);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.info.essenceType, AVID_ESSENCE_PCM);
}

// Covers where the project name and the project edit rate come from when the preface lacks them.
TEST(AvidMXFInfo, ProjectNameAndEditRate) {
    const struct {
        const char* name;
        const wchar_t* projectName;
        const wchar_t* attribute;
        // The second name ends in a character beyond the 16-bit range, which takes two units in
        // UTF-16 and must come out as one four-byte UTF-8 sequence.
        const char* want;
    } names[] = {
        {"preface name wins over the attribute", L"Preface project", L"Attribute project", "Preface project"},
        {"attribute when the preface has none", nullptr, L"Attribute project \U0001F3AC", "Attribute project \xF0\x9F\x8E\xAC"},
        {"neither", nullptr, nullptr, nullptr},
    };
    for (const auto& t : names) {
        clip c;
        c.projectName = t.projectName;
        c.projectAttribute = t.attribute;
        read_clip r(c);
        ASSERT_EQ(r.result, 0) << t.name;
        // Without any name the pointer itself has to be null; an empty string would not do.
        if (t.want == nullptr)
            EXPECT_EQ(r.info.projectName, nullptr) << t.name;
        else
            EXPECT_STREQ(r.info.projectName, t.want) << t.name;
    }
    clip c;
    // With no project rate, the first picture track supplies it: 50/1, neither the 25/1 of the
    // sound track before it nor that of the picture track after it.
    c.hasProjectEditRate = false;
    c.tracks = {sound(1), {true, 1, {50, 1}, 20, 0, true}, {true, 2, {25, 1}, 10, 0, false}};
    read_clip r(c);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.info.projectEditRate.numerator, 50);
    EXPECT_EQ(r.info.projectEditRate.denominator, 1);
    // All three tracks last 0.4 seconds, 20 units at 50/1 or 10 at 25/1, so 20 shows that the
    // duration is counted in the project rate.
    EXPECT_EQ(r.info.clipDuration, 20);
}

// A clip of the given material tracks, the first of them referring to the file.
clip clip_of(const std::vector<material_track>& tracks) {
    clip c;
    c.tracks = tracks;
    // The list must not be empty. Setting the flag lets a list start with a sound track, which
    // would not refer to the file otherwise.
    c.tracks[0].refersToFile = true;
    return c;
}

// Track numbers arrive in any order and are joined into ascending runs, pictures before sound. For
// 5, 3, 1, 4, 2 the 4 closes the gap between 3 and 5, then the 2 joins 1 to 3-5, giving V1-5. A
// repeated number counts once in the string, and number 0 is left out.
TEST(AvidMXFInfo, TrackStrings) {
    const struct {
        const char* name;
        std::vector<material_track> tracks;
        const char* want;
    } cases[] = {
        {"two picture, four sound", {picture(1), picture(2), sound(1), sound(2), sound(3), sound(4)}, "V1-2 A1-4"},
        {"a gap", {picture(1), picture(2), picture(4)}, "V1-2,4"},
        {"sound only", {sound(3), sound(1), sound(2), picture(0)}, "A1-3"},
        {"joined from both ends", {picture(5), picture(3), picture(1), picture(4), picture(2)}, "V1-5"},
        {"below the first run", {picture(7), picture(3), picture(7)}, "V3,7"},
    };
    for (const auto& t : cases) {
        read_clip r(clip_of(t.tracks));
        ASSERT_EQ(r.result, 0) << t.name;
        EXPECT_STREQ(r.info.tracksString, t.want) << t.name;
    }
}

// The longest track is the last one at least as long as those before it, for any int64 duration.
TEST(AvidMXFInfo, ClipDurationOfExtremeTrackDurations) {
    // The extreme values catch a comparison made by subtraction: INT64_MAX minus INT64_MIN does
    // not fit in an int64.
    const struct {
        const char* name;
        std::vector<material_track> tracks;
        int64_t want;
    } cases[] = {
        {"longer sound", {picture(1, 10), sound(1, 12)}, 12},
        {"equal lengths take the later", {picture(1, 10), sound(1, 10)}, 10},
        {"most negative after the longest", {picture(1, 10), sound(1, INT64_MIN)}, 10},
        {"most negative first", {picture(1, INT64_MIN), sound(1, 7)}, 7},
        {"largest then most negative", {picture(1, INT64_MAX), sound(1, INT64_MIN)}, INT64_MAX},
    };
    for (const auto& t : cases) {
        read_clip r(clip_of(t.tracks));
        ASSERT_EQ(r.result, 0) << t.name;
        EXPECT_EQ(r.info.clipDuration, t.want) << t.name;
    }
}

// Run lists hold 32 runs a kind, and the string never passes its 256 bytes.
TEST(AvidMXFInfo, TrackStringBounds) {
    clip many;
    many.tracks.clear();
    // The odd numbers 1 to 79 make 40 runs of one track each, since no two of them are neighbours.
    for (uint32_t n = 1; n <= 80; n += 2) many.tracks.push_back(picture(n));
    many.tracks[0].refersToFile = true;
    {
        read_clip r(many);
        ASSERT_EQ(r.result, 0);
        std::string want = "V1";
        // The 32nd run is track 63 (1 + 2 × 31). The eight after it are missing from the string
        // but still counted in numVideoTracks.
        for (uint32_t n = 3; n <= 63; n += 2) want += "," + std::to_string(n);
        EXPECT_EQ(r.info.numVideoTracks, 40);
        EXPECT_EQ(r.info.tracksString, want);
    }
    clip wide;
    wide.tracks.clear();
    // Ten-digit numbers four apart never join. 32 of them with their separators need about 350
    // characters, more than the buffer holds, before any sound track is added.
    for (uint32_t n = 0; n < 32; n++) {
        wide.tracks.push_back(picture(4000000000u - 4 * n));
        wide.tracks.push_back(sound(4000000000u - 4 * n));
    }
    wide.tracks[0].refersToFile = true;
    read_clip r(wide);
    ASSERT_EQ(r.result, 0);
    const std::string s = r.info.tracksString;
    // 255 characters and the terminating zero fill the 256 bytes.
    EXPECT_LE(s.size(), 255u);
    // Ascending order puts the last number added first: 4000000000 − 4 × 31 = 3999999876.
    EXPECT_EQ(s.rfind("V3999999876,3999999880,", 0), 0u) << s;
    EXPECT_EQ(s.find(' '), std::string::npos) << "the picture runs alone fill the buffer: " << s;
}

// First the place of the segment within its track, then the start timecode worked out from start
// position, timecode and rates.
TEST(AvidMXFInfo, SegmentOffsetAndStartTimecode) {
    clip filler;
    // 100 units lie before the segment of 10, so the track is 110 long while the segment stays 10.
    filler.tracks = {{true, 1, {25, 1}, 10, 100, true}};
    {
        read_clip r(filler);
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.info.segmentOffset, 100);
        EXPECT_EQ(r.info.segmentDuration, 10);
        EXPECT_EQ(r.info.trackDuration, 110);
    }
    const struct {
        const char* name;
        mxfRational fileRate;
        uint16_t base;
        int64_t startPosition;
        // At 25 fps the timecode of 90000 and position 10 add up to 90010. At 50 fps on base 25
        // each timecode unit spans two frames, giving 180000. Where the rate is no multiple of the
        // base, or is zero, only the start position is left.
        int64_t want;
    } timecodes[] = {
        {"25 fps at base 25", {25, 1}, 25, 10, 90010},
        {"50 fps at base 25 adds twice", {50, 1}, 25, 0, 180000},
        {"30 fps at base 25 is not supported", {30, 1}, 25, 4, 4},
        {"zero file rate", {0, 0}, 25, 4, 4},
    };
    for (const auto& t : timecodes) {
        clip c;
        c.fileEditRate = t.fileRate;
        c.timecodeBase = t.base;
        c.startPosition = t.startPosition;
        // The material track gets the file's rate, so no conversion between the two can affect the
        // result.
        c.tracks = {{true, 1, t.fileRate, 10, 0, true}};
        read_clip r(c);
        ASSERT_EQ(r.result, 0) << t.name;
        EXPECT_EQ(r.info.startTimecode, t.want) << t.name;
    }
    clip overflow;
    // Adding the timecode of 90000 would pass INT64_MAX. The read has to fail as a whole and not
    // return a wrapped number.
    overflow.startPosition = INT64_MAX - 10;
    read_clip r(overflow);
    EXPECT_EQ(r.result, -1) << "a start position and timecode past int64 fail the read";
}

// Zero edit rates skip every conversion: no division by zero, no NaN turned into an integer.
TEST(AvidMXFInfo, ZeroEditRates) {
    clip c;
    // Both forms of zero matter: 0/1 would lead to a division by zero when used as a divisor, and
    // 0/0 is not a number at all.
    c.projectEditRate = {0, 1};
    c.fileEditRate = {0, 0};
    c.tracks = {{true, 1, {0, 0}, 10, 0, true}, {false, 1, {0, 1}, 30, 0, false}};
    read_clip r(c);
    ASSERT_EQ(r.result, 0);
    // Unconverted, the lengths are compared as plain counts, so the sound track's 30 wins over the
    // picture's 10.
    EXPECT_EQ(r.info.clipDuration, 30);
    EXPECT_EQ(r.info.trackDuration, 10);
    testing::internal::CaptureStdout();
    ami_print_info(&r.info);
    const std::string printed = testing::internal::GetCapturedStdout();
    // A time cannot be worked out without a rate, so dashes are printed beside the sample count.
    EXPECT_NE(printed.find("Clip duration = 30 samples (--:--:--:--)\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Start timecode = 0 samples (--:--:--:--)\n"), std::string::npos) << printed;
}

// Each kind of failure has its own code, which callers can tell apart: -2 for a file that cannot
// be opened, -3 for one that is not MXF, -4 for another operational pattern, -1 for a failed read
// of the metadata.
TEST(AvidMXFInfo, ResultCodes) {
    mxf_test::scratch_dir dir;
    const std::string text = dir.path("text.mxf");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(text) << "not an MXF file, only some text that is long enough to hold a key\n";
    const std::string op1a = dir.path("op1a.mxf");
    clip c;
    // Only the operational pattern differs from the default clip, so nothing else can cause the
    // -4.
    c.operationalPattern = g_OP1A_label;
    ASSERT_TRUE(info_fixture::write_clip(op1a, c));
    const std::string noMaterial = dir.path("truncated.mxf");
    ASSERT_TRUE(info_fixture::write_clip(noMaterial, clip()));
    std::vector<uint8_t> bytes = mxf_test::read_file(noMaterial);
    // Half the file still starts as valid MXF, so the reader gets past the format checks and fails
    // later, in the header metadata.
    bytes.resize(bytes.size() / 2);
    std::ofstream(noMaterial, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
    const struct {
        const char* name;
        std::string path;
        int want;
    } cases[] = {
        {"missing file", dir.path("missing.mxf"), -2},
        {"not MXF", text, -3},
        {"OP-1a", op1a, -4},
        {"header metadata cut short", noMaterial, -1},
    };
    for (const auto& t : cases) {
        // Left uninitialised on purpose of the check below: even a failed read must set the
        // pointers to null.
        AvidMXFFileInfo info;
        EXPECT_EQ(ami_read_info(t.path.c_str(), &info, 0), t.want) << t.name;
        EXPECT_EQ(info.tracksString, nullptr) << t.name;
    }
}

TEST(AvidMXFInfo, EssenceTypeOfAFile) {
    mxf_test::scratch_dir dir;
    const std::string good = dir.path("good.mxf");
    const std::string unknown = dir.path("unknown.mxf");
    ASSERT_TRUE(info_fixture::write_clip(good, clip()));
    clip c;
    // The same label as the unknown container in the table of types above: the file reads well but
    // names no type.
    c.container = label("060e2b34040101010d01030102110100");
    ASSERT_TRUE(info_fixture::write_clip(unknown, c));
    EXPECT_EQ(get_avid_essence_from_file(good), AVID_ESSENCE_DNXHD_1252);
    const struct {
        std::string path;
        // The two messages keep a file that cannot be read apart from one that was read but has no
        // known type.
        std::string message;
    } failures[] = {
        {dir.path("missing.mxf"), "Failed to read essence info from file: " + dir.path("missing.mxf")},
        {unknown, "Failed to obtain a valid essence from file: " + unknown},
    };
    for (const auto& f : failures) {
        try {
            get_avid_essence_from_file(f.path);
            // Reached only when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error for " << f.path;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), f.message);
        }
    }
}

// FFmpeg's OP-Atom files use the SMPTE labels, which name no Avid essence type, and keep their
// timecode in the file package itself rather than in a physical source, so no start timecode is
// found. FFmpeg writes sound in whole video frames of 1920 samples.
TEST(AvidMXFInfo, FFmpegOPAtomFiles) {
    if (!mxf_test::have_tool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    mxf_test::scratch_dir dir;
    const struct {
        const char* name;
        std::string command;
        int isVideo;
        mxfRational editRate;
        int64_t duration;
        // How far the duration may exceed the expected one. Half a second is 24000 samples, or
        // 12.5 blocks of 1920, so rounding up to whole blocks can add up to one block.
        int64_t slack;
    } cases[] = {
        {"DNxHD", "-f lavfi -i testsrc=size=1920x1080:rate=25 -frames:v 5 -c:v dnxhd -b:v 120M -pix_fmt yuv422p "
                  "-timecode 01:00:00:00",
         1, {25, 1}, 5, 0},
        {"PCM", "-f lavfi -i sine=sample_rate=48000 -t 0.5 -c:a pcm_s16le -ac 1", 0, {48000, 1}, 24000, 1920},
    };
    for (const auto& t : cases) {
        const std::string path = dir.path(std::string(t.name) + ".mxf");
        int status;
        mxf_test::run("ffmpeg -v error -nostdin -y " + t.command + " -f mxf_opatom '" + path + "'", &status);
        // Without this stop, a failed command would show up as a confusing reader error.
        ASSERT_EQ(status, 0) << t.name;
        AvidMXFFileInfo info;
        ASSERT_EQ(ami_read_info(path.c_str(), &info, 1), 0) << t.name;
        EXPECT_EQ(info.isVideo, t.isVideo) << t.name;
        // An OP-Atom file holds one essence track, so either the picture or the sound count is 1
        // and the other 0.
        EXPECT_EQ(info.numVideoTracks + info.numAudioTracks, 1) << t.name;
        EXPECT_EQ(info.editRate.numerator, t.editRate.numerator) << t.name;
        EXPECT_GE(info.trackDuration, t.duration) << t.name;
        EXPECT_LE(info.trackDuration, t.duration + t.slack) << t.name;
        // Together with the offset of 0 below, this says that one segment fills the whole track.
        EXPECT_EQ(info.segmentDuration, info.trackDuration) << t.name;
        EXPECT_EQ(info.segmentOffset, 0) << t.name;
        EXPECT_EQ(info.startTimecode, 0) << t.name;
        EXPECT_EQ(info.essenceType, AVID_ESSENCE_UNKNOWN) << t.name;
        EXPECT_FALSE(mxf_equals_umid(&info.fileSourcePackageUID, &g_Null_UMID)) << t.name;
        ami_free_info(&info);
    }
    // FFmpeg's ordinary MXF output is OP-1a, so the reader must turn down a real file of that
    // pattern as well as the fixture's. The failed read leaves nothing to free.
    const std::string op1a = dir.path("op1a.mxf");
    int status;
    mxf_test::run("ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=1280x720:rate=25 -frames:v 2 -c:v mpeg2video "
                  "-f mxf '" + op1a + "'",
                  &status);
    ASSERT_EQ(status, 0);
    AvidMXFFileInfo info;
    EXPECT_EQ(ami_read_info(op1a.c_str(), &info, 0), -4);
}

}  // namespace
