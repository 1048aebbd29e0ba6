// The OP-Atom writer's command line: value parsing, usage and option errors, DNxHD and WAV
// inputs written to clips that ffprobe reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include "avid_mxf/write_avid_mxf_main.h"
#include "avid_mxf/writer_value_parsing.h"
#include "tests/cpp/avid_mxf/clip_test_support.h"

namespace {

using namespace avid_test;

// What one run of the writer leaves behind: its return value and the complete text it printed to
// standard error.
struct run_result {
    int status;
    std::string errors;  // standard error of the run
};

// Runs the writer with standard error captured into a file.
run_result run_writer(const std::vector<std::string>& args)
{
    // argv holds pointers into the strings of args, which must stay alive and unchanged until the
    // writer returns.
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    temp_dir dir;
    const std::string errorFile = dir.file("stderr");
    // Text still waiting in the buffer belongs to the real standard error, so it is flushed before
    // descriptor 2 is switched. Otherwise it would end up in the captured text.
    fflush(stderr);
    // The saved duplicate is the only way back to the original standard error after dup2 has
    // replaced descriptor 2.
    const int saved = dup(2);
    FILE* capture = fopen(errorFile.c_str(), "w");
    dup2(fileno(capture), 2);
    run_result result;
    result.status = write_avid_mxf((int)argv.size(), argv.data());
    // Flushed again while descriptor 2 still points at the file, so that the last messages are
    // captured and do not leak to the terminal.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    fclose(capture);
    // The file lives in dir, which is a local of this function, so it has to be read before the
    // function returns.
    const std::vector<uint8_t> text = read_file(errorFile);
    result.errors.assign(text.begin(), text.end());
    return result;
}

std::string usage_text()
{
    // The usage text contains the program name. Tests that compare against this text must
    // therefore also pass writer as their first argument.
    return run_writer({"writer", "-h"}).errors;
}

TEST(WriterValueParsing, TimecodesAndPositions)
{
    struct timecode_case {
        const char* name;
        const char* text;
        mxfRational rate;
        int ok;
        int64_t frames;
    };
    // With drop frame at 29.97, two frame numbers are skipped each minute except every tenth:
    // d00:01:00:02 is 1802 - 2 = 1800, and an hour is 108000 - 2 * 54 = 107892. At 59.94 four are
    // skipped: an hour is 216000 - 4 * 54 = 215784, and ten minutes are 36000 - 4 * 9 = 35964.
    // Without the d nothing is subtracted, and at 25 the d has no effect.
    const timecode_case cases[] = {
        {"non drop at 25", "00:00:10:00", {25, 1}, 1, 250},
        {"frame count", "250", {25, 1}, 1, 250},
        {"sign refused", "+250", {25, 1}, 0, 0},
        {"trailing letter refused", "25a", {25, 1}, 0, 0},
        {"empty refused", "", {25, 1}, 0, 0},
        {"drop flag ignored at 25", "d01:00:00:00", {25, 1}, 1, 90000},
        {"drop frame minute at 29.97", "d00:01:00:02", {30000, 1001}, 1, 1800},
        {"drop frame hour at 29.97", "d01:00:00:00", {30000, 1001}, 1, 107892},
        {"non drop at 29.97", "00:01:00:02", {30000, 1001}, 1, 1802},
        {"drop frame hour at 59.94", "d01:00:00:00", {60000, 1001}, 1, 215784},
        {"drop frame minute at 59.94", "d00:01:00:04", {60000, 1001}, 1, 3600},
        {"drop frame ten minutes at 59.94", "d00:10:00:00", {60000, 1001}, 1, 35964},
        {"24000/1001 base 24", "00:00:01:00", {24000, 1001}, 1, 24},
    };
    for (const auto& c : cases) {
        int64_t frames = -1;
        EXPECT_EQ(parse_timecode(c.text, &c.rate, &frames), c.ok) << c.name;
        // A refused text is checked by its return value only. What the parser leaves in frames in
        // that case is not fixed by this test.
        if (c.ok) {
            EXPECT_EQ(frames, c.frames) << c.name;
        }
    }
    const mxfRational pal = {25, 1};
    int64_t position = 0;
    // A plain value is a timecode, from which the start of 100 is subtracted: 250 - 100 = 150.
    // With a leading o the number is already an offset and is taken as it is.
    EXPECT_EQ(parse_position(100, "250", &pal, &position), 1);
    EXPECT_EQ(position, 150);
    EXPECT_EQ(parse_position(100, "o250", &pal, &position), 1);
    EXPECT_EQ(position, 250);
    EXPECT_EQ(parse_position(100, "ox", &pal, &position), 0);
}

TEST(WriterValueParsing, ColoursUmidsAndTimestamps)
{
    int color = -1;
    EXPECT_EQ(parse_color("magenta", &color), 1);
    EXPECT_EQ(color, AVID_MAGENTA);
    // Colour names are matched with their case, so Red is refused although red is a colour in the
    // list.
    EXPECT_EQ(parse_color("Red", &color), 0);

    mxfUMID umid;
    std::string text;
    // Builds 64 hex digits for 32 octets, sixteen of 0a and sixteen of Ff, so that digits of both
    // cases are read. Octets 0 and 31 show that the order is kept.
    for (int i = 0; i < 32; ++i) text += i < 16 ? "0a" : "Ff";
    ASSERT_EQ(parse_umid(text.c_str(), &umid), 1);
    EXPECT_EQ(umid.octet0, 0x0a);
    EXPECT_EQ(umid.octet31, 0xff);
    // 62 digits are one octet short of a full UMID.
    EXPECT_EQ(parse_umid(text.substr(0, 62).c_str(), &umid), 0);

    mxfTimestamp stamp;
    // 29 February is a valid day in 2024. The last field goes into qmsec unchanged, and it is
    // required, as the refused text without it shows.
    ASSERT_EQ(parse_timestamp("2024-02-29T13:45:10:125", &stamp), 1);
    EXPECT_EQ(stamp.year, 2024);
    EXPECT_EQ(stamp.day, 29);
    EXPECT_EQ(stamp.qmsec, 125);
    EXPECT_EQ(parse_timestamp("2024-02-29T13:45:10", &stamp), 0);
}

TEST(WriteAvidMxf, UsageText)
{
    // A different program name is used here to show that the usage line takes it from the first
    // argument. The help goes to standard error like the errors do, but with status 0.
    const run_result help = run_writer({"kalvo-writer", "--help"});
    EXPECT_EQ(help.status, 0);
    const std::string& usage = help.errors;
    EXPECT_EQ(usage.rfind("Usage: kalvo-writer <<options>> <<inputs>>\n\nOptions: (options marked with * are required)\n", 0), 0u);
    // Sample lines with their exact spacing. The last two literals have no comma between them and
    // form one text, so --locked must come directly after --wavpcm.
    const char* const lines[] = {
        "  --fps <rate>               set frame rate: 23976 (24000/1001), 24, 25, 2997 (30000/1001), 50 or 5994 (60000/1001).\n",
        "  --IMX40 <filename>         IMX 40 Mbps MPEG-2 video (D-10, SMPTE 356M)\n",
        "                             Default is 126976/167936/208896 for IMX30/40/50 NTSC\n",
        "\n  --DNxHD1080p1235 <filename>  DNxHD 1920x1080p 220/185/175 Mbps 10bit\n",
        "\n  --DNxHD1080p1237 <filename>  DNxHD 1920x1080p 145/120/115 Mbps\n",
        "\n  --DNxHD1080i1242 <filename>  DNxHD 1920x1080i 145/120 Mbps\n",
        "\n  --DNxHD720p1251 <filename>   DNxHD 1280x720p 220/185/110/90 Mbps\n",
        "\n  --DNxHD720p1252 <filename>   DNxHD 1280x720p 145/120/75/60 Mbps\n",
        "\n  --DNxHD1080p1253 <filename>  DNxHD 1920x1080p 45/36 Mbps\n",
        "\n  --wavpcm <filename>        raw 48kHz PCM audio contained in a WAV file\n"
        "       --locked <bool>            true/false to indicate whether the number of audio samples is locked to the video (not set by default)\n",
    };
    for (const char* line : lines) EXPECT_NE(usage.find(line), std::string::npos) << line;
    const std::string end = "- <color> must be one of the following: white, red, yellow, green, cyan, blue, magenta, black\n\n";
    EXPECT_EQ(usage.substr(usage.size() - end.size()), end);
    EXPECT_NE(usage.find("\n\n\nNOTES:\n"), std::string::npos);
}

TEST(WriteAvidMxf, OptionErrorsPrintTheUsageThenTheirMessage)
{
    const std::string usage = usage_text();
    // The three long argument lists each go one past a limit: 129 locators for 128, 65 tags for 64
    // and 18 inputs for 17. The tags have different names, so none of them repeats an earlier one.
    std::vector<std::string> manyLocators = {"writer", "--prefix", "p"};
    for (int i = 0; i < 129; ++i) manyLocators.insert(manyLocators.end(), {"--locator", "0", "c", "red"});
    std::vector<std::string> manyTags = {"writer", "--prefix", "p"};
    for (int i = 0; i < 65; ++i) manyTags.insert(manyTags.end(), {"--tag", "name" + std::to_string(i), "v"});
    std::vector<std::string> manyInputs = {"writer", "--prefix", "p"};
    for (int i = 0; i < 18; ++i) manyInputs.insert(manyInputs.end(), {"--pcm", "a.pcm"});
    struct error_case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // Many rows have no prefix and still report the error of their own option. Options are checked
    // as they are read, and the requirements for a prefix and for inputs are checked only after
    // that pass. The order of options matters too: --res, --height and --seq apply to the input
    // before them.
    const error_case cases[] = {
        {"no arguments", {"writer"}, "--prefix is required\n"},
        {"no prefix", {"writer", "--pcm", "a.pcm"}, "--prefix is required\n"},
        {"no inputs", {"writer", "--prefix", "p"}, "No inputs\n"},
        {"missing argument", {"writer", "--prefix"}, "Missing argument for --prefix\n"},
        {"missing arguments", {"writer", "--tag", "a"}, "Missing argument(s) for --tag\n"},
        {"fps 30", {"writer", "--fps", "30"}, "Invalid value '30' for option '--fps'\n"},
        {"fps 60", {"writer", "--fps", "60.000000"}, "Invalid value '60.000000' for option '--fps'\n"},
        {"unknown", {"writer", "--Prefix", "p"}, "Unknown argument '--Prefix'\n"},
        {"res first", {"writer", "--res", "3:1"}, "The --res must follow a --mjpeg input\n"},
        {"res unknown", {"writer", "--mjpeg", "m", "--res", "5:1"}, "Unknown Avid MJPEG resolution '5:1'\n"},
        {"imx size", {"writer", "--IMX30", "i", "--imx-size", "0"}, "Invalid --imx-size value '0'\n"},
        {"height first", {"writer", "--pcm", "a", "--height", "576"}, "The --height must follow a --unc input\n"},
        {"bps range", {"writer", "--pcm", "a", "--bps", "33"}, "Invalid --bps value '33'\n"},
        {"bps text", {"writer", "--pcm", "a", "--bps", "x"}, "Failed to read --bps integer value 'x'\n"},
        {"locked", {"writer", "--pcm", "a", "--locked", "yes"}, "Invalid --locked value 'yes'\n"},
        {"ref", {"writer", "--pcm", "a", "--ref", "128"}, "Invalid --ref value '128'\n"},
        {"seq", {"writer", "--pcm", "a", "--seq", "5"}, "Invalid --seq value '5'\n"},
        {"seq on video", {"writer", "--unc", "u", "--seq", "1"},
         "The --seq option must follow a --pcm or --wavpcm input\n"},
        {"aspect", {"writer", "--aspect", "16"}, "Failed to read --aspect value '16'\n"},
        {"colour", {"writer", "--locator", "0", "c", "pink"}, "Failed to read --locator <color> value 'pink'\n"},
        {"umid", {"writer", "--mp-uid", "00"}, "Failed to accept --mp-uid umid value '00'\n"},
        {"timestamp", {"writer", "--tp-created", "2024"}, "Failed to accept --tp-created timestamp value '2024'\n"},
        {"locators", manyLocators, "Number of locators exceeds the assumed maximum: 128\n"},
        {"tags", manyTags, "Number of user comment tags exceeds the assumed maximum: 64\n"},
        {"inputs", manyInputs, "Number of inputs exceeds the maximum: 17\n"},
    };
    for (const auto& c : cases) {
        const run_result result = run_writer(c.args);
        EXPECT_EQ(result.status, 1) << c.name;
        // The whole output is compared, so a second message after the first would also fail the
        // test.
        EXPECT_EQ(result.errors, usage + c.message) << c.name;
    }
    // Values checked after the argument pass print no usage.
    const run_result timecode = run_writer({"writer", "--prefix", "p", "--pcm", "a", "--start-tc", "1:2"});
    EXPECT_EQ(timecode.status, 1);
    EXPECT_EQ(timecode.errors, "Failed to accept --start-tc timecode value '1:2'\n");
}

// Gives each test its own directory with three DNxHD frames of profile 1237. dir has to come
// before frames, whose initialiser uses it.
struct dnxhd_fixture : ::testing::Test {
    temp_dir dir;
    std::string frames = dir.file("frames.dnxhd");
    // The size of 606208 bytes and the compression ID 1237 are also the values that the tests
    // below use to cut or damage the frames.
    const dnxhd_profile profile = {DNXHD_1080P_1237, "1920x1080", "115M", "yuv422p", false, 606208, 1237};
    void SetUp() override { ASSERT_TRUE(make_dnxhd_frames(frames, profile, "25", 3)); }
};

TEST_F(dnxhd_fixture, ClipWithTimecodeAsFfprobeReadsIt)
{
    const std::string prefix = dir.file("clip");
    // The rate is given as 25.000000 on purpose: a decimal form of an allowed rate is accepted,
    // while 60.000000 was refused above.
    const run_result result = run_writer({"writer", "--prefix", prefix, "--fps", "25.000000", "--DNxHD1080p1237",
                                          frames, "--start-tc", "01:00:00:00"});
    ASSERT_EQ(result.status, 0) << result.errors;
    auto fields = ffprobe_fields(prefix + "_v1.mxf");
    EXPECT_EQ(fields["streams_stream_0_codec_name"], "dnxhd");
    EXPECT_EQ(fields["streams_stream_0_nb_read_frames"], "3");
    EXPECT_EQ(fields["streams_stream_0_tags_timecode"], "01:00:00:00");
    // Without --clip, the material package is named after the whole prefix, here including its
    // directory. The next test passes --clip and gets that name instead.
    EXPECT_EQ(fields["format_tags_material_package_name"], prefix);
    EXPECT_EQ(fields["format_tags_operational_pattern_ul"], "060e2b34.04010102.0d010201.10030000");
}

TEST_F(dnxhd_fixture, AFrameCutShortEndsTheClipAtTheWholeFrames)
{
    std::vector<uint8_t> data = read_file(frames);
    // Three frames are 1818624 bytes. With 1000 removed, the third is incomplete and is left out,
    // and the run still succeeds with two frames.
    data.resize(data.size() - 1000);
    write_file(frames, data);
    const std::string prefix = dir.file("short");
    ASSERT_EQ(run_writer({"writer", "--prefix", prefix, "--clip", "Short", "--DNxHD1080p1237", frames}).status, 0);
    auto fields = ffprobe_fields(prefix + "_v1.mxf");
    EXPECT_EQ(fields["streams_stream_0_nb_read_frames"], "2");
    EXPECT_EQ(fields["format_tags_material_package_name"], "Short");
}

TEST_F(dnxhd_fixture, FramesOfAnotherProfileAreRefusedAndLeaveNoFile)
{
    // 1242 frames are as long as 1237 ones, so only the compression ID tells them apart.
    const std::string prefix = dir.file("wrong");
    // The input is a sound file of 1237 frames, and only the option names the other profile, so
    // the check has to look into the frame itself.
    const run_result result = run_writer({"writer", "--prefix", prefix, "--DNxHD1080i1242", frames});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "Frame 0 of '" + frames + "' is not a DNxHD frame of the chosen profile\n");
    EXPECT_FALSE(std::filesystem::exists(prefix + "_v1.mxf"));

