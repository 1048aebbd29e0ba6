// Header metadata: sets with InstanceUIDs and typed items, strong references, arrays and
// batches, writing through the primer pack and reading back with checked getters.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_data_model.h"
#include "avid_mxf/mxf/mxf_file.h"
#include "avid_mxf/mxf/mxf_list.h"
#include "avid_mxf/mxf/mxf_primer.h"
#include "avid_mxf/mxf/mxf_types.h"

struct MXFHeaderMetadata;

struct MXFMetadataItem {
    mxfKey key;
    mxfLocalTag tag;  // from the primer when read or written
    uint16_t length;
    uint8_t* value;  // serialised big-endian, owned
};

struct MXFMetadataSet {
    mxfKey key;
    mxfUUID instanceUID;
    MXFHeaderMetadata* headerMetadata;
    MXFList items;  // owned MXFMetadataItem*, in order of first setting
};

struct MXFHeaderMetadata {
    MXFDataModel* dataModel;  // not owned
    MXFPrimerPack* primerPack;
    MXFList sets;  // owned MXFMetadataSet*, in order of creation or reading
};

// Iterates over the elements of an array or batch item (count, element size, elements).
struct MXFArrayItemIterator {
    const MXFMetadataItem* item;
    uint32_t numElements;
    uint32_t elementLength;
    uint32_t currentElement;
};

int mxf_create_header_metadata(MXFHeaderMetadata** headerMetadata, MXFDataModel* dataModel);
void mxf_free_header_metadata(MXFHeaderMetadata** headerMetadata);

// A new set of the given class in the header metadata, with a new InstanceUID item.
int mxf_create_set(MXFHeaderMetadata* headerMetadata, const mxfKey* key, MXFMetadataSet** set);
// Removes the set from the header metadata and frees it.
int mxf_remove_set(MXFHeaderMetadata* headerMetadata, MXFMetadataSet* set);

int mxf_have_item(const MXFMetadataSet* set, const mxfKey* itemKey);
// The item, or 0 when the set has none.
int mxf_get_item(const MXFMetadataSet* set, const mxfKey* itemKey, MXFMetadataItem** item);
// Sets raw bytes (at most 65535) for an item, replacing an earlier value.
int mxf_set_item_value(MXFMetadataSet* set, const mxfKey* itemKey, const uint8_t* value, uint32_t length);
// 1 when the set's class is setKey or derived from it.
int mxf_set_is_subclass_of(const MXFMetadataSet* set, const mxfKey* setKey);

// Typed setters.
int mxf_set_int8_item(MXFMetadataSet* set, const mxfKey* itemKey, int8_t value);
int mxf_set_int16_item(MXFMetadataSet* set, const mxfKey* itemKey, int16_t value);
int mxf_set_int32_item(MXFMetadataSet* set, const mxfKey* itemKey, int32_t value);
int mxf_set_int64_item(MXFMetadataSet* set, const mxfKey* itemKey, int64_t value);
int mxf_set_uint8_item(MXFMetadataSet* set, const mxfKey* itemKey, uint8_t value);
int mxf_set_uint16_item(MXFMetadataSet* set, const mxfKey* itemKey, uint16_t value);
int mxf_set_uint32_item(MXFMetadataSet* set, const mxfKey* itemKey, uint32_t value);
int mxf_set_uint64_item(MXFMetadataSet* set, const mxfKey* itemKey, uint64_t value);
int mxf_set_boolean_item(MXFMetadataSet* set, const mxfKey* itemKey, mxfBoolean value);
int mxf_set_version_type_item(MXFMetadataSet* set, const mxfKey* itemKey, mxfVersionType value);
int mxf_set_length_item(MXFMetadataSet* set, const mxfKey* itemKey, mxfLength value);
int mxf_set_position_item(MXFMetadataSet* set, const mxfKey* itemKey, mxfPosition value);
int mxf_set_ul_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfUL* value);
int mxf_set_auid_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfAUID* value);
int mxf_set_uuid_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfUUID* value);
int mxf_set_umid_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfUMID* value);
int mxf_set_timestamp_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfTimestamp* value);
int mxf_set_rational_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfRational* value);
int mxf_set_product_version_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfProductVersion* value);
// Written as UTF-16BE with a terminating 0 unit.
int mxf_set_utf16string_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfUTF16Char* value);
// The value is the referenced set's InstanceUID.
int mxf_set_strongref_item(MXFMetadataSet* set, const mxfKey* itemKey, const MXFMetadataSet* value);
int mxf_set_weakref_item(MXFMetadataSet* set, const mxfKey* itemKey, const MXFMetadataSet* value);

