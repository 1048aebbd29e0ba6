/*
 * Keeps MXF header metadata in memory as a list of sets, each a list of key/value items, and turns
 * it into KLV local sets and back. Values are held as the big-endian bytes that go to disk: typed
 * setters encode into a small buffer and pass it to mxf_set_item_value, and typed getters find the
 * item, check its length and decode. Sets refer to each other by instance UID, resolved by a
 * search through the owning header metadata. Writing rebuilds the primer pack first, because the
 * local tags in the sets come from it. Reading needs the primer loaded before the first set, to
 * turn tags back into keys.
 */
#include "avid_mxf/mxf/mxf_header_metadata.h"

#include <cstdlib>
#include <cstring>

#include "avid_mxf/mxf/mxf_labels.h"
#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"

namespace {

// An item's length is stored in a 2-byte field, so this is the largest value that can be written.
// mxf_set_item_value enforces it, which makes its cast to uint16_t lossless.
const uint32_t MAX_ITEM_LENGTH = 0xffff;
// Read sets have far fewer items; the bound keeps the duplicate look-ups of a damaged set short.
const uint32_t MAX_ITEMS_PER_SET = 1024;
// A set holds at most MAX_ITEMS_PER_SET items of at most 64 KiB each; a larger length is damage,
// refused before anything is allocated for it.
const uint64_t MAX_SET_LENGTH = static_cast<uint64_t>(MAX_ITEMS_PER_SET) * (4 + MAX_ITEM_LENGTH);

// Free function of each set's item list. An item of length 0 has a null value, which free accepts.
void free_item(void* data) {
    MXFMetadataItem* item = static_cast<MXFMetadataItem*>(data);
    free(item->value);
    free(item);
}

// Free function of the header's set list, also called directly by mxf_remove_set. Clearing the
// items goes through free_item, so the values are released before the set itself.
void free_set(void* data) {
    MXFMetadataSet* set = static_cast<MXFMetadataSet*>(data);
    mxf_clear_list(&set->items);
    free(set);
}

// Linear search for the first item with this key. mxf_set_item_value replaces an existing item
// instead of adding a second, so a key occurs at most once in a set. The returned item still
// belongs to the set.
MXFMetadataItem* find_item(const MXFMetadataSet* set, const mxfKey* itemKey) {
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &set->items);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataItem* item = static_cast<MXFMetadataItem*>(mxf_get_iter_element(&iter));
        if (mxf_equals_key(&item->key, itemKey)) {
            return item;
        }
    }
    return nullptr;
}

// Makes a set with no items and a zero instance UID, and links it into the header at once. A
// caller that fails later must therefore undo it with mxf_remove_set, not with a plain free.
int create_set_only(MXFHeaderMetadata* headerMetadata, const mxfKey* key, MXFMetadataSet** set) {
    MXFMetadataSet* newSet = static_cast<MXFMetadataSet*>(calloc(1, sizeof(MXFMetadataSet)));
    CHK_ORET(newSet != nullptr);
    newSet->key = *key;
    // The back pointer lets calls that receive just a set reach the data model, the primer pack
    // and the other sets.
    newSet->headerMetadata = headerMetadata;
    mxf_initialise_list(&newSet->items, free_item);
    if (!mxf_append_list_element(&headerMetadata->sets, newSet)) {
        // Nothing has been added to the item list yet, so freeing the structure alone is enough.
        free(newSet);
        return 0;
    }
    *set = newSet;
    return 1;
}

// The value of an item of exactly len bytes, or null.
const uint8_t* item_value(const MXFMetadataSet* set, const mxfKey* itemKey, uint32_t len) {
    const MXFMetadataItem* item = find_item(set, itemKey);
    // An item of another length is treated like a missing one. A 3-byte value asked for as a
    // uint32 gives null, so the getters do not decode past the end of a damaged value.
    if (item == nullptr || item->length != len) {
        return nullptr;
    }
    return item->value;
}

// The array header of an item: count and element size, checked against the item's length.
int array_header(const MXFMetadataItem* item, uint32_t* count, uint32_t* elementLen) {
    // The two 4-byte fields must be there before they are read. This also keeps the subtraction in
    // the last line from going below zero.
    if (item->length < 8) {
        return 0;
    }
    mxf_get_uint32(item->value, count);
    mxf_get_uint32(item->value + 4, elementLen);
    // The product is taken in 64 bits, so large counts from a file cannot wrap round and pass.
    // With count 3 and element size 16, an item of 56 bytes passes (48 <= 48) and one of 55 fails.
    // Extra bytes after the last element are accepted.
    return static_cast<uint64_t>(*count) * *elementLen <= item->length - 8u;
}

// Encodes a number with SET into exactly sizeof(T) bytes and stores them. The width of T thus
// decides the stored length, which get_scalar demands again on reading.
template <typename T, void (*SET)(T, uint8_t*)>
int set_scalar(MXFMetadataSet* set, const mxfKey* itemKey, T value) {
    uint8_t buf[sizeof(T)];
    SET(value, buf);
    return mxf_set_item_value(set, itemKey, buf, sizeof(T));
}

// Counterpart of set_scalar: returns 0 and leaves *value alone when the item is missing or its
// length is not sizeof(T).
template <typename T, void (*GET)(const uint8_t*, T*)>
int get_scalar(const MXFMetadataSet* set, const mxfKey* itemKey, T* value) {
    const uint8_t* data = item_value(set, itemKey, sizeof(T));
    if (data == nullptr) {
        return 0;
    }
    GET(data, value);
    return 1;
}

