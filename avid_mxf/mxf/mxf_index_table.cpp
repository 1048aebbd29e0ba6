/*
 * Builds index table segments in memory, writes them as a KLV of local tag, length and value
 * items, and parses them back. A segment owns two lists, delta entries and index entries, and its
 * slice and position table counts fix the size of an index entry, so they have to be set before
 * entries are added or lengths computed. Writing starts with a header whose KLV length already
 * covers both arrays, and the arrays must then follow with exactly the announced counts. Reading
 * loads the whole value into one buffer, then walks it item by item into a newly created segment.
 */
#include "avid_mxf/mxf/mxf_index_table.h"

#include <cstdlib>
#include <cstring>

#include "avid_mxf/mxf/mxf_header_metadata.h"
#include "avid_mxf/mxf/mxf_labels.h"
#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"

namespace {

// Local tags of the index table segment (377M).
const mxfLocalTag TAG_INSTANCE_UID = 0x3c0a;
const mxfLocalTag TAG_INDEX_EDIT_RATE = 0x3f0b;
const mxfLocalTag TAG_INDEX_START_POSITION = 0x3f0c;
const mxfLocalTag TAG_INDEX_DURATION = 0x3f0d;
const mxfLocalTag TAG_EDIT_UNIT_BYTE_COUNT = 0x3f05;
const mxfLocalTag TAG_INDEX_SID = 0x3f06;
const mxfLocalTag TAG_BODY_SID = 0x3f07;
const mxfLocalTag TAG_SLICE_COUNT = 0x3f08;
const mxfLocalTag TAG_POS_TABLE_COUNT = 0x3f0e;
const mxfLocalTag TAG_DELTA_ENTRY_ARRAY = 0x3f09;
const mxfLocalTag TAG_INDEX_ENTRY_ARRAY = 0x3f0a;

// Serialised size, not sizeof: one byte position table index, one byte slice and a 4-byte element
// offset. It has to agree with what mxf_write_delta_entry emits, because segment and array lengths
// are computed from it.
const uint32_t DELTA_ENTRY_LEN = 6;
// A segment read whole: far above any real segment (some 12 million index entries), far below
// what a damaged length could ask for.
const uint64_t MAX_SEGMENT_LENGTH = 128ull << 20;

// Releases an entry together with its two optional arrays. Either pointer may be null, when the
// matching count was 0 or an allocation failed, and free accepts that.
void free_index_entry(void* data) {
    MXFIndexEntry* entry = static_cast<MXFIndexEntry*>(data);
    free(entry->sliceCPOffset);
    free(entry->posTable);
    free(entry);
}

// Bytes of the fixed items.
uint64_t fixed_items_len(const MXFIndexTableSegment* segment) {
    // Each pair is the 4-byte tag and length followed by the value size, in the order the header
    // writer emits them. The sum is 85 bytes, or 90 with the position table count. An item added
    // to the writer must be added here too, or the KLV length will no longer match the bytes that
    // follow.
    uint64_t len = (4 + 16) + (4 + 8) + (4 + 8) + (4 + 8) + (4 + 4) + (4 + 4) + (4 + 4) + (4 + 1);
    if (segment->posTableCount > 0) {
        len += 4 + 1;
    }
    return len;
}

// Tag and length are 16 bits each, so a value written through here can't exceed 65535 bytes; the
// array writers check this before narrowing their length.
int write_local_tl(MXFFile* mxfFile, mxfLocalTag tag, uint16_t len) {
    return mxf_write_uint16(mxfFile, tag) && mxf_write_uint16(mxfFile, len);
}

}  // namespace

// The zeroed allocation gives every count, rate and position a starting value of 0; only the UUID
// and the two lists need explicit setup. The caller owns the result and releases it with
// mxf_free_index_table_segment.
int mxf_create_index_table_segment(MXFIndexTableSegment** segment) {
    MXFIndexTableSegment* s = static_cast<MXFIndexTableSegment*>(calloc(1, sizeof(MXFIndexTableSegment)));
    CHK_ORET(s != nullptr);
    mxf_generate_uuid(&s->instanceUID);
    mxf_initialise_list(&s->deltaEntryArray, free);
    // Index entries need their own release function because they hold nested arrays, while delta
    // entries are flat and plain free is enough.
    mxf_initialise_list(&s->indexEntryArray, free_index_entry);
    *segment = s;
    return 1;
}

