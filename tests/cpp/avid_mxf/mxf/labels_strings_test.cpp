// Universal labels, UMIDs and UTF-16 text.

#include <cwchar>
#include <string>

#include "mxf_test_support.h"

namespace mxf_test {
namespace {

// Checks the classification of labels, the comparison and swapping of their bytes, the generation
// of UMIDs and the conversion between UTF-8, wide and big-endian UTF-16 text. The label tests run
// one key through several predicates, so a key that must match one kind is also shown not to match
// the others. The text tests first ask a converter for the length with a null buffer, then convert
// into a buffer with space for the terminator.
TEST(labels, partition_and_pattern_tests) {
    struct row {
        const char* key;
        int partition, header, body, footer, closedComplete, fill, opAtom;
    } rows[] = {
        {"060e2b34020501010d01020101020400", 1, 1, 0, 0, 1, 0, 0},
        {"060e2b34020501010d01020101020200", 1, 1, 0, 0, 0, 0, 0},
        {"060e2b34020501010d01020101030400", 1, 0, 1, 0, 1, 0, 0},
        {"060e2b34020501010d01020101040200", 1, 0, 0, 1, 0, 0, 0},
        {"060e2b34020501010d01020101050100", 0, 0, 0, 0, 0, 0, 0},  // primer
        {"060e2b34020501010d01020101020500", 0, 0, 0, 0, 0, 0, 0},  // no such status
        {"060e2b34010101020301021001000000", 0, 0, 0, 0, 0, 1, 0},
        {"060e2b34010101010301021001000000", 0, 0, 0, 0, 0, 1, 0},  // older registry version
        {"060e2b34040101020d01020110030000", 0, 0, 0, 0, 0, 0, 1},
        {"060e2b34040101010d01020110000000", 0, 0, 0, 0, 0, 0, 1},
        {"060e2b34040101010d01020101010900", 0, 0, 0, 0, 0, 0, 0},  // OP-1a
    };
    for (const row& r : rows) {
        // Counting bytes from 0, byte 13 of a partition key gives the kind (02 header, 03 body, 04
        // footer) and byte 14 the status, where 04 means closed and complete. Byte 7 is the
        // registry version, which may differ for fill items and OP-Atom labels.
        mxfUL k = ul(r.key);
        EXPECT_EQ(mxf_is_partition_pack(&k), r.partition) << r.key;
        EXPECT_EQ(mxf_is_header_partition_pack(&k), r.header) << r.key;
        EXPECT_EQ(mxf_is_body_partition_pack(&k), r.body) << r.key;
        EXPECT_EQ(mxf_is_footer_partition_pack(&k), r.footer) << r.key;
        EXPECT_EQ(mxf_partition_is_closed_complete(&k), r.closedComplete) << r.key;
        EXPECT_EQ(mxf_is_filler(&k), r.fill) << r.key;
        EXPECT_EQ(mxf_is_op_atom(&k), r.opAtom) << r.key;
    }
    // The table has no column for OP-1a, so the label that must not pass as OP-Atom gets its
    // positive check here.
    mxfUL op1a = ul("060e2b34040101010d01020101010900");
    EXPECT_TRUE(mxf_is_op_1a(&op1a));
}

// a and b differ only in byte 7, the registry version; c differs from a in the last byte, which
// counts in both comparisons.
TEST(labels, comparisons_ignore_only_the_registry_version) {
    mxfUL a = ul("060e2b34040101010e04020102040100");
    mxfUL b = ul("060e2b34040101020e04020102040100");
    mxfUL c = ul("060e2b34040101010e04020102040101");
    EXPECT_FALSE(mxf_equals_ul(&a, &b));
    EXPECT_TRUE(mxf_equals_ul_mod_regver(&a, &b));
    EXPECT_FALSE(mxf_equals_ul_mod_regver(&a, &c));
    EXPECT_TRUE(mxf_equals_ul(&a, &g_VC3Coding_label));
    EXPECT_TRUE(mxf_is_picture(&g_LegacyPictureDataDef_label));
    EXPECT_TRUE(mxf_is_sound(&g_SoundDataDef_label));
    EXPECT_FALSE(mxf_is_sound(&g_PictureDataDef_label));
    EXPECT_TRUE(mxf_is_timecode(&g_LegacyTimecodeDataDef_label));
    // The track number is the last four bytes of the element key, read as a big-endian number.
    EXPECT_EQ(mxf_get_track_number(&g_DNxHDClipWrappedEssenceElement_key), 0x15010601u);
}

// Bytes 0 to 7 change places with bytes 8 to 15. The swap is its own inverse, so converting back
// must give the original label.
TEST(labels, auid_swaps_the_label_halves) {
    mxfUL label = ul("060e2b34040101010401010102020000");
    mxfAUID auid;
    mxf_avid_set_auid(&label, &auid);
    mxfUL expected = ul("0401010102020000060e2b3404010101");
    EXPECT_TRUE(mxf_equals_ul(&auid, &expected));
    mxfUL back;
    mxf_avid_get_auid(&auid, &back);
    EXPECT_TRUE(mxf_equals_ul(&back, &label));
}

TEST(umid, generated_umids_have_the_basic_label_and_differ) {
    mxfUMID a;
    mxfUMID b;
    mxf_generate_aafsdk_umid(&a);
    mxf_generate_aafsdk_umid(&b);
    // The last label byte, 0x13, is the number of bytes that follow: 32 - 13 = 19. The older form
    // checked below has 0x00 instead of 0x20 in octet 11.
    const uint8_t label[13] = {0x06, 0x0a, 0x2b, 0x34, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x0f, 0x20, 0x13};
    EXPECT_EQ(memcmp(&a, label, 13), 0);
    EXPECT_FALSE(mxf_equals_umid(&a, &b));
    mxfUMID old;
    mxf_generate_old_aafsdk_umid(&old);
    EXPECT_EQ(old.octet11, 0x00);
    EXPECT_EQ(old.octet12, 0x13);
    EXPECT_FALSE(mxf_equals_umid(&old, &g_Null_UMID));
}

TEST(utf16, utf8_round_trip_and_ext_form) {
    struct row {
        const char* utf8;
        std::wstring wide;
        std::vector<uint8_t> ext;  // UTF-16BE without terminator
    } rows[] = {
        {"", L"", {}},
        {"V1", L"V1", {0x00, 'V', 0x00, '1'}},
        {"caf\xc3\xa9", L"caf\u00e9", {0, 'c', 0, 'a', 0, 'f', 0x00, 0xe9}},
        {"\xe2\x82\xac", L"\u20ac", {0x20, 0xac}},
        {"\xf0\x9f\x8e\xac", L"\U0001F3AC", {0xd8, 0x3c, 0xdf, 0xac}},  // surrogate pair
        {"a\xf4\x8f\xbf\xbf", L"a\U0010FFFF", {0, 'a', 0xdb, 0xff, 0xdf, 0xff}},
    };
    for (const row& r : rows) {
        // The length excludes the terminator, hence the n + 1 elements below. It counts wide
        // characters: U+1F3AC is one where wchar_t has 32 bits, although it needs two UTF-16 units
        // in a file.
        size_t n = mxf_utf8_to_utf16(nullptr, r.utf8, 0);
        ASSERT_EQ(n, r.wide.size()) << r.utf8;
        std::vector<mxfUTF16Char> w(n + 1);
        EXPECT_EQ(mxf_utf8_to_utf16(w.data(), r.utf8, w.size()), n);
        EXPECT_EQ(std::wstring(w.data()), r.wide);
        size_t u8len = mxf_utf16_to_utf8(nullptr, w.data(), 0);
        ASSERT_EQ(u8len, strlen(r.utf8));
        std::string back(u8len + 1, '\0');
        EXPECT_EQ(mxf_utf16_to_utf8(&back[0], w.data(), back.size()), u8len);
        // Compared as a C string because back holds one extra character for the terminator.
        EXPECT_STREQ(back.c_str(), r.utf8);

        // Lengths of the stored form are in bytes. U+1F3AC minus 0x10000 is 0xf3ac; its upper bits
        // 0x3c and lower ten bits 0x3ac give the pair d83c dfac, 4 bytes.
        ASSERT_EQ(mxf_utf16_extlen(w.data()), r.ext.size());
        std::vector<uint8_t> ext(r.ext.size());
        EXPECT_EQ(mxf_utf16_to_ext(ext.data(), ext.size(), w.data()), r.ext.size());
        EXPECT_EQ(ext, r.ext);
        std::vector<mxfUTF16Char> decoded(n + 1);
        EXPECT_EQ(mxf_ext_to_utf16(decoded.data(), decoded.size(), r.ext.data(), r.ext.size()), n);
        EXPECT_EQ(std::wstring(decoded.data()), r.wide);
    }
}

TEST(utf16, invalid_text_is_refused) {
    // In order: a cut sequence, an overlong form, an encoded surrogate, a value above U+10FFFF, a
    // byte that is not UTF-8, and a lead byte without a continuation byte.
    const char* bad_utf8[] = {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "\xe2\x28\xa1"};
    for (const char* s : bad_utf8) {
        // Failure is size_t(-1) and not 0, since 0 is the proper length of an empty string.
        EXPECT_EQ(mxf_utf8_to_utf16(nullptr, s, 0), size_t(-1)) << s;
    }
    const std::vector<uint8_t> bad_ext[] = {
        {0xd8, 0x3c},              // high surrogate at the end
        {0xd8, 0x3c, 0x00, 0x41},  // high surrogate without its low one
        {0xdc, 0x00},              // lone low surrogate
        {0x00, 0x41, 0x00},        // odd length
    };
    for (const auto& ext : bad_ext) {
        EXPECT_EQ(mxf_ext_to_utf16(nullptr, 0, ext.data(), ext.size()), size_t(-1));
    }
    // A surrogate without its partner is refused on the way out too, both for the stored form and
    // for UTF-8.
    const mxfUTF16Char lone[] = {0xd800, 0};
    EXPECT_EQ(mxf_utf16_extlen(lone), size_t(-1));
    EXPECT_EQ(mxf_utf16_to_utf8(nullptr, lone, 0), size_t(-1));
    // Decoding stops at a terminating unit; a short buffer is cut and terminated.
    const uint8_t terminated[] = {0, 'a', 0, 0, 0, 'b'};
    EXPECT_EQ(mxf_ext_to_utf16(nullptr, 0, terminated, sizeof(terminated)), 1u);
    mxfUTF16Char small[2];
    // The result is the full length of 3 even though only one character and the terminator fit, so
    // a caller can detect the cut.
    EXPECT_EQ(mxf_utf8_to_utf16(small, "abc", 2), 3u);
    EXPECT_EQ(std::wstring(small), L"a");
    char u8small[3];
    const mxfUTF16Char euro[] = {L'a', 0x20ac, 0};
    // 'a' takes 1 byte and the euro sign 3, so the full length is 4. After 'a' only two bytes
    // remain, too few for the euro sign and the terminator, so the text ends there.
    EXPECT_EQ(mxf_utf16_to_utf8(u8small, euro, sizeof(u8small)), 4u);
    EXPECT_STREQ(u8small, "a");  // no partial character
}

}  // namespace
}  // namespace mxf_test