// Walks the items twice, as the KLV length comes before the value and has to be known first. The
// primer pack must be able to give a tag for each item's key, or the write stops part way through
// the set.
int write_set_value(MXFFile* mxfFile, MXFPrimerPack* primerPack, MXFMetadataSet* set) {
    uint64_t len = 0;
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &set->items);
    while (mxf_next_list_iter_element(&iter)) {
        // Each item costs a 2-byte tag, a 2-byte length and its value. Items of 16 and 8 bytes
        // give 20 + 12 = 32.
        len += 4 + static_cast<const MXFMetadataItem*>(mxf_get_iter_element(&iter))->length;
    }
    CHK_ORET(mxf_write_kl(mxfFile, &set->key, len));
    mxf_initialise_list_iter(&iter, &set->items);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataItem* item = static_cast<MXFMetadataItem*>(mxf_get_iter_element(&iter));
        CHK_ORET(mxf_get_item_tag(primerPack, &item->key, &item->tag));
        CHK_ORET(mxf_write_uint16(mxfFile, item->tag));
        CHK_ORET(mxf_write_uint16(mxfFile, item->length));
        // An empty item has a null value and is complete after its tag and length, so the write is
        // skipped.
        CHK_ORET(item->length == 0 || mxf_file_write(mxfFile, item->value, item->length) == item->length);
    }
    return 1;
}

// Rebuilds the primer from every item of every set.
int build_primer(MXFHeaderMetadata* headerMetadata) {
    MXFPrimerPack* primer;
    CHK_ORET(mxf_create_primer_pack(&primer));
    // Static tags first, so that a dynamic tag never takes one a later item needs.
    for (int pass = 0; pass < 2; pass++) {
        MXFListIterator setIter;
        mxf_initialise_list_iter(&setIter, &headerMetadata->sets);
        while (mxf_next_list_iter_element(&setIter)) {
            const MXFMetadataSet* set = static_cast<const MXFMetadataSet*>(mxf_get_iter_element(&setIter));
            MXFListIterator itemIter;
            mxf_initialise_list_iter(&itemIter, &set->items);
            while (mxf_next_list_iter_element(&itemIter)) {
                const MXFMetadataItem* item = static_cast<const MXFMetadataItem*>(mxf_get_iter_element(&itemIter));
                const MXFItemDef* def = mxf_find_item_def(headerMetadata->dataModel, &item->key);
                mxfLocalTag staticTag = def != nullptr ? def->localTag : 0;
                // Pass 0 handles the items whose definition has a static tag, pass 1 those with no
                // definition or a tag of 0. The comparison is true when the item belongs to the
                // other pass.
                if ((pass == 0) != (staticTag != 0)) {
                    continue;
                }
                mxfLocalTag tag;
                // For an item of pass 1 the static tag passed in is 0, and the primer pack picks a
                // tag. The tag returned here is not kept; write_set_value asks the primer for it
                // again.
                if (!mxf_register_primer_entry(primer, &item->key, staticTag, &tag)) {
                    mxf_free_primer_pack(&primer);
                    return 0;
                }
            }
        }
    }
    // The old primer is dropped after the new one is complete, so a failure above leaves the
    // header with the primer it had.
    mxf_free_primer_pack(&headerMetadata->primerPack);
    headerMetadata->primerPack = primer;
    return 1;
}

// Parses the value of one local set: a run of 2-byte tag, 2-byte length and value. The bytes 3c 0a
// 00 10 and 16 more form one item of 20 bytes. The set is linked into the header from the start,
// so each failure removes it again, and *set is assigned on success alone.
int read_set_value(const uint8_t* data, uint64_t len, MXFHeaderMetadata* headerMetadata, const mxfKey* key,
                   MXFMetadataSet** set) {
    MXFMetadataSet* newSet;
    CHK_ORET(create_set_only(headerMetadata, key, &newSet));
    uint64_t pos = 0;
    uint32_t numItems = 0;
    // Runs while a whole tag and length remain. One to three left-over bytes end the loop and are
    // caught by the check after it.
    while (pos + 4 <= len) {
        if (++numItems > MAX_ITEMS_PER_SET) {
            MXF_CHECK_LOG(numItems <= MAX_ITEMS_PER_SET);
            mxf_remove_set(headerMetadata, newSet);
            return 0;
        }
        uint16_t tag = static_cast<uint16_t>((data[pos] << 8) | data[pos + 1]);
        uint16_t itemLen = static_cast<uint16_t>((data[pos + 2] << 8) | data[pos + 3]);
        pos += 4;
        // The subtraction cannot wrap, since the loop condition guarantees that pos, now past the
        // tag and length, is at most len. An item that ends exactly at len is accepted.
        if (itemLen > len - pos) {
            MXF_CHECK_LOG(local item fits its set);
            mxf_remove_set(headerMetadata, newSet);
            return 0;
        }
        mxfKey itemKey;
        // The instance UID is also copied into the set itself, where mxf_dereference looks for it.
        // This goes by the tag alone and so works even when the primer has no entry for it.
        if (tag == 0x3c0a && itemLen == 16) {
            mxf_get_uuid(data + pos, &newSet->instanceUID);
        }
        // An item whose tag the primer does not map is passed over without an error, and is
        // therefore absent if the set is written again. When two items have the same key, the
        // later value replaces the earlier one.
        if (mxf_get_item_key(headerMetadata->primerPack, tag, &itemKey)) {
            if (!mxf_set_item_value(newSet, &itemKey, data + pos, itemLen)) {
                mxf_remove_set(headerMetadata, newSet);
                return 0;
            }
            // The item was stored just above, so the look-up finds it. The tag is the one used in
            // the file; writing the set replaces it with the tag from the rebuilt primer.
            find_item(newSet, &itemKey)->tag = tag;
        }
        pos += itemLen;
    }
    if (pos != len) {
        MXF_CHECK_LOG(local set ends on an item boundary);
        mxf_remove_set(headerMetadata, newSet);
        return 0;
    }
    *set = newSet;
    return 1;
}

}  // namespace

// The data model is kept as a pointer and is not freed with the header, so it must outlive it. The
// primer pack stays null until one is read or built for writing.
int mxf_create_header_metadata(MXFHeaderMetadata** headerMetadata, MXFDataModel* dataModel) {
    MXFHeaderMetadata* hm = static_cast<MXFHeaderMetadata*>(calloc(1, sizeof(MXFHeaderMetadata)));
    CHK_ORET(hm != nullptr);
    hm->dataModel = dataModel;
    mxf_initialise_list(&hm->sets, free_set);
    *headerMetadata = hm;
    return 1;
}

