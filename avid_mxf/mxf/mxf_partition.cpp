/*
 * Writes and reads MXF partition packs and the random index pack, and keeps the partitions of a
 * file in an owning list. A writer appends partitions in file order, writes each pack where the
 * file then stands, and marks the start and end of header metadata and index data to get their
 * byte counts. Offsets to later partitions and those byte counts aren't known when a pack is first
 * written, so mxf_update_partitions goes back and rewrites the packs once they are. The isWritten
 * flag decides which partitions count for links, updates and the random index pack.
 */
#include "avid_mxf/mxf/mxf_partition.h"

#include <cstdlib>
#include <cstring>

#include "avid_mxf/mxf/mxf_labels.h"
#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"

namespace {

// Bytes before the essence container labels: versions 2 + 2, KAG size 4, five 64-bit values 40,
// index SID 4, body offset 8, body SID 4, operational pattern 16, and the label count and label
// size 4 + 4, together 88.
const uint32_t PARTITION_FIXED_LEN = 88;
// Entries of a random index pack read back: one per partition, far more than any file has.
const uint64_t MAX_RIP_ENTRIES = 1u << 20;

void free_partition_in_list(void* data) {
    MXFPartition* partition = static_cast<MXFPartition*>(data);
    mxf_free_partition(&partition);
}

void free_rip_entry(void* data) {
    free(data);
}

// Takes over the partition whatever the outcome: the list owns it on success and it is freed on
// failure, so callers must not free it again.
int append_partition(MXFFilePartitions* partitions, MXFPartition* partition) {
    if (!mxf_append_list_element(partitions, partition)) {
        mxf_free_partition(&partition);
        return 0;
    }
    partition->owner = partitions;
    return 1;
}

const MXFPartition* find_written_footer(const MXFList* partitions) {
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, partitions);
    while (mxf_next_list_iter_element(&iter)) {
        const MXFPartition* p = static_cast<const MXFPartition*>(mxf_get_iter_element(&iter));
        // A footer that is appended but not yet written has no position, so it is passed over.
        if (p->isWritten && mxf_is_footer_partition_pack(&p->key)) {
            return p;
        }
    }
    return nullptr;
}

// Fills in the offsets that depend on the other partitions of the file.
void link_partition(MXFPartition* partition) {
    // A partition outside a list has no neighbours to look up, so its stored offsets stay as they
    // are.
    if (partition->owner == nullptr) {
        return;
    }
    const MXFPartition* previous = nullptr;
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, partition->owner);
    while (mxf_next_list_iter_element(&iter)) {
        const MXFPartition* p = static_cast<const MXFPartition*>(mxf_get_iter_element(&iter));
        if (p == partition) {
            break;
        }
        // Keeps the last written partition ahead of this one in list order, so the list must
        // follow file order. With none ahead, the offset becomes 0.
        if (p->isWritten) {
            previous = p;
        }
    }
    partition->previousPartition = previous != nullptr ? previous->thisPartition : 0;
    const MXFPartition* footer = find_written_footer(partition->owner);
    if (mxf_is_footer_partition_pack(&partition->key)) {
        partition->footerPartition = partition->thisPartition;
    } else {
        // Stays 0 until the footer is written. With a header at 0, a body at 1024 and a footer at
        // 9216, the first two packs get 0 at first and 9216 on update.
        partition->footerPartition = footer != nullptr ? footer->thisPartition : 0;
    }
}

int write_partition_pack(MXFFile* mxfFile, const MXFPartition* partition) {
    uint32_t count = static_cast<uint32_t>(mxf_get_list_length(&partition->essenceContainers));
    // The length must match the fields below byte for byte. Two labels give 88 + 32 = 120.
    CHK_ORET(mxf_write_kl(mxfFile, &partition->key, PARTITION_FIXED_LEN + 16ull * count));
    CHK_ORET(mxf_write_uint16(mxfFile, partition->majorVersion));
    CHK_ORET(mxf_write_uint16(mxfFile, partition->minorVersion));
    CHK_ORET(mxf_write_uint32(mxfFile, partition->kagSize));
    CHK_ORET(mxf_write_uint64(mxfFile, partition->thisPartition));
    CHK_ORET(mxf_write_uint64(mxfFile, partition->previousPartition));
    CHK_ORET(mxf_write_uint64(mxfFile, partition->footerPartition));
    CHK_ORET(mxf_write_uint64(mxfFile, partition->headerByteCount));
    CHK_ORET(mxf_write_uint64(mxfFile, partition->indexByteCount));
    CHK_ORET(mxf_write_uint32(mxfFile, partition->indexSID));
    CHK_ORET(mxf_write_uint64(mxfFile, partition->bodyOffset));
    CHK_ORET(mxf_write_uint32(mxfFile, partition->bodySID));
    CHK_ORET(mxf_write_ul(mxfFile, &partition->operationalPattern));
    CHK_ORET(mxf_write_uint32(mxfFile, count));
    // Size of one label, written even when the count is 0; mxf_read_partition insists on 16 when
    // there are labels.
    CHK_ORET(mxf_write_uint32(mxfFile, 16));
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &partition->essenceContainers);
    while (mxf_next_list_iter_element(&iter)) {
        CHK_ORET(mxf_write_ul(mxfFile, static_cast<const mxfUL*>(mxf_get_iter_element(&iter))));
    }
    return 1;
}

