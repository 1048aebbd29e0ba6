// Keys and labels of the KLV structure, operational patterns, data definitions and essence
// containers. Set and item keys come from the data model (mxf_data_model.h).
#pragma once

#include "avid_mxf/mxf/mxf_types.h"

// Partition packs (377M): byte 13 is 02 header, 03 body, 04 footer; byte 14 is 01 open
// incomplete, 02 closed incomplete, 03 open complete, 04 closed complete.
extern const mxfKey g_OpenIncompleteHeaderPartition_key;
extern const mxfKey g_ClosedIncompleteHeaderPartition_key;
extern const mxfKey g_OpenCompleteHeaderPartition_key;
extern const mxfKey g_ClosedCompleteHeaderPartition_key;
extern const mxfKey g_OpenIncompleteBodyPartition_key;
extern const mxfKey g_ClosedIncompleteBodyPartition_key;
extern const mxfKey g_OpenCompleteBodyPartition_key;
extern const mxfKey g_ClosedCompleteBodyPartition_key;
extern const mxfKey g_ClosedIncompleteFooterPartition_key;
extern const mxfKey g_ClosedCompleteFooterPartition_key;

extern const mxfKey g_PrimerPack_key;
extern const mxfKey g_KLVFill_key;
extern const mxfKey g_RandomIndexPack_key;
extern const mxfKey g_IndexTableSegment_key;

// Operational patterns.
extern const mxfUL g_OP1A_label;
extern const mxfUL g_OPAtom_label;                      // 1 track, 1 source clip
extern const mxfUL g_OPAtom_NTracks_NSourceClips_label;  // 06.0e.2b.34.04.01.01.02.0d.01.02.01.10.03.00.00

// Data definitions (SMPTE), and the legacy AAF ones of older Avid files.
extern const mxfUL g_PictureDataDef_label;
extern const mxfUL g_SoundDataDef_label;
extern const mxfUL g_TimecodeDataDef_label;
extern const mxfUL g_DescriptiveMetadataDataDef_label;
extern const mxfUL g_LegacyPictureDataDef_label;
extern const mxfUL g_LegacySoundDataDef_label;
extern const mxfUL g_LegacyTimecodeDataDef_label;

// Descriptive metadata scheme of the Avid Preface (DMS-1).
extern const mxfUL g_DMS1_label;

// Essence containers and codings.
extern const mxfUL g_AvidAAFKLVEssenceContainer_label;  // 06.0e.2b.34.01.01.01.ff.4b.46.41.41.00.0d.4d.4f
extern const mxfUL g_GenericContainerMultiple_label;
extern const mxfUL g_VC3Coding_label;                    // 06.0e.2b.34.04.01.01.01.0e.04.02.01.02.04.01.00
extern const mxfUL g_BWFClipWrapped_label;
extern const mxfUL g_AES3ClipWrapped_label;

// Element keys: the DNxHD clip-wrapped element with track number 0x15010601.
extern const mxfKey g_DNxHDClipWrappedEssenceElement_key;

int mxf_is_partition_pack(const mxfKey* key);
int mxf_is_header_partition_pack(const mxfKey* key);
int mxf_is_body_partition_pack(const mxfKey* key);
int mxf_is_footer_partition_pack(const mxfKey* key);
// 1 for a closed and complete partition pack key.
int mxf_partition_is_closed_complete(const mxfKey* key);
int mxf_is_filler(const mxfKey* key);
int mxf_is_primer_pack(const mxfKey* key);
// Header metadata starts with the primer pack.
int mxf_is_header_metadata(const mxfKey* key);
int mxf_is_index_table_segment(const mxfKey* key);
// Operational pattern tests ignore the registry version byte.
int mxf_is_op_atom(const mxfUL* label);
int mxf_is_op_1a(const mxfUL* label);
// Data definitions, SMPTE or legacy.
int mxf_is_picture(const mxfUL* label);
int mxf_is_sound(const mxfUL* label);
int mxf_is_timecode(const mxfUL* label);
// A generic container essence element key (06.0e.2b.34.01.02.01.01.0d.01.03.01 or Avid 0e.04.03.01).
int mxf_is_gc_essence_element(const mxfKey* key);
