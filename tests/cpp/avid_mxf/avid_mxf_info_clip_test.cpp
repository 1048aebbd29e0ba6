// The information reader over the files of the Avid clip writer: every DNxHD type, and a clip of
// one picture and two sound tracks read file by file.
#include <gtest/gtest.h>

#include "avid_mxf/avid_essence_from_file.h"
#include "avid_mxf/avid_mxf_info.h"
#include "tests/cpp/avid_mxf/clip_test_support.h"

namespace {

using namespace avid_test;

const mxfRational rate25 = {25, 1};

// Writes the clip with frames of frameSize bytes for picture tracks and whole frames of 16-bit
// PCM for sound tracks.
bool write_clip(clip_model& clip, const std::vector<clip_input>& inputs, size_t frameSize, int frames)
{
    // Stays null until the writer is created, so the early return has nothing to release.
    AvidClipWriter* writer = nullptr;
    if (!create_clip_writer("project", PAL_25i, rate25, 0, 0, clip.model, &writer)) return false;
    // Filler bytes, not real DNxHD pictures: the tests look at the metadata, for which the frame
    // size is enough.
    const std::vector<uint8_t> frame(frameSize, 0x10);
    // One video frame of sound: 1920 samples of 2 bytes, or 3840 bytes, which is 48000 / 25
    // samples.
    const std::vector<uint8_t> audio(1920 * 2, 0);
    for (size_t i = 0; i < inputs.size(); ++i) {
        // The tracks are written one after the other, not interleaved, each under its own track ID
        // and all with the same number of frames.
        for (int f = 0; f < frames; ++f) {
            const bool ok = inputs[i].type == PCM_AUDIO
                                ? write_samples(writer, clip.trackIDs[i], 1920, audio.data(), (uint32_t)audio.size())
                                : write_samples(writer, clip.trackIDs[i], 1, frame.data(), (uint32_t)frame.size());
            if (!ok) {
                // Leaving early means the writer must be freed here; on the normal path it is
                // handed to complete_writing instead.
                free_avid_clip_writer(&writer);
                return false;
            }
        }
    }
    return complete_writing(&writer) == 1;
}

// Writes a picture-only clip of two frames for each type and expects the reader to name the same
// type from the file.
TEST(AvidMXFInfoOfClips, EveryDNxHDTypeOfTheWriter)
{
    // Several types share a frame size, such as 1235, 1238, 1241 and 1243 with 917504 bytes, so
    // the size alone cannot give the right answer.
    const struct {
        int writerType;
        size_t frameSize;
        AvidEssenceType want;
    } cases[] = {
        {DNXHD_1080P_1235, 917504, AVID_ESSENCE_DNXHD_1235}, {DNXHD_1080P_1237, 606208, AVID_ESSENCE_DNXHD_1237},
        {DNXHD_1080P_1238, 917504, AVID_ESSENCE_DNXHD_1238}, {DNXHD_1080I_1241, 917504, AVID_ESSENCE_DNXHD_1241},
        {DNXHD_1080I_1242, 606208, AVID_ESSENCE_DNXHD_1242}, {DNXHD_1080I_1243, 917504, AVID_ESSENCE_DNXHD_1243},
        {DNXHD_720P_1250, 458752, AVID_ESSENCE_DNXHD_1250},  {DNXHD_720P_1251, 458752, AVID_ESSENCE_DNXHD_1251},
        {DNXHD_720P_1252, 303104, AVID_ESSENCE_DNXHD_1252},  {DNXHD_1080P_1253, 188416, AVID_ESSENCE_DNXHD_1253},
    };
    temp_dir dir;
    for (const auto& t : cases) {
        // Names the type in the failure output, since one loop serves all the cases.
        SCOPED_TRACE(t.want);
        const std::vector<clip_input> inputs = {picture_input(t.writerType, rate25)};
        // The type is part of the clip name, so the clips do not overwrite each other in the
        // shared folder.
        clip_model clip(dir.file("dnxhd" + std::to_string(t.want)), inputs, rate25);
        ASSERT_TRUE(write_clip(clip, inputs, t.frameSize, 2));
        EXPECT_EQ(get_avid_essence_from_file(clip.files[0]), t.want);
    }
}

// Reads each file of the clip on its own. What describes the whole clip must be the same from each
// file, while type, track number and file package differ.
TEST(AvidMXFInfoOfClips, PictureAndSoundFilesOfOneClip)
{
    temp_dir dir;
    const std::vector<clip_input> inputs = {picture_input(DNXHD_720P_1252, rate25), pcm_input(16), pcm_input(16)};
    // 90000 is one hour at 25 fps (3600 × 25) and must come back below as the start timecode.
    clip_model clip(dir.file("av"), inputs, rate25, 90000, "clip", "tape");
    // The sound material tracks count video frames, as the writer's front end sets them.
    for (long i = 1; i <= 2; ++i) ((Track*)mxf_get_list_element(&clip.model->materialPackage->tracks, i))->editRate = rate25;
    ASSERT_TRUE(write_clip(clip, inputs, 303104, 3));

    // In the order of the clip's inputs, which the loop relies on. Sound tracks are numbered from
    // 1 again, so the first sound file has the same track number as the picture file.
    const struct {
        AvidEssenceType type;
        int isVideo;
        uint32_t trackNumber;
    } files[] = {{AVID_ESSENCE_DNXHD_1252, 1, 1}, {AVID_ESSENCE_PCM, 0, 1}, {AVID_ESSENCE_PCM, 0, 2}};
    std::vector<mxfUMID> materialUIDs, fileUIDs;
    for (size_t i = 0; i < clip.files.size(); ++i) {
        SCOPED_TRACE(clip.files[i]);
        AvidMXFFileInfo info;
        // Stops the test on a failed read, so the fields below are only looked at in a filled
        // record.
        ASSERT_EQ(ami_read_info(clip.files[i].c_str(), &info, 1), 0);
        EXPECT_EQ(info.essenceType, files[i].type);
        EXPECT_EQ(info.isVideo, files[i].isVideo);
        EXPECT_EQ(info.trackNumber, files[i].trackNumber);
        EXPECT_STREQ(info.projectName, "project");
        EXPECT_STREQ(info.clipName, "clip");
        // Lists the tracks of the whole clip, so a sound file shows the picture track too.
        EXPECT_STREQ(info.tracksString, "V1 A1-2");
        EXPECT_EQ(info.numVideoTracks, 1);
        EXPECT_EQ(info.numAudioTracks, 2);
        EXPECT_TRUE(mxf_equals_rational(&info.projectEditRate, &rate25));
        EXPECT_TRUE(mxf_equals_rational(&info.editRate, &rate25));
        // Three frames were written to each track. The sound durations are 3 as well, not 5760
        // samples, because their edit rate is 25/1.
        EXPECT_EQ(info.clipDuration, 3);
        EXPECT_EQ(info.trackDuration, 3);
        EXPECT_EQ(info.segmentDuration, 3);
        EXPECT_EQ(info.segmentOffset, 0);
        EXPECT_EQ(info.startTimecode, 90000);
        EXPECT_EQ(info.physicalPackageType, 1);
        EXPECT_STREQ(info.physicalPackageName, "tape");
        // The picture size is checked for the picture file only, the sample format for the sound
        // files only.
        if (files[i].isVideo) {
            EXPECT_EQ(info.storedWidth, 1280u);
            EXPECT_EQ(info.storedHeight, 720u);
        } else {
            EXPECT_EQ(info.quantizationBits, 16u);
            EXPECT_EQ(info.channelCount, 1u);
        }
        // Copied out because the record is freed at the end of each pass, while the comparison
        // needs all three.
        materialUIDs.push_back(info.materialPackageUID);
        fileUIDs.push_back(info.fileSourcePackageUID);
        ami_free_info(&info);
    }
    // Guards the fixed indices below.
    ASSERT_EQ(materialUIDs.size(), 3u);
    // One shared material package is what ties the separate files together as a clip.
    EXPECT_TRUE(mxf_equals_umid(&materialUIDs[0], &materialUIDs[1]) && mxf_equals_umid(&materialUIDs[0], &materialUIDs[2]));
    // Each file still has a source package of its own; neighbouring files are compared.
    EXPECT_FALSE(mxf_equals_umid(&fileUIDs[0], &fileUIDs[1]) || mxf_equals_umid(&fileUIDs[1], &fileUIDs[2]));
}

}  // namespace
