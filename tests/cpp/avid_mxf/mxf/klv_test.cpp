// BER lengths, keys, file I/O and fill arithmetic.

#include <cstring>
#include <vector>

#include "mxf_test_support.h"

namespace mxf_test {
namespace {

// Tests the lowest layer: BER lengths, keys, big-endian values, essence element lengths and fill
// items. Encoders are checked against literal byte sequences built by bytes_of; where a file is
// involved, written runs a callable on a new disk file, closes it and returns what was stored. The
// fill tests also check file positions, and the position test parses its fill items again through
// a memory file. The minimum length size set on a file affects both lengths and fill sizes, so it
// is part of several test cases.
std::vector<uint8_t> bytes_of(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// Writes through a disk file in the scratch directory and returns the bytes.
template <typename F>
std::vector<uint8_t> written(F write, uint8_t minLLen = 9) {
    scratch_dir dir;
    std::string path = dir.path("out.bin");
    MXFFile* file = nullptr;
    EXPECT_TRUE(mxf_disk_file_open_new(path.c_str(), &file));
    // Has to precede the callable, since the setting decides how many bytes the lengths it writes
    // take up.
    mxf_file_set_min_llen(file, minLLen);
    EXPECT_TRUE(write(file));
    // Closing flushes the data before it is read back, and also resets the caller's pointer to
    // null.
    mxf_file_close(&file);
    EXPECT_EQ(file, nullptr);
    return read_file(path);
}

// llen is the total size of the encoded length. Size 1 is the short form for values up to 0x7f;
// size n above that is a byte 0x80 + (n - 1) followed by n - 1 value bytes. So 0x123456 in 4 bytes
// becomes 83 12 34 56, and 0x100 does not fit into 2.
TEST(ber, encoding_forms) {
    struct row {
        uint8_t llen;
        uint64_t len;
        std::vector<uint8_t> bytes;  // empty: does not fit
    } rows[] = {
        {1, 0, bytes_of({0x00})},
        {1, 0x7f, bytes_of({0x7f})},
        {1, 0x80, {}},
        {2, 0x80, bytes_of({0x81, 0x80})},
        {2, 0xff, bytes_of({0x81, 0xff})},
        {2, 0x100, {}},
        {4, 0x123456, bytes_of({0x83, 0x12, 0x34, 0x56})},
        {9, 0, bytes_of({0x88, 0, 0, 0, 0, 0, 0, 0, 0})},
        {9, 0x1122334455667788ull, bytes_of({0x88, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88})},
        {9, UINT64_MAX, bytes_of({0x88, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})},
        {0, 1, {}},
        {10, 1, {}},
    };
    for (const row& r : rows) {
        uint8_t buf[9] = {};
        // A value that does not fit, or a size outside 1 to 9, gives 0, which matches the empty
        // byte list of such a row.
        uint8_t n = mxf_encode_ber(buf, r.llen, r.len);
        EXPECT_EQ(n, r.bytes.size()) << int(r.llen) << " " << r.len;
        EXPECT_EQ(std::vector<uint8_t>(buf, buf + n), r.bytes);
    }
}

TEST(ber, decoding_accepts_every_legal_form_only) {
    struct row {
        std::vector<uint8_t> bytes;
        uint8_t used;  // 0: illegal or truncated
        uint64_t len;
    } rows[] = {
        {bytes_of({0x05}), 1, 5},
        {bytes_of({0x7f}), 1, 0x7f},
        {bytes_of({0x81, 0x05}), 2, 5},  // non-minimal long form is legal
        {bytes_of({0x82, 0x01, 0x00}), 3, 0x100},
        {bytes_of({0x88, 0, 0, 0, 1, 0, 0, 0, 0}), 9, 0x100000000ull},
        {bytes_of({0x80}), 0, 0},             // indefinite length
        {bytes_of({0x89, 0, 0, 0, 0, 0, 0, 0, 0, 1}), 0, 0},  // more than 8 bytes
        {bytes_of({0x84, 0x01, 0x02}), 0, 0},  // runs past the buffer
        {{}, 0, 0},
    };
    for (const row& r : rows) {
        uint64_t len = 0;
        // The result is the number of bytes consumed. 0 can serve as the failure value because a
        // legal length takes at least one byte.
        EXPECT_EQ(mxf_decode_ber(r.bytes.data(), r.bytes.size(), &len), r.used);
        if (r.used != 0) {
            EXPECT_EQ(len, r.len);
        }
    }
}

// The minimum pads a short length but does not limit a long one: 0x1234 takes 3 bytes under a
// minimum of 1 and is padded to 4 under a minimum of 4.
TEST(ber, file_lengths_use_the_minimum_size) {
    EXPECT_EQ(written([](MXFFile* f) { return mxf_write_l(f, 5); }), bytes_of({0x88, 0, 0, 0, 0, 0, 0, 0, 5}));
    EXPECT_EQ(written([](MXFFile* f) { return mxf_write_l(f, 5); }, 1), bytes_of({0x05}));
    EXPECT_EQ(written([](MXFFile* f) { return mxf_write_l(f, 0x1234); }, 1), bytes_of({0x82, 0x12, 0x34}));
    EXPECT_EQ(written([](MXFFile* f) { return mxf_write_l(f, 0x1234); }, 4), bytes_of({0x83, 0x00, 0x12, 0x34}));
}

TEST(klv, key_and_length_read_back_within_the_file) {
    std::vector<uint8_t> data;
    const uint8_t* key = &g_PrimerPack_key.octet0;
    data.insert(data.end(), key, key + 16);
    // A 4-byte length of 4 and four value bytes, so the item ends exactly at the end of the
    // 24-byte file.
    for (int b : {0x83, 0x00, 0x00, 0x04, 1, 2, 3, 4}) data.push_back(static_cast<uint8_t>(b));
    MXFFile* file;
    ASSERT_TRUE(mxf_mem_file_open_read(data.data(), static_cast<int64_t>(data.size()), &file));
    mxfKey k;
    uint8_t llen;
    uint64_t len;
    ASSERT_TRUE(mxf_read_kl(file, &k, &llen, &len));
    EXPECT_TRUE(mxf_equals_key(&k, &g_PrimerPack_key));
    EXPECT_EQ(llen, 4);
    EXPECT_EQ(len, 4u);
    // A length past the end of the file is refused.
    data[16 + 3] = 5;
    ASSERT_TRUE(mxf_file_seek(file, 0, SEEK_SET));
    EXPECT_FALSE(mxf_read_kl(file, &k, &llen, &len));
    mxf_file_close(&file);
}

TEST(file, big_endian_values_and_64_bit_offsets) {
    std::vector<uint8_t> out = written([](MXFFile* f) {
        return mxf_write_uint16(f, 0x0102) && mxf_write_uint32(f, 0x03040506) && mxf_write_int64(f, -2) &&
               mxf_write_int8(f, -1);
    });
    EXPECT_EQ(out, bytes_of({1, 2, 3, 4, 5, 6, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe, 0xff}));

    // Seeking past 4 GiB in a sparse file.
    scratch_dir dir;
    std::string path = dir.path("big.bin");
    MXFFile* file;
    ASSERT_TRUE(mxf_disk_file_open_new(path.c_str(), &file));
    // The offset does not fit into 32 bits: cut to that width it would become 17, and the checks
    // on position and size would fail.
    const int64_t far = (int64_t(1) << 32) + 17;
    ASSERT_TRUE(mxf_file_seek(file, far, SEEK_SET));
    ASSERT_TRUE(mxf_write_uint32(file, 0xa1b2c3d4));
    EXPECT_EQ(mxf_file_tell(file), far + 4);
    EXPECT_EQ(mxf_file_size(file), far + 4);
    ASSERT_TRUE(mxf_file_seek(file, far, SEEK_SET));
    uint32_t v = 0;
    EXPECT_TRUE(mxf_read_uint32(file, &v));
    EXPECT_EQ(v, 0xa1b2c3d4u);
    // The four bytes just read were the last ones. The end of file is checked after this failed
    // read, not before it.
    EXPECT_FALSE(mxf_read_uint32(file, &v));
    EXPECT_TRUE(mxf_file_eof(file));
    mxf_file_close(&file);
}

TEST(essence, element_length_is_filled_in_with_9_bytes_past_4_gib) {
    scratch_dir dir;
    std::string path = dir.path("element.bin");
    MXFFile* file;
    ASSERT_TRUE(mxf_disk_file_open_new(path.c_str(), &file));
    MXFEssenceElement* element;
    // A length of 0 in 9 bytes is written as a placeholder, as the final size is not known yet.
    // The 9 bytes leave space for any later value without moving the data.
    ASSERT_TRUE(mxf_open_essence_element_write(file, &g_DNxHDClipWrappedEssenceElement_key, 9, 0, &element));
    const uint8_t frame[3] = {1, 2, 3};
    ASSERT_TRUE(mxf_write_essence_element_data(file, element, frame, sizeof(frame)));
    EXPECT_EQ(mxf_get_essence_element_size(element), 3u);
    ASSERT_TRUE(mxf_finalize_essence_element_write(file, element));
    // Finalising seeks back to the length and must return to the end of the element, so that
    // whatever is written next follows the data.
    EXPECT_EQ(mxf_file_tell(file), 16 + 9 + 3);
    // An element that has grown past 4 GiB (counted, not written here).
    element->totalLen = (uint64_t(5) << 30) + 7;
    ASSERT_TRUE(mxf_finalize_essence_element_write(file, element));
    mxf_close_essence_element(&element);
    EXPECT_EQ(element, nullptr);
    mxf_file_close(&file);
    std::vector<uint8_t> data = read_file(path);
    ASSERT_EQ(data.size(), 28u);
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 16, data.begin() + 25),
              bytes_of({0x88, 0, 0, 0, 0x01, 0x40, 0, 0, 0x07}));
}

// A fill item cannot be smaller than a key plus a length, 16 + 9 = 25 bytes by default. In the
// 145-byte row a value of 128 would need a 2-byte length and give 146, so the item becomes 16 + 2
// + 127.
TEST(fill, to_position_and_kag) {
    struct row {
        uint64_t start;
        uint64_t target;
        uint8_t minLLen;
        bool ok;
    } rows[] = {
        {0, 0, 9, true},      // nothing to fill
        {0, 25, 9, true},     // the smallest item: key and 9-byte length
        {0, 24, 9, false},    // smaller than the smallest fill item
        {0, 1, 9, false},
        {0, 17, 1, true},     // with 1-byte lengths the smallest item is 17 bytes
        {0, 16, 1, false},
        {0, 145, 1, true},    // a value of 128 needs a 2-byte length: the value gives a byte
        {0, 0x40020, 9, true},
        {10, 5, 9, false},    // behind the current position
    };
    for (const row& r : rows) {
        scratch_dir dir;
        std::string path = dir.path("fill.bin");
        MXFFile* file;
        ASSERT_TRUE(mxf_disk_file_open_new(path.c_str(), &file));
        mxf_file_set_min_llen(file, r.minLLen);
        // Moves the file to the start position with plain zeros, so the fill item begins there.
        ASSERT_TRUE(mxf_write_zeros(file, r.start));
        EXPECT_EQ(mxf_fill_to_position(file, r.target), r.ok ? 1 : 0) << r.start << " " << r.target;
        if (r.ok) {
            EXPECT_EQ(mxf_file_tell(file), int64_t(r.target));
        }
        mxf_file_close(&file);
        // When start and target are equal the call succeeds without writing anything, so there is
        // no item to parse.
        if (r.ok && r.target > r.start) {
            std::vector<uint8_t> data = read_file(path);
            ASSERT_EQ(data.size(), r.target);
            MXFFile* in;
            ASSERT_TRUE(mxf_mem_file_open_read(data.data(), int64_t(data.size()), &in));
            ASSERT_TRUE(mxf_file_seek(in, int64_t(r.start), SEEK_SET));
            mxfKey key;
            uint8_t llen;
            uint64_t len;
            ASSERT_TRUE(mxf_read_kl(in, &key, &llen, &len));
            EXPECT_TRUE(mxf_is_filler(&key));
            // Key, length and value together must cover the gap to the byte.
            EXPECT_EQ(r.start + 16 + llen + len, r.target);
            mxf_file_close(&in);
        }
    }
}

// Alignment may pass over a boundary where fill_to_position would fail. From 240 the boundary at
// 256 leaves 16 bytes, less than the minimum of 25, so the fill runs on to 512; from 231 the 25
// bytes just suffice.
TEST(fill, kag_alignment_skips_a_gap_too_small_for_a_fill_item) {
    struct row {
        uint64_t start;
        uint32_t kag;
        uint64_t end;
    } rows[] = {
        {0, 256, 0},       // aligned already
        {129, 256, 256},
        {240, 256, 512},   // 16 bytes to the boundary: too small, next boundary
        {231, 256, 256},   // exactly 25 bytes
        {100, 1, 100},     // no KAG
        {0x40020 + 129, 0x20000, 0x60000},
    };
    for (const row& r : rows) {
        scratch_dir dir;
        std::string path = dir.path("kag.bin");
        MXFFile* file;
        ASSERT_TRUE(mxf_disk_file_open_new(path.c_str(), &file));
        ASSERT_TRUE(mxf_write_zeros(file, r.start));
        MXFPartition* partition;
        ASSERT_TRUE(mxf_create_partition(&partition));
        // The partition only supplies the KAG size here; it is not written to the file.
        partition->kagSize = r.kag;
        EXPECT_TRUE(mxf_fill_to_kag(file, partition));
        EXPECT_EQ(mxf_file_tell(file), int64_t(r.end)) << r.start << " " << r.kag;
        mxf_free_partition(&partition);
        EXPECT_EQ(partition, nullptr);
        mxf_file_close(&file);
    }
}

}  // namespace
}  // namespace mxf_test