// Frees the sets with their items and the primer pack, then clears the caller's pointer, so a
// second call does nothing. Set, item and array element pointers obtained from this header are
// invalid afterwards.
void mxf_free_header_metadata(MXFHeaderMetadata** headerMetadata) {
    if (*headerMetadata == nullptr) {
        return;
    }
    mxf_clear_list(&(*headerMetadata)->sets);
    mxf_free_primer_pack(&(*headerMetadata)->primerPack);
    free(*headerMetadata);
    *headerMetadata = nullptr;
}

// Gives the new set a fresh instance UID in two places: the field, used for making and resolving
// references, and the InstanceUID item, which is what gets written. Code that changes one must
// change the other, or references to the set will no longer resolve after reading the file back.
int mxf_create_set(MXFHeaderMetadata* headerMetadata, const mxfKey* key, MXFMetadataSet** set) {
    MXFMetadataSet* newSet;
    CHK_ORET(create_set_only(headerMetadata, key, &newSet));
    mxf_generate_uuid(&newSet->instanceUID);
    if (!mxf_set_uuid_item(newSet, &MXF_ITEM_K(InterchangeObject, InstanceUID), &newSet->instanceUID)) {
        mxf_remove_set(headerMetadata, newSet);
        return 0;
    }
    *set = newSet;
    return 1;
}

// Fails when the set is not in this header's list. Otherwise the set is freed and the caller's
// pointer is dead. References held by other sets are not touched; resolving them later returns 0.
int mxf_remove_set(MXFHeaderMetadata* headerMetadata, MXFMetadataSet* set) {
    CHK_ORET(mxf_remove_list_element(&headerMetadata->sets, set) != nullptr);
    free_set(set);
    return 1;
}

int mxf_have_item(const MXFMetadataSet* set, const mxfKey* itemKey) {
    return find_item(set, itemKey) != nullptr;
}

// Hands out the set's own item, not a copy; *item is unchanged when there is none.
int mxf_get_item(const MXFMetadataSet* set, const mxfKey* itemKey, MXFMetadataItem** item) {
    MXFMetadataItem* found = find_item(set, itemKey);
    if (found == nullptr) {
        return 0;
    }
    *item = found;
    return 1;
}

// All item setters end here. Stores a private copy of the value, replacing the value of an
// existing item or appending a new one. Pointers into the old value, such as array elements,
// become invalid.
int mxf_set_item_value(MXFMetadataSet* set, const mxfKey* itemKey, const uint8_t* value, uint32_t length) {
    CHK_ORET(length <= MAX_ITEM_LENGTH);
    // The copy is made before the old value is freed. So value may point into the same item, and a
    // failed allocation leaves the set as it was. Length 0 stores a null value.
    uint8_t* copy = nullptr;
    if (length > 0) {
        copy = static_cast<uint8_t*>(malloc(length));
        CHK_ORET(copy != nullptr);
        memcpy(copy, value, length);
    }
    MXFMetadataItem* item = find_item(set, itemKey);
    if (item == nullptr) {
        item = static_cast<MXFMetadataItem*>(calloc(1, sizeof(MXFMetadataItem)));
        // When calloc failed, item is null and free does nothing. When the append failed, the new
        // item is not in the list yet and must be freed here.
        if (item == nullptr || !mxf_append_list_element(&set->items, item)) {
            free(item);
            free(copy);
            MXF_CHECK_LOG(item allocation);
            return 0;
        }
        item->key = *itemKey;
    }
    // A new item comes zeroed from calloc, so this frees null for it and the old value for an
    // existing one.
    free(item->value);
    item->value = copy;
    item->length = static_cast<uint16_t>(length);
    return 1;
}

int mxf_set_is_subclass_of(const MXFMetadataSet* set, const mxfKey* setKey) {
    return mxf_is_subclass_of(set->headerMetadata->dataModel, &set->key, setKey);
}

