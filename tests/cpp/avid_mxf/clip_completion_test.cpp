// Essence layout of the padded and variable groups, durations, header rebuilding and the
// header metadata's limits at completion.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <set>
#include <sys/stat.h>

#include "avid_mxf/mxf/mxf_data_model.h"
#include "tests/cpp/avid_mxf/captured_mxf_log.h"
#include "tests/cpp/avid_mxf/clip_test_support.h"

namespace {

using namespace avid_test;

const mxfRational rate25 = {25, 1};

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Repeatable test bytes. The i >> 8 term keeps 256-byte blocks from being identical, so shifted
// data shows up: with seed 3, byte 0 is 21 and byte 256 is 22.
std::vector<uint8_t> pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i) v[i] = (uint8_t)((i * 131 + seed * 7 + (i >> 8)) & 0xff);
    return v;
}

// The essence element's bytes of a completed file.
std::vector<uint8_t> essence_of(const std::vector<uint8_t>& data, uint64_t essenceStart = 0x60000)
{
    // Finds the element by where its value starts, not by its key. If nothing starts there the
    // result is empty, which fails any comparison with real frames.
    for (const auto& k : walk_klv(data))
        if (k.valueOffset == essenceStart)
            return std::vector<uint8_t>(data.begin() + (long)k.valueOffset, data.begin() + (long)(k.valueOffset + k.length));
    return {};
}

// Holds the writer outside the test body because a failed ASSERT returns at once. TearDown then
// closes whatever is still open and deletes its files; after a successful completion or abort the
// pointer is already null and nothing is left to do.
struct completion_fixture : ::testing::Test {
    temp_dir dir;
    AvidClipWriter* writer = nullptr;
    void TearDown() override
    {
        if (writer != nullptr) abort_writing(&writer, 1);
    }
};

