// The clip writer's checks, limits, essence writing rules and completion, on small clips.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/cpp/avid_mxf/captured_mxf_log.h"
#include "tests/cpp/avid_mxf/clip_test_support.h"

namespace {

using namespace avid_test;

const mxfRational rate25 = {25, 1};
const mxfRational rate48k = {48000, 1};

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Gives each test a fresh folder and one writer slot. The folder is a member and so is removed
// after TearDown, when the writer has already been closed.
struct writer_fixture : ::testing::Test {
    temp_dir dir;
    AvidClipWriter* writer = nullptr;
    void TearDown() override
    {
        // Cleans up after a test that stops at a failed ASSERT or leaves its writer open. It
        // relies on the pointer being null when there is nothing to abort.
        if (writer != nullptr) abort_writing(&writer, 1);
    }
    // Looks up a track by its material track id. On failure the test is marked as failed and the
    // result stays nullptr.
    TrackWriter* track(uint32_t materialTrackID)
    {
        TrackWriter* found = nullptr;
        EXPECT_EQ(get_track_writer(writer, materialTrackID, &found), 1);
        return found;
    }
};

TEST_F(writer_fixture, seventeen_tracks_are_accepted_and_eighteen_fail_before_any_file)
{
    {
        // Seventeen copies of the same input; the model still gives each its own file name, _a1 to
        // _a17, and its own track id.
        std::vector<clip_input> inputs(17, pcm_input(16));
        clip_model clip(dir.file("ok"), inputs, rate25);
        ASSERT_EQ(create_clip_writer(nullptr, PAL_25i, rate25, 0, 0, clip.model, &writer), 1);
        EXPECT_EQ(writer->numTracks, 17);
        // No samples were written, so this also shows that a clip of empty tracks can be completed
        // and leaves its files in place.
        ASSERT_EQ(complete_writing(&writer), 1);
        for (const auto& f : clip.files) EXPECT_TRUE(exists(f)) << f;
    }
    std::vector<clip_input> inputs(18, pcm_input(16));
    clip_model clip(dir.file("over"), inputs, rate25);
    // Must be in place before the failing call, whose message it is to catch.
    captured_mxf_log log;
    EXPECT_EQ(create_clip_writer(nullptr, PAL_25i, rate25, 0, 0, clip.model, &writer), 0);
    EXPECT_EQ(writer, nullptr);
    // The text quotes the checked expression as the writer's source spells it, so rewording that
    // check means changing this string as well.
    EXPECT_TRUE(log.contains("'mxf_get_list_length(&packageDefinitions->materialPackage->tracks) <= MAX_TRACKS' failed"))
        << log.text();
    // The track limit has to be tested before the first file is opened, otherwise some of these
    // would be left behind.
    for (const auto& f : clip.files) EXPECT_FALSE(exists(f)) << f;
}

TEST_F(writer_fixture, model_errors_fail_the_writer_with_their_check)
{
    struct error_case {
        const char* name;
        // Damages the finished model just before the writer sees it. Cases with an empty function
        // need no damage, as their input or project format is already wrong.
        std::function<void(clip_model&)> spoil;
        clip_input input;
        int projectFormat;
        const char* check;
    };
    const error_case cases[] = {
        {"unreferenced file package",
         [](clip_model& c) {
             // With its source set to null, the material track no longer points to the file
             // package, which is then left without a reference.
             Track* t = (Track*)mxf_get_first_list_element(&c.model->materialPackage->tracks);
             t->sourcePackageUID = g_Null_UMID;
         },
         picture_input(DNXHD_1080P_1237, rate25), PAL_25i, "'haveMaterialTrackRef' failed"},
        {"picture rate differs", [](clip_model&) {}, picture_input(DNXHD_1080P_1237, {50, 1}), PAL_25i,
         "'memcmp(&track->editRate, &clipWriter->projectEditRate, sizeof(mxfRational)) == 0' failed"},
        {"PCM at another rate", [](clip_model&) {}, pcm_input(16, {24, 1}), PAL_25i,
         "memcmp(&track->editRate, &newTrackWriter->samplingRate, sizeof(mxfRational)) == 0' failed"},
        {"two file tracks",
         [](clip_model& c) {
             // Adds a second track, id 2, to a file package that must hold exactly one.
             Package* p = (Package*)mxf_get_first_list_element(&c.model->fileSourcePackages);
             Track* t = nullptr;
             create_track(p, 2, 0, nullptr, 1, &rate25, &g_Null_UMID, 0, 0, 0, 0, &t);
         },
         picture_input(DNXHD_1080P_1237, rate25), PAL_25i, "'mxf_get_list_length(&filePackage->tracks) == 1' failed"},
        {"project format", [](clip_model&) {}, picture_input(DNXHD_1080P_1237, rate25), 2,
         "'clipWriter->projectFormat == PAL_25i || clipWriter->projectFormat == NTSC_30i' failed"},
        {"MJPEG resolution code 7",
         [](clip_model& c) { ((Package*)mxf_get_first_list_element(&c.model->fileSourcePackages))->essenceInfo.mjpegResolution = 7; },
         picture_input(AVID_MJPEG, rate25), PAL_25i, "failed"},
        {"locator colour outside the marker table", [](clip_model& c) { add_locator(c.model, 5, "x", AVID_BLACK + 1); },
         picture_input(DNXHD_1080P_1237, rate25), PAL_25i,
         "'locator->color >= AVID_WHITE && locator->color <= AVID_BLACK' failed"},
        {"SD input height below display height",
         [](clip_model& c) { ((Package*)mxf_get_first_list_element(&c.model->fileSourcePackages))->essenceInfo.inputHeight = 575; },
         picture_input(UNC_UYVY_SD, rate25), PAL_25i, "'inputHeight >= writer->displayHeight' failed"},
    };
    // Numbers the cases so that each has its own file prefix.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clip_model clip(dir.file("bad" + std::to_string(n++)), {c.input}, rate25);
        c.spoil(clip);
        captured_mxf_log log;
        EXPECT_EQ(create_clip_writer(nullptr, c.projectFormat, rate25, 0, 0, clip.model, &writer), 0);
        // A failed creation must leave no half-built writer behind; the next case and TearDown
        // both use this pointer.
        EXPECT_EQ(writer, nullptr);
        EXPECT_TRUE(log.contains(c.check)) << log.text();
        // Two messages are expected: the specific check above and this one from the caller, which
        // shows that the failure came out of building the track and was passed on.
        EXPECT_TRUE(log.contains("'create_track_writer(newClipWriter, packageDefinitions, (Package*)mxf_get_iter_element(&iter))' failed"))
            << log.text();
    }
}