// The mxf_set_* encoders write big-endian bytes and have no bounds check: data must have room for
// the whole type. Signed types go through their unsigned counterpart, which keeps the two's
// complement bits, so an int16 of -2 becomes ff fe.
void mxf_set_int8(int8_t value, uint8_t* data) { data[0] = static_cast<uint8_t>(value); }
void mxf_set_uint8(uint8_t value, uint8_t* data) { data[0] = value; }
void mxf_set_int16(int16_t value, uint8_t* data) { mxf_set_uint16(static_cast<uint16_t>(value), data); }
void mxf_set_int32(int32_t value, uint8_t* data) { mxf_set_uint32(static_cast<uint32_t>(value), data); }
void mxf_set_int64(int64_t value, uint8_t* data) { mxf_set_uint64(static_cast<uint64_t>(value), data); }
void mxf_set_uint16(uint16_t value, uint8_t* data) {
    data[0] = static_cast<uint8_t>(value >> 8);
    data[1] = static_cast<uint8_t>(value);
}
// The highest byte goes first: for 0x01020304 the shifts 24, 16, 8 and 0 give 01 02 03 04,
// whatever the byte order of the machine.
void mxf_set_uint32(uint32_t value, uint8_t* data) {
    for (int i = 0; i < 4; i++) {
        data[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}
void mxf_set_uint64(uint64_t value, uint8_t* data) {
    for (int i = 0; i < 8; i++) {
        data[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
    }
}
// Labels, UUIDs and UMIDs are plain sequences of octets, so they are copied as they are, without
// any byte swapping.
void mxf_set_ul(const mxfUL* value, uint8_t* data) { memcpy(data, value, 16); }
void mxf_set_uuid(const mxfUUID* value, uint8_t* data) { memcpy(data, value, 16); }
void mxf_set_umid(const mxfUMID* value, uint8_t* data) { memcpy(data, value, 32); }
// 8 bytes, numerator first: 25/1 becomes 00 00 00 19 00 00 00 01.
void mxf_set_rational(const mxfRational* value, uint8_t* data) {
    mxf_set_int32(value->numerator, data);
    mxf_set_int32(value->denominator, data + 4);
}
// 8 bytes: a 2-byte year and then one byte for each further field. The fields are not checked for
// range.
void mxf_set_timestamp(const mxfTimestamp* value, uint8_t* data) {
    mxf_set_int16(value->year, data);
    data[2] = value->month;
    data[3] = value->day;
    data[4] = value->hour;
    data[5] = value->min;
    data[6] = value->sec;
    data[7] = value->qmsec;
}

// The mxf_get_* decoders mirror the encoders and do not know how long data is. The item getters
// check the length first; a caller decoding array elements must do so itself.
void mxf_get_int8(const uint8_t* data, int8_t* value) { *value = static_cast<int8_t>(data[0]); }
void mxf_get_uint8(const uint8_t* data, uint8_t* value) { *value = data[0]; }
void mxf_get_uint16(const uint8_t* data, uint16_t* value) { *value = static_cast<uint16_t>((data[0] << 8) | data[1]); }
void mxf_get_int16(const uint8_t* data, int16_t* value) {
    uint16_t v;
    mxf_get_uint16(data, &v);
    *value = static_cast<int16_t>(v);
}
// The bytes are widened to uint32_t before shifting, because a byte of 0x80 or more shifted left
// by 24 as an int would reach the sign bit.
void mxf_get_uint32(const uint8_t* data, uint32_t* value) {
    *value = (static_cast<uint32_t>(data[0]) << 24) | (static_cast<uint32_t>(data[1]) << 16) |
             (static_cast<uint32_t>(data[2]) << 8) | data[3];
}
void mxf_get_int32(const uint8_t* data, int32_t* value) {
    uint32_t v;
    mxf_get_uint32(data, &v);
    *value = static_cast<int32_t>(v);
}
// Each step moves the earlier bytes up by 8 bits and adds the next one, so the first byte ends up
// highest.
void mxf_get_uint64(const uint8_t* data, uint64_t* value) {
    uint64_t v = 0;
    for (int i = 0; i < 8; i++) {
        v = (v << 8) | data[i];
    }
    *value = v;
}
void mxf_get_int64(const uint8_t* data, int64_t* value) {
    uint64_t v;
    mxf_get_uint64(data, &v);
    *value = static_cast<int64_t>(v);
}
void mxf_get_ul(const uint8_t* data, mxfUL* value) { memcpy(value, data, 16); }
void mxf_get_uuid(const uint8_t* data, mxfUUID* value) { memcpy(value, data, 16); }
void mxf_get_umid(const uint8_t* data, mxfUMID* value) { memcpy(value, data, 32); }
void mxf_get_rational(const uint8_t* data, mxfRational* value) {
    mxf_get_int32(data, &value->numerator);
    mxf_get_int32(data + 4, &value->denominator);
}
void mxf_get_timestamp(const uint8_t* data, mxfTimestamp* value) {
    mxf_get_int16(data, &value->year);
    value->month = data[2];
    value->day = data[3];
    value->hour = data[4];
    value->min = data[5];
    value->sec = data[6];
    value->qmsec = data[7];
}

// The numeric setters differ just in the type and encoder given to set_scalar. The type must match
// what the item is defined to hold, because nothing here checks it against the data model.
int mxf_set_int8_item(MXFMetadataSet* set, const mxfKey* itemKey, int8_t value) { return set_scalar<int8_t, mxf_set_int8>(set, itemKey, value); }
int mxf_set_int16_item(MXFMetadataSet* set, const mxfKey* itemKey, int16_t value) { return set_scalar<int16_t, mxf_set_int16>(set, itemKey, value); }
int mxf_set_int32_item(MXFMetadataSet* set, const mxfKey* itemKey, int32_t value) { return set_scalar<int32_t, mxf_set_int32>(set, itemKey, value); }
int mxf_set_int64_item(MXFMetadataSet* set, const mxfKey* itemKey, int64_t value) { return set_scalar<int64_t, mxf_set_int64>(set, itemKey, value); }
int mxf_set_uint8_item(MXFMetadataSet* set, const mxfKey* itemKey, uint8_t value) { return set_scalar<uint8_t, mxf_set_uint8>(set, itemKey, value); }
int mxf_set_uint16_item(MXFMetadataSet* set, const mxfKey* itemKey, uint16_t value) { return set_scalar<uint16_t, mxf_set_uint16>(set, itemKey, value); }
int mxf_set_uint32_item(MXFMetadataSet* set, const mxfKey* itemKey, uint32_t value) { return set_scalar<uint32_t, mxf_set_uint32>(set, itemKey, value); }
int mxf_set_uint64_item(MXFMetadataSet* set, const mxfKey* itemKey, uint64_t value) { return set_scalar<uint64_t, mxf_set_uint64>(set, itemKey, value); }
// Any non-zero value is stored as a single byte 1.
int mxf_set_boolean_item(MXFMetadataSet* set, const mxfKey* itemKey, mxfBoolean value) { return mxf_set_uint8_item(set, itemKey, value != 0 ? 1 : 0); }
int mxf_set_version_type_item(MXFMetadataSet* set, const mxfKey* itemKey, mxfVersionType value) { return mxf_set_uint16_item(set, itemKey, value); }
// Lengths and positions are signed 8-byte integers, so negative values survive a round trip.
int mxf_set_length_item(MXFMetadataSet* set, const mxfKey* itemKey, mxfLength value) { return mxf_set_int64_item(set, itemKey, value); }
int mxf_set_position_item(MXFMetadataSet* set, const mxfKey* itemKey, mxfPosition value) { return mxf_set_int64_item(set, itemKey, value); }

// The octets lie one after another in the structure, so the address of the first serves as a
// 16-byte buffer. The same holds for the AUID and UUID setters, and for the UMID setter with 32
// bytes.
int mxf_set_ul_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfUL* value) {
    return mxf_set_item_value(set, itemKey, &value->octet0, 16);
}

int mxf_set_auid_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfAUID* value) {
    return mxf_set_item_value(set, itemKey, &value->octet0, 16);
}

int mxf_set_uuid_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfUUID* value) {
    return mxf_set_item_value(set, itemKey, &value->octet0, 16);
}

