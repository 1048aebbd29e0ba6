// Avid extensions: the default dictionary and metadictionary, tagged values (user comments and
// mob attributes), RGB colour and product version items, AUIDs, the index entry array header
// and the header metadata writing and reading used for Avid files.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_file.h"
#include "avid_mxf/mxf/mxf_header_metadata.h"
#include "avid_mxf/mxf/mxf_list.h"
#include "avid_mxf/mxf/mxf_types.h"

// A Dictionary set with the DataDefinition sets of picture, sound, timecode and descriptive
// metadata (SMPTE and legacy); the caller references it from the Preface.
int mxf_avid_create_default_dictionary(MXFHeaderMetadata* headerMetadata, MXFMetadataSet** dictSet);
// The minimal MetaDictionary set, written with the header metadata.
int mxf_avid_create_default_metadictionary(MXFHeaderMetadata* headerMetadata, MXFMetadataSet** metaDictSet);

// Tagged values: a TaggedValue set with Name and an indirect UTF-16 string Value, added to the
// package's MobAttributeList or UserComments.
int mxf_avid_create_string_tagged_value(MXFHeaderMetadata* headerMetadata, const mxfUTF16Char* name,
                                        const mxfUTF16Char* value, MXFMetadataSet** taggedValueSet);
int mxf_avid_attach_mob_attribute(MXFHeaderMetadata* headerMetadata, MXFMetadataSet* packageSet,
                                  const mxfUTF16Char* name, const mxfUTF16Char* value);
int mxf_avid_attach_user_comment(MXFHeaderMetadata* headerMetadata, MXFMetadataSet* packageSet,
                                 const mxfUTF16Char* name, const mxfUTF16Char* value);
// Reads a TaggedValue set whose value is a string: newly allocated name and value (free()).
int mxf_avid_read_string_tagged_value(MXFMetadataSet* taggedValueSet, mxfUTF16Char** name, mxfUTF16Char** value);
// Reads the string tagged values referenced by the array item itemKey of set into two new
// lists of newly allocated strings (owned by the lists); non-string values are left out.
int mxf_avid_read_string_tagged_values(MXFMetadataSet* set, const mxfKey* itemKey, MXFList** names,
                                       MXFList** values);
// The package's MobAttributeList as names and values (empty lists when it has none).
int mxf_avid_read_string_mob_attributes(MXFMetadataSet* packageSet, MXFList** names, MXFList** values);
// The value of the first attribute named name (not copied); 0 when there is none.
int mxf_avid_get_mob_attribute(const mxfUTF16Char* name, const MXFList* names, const MXFList* values,
                               mxfUTF16Char** value);

// Avid item types.
int mxf_avid_set_rgb_color_item(MXFMetadataSet* set, const mxfKey* itemKey, const RGBColor* value);
int mxf_avid_get_rgb_color_item(MXFMetadataSet* set, const mxfKey* itemKey, RGBColor* value);
int mxf_avid_set_product_version_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfProductVersion* value);
// A UL as an AAF AUID: its two 8-byte halves swapped.
void mxf_avid_set_auid(const mxfUL* label, mxfAUID* auid);
void mxf_avid_get_auid(const mxfAUID* auid, mxfUL* label);

// Resolves a data definition that is no SMPTE label (a legacy AAF one, or a DataDefinition
// of the file's dictionary identified by it) to the SMPTE picture, sound or timecode label;
// 0 when it names none of them.
int mxf_avid_get_data_def(MXFHeaderMetadata* headerMetadata, const mxfUL* dataDefId, mxfUL* dataDef);

// Writes the header metadata (primer pack, Preface, the other sets) of an Avid file.
int mxf_avid_write_header_metadata(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata);
// Reads the header metadata of an Avid file (as mxf_read_filtered_header_metadata).
int mxf_avid_read_filtered_header_metadata(MXFFile* mxfFile, MXFReadFilter* filter, MXFHeaderMetadata* headerMetadata,
                                           uint64_t headerByteCount, const mxfKey* key, uint8_t llen, uint64_t len);

// Avid's header of an index entry array: the IndexEntryArray local tag and length, then the
// batch count and entry size for numIndexEntries entries.
int mxf_avid_write_index_entry_array_header(MXFFile* mxfFile, uint8_t sliceCount, uint8_t posTableCount,
                                            uint32_t numIndexEntries);