// The header and index marks: the start position, then the bytes written since it.
int mark_start(MXFFile* mxfFile, int64_t* markInPos) {
    *markInPos = mxf_file_tell(mxfFile);
    CHK_ORET(*markInPos >= 0);
    return 1;
}

int mark_end(MXFFile* mxfFile, int64_t markInPos, uint64_t* byteCount) {
    int64_t pos = mxf_file_tell(mxfFile);
    // Fails if the start was never marked, as the mark is then still -1, or if the file has moved
    // back before it.
    CHK_ORET(markInPos >= 0 && pos >= markInPos);
    *byteCount = static_cast<uint64_t>(pos - markInPos);
    return 1;
}

}  // namespace

int mxf_create_file_partitions(MXFFilePartitions** partitions) {
    return mxf_create_list(partitions, free_partition_in_list);
}

void mxf_free_file_partitions(MXFFilePartitions** partitions) {
    mxf_free_list(partitions);
}

void mxf_initialise_file_partitions(MXFFilePartitions* partitions) {
    mxf_initialise_list(partitions, free_partition_in_list);
}

void mxf_clear_file_partitions(MXFFilePartitions* partitions) {
    mxf_clear_list(partitions);
}

int mxf_create_partition(MXFPartition** partition) {
    // Zeroed memory leaves the partition unwritten, without an owner, and with all offsets, SIDs
    // and byte counts at 0.
    MXFPartition* p = static_cast<MXFPartition*>(calloc(1, sizeof(MXFPartition)));
    CHK_ORET(p != nullptr);
    p->majorVersion = 1;
    p->minorVersion = 2;
    p->kagSize = 1;
    // 0 is a valid file position, so -1 stands for a mark not yet set.
    p->headerMarkInPos = -1;
    p->indexMarkInPos = -1;
    // Labels are single malloc blocks, so plain free releases them.
    mxf_initialise_list(&p->essenceContainers, free);
    *partition = p;
    return 1;
}

void mxf_free_partition(MXFPartition** partition) {
    if (*partition == nullptr) {
        return;
    }
    mxf_clear_list(&(*partition)->essenceContainers);
    free(*partition);
    *partition = nullptr;
}

// Copies what describes the file as a whole: key, versions, KAG size, operational pattern and
// labels. Offsets, SIDs, byte counts, marks and the written flag start afresh, and the copy
// belongs to no list.
int mxf_create_from_partition(const MXFPartition* sourcePartition, MXFPartition** partition) {
    MXFPartition* p;
    CHK_ORET(mxf_create_partition(&p));
    p->key = sourcePartition->key;
    p->majorVersion = sourcePartition->majorVersion;
    p->minorVersion = sourcePartition->minorVersion;
    p->kagSize = sourcePartition->kagSize;
    p->operationalPattern = sourcePartition->operationalPattern;
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &sourcePartition->essenceContainers);
    while (mxf_next_list_iter_element(&iter)) {
        if (!mxf_append_partition_esscont_label(p, static_cast<const mxfUL*>(mxf_get_iter_element(&iter)))) {
            mxf_free_partition(&p);
            return 0;
        }
    }
    *partition = p;
    return 1;
}

int mxf_append_new_partition(MXFFilePartitions* partitions, MXFPartition** partition) {
    MXFPartition* p;
    CHK_ORET(mxf_create_partition(&p));
    // No cleanup is needed here on failure, because append_partition has already freed the
    // partition.
    CHK_ORET(append_partition(partitions, p));
    *partition = p;
    return 1;
}