int mxf_set_umid_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfUMID* value) {
    return mxf_set_item_value(set, itemKey, &value->octet0, 32);
}

int mxf_set_timestamp_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfTimestamp* value) {
    uint8_t buf[8];
    mxf_set_timestamp(value, buf);
    return mxf_set_item_value(set, itemKey, buf, sizeof(buf));
}

int mxf_set_rational_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfRational* value) {
    uint8_t buf[8];
    mxf_set_rational(value, buf);
    return mxf_set_item_value(set, itemKey, buf, sizeof(buf));
}

// Five 16-bit fields in a row, 10 bytes in all; the getter insists on that length.
int mxf_set_product_version_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfProductVersion* value) {
    uint8_t buf[10];
    mxf_set_uint16(value->major, buf);
    mxf_set_uint16(value->minor, buf + 2);
    mxf_set_uint16(value->patch, buf + 4);
    mxf_set_uint16(value->build, buf + 6);
    mxf_set_uint16(value->release, buf + 8);
    return mxf_set_item_value(set, itemKey, buf, sizeof(buf));
}

// Stores the text in its external form followed by a 2-byte zero terminator, so text that takes 4
// bytes gives an item of 6.
int mxf_set_utf16string_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfUTF16Char* value) {
    size_t len = mxf_utf16_extlen(value);
    // The error value has to be tested first: size_t(-1) + 2 wraps to 1 and would pass the limit.
    CHK_ORET(len != static_cast<size_t>(-1) && len + 2 <= MAX_ITEM_LENGTH);
    uint8_t* buf = static_cast<uint8_t*>(malloc(len + 2));
    CHK_ORET(buf != nullptr);
    mxf_utf16_to_ext(buf, len, value);
    buf[len] = 0;
    buf[len + 1] = 0;
    int result = mxf_set_item_value(set, itemKey, buf, static_cast<uint32_t>(len + 2));
    free(buf);
    return result;
}

// Stores the target's instance UID, not a pointer. The target must be in the same header metadata
// for mxf_get_strongref_item to find it.
int mxf_set_strongref_item(MXFMetadataSet* set, const mxfKey* itemKey, const MXFMetadataSet* value) {
    return mxf_set_uuid_item(set, itemKey, &value->instanceUID);
}

// Stored exactly like a strong reference; the stored bytes do not tell the two apart.
int mxf_set_weakref_item(MXFMetadataSet* set, const mxfKey* itemKey, const MXFMetadataSet* value) {
    return mxf_set_uuid_item(set, itemKey, &value->instanceUID);
}

// Writes just the 8-byte array header with a count of 0, replacing whatever the item held.
// Elements can be added afterwards with mxf_alloc_array_item_elements.
int mxf_set_empty_array_item(MXFMetadataSet* set, const mxfKey* itemKey, uint32_t elementLength) {
    uint8_t buf[8];
    mxf_set_uint32(0, buf);
    mxf_set_uint32(elementLength, buf + 4);
    return mxf_set_item_value(set, itemKey, buf, sizeof(buf));
}

// Appends count zeroed elements to an array item, creating the item if needed, and returns a
// pointer to the first new one for the caller to fill in. That pointer lies inside the item and is
// valid until the item is next set or extended, or its set is freed.
int mxf_alloc_array_item_elements(MXFMetadataSet* set, const mxfKey* itemKey, uint32_t elementLength,
                                  uint32_t count, uint8_t** elements) {
    MXFMetadataItem* item = find_item(set, itemKey);
    uint32_t oldCount = 0;
    if (item != nullptr) {
        uint32_t oldElementLen;
        CHK_ORET(array_header(item, &oldCount, &oldElementLen));
        // Elements of one array share a single size. An empty array may change its size, since
        // there is nothing to keep.
        CHK_ORET(oldCount == 0 || oldElementLen == elementLength);
    }
    // The counts are added in 64 bits so that the sum cannot wrap. Two 16-byte elements plus one
    // more give 8 + 3 * 16 = 56 bytes.
    uint64_t newLen = 8 + static_cast<uint64_t>(oldCount + static_cast<uint64_t>(count)) * elementLength;
    // With 16-byte elements, such as references, an array holds at most 4095: 8 + 4095 * 16 =
    // 65528, and one more would exceed 65535.
    CHK_ORET(newLen <= MAX_ITEM_LENGTH);
    uint8_t* buf = static_cast<uint8_t*>(calloc(1, newLen));
    CHK_ORET(buf != nullptr);
    if (item != nullptr && oldCount > 0) {
        memcpy(buf + 8, item->value + 8, static_cast<size_t>(oldCount) * elementLength);
    }
    mxf_set_uint32(oldCount + count, buf);
    mxf_set_uint32(elementLength, buf + 4);
    int result = mxf_set_item_value(set, itemKey, buf, static_cast<uint32_t>(newLen));
    free(buf);
    // The item now holds its own copy of buf, so the result has to be looked up in the item again.
    // With two old 16-byte elements it points to offset 8 + 2 * 16 = 40.
    CHK_ORET(result);
    *elements = find_item(set, itemKey)->value + 8 + static_cast<size_t>(oldCount) * elementLength;
    return 1;
}

// Appends one reference. Every call copies the whole array, so for many elements it is cheaper to
// call mxf_alloc_array_item_elements once with the full count and fill them in.
int mxf_add_array_item_strongref(MXFMetadataSet* set, const mxfKey* itemKey, const MXFMetadataSet* value) {
    uint8_t* element;
    CHK_ORET(mxf_alloc_array_item_elements(set, itemKey, 16, 1, &element));
    mxf_set_uuid(&value->instanceUID, element);
    return 1;
}