// Accepts a null segment, which the reader's failure path relies on when creation itself did not
// succeed. The lists live inside the segment, so they are cleared before it is freed.
void mxf_free_index_table_segment(MXFIndexTableSegment** segment) {
    if (*segment == nullptr) {
        return;
    }
    mxf_clear_list(&(*segment)->deltaEntryArray);
    mxf_clear_list(&(*segment)->indexEntryArray);
    free(*segment);
    *segment = nullptr;
}

int mxf_add_delta_entry(MXFIndexTableSegment* segment, int8_t posTableIndex, uint8_t slice, uint32_t elementData) {
    MXFDeltaEntry* entry = static_cast<MXFDeltaEntry*>(malloc(sizeof(MXFDeltaEntry)));
    CHK_ORET(entry != nullptr);
    entry->posTableIndex = posTableIndex;
    entry->slice = slice;
    entry->elementData = elementData;
    // The list takes over the entry only when the append succeeds; until then it has to be freed
    // here.
    if (!mxf_append_list_element(&segment->deltaEntryArray, entry)) {
        free(entry);
        return 0;
    }
    return 1;
}

// The slice and position arrays are sized from the segment's counts at the moment of the call.
// Raising a count afterwards would make the writer index past the arrays of entries already added.
int mxf_add_index_entry(MXFIndexTableSegment* segment, int8_t temporalOffset, int8_t keyFrameOffset,
                        uint8_t flags, uint64_t streamOffset) {
    // Zeroed so that both array pointers are null until allocated, which lets the failure path
    // below free a half-built entry.
    MXFIndexEntry* entry = static_cast<MXFIndexEntry*>(calloc(1, sizeof(MXFIndexEntry)));
    CHK_ORET(entry != nullptr);
    entry->temporalOffset = temporalOffset;
    entry->keyFrameOffset = keyFrameOffset;
    entry->flags = flags;
    entry->streamOffset = streamOffset;
    if (segment->sliceCount > 0) {
        entry->sliceCPOffset = static_cast<uint32_t*>(calloc(segment->sliceCount, sizeof(uint32_t)));
    }
    if (segment->posTableCount > 0) {
        entry->posTable = static_cast<mxfRational*>(calloc(segment->posTableCount, sizeof(mxfRational)));
    }
    if ((segment->sliceCount > 0 && entry->sliceCPOffset == nullptr) ||
        (segment->posTableCount > 0 && entry->posTable == nullptr) ||
        !mxf_append_list_element(&segment->indexEntryArray, entry)) {
        free_index_entry(entry);
        MXF_CHECK_LOG(index entry allocation);
        return 0;
    }
    return 1;
}

// The 11 fixed bytes are three single-byte fields and the 8-byte stream offset; each slice adds a
// 4-byte offset and each position table entry a rational of two 4-byte integers. One slice and no
// position table gives 15, two slices and one position give 27.
uint32_t mxf_get_index_entry_length(uint8_t sliceCount, uint8_t posTableCount) {
    return 11u + 4u * sliceCount + 8u * posTableCount;
}

