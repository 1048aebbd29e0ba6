// Partition packs (header, body, footer), KAG fill, header and index byte counts and the
// random index pack.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_file.h"
#include "avid_mxf/mxf/mxf_list.h"
#include "avid_mxf/mxf/mxf_types.h"

struct MXFPartition {
    mxfKey key;
    uint16_t majorVersion;  // 1
    uint16_t minorVersion;  // 2
    uint32_t kagSize;       // 1 by default
    uint64_t thisPartition;  // set when written
    uint64_t previousPartition;
    uint64_t footerPartition;
    uint64_t headerByteCount;
    uint64_t indexByteCount;
    uint32_t indexSID;
    uint64_t bodyOffset;
    uint32_t bodySID;
    mxfUL operationalPattern;
    MXFList essenceContainers;  // owned mxfUL*

    // Working state: file positions of the header and index marks (-1 when unmarked).
    int64_t headerMarkInPos;
    int64_t indexMarkInPos;
    MXFList* owner;  // the file's partition list it was appended to, or null
    int isWritten;   // 1 once written (thisPartition is then valid)
};

// The partitions of one file in file order (an MXFList owning its MXFPartition*).
typedef MXFList MXFFilePartitions;

int mxf_create_file_partitions(MXFFilePartitions** partitions);
void mxf_free_file_partitions(MXFFilePartitions** partitions);
void mxf_initialise_file_partitions(MXFFilePartitions* partitions);
void mxf_clear_file_partitions(MXFFilePartitions* partitions);

// A new partition: version 1.2, KAG 1, no operational pattern or essence containers, key
// unset (the caller sets it).
int mxf_create_partition(MXFPartition** partition);
void mxf_free_partition(MXFPartition** partition);
// Copies the fields of sourcePartition that a following partition shares: key, versions, KAG,
// operational pattern and essence containers (the offsets, counts and SIDs start at 0).
int mxf_create_from_partition(const MXFPartition* sourcePartition, MXFPartition** partition);
// New partitions appended to the file's list; the list keeps ownership.
int mxf_append_new_partition(MXFFilePartitions* partitions, MXFPartition** partition);
int mxf_append_new_from_partition(MXFFilePartitions* partitions, MXFPartition* sourcePartition,
                                  MXFPartition** partition);
int mxf_append_partition_esscont_label(MXFPartition* partition, const mxfUL* label);

// Writes the partition pack at the current position, recording it there (thisPartition) and
// taking previousPartition from the partition before it in the file's list, and
// footerPartition from the list's footer once it has been written.
int mxf_write_partition(MXFFile* mxfFile, MXFPartition* partition);
// Rewrites every written partition pack in place with the final previous and footer
// offsets and byte counts, then leaves the file position where it was.
int mxf_update_partitions(MXFFile* mxfFile, MXFFilePartitions* partitions);

// Reads a partition pack's value (the key and length already read); every field and the
// essence container batch are checked against len.
int mxf_read_partition(MXFFile* mxfFile, const mxfKey* key, uint64_t len, MXFPartition** partition);
// Reads the first KLV key and length of the file, allowing a run-in of up to 65535 bytes;
// fails unless it is a header partition pack.
int mxf_read_header_pp_kl(MXFFile* mxfFile, mxfKey* key, uint8_t* llen, uint64_t* len);
// Reads the next key and length, skipping KLV fill items.
int mxf_read_next_nonfiller_kl(MXFFile* mxfFile, mxfKey* key, uint8_t* llen, uint64_t* len);

// Fills from the current position to the next multiple of the partition's KAG (file-absolute);
// nothing when KAG is 1 or already aligned; when the gap is smaller than the smallest fill
// item the fill runs to the following multiple.
int mxf_fill_to_kag(MXFFile* mxfFile, MXFPartition* partition);

// Header and index marks: the byte counts become the bytes between start and end.
int mxf_mark_header_start(MXFFile* mxfFile, MXFPartition* partition);
int mxf_mark_header_end(MXFFile* mxfFile, MXFPartition* partition);
int mxf_mark_index_start(MXFFile* mxfFile, MXFPartition* partition);
int mxf_mark_index_end(MXFFile* mxfFile, MXFPartition* partition);

// Random index pack: one (BodySID, offset) entry per partition, then the pack's overall length.
int mxf_write_rip(MXFFile* mxfFile, MXFFilePartitions* partitions);

struct MXFRIPEntry {
    uint32_t bodySID;
    uint64_t thisPartition;
};
struct MXFRIP {
    MXFList entries;  // owned MXFRIPEntry*
};
// Reads the random index pack at the end of the file (any file position afterwards).
int mxf_read_rip(MXFFile* mxfFile, MXFRIP* rip);
void mxf_initialise_rip(MXFRIP* rip);
void mxf_clear_rip(MXFRIP* rip);