int mxf_append_new_from_partition(MXFFilePartitions* partitions, MXFPartition* sourcePartition,
                                  MXFPartition** partition) {
    MXFPartition* p;
    CHK_ORET(mxf_create_from_partition(sourcePartition, &p));
    CHK_ORET(append_partition(partitions, p));
    *partition = p;
    return 1;
}

// Stores its own copy of the label, so the caller may pass a local variable, as mxf_read_partition
// does.
int mxf_append_partition_esscont_label(MXFPartition* partition, const mxfUL* label) {
    mxfUL* copy = static_cast<mxfUL*>(malloc(sizeof(mxfUL)));
    CHK_ORET(copy != nullptr);
    *copy = *label;
    if (!mxf_append_list_element(&partition->essenceContainers, copy)) {
        free(copy);
        return 0;
    }
    return 1;
}

// The pack goes at the current file position, which becomes the partition's offset. Key, SIDs and
// labels must be set before the call.
int mxf_write_partition(MXFFile* mxfFile, MXFPartition* partition) {
    int64_t pos = mxf_file_tell(mxfFile);
    CHK_ORET(pos >= 0);
    partition->thisPartition = static_cast<uint64_t>(pos);
    partition->isWritten = 1;
    link_partition(partition);
    CHK_ORET(write_partition_pack(mxfFile, partition));
    return 1;
}

// Rewrites in place, so a partition must keep the number of labels it was written with: one more
// would make the pack 16 bytes longer and overwrite what follows it. Call it after the footer is
// written and the byte counts are marked.
int mxf_update_partitions(MXFFile* mxfFile, MXFFilePartitions* partitions) {
    int64_t pos = mxf_file_tell(mxfFile);
    CHK_ORET(pos >= 0);
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, partitions);
    while (mxf_next_list_iter_element(&iter)) {
        MXFPartition* p = static_cast<MXFPartition*>(mxf_get_iter_element(&iter));
        if (!p->isWritten) {
            continue;
        }
        link_partition(p);
        CHK_ORET(mxf_file_seek(mxfFile, static_cast<int64_t>(p->thisPartition), SEEK_SET));
        CHK_ORET(write_partition_pack(mxfFile, p));
    }
    // Puts the file back where it was, so that writing can go on from there. After an earlier
    // failure the position is not restored.
    CHK_ORET(mxf_file_seek(mxfFile, pos, SEEK_SET));
    return 1;
}

// Expects the key and length to be read already and the file to stand at the value. On success the
// file stands just past the pack, and the caller owns the partition, which is in no list.
int mxf_read_partition(MXFFile* mxfFile, const mxfKey* key, uint64_t len, MXFPartition** partition) {
    CHK_ORET(mxf_is_partition_pack(key));
    // Also keeps the subtractions from len below from wrapping around.
    CHK_ORET(len >= PARTITION_FIXED_LEN);
    MXFPartition* p;
    CHK_ORET(mxf_create_partition(&p));
    p->key = *key;
    uint32_t count = 0;
    uint32_t itemLen = 0;
    if (!mxf_read_uint16(mxfFile, &p->majorVersion) || !mxf_read_uint16(mxfFile, &p->minorVersion) ||
        !mxf_read_uint32(mxfFile, &p->kagSize) || !mxf_read_uint64(mxfFile, &p->thisPartition) ||
        !mxf_read_uint64(mxfFile, &p->previousPartition) || !mxf_read_uint64(mxfFile, &p->footerPartition) ||
        !mxf_read_uint64(mxfFile, &p->headerByteCount) || !mxf_read_uint64(mxfFile, &p->indexByteCount) ||
        !mxf_read_uint32(mxfFile, &p->indexSID) || !mxf_read_uint64(mxfFile, &p->bodyOffset) ||
        !mxf_read_uint32(mxfFile, &p->bodySID) || !mxf_read_ul(mxfFile, &p->operationalPattern) ||
        !mxf_read_uint32(mxfFile, &count) || !mxf_read_uint32(mxfFile, &itemLen)) {
        MXF_CHECK_LOG(read partition pack fields);
        mxf_free_partition(&p);
        return 0;
    }
    // Widened to 64 bits before multiplying, so a large count can't wrap to a small product and
    // pass the check against len.
    uint64_t batchLen = static_cast<uint64_t>(count) * itemLen;
    // With no labels, any label size is accepted.
    if ((count > 0 && itemLen != 16) || batchLen > len - PARTITION_FIXED_LEN) {
        MXF_CHECK_LOG(essence container batch fits the partition pack);
        mxf_free_partition(&p);
        return 0;
    }
    for (uint32_t i = 0; i < count; i++) {
        mxfUL label;
        if (!mxf_read_ul(mxfFile, &label) || !mxf_append_partition_esscont_label(p, &label)) {
            mxf_free_partition(&p);
            return 0;
        }
    }
    // Skips bytes left after the labels, so that the next read starts at the following key.
    if (len > PARTITION_FIXED_LEN + batchLen && !mxf_skip(mxfFile, len - PARTITION_FIXED_LEN - batchLen)) {
        mxf_free_partition(&p);
        return 0;
    }
    // The pack exists in the file at a known offset, so it counts as written.
    p->isWritten = 1;
    *partition = p;
    return 1;
}

