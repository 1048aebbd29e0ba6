// Index table segments (377M): constant edit unit size or an index entry per edit unit.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_file.h"
#include "avid_mxf/mxf/mxf_list.h"
#include "avid_mxf/mxf/mxf_types.h"

struct MXFDeltaEntry {
    int8_t posTableIndex;
    uint8_t slice;
    uint32_t elementData;
};

struct MXFIndexEntry {
    int8_t temporalOffset;
    int8_t keyFrameOffset;
    uint8_t flags;
    uint64_t streamOffset;
    uint32_t* sliceCPOffset;  // sliceCount values, may be null when sliceCount is 0
    mxfRational* posTable;    // posTableCount values, may be null when posTableCount is 0
};

struct MXFIndexTableSegment {
    mxfUUID instanceUID;
    mxfRational indexEditRate;
    mxfPosition indexStartPosition;
    mxfLength indexDuration;
    uint32_t editUnitByteCount;  // 0 for variable-size edit units
    uint32_t indexSID;
    uint32_t bodySID;
    uint8_t sliceCount;
    uint8_t posTableCount;
    MXFList deltaEntryArray;  // owned MXFDeltaEntry*
    MXFList indexEntryArray;  // owned MXFIndexEntry*
};

// A segment with a new InstanceUID and every other field 0.
int mxf_create_index_table_segment(MXFIndexTableSegment** segment);
void mxf_free_index_table_segment(MXFIndexTableSegment** segment);
int mxf_add_delta_entry(MXFIndexTableSegment* segment, int8_t posTableIndex, uint8_t slice, uint32_t elementData);
int mxf_add_index_entry(MXFIndexTableSegment* segment, int8_t temporalOffset, int8_t keyFrameOffset,
                        uint8_t flags, uint64_t streamOffset);

// Writes the whole segment: fixed items, then the delta and index entry arrays when present.
int mxf_write_index_table_segment(MXFFile* mxfFile, const MXFIndexTableSegment* segment);
// Writes the segment key, its length counting numDeltaEntries delta entries and
// numIndexEntries index entries to follow, and the fixed items. The delta entry array
// (when numDeltaEntries > 0) and the index entry array are then written by the caller: the
// index entries after the array header (mxf_avid_write_index_entry_array_header).
int mxf_write_index_table_segment_header(MXFFile* mxfFile, const MXFIndexTableSegment* segment,
                                         uint32_t numDeltaEntries, uint32_t numIndexEntries);
int mxf_write_delta_entry_array_header(MXFFile* mxfFile, uint32_t numDeltaEntries);
int mxf_write_delta_entry(MXFFile* mxfFile, const MXFDeltaEntry* entry);
// One index entry: 11 bytes, then sliceCount 4-byte offsets and posTableCount rationals.
int mxf_write_index_entry(MXFFile* mxfFile, uint8_t sliceCount, uint8_t posTableCount, const MXFIndexEntry* entry);
// Bytes of one index entry.
uint32_t mxf_get_index_entry_length(uint8_t sliceCount, uint8_t posTableCount);

// Reads a segment's value (key and length read), entries included; counts and sizes are
// checked against len.
int mxf_read_index_table_segment(MXFFile* mxfFile, uint64_t len, MXFIndexTableSegment** segment);