// Arrays and batches: a 4-byte count and a 4-byte element size, then the elements.
// An array of no elements (count 0, element size elementLength).
int mxf_set_empty_array_item(MXFMetadataSet* set, const mxfKey* itemKey, uint32_t elementLength);
// Appends count elements of elementLength bytes (creating the array when absent) and gives
// the first new element to fill with the mxf_set_<type> serialisers below.
int mxf_alloc_array_item_elements(MXFMetadataSet* set, const mxfKey* itemKey, uint32_t elementLength,
                                  uint32_t count, uint8_t** elements);
int mxf_add_array_item_strongref(MXFMetadataSet* set, const mxfKey* itemKey, const MXFMetadataSet* value);
int mxf_add_array_item_ul(MXFMetadataSet* set, const mxfKey* itemKey, const mxfUL* value);
int mxf_add_array_item_uint32(MXFMetadataSet* set, const mxfKey* itemKey, uint32_t value);
int mxf_add_array_item_int32(MXFMetadataSet* set, const mxfKey* itemKey, int32_t value);

// Serialisers into and out of element memory (big-endian).
void mxf_set_int8(int8_t value, uint8_t* data);
void mxf_set_int16(int16_t value, uint8_t* data);
void mxf_set_int32(int32_t value, uint8_t* data);
void mxf_set_int64(int64_t value, uint8_t* data);
void mxf_set_uint8(uint8_t value, uint8_t* data);
void mxf_set_uint16(uint16_t value, uint8_t* data);
void mxf_set_uint32(uint32_t value, uint8_t* data);
void mxf_set_uint64(uint64_t value, uint8_t* data);
void mxf_set_ul(const mxfUL* value, uint8_t* data);
void mxf_set_uuid(const mxfUUID* value, uint8_t* data);
void mxf_set_umid(const mxfUMID* value, uint8_t* data);
void mxf_set_rational(const mxfRational* value, uint8_t* data);
void mxf_set_timestamp(const mxfTimestamp* value, uint8_t* data);
void mxf_get_int8(const uint8_t* data, int8_t* value);
void mxf_get_int16(const uint8_t* data, int16_t* value);
void mxf_get_int32(const uint8_t* data, int32_t* value);
void mxf_get_int64(const uint8_t* data, int64_t* value);
void mxf_get_uint8(const uint8_t* data, uint8_t* value);
void mxf_get_uint16(const uint8_t* data, uint16_t* value);
void mxf_get_uint32(const uint8_t* data, uint32_t* value);
void mxf_get_uint64(const uint8_t* data, uint64_t* value);
void mxf_get_ul(const uint8_t* data, mxfUL* value);
void mxf_get_uuid(const uint8_t* data, mxfUUID* value);
void mxf_get_umid(const uint8_t* data, mxfUMID* value);
void mxf_get_rational(const uint8_t* data, mxfRational* value);
void mxf_get_timestamp(const uint8_t* data, mxfTimestamp* value);