// Each row opens a writer for one input, compares the track's derived values with the table, and
// aborts without writing a sample.
TEST_F(writer_fixture, track_settings_follow_the_essence_tables)
{
    struct settings_case {
        const char* name;
        clip_input input;
        int format;
        // Bytes stored per edit unit, or 0 for MJPEG, whose frames vary in size. For uncompressed
        // pictures it is the image start offset plus the stored lines: SD NTSC has 6656 + 496 *
        // 1440 = 720896.
        uint32_t editUnitByteCount;
        uint32_t storedHeight, storedWidth;
        int32_t resolutionID;
        // Stored lines less input lines, in bytes of 1440 a line. NTSC lacks 10 lines, giving
        // 14400. PAL input of 608 lines has 16 more than the 592 stored, giving -23040, and 592
        // lines give 0.
        int64_t vbiSize;
        uint32_t imageStartOffset;
        uint32_t sourceTrackNumber;
        // Passed on to create_clip_writer. It switches the data definitions and, in some of the DV
        // rows, the subsampling and frame layout too.
        int legacy;
        uint32_t horizSubsampling, vertSubsampling;
        uint8_t frameLayout;
    };
    clip_input sd608 = picture_input(UNC_UYVY_SD, rate25);
    sd608.info.inputHeight = 608;
    clip_input sd592 = picture_input(UNC_UYVY_SD, rate25);
    sd592.info.inputHeight = 592;
    clip_input imx50 = picture_input(IMX_50, rate25);
    // The IMX edit unit is expected to equal this value, which comes from the input and not from a
    // table.
    imx50.info.imxFrameSize = 250000;
    clip_input mjpeg = picture_input(AVID_MJPEG, rate25);
    mjpeg.info.mjpegResolution = 5;
    const settings_case cases[] = {
        {"DNxHD 1237", picture_input(DNXHD_1080P_1237, rate25), PAL_25i, 606208, 1080, 1920, 1237, 0, 0, 0x15010601, 0, 2, 1, 0},
        {"DNxHD 1242", picture_input(DNXHD_1080I_1242, rate25), PAL_25i, 606208, 540, 1920, 1242, 0, 0, 0x15010601, 0, 2, 1, 1},
        {"IEC DV 25 NTSC", picture_input(IEC_DV25, rate25), NTSC_30i, 120000, 240, 720, 140, 0, 0, 0x18010201, 0, 4, 1, 1},
        {"DV-based 50 PAL", picture_input(DVBASED_50, rate25), PAL_25i, 288000, 288, 720, 142, 0, 0, 0x18010201, 0, 2, 1, 1},
        {"DV 100 1080i PAL", picture_input(DV100_1080I, rate25), PAL_25i, 576000, 540, 1440, 0, 0, 0, 0x18010201, 0, 2, 1, 1},
        {"IMX 50", imx50, PAL_25i, 250000, 304, 720, 160, 0, 0, 0x05010101, 0, 2, 1, 1},
        {"MJPEG 15:1s", mjpeg, NTSC_30i, 0, 248, 352, 78, 0, 0, 0x15010101, 0, 2, 1, 2},
        {"SD NTSC", picture_input(UNC_UYVY_SD, rate25), NTSC_30i, 720896, 496, 720, 170, 14400, 6656, 0x15010301, 0, 2, 1, 3},
        {"SD PAL input 608 lines", sd608, PAL_25i, 860160, 592, 720, 170, -23040, 7680, 0x15010301, 0, 2, 1, 3},
        {"SD PAL input 592 lines", sd592, PAL_25i, 860160, 592, 720, 170, 0, 7680, 0x15010301, 0, 2, 1, 3},
        {"1080i", picture_input(UNC_UYVY_1080I, rate25), PAL_25i, 4153344, 1080, 1920, 0, 0, 6144, 0x15010301, 0, 2, 1, 3},
        {"PCM 16 at 48000", pcm_input(16), PAL_25i, 2, 0, 0, 0, 0, 0, 0x16010201, 0, 0, 0, 0},
        {"PCM 16 at 25", pcm_input(16, rate25), PAL_25i, 3840, 0, 0, 0, 0, 0, 0x16010201, 0, 0, 0, 0},
        {"PCM 24 at 30000/1001", pcm_input(24, {30000, 1001}), NTSC_30i, 4805, 0, 0, 0, 0, 0, 0x16010201, 0, 0, 0, 0},
        {"IEC DV 25 NTSC legacy", picture_input(IEC_DV25, rate25), NTSC_30i, 120000, 240, 720, 140, 0, 0, 0x18010201, 1, 1, 1, 3},
        {"IEC DV 25 PAL", picture_input(IEC_DV25, rate25), PAL_25i, 144000, 288, 720, 141, 0, 0, 0x18010201, 0, 2, 2, 1},
        {"DV-based 25 PAL legacy", picture_input(DVBASED_25, rate25), PAL_25i, 144000, 288, 720, 140, 0, 0, 0x18010201, 1, 2, 2, 3},
        {"DV-based 50 NTSC legacy", picture_input(DVBASED_50, rate25), NTSC_30i, 240000, 240, 720, 142, 0, 0, 0x18010201, 1, 2, 1, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // PCM must run at its sampling rate or at the project rate, so a PCM row counted in frames
        // needs a project of that same rate. At 30000/1001 a frame of 24 bit sound is 1601.6
        // samples or 4804.8 bytes, which the table expects as 4805.
        const mxfRational project = c.input.type == PCM_AUDIO && c.input.editRate.numerator != 48000 ? c.input.editRate : rate25;
        clip_model clip(dir.file("set" + std::to_string(n++)), {c.input}, project);
        ASSERT_EQ(create_clip_writer(nullptr, c.format, project, 0, c.legacy, clip.model, &writer), 1);
        TrackWriter* t = track(clip.trackIDs[0]);
        EXPECT_EQ(t->horizSubsampling, c.horizSubsampling);
        EXPECT_EQ(t->vertSubsampling, c.vertSubsampling);
        EXPECT_EQ(t->frameLayout, c.frameLayout);
        EXPECT_EQ(t->pictureDataDef.octet0, c.legacy ? 0x80 : 0x06) << "data definitions";
        EXPECT_EQ(t->editUnitByteCount, c.editUnitByteCount);
        EXPECT_EQ(t->storedHeight, c.storedHeight);
        EXPECT_EQ(t->storedWidth, c.storedWidth);
        EXPECT_EQ(t->resolutionID, c.resolutionID);
        EXPECT_EQ(t->vbiSize, c.vbiSize);
        // Filler lines exist only when the input is short of lines; with a zero or negative size
        // there is no buffer.
        EXPECT_EQ(t->vbiData != nullptr, c.vbiSize > 0);
        EXPECT_EQ(t->imageStartOffset, c.imageStartOffset);
        EXPECT_EQ(t->sourceTrackNumber, c.sourceTrackNumber);
        if (c.vbiSize > 0) {
            // Black in UYVY order: chroma 0x80 and luma 0x10 by turns.
            const uint8_t black[4] = {0x80, 0x10, 0x80, 0x10};
            // ASSERT stops at the first wrong byte, where EXPECT could report thousands.
            for (int64_t i = 0; i < c.vbiSize; ++i) ASSERT_EQ(t->vbiData[i], black[i % 4]) << i;
        }
        uint32_t width = 0, height = 0;
        captured_mxf_log log;
        // Sound has no picture dimensions, so the call must fail for PCM tracks.
        EXPECT_EQ(get_stored_dimensions(writer, clip.trackIDs[0], &width, &height), IS_PICTURE(c.input.type) ? 1 : 0);
        // The second argument, 1, asks for the files to be deleted as well, which the next line
        // confirms.
        ASSERT_EQ(abort_writing(&writer, 1), 1);
        EXPECT_FALSE(exists(clip.files[0]));
    }
}

TEST_F(writer_fixture, sample_sizes_and_counts_are_checked_before_writing)
{
    clip_model clip(dir.file("sizes"), {picture_input(DNXHD_1080P_1237, rate25), picture_input(UNC_UYVY_SD, rate25),
                                        mjpeg_input(0)}, rate25);
    ASSERT_EQ(create_clip_writer(nullptr, PAL_25i, rate25, 0, 0, clip.model, &writer), 1);
    // Room for exactly two DNxHD frames, 1212416 bytes.
    std::vector<uint8_t> data(2 * 606208, 0x11);
    captured_mxf_log log;

    EXPECT_EQ(write_samples(writer, clip.trackIDs[0], 2, data.data(), 1212416), 1);
    // One byte short of two frames; the call after it has the right bytes for two frames but
    // claims one. Size and count must agree exactly.
    EXPECT_EQ(write_samples(writer, clip.trackIDs[0], 2, data.data(), 1212415), 0);
    EXPECT_EQ(write_samples(writer, clip.trackIDs[0], 1, data.data(), 1212416), 0);
    EXPECT_TRUE(log.contains("'(uint64_t)size == (uint64_t)numSamples * writer->editUnitByteCount' failed")) << log.text();
    // Still the 2 frames of the accepted call: a refused write must not advance the duration.
    EXPECT_EQ(track(clip.trackIDs[0])->duration, 2);
    // A count whose product with the frame size wraps in 32 bits must not pass.
    EXPECT_EQ(write_samples(writer, clip.trackIDs[0], 7085, data.data(), (uint32_t)(7085ull * 606208)), 0);
    // 7085 * 606208 is 4294983680, and the cast to 32 bits leaves 16384. A 32 bit product would
    // have matched that size; the 64 bit comparison refuses it, so the duration stays at 2.
    EXPECT_EQ(track(clip.trackIDs[0])->duration, 2);

    // One PAL picture of 576 lines at 720 * 2 bytes. The caller passes only the picture, which is
    // less than the 860160 bytes stored for each frame.
    std::vector<uint8_t> sd(576 * 1440, 0x22);
    // Uncompressed SD takes one frame per call, so a count of 2 is refused whatever the size.
    EXPECT_EQ(write_samples(writer, clip.trackIDs[1], 2, sd.data(), (uint32_t)sd.size()), 0);
    EXPECT_TRUE(log.contains("'numSamples == 1' failed")) << log.text();
    EXPECT_EQ(write_samples(writer, clip.trackIDs[1], 1, sd.data(), (uint32_t)sd.size() - 2), 0);
    EXPECT_EQ(track(clip.trackIDs[1])->duration, 0);

    // Drops the earlier messages, so the next match can only come from the unknown track id.
    log.clear();
    // The model numbers its three tracks 1 to 3, so 99 finds none.
    EXPECT_EQ(write_samples(writer, 99, 1, data.data(), 606208), 0);
    EXPECT_TRUE(log.contains("'get_track_writer(clipWriter, materialTrackID, &writer)' failed")) << log.text();
    // Starts at a value no track can report, so the 2 below must have been set by the call.
    int64_t count = -1;
    EXPECT_EQ(get_num_samples(writer, clip.trackIDs[0], &count), 1);
    EXPECT_EQ(count, 2);
}

}  // namespace