int mxf_add_array_item_ul(MXFMetadataSet* set, const mxfKey* itemKey, const mxfUL* value) {
    uint8_t* element;
    CHK_ORET(mxf_alloc_array_item_elements(set, itemKey, 16, 1, &element));
    mxf_set_ul(value, element);
    return 1;
}

// Elements are 4 bytes here, so adding to a non-empty array with another element size fails.
int mxf_add_array_item_uint32(MXFMetadataSet* set, const mxfKey* itemKey, uint32_t value) {
    uint8_t* element;
    CHK_ORET(mxf_alloc_array_item_elements(set, itemKey, 4, 1, &element));
    mxf_set_uint32(value, element);
    return 1;
}

int mxf_add_array_item_int32(MXFMetadataSet* set, const mxfKey* itemKey, int32_t value) {
    uint8_t* element;
    CHK_ORET(mxf_alloc_array_item_elements(set, itemKey, 4, 1, &element));
    mxf_set_int32(value, element);
    return 1;
}

// The numeric getters return 1 with the decoded value, or 0 with *value untouched if the item is
// absent or has a different length. A caller can therefore set a default beforehand.
int mxf_get_int8_item(const MXFMetadataSet* set, const mxfKey* itemKey, int8_t* value) { return get_scalar<int8_t, mxf_get_int8>(set, itemKey, value); }
int mxf_get_int16_item(const MXFMetadataSet* set, const mxfKey* itemKey, int16_t* value) { return get_scalar<int16_t, mxf_get_int16>(set, itemKey, value); }
int mxf_get_int32_item(const MXFMetadataSet* set, const mxfKey* itemKey, int32_t* value) { return get_scalar<int32_t, mxf_get_int32>(set, itemKey, value); }
int mxf_get_int64_item(const MXFMetadataSet* set, const mxfKey* itemKey, int64_t* value) { return get_scalar<int64_t, mxf_get_int64>(set, itemKey, value); }
int mxf_get_uint8_item(const MXFMetadataSet* set, const mxfKey* itemKey, uint8_t* value) { return get_scalar<uint8_t, mxf_get_uint8>(set, itemKey, value); }
int mxf_get_uint16_item(const MXFMetadataSet* set, const mxfKey* itemKey, uint16_t* value) { return get_scalar<uint16_t, mxf_get_uint16>(set, itemKey, value); }
int mxf_get_uint32_item(const MXFMetadataSet* set, const mxfKey* itemKey, uint32_t* value) { return get_scalar<uint32_t, mxf_get_uint32>(set, itemKey, value); }
int mxf_get_uint64_item(const MXFMetadataSet* set, const mxfKey* itemKey, uint64_t* value) { return get_scalar<uint64_t, mxf_get_uint64>(set, itemKey, value); }
// Returns the stored byte unchanged. A file may hold a value other than 0 and 1, so test for
// non-zero and do not compare with 1.
int mxf_get_boolean_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfBoolean* value) { return mxf_get_uint8_item(set, itemKey, value); }
int mxf_get_version_type_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfVersionType* value) { return mxf_get_uint16_item(set, itemKey, value); }
int mxf_get_length_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfLength* value) { return mxf_get_int64_item(set, itemKey, value); }
int mxf_get_position_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfPosition* value) { return mxf_get_int64_item(set, itemKey, value); }

int mxf_get_ul_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfUL* value) {
    const uint8_t* data = item_value(set, itemKey, 16);
    if (data == nullptr) {
        return 0;
    }
    mxf_get_ul(data, value);
    return 1;
}

int mxf_get_auid_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfAUID* value) {
    return mxf_get_ul_item(set, itemKey, value);
}

int mxf_get_uuid_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfUUID* value) {
    const uint8_t* data = item_value(set, itemKey, 16);
    if (data == nullptr) {
        return 0;
    }
    mxf_get_uuid(data, value);
    return 1;
}

int mxf_get_umid_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfUMID* value) {
    const uint8_t* data = item_value(set, itemKey, 32);
    if (data == nullptr) {
        return 0;
    }
    mxf_get_umid(data, value);
    return 1;
}

int mxf_get_timestamp_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfTimestamp* value) {
    const uint8_t* data = item_value(set, itemKey, 8);
    if (data == nullptr) {
        return 0;
    }
    mxf_get_timestamp(data, value);
    return 1;
}

int mxf_get_rational_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfRational* value) {
    const uint8_t* data = item_value(set, itemKey, 8);
    if (data == nullptr) {
        return 0;
    }
    mxf_get_rational(data, value);
    return 1;
}

int mxf_get_product_version_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfProductVersion* value) {
    const uint8_t* data = item_value(set, itemKey, 10);
    if (data == nullptr) {
        return 0;
    }
    mxf_get_uint16(data, &value->major);
    mxf_get_uint16(data + 2, &value->minor);
    mxf_get_uint16(data + 4, &value->patch);
    mxf_get_uint16(data + 6, &value->build);
    mxf_get_uint16(data + 8, &value->release);
    return 1;
}

// Gives the number of UTF-16 characters to allocate, terminator included. The first conversion has
// no output buffer and just counts.
int mxf_get_utf16string_item_size(const MXFMetadataSet* set, const mxfKey* itemKey, uint16_t* size) {
    const MXFMetadataItem* item = find_item(set, itemKey);
    if (item == nullptr) {
        return 0;
    }
    size_t count = mxf_ext_to_utf16(nullptr, 0, item->value, item->length);
    CHK_ORET(count != static_cast<size_t>(-1));
    *size = static_cast<uint16_t>(count + 1);
    return 1;
}

