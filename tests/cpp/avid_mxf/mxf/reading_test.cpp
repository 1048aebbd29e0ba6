// The reading side over files written through the layer and by FFmpeg's MXF muxers.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>

#include "mxf_test_support.h"
#include "opatom_writer.h"
#include "tests/fuzz/mxf_read_walk.h"

namespace mxf_test {
namespace {

// Bytes in one coded frame of the test clip. The writer is given this size, and the index table
// must report it as its edit unit size.
const uint32_t FRAME_SIZE_1237 = 606208;

// A file read into memory with its header partition and header metadata.
struct read_file_fixture {
    std::vector<uint8_t> data;
    mxf_read_walk::resources r;
    // These references are short names for fields of r and stay bound to this object's r, so the
    // fixture is meant to be used in place and not copied.
    MXFPartition*& partition = r.headerPartition;
    MXFHeaderMetadata*& hm = r.headerMetadata;

    void open(const std::string& path) {
        // data is declared before r and so is destroyed after it. The bytes handed to read_header
        // therefore outlive the resources that were read from them.
        data = read_file(path);
        ASSERT_EQ(mxf_read_walk::read_header(r, data.data(), data.size()), 0);
    }
};

// Reads a text item in two steps, first its size in characters and then the text up to its
// terminating null. A failure comes back as one of two marker texts, so a failed comparison shows
// which step went wrong.
std::wstring utf16_item(MXFMetadataSet* set, const mxfKey* key) {
    uint16_t size = 0;
    if (!mxf_get_utf16string_item_size(set, key, &size)) return L"<none>";
    std::vector<mxfUTF16Char> text(size);
    if (!mxf_get_utf16string_item(set, key, text.data())) return L"<bad>";
    return std::wstring(text.data());
}

TEST(reading, the_layers_own_op_atom_file_reads_back) {
    if (!have_tool("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed";
    scratch_dir dir;
    std::string raw = make_dnxhd_1237(dir, 3);
    ASSERT_FALSE(raw.empty());
    opatom_layout layout;
    // A start of 90000 frames is one hour at 25 frames a second: 3600 * 25. The walk at the end of
    // the test must find the same number.
    ASSERT_TRUE(write_opatom_dnxhd(dir.path("own.mxf"), read_file(raw), FRAME_SIZE_1237, 90000, &layout));
    read_file_fixture f;
    // The ASSERT inside open leaves only open, so this wrapper is what stops the test when the
    // header could not be read.
    ASSERT_NO_FATAL_FAILURE(f.open(dir.path("own.mxf")));
    EXPECT_TRUE(mxf_is_op_atom(&f.partition->operationalPattern));
    EXPECT_TRUE(mxf_partition_is_closed_complete(&f.partition->key));

    MXFMetadataSet* preface;
    ASSERT_TRUE(mxf_find_singular_set_by_key(f.hm, &MXF_SET_K(Preface), &preface));
    // U+1F3AC lies above U+FFFF and takes two UTF-16 code units, so this also checks that a
    // surrogate pair survives writing and reading.
    EXPECT_EQ(utf16_item(preface, &MXF_ITEM_K(Preface, ProjectName)), L"Project \U0001F3AC");
    mxfRational rate;
    ASSERT_TRUE(mxf_get_rational_item(preface, &MXF_ITEM_K(Preface, ProjectEditRate), &rate));
    EXPECT_EQ(rate.numerator, 25);
    int16_t byteOrder;
    EXPECT_TRUE(mxf_get_int16_item(preface, &MXF_ITEM_K(Preface, ByteOrder), &byteOrder));
    EXPECT_EQ(byteOrder, 0x4949);
    // A getter of the wrong size fails cleanly.
    int32_t wrong;
    EXPECT_FALSE(mxf_get_int32_item(preface, &MXF_ITEM_K(Preface, ByteOrder), &wrong));

    MXFMetadataSet* material;
    ASSERT_TRUE(mxf_find_singular_set_by_key(f.hm, &MXF_SET_K(MaterialPackage), &material));
    EXPECT_EQ(utf16_item(material, &MXF_ITEM_K(GenericPackage, Name)), L"clip");
    MXFList* names = nullptr;
    MXFList* values = nullptr;
    // Names and values come back as two parallel lists, and the lookup below needs both of them to
    // pair a name with its text.
    ASSERT_TRUE(mxf_avid_read_string_mob_attributes(material, &names, &values));
    mxfUTF16Char* project = nullptr;
    ASSERT_TRUE(mxf_avid_get_mob_attribute(L"_PJ", names, values, &project));
    EXPECT_EQ(std::wstring(project), L"Project \U0001F3AC");
    EXPECT_FALSE(mxf_avid_get_mob_attribute(L"_XX", names, values, &project));
    // The same two pointers receive new lists from the next call, so the first pair has to be
    // freed before that.
    mxf_free_list(&names);
    mxf_free_list(&values);
    ASSERT_TRUE(mxf_avid_read_string_tagged_values(material, &MXF_ITEM_K(GenericPackage, UserComments), &names, &values));
    ASSERT_EQ(mxf_get_list_length(names), 1);
    EXPECT_EQ(std::wstring(static_cast<mxfUTF16Char*>(mxf_get_first_list_element(names))), L"Comments");
    EXPECT_EQ(std::wstring(static_cast<mxfUTF16Char*>(mxf_get_first_list_element(values))), L"made by the layer test");
    mxf_free_list(&names);
    mxf_free_list(&values);

    MXFMetadataSet* filePackage;
    ASSERT_TRUE(mxf_uu_get_top_file_package(f.hm, &filePackage));
    MXFMetadataSet* descriptor;
    ASSERT_TRUE(mxf_get_strongref_item(filePackage, &MXF_ITEM_K(SourcePackage, Descriptor), &descriptor));
    // The class test climbs the set hierarchy: the descriptor counts as a picture descriptor and
    // also as the more general file descriptor, but not as the sound branch beside it.
    EXPECT_TRUE(mxf_set_is_subclass_of(descriptor, &MXF_SET_K(GenericPictureEssenceDescriptor)));
    EXPECT_TRUE(mxf_set_is_subclass_of(descriptor, &MXF_SET_K(FileDescriptor)));
    EXPECT_FALSE(mxf_set_is_subclass_of(descriptor, &MXF_SET_K(GenericSoundEssenceDescriptor)));
    int32_t resolution;
    ASSERT_TRUE(mxf_get_int32_item(descriptor, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ResolutionID), &resolution));
    EXPECT_EQ(resolution, 1237);
    uint32_t count;
    // The item is present with no elements, so asking for the count succeeds and gives 0. A
    // missing item would be a different case.
    ASSERT_TRUE(mxf_get_array_item_count(descriptor, &MXF_ITEM_K(GenericPictureEssenceDescriptor, VideoLineMap), &count));
    EXPECT_EQ(count, 0u);
    mxfLength containerDuration;
    ASSERT_TRUE(mxf_get_length_item(descriptor, &MXF_ITEM_K(FileDescriptor, ContainerDuration), &containerDuration));
    EXPECT_EQ(containerDuration, 3);

    MXFArrayItemIterator tracks;
    MXFMetadataSet* track;
    ASSERT_TRUE(mxf_uu_get_package_tracks(material, &tracks));
    ASSERT_TRUE(mxf_uu_next_track(f.hm, &tracks, &track));
    mxfUL dataDef;
    mxfLength duration;
    ASSERT_TRUE(mxf_uu_get_track_datadef(track, &dataDef));
    EXPECT_TRUE(mxf_is_picture(&dataDef));
    ASSERT_TRUE(mxf_uu_get_track_duration(track, &duration));
    EXPECT_EQ(duration, 3);
    // The iterator has moved past the picture track, and a second call finds nothing, so the
    // material package has exactly one track.
    EXPECT_FALSE(mxf_uu_next_track(f.hm, &tracks, &track));

    // Legacy data definitions resolve; an unknown one does not.
    mxfUL resolved;
    ASSERT_TRUE(mxf_avid_get_data_def(f.hm, &g_LegacySoundDataDef_label, &resolved));
    EXPECT_TRUE(mxf_equals_ul(&resolved, &g_SoundDataDef_label));
    mxfUL unknown = ul("060e2b34040101010103020299000000");
    EXPECT_FALSE(mxf_avid_get_data_def(f.hm, &unknown, &resolved));

    mxf_read_walk::summary s;
    // The walk starts again from the raw bytes and does not use what f has already read, so its
    // summary is a second, separate reading of the same file.
    ASSERT_EQ(mxf_read_walk::walk(f.data.data(), f.data.size(), &s), 0);
    EXPECT_EQ(s.startTimecode, 90000);
    EXPECT_EQ(s.indexDuration, 3);
    EXPECT_EQ(s.editUnitByteCount, FRAME_SIZE_1237);
    EXPECT_EQ(s.ripEntries, 3);
    EXPECT_EQ(s.mobAttributes, 1);
    EXPECT_EQ(s.userComments, 1);
}

TEST(reading, ffmpeg_op_atom_and_op1a_files) {
    if (!have_tool("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed";
    scratch_dir dir;
    // The trailing space matters, because the callers append their own options directly to this
    // text.
    const std::string source = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=1280x720:rate=25 ";
    int status;
    run(source + "-frames:v 4 -pix_fmt yuv422p -c:v dnxhd -b:v 90M -timecode 10:00:00:00 -f mxf_opatom '" +
            dir.path("opatom.mxf") + "'",
        &status);
    ASSERT_EQ(status, 0);
    // The sine source has no end of its own. The limit of 0.2 seconds matches 5 frames at 25
    // frames a second.
    run(source + "-f lavfi -i sine=sample_rate=48000 -frames:v 5 -t 0.2 -c:v mpeg2video -c:a pcm_s16le -f mxf '" +
            dir.path("op1a.mxf") + "'",
        &status);
    ASSERT_EQ(status, 0);

    // Expected results for one file. The OP-Atom clip was given a start of 10:00:00:00, which is
    // 10 * 3600 * 25 = 900000 frames, while the OP1a file was given none and starts at 0.
    struct row {
        const char* name;
        bool opAtom, op1a;
        int pictures, sounds;
        uint32_t width;
        int64_t timecode;
    } rows[] = {
        {"opatom.mxf", true, false, 1, 0, 1280, 10 * 3600 * 25},
        {"op1a.mxf", false, true, 1, 1, 1280, 0},
    };
    for (const row& r : rows) {
        // The picture track's duration as the peer reads it, in frames.
        std::string seconds = run("ffprobe -v error -select_streams v:0 -show_entries stream=duration -of csv=p=0 '" +
                                  dir.path(r.name) + "'");
        // The duration arrives as decimal seconds, for example 0.16 * 25 = 4 frames. Rounding to
        // the nearest integer keeps a product just below 4 from becoming 3.
        const mxfLength duration = std::lround(std::stod(seconds) * 25);
        std::vector<uint8_t> data = read_file(dir.path(r.name));
        mxf_read_walk::summary s;
        ASSERT_EQ(mxf_read_walk::walk(data.data(), data.size(), &s), 0) << r.name;
        EXPECT_EQ(s.opAtom, r.opAtom) << r.name;
        EXPECT_EQ(s.op1a, r.op1a) << r.name;
        EXPECT_EQ(s.pictureTracks, r.pictures) << r.name;
        EXPECT_EQ(s.soundTracks, r.sounds) << r.name;
        EXPECT_EQ(s.materialDuration, duration) << r.name;
        EXPECT_EQ(s.editRate.numerator, 25) << r.name;
        EXPECT_EQ(s.storedWidth, r.width) << r.name;
        EXPECT_TRUE(s.pictureDescriptor) << r.name;
        EXPECT_EQ(s.startTimecode, r.timecode) << r.name;
        EXPECT_TRUE(s.haveFooter) << r.name;
        EXPECT_GT(s.ripEntries, 1) << r.name;
    }
}

TEST(reading, files_that_are_not_mxf_fail_cleanly) {
    // The last text repeats 0x06, the byte that SMPTE keys start with, so each position looks like
    // the start of a key until its second byte is compared. The three inputs must give the same
    // error code.
    const std::string texts[] = {"", "plain text", std::string(100, '\x06')};
    for (const std::string& text : texts) {
        mxf_read_walk::summary s;
        EXPECT_EQ(mxf_read_walk::walk(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &s), -3);
    }
}

// A sparse file of `size` bytes that starts with a key and a 9-byte length, and ends with `tail`.
void write_sparse_klv(const std::string& path, const mxfKey& key, uint64_t len, uint64_t size,
                      const std::vector<uint8_t>& tail = {}) {
    MXFFile* out;
    ASSERT_TRUE(mxf_disk_file_open_new(path.c_str(), &out));
    ASSERT_TRUE(mxf_write_kl(out, &key, len));
    mxf_file_close(&out);
    // The file has to be closed first, so that the key and length are on disk. Extending it then
    // adds a hole that reads as zeros, and the large sizes below take up hardly any disk space.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
    if (tail.empty()) return;
    // The mode r+b keeps the existing content, where a plain write mode would empty the file
    // again.
    FILE* f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseeko(f, static_cast<off_t>(size - tail.size()), SEEK_SET), 0);
    ASSERT_EQ(fwrite(tail.data(), 1, tail.size(), f), tail.size());
    fclose(f);
}

// Lengths that the file does hold but no real file needs are refused before anything is allocated.
TEST(reading, index_segments_and_rips_past_their_caps_fail_cleanly) {
    scratch_dir dir;
    {
        // One byte more than 128 MiB. The file is made 25 + len bytes long, 25 being the 16-byte
        // key and 9-byte length, so the refusal cannot come from a file that is too short.
        const uint64_t len = (128ull << 20) + 1;
        const std::string path = dir.path("segment.mxf");
        write_sparse_klv(path, g_IndexTableSegment_key, len, 25 + len);
        MXFFile* in;
        ASSERT_TRUE(mxf_disk_file_open_read(path.c_str(), &in));
        mxfKey key;
        uint8_t llen;
        uint64_t read_len;
        ASSERT_TRUE(mxf_read_kl(in, &key, &llen, &read_len));
        ASSERT_EQ(read_len, len);
        MXFIndexTableSegment* segment = nullptr;
        EXPECT_FALSE(mxf_read_index_table_segment(in, len, &segment));
        EXPECT_EQ(segment, nullptr);
        mxf_file_close(&in);
    }
    // The two sides of the limit: 1048576 entries are read, and one more is refused.
    const struct {
        uint64_t entries;
        bool read;
    } rips[] = {{1u << 20, true}, {(1u << 20) + 1, false}};
    for (const auto& r : rips) {
        // An entry is a 4-byte bodySID and an 8-byte offset, and the pack closes with its own
        // total length in 4 bytes. For 1048576 entries len is 12582916 and the whole pack is
        // 12582941 bytes.
        const uint64_t len = 12 * r.entries + 4;
        const uint32_t pack_len = static_cast<uint32_t>(25 + len);
        const std::string path = dir.path("rip.mxf");
        // The tail is that total length in big-endian order. A reader finds the pack from the last
        // four bytes of the file, and here the pack starts at offset 0 because it is the entire
        // file.
        write_sparse_klv(path, g_RandomIndexPack_key, len, pack_len,
                         {uint8_t(pack_len >> 24), uint8_t(pack_len >> 16), uint8_t(pack_len >> 8), uint8_t(pack_len)});
        MXFFile* in;
        ASSERT_TRUE(mxf_disk_file_open_read(path.c_str(), &in));
        MXFRIP rip;
        mxf_initialise_rip(&rip);
        EXPECT_EQ(mxf_read_rip(in, &rip) != 0, r.read) << r.entries;
        // The entries lie in the hole and are all zeros, so only their number is worth checking.
        if (r.read) {
            EXPECT_EQ(uint64_t(mxf_get_list_length(&rip.entries)), r.entries);
        }
        mxf_clear_rip(&rip);
        mxf_file_close(&in);
    }
}

}  // namespace
}  // namespace mxf_test
