/*
 * Maps two-byte local tags to the 16-byte item ULs they stand for, in both directions, and moves
 * that table to and from a file. Each entry sits in a list that owns it and keeps registration
 * order, while a table indexed by tag holds a second, borrowed pointer to it. Tag lookups are
 * therefore a single array read and key lookups walk the list. Registering an item checks both
 * views before adding, so one tag never names two items. A pack read from a file is an ordinary
 * pack, and more items can be registered in it.
 */
#include "avid_mxf/mxf/mxf_primer.h"

#include <cstdlib>

#include "avid_mxf/mxf/mxf_labels.h"
#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"

namespace {

// Bytes of one entry in the file: 2 for the tag and 16 for the UL.
const uint32_t PRIMER_ENTRY_LEN = 18;

// The index needs no range check, since a 16-bit tag cannot exceed the table's 65536 slots.
MXFPrimerPackEntry* find_by_tag(const MXFPrimerPack* primerPack, mxfLocalTag localTag) {
    return primerPack->byTag[localTag];
}

// Linear in the number of entries. If a pack read from a file lists one UL under two tags, the
// earlier entry wins.
MXFPrimerPackEntry* find_by_key(const MXFPrimerPack* primerPack, const mxfKey* key) {
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &primerPack->entries);
    while (mxf_next_list_iter_element(&iter)) {
        MXFPrimerPackEntry* entry = static_cast<MXFPrimerPackEntry*>(mxf_get_iter_element(&iter));
        if (mxf_equals_ul(&entry->uid, key)) {
            return entry;
        }
    }
    return nullptr;
}

// Adds to the list first and the tag table second, so a failed append leaves no dangling pointer
// in the table. The caller must have checked that the tag is free, because the slot is
// overwritten.
int add_entry(MXFPrimerPack* primerPack, const mxfUL* itemKey, mxfLocalTag localTag) {
    MXFPrimerPackEntry* entry = static_cast<MXFPrimerPackEntry*>(malloc(sizeof(MXFPrimerPackEntry)));
    CHK_ORET(entry != nullptr);
    entry->localTag = localTag;
    entry->uid = *itemKey;
    if (!mxf_append_list_element(&primerPack->entries, entry)) {
        free(entry);
        return 0;
    }
    primerPack->byTag[localTag] = entry;
    return 1;
}

}  // namespace

int mxf_create_primer_pack(MXFPrimerPack** primerPack) {
    MXFPrimerPack* p = static_cast<MXFPrimerPack*>(calloc(1, sizeof(MXFPrimerPack)));
    CHK_ORET(p != nullptr);
    // Zeroed memory makes every tag start out as unused.
    p->byTag = static_cast<MXFPrimerPackEntry**>(calloc(65536, sizeof(MXFPrimerPackEntry*)));
    if (p->byTag == nullptr) {
        free(p);
        MXF_CHECK_LOG(p->byTag != nullptr);
        return 0;
    }
    mxf_initialise_list(&p->entries, free);
    p->nextDynamicTag = 0xffff;
    *primerPack = p;
    return 1;
}

void mxf_free_primer_pack(MXFPrimerPack** primerPack) {
    if (*primerPack == nullptr) {
        return;
    }
    // The list frees the entries, so the tag table's pointers are not freed one by one.
    mxf_clear_list(&(*primerPack)->entries);
    free((*primerPack)->byTag);
    free(*primerPack);
    *primerPack = nullptr;
}

int mxf_register_primer_entry(MXFPrimerPack* primerPack, const mxfUL* itemKey, mxfLocalTag localTag,
                              mxfLocalTag* assignedTag) {
    const MXFPrimerPackEntry* existing = find_by_key(primerPack, itemKey);
    if (existing != nullptr) {
        *assignedTag = existing->localTag;
        return 1;
    }
    if (localTag == 0) {
        // Static registrations and packs read from a file may already hold tags in the dynamic
        // range, so taken ones are stepped over. With 0xffff and 0xfffe in use, the next item gets
        // 0xfffd.
        while (primerPack->nextDynamicTag >= 0x8000 && find_by_tag(primerPack, primerPack->nextDynamicTag) != nullptr) {
            primerPack->nextDynamicTag--;
        }
        // Once 0x8000 has been handed out the counter rests at 0x7fff and every later dynamic
        // request fails here.
        CHK_ORET(primerPack->nextDynamicTag >= 0x8000);
        localTag = primerPack->nextDynamicTag--;
    } else {
        CHK_ORET(find_by_tag(primerPack, localTag) == nullptr);
    }
    CHK_ORET(add_entry(primerPack, itemKey, localTag));
    *assignedTag = localTag;
    return 1;
}

