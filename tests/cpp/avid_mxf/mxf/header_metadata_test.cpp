// Header metadata sets, typed items, arrays and references written through the primer and read
// back; damaged sets; the index table segments of constant and variable edit unit sizes.

#include <cwchar>
#include <string>

#include "mxf_test_support.h"

namespace mxf_test {
namespace {

// Builds header metadata and index table segments in memory, writes them to a scratch file, then
// parses the bytes again and compares. The model struct pairs a finalised data model with one
// header metadata object; a round trip uses two of them, so nothing held by the writing side can
// stand in for data missing from the file. write_header turns the first into bytes and read_header
// parses such bytes into the second, which lets a test patch single bytes in between.
struct model {
    MXFDataModel* dataModel = nullptr;
    MXFHeaderMetadata* hm = nullptr;
    model() {
        // EXPECT_ rather than ASSERT_, because a fatal assertion returns from the enclosing
        // function and googletest does not allow that in a constructor. The order matters: the
        // Avid extensions go into the model before it is finalised, and the header metadata is
        // created last, against the finished model.
        EXPECT_TRUE(mxf_load_data_model(&dataModel));
        EXPECT_TRUE(mxf_avid_load_extensions(dataModel));
        EXPECT_TRUE(mxf_finalise_data_model(dataModel));
        EXPECT_TRUE(mxf_create_header_metadata(&hm, dataModel));
    }
    ~model() {
        // The reverse of construction: the header metadata was created against the data model, so
        // it goes first.
        mxf_free_header_metadata(&hm);
        mxf_free_data_model(&dataModel);
    }
};

// Writes the header metadata to a memory image: primer pack and sets.
std::vector<uint8_t> write_header(MXFHeaderMetadata* hm, const scratch_dir& dir) {
    std::string path = dir.path("header.bin");
    MXFFile* file;
    EXPECT_TRUE(mxf_disk_file_open_new(path.c_str(), &file));
    // No partition pack is written, so offset 0 of the returned bytes is the first byte of the
    // primer pack key. The offsets computed in the damage test rely on this.
    EXPECT_TRUE(mxf_avid_write_header_metadata(file, hm));
    mxf_file_close(&file);
    return read_file(path);
}

// Parses an image made by write_header into hm; returns 1 on success and 0 on failure, so callers
// can compare the result with an expected value. The primer's key and length are read here and
// handed on. The size of the whole image serves as the header byte count, so a set that runs past
// the image also runs past the header metadata.
int read_header(const std::vector<uint8_t>& data, MXFHeaderMetadata* hm) {
    MXFFile* file;
    mxfKey key;
    uint8_t llen;
    uint64_t len;
    int result = 0;
    if (mxf_mem_file_open_read(data.data(), int64_t(data.size()), &file)) {
        result = mxf_read_kl(file, &key, &llen, &len) &&
                 mxf_read_header_metadata(file, hm, data.size(), &key, llen, len);
    }
    mxf_file_close(&file);
    return result;
}

TEST(header_metadata, typed_items_arrays_and_references_round_trip) {
    model out;
    MXFMetadataSet* preface;
    MXFMetadataSet* storage;
    MXFMetadataSet* segment;
    // ContentStorage is created before the Preface on purpose: the check below that the Preface
    // comes first in the file then shows that the writer reorders the sets.
    ASSERT_TRUE(mxf_create_set(out.hm, &MXF_SET_K(ContentStorage), &storage));
    ASSERT_TRUE(mxf_create_set(out.hm, &MXF_SET_K(Preface), &preface));
    ASSERT_TRUE(mxf_create_set(out.hm, &MXF_SET_K(DMSegment), &segment));
    // The last field counts units of 4 ms, so 249 stands for 996 ms, the largest value it may
    // hold.
    const mxfTimestamp when = {2026, 12, 31, 23, 59, 58, 249};
    const mxfRational rate = {30000, 1001};
    const RGBColor red = {41471, 12134, 6564};
    mxfUMID umid;
    mxf_generate_aafsdk_umid(&umid);
    ASSERT_TRUE(mxf_set_strongref_item(preface, &MXF_ITEM_K(Preface, ContentStorage), storage));
    ASSERT_TRUE(mxf_set_timestamp_item(preface, &MXF_ITEM_K(Preface, LastModifiedDate), &when));
    ASSERT_TRUE(mxf_set_rational_item(preface, &MXF_ITEM_K(Preface, ProjectEditRate), &rate));
    ASSERT_TRUE(mxf_set_umid_item(preface, &MXF_ITEM_K(Preface, MasterMobID), &umid));
    ASSERT_TRUE(mxf_set_utf16string_item(preface, &MXF_ITEM_K(Preface, ProjectName), L"caf\u00e9 \U0001F3AC"));
    ASSERT_TRUE(mxf_add_array_item_ul(preface, &MXF_ITEM_K(Preface, EssenceContainers), &g_VC3Coding_label));
    ASSERT_TRUE(mxf_add_array_item_ul(preface, &MXF_ITEM_K(Preface, EssenceContainers), &g_BWFClipWrapped_label));
    // An array without elements is still an item, with a count of 0 and an element length of 16
    // bytes, the size of a label. The reading half tells it apart from an item that was never set.
    ASSERT_TRUE(mxf_set_empty_array_item(preface, &MXF_ITEM_K(Preface, DMSchemes), 16));
    ASSERT_TRUE(mxf_set_position_item(segment, &MXF_ITEM_K(DMSegment, EventStartPosition), -5));
    ASSERT_TRUE(mxf_avid_set_rgb_color_item(segment, &MXF_ITEM_K(DMSegment, CommentMarkerColor), &red));
    ASSERT_TRUE(mxf_add_array_item_uint32(segment, &MXF_ITEM_K(DMSegment, TrackIDs), 7));
    // A value set again replaces the first.
    ASSERT_TRUE(mxf_set_position_item(segment, &MXF_ITEM_K(DMSegment, EventStartPosition), 1234567890123ll));

    scratch_dir dir;
    std::vector<uint8_t> data = write_header(out.hm, dir);
    // The Preface is written first, right after the primer pack.
    ASSERT_GT(data.size(), 200u);
    MXFFile* file;
    ASSERT_TRUE(mxf_mem_file_open_read(data.data(), int64_t(data.size()), &file));
    mxfKey key;
    uint8_t llen;
    uint64_t len;
    ASSERT_TRUE(mxf_read_kl(file, &key, &llen, &len));
    // len is the size of the primer's value, so skipping it puts the file at the key of the first
    // set.
    ASSERT_TRUE(mxf_skip(file, len));
    ASSERT_TRUE(mxf_read_kl(file, &key, &llen, &len));
    EXPECT_TRUE(mxf_equals_key(&key, &MXF_SET_K(Preface)));
    mxf_file_close(&file);

    model in;
    ASSERT_TRUE(read_header(data, in.hm));
    // One each of Preface, ContentStorage and DMSegment.
    ASSERT_EQ(mxf_get_list_length(&in.hm->sets), 3);
    // Static tags for SMPTE items, dynamic ones (0x8000 and up) for the Avid items.
    mxfLocalTag tag;
    ASSERT_TRUE(mxf_get_item_tag(in.hm->primerPack, &MXF_ITEM_K(Preface, ContentStorage), &tag));
    EXPECT_EQ(tag, 0x3b03);
    ASSERT_TRUE(mxf_get_item_tag(in.hm->primerPack, &MXF_ITEM_K(Preface, ProjectName), &tag));
    EXPECT_GE(tag, 0x8000);

    MXFMetadataSet* p;
    ASSERT_TRUE(mxf_find_singular_set_by_key(in.hm, &MXF_SET_K(Preface), &p));
    // Identity survives the trip: the set read back carries the instance UID of the set in the
    // other model, which strong references depend on.
    EXPECT_TRUE(mxf_equals_uuid(&p->instanceUID, &preface->instanceUID));
    MXFMetadataSet* s;
    // In the file a strong reference is the instance UID of its target. The getter resolves it to
    // a set of the model being read, so this also needs ContentStorage to have been loaded.
    ASSERT_TRUE(mxf_get_strongref_item(p, &MXF_ITEM_K(Preface, ContentStorage), &s));
    EXPECT_TRUE(mxf_equals_key(&s->key, &MXF_SET_K(ContentStorage)));
    mxfTimestamp t;
    ASSERT_TRUE(mxf_get_timestamp_item(p, &MXF_ITEM_K(Preface, LastModifiedDate), &t));
    EXPECT_EQ(memcmp(&t, &when, sizeof(t)), 0);
    mxfRational r;
    ASSERT_TRUE(mxf_get_rational_item(p, &MXF_ITEM_K(Preface, ProjectEditRate), &r));
    EXPECT_TRUE(mxf_equals_rational(&r, &rate));
    mxfUMID u;
    ASSERT_TRUE(mxf_get_umid_item(p, &MXF_ITEM_K(Preface, MasterMobID), &u));
    EXPECT_TRUE(mxf_equals_umid(&u, &umid));
    uint16_t size;
    ASSERT_TRUE(mxf_get_utf16string_item_size(p, &MXF_ITEM_K(Preface, ProjectName), &size));
    // Room for four letters, a space, one wide character for U+1F3AC where wchar_t has 32 bits,
    // and the terminator: 4 + 1 + 1 + 1 = 7. The terminator matters, as the buffer is turned into
    // a wstring by pointer alone.
    EXPECT_EQ(size, 7);
    std::vector<mxfUTF16Char> name(size);
    ASSERT_TRUE(mxf_get_utf16string_item(p, &MXF_ITEM_K(Preface, ProjectName), name.data()));
    EXPECT_EQ(std::wstring(name.data()), L"caf\u00e9 \U0001F3AC");
    uint32_t count;
    uint8_t* element;
    ASSERT_TRUE(mxf_get_array_item_count(p, &MXF_ITEM_K(Preface, EssenceContainers), &count));
    EXPECT_EQ(count, 2u);
    // Element indexes start at 0, so 1 is the second label added. The getter yields a pointer to
    // the raw bytes of the element, which mxf_get_ul then decodes.
    ASSERT_TRUE(mxf_get_array_item_element(p, &MXF_ITEM_K(Preface, EssenceContainers), 1, &element));
    mxfUL label;
    mxf_get_ul(element, &label);
    EXPECT_TRUE(mxf_equals_ul(&label, &g_BWFClipWrapped_label));
    // With a count of 2, index 2 is the first one out of range and is refused.
    EXPECT_FALSE(mxf_get_array_item_element(p, &MXF_ITEM_K(Preface, EssenceContainers), 2, &element));
    ASSERT_TRUE(mxf_get_array_item_count(p, &MXF_ITEM_K(Preface, DMSchemes), &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(mxf_have_item(p, &MXF_ITEM_K(Preface, Dictionary)));

    MXFMetadataSet* seg;
    ASSERT_TRUE(mxf_find_singular_set_by_key(in.hm, &MXF_SET_K(DMSegment), &seg));
    mxfPosition position;
    ASSERT_TRUE(mxf_get_position_item(seg, &MXF_ITEM_K(DMSegment, EventStartPosition), &position));
    EXPECT_EQ(position, 1234567890123ll);
    RGBColor color;
    ASSERT_TRUE(mxf_avid_get_rgb_color_item(seg, &MXF_ITEM_K(DMSegment, CommentMarkerColor), &color));
    EXPECT_EQ(color.red, 41471);
    EXPECT_EQ(color.blue, 6564);
    ASSERT_TRUE(mxf_get_array_item_element(seg, &MXF_ITEM_K(DMSegment, TrackIDs), 0, &element));
    uint32_t id;
    mxf_get_uint32(element, &id);
    EXPECT_EQ(id, 7u);
}

// Patches one byte at a time in a valid image and checks whether reading still succeeds. The first
// row writes the value already there and proves that the offsets are right; the other rows break
// one length or count each.
TEST(header_metadata, damaged_sets_fail_cleanly) {
    model out;
    MXFMetadataSet* preface;
    ASSERT_TRUE(mxf_create_set(out.hm, &MXF_SET_K(Preface), &preface));
    // Together with the InstanceUID this makes two items, hence two primer entries. The set value
    // is 28 bytes: 2 + 2 + 16 for the InstanceUID and 2 + 2 + 4 for this number.
    ASSERT_TRUE(mxf_set_uint32_item(preface, &MXF_ITEM_K(Preface, ObjectModelVersion), 1));
    scratch_dir dir;
    const std::vector<uint8_t> data = write_header(out.hm, dir);
    // Key, 9-byte length, entry count and entry size of 4 bytes each, then two entries of 18 bytes
    // (a 2-byte tag and a 16-byte key): 69 bytes in all. Another item in the Preface would shift
    // the offsets that follow.
    const size_t primerLen = 16 + 9 + 8 + 18 * 2;
    // The set's own key and length come before its value, which therefore starts at 69 + 25 = 94.
    // The InstanceUID item takes the first 20 bytes of it, so the second item starts at setValue +
    // 20.
    const size_t setValue = primerLen + 16 + 9;
    struct row {
        size_t at;
        uint8_t value;
        bool ok;
    } rows[] = {
        {setValue + 2, 0x00, true},     // InstanceUID item length 16 -> 0x0010 still
        {setValue + 3, 0xff, false},    // the item runs past its set
        {setValue + 20 + 3, 0x05, false},  // the last item ends past the set
        {primerLen - 18 * 2 - 1, 0x13, false},  // primer entry size other than 18
        {primerLen - 18 * 2 - 5, 0x50, false},  // primer count past the pack
        {setValue - 1, 0xff, false},    // set length past the header metadata
    };
    for (const row& r : rows) {
        // A fresh copy and a fresh model for each row, so neither an earlier patch nor a partly
        // read set affects the next result.
        std::vector<uint8_t> damaged = data;
        damaged[r.at] = r.value;
        model in;
        EXPECT_EQ(read_header(damaged, in.hm), r.ok ? 1 : 0) << r.at;
    }
    // An item whose tag the primer lacks is dropped.
    std::vector<uint8_t> unknown = data;
    // Changes the high byte of the second item's tag. Its length stays intact, so the reader can
    // step over the item and the set still loads.
    unknown[setValue + 20] = 0x7e;
    model in;
    ASSERT_TRUE(read_header(unknown, in.hm));
    MXFMetadataSet* p;
    ASSERT_TRUE(mxf_find_singular_set_by_key(in.hm, &MXF_SET_K(Preface), &p));
    EXPECT_FALSE(mxf_have_item(p, &MXF_ITEM_K(Preface, ObjectModelVersion)));
    // Typed getters check lengths.
    uint64_t wide;
    uint8_t narrow;
    // The item in the writing model holds 4 bytes; a getter for 8 bytes or for 1 byte must refuse
    // it instead of widening or cutting the value.
    EXPECT_FALSE(mxf_get_uint64_item(preface, &MXF_ITEM_K(Preface, ObjectModelVersion), &wide));
    EXPECT_FALSE(mxf_get_uint8_item(preface, &MXF_ITEM_K(Preface, ObjectModelVersion), &narrow));
}

// Both inputs are backed by as many bytes as they claim, so a check against the file size alone
// would let them through. The refusal has to come from the limits on entries and set size.
TEST(header_metadata, oversized_primer_and_sets_are_refused_before_allocation) {
    // A primer of more entries than there are local tags, each entry well-formed.
    const uint32_t count = 65537;
    // Local tags are 16 bits wide, which allows 65536 different values; 65537 entries is one more
    // than that. The first 8 bytes hold the count and the entry size.
    std::vector<uint8_t> primer(8 + size_t(count) * 18);
    mxf_set_uint32(count, primer.data());
    mxf_set_uint32(18, primer.data() + 4);
    MXFFile* file;
    ASSERT_TRUE(mxf_mem_file_open_read(primer.data(), int64_t(primer.size()), &file));
    MXFPrimerPack* pack = nullptr;
    EXPECT_FALSE(mxf_read_primer_pack(file, primer.size(), &pack));
    EXPECT_EQ(pack, nullptr);
    mxf_file_close(&file);
    // A set claiming more than 1024 items of 64 KiB, in a file that has the bytes.
    std::vector<uint8_t> big((size_t(65) << 20) + 64);
    model m;
    // No header is read into this model, so it gets an empty primer pack by hand before
    // mxf_read_set is called directly.
    ASSERT_TRUE(mxf_create_primer_pack(&m.hm->primerPack));
    ASSERT_TRUE(mxf_mem_file_open_read(big.data(), int64_t(big.size()), &file));
    MXFMetadataSet* set = nullptr;
    EXPECT_FALSE(mxf_read_set(file, m.hm, &MXF_SET_K(Preface), big.size() - 64, &set));
    // A refused set must not stay behind in the header metadata's list.
    EXPECT_EQ(mxf_get_list_length(&m.hm->sets), 0);
    mxf_file_close(&file);
}

// Inheritance is tested over one level and over several, between sibling branches, and for a key
// that the data model does not define, which is a subclass of nothing.
TEST(header_metadata, subclasses_follow_the_class_tree) {
    model m;
    struct row {
        const mxfKey* set;
        const mxfKey* parent;
        int is;
    } rows[] = {
        {&MXF_SET_K(CDCIEssenceDescriptor), &MXF_SET_K(GenericPictureEssenceDescriptor), 1},
        {&MXF_SET_K(CDCIEssenceDescriptor), &MXF_SET_K(FileDescriptor), 1},
        {&MXF_SET_K(WaveAudioDescriptor), &MXF_SET_K(GenericSoundEssenceDescriptor), 1},
        {&MXF_SET_K(WaveAudioDescriptor), &MXF_SET_K(GenericPictureEssenceDescriptor), 0},
        {&MXF_SET_K(TapeDescriptor), &MXF_SET_K(FileDescriptor), 0},
        {&MXF_SET_K(ImportDescriptor), &MXF_SET_K(PhysicalDescriptor), 1},
        {&MXF_SET_K(MaterialPackage), &MXF_SET_K(GenericPackage), 1},
        {&MXF_SET_K(SourceClip), &MXF_SET_K(StructuralComponent), 1},
        {&MXF_SET_K(Preface), &MXF_SET_K(InterchangeObject), 1},
        {&g_Null_Key, &MXF_SET_K(InterchangeObject), 0},
    };
    for (const row& r : rows) {
        EXPECT_EQ(mxf_is_subclass_of(m.dataModel, r.set, r.parent), r.is);
    }
    // Avid classes are known only with the extensions.
    MXFDataModel* plain;
    // Built without the Avid step and outside the model struct, so this test has to finalise and
    // free it itself.
    ASSERT_TRUE(mxf_load_data_model(&plain));
    ASSERT_TRUE(mxf_finalise_data_model(plain));
    EXPECT_EQ(mxf_find_set_def(plain, &MXF_SET_K(TaggedValue)), nullptr);
    EXPECT_NE(mxf_find_set_def(m.dataModel, &MXF_SET_K(TaggedValue)), nullptr);
    mxf_free_data_model(&plain);
}

// Writes two segments into one file, one with a fixed edit unit size and no entries, one with an
// entry array, then reads them back in the same order.
TEST(index_table, constant_and_variable_segments_read_back) {
    scratch_dir dir;
    std::string path = dir.path("index.bin");
    MXFFile* file;
    ASSERT_TRUE(mxf_disk_file_open_new(path.c_str(), &file));
    MXFIndexTableSegment* cbr;
    ASSERT_TRUE(mxf_create_index_table_segment(&cbr));
    cbr->indexEditRate = {25, 1};
    cbr->indexDuration = 1500;
    // A fixed size lets a reader compute any offset as edit unit times byte count, so this segment
    // needs no entries.
    cbr->editUnitByteCount = 606208;
    cbr->indexSID = 2;
    cbr->bodySID = 1;
    ASSERT_TRUE(mxf_write_index_table_segment(file, cbr));
    // Variable sizes: offsets 0, 1000, 3000, 4500 written after Avid's array header.
    MXFIndexTableSegment* vbr;
    ASSERT_TRUE(mxf_create_index_table_segment(&vbr));
    vbr->indexEditRate = {25, 1};
    // Three edit units but four offsets: the last one marks the end, which gives the units sizes
    // of 1000, 2000 and 1500 bytes.
    vbr->indexDuration = 3;
    vbr->indexSID = 2;
    vbr->bodySID = 1;
    const uint64_t offsets[] = {0, 1000, 3000, 4500};
    // The entries go straight to the file and are not added to vbr in memory. The segment header,
    // the array header and the loop must agree on the count of 4, and must come in this order.
    ASSERT_TRUE(mxf_write_index_table_segment_header(file, vbr, 0, 4));
    ASSERT_TRUE(mxf_avid_write_index_entry_array_header(file, 0, 0, 4));
    for (uint64_t offset : offsets) {
        MXFIndexEntry entry = {0, 0, 0x80, offset, nullptr, nullptr};
        ASSERT_TRUE(mxf_write_index_entry(file, 0, 0, &entry));
    }
    mxf_file_close(&file);

    std::vector<uint8_t> data = read_file(path);
    MXFFile* in;
    ASSERT_TRUE(mxf_mem_file_open_read(data.data(), int64_t(data.size()), &in));
    for (int i = 0; i < 2; i++) {
        mxfKey key;
        uint8_t llen;
        uint64_t len;
        ASSERT_TRUE(mxf_read_kl(in, &key, &llen, &len));
        EXPECT_TRUE(mxf_is_index_table_segment(&key));
        MXFIndexTableSegment* s;
        ASSERT_TRUE(mxf_read_index_table_segment(in, len, &s));
        // Both originals stay alive until the end of the test because the segments read back are
        // compared with them.
        const MXFIndexTableSegment* written = i == 0 ? cbr : vbr;
        EXPECT_TRUE(mxf_equals_uuid(&s->instanceUID, &written->instanceUID));
        EXPECT_EQ(s->indexDuration, written->indexDuration);
        EXPECT_EQ(s->editUnitByteCount, written->editUnitByteCount);
        EXPECT_EQ(s->indexSID, 2u);
        EXPECT_EQ(s->bodySID, 1u);
        // Fatal on a mismatch, as a longer list would index past the end of offsets in the loop
        // below.
        ASSERT_EQ(mxf_get_list_length(&s->indexEntryArray), i == 0 ? 0 : 4);
        for (long e = 0; e < mxf_get_list_length(&s->indexEntryArray); e++) {
            const MXFIndexEntry* entry = static_cast<const MXFIndexEntry*>(mxf_get_list_element(&s->indexEntryArray, e));
            EXPECT_EQ(entry->streamOffset, offsets[e]);
            EXPECT_EQ(entry->flags, 0x80);
        }
        mxf_free_index_table_segment(&s);
    }
    // Both reads must end exactly at the end of their segment; the second key would otherwise be
    // read from the wrong place.
    EXPECT_EQ(mxf_file_tell(in), int64_t(data.size()));
    mxf_file_close(&in);
    mxf_free_index_table_segment(&cbr);
    mxf_free_index_table_segment(&vbr);
}

}  // namespace
}  // namespace mxf_test
