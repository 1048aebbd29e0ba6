// IMX, DV, Avid MJPEG, uncompressed and PCM clips: ffprobe reads their essence with the sample
// count written, and each file keeps the OP-Atom layout.
#include <gtest/gtest.h>

#include <functional>

#include "tests/cpp/avid_mxf/clip_test_support.h"

namespace {

using namespace avid_test;

// Also the project rate for sound clips, whose own edit rate may count samples.
const mxfRational rate25 = {25, 1};

// Frames from an ffmpeg command writing to "%s" in the folder; image2 commands number files.
std::vector<std::vector<uint8_t>> ffmpeg_frames(const temp_dir& dir, const std::string& args, const std::string& out,
                                                size_t frameSize, int frames)
{
    // Stays empty when ffmpeg fails, which the caller notices by comparing the number of frames.
    std::vector<std::vector<uint8_t>> all;
    int status = 0;
    run_command("ffmpeg -v error -y " + args + " '" + dir.file(out) + "' 2>&1", &status);
    if (status != 0) return all;
    // A '%' in the output name selects one file per frame; any other name is one stream to be cut
    // into equal parts.
    if (out.find('%') != std::string::npos) {
        // image2 numbers its files from 1, so "imx%d.m2v" is read back as imx1.m2v, imx2.m2v and
        // imx3.m2v.
        for (int i = 1; i <= frames; ++i) {
            char name[64];
            // The output name serves as the format string, so it must hold exactly one integer
            // conversion.
            snprintf(name, sizeof(name), out.c_str(), i);
            all.push_back(read_file(dir.file(name)));
        }
        return all;
    }
    std::vector<uint8_t> data = read_file(dir.file(out));
    // frameSize must not be 0 here, or the offset would not advance; rows with size 0 use numbered
    // files instead. An incomplete tail is dropped: 0.1 s of 24-bit sound is 14400 bytes, which
    // gives two frames of 5760 and leaves 2880 unused.
    for (size_t offset = 0; offset + frameSize <= data.size(); offset += frameSize)
        all.emplace_back(data.begin() + (long)offset, data.begin() + (long)(offset + frameSize));
    return all;
}

// One row describes how to make the essence, how to write it and what to find in the file. Zero
// has a meaning in several fields, so a row has to be read as a whole.
struct essence_case {
    const char* name;
    clip_input input;
    int projectFormat;
    std::string ffmpegArgs;
    std::string ffmpegOut;
    // Used for cutting a single output file and therefore non-zero for DV, uncompressed and PCM
    // rows.
    size_t inputFrameSize;  // bytes per input frame, 0 for variable
    size_t padTo;           // IMX frames are padded to their fixed size
    int frames;
    const char* codec;  // null: no decoder, frames counted as packets
    const char* countField;  // ffprobe field holding the sample count
    // For PCM this counts audio samples even where the edit unit is a video frame: 5 frames of
    // 1920 samples are 9600.
    int64_t count;
    uint64_t essenceStart;
    uint64_t bodyKAG;
    std::vector<uint8_t> elementKey;
    // Also divides a PCM buffer into edit units when writing: 3840 makes a buffer of 3840 bytes
    // one unit, 3 makes a buffer of 5760 bytes 1920 units. It is 0 for frames of varying size.
    uint32_t editUnitByteCount;
    // 0 means that the length is known only after encoding and is summed from the frames.
    uint64_t essenceLength;
};

// The frame size follows from the bit rate at 25 fps: 30 Mbit/s / 8 / 25 = 150000 bytes. The 40
// and 50 Mbit/s rows pass 200000 and 250000 by the same rule, and type and size must be changed
// together.
clip_input imx_input(int type = IMX_30, uint32_t frameSize = 150000)
{
    clip_input in = picture_input(type, rate25);
    in.info.imxFrameSize = frameSize;
    in.info.imageAspectRatio = {4, 3};
    return in;
}

// Builds a 16-byte element key from the five bytes that differ between the essence types here. The
// parameter numbers are zero-based positions in the key.
std::vector<uint8_t> element_key(uint8_t b8, uint8_t b9, uint8_t b12, uint8_t b13, uint8_t b14)
{
    return {0x06, 0x0e, 0x2b, 0x34, 0x01, 0x02, 0x01, 0x01, b8, b9, 0x03, 0x01, b12, b13, b14, 0x01};
}

// Each row is encoded, brought to its fixed size if it has one, written through the clip writer,
// and then checked twice: by ffprobe and by the byte layout of the file.
TEST(essence_types, every_table_writes_a_file_that_ffprobe_reads)
{
    // Ends in "size=" so that a row can append its picture size. The rate is baked in, which is
    // why the 50 fps rows spell out their own source.
    const std::string src = "-f lavfi -i testsrc=rate=25:size=";
    // Uncompressed edit units may be larger than the input frames, since the expected sizes are
    // multiples of 8192. A 1080i frame of 1920 * 1080 * 2 = 4147200 bytes takes 6144 more to reach
    // 4153344 = 507 * 8192, while a 720p frame of 1843200 = 225 * 8192 takes none.
    const essence_case cases[] = {
        {"IMX 30 PAL", imx_input(), PAL_25i,
         src + "720x608 -frames:v 3 -c:v mpeg2video -pix_fmt yuv422p -g 1 -b:v 30M -minrate 30M -maxrate 30M "
               "-bufsize 1200000 -flags +ildct+ilme -f image2", "imx%d.m2v", 0, 150000, 3, "mpeg2video",
         "streams_stream_0_nb_read_frames", 3, 0x60000, 0x20000, element_key(0x0d, 0x01, 0x05, 0x01, 0x01), 150000,
         450000},
        {"IMX 40 PAL", imx_input(IMX_40, 200000), PAL_25i,
         src + "720x608 -frames:v 3 -c:v mpeg2video -pix_fmt yuv422p -g 1 -b:v 40M -minrate 40M -maxrate 40M "
               "-bufsize 1600000 -flags +ildct+ilme -f image2", "imx%d.m2v", 0, 200000, 3, "mpeg2video",
         "streams_stream_0_nb_read_frames", 3, 0x60000, 0x20000, element_key(0x0d, 0x01, 0x05, 0x01, 0x01), 200000,
         600000},
        {"IMX 50 PAL", imx_input(IMX_50, 250000), PAL_25i,
         src + "720x608 -frames:v 3 -c:v mpeg2video -pix_fmt yuv422p -g 1 -b:v 50M -minrate 50M -maxrate 50M "
               "-bufsize 2000000 -flags +ildct+ilme -f image2", "imx%d.m2v", 0, 250000, 3, "mpeg2video",
         "streams_stream_0_nb_read_frames", 3, 0x60000, 0x20000, element_key(0x0d, 0x01, 0x05, 0x01, 0x01), 250000,
         750000},
        {"IEC DV 25 PAL", picture_input(IEC_DV25, rate25), PAL_25i,
         src + "720x576 -frames:v 3 -pix_fmt yuv420p -c:v dvvideo -f dv", "dv25.dv", 144000, 0, 3, "dvvideo",
         "streams_stream_0_nb_read_frames", 3, 0x60000, 0x20000, element_key(0x0d, 0x01, 0x18, 0x01, 0x02), 144000,
         432000},
        {"DV-based 50 PAL", picture_input(DVBASED_50, rate25), PAL_25i,
         src + "720x576 -frames:v 3 -pix_fmt yuv422p -c:v dvvideo -f dv", "dv50.dv", 288000, 0, 3, "dvvideo",
         "streams_stream_0_nb_read_frames", 3, 0x60000, 0x20000, element_key(0x0d, 0x01, 0x18, 0x01, 0x02), 288000,
         864000},
        {"DV-based 25 PAL", picture_input(DVBASED_25, rate25), PAL_25i,
         src + "720x576 -frames:v 3 -pix_fmt yuv411p -c:v dvvideo -f dv", "dv25b.dv", 144000, 0, 3, "dvvideo",
         "streams_stream_0_nb_read_frames", 3, 0x60000, 0x20000, element_key(0x0d, 0x01, 0x18, 0x01, 0x02), 144000,
         432000},
        {"DV 100 1080i PAL", picture_input(DV100_1080I, rate25), PAL_25i,
         src + "1440x1080 -frames:v 3 -pix_fmt yuv422p -c:v dvvideo -flags +ildct -f dv", "dv100i.dv", 576000, 0, 3,
         "dvvideo", "streams_stream_0_nb_read_frames", 3, 0x60000, 0x20000,
         element_key(0x0d, 0x01, 0x18, 0x01, 0x02), 576000, 1728000},
        {"DV 100 720p 50", picture_input(DV100_720P, {50, 1}), PAL_25i,
         "-f lavfi -i testsrc=rate=50:size=960x720 -frames:v 3 -pix_fmt yuv422p -c:v dvvideo -f dv", "dv100p.dv",
         288000, 0, 3, "dvvideo", "streams_stream_0_nb_read_frames", 3, 0x60000, 0x20000,
         element_key(0x0d, 0x01, 0x18, 0x01, 0x02), 288000, 864000},
        {"Avid MJPEG 4:1m", mjpeg_input(3), PAL_25i, src + "288x296 -frames:v 3 -c:v mjpeg -f image2", "mj%d.jpg", 0,
         0, 3, nullptr, "streams_stream_0_nb_read_packets", 3, 0x60000, 0x20000,
         element_key(0x0e, 0x04, 0x15, 0x01, 0x01), 0, 0},
        {"uncompressed SD PAL", picture_input(UNC_UYVY_SD, rate25), PAL_25i,
         src + "720x576 -frames:v 2 -pix_fmt uyvy422 -f rawvideo", "sd.uyvy", 829440, 0, 2, "rawvideo",
         "streams_stream_0_nb_read_frames", 2, 0x60000, 0x20000, element_key(0x0d, 0x01, 0x15, 0x01, 0x03), 860160,
         2 * 860160},
        {"uncompressed 1080i", picture_input(UNC_UYVY_1080I, rate25), PAL_25i,
         src + "1920x1080 -frames:v 2 -pix_fmt uyvy422 -f rawvideo", "hd.uyvy", 4147200, 0, 2, "rawvideo",
         "streams_stream_0_nb_read_frames", 2, 0x60000, 0x20000, element_key(0x0d, 0x01, 0x15, 0x01, 0x03), 4153344,
         2 * 4153344},
        {"uncompressed 720p", picture_input(UNC_UYVY_720P, {50, 1}), PAL_25i,
         "-f lavfi -i testsrc=rate=50:size=1280x720 -frames:v 2 -pix_fmt uyvy422 -f rawvideo", "hd720.uyvy", 1843200,
         0, 2, "rawvideo", "streams_stream_0_nb_read_frames", 2, 0x60000, 0x20000,
         element_key(0x0d, 0x01, 0x15, 0x01, 0x03), 1843200, 2 * 1843200},
        {"PCM 16 bit in video frames", pcm_input(16, rate25), PAL_25i,
         "-f lavfi -i sine=frequency=1000:sample_rate=48000:duration=0.2 -ac 1 -f s16le", "pcm16.raw", 3840, 0, 5,
         "pcm_s16le", "streams_stream_0_duration_ts", 9600, 0x41000, 0x1000,
         element_key(0x0d, 0x01, 0x16, 0x01, 0x02), 3840, 19200},
        {"PCM 24 bit in samples", pcm_input(24), PAL_25i,
         "-f lavfi -i sine=frequency=1000:sample_rate=48000:duration=0.1 -ac 1 -f s24le", "pcm24.raw", 3 * 1920, 0, 2,
         "pcm_s24le", "streams_stream_0_duration_ts", 3840, 0x41000, 0x1000,
         element_key(0x0d, 0x01, 0x16, 0x01, 0x02), 3, 2 * 3 * 1920},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per row is needed because the three IMX rows share the names imx%d.m2v
        // and all rows share the clip prefix.
        temp_dir dir;
        std::vector<std::vector<uint8_t>> frames = ffmpeg_frames(dir, c.ffmpegArgs, c.ffmpegOut, c.inputFrameSize, c.frames);
        // Catches a failed ffmpeg run, which returns no frames, and a stream that was cut into an
        // unexpected number of parts.
        ASSERT_EQ(frames.size(), (size_t)c.frames);
        uint64_t essenceLength = c.essenceLength;
        if (c.padTo > 0)
            for (auto& f : frames) {
                // Checked before resizing, because resize would silently cut a frame that is too
                // long.
                ASSERT_LE(f.size(), c.padTo);
                f.resize(c.padTo, 0);
            }
        // Runs after the padding, so the sum is that of the bytes really handed to the writer.
        if (essenceLength == 0)
            for (const auto& f : frames) essenceLength += f.size();

        // A picture clip brings its own rate, 50/1 in the 720p rows. PCM cannot do so, because its
        // edit unit may be a single sample.
        const mxfRational projectRate = IS_PICTURE(c.input.type) ? c.input.editRate : rate25;
        clip_model clip(dir.file("clip"), {c.input}, projectRate);
        AvidClipWriter* writer = nullptr;
        ASSERT_EQ(create_clip_writer(nullptr, c.projectFormat, projectRate, 0, 0, clip.model, &writer), 1);
        for (const auto& f : frames) {
            // A picture buffer is one sample. PCM buffers hold as many as fit: 5760 / 3 = 1920 in
            // the 24-bit row, but 3840 / 3840 = 1 in the 16-bit row, whose unit is a whole video
            // frame.
            const uint32_t samples = c.input.type == PCM_AUDIO ? (uint32_t)(f.size() / c.editUnitByteCount) : 1;
            ASSERT_EQ(write_samples(writer, clip.trackIDs[0], samples, f.data(), (uint32_t)f.size()), 1);
        }
        ASSERT_EQ(complete_writing(&writer), 1);

        auto probe = ffprobe_fields(clip.files[0]);
        EXPECT_EQ(probe["streams_stream_0_codec_type"], IS_PICTURE(c.input.type) ? "video" : "audio");
        // ffprobe knows no decoder for Avid MJPEG labels: it shows the frames as packets.
        if (c.codec != nullptr) {
            EXPECT_EQ(probe["error"], "");
            EXPECT_EQ(probe["streams_stream_0_codec_name"], c.codec);
        }
        // The field varies by row: decoded frames for most pictures, packets for MJPEG and the
        // duration in samples for PCM.
        EXPECT_EQ(probe[c.countField], std::to_string(c.count));
        EXPECT_EQ(probe["format_tags_operational_pattern_ul"], "060e2b34.04010102.0d010201.10030000");

        // The container duration is in edit units, unlike the count above: the 16-bit PCM row
        // gives 19200 / 3840 = 5, the 24-bit row 11520 / 3 = 3840.
        const int64_t duration = c.input.type == PCM_AUDIO ? (int64_t)(essenceLength / c.editUnitByteCount) : c.frames;
        layout_expect expect{c.essenceStart, c.bodyKAG, c.elementKey, essenceLength,
                             c.input.type == AVID_MJPEG ? 0u : c.editUnitByteCount, duration, c.input.editRate};
        check_op_atom_layout(read_file(clip.files[0]), expect);
    }
}

}  // namespace