// Finds the header partition pack behind an optional run-in by looking for the start of a
// partition pack key, then reads its key and length. On success the file stands at the pack's
// value.
int mxf_read_header_pp_kl(MXFFile* mxfFile, mxfKey* key, uint8_t* llen, uint64_t* len) {
    static const uint8_t PREFIX[11] = {0x06, 0x0e, 0x2b, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0d, 0x01, 0x02};
    const uint32_t MAX_RUN_IN = 65535;
    CHK_ORET(mxf_file_seek(mxfFile, 0, SEEK_SET));
    // The extra 11 bytes let a key that starts at offset 65535, after the longest run-in, still be
    // matched.
    uint8_t* buffer = static_cast<uint8_t*>(malloc(MAX_RUN_IN + sizeof(PREFIX)));
    CHK_ORET(buffer != nullptr);
    uint32_t n = mxf_file_read(mxfFile, buffer, MAX_RUN_IN + sizeof(PREFIX));
    int64_t found = -1;
    // A short file gives a smaller n. Adding the prefix size to i, rather than subtracting it from
    // n, avoids unsigned wrap-around when n is below 11.
    for (uint32_t i = 0; i + sizeof(PREFIX) <= n; i++) {
        if (memcmp(buffer + i, PREFIX, sizeof(PREFIX)) == 0) {
            found = i;
            break;
        }
    }
    free(buffer);
    if (found < 0) {
        return 0;
    }
    // The prefix ends before the byte that tells header, body and footer apart, so the full key is
    // tested here. Only the first match is tried.
    if (!mxf_file_seek(mxfFile, found, SEEK_SET) || !mxf_read_kl(mxfFile, key, llen, len) ||
        !mxf_is_header_partition_pack(key)) {
        return 0;
    }
    return 1;
}

// Passes over any run of fill items and leaves the file at the value of the first other item. The
// end of the file gives 0, like any failed read.
int mxf_read_next_nonfiller_kl(MXFFile* mxfFile, mxfKey* key, uint8_t* llen, uint64_t* len) {
    while (true) {
        if (!mxf_read_kl(mxfFile, key, llen, len)) {
            return 0;
        }
        if (!mxf_is_filler(key)) {
            return 1;
        }
        if (!mxf_skip(mxfFile, *len)) {
            return 0;
        }
    }
}

int mxf_fill_to_kag(MXFFile* mxfFile, MXFPartition* partition) {
    // A grid of 0 or 1 byte needs no alignment, and returning here also avoids a division by 0
    // below.
    if (partition->kagSize <= 1) {
        return 1;
    }
    int64_t pos = mxf_file_tell(mxfFile);
    CHK_ORET(pos >= 0);
    uint64_t kag = partition->kagSize;
    // Rounds up to the next multiple of the grid, counted from the start of the file. With a grid
    // of 512, position 1000 gives 1024, and 1024 stays 1024.
    uint64_t target = (static_cast<uint64_t>(pos) + kag - 1) / kag * kag;
    // A gap too small to hold a fill item is widened by whole grid steps. If the minimum were 25,
    // a grid of 16 at position 100 gives 112, a gap of 12; adding 2 steps gives 144.
    if (target != static_cast<uint64_t>(pos) && target - pos < mxf_get_min_fill_size(mxfFile)) {
        target += kag * ((mxf_get_min_fill_size(mxfFile) + kag - 1) / kag);
    }
    CHK_ORET(mxf_fill_to_position(mxfFile, target));
    return 1;
}

int mxf_mark_header_start(MXFFile* mxfFile, MXFPartition* partition) {
    return mark_start(mxfFile, &partition->headerMarkInPos);
}

