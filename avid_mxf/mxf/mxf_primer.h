// The primer pack: the local tag to item UL table of the header metadata.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_file.h"
#include "avid_mxf/mxf/mxf_list.h"
#include "avid_mxf/mxf/mxf_types.h"

struct MXFPrimerPackEntry {
    mxfLocalTag localTag;
    mxfUL uid;
};

struct MXFPrimerPack {
    MXFList entries;           // owned MXFPrimerPackEntry*
    mxfLocalTag nextDynamicTag;  // dynamic tags count down from 0xffff to 0x8000
    MXFPrimerPackEntry** byTag;  // 65536 entries: the entry of each tag, or null
};

int mxf_create_primer_pack(MXFPrimerPack** primerPack);
void mxf_free_primer_pack(MXFPrimerPack** primerPack);
// Registers an item: an item already present keeps its tag; localTag 0 asks for a dynamic
// tag. The tag in use is returned through assignedTag. Fails when a static tag is taken by
// another item or the dynamic tags run out.
int mxf_register_primer_entry(MXFPrimerPack* primerPack, const mxfUL* itemKey, mxfLocalTag localTag,
                              mxfLocalTag* assignedTag);
int mxf_get_item_key(const MXFPrimerPack* primerPack, mxfLocalTag localTag, mxfKey* key);
int mxf_get_item_tag(const MXFPrimerPack* primerPack, const mxfKey* key, mxfLocalTag* localTag);
int mxf_write_primer_pack(MXFFile* mxfFile, const MXFPrimerPack* primerPack);
// Reads the primer pack's value (key and length read); the batch is checked against len.
int mxf_read_primer_pack(MXFFile* mxfFile, uint64_t len, MXFPrimerPack** primerPack);