    std::vector<uint8_t> data = read_file(frames);
    // Index 606210 is the third byte of the second frame. The first frame passes and the failure
    // comes in the middle of writing, so the last check shows that the started clip is removed as
    // well.
    data[profile.frameSize + 2] = 0x03;  // the second frame's header prefix
    write_file(frames, data);
    const run_result second = run_writer({"writer", "--prefix", prefix, "--DNxHD1080p1237", frames});
    EXPECT_EQ(second.errors, "Frame 1 of '" + frames + "' is not a DNxHD frame of the chosen profile\n");
    EXPECT_FALSE(std::filesystem::exists(prefix + "_v1.mxf"));
}

// A 48 kHz WAV file of the given format chunk and extra chunks, with `samples` frames of data.
std::vector<uint8_t> wav_bytes(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t samples,
                               uint32_t formatSize = 16, const std::vector<uint8_t>& extraChunk = {})
{
    // Appends the lowest bytes of value first, as RIFF files store their numbers.
    auto le = [](std::vector<uint8_t>& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back((uint8_t)(value >> (8 * i)));
    };
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    le(body, formatSize, 4);
    // Bits are rounded up to whole bytes for each channel: 16-bit stereo gives 2 * 2 = 4 bytes a
    // block. With 0 bits the block size is 0, and so is the size of the data chunk.
    const uint16_t align = (uint16_t)(channels * ((bits + 7) / 8));
    std::vector<uint8_t> format;
    le(format, 1, 2);
    le(format, channels, 2);
    le(format, rate, 4);
    le(format, rate * align, 4);
    le(format, align, 2);
    le(format, bits, 2);
    // Makes the chunk as long as its header says. A size of 14 cuts off the bits per sample field,
    // and a size above 16 adds zeros.
    format.resize(formatSize, 0);
    body.insert(body.end(), format.begin(), format.end());
    body.insert(body.end(), extraChunk.begin(), extraChunk.end());
    const uint32_t dataSize = samples * align;
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    le(body, dataSize, 4);
    // The bytes count up in steps of 7, modulo 256, so a short run of them shows which samples of
    // the source it came from.
    for (uint32_t i = 0; i < dataSize; ++i) body.push_back((uint8_t)(i * 7));
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // The RIFF size covers everything after this field, starting with the WAVE tag, which is why
    // body is built first.
    le(file, (uint32_t)body.size(), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TEST_F(dnxhd_fixture, WavChannelsBecomePcmTracks)
{
    // Three frames of stereo audio at 25/1, after an odd-sized chunk and its pad byte.
    const std::vector<uint8_t> odd = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    const std::string wav = dir.file("sound.wav");
    // At 25 frames a second a frame has 48000 / 25 = 1920 samples, so three frames give the 5760
    // expected for each channel below.
    write_file(wav, wav_bytes(2, 16, 48000, 3 * 1920, 16, odd));
    const std::string prefix = dir.file("av");
    const run_result result = run_writer({"writer", "--prefix", prefix, "--fps", "25", "--DNxHD1080p1237", frames,
                                          "--wavpcm", wav, "--ref", "-20"});
    ASSERT_EQ(result.status, 0) << result.errors;
    // The stereo input becomes two clips with one channel each, numbered from 1.
    for (const char* track : {"_a1.mxf", "_a2.mxf"}) {
        // The clip's other tracks show as data streams.
        auto fields = ffprobe_fields(prefix + track);
        std::string audio = "streams_stream_0_";
        for (int s = 0; s < 3; ++s)
            if (fields["streams_stream_" + std::to_string(s) + "_codec_type"] == "audio")
                audio = "streams_stream_" + std::to_string(s) + "_";
        EXPECT_EQ(fields[audio + "codec_name"], "pcm_s16le") << track;
        EXPECT_EQ(fields[audio + "sample_rate"], "48000") << track;
        EXPECT_EQ(fields[audio + "duration_ts"], "5760") << track;
    }
    // The second channel holds the second sample of every block.
    std::vector<uint8_t> second = read_file(prefix + "_a2.mxf");
    // A block is 4 bytes, and the second channel has bytes 2 and 3 of it. From the first two
    // blocks that gives bytes 2, 3, 6 and 7 of the data, which only stand next to each other once
    // the channels are separated.
    const uint8_t expected[] = {2 * 7, 3 * 7, 6 * 7, 7 * 7};
    EXPECT_NE(std::search(second.begin(), second.end(), expected, expected + 4), second.end());
}

TEST_F(dnxhd_fixture, DamagedWavFilesAreRefused)
{
    struct wav_case {
        const char* name;
        std::vector<uint8_t> data;
        const char* message;
    };
    // The picture already takes one of the 17 input places, so a file with 17 channels would make
    // 18. The text 'WAV' in that message stands for the path, which is known only at run time and
    // is put in below.
    const wav_case cases[] = {
        {"zero bits per sample", wav_bytes(1, 0, 48000, 100),
         "Unsupported wav PCM sample size of 0 bits, expecting 1 to 32\nFailed to prepare Wave input file\n"},
        {"short format chunk", wav_bytes(1, 16, 48000, 100, 14),
         "The wav format chunk is 14 bytes, shorter than the 16 of its PCM fields\nFailed to prepare Wave input file\n"},
        {"44.1 kHz", wav_bytes(1, 16, 44100, 100), "Only 48kHz audio sampling rate supported\n"},
        {"seventeen channels after a picture", wav_bytes(17, 16, 48000, 100),
         "The 17 channels of 'WAV' would exceed the maximum of 17 inputs\nFailed to prepare Wave input file\n"},
        {"not RIFF", std::vector<uint8_t>(20, 'x'), "Not a RIFF WAVE file\nFailed to prepare Wave input file\n"},
    };
    const std::string wav = dir.file("bad.wav");
    for (const auto& c : cases) {
        write_file(wav, c.data);
        const run_result result = run_writer({"writer", "--prefix", dir.file("bad"), "--DNxHD1080p1237", frames,
                                              "--wavpcm", wav});
        std::string message = c.message;
        // Only one message contains the placeholder, so the others are compared as they are.
        const size_t at = message.find("'WAV'");
        if (at != std::string::npos) message.replace(at, 5, "'" + wav + "'");
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_EQ(result.errors, message) << c.name;
    }
}

// Frames of other input types from ffmpeg, written by the command line as their options give them.
TEST(WriteAvidMxf, OtherInputTypesAndDefaultRates)
{
    temp_dir dir;
    // Makes one input file with ffmpeg and returns its path. The lambda returns a value, so it has
    // to use EXPECT, because ASSERT works only in functions that return void.
    auto make = [&](const std::string& name, const std::string& args) {
        int status = 0;
        run_command("ffmpeg -v error -y " + args + " '" + dir.file(name) + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << name;
        return dir.file(name);
    };
    const std::string hd720 = make("hd720.uyvy", "-f lavfi -i testsrc=size=1280x720 -frames:v 2 -pix_fmt uyvy422 -f rawvideo");
    const std::string hd1080 = make("hd1080.uyvy", "-f lavfi -i testsrc=size=1920x1080 -frames:v 2 -pix_fmt uyvy422 -f rawvideo");
    // Four pictures of 288 lines, each one field of a 576-line frame. They count as two frames or
    // as four, depending on the resolution chosen below.
    const std::string jpegs = make("fields.mjpeg", "-f lavfi -i testsrc=size=720x288 -frames:v 4 -c:v mjpeg -f mjpeg");
    // 0.2 seconds at 48000 samples a second are 9600 samples, the duration expected for the raw
    // PCM case.
    const std::string pcm = make("tone.pcm", "-f lavfi -i sine=sample_rate=48000:duration=0.2 -ac 1 -f s16le");
    const std::string dv25 = make("pal.dv", "-f lavfi -i testsrc=size=720x576:rate=25 -frames:v 2 -pix_fmt yuv420p -f dv");
    const std::string dvNtsc =
        make("ntsc.dv", "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -frames:v 2 -pix_fmt yuv411p -f dv");
    const std::string dv100p =
        make("720p.dv", "-f lavfi -i testsrc=size=960x720:rate=50 -frames:v 2 -pix_fmt yuv422p -f dv");
    const std::string sd = make("sd.uyvy", "-f lavfi -i testsrc=size=720x576 -frames:v 2 -pix_fmt uyvy422 -f rawvideo");
    const std::string sdNtsc =
        make("sdntsc.uyvy", "-f lavfi -i testsrc=size=720x486 -frames:v 2 -pix_fmt uyvy422 -f rawvideo");
    // IMX frames are read at their fixed size: each coded frame padded to 250000 bytes.
    make("imx%d.m2v", "-f lavfi -i testsrc=size=720x608 -frames:v 2 -c:v mpeg2video -pix_fmt yuv422p -g 1 -b:v 50M "
                      "-minrate 50M -maxrate 50M -bufsize 2000000 -flags +ildct+ilme -f image2");
    std::vector<uint8_t> imxFrames;
    for (const char* name : {"imx1.m2v", "imx2.m2v"}) {
        std::vector<uint8_t> frame = read_file(dir.file(name));
        // resize would silently cut a longer frame, so the size is checked before the padding.
        ASSERT_LE(frame.size(), 250000u) << name;
        frame.resize(250000, 0);
        imxFrames.insert(imxFrames.end(), frame.begin(), frame.end());
    }
    const std::string imx50 = dir.file("imx50.m2v");
    write_file(imx50, imxFrames);
    // Silent 16-bit PCM of a given number of samples, for the frame plans of each rate.
    auto silence = [&](const std::string& name, size_t samples) {
        // A 16-bit sample takes two bytes, hence twice as many bytes as samples.
        write_file(dir.file(name), std::vector<uint8_t>(2 * samples, 0));
        return dir.file(name);
    };
    const std::string pcm9600 = silence("9600.pcm", 9600);
    const std::string pcm9608 = silence("9608.pcm", 9608);
    // One command line with the single ffprobe field that is compared. rate is null for sound
    // clips, for which no frame rate is checked.
    struct input_case {
        const char* name;
        std::vector<std::string> options;
        const char* file;
        const char* field;
        const char* value;
        const char* rate;
    };
    // Without --fps the rate follows from the input and the flags: 720p gets 50/1 and --ntsc makes
    // it 60000/1001, whether the flag stands before or after the input. Film at 23.976 has 48000 *
    // 1001 / 24000 = 2002 samples a frame, so 9600 samples give four whole frames, 8008. Film at
    // 24 has 2000 a frame and gives 8000. The rest is dropped in both cases.
    const input_case cases[] = {
        {"720p uncompressed at 50/1", {"--unc720p", hd720}, "_v1.mxf", "nb_read_frames", "2", "50/1"},
        {"720p uncompressed, NTSC", {"--ntsc", "--unc720p", hd720}, "_v1.mxf", "nb_read_frames", "2", "60000/1001"},
        {"1080i uncompressed at 25/1", {"--unc1080i", hd1080}, "_v1.mxf", "nb_read_frames", "2", "25/1"},
        {"1080i uncompressed, NTSC", {"--unc1080i", hd1080, "--ntsc"}, "_v1.mxf", "nb_read_frames", "2", "30000/1001"},
        {"1080i uncompressed, film", {"--film23.976", "--unc1080i", hd1080}, "_v1.mxf", "nb_read_frames", "2",
         "24000/1001"},
        {"MJPEG two fields a frame", {"--mjpeg", jpegs}, "_v1.mxf", "nb_read_packets", "2", "25/1"},
        {"MJPEG one field a frame", {"--mjpeg", jpegs, "--res", "15:1s"}, "_v1.mxf", "nb_read_packets", "4", "25/1"},
        {"raw PCM", {"--pcm", pcm}, "_a1.mxf", "duration_ts", "9600", nullptr},
        {"DV 25 PAL", {"--dv", dv25}, "_v1.mxf", "nb_read_frames", "2", "25/1"},
        {"DV 25 NTSC, the system from the file", {"--dv", dvNtsc}, "_v1.mxf", "nb_read_frames", "2", "30000/1001"},
        {"DV 100 720p, progressive from the file", {"--dv", dv100p}, "_v1.mxf", "nb_read_frames", "2", "50/1"},
        {"IMX 50", {"--IMX50", imx50}, "_v1.mxf", "nb_read_frames", "2", "25/1"},
        {"uncompressed SD PAL", {"--unc", sd}, "_v1.mxf", "nb_read_frames", "2", "25/1"},
        {"uncompressed SD NTSC", {"--ntsc", "--unc", sdNtsc}, "_v1.mxf", "nb_read_frames", "2", "30000/1001"},
        // NTSC frames of 1602, 1601, 1602, 1601, 1602 samples: 8008 in five, and a last frame of
        // 1592 is below the smallest (1597) while one of 1600 is written.
        {"PCM, NTSC, short last frame dropped", {"--ntsc", "--pcm", pcm9600}, "_a1.mxf", "duration_ts", "8008", nullptr},
        {"PCM, NTSC, short last frame kept", {"--ntsc", "--pcm", pcm9608}, "_a1.mxf", "duration_ts", "9608", nullptr},
        {"PCM, film 23.976, 2002 a frame", {"--film23.976", "--pcm", pcm9600}, "_a1.mxf", "duration_ts", "8008",
         nullptr},
        {"PCM, film 24, 2000 a frame", {"--film24", "--pcm", pcm9600}, "_a1.mxf", "duration_ts", "8000", nullptr},
    };
    for (const auto& c : cases) {
        // The prefix is the same for each case, which is why the clip is deleted at the end of the
        // loop. A clip left over from an earlier case could otherwise be probed in place of a
        // missing one.
        const std::string prefix = dir.file("clip");
        std::vector<std::string> args = {"writer", "--prefix", prefix};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const run_result result = run_writer(args);
        ASSERT_EQ(result.status, 0) << c.name << ": " << result.errors;
        auto fields = ffprobe_fields(prefix + c.file);
        EXPECT_EQ(fields[std::string("streams_stream_0_") + c.field], c.value) << c.name;
        // A null rate must not reach the comparison, since a std::string cannot be compared with a
        // null pointer.
        if (c.rate != nullptr) {
            EXPECT_EQ(fields["streams_stream_0_r_frame_rate"], c.rate) << c.name;
        }
        std::filesystem::remove(prefix + c.file);
    }
}

}  // namespace