// The caller's buffer must hold the number of characters reported by
// mxf_get_utf16string_item_size, as its size is not passed in. The item must not change between
// the two calls.
int mxf_get_utf16string_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfUTF16Char* value) {
    const MXFMetadataItem* item = find_item(set, itemKey);
    if (item == nullptr) {
        return 0;
    }
    size_t count = mxf_ext_to_utf16(nullptr, 0, item->value, item->length);
    CHK_ORET(count != static_cast<size_t>(-1));
    mxf_ext_to_utf16(value, count + 1, item->value, item->length);
    return 1;
}

// Compares the instance UID field of each set in list order and returns the first match, so the
// cost grows with the number of sets. The set found still belongs to the header.
int mxf_dereference(MXFHeaderMetadata* headerMetadata, const mxfUUID* uuid, MXFMetadataSet** set) {
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &headerMetadata->sets);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataSet* candidate = static_cast<MXFMetadataSet*>(mxf_get_iter_element(&iter));
        if (mxf_equals_uuid(&candidate->instanceUID, uuid)) {
            *set = candidate;
            return 1;
        }
    }
    return 0;
}

// Resolves a raw reference, typically an array element. It reads 16 bytes from value without a
// length, so check the element length first.
int mxf_get_strongref(MXFHeaderMetadata* headerMetadata, const uint8_t* value, MXFMetadataSet** set) {
    mxfUUID uuid;
    mxf_get_uuid(value, &uuid);
    return mxf_dereference(headerMetadata, &uuid, set);
}

// Returns 0 both when the item is missing or not 16 bytes long and when no set has that instance
// UID.
int mxf_get_strongref_item(const MXFMetadataSet* set, const mxfKey* itemKey, MXFMetadataSet** value) {
    const uint8_t* data = item_value(set, itemKey, 16);
    if (data == nullptr) {
        return 0;
    }
    return mxf_get_strongref(set->headerMetadata, data, value);
}

int mxf_get_weakref_item(const MXFMetadataSet* set, const mxfKey* itemKey, MXFMetadataSet** value) {
    return mxf_get_strongref_item(set, itemKey, value);
}

// Returns 0 for a missing item or a header that does not fit the item. In the second case *count
// may already have been written, so use it after success alone.
int mxf_get_array_item_count(const MXFMetadataSet* set, const mxfKey* itemKey, uint32_t* count) {
    const MXFMetadataItem* item = find_item(set, itemKey);
    uint32_t elementLen;
    if (item == nullptr || !array_header(item, count, &elementLen)) {
        return 0;
    }
    return 1;
}

int mxf_get_array_item_element_len(const MXFMetadataSet* set, const mxfKey* itemKey, uint32_t* elementLen) {
    const MXFMetadataItem* item = find_item(set, itemKey);
    uint32_t count;
    if (item == nullptr || !array_header(item, &count, elementLen)) {
        return 0;
    }
    return 1;
}

// Points into the item's own bytes: element 2 of a 16-byte array is at offset 8 + 2 * 16 = 40.
// Writing through it changes the item, and the pointer dies when the item is next set.
int mxf_get_array_item_element(const MXFMetadataSet* set, const mxfKey* itemKey, uint32_t index, uint8_t** element) {
    const MXFMetadataItem* item = find_item(set, itemKey);
    uint32_t count;
    uint32_t elementLen;
    if (item == nullptr || !array_header(item, &count, &elementLen) || index >= count) {
        return 0;
    }
    *element = item->value + 8 + static_cast<size_t>(index) * elementLen;
    return 1;
}

// Takes the count and element size once, while each step reads the item's current value. So do not
// set or extend the array, or remove its set, during the iteration.
int mxf_initialise_array_item_iterator(const MXFMetadataSet* set, const mxfKey* itemKey, MXFArrayItemIterator* iter) {
    const MXFMetadataItem* item = find_item(set, itemKey);
    if (item == nullptr || !array_header(item, &iter->numElements, &iter->elementLength)) {
        return 0;
    }
    iter->item = item;
    iter->currentElement = 0;
    return 1;
}

// Returns 0 after the last element and then leaves *value and *length as they were.
int mxf_next_array_item_element(MXFArrayItemIterator* iter, uint8_t** value, uint32_t* length) {
    if (iter->currentElement >= iter->numElements) {
        return 0;
    }
    *value = iter->item->value + 8 + static_cast<size_t>(iter->currentElement) * iter->elementLength;
    *length = iter->elementLength;
    iter->currentElement++;
    return 1;
}

// Collects the sets with exactly this key; sets of a subclass are not included. No match still
// succeeds, with an empty list. The caller frees the list.
int mxf_find_set_by_key(MXFHeaderMetadata* headerMetadata, const mxfKey* key, MXFList** setList) {
    MXFList* list;
    // The list gets no free function, so freeing it leaves the sets alive in the header.
    CHK_ORET(mxf_create_list(&list, nullptr));
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &headerMetadata->sets);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataSet* set = static_cast<MXFMetadataSet*>(mxf_get_iter_element(&iter));
        if (mxf_equals_key(&set->key, key) && !mxf_append_list_element(list, set)) {
            mxf_free_list(&list);
            return 0;
        }
    }
    *setList = list;
    return 1;
}

// Succeeds if exactly one set has the key. None and several both return 0, without changing *set.
int mxf_find_singular_set_by_key(MXFHeaderMetadata* headerMetadata, const mxfKey* key, MXFMetadataSet** set) {
    MXFMetadataSet* found = nullptr;
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &headerMetadata->sets);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataSet* candidate = static_cast<MXFMetadataSet*>(mxf_get_iter_element(&iter));
        if (mxf_equals_key(&candidate->key, key)) {
            if (found != nullptr) {
                return 0;
            }
            found = candidate;
        }
    }
    if (found == nullptr) {
        return 0;
    }
    *set = found;
    return 1;
}

// Must run again after items are added and before sets are written, since it is what gives the new
// items their tags.
int mxf_write_header_primer_pack(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata) {
    CHK_ORET(build_primer(headerMetadata));
    CHK_ORET(mxf_write_primer_pack(mxfFile, headerMetadata->primerPack));
    return 1;
}