int mxf_mark_header_end(MXFFile* mxfFile, MXFPartition* partition) {
    // Changes only the count in memory; a pack already written gets it through
    // mxf_update_partitions.
    return mark_end(mxfFile, partition->headerMarkInPos, &partition->headerByteCount);
}

int mxf_mark_index_start(MXFFile* mxfFile, MXFPartition* partition) {
    return mark_start(mxfFile, &partition->indexMarkInPos);
}

int mxf_mark_index_end(MXFFile* mxfFile, MXFPartition* partition) {
    return mark_end(mxfFile, partition->indexMarkInPos, &partition->indexByteCount);
}

// Lists the body SID and offset of each written partition in list order. The pack must end the
// file, because mxf_read_rip finds it from the last 4 bytes.
int mxf_write_rip(MXFFile* mxfFile, MXFFilePartitions* partitions) {
    uint32_t count = 0;
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, partitions);
    while (mxf_next_list_iter_element(&iter)) {
        // Counted in a separate pass, since the length has to be written before the entries.
        count += static_cast<const MXFPartition*>(mxf_get_iter_element(&iter))->isWritten ? 1 : 0;
    }
    uint64_t len = 12ull * count + 4;
    uint8_t llen = mxf_get_llen(mxfFile, len);
    CHK_ORET(mxf_write_fixed_kl(mxfFile, &g_RandomIndexPack_key, llen, len));
    mxf_initialise_list_iter(&iter, partitions);
    while (mxf_next_list_iter_element(&iter)) {
        const MXFPartition* p = static_cast<const MXFPartition*>(mxf_get_iter_element(&iter));
        if (p->isWritten) {
            CHK_ORET(mxf_write_uint32(mxfFile, p->bodySID));
            CHK_ORET(mxf_write_uint64(mxfFile, p->thisPartition));
        }
    }
    // The closing value covers the whole pack: key, length field and value. Three partitions with
    // a 4-byte length field give 16 + 4 + 40 = 60.
    CHK_ORET(mxf_write_uint32(mxfFile, static_cast<uint32_t>(16 + llen + len)));
    return 1;
}

void mxf_initialise_rip(MXFRIP* rip) {
    mxf_initialise_list(&rip->entries, free_rip_entry);
}

void mxf_clear_rip(MXFRIP* rip) {
    mxf_clear_list(&rip->entries);
}

// Appends to the given list, which must be initialised first. If it fails partway, the entries
// already read stay there until mxf_clear_rip.
int mxf_read_rip(MXFFile* mxfFile, MXFRIP* rip) {
    int64_t size = mxf_file_size(mxfFile);
    uint32_t packLen;
    CHK_ORET(size >= 4 + 17);
    CHK_ORET(mxf_file_seek(mxfFile, size - 4, SEEK_SET));
    CHK_ORET(mxf_read_uint32(mxfFile, &packLen));
    // 21 bytes is the smallest pack: a 16-byte key, a 1-byte length and the closing 4 bytes. The
    // upper bound keeps the seek below from going before the start of the file.
    CHK_ORET(packLen >= 21 && packLen <= size);
    CHK_ORET(mxf_file_seek(mxfFile, size - packLen, SEEK_SET));
    mxfKey key;
    uint8_t llen;
    uint64_t len;
    CHK_ORET(mxf_read_kl(mxfFile, &key, &llen, &len));
    CHK_ORET(mxf_equals_key(&key, &g_RandomIndexPack_key));
    // The length at the end must agree with the one after the key, and the value must be whole
    // 12-byte entries plus 4 bytes. A length of 40 gives 36 / 12 = 3 entries.
    CHK_ORET(16 + llen + len == packLen && len >= 4 && (len - 4) % 12 == 0);
    CHK_ORET((len - 4) / 12 <= MAX_RIP_ENTRIES);
    for (uint64_t i = 0; i < (len - 4) / 12; i++) {
        MXFRIPEntry* entry = static_cast<MXFRIPEntry*>(malloc(sizeof(MXFRIPEntry)));
        CHK_ORET(entry != nullptr);
        if (!mxf_read_uint32(mxfFile, &entry->bodySID) || !mxf_read_uint64(mxfFile, &entry->thisPartition) ||
            !mxf_append_list_element(&rip->entries, entry)) {
            // The entry isn't in the list yet on any of these failures, so it is freed here.
            free(entry);
            return 0;
        }
    }
    return 1;
}