TEST(clip_completion, image_size_keeps_the_low_32_bits_as_twos_complement)
{
    struct size_case { int64_t length; int32_t want; };
    // The cases sit on both sides of the signed and unsigned 32-bit limits. 3 << 30 is 3221225472,
    // and taking away 2^32 gives -1073741824, which is -(1 << 30).
    const size_case cases[] = {
        {0, 0},
        {606208LL * 3, 1818624},
        {0x7fffffffLL, INT_MAX},
        {0x80000000LL, INT_MIN},
        {3LL << 30, -(1 << 30)},
        {(1LL << 32) + 5, 5},
        {(1LL << 32) - 1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(essence_length_to_image_size(c.length), c.want) << c.length;
}

// The duration counts units of the track rate and the result counts units of the item rate:
// duration * item / track. So 96000 * 25 / 48000 gives 50, and 1001 units at 30000/1001 become
// 1603201.6 at 48000/1, rounded up to 1603202. A zero in either rate, numerator or denominator,
// makes the call return 0.
TEST(clip_completion, duration_conversion_rounds_and_skips_zero_rates)
{
    struct convert_case { int64_t duration; mxfRational item, track; int ok; int64_t want; };
    const convert_case cases[] = {
        {96000, {25, 1}, {48000, 1}, 1, 50},
        {48048, {30000, 1001}, {48000, 1}, 1, 30},
        {1001, {48000, 1}, {30000, 1001}, 1, 1603202},
        {7, {50, 1}, {25, 1}, 1, 14},
        {100, {0, 1}, {25, 1}, 0, 0},
        {100, {25, 0}, {25, 1}, 0, 0},
        {100, {25, 1}, {0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        int64_t got = 0;
        EXPECT_EQ(convert_duration(c.duration, &c.item, &c.track, &got), c.ok) << c.duration;
        // On failure only the return value is checked; the output is not part of what the test
        // relies on.
        if (c.ok) {
            EXPECT_EQ(got, c.want) << c.duration;
        }
    }
}

TEST_F(completion_fixture, mjpeg_frames_get_an_index_entry_each_and_the_end_offset)
{
    clip_model clip(dir.file("mjpeg"), {mjpeg_input(3)}, rate25);
    ASSERT_EQ(create_clip_writer(nullptr, PAL_25i, rate25, 0, 0, clip.model, &writer), 1);
    // Three different sizes, so that a stream offset can only come from adding up the frames
    // before it.
    const size_t sizes[] = {1000, 2000, 1500};
    std::vector<uint8_t> all;
    for (size_t i = 0; i < 3; ++i) {
        std::vector<uint8_t> frame = pattern(sizes[i], (uint32_t)i);
        all.insert(all.end(), frame.begin(), frame.end());
        // 700 + 1300 bytes make up the second frame. The sample count is given once, at the end,
        // so the two pieces must yield one index entry and not two.
        if (i == 1) {  // in pieces
            ASSERT_EQ(start_write_samples(writer, clip.trackIDs[0]), 1);
            ASSERT_EQ(write_sample_data(writer, clip.trackIDs[0], frame.data(), 700), 1);
            ASSERT_EQ(write_sample_data(writer, clip.trackIDs[0], frame.data() + 700, 1300), 1);
            ASSERT_EQ(end_write_samples(writer, clip.trackIDs[0], 1), 1);
        } else {
            ASSERT_EQ(write_samples(writer, clip.trackIDs[0], 1, frame.data(), (uint32_t)frame.size()), 1);
        }
    }
    ASSERT_EQ(complete_writing(&writer), 1);

    const std::vector<uint8_t> data = read_file(clip.files[0]);
    EXPECT_EQ(essence_of(data), all);
    std::vector<klv> klvs = walk_klv(data);
    const klv* index = nullptr;
    // There is no break, so with several matching index segments the last one is used.
    for (const auto& k : klvs)
        if (key_is(k, {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x53, 0x01, 0x01, 0x0d, 0x01, 0x02, 0x01, 0x01, 0x10, 0x01})) index = &k;
    ASSERT_NE(index, nullptr);
    auto items = local_set_items(data, *index);
    EXPECT_EQ(be_value(items[0x3f0d]), 3u) << "index duration";
    EXPECT_EQ(be_value(items[0x3f05]), 0u) << "edit unit byte count";
    const std::vector<uint8_t>& entries = items[0x3f0a];
    // The array opens with two 4-byte numbers, the entry count and the entry size. Each 11-byte
    // entry is three single bytes followed by an 8-byte stream offset, hence the 8 + 11 * i below.
    ASSERT_GE(entries.size(), 8u);
    ASSERT_EQ(be(entries, 0, 4), 4u);
    ASSERT_EQ(be(entries, 4, 4), 11u);
    // Three frames give four entries: the starts at 0, 1000 and 3000, then 4500 as the end of the
    // last frame. The index duration above still counts 3.
    const uint64_t offsets[] = {0, 1000, 3000, 4500};
    for (int i = 0; i < 4; ++i) {
        const uint64_t e = 8 + 11 * i;
        EXPECT_EQ(entries[e], 0) << "temporal offset " << i;
        EXPECT_EQ(entries[e + 1], 0) << "key frame offset " << i;
        EXPECT_EQ(entries[e + 2], 0x80) << "flags " << i;
        EXPECT_EQ(be(entries, e + 3, 8), offsets[i]) << "stream offset " << i;
    }
}

TEST(clip_completion, mjpeg_offset_blocks_hold_65534_entries)
{
    MXFList blocks;
    mxf_initialise_list(&blocks, free_offsets_array_in_list);
    MJPEGOffsetsArray* current = nullptr;
    // One entry more than a block holds, so the last call has to open a second block and move
    // current to it. That entry is number 65534, counted from 0, and its offset is 65534 * 10 =
    // 655340.
    for (int64_t i = 0; i < 65535; ++i) ASSERT_EQ(add_avid_mjpeg_offset(&blocks, i * 10, &current), 1);
    ASSERT_EQ(mxf_get_list_length(&blocks), 2);
    auto* first = (MJPEGOffsetsArray*)mxf_get_list_element(&blocks, 0);
    auto* second = (MJPEGOffsetsArray*)mxf_get_list_element(&blocks, 1);
    EXPECT_EQ(first->len, 65534u);
    EXPECT_EQ(second->len, 1u);
    EXPECT_EQ(second->offsets[0], 655340u);
    EXPECT_EQ(current, second);
    mxf_clear_list(&blocks);
}

// Padded frames: start offset, VBI black or dropped input lines, then the picture; whole and in pieces.
TEST_F(completion_fixture, padded_frames_hold_start_offset_vbi_and_picture)
{
    clip_input sd608 = picture_input(UNC_UYVY_SD, rate25);
    sd608.info.inputHeight = 608;
    struct padded_case {
        const char* name;
        clip_input input;
        int format;
        size_t inputSize;
        uint32_t startOffset;
        int64_t vbi;  // bytes of black before the picture, negative: input bytes dropped
    };
    // At 1440 bytes a line, NTSC gains 10 black lines (14400 bytes) and the 608-line PAL input
    // loses its first 16 (23040 bytes). Start offset, black and picture add up to 720896, 860160
    // and 4153344 bytes a frame.
    const padded_case cases[] = {
        {"SD NTSC", picture_input(UNC_UYVY_SD, rate25), NTSC_30i, 486 * 1440, 6656, 14400},
        {"SD PAL from 608 lines", sd608, PAL_25i, 608 * 1440, 7680, -23040},
        {"1080i", picture_input(UNC_UYVY_1080I, rate25), PAL_25i, 1920 * 1080 * 2, 6144, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clip_model clip(dir.file("padded" + std::to_string(n++)), {c.input}, rate25);
        ASSERT_EQ(create_clip_writer(nullptr, c.format, rate25, 0, 0, clip.model, &writer), 1);
        std::vector<uint8_t> frame = pattern(c.inputSize, 3);
        ASSERT_EQ(write_samples(writer, clip.trackIDs[0], 1, frame.data(), (uint32_t)frame.size()), 1);
        // The same frame in pieces: 10000 bytes (dropped whole when 23040 are dropped), 20000, the rest.
        ASSERT_EQ(start_write_samples(writer, clip.trackIDs[0]), 1);
        ASSERT_EQ(write_sample_data(writer, clip.trackIDs[0], frame.data(), 10000), 1);
        // In the PAL case 13040 bytes are still to be dropped after the first piece, so this one
        // loses its first 13040 and keeps 6960. The writer therefore has to carry the remaining
        // count from call to call.
        ASSERT_EQ(write_sample_data(writer, clip.trackIDs[0], frame.data() + 10000, 20000), 1);
        ASSERT_EQ(write_sample_data(writer, clip.trackIDs[0], frame.data() + 30000, (uint32_t)(frame.size() - 30000)), 1);
        ASSERT_EQ(end_write_samples(writer, clip.trackIDs[0], 1), 1);
        ASSERT_EQ(complete_writing(&writer), 1);

        // Builds the expected frame independently of the writer: zeros up to the start offset,
        // then black as UYVY (chroma 0x80, luma 0x10), then the input without any dropped bytes.
        std::vector<uint8_t> want(c.startOffset, 0);
        const uint8_t black[4] = {0x80, 0x10, 0x80, 0x10};
        for (int64_t i = 0; i < c.vbi; ++i) want.push_back(black[i % 4]);
        want.insert(want.end(), frame.begin() + (c.vbi < 0 ? -c.vbi : 0), frame.end());
        // The same expected frame twice, so the write in pieces must match the whole write byte
        // for byte, padding included.
        std::vector<uint8_t> both = want;
        both.insert(both.end(), want.begin(), want.end());
        EXPECT_TRUE(essence_of(read_file(clip.files[0])) == both);
    }
}

// Every file carries every track's duration, converted to the rate of the item's track.
TEST_F(completion_fixture, durations_reach_every_file_in_each_track_rate)
{
    clip_model clip(dir.file("av"), {picture_input(DNXHD_1080P_1237, rate25), pcm_input(16)}, rate25);
    // The PCM material track counts video frames while its file track counts samples.
    Track* pcmMaterial = (Track*)mxf_get_list_element(&clip.model->materialPackage->tracks, 1);
    // Set before the writer is created, so that the header is built with this rate and the 96000
    // samples have to be converted for the material track.
    pcmMaterial->editRate = rate25;
    ASSERT_EQ(create_clip_writer(nullptr, PAL_25i, rate25, 0, 0, clip.model, &writer), 1);
    // Two picture frames against 96000 samples of two bytes each. The lengths don't match on
    // purpose: 2, 50 and 96000 are distinct, so each count below points to one kind of track.
    std::vector<uint8_t> frame(606208, 0x10), audio(96000 * 2, 0);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(write_samples(writer, clip.trackIDs[0], 1, frame.data(), 606208), 1);
    ASSERT_EQ(write_samples(writer, clip.trackIDs[1], 96000, audio.data(), (uint32_t)audio.size()), 1);
    ASSERT_EQ(complete_writing(&writer), 1);

    for (const auto& file : clip.files) {
        SCOPED_TRACE(file);
        header_sets header(read_file(file));
        // Sequences and source clips with recorded durations: material video 2, material audio 50
        // (96000 samples at 25/1), file track 2 or 96000; tape tracks hold their 120 hours.
        std::multiset<uint64_t> durations;
        for (uint8_t cls : {0x0f, 0x11})
            for (auto& items : header.of_class(cls))
                if (items.count(0x0202)) durations.insert(be_value(items[0x0202]));
        const bool audioFile = file.find("_a1") != std::string::npos;
        // Each track adds two equal durations, one from its sequence and one from its source clip.
        // The picture file has the value 2 on its material and file tracks, which makes 4; the
        // audio file has it on the material track alone, which makes 2.
        EXPECT_EQ(durations.count(2), audioFile ? 2u : 4u);
        EXPECT_EQ(durations.count(50), 2u);
        EXPECT_EQ(durations.count(96000), audioFile ? 2u : 0u);
        // An all-ones value is -1 in 64 bits, so no track may be left with that as its duration.
        EXPECT_EQ(durations.count((uint64_t)-1), 0u);
        auto descriptors = header.of_class(audioFile ? 0x48 : 0x28);
        ASSERT_EQ(descriptors.size(), 1u);
        EXPECT_EQ(be_value(descriptors[0][0x3002]), audioFile ? 96000u : 2u) << "container duration";
    }
}

TEST_F(completion_fixture, complete_keeps_the_header_build_and_update_rebuilds_it)
{
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        SCOPED_TRACE(rebuild ? "update_and_complete_writing" : "complete_writing");
        clip_model clip(dir.file("gen" + std::to_string(rebuild)), {picture_input(DNXHD_1080P_1237, rate25)}, rate25);
        ASSERT_EQ(create_clip_writer("first name", PAL_25i, rate25, 0, 0, clip.model, &writer), 1);
        mxfUUID before;
        // Taken from the header sets in memory before completion. It identifies this header build
        // and is compared later with the identifier stored in the file.
        ASSERT_EQ(mxf_get_uuid_item(writer->tracks[0]->identSet, &MXF_ITEM_K(Identification, ThisGenerationUID), &before), 1);
        std::vector<uint8_t> frame(606208, 0x10);
        ASSERT_EQ(write_samples(writer, clip.trackIDs[0], 1, frame.data(), 606208), 1);
        if (rebuild) {
            // Changed after creation, so the comment and the second project name can reach the
            // file only if the header is built again from the model.
            ASSERT_EQ(set_user_comment(clip.model, "Comments", "added later"), 1);
            ASSERT_EQ(update_and_complete_writing(&writer, clip.model, "second name"), 1);
        } else {
            ASSERT_EQ(complete_writing(&writer), 1);
        }
        EXPECT_EQ(writer, nullptr);

        const std::vector<uint8_t> data = read_file(clip.files[0]);
        header_sets header(data);
        auto idents = header.of_class(0x30);
        ASSERT_EQ(idents.size(), 1u);
        const bool same = memcmp(idents[0][0x3c09].data(), &before, 16) == 0;
        // Plain completion must keep the identifier from creation, while the update must write a
        // different one. Project name and comment count below follow the same split.
        EXPECT_EQ(same, !rebuild);
        auto probe = ffprobe_fields(clip.files[0]);
        EXPECT_EQ(probe["streams_stream_0_nb_read_packets"], "1");
        auto prefaces = header.of_class(0x2f);
        ASSERT_EQ(prefaces.size(), 1u);
        EXPECT_EQ(utf16_text(prefaces[0][header.private_tag(0x01)]), rebuild ? "second name" : "first name");
        size_t comments = 0;
        for (auto& tagged : header.of_class(0x3f))
            if (utf16_text(tagged[header.private_tag(0x50)]) == "Comments") ++comments;
        EXPECT_EQ(comments, rebuild ? 1u : 0u);
        layout_expect expect{0x60000, 0x20000,
                             {0x06, 0x0e, 0x2b, 0x34, 0x01, 0x02, 0x01, 0x01, 0x0e, 0x04, 0x03, 0x01, 0x15, 0x01, 0x06, 0x01},
                             606208, 606208, 1, rate25};
        // Run for both ways of completing, since rebuilding the header must not move the
        // partitions or the essence behind it.
        check_op_atom_layout(data, expect);
    }
}

TEST_F(completion_fixture, optional_parts_of_the_header_follow_the_model)
{
    // Locators and a project name on one clip, none on the other; the second has no tape package.
    for (int full = 0; full < 2; ++full) {
        SCOPED_TRACE(full ? "with locators, project and tape" : "bare");
        clip_model clip(dir.file("opt" + std::to_string(full)),
                        {pcm_input(16, rate25), picture_input(DNXHD_1080P_1237, rate25)}, rate25);
        if (full) {
            // Added out of order, 10 before 3, and the second without a text, to check sorting and
            // the missing comment further down.
            ASSERT_EQ(add_locator(clip.model, 10, "cut here", AVID_RED), 1);
            ASSERT_EQ(add_locator(clip.model, 3, nullptr, AVID_BLUE), 1);
        } else {
            Package* tape = clip.model->tapeSourcePackage;
            // The model lets go of the package before it is freed, so neither the writer nor the
            // model's own cleanup can reach freed memory through it.
            clip.model->tapeSourcePackage = nullptr;
            mxf_clear_list(&tape->tracks);
            free(tape->name);
            free(tape);
        }
        // Completes without a single sample written, so this also covers a clip of zero length.
        ASSERT_EQ(create_clip_writer(full ? "proj" : nullptr, PAL_25i, rate25, 0, 0, clip.model, &writer), 1);
        ASSERT_EQ(complete_writing(&writer), 1);

        header_sets header(read_file(clip.files[0]));
        auto eventTracks = header.of_class(0x39);
        auto segments = header.of_class(0x41);
        EXPECT_EQ(eventTracks.size(), full ? 1u : 0u);
        ASSERT_EQ(segments.size(), full ? 2u : 0u);
        if (full) {
            EXPECT_EQ(be_value(eventTracks[0][0x4801]), 1000u);
            EXPECT_EQ(be_value(eventTracks[0][0x4804]), 1u);
            // Markers are stored by position and not in the order they were added: 3 comes first,
            // then 10.
            EXPECT_EQ(be_value(segments[0][0x0601]), 3u);
            EXPECT_EQ(be_value(segments[1][0x0601]), 10u);
            // A null text leaves the item out altogether instead of storing an empty string.
            EXPECT_EQ(segments[0].count(0x0602), 0u);
            EXPECT_EQ(utf16_text(segments[1][0x0602]), "cut here");
            const uint16_t colorTag = header.private_tag(0x20);
            ASSERT_NE(colorTag, 0);
            // The colour is three 16-bit values, red, green and blue, read here as one 48-bit
            // number with red at the top.
            EXPECT_EQ(be_value(segments[0][colorTag]), (13107ull << 32) | (13107ull << 16) | 52428) << "blue";
            EXPECT_EQ(be_value(segments[1][colorTag]), (41471ull << 32) | (12134ull << 16) | 6564) << "red";
            // The marker track is the first picture track (id 2), not the first track.
            std::vector<uint8_t> ids = segments[0][0x6102];
            // An 8-byte array header (count, then element size) and a single 4-byte track id make
            // 12 bytes, so the id starts at byte 8.
            ASSERT_EQ(ids.size(), 12u);
            EXPECT_EQ(be(ids, 0, 4), 1u);
            EXPECT_EQ(be(ids, 8, 4), 2u);
        }
        auto prefaces = header.of_class(0x2f);
        ASSERT_EQ(prefaces.size(), 1u);
        EXPECT_EQ(prefaces[0].count(header.private_tag(0x01)), full ? 1u : 0u) << "project name";

        // Source packages: the file package, and the tape package with a timecode track 3.
        auto sourcePackages = header.of_class(0x37);
        EXPECT_EQ(sourcePackages.size(), full ? 2u : 1u);
        auto timecodes = header.of_class(0x14);
        EXPECT_EQ(timecodes.size(), full ? 1u : 0u);
        if (full) {
            // 432000 seconds are 120 hours, which at 25 frames a second makes 10800000 frames.
            EXPECT_EQ(be_value(timecodes[0][0x0202]), 25u * 432000) << "last tape track's length";
            // The flag is needed because the checks inside the loop would pass silently if no
            // track had this name.
            bool foundTimecodeTrack = false;
            for (auto& t : header.of_class(0x3b))
                if (utf16_text(t[0x4802]) == "TC1") {
                    foundTimecodeTrack = true;
                    EXPECT_EQ(be_value(t[0x4801]), 3u);
                    EXPECT_EQ(be_value(t[0x4804]), 1u);
                }
            EXPECT_TRUE(foundTimecodeTrack);
        }
    }
}

// The worst case of the model's limits fits below the body partition; text beyond it is a
// clean failure at creation and at completion, never an overwritten body partition.
TEST_F(completion_fixture, header_metadata_limits)
{
    // Makes a clip with one picture and 16 PCM tracks, 64 user comments of the given length and
    // 128 locators going through colour values 0 to 7. The caller owns the clip and deletes it
    // once the writer is done with it.
    auto build = [&](const std::string& prefix, size_t commentLength, clip_model** out) {
        std::vector<clip_input> inputs(16, pcm_input(24));
        inputs.insert(inputs.begin(), picture_input(DNXHD_1080P_1237, rate25));
        auto* clip = new clip_model(prefix, inputs, rate25, 0, std::string(64, 'C').c_str(), std::string(64, 'T').c_str());
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(set_user_comment(clip->model, ("tag " + std::to_string(i)).c_str(),
                                       std::string(commentLength, 'v').c_str()), 1);
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ(add_locator(clip->model, i * 10, std::string(64, 'L').c_str(), i % 8), 1);
        *out = clip;
    };

    clip_model* clip = nullptr;
    build(dir.file("worst"), 256, &clip);
    ASSERT_EQ(create_clip_writer(std::string(64, 'P').c_str(), PAL_25i, rate25, 0, 0, clip->model, &writer), 1);
    ASSERT_EQ(complete_writing(&writer), 1);
    for (const auto& file : clip->files) {
        const std::vector<uint8_t> data = read_file(file);
        const std::vector<klv> klvs = walk_klv(data);
        const klv* body = klv_at(klvs, 0x40020);
        ASSERT_NE(body, nullptr) << file;
        // The header metadata's own bytes, without its closing fill item.
        uint64_t used = 0;
        // Ends up as the end of the last item before the body partition that isn't fill, because
        // each match overwrites the one before.
        for (const auto& k : klvs)
            if (k.offset >= 256 && k.offset < 0x40020 && !is_fill(k)) used = k.valueOffset + k.length;
        RecordProperty("worst_case_header_end", std::to_string(used));
        printf("worst case header metadata of %s ends at %llu of %u\n", file.c_str(), (unsigned long long)used, 0x40020u);
        // At least 25 bytes must remain in front of the body partition for the closing fill item.
        EXPECT_LE(used + 25, 0x40020u) << file;
    }
    delete clip;

    captured_mxf_log log;
    // 64 comments of 2200 characters take 281600 bytes as UTF-16, already more than the 0x40020
    // (262176) bytes in front of the body partition. At 256 characters they took only 32768.
    build(dir.file("long"), 2200, &clip);
    EXPECT_EQ(create_clip_writer(nullptr, PAL_25i, rate25, 0, 0, clip->model, &writer), 0);
    // The log line quotes the failed expression word for word, so renaming the variable or the
    // constant in the writer means changing this text too, here and below.
    EXPECT_TRUE(log.contains("'mxf_fill_to_position(writer->mxfFile, g_fixedBodyPPOffset)' failed")) << log.text();
    // A failed creation hands back no writer, so there is nothing to abort. The file must also
    // hold no body partition.
    EXPECT_EQ(writer, nullptr);
    for (const auto& k : walk_klv(read_file(clip->files[0]))) EXPECT_FALSE(is_partition(k, 0x03, 0x04)) << k.offset;
    delete clip;

    // A model grown after creation: completion refuses to write over the body partition.
    clip_model grown(dir.file("grown"), {picture_input(DNXHD_1080P_1237, rate25)}, rate25);
    ASSERT_EQ(create_clip_writer(nullptr, PAL_25i, rate25, 0, 0, grown.model, &writer), 1);
    std::vector<uint8_t> frame = pattern(606208, 9);
    ASSERT_EQ(write_samples(writer, grown.trackIDs[0], 1, frame.data(), 606208), 1);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(set_user_comment(grown.model, ("tag " + std::to_string(i)).c_str(), std::string(2200, 'v').c_str()), 1);
    // Without this the message from the failed creation would still be there and the check below
    // would pass whatever completion does.
    log.clear();
    EXPECT_EQ(update_and_complete_writing(&writer, grown.model, nullptr), 0);
    EXPECT_TRUE(log.contains("'mxf_fill_to_position(writer->mxfFile, g_fixedBodyPPOffset)' failed")) << log.text();
    // Unlike a failed creation, a failed completion leaves the writer with the caller, who must
    // still abort it. Passing 0 keeps the file so that its contents can be checked.
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(abort_writing(&writer, 0), 1);
    const std::vector<uint8_t> data = read_file(grown.files[0]);
    const std::vector<klv> klvs = walk_klv(data);
    const klv* body = klv_at(klvs, 0x40020);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(is_partition(*body, 0x03, 0x04));
    // The size is checked first because std::equal would otherwise read past the end of a short
    // file. The frame must be intact even though the new header didn't fit.
    ASSERT_GE(data.size(), 0x60000u + frame.size());
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), data.begin() + 0x60000));
}

TEST_F(completion_fixture, abort_closes_and_deletes_only_when_asked)
{
    for (int deleteFiles = 0; deleteFiles < 2; ++deleteFiles) {
        // Two tracks give the clip more than one file, so the abort has to handle every one of
        // them and not just the first.
        clip_model clip(dir.file("abort" + std::to_string(deleteFiles)), {pcm_input(16), pcm_input(16)}, rate25);
        ASSERT_EQ(create_clip_writer(nullptr, PAL_25i, rate25, 0, 0, clip.model, &writer), 1);
        ASSERT_EQ(abort_writing(&writer, deleteFiles), 1);
        EXPECT_EQ(writer, nullptr);
        for (const auto& f : clip.files) EXPECT_EQ(exists(f), deleteFiles == 0) << f;
    }
}

}  // namespace