int mxf_get_item_key(const MXFPrimerPack* primerPack, mxfLocalTag localTag, mxfKey* key) {
    const MXFPrimerPackEntry* entry = find_by_tag(primerPack, localTag);
    if (entry == nullptr) {
        return 0;
    }
    *key = entry->uid;
    return 1;
}

int mxf_get_item_tag(const MXFPrimerPack* primerPack, const mxfKey* key, mxfLocalTag* localTag) {
    const MXFPrimerPackEntry* entry = find_by_key(primerPack, key);
    if (entry == nullptr) {
        return 0;
    }
    *localTag = entry->localTag;
    return 1;
}

int mxf_write_primer_pack(MXFFile* mxfFile, const MXFPrimerPack* primerPack) {
    uint32_t count = static_cast<uint32_t>(mxf_get_list_length(&primerPack->entries));
    // The length covers the count and entry size fields plus the entries: 3 entries give 8 + 3 *
    // 18 = 62.
    CHK_ORET(mxf_write_kl(mxfFile, &g_PrimerPack_key, 8 + static_cast<uint64_t>(count) * PRIMER_ENTRY_LEN));
    CHK_ORET(mxf_write_uint32(mxfFile, count));
    CHK_ORET(mxf_write_uint32(mxfFile, PRIMER_ENTRY_LEN));
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &primerPack->entries);
    while (mxf_next_list_iter_element(&iter)) {
        const MXFPrimerPackEntry* entry = static_cast<const MXFPrimerPackEntry*>(mxf_get_iter_element(&iter));
        CHK_ORET(mxf_write_uint16(mxfFile, entry->localTag));
        CHK_ORET(mxf_write_ul(mxfFile, &entry->uid));
    }
    return 1;
}

int mxf_read_primer_pack(MXFFile* mxfFile, uint64_t len, MXFPrimerPack** primerPack) {
    uint32_t count;
    uint32_t itemLen;
    CHK_ORET(len >= 8);
    CHK_ORET(mxf_read_uint32(mxfFile, &count));
    CHK_ORET(mxf_read_uint32(mxfFile, &itemLen));
    // An empty batch may state any entry size, as no entry is read with it.
    CHK_ORET(count == 0 || itemLen == PRIMER_ENTRY_LEN);
    // Local tags are 16 bits: a longer primer is damage.
    CHK_ORET(count <= 65536);
    // The product is taken in 64 bits, and the subtraction cannot wrap because len is at least 8
    // by now.
    CHK_ORET(static_cast<uint64_t>(count) * PRIMER_ENTRY_LEN <= len - 8);
    MXFPrimerPack* p;
    CHK_ORET(mxf_create_primer_pack(&p));
    for (uint32_t i = 0; i < count; i++) {
        mxfLocalTag tag;
        mxfUL uid;
        if (!mxf_read_uint16(mxfFile, &tag) || !mxf_read_ul(mxfFile, &uid)) {
            mxf_free_primer_pack(&p);
            return 0;
        }
        // A tag listed twice keeps its first item.
        if (find_by_tag(p, tag) == nullptr && !add_entry(p, &uid, tag)) {
            mxf_free_primer_pack(&p);
            return 0;
        }
    }
    // Bytes of the value after the batch are skipped, leaving the file at the next KLV.
    uint64_t rest = len - 8 - static_cast<uint64_t>(count) * PRIMER_ENTRY_LEN;
    if (rest > 0 && !mxf_skip(mxfFile, rest)) {
        mxf_free_primer_pack(&p);
        return 0;
    }
    *primerPack = p;
    return 1;
}