// Typed getters: fail when the set has no such item or its length is not the type's.
int mxf_get_int8_item(const MXFMetadataSet* set, const mxfKey* itemKey, int8_t* value);
int mxf_get_int16_item(const MXFMetadataSet* set, const mxfKey* itemKey, int16_t* value);
int mxf_get_int32_item(const MXFMetadataSet* set, const mxfKey* itemKey, int32_t* value);
int mxf_get_int64_item(const MXFMetadataSet* set, const mxfKey* itemKey, int64_t* value);
int mxf_get_uint8_item(const MXFMetadataSet* set, const mxfKey* itemKey, uint8_t* value);
int mxf_get_uint16_item(const MXFMetadataSet* set, const mxfKey* itemKey, uint16_t* value);
int mxf_get_uint32_item(const MXFMetadataSet* set, const mxfKey* itemKey, uint32_t* value);
int mxf_get_uint64_item(const MXFMetadataSet* set, const mxfKey* itemKey, uint64_t* value);
int mxf_get_boolean_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfBoolean* value);
int mxf_get_version_type_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfVersionType* value);
int mxf_get_length_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfLength* value);
int mxf_get_position_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfPosition* value);
int mxf_get_ul_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfUL* value);
int mxf_get_auid_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfAUID* value);
int mxf_get_uuid_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfUUID* value);
int mxf_get_umid_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfUMID* value);
int mxf_get_timestamp_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfTimestamp* value);
int mxf_get_rational_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfRational* value);
int mxf_get_product_version_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfProductVersion* value);
// UTF-16 strings: the size is the number of wide characters including the terminator, the
// buffer given to mxf_get_utf16string_item must hold that many.
int mxf_get_utf16string_item_size(const MXFMetadataSet* set, const mxfKey* itemKey, uint16_t* size);
int mxf_get_utf16string_item(const MXFMetadataSet* set, const mxfKey* itemKey, mxfUTF16Char* value);
// Resolves a strong (or weak) reference to a set of the same header metadata.
int mxf_get_strongref_item(const MXFMetadataSet* set, const mxfKey* itemKey, MXFMetadataSet** value);
int mxf_get_weakref_item(const MXFMetadataSet* set, const mxfKey* itemKey, MXFMetadataSet** value);
// The set whose InstanceUID is the 16 bytes at value.
int mxf_get_strongref(MXFHeaderMetadata* headerMetadata, const uint8_t* value, MXFMetadataSet** set);
int mxf_dereference(MXFHeaderMetadata* headerMetadata, const mxfUUID* uuid, MXFMetadataSet** set);

// Arrays: the count and element size are checked against the item's length.
int mxf_get_array_item_count(const MXFMetadataSet* set, const mxfKey* itemKey, uint32_t* count);
int mxf_get_array_item_element_len(const MXFMetadataSet* set, const mxfKey* itemKey, uint32_t* elementLen);
int mxf_get_array_item_element(const MXFMetadataSet* set, const mxfKey* itemKey, uint32_t index, uint8_t** element);
int mxf_initialise_array_item_iterator(const MXFMetadataSet* set, const mxfKey* itemKey, MXFArrayItemIterator* iter);
// The next element (1) or the end (0).
int mxf_next_array_item_element(MXFArrayItemIterator* iter, uint8_t** value, uint32_t* length);

// Sets by class: every set of the class (not its subclasses), in header order; the list does
// not own the sets. The singular form fails unless there is exactly one.
int mxf_find_set_by_key(MXFHeaderMetadata* headerMetadata, const mxfKey* key, MXFList** setList);
int mxf_find_singular_set_by_key(MXFHeaderMetadata* headerMetadata, const mxfKey* key, MXFMetadataSet** set);

// Writing: the primer pack (built from the items of every set, dynamic tags assigned to
// items without a static one), then every set in order, Preface first.
int mxf_write_header_metadata(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata);
int mxf_write_header_primer_pack(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata);
int mxf_write_header_sets(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata);
int mxf_write_set(MXFFile* mxfFile, MXFMetadataSet* set);

// Reading filter: before_set_read may set *skip to leave a set out.
struct MXFReadFilter {
    void* privateData;
    int (*before_set_read)(void* privateData, MXFHeaderMetadata* headerMetadata, const mxfKey* key,
                           uint8_t llen, uint64_t len, int* skip);
};
// Reads headerByteCount bytes of header metadata; key, llen and len are those of its first
// KLV (the primer pack), already read. Unknown sets are kept with their items; items whose
// tag the primer lacks are dropped. Every length is checked against what remains.
int mxf_read_header_metadata(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata, uint64_t headerByteCount,
                             const mxfKey* key, uint8_t llen, uint64_t len);
int mxf_read_filtered_header_metadata(MXFFile* mxfFile, MXFReadFilter* filter, MXFHeaderMetadata* headerMetadata,
                                      uint64_t headerByteCount, const mxfKey* key, uint8_t llen, uint64_t len);
// Reads one set's value (key and length read) into the header metadata.
int mxf_read_set(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata, const mxfKey* key, uint64_t len,
                 MXFMetadataSet** set);