// Writes the key, the total length and the fixed items, but not the arrays. The caller must follow
// with the array headers and precisely the numbers of entries passed here, since the length
// already includes them.
int mxf_write_index_table_segment_header(MXFFile* mxfFile, const MXFIndexTableSegment* segment,
                                         uint32_t numDeltaEntries, uint32_t numIndexEntries) {
    uint64_t len = fixed_items_len(segment);
    // An empty array is left out altogether, so it adds nothing. Otherwise it costs 4 bytes of tag
    // and length and 8 bytes of count and element size: two delta entries add 4 + 8 + 12 = 24.
    if (numDeltaEntries > 0) {
        len += 4 + 8 + static_cast<uint64_t>(numDeltaEntries) * DELTA_ENTRY_LEN;
    }
    if (numIndexEntries > 0) {
        len += 4 + 8 +
               static_cast<uint64_t>(numIndexEntries) * mxf_get_index_entry_length(segment->sliceCount, segment->posTableCount);
    }
    CHK_ORET(mxf_write_kl(mxfFile, &g_IndexTableSegment_key, len));
    CHK_ORET(write_local_tl(mxfFile, TAG_INSTANCE_UID, 16));
    CHK_ORET(mxf_write_uuid(mxfFile, &segment->instanceUID));
    CHK_ORET(write_local_tl(mxfFile, TAG_INDEX_EDIT_RATE, 8));
    CHK_ORET(mxf_write_int32(mxfFile, segment->indexEditRate.numerator));
    CHK_ORET(mxf_write_int32(mxfFile, segment->indexEditRate.denominator));
    CHK_ORET(write_local_tl(mxfFile, TAG_INDEX_START_POSITION, 8));
    CHK_ORET(mxf_write_int64(mxfFile, segment->indexStartPosition));
    CHK_ORET(write_local_tl(mxfFile, TAG_INDEX_DURATION, 8));
    CHK_ORET(mxf_write_int64(mxfFile, segment->indexDuration));
    CHK_ORET(write_local_tl(mxfFile, TAG_EDIT_UNIT_BYTE_COUNT, 4));
    CHK_ORET(mxf_write_uint32(mxfFile, segment->editUnitByteCount));
    CHK_ORET(write_local_tl(mxfFile, TAG_INDEX_SID, 4));
    CHK_ORET(mxf_write_uint32(mxfFile, segment->indexSID));
    CHK_ORET(write_local_tl(mxfFile, TAG_BODY_SID, 4));
    CHK_ORET(mxf_write_uint32(mxfFile, segment->bodySID));
    CHK_ORET(write_local_tl(mxfFile, TAG_SLICE_COUNT, 1));
    CHK_ORET(mxf_write_uint8(mxfFile, segment->sliceCount));
    if (segment->posTableCount > 0) {
        CHK_ORET(write_local_tl(mxfFile, TAG_POS_TABLE_COUNT, 1));
        CHK_ORET(mxf_write_uint8(mxfFile, segment->posTableCount));
    }
    return 1;
}

int mxf_write_delta_entry_array_header(MXFFile* mxfFile, uint32_t numDeltaEntries) {
    uint64_t len = 8 + static_cast<uint64_t>(numDeltaEntries) * DELTA_ENTRY_LEN;
    // The local length is 16 bits, which allows at most 10921 delta entries (8 + 10921 * 6 =
    // 65534).
    CHK_ORET(len <= 0xffff);
    CHK_ORET(write_local_tl(mxfFile, TAG_DELTA_ENTRY_ARRAY, static_cast<uint16_t>(len)));
    CHK_ORET(mxf_write_uint32(mxfFile, numDeltaEntries));
    CHK_ORET(mxf_write_uint32(mxfFile, DELTA_ENTRY_LEN));
    return 1;
}

int mxf_write_delta_entry(MXFFile* mxfFile, const MXFDeltaEntry* entry) {
    CHK_ORET(mxf_write_int8(mxfFile, entry->posTableIndex));
    CHK_ORET(mxf_write_uint8(mxfFile, entry->slice));
    CHK_ORET(mxf_write_uint32(mxfFile, entry->elementData));
    return 1;
}