// Needs a primer pack, either built by mxf_write_header_primer_pack or read from a file.
int mxf_write_set(MXFFile* mxfFile, MXFMetadataSet* set) {
    CHK_ORET(set->headerMetadata->primerPack != nullptr);
    return write_set_value(mxfFile, set->headerMetadata->primerPack, set);
}

int mxf_write_header_sets(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata) {
    // The Preface comes first, then the other sets in order.
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &headerMetadata->sets);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataSet* set = static_cast<MXFMetadataSet*>(mxf_get_iter_element(&iter));
        if (mxf_equals_key(&set->key, &MXF_SET_K(Preface))) {
            CHK_ORET(mxf_write_set(mxfFile, set));
        }
    }
    // The second pass uses the opposite test, so each set is written in exactly one of the two
    // passes.
    mxf_initialise_list_iter(&iter, &headerMetadata->sets);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataSet* set = static_cast<MXFMetadataSet*>(mxf_get_iter_element(&iter));
        if (!mxf_equals_key(&set->key, &MXF_SET_K(Preface))) {
            CHK_ORET(mxf_write_set(mxfFile, set));
        }
    }
    return 1;
}

// The primer goes first because a reader has to know the tags before it meets the first set.
int mxf_write_header_metadata(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata) {
    CHK_ORET(mxf_write_header_primer_pack(mxfFile, headerMetadata));
    CHK_ORET(mxf_write_header_sets(mxfFile, headerMetadata));
    return 1;
}

// Reads the value of one set; the file must be positioned just after the key and length. The new
// set is added to the header, which owns it.
int mxf_read_set(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata, const mxfKey* key, uint64_t len,
                 MXFMetadataSet** set) {
    CHK_ORET(headerMetadata->primerPack != nullptr);
    int64_t pos = mxf_file_tell(mxfFile);
    int64_t size = mxf_file_size(mxfFile);
    // Compares the length with what is left of the file before allocating. At position 1000 in a
    // file of 1500 bytes, a length of 600 is refused. An unknown size (-1) fails as well.
    CHK_ORET(pos >= 0 && size >= pos && len <= static_cast<uint64_t>(size - pos));
    CHK_ORET(len <= MAX_SET_LENGTH);
    // malloc(0) may return null, which would look like a failed allocation, so an empty set asks
    // for one byte.
    uint8_t* data = static_cast<uint8_t*>(malloc(len > 0 ? len : 1));
    CHK_ORET(data != nullptr);
    int result = 0;
    if (len <= UINT32_MAX && mxf_file_read(mxfFile, data, static_cast<uint32_t>(len)) == len) {
        result = read_set_value(data, len, headerMetadata, key, set);
    }
    free(data);
    return result;
}

// Reads the primer pack and then the sets up to headerByteCount. The caller has already read the
// primer's key and length and passes them in, with the file positioned at the primer's value. On
// failure the sets read so far stay in headerMetadata, to be freed with it.
int mxf_read_filtered_header_metadata(MXFFile* mxfFile, MXFReadFilter* filter, MXFHeaderMetadata* headerMetadata,
                                      uint64_t headerByteCount, const mxfKey* key, uint8_t llen, uint64_t len) {
    CHK_ORET(mxf_is_primer_pack(key));
    CHK_ORET(headerByteCount >= 16u + llen + len);
    // Goes back to the first byte of the primer's key, because headerByteCount includes the
    // primer's key and length.
    int64_t start = mxf_file_tell(mxfFile) - 16 - llen;
    CHK_ORET(start >= 0);
    // A primer from an earlier read or write is replaced; its tags need not match this file's.
    // Sets already in the header are kept.
    mxf_free_primer_pack(&headerMetadata->primerPack);
    CHK_ORET(mxf_read_primer_pack(mxfFile, len, &headerMetadata->primerPack));
    while (true) {
        int64_t pos = mxf_file_tell(mxfFile);
        CHK_ORET(pos >= start);
        // With headerByteCount 1000 and a primer of 16 + 9 + 175 = 200 bytes, the first set starts
        // at 200 and may take up to 800 bytes.
        uint64_t consumed = static_cast<uint64_t>(pos - start);
        if (consumed >= headerByteCount) {
            break;
        }
        mxfKey setKey;
        uint8_t setLLen;
        uint64_t setLen;
        CHK_ORET(mxf_read_kl(mxfFile, &setKey, &setLLen, &setLen));
        // The key, length and value must all fit in the rest of the header, so a damaged length
        // cannot make the loop read on into the data that follows.
        CHK_ORET(16u + setLLen + setLen <= headerByteCount - consumed);
        // Fill items and keys without this pair of octets are stepped over, as read_set_value
        // understands just one layout, with 2-byte tags and 2-byte lengths.
        int skip = mxf_is_filler(&setKey) || setKey.octet4 != 0x02 || setKey.octet5 != 0x53;
        // The filter is asked about sets that would otherwise be read, before their value, and can
        // set skip. If it returns 0 the whole read fails. It must leave the file position where it
        // was, since the skip or read below starts there.
        if (!skip && filter != nullptr && filter->before_set_read != nullptr) {
            CHK_ORET(filter->before_set_read(filter->privateData, headerMetadata, &setKey, setLLen, setLen, &skip));
        }
        if (skip) {
            CHK_ORET(mxf_skip(mxfFile, setLen));
            continue;
        }
        MXFMetadataSet* set;
        // The pointer is not needed afterwards, because mxf_read_set has already linked the set
        // into the header.
        CHK_ORET(mxf_read_set(mxfFile, headerMetadata, &setKey, setLen, &set));
    }
    return 1;
}

// Without a filter, each set the loop recognises is read.
int mxf_read_header_metadata(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata, uint64_t headerByteCount,
                             const mxfKey* key, uint8_t llen, uint64_t len) {
    return mxf_read_filtered_header_metadata(mxfFile, nullptr, headerMetadata, headerByteCount, key, llen, len);
}
