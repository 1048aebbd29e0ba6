// Partition packs written, updated and read back; the random index pack.

#include <cstring>

#include "mxf_test_support.h"

namespace mxf_test {
namespace {

// The members are built in this order, so dir has to stand before path, whose initialiser calls
// it. data stays empty until write_three_partitions has finished.
struct partitions_file {
    scratch_dir dir;
    std::string path = dir.path("partitions.mxf");
    std::vector<uint8_t> data;
};

// Header at 0 (two containers), body at 0x1000, footer at 0x3000; packs rewritten at the end.
void write_three_partitions(partitions_file& f) {
    MXFFile* file;
    MXFFilePartitions* partitions;
    MXFPartition* header;
    MXFPartition* body;
    MXFPartition* footer;
    // A failed ASSERT returns from this helper only, not from the test that called it. The file is
    // read into f.data as the last step, so an empty f.data tells the caller that some step here
    // failed.
    ASSERT_TRUE(mxf_disk_file_open_new(f.path.c_str(), &file));
    ASSERT_TRUE(mxf_create_file_partitions(&partitions));
    ASSERT_TRUE(mxf_append_new_partition(partitions, &header));
    // The pack first goes out as incomplete, because the footer offset and byte counts are not
    // known yet. The key is changed after the last partition is written, and mxf_update_partitions
    // then rewrites the pack.
    header->key = g_ClosedIncompleteHeaderPartition_key;
    header->kagSize = 256;
    header->operationalPattern = g_OPAtom_NTracks_NSourceClips_label;
    ASSERT_TRUE(mxf_append_partition_esscont_label(header, &g_BWFClipWrapped_label));
    ASSERT_TRUE(mxf_append_partition_esscont_label(header, &g_AES3ClipWrapped_label));
    ASSERT_TRUE(mxf_write_partition(file, header));
    // The pack takes 16 + 9 + 88 + 2 * 16 = 145 bytes, so the fill runs to the next multiple of
    // 256. Header bytes are counted from there, which gives 0x1000 - 256 in the test below.
    ASSERT_TRUE(mxf_fill_to_kag(file, header));
    ASSERT_TRUE(mxf_mark_header_start(file, header));
    ASSERT_TRUE(mxf_fill_to_position(file, 0x1000));
    ASSERT_TRUE(mxf_mark_header_end(file, header));
    // The new partition takes over the header's pattern, container labels and KAG size. Only what
    // differs is set here, and both labels are expected again when the body pack is read back.
    ASSERT_TRUE(mxf_append_new_from_partition(partitions, header, &body));
    body->key = g_ClosedCompleteBodyPartition_key;
    body->bodySID = 1;
    body->kagSize = 0x1000;
    ASSERT_TRUE(mxf_write_partition(file, body));
    ASSERT_TRUE(mxf_fill_to_position(file, 0x3000));
    // This also derives from the header, not the body, so the footer keeps a KAG size of 256 and a
    // bodySID of 0.
    ASSERT_TRUE(mxf_append_new_from_partition(partitions, header, &footer));
    footer->key = g_ClosedCompleteFooterPartition_key;
    footer->indexSID = 2;
    ASSERT_TRUE(mxf_write_partition(file, footer));
    // There is no fill to the KAG before this mark, so the index count starts right after the
    // 145-byte pack and ends at 0x3200: 512 - 145 = 367 bytes.
    ASSERT_TRUE(mxf_mark_index_start(file, footer));
    ASSERT_TRUE(mxf_fill_to_position(file, 0x3200));
    ASSERT_TRUE(mxf_mark_index_end(file, footer));
    ASSERT_TRUE(mxf_write_rip(file, partitions));
    header->key = g_ClosedCompleteHeaderPartition_key;
    // The update goes back over packs already written, and it must leave the file position where
    // it was, at the end of the random index pack.
    int64_t end = mxf_file_tell(file);
    ASSERT_TRUE(mxf_update_partitions(file, partitions));
    EXPECT_EQ(mxf_file_tell(file), end);
    mxf_free_file_partitions(&partitions);
    mxf_file_close(&file);
    // The file is read only after it is closed, so that the rewritten packs have reached the disk.
    f.data = read_file(f.path);
}

TEST(partition, packs_hold_their_final_offsets_and_counts) {
    partitions_file f;
    write_three_partitions(f);
    ASSERT_FALSE(f.data.empty());
    // One row holds the values expected in one pack. at serves both as the seek target and as the
    // expected thisPartition.
    struct row {
        uint64_t at;
        const mxfKey* key;
        uint32_t kag;
        uint64_t previous, headerByteCount, indexByteCount;
        uint32_t indexSID, bodySID;
    } rows[] = {
        {0, &g_ClosedCompleteHeaderPartition_key, 256, 0, 0x1000 - 256, 0, 0, 0},
        {0x1000, &g_ClosedCompleteBodyPartition_key, 0x1000, 0, 0, 0, 0, 1},
        {0x3000, &g_ClosedCompleteFooterPartition_key, 256, 0x1000, 0, 0x200 - (16 + 9 + 88 + 32), 2, 0},
    };
    MXFFile* file;
    ASSERT_TRUE(mxf_mem_file_open_read(f.data.data(), int64_t(f.data.size()), &file));
    for (const row& r : rows) {
        ASSERT_TRUE(mxf_file_seek(file, int64_t(r.at), SEEK_SET));
        mxfKey key;
        uint8_t llen;
        uint64_t len;
        ASSERT_TRUE(mxf_read_kl(file, &key, &llen, &len));
        // The length is written in 9 bytes: one that announces eight more, then the eight. The
        // value is the 88 fixed bytes plus two labels of 16 bytes, 120 in all.
        EXPECT_EQ(llen, 9);
        EXPECT_EQ(len, 88u + 2 * 16);
        MXFPartition* p;
        ASSERT_TRUE(mxf_read_partition(file, &key, len, &p));
        EXPECT_TRUE(mxf_equals_key(&p->key, r.key));
        EXPECT_EQ(p->majorVersion, 1);
        EXPECT_EQ(p->minorVersion, 2);
        EXPECT_EQ(p->kagSize, r.kag);
        EXPECT_EQ(p->thisPartition, r.at);
        EXPECT_EQ(p->previousPartition, r.previous);
        // The header and body packs were written before the footer had an offset, so they can hold
        // 0x3000 only through the later update.
        EXPECT_EQ(p->footerPartition, 0x3000u);
        EXPECT_EQ(p->headerByteCount, r.headerByteCount);
        EXPECT_EQ(p->indexByteCount, r.indexByteCount);
        EXPECT_EQ(p->indexSID, r.indexSID);
        EXPECT_EQ(p->bodySID, r.bodySID);
        EXPECT_TRUE(mxf_equals_ul(&p->operationalPattern, &g_OPAtom_NTracks_NSourceClips_label));
        // This is an ASSERT because the next line dereferences element 1, counted from 0.
        ASSERT_EQ(mxf_get_list_length(&p->essenceContainers), 2);
        EXPECT_TRUE(mxf_equals_ul(static_cast<mxfUL*>(mxf_get_list_element(&p->essenceContainers, 1)), &g_AES3ClipWrapped_label));
        mxf_free_partition(&p);
    }
    MXFRIP rip;
    mxf_initialise_rip(&rip);
    ASSERT_TRUE(mxf_read_rip(file, &rip));
    ASSERT_EQ(mxf_get_list_length(&rip.entries), 3);
    const uint64_t offsets[] = {0, 0x1000, 0x3000};
    // The footer's entry is 0 although its indexSID is 2, since an entry carries the bodySID only.
    const uint32_t sids[] = {0, 1, 0};
    for (long i = 0; i < 3; i++) {
        const MXFRIPEntry* e = static_cast<const MXFRIPEntry*>(mxf_get_list_element(&rip.entries, i));
        EXPECT_EQ(e->thisPartition, offsets[i]);
        EXPECT_EQ(e->bodySID, sids[i]);
    }
    mxf_clear_rip(&rip);
    mxf_file_close(&file);
}

TEST(partition, damaged_packs_fail_cleanly) {
    partitions_file f;
    write_three_partitions(f);
    ASSERT_FALSE(f.data.empty());
    // The container batch header is the last 8 of the 88 fixed bytes: a 4-byte count, then a
    // 4-byte item size, both big-endian. Here they hold 2 and 16, so 0xff at the first byte makes
    // the count 0xff000002, and the bytes at +3 and +7 are the low bytes of count and size.
    const size_t batchCountAt = 16 + 9 + 80;
    struct row {
        size_t at;
        uint8_t value;
    } rows[] = {
        {batchCountAt, 0xff},      // container count far past the pack
        {batchCountAt + 3, 0x03},  // one container more than the pack holds
        {batchCountAt + 7, 0x11},  // container size other than 16
    };
    for (const row& r : rows) {
        // Each row damages a fresh copy, so that one row's change cannot cause the next row's
        // failure.
        std::vector<uint8_t> data = f.data;
        data[r.at] = r.value;
        MXFFile* file;
        ASSERT_TRUE(mxf_mem_file_open_read(data.data(), int64_t(data.size()), &file));
        mxfKey key;
        uint8_t llen;
        uint64_t len;
        ASSERT_TRUE(mxf_read_header_pp_kl(file, &key, &llen, &len));
        MXFPartition* p = nullptr;
        EXPECT_FALSE(mxf_read_partition(file, &key, len, &p));
        EXPECT_EQ(p, nullptr);
        mxf_file_close(&file);
    }
    // A pack shorter than its fixed fields.
    MXFFile* file;
    ASSERT_TRUE(mxf_mem_file_open_read(f.data.data(), int64_t(f.data.size()), &file));
    mxfKey key;
    uint8_t llen;
    uint64_t len;
    ASSERT_TRUE(mxf_read_header_pp_kl(file, &key, &llen, &len));
    MXFPartition* p = nullptr;
    // The pack itself is intact here. Only the length passed in is changed, to one byte less than
    // the 88 fixed bytes.
    EXPECT_FALSE(mxf_read_partition(file, &key, 87, &p));
    mxf_file_close(&file);
}

TEST(partition, header_pack_is_found_after_a_run_in_only) {
    partitions_file f;
    write_three_partitions(f);
    std::vector<uint8_t> data = f.data;
    data.insert(data.begin(), 1000, 0x55);
    MXFFile* file;
    ASSERT_TRUE(mxf_mem_file_open_read(data.data(), int64_t(data.size()), &file));
    mxfKey key;
    uint8_t llen;
    uint64_t len;
    EXPECT_TRUE(mxf_read_header_pp_kl(file, &key, &llen, &len));
    // The position is just past the key and the 9-byte length, where the pack's value starts, as
    // mxf_read_partition needs it.
    EXPECT_EQ(mxf_file_tell(file), 1000 + 16 + 9);
    mxf_file_close(&file);
    const uint8_t not_mxf[] = "not an MXF file at all, only text";
    ASSERT_TRUE(mxf_mem_file_open_read(not_mxf, sizeof(not_mxf), &file));
    EXPECT_FALSE(mxf_read_header_pp_kl(file, &key, &llen, &len));
    mxf_file_close(&file);
}

}  // namespace
}  // namespace mxf_test