// The counts passed in must be those used for the segment length and the array's element size. An
// entry without slice or position arrays is padded with zeros so that it still has the full size.
int mxf_write_index_entry(MXFFile* mxfFile, uint8_t sliceCount, uint8_t posTableCount, const MXFIndexEntry* entry) {
    CHK_ORET(mxf_write_int8(mxfFile, entry->temporalOffset));
    CHK_ORET(mxf_write_int8(mxfFile, entry->keyFrameOffset));
    CHK_ORET(mxf_write_uint8(mxfFile, entry->flags));
    CHK_ORET(mxf_write_uint64(mxfFile, entry->streamOffset));
    for (uint8_t i = 0; i < sliceCount; i++) {
        CHK_ORET(mxf_write_uint32(mxfFile, entry->sliceCPOffset != nullptr ? entry->sliceCPOffset[i] : 0));
    }
    for (uint8_t i = 0; i < posTableCount; i++) {
        const mxfRational zero = {0, 0};
        const mxfRational* pos = entry->posTable != nullptr ? &entry->posTable[i] : &zero;
        CHK_ORET(mxf_write_int32(mxfFile, pos->numerator));
        CHK_ORET(mxf_write_int32(mxfFile, pos->denominator));
    }
    return 1;
}

int mxf_write_index_table_segment(MXFFile* mxfFile, const MXFIndexTableSegment* segment) {
    uint32_t numDelta = static_cast<uint32_t>(mxf_get_list_length(&segment->deltaEntryArray));
    uint32_t numIndex = static_cast<uint32_t>(mxf_get_list_length(&segment->indexEntryArray));
    CHK_ORET(mxf_write_index_table_segment_header(mxfFile, segment, numDelta, numIndex));
    MXFListIterator iter;
    if (numDelta > 0) {
        CHK_ORET(mxf_write_delta_entry_array_header(mxfFile, numDelta));
        mxf_initialise_list_iter(&iter, &segment->deltaEntryArray);
        while (mxf_next_list_iter_element(&iter)) {
            CHK_ORET(mxf_write_delta_entry(mxfFile, static_cast<const MXFDeltaEntry*>(mxf_get_iter_element(&iter))));
        }
    }
    if (numIndex > 0) {
        // The same 16-bit limit applies here: with no slices or positions, 5957 entries of 11
        // bytes fill the length exactly (8 + 65527 = 65535), and one more fails.
        uint64_t len = 8 + static_cast<uint64_t>(numIndex) * mxf_get_index_entry_length(segment->sliceCount, segment->posTableCount);
        CHK_ORET(len <= 0xffff);
        CHK_ORET(write_local_tl(mxfFile, TAG_INDEX_ENTRY_ARRAY, static_cast<uint16_t>(len)));
        CHK_ORET(mxf_write_uint32(mxfFile, numIndex));
        CHK_ORET(mxf_write_uint32(mxfFile, mxf_get_index_entry_length(segment->sliceCount, segment->posTableCount)));
        mxf_initialise_list_iter(&iter, &segment->indexEntryArray);
        while (mxf_next_list_iter_element(&iter)) {
            CHK_ORET(mxf_write_index_entry(mxfFile, segment->sliceCount, segment->posTableCount,
                                           static_cast<const MXFIndexEntry*>(mxf_get_iter_element(&iter))));
        }
    }
    return 1;
}