namespace {

using namespace avid_test;

// Descriptor items of the other tables, by local tag; an absent value means "not written".
struct descriptor_case {
    const char* name;
    clip_input input;
    int format;
    uint8_t descriptorClass;  // 0x28 CDCI, 0x48 Wave
    // Values are compared as unsigned big-endian numbers, so a negative byte appears as its two's
    // complement and a rational as numerator << 32 | denominator.
    std::map<uint16_t, uint64_t> items;
    std::vector<uint16_t> absent;
};

// Checks descriptors on clips that were completed without a single sample, so the tested items
// come from the type, the project format and the clip settings, not from the essence.
TEST(essence_types, descriptors_hold_the_table_values)
{
    // Valid audio properties, two of them near an edge: 127 is the largest signed byte and 4 the
    // largest offset accepted here. The level -20 is expected as 256 - 20 = 0xec. Samples of 20
    // bits take 3 bytes, hence 48000 * 3 = 144000 bytes a second.
    clip_input pcmSet = pcm_input(20);
    pcmSet.info.locked = 1;
    pcmSet.info.audioRefLevel = -20;
    pcmSet.info.dialNorm = 127;
    pcmSet.info.sequenceOffset = 4;
    // Values just outside what is accepted: 128 and -129 do not fit a signed byte, and 5 follows
    // the accepted 4. The clip must still be created, with these items left out and not clamped.
    clip_input pcmOutOfRange = pcm_input(16);
    pcmOutOfRange.info.locked = 2;
    pcmOutOfRange.info.audioRefLevel = 128;
    pcmOutOfRange.info.dialNorm = -129;
    pcmOutOfRange.info.sequenceOffset = 5;
    // In the rows that hold stored height, display height and line offset, offset and display
    // height add up to the stored height: 8 + 288 = 296, 13 + 243 = 256, 10 + 486 = 496. The start
    // offset of NTSC SD fills the image to the 8192 grid: 496 * 1440 + 6656 = 720896 = 88 * 8192.
    const descriptor_case cases[] = {
        // Stored and sampled 296 x 720, display 288 from line 8, line map {15, 328}.
        {"MJPEG 2:1 PAL", mjpeg_input(0), PAL_25i, 0x28,
         {{0x3202, 296}, {0x3203, 720}, {0x3204, 296}, {0x3205, 720}, {0x3208, 288}, {0x3209, 720}, {0x320b, 8},
          {0x320c, 1}, {0x3302, 2}, {0x3308, 1}, {0x3211, 1}},
         {0x3213, 0x321a}},
        {"IMX 30 NTSC", imx_input(), NTSC_30i, 0x28,
         {{0x3202, 256}, {0x3208, 243}, {0x320b, 13}, {0x3204, 256}, {0x320c, 1}},
         {0x3213, 0x321a}},
        {"DV 100 720p PAL", picture_input(DV100_720P, rate25), PAL_25i, 0x28,
         {{0x3202, 720}, {0x3203, 960}, {0x3204, 720}, {0x3205, 1280}, {0x3208, 720}, {0x3209, 1280}, {0x320c, 0}},
         {0x3213, 0x321a}},
        {"uncompressed 1080i", picture_input(UNC_UYVY_1080I, rate25), PAL_25i, 0x28,
         {{0x3213, 6144}, {0x3211, 8192}, {0x320c, 3}},
         {}},
        {"uncompressed SD NTSC", picture_input(UNC_UYVY_SD, rate25), NTSC_30i, 0x28,
         {{0x3202, 496}, {0x3208, 486}, {0x320b, 10}, {0x3213, 6656}, {0x3211, 8192}},
         {0x321a}},
        {"PCM with every audio property", pcmSet, PAL_25i, 0x48,
         {{0x3d01, 20}, {0x3d0a, 3}, {0x3d09, 144000}, {0x3d07, 1}, {0x3d05, 2}, {0x3d02, 1}, {0x3d04, 0xec},
          {0x3d0c, 127}, {0x3d0b, 4}, {0x3d03, (48000ull << 32) | 1}},
         {}},
        {"PCM with properties out of range", pcmOutOfRange, PAL_25i, 0x48, {{0x3d01, 16}, {0x3d0a, 2}},
         {0x3d02, 0x3d04, 0x3d0c, 0x3d0b}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        clip_model clip(dir.file("d"), {c.input}, rate25);
        AvidClipWriter* writer = nullptr;
        ASSERT_EQ(create_clip_writer(nullptr, c.format, rate25, 0, 0, clip.model, &writer), 1);
        // Completion comes before reading, so the header is examined in its final state.
        ASSERT_EQ(complete_writing(&writer), 1);
        header_sets header(read_file(clip.files[0]));
        auto descriptors = header.of_class(c.descriptorClass);
        ASSERT_EQ(descriptors.size(), 1u);
        for (const auto& item : c.items) {
            // The presence check comes first so that a missing tag is reported as missing and the
            // lookup below works on an existing item.
            ASSERT_EQ(descriptors[0].count(item.first), 1u) << std::hex << item.first;
            EXPECT_EQ(be_value(descriptors[0][item.first]), item.second) << std::hex << item.first;
        }
        for (uint16_t tag : c.absent) EXPECT_EQ(descriptors[0].count(tag), 0u) << std::hex << tag;
    }
}

// ITU-R BT.709 coding equations are written as an AUID: the label's two halves swapped.
TEST(essence_types, hd_uncompressed_coding_equations_are_an_auid)
{
    temp_dir dir;
    clip_model clip(dir.file("hd"), {picture_input(UNC_UYVY_720P, rate25)}, rate25);
    AvidClipWriter* writer = nullptr;
    // The 720p type is created in a PAL_25i project, so the HD equations have to follow from the
    // essence type and not from the project format.
    ASSERT_EQ(create_clip_writer(nullptr, PAL_25i, rate25, 0, 0, clip.model, &writer), 1);
    ASSERT_EQ(complete_writing(&writer), 1);
    header_sets header(read_file(clip.files[0]));
    auto cdci = header.of_class(0x28);
    ASSERT_EQ(cdci.size(), 1u);
    // The half beginning with 06 0e 2b 34, which leads in a label, comes second here. Writing the
    // label unswapped would fail this comparison.
    const std::vector<uint8_t> auid = {0x04, 0x01, 0x01, 0x01, 0x02, 0x02, 0x00, 0x00,
                                       0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01};
    EXPECT_EQ(cdci[0][0x321a], auid);
    // The DNxHD test requires this private item in its descriptors; an uncompressed clip must not
    // carry it.
    EXPECT_EQ(cdci[0].count(header.private_tag(0x30)), 0u) << "no resolution id";
}

}  // namespace