// Expects the key and length to have been read, with the file positioned at the first byte of the
// value. The segment is handed to the caller only on success; on failure *segment is left
// untouched.
int mxf_read_index_table_segment(MXFFile* mxfFile, uint64_t len, MXFIndexTableSegment** segment) {
    int64_t pos = mxf_file_tell(mxfFile);
    int64_t size = mxf_file_size(mxfFile);
    // The length is compared with what remains in the file before any memory is requested. The
    // upper limit also keeps the cast to 32 bits in the read below lossless.
    CHK_ORET(pos >= 0 && size >= pos && len <= static_cast<uint64_t>(size - pos) && len <= MAX_SEGMENT_LENGTH);
    // malloc(0) may return null, which would be mistaken for running out of memory, so an empty
    // value still asks for one byte.
    uint8_t* data = static_cast<uint8_t*>(malloc(len > 0 ? len : 1));
    CHK_ORET(data != nullptr);
    // Declared ahead of the first goto because C++ does not allow a jump past an initialised
    // variable in the same scope. The null start lets the failure path free the segment whether or
    // not it was created.
    MXFIndexTableSegment* s = nullptr;
    uint64_t p = 0;
    if (mxf_file_read(mxfFile, data, static_cast<uint32_t>(len)) != len || !mxf_create_index_table_segment(&s)) {
        goto fail;
    }
    // p never exceeds len at this test, so len - p can't wrap in the checks below. One to three
    // trailing bytes are too short for a tag and length and are ignored.
    while (p + 4 <= len) {
        uint16_t tag;
        uint16_t itemLen;
        mxf_get_uint16(data + p, &tag);
        mxf_get_uint16(data + p + 2, &itemLen);
        p += 4;
        const uint8_t* v = data + p;
        uint64_t valueLen = itemLen;
        // Tested before the general length check because itemLen is not used for this array. For
        // example, 10000 entries of 11 bytes take 110008 bytes, more than 16 bits can express.
        if (tag == TAG_INDEX_ENTRY_ARRAY && len - p >= 8) {
            // Avid's index entry array may carry a saturated local length: the batch header counts.
            uint32_t count;
            uint32_t entryLen;
            mxf_get_uint32(v, &count);
            mxf_get_uint32(v + 4, &entryLen);
            // The product is formed in 64 bits, where two 32-bit factors plus 8 can't overflow, so
            // a huge count is caught by the comparison with the remaining bytes.
            uint64_t need = 8 + static_cast<uint64_t>(count) * entryLen;
            // Every entry must hold at least the 11 fixed bytes, since the loop reads up to offset
            // 10 of each.
            if (entryLen < 11 || need > len - p) {
                goto fail;
            }
            for (uint32_t i = 0; i < count; i++) {
                // The stride is the entry length stated in the file, so entries longer than the 11
                // bytes decoded here are still stepped over correctly.
                const uint8_t* e = v + 8 + static_cast<uint64_t>(i) * entryLen;
                uint64_t offset;
                mxf_get_uint64(e + 3, &offset);
                if (!mxf_add_index_entry(s, static_cast<int8_t>(e[0]), static_cast<int8_t>(e[1]), e[2], offset)) {
                    goto fail;
                }
            }
            valueLen = need;
        } else if (itemLen > len - p) {
            goto fail;
        } else if (tag == TAG_INSTANCE_UID && itemLen == 16) {
            // A known tag is decoded only when its length is the expected one; otherwise, as with
            // an unrecognised tag, the value is skipped. This replaces the UUID generated at
            // creation, which stays if the item is absent.
            mxf_get_uuid(v, &s->instanceUID);
        } else if (tag == TAG_INDEX_EDIT_RATE && itemLen == 8) {
            mxf_get_rational(v, &s->indexEditRate);
        } else if (tag == TAG_INDEX_START_POSITION && itemLen == 8) {
            mxf_get_int64(v, &s->indexStartPosition);
        } else if (tag == TAG_INDEX_DURATION && itemLen == 8) {
            mxf_get_int64(v, &s->indexDuration);
        } else if (tag == TAG_EDIT_UNIT_BYTE_COUNT && itemLen == 4) {
            mxf_get_uint32(v, &s->editUnitByteCount);
        } else if (tag == TAG_INDEX_SID && itemLen == 4) {
            mxf_get_uint32(v, &s->indexSID);
        } else if (tag == TAG_BODY_SID && itemLen == 4) {
            mxf_get_uint32(v, &s->bodySID);
        } else if (tag == TAG_SLICE_COUNT && itemLen == 1) {
            s->sliceCount = v[0];
        } else if (tag == TAG_POS_TABLE_COUNT && itemLen == 1) {
            s->posTableCount = v[0];
        }
        // Advances by the item's own length, or by the size computed from the batch header for the
        // index entry array. Both were checked against the remaining bytes, which keeps p within
        // len.
        p += valueLen;
    }
    free(data);
    *segment = s;
    return 1;

// Shared exit for every failure after the buffer was allocated: it drops the partly filled segment
// with any entries already added, then the buffer.
fail:
    MXF_CHECK_LOG(read index table segment);
    mxf_free_index_table_segment(&s);
    free(data);
    return 0;
}
