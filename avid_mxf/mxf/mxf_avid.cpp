/*
 * Builds and reads the Avid-specific parts of the header metadata: the data definition dictionary,
 * name and value pairs held as AAF indirect strings, and small packed items such as colours.
 * Writing goes from an attach function through mxf_avid_create_string_tagged_value to a strong
 * reference in an array of the package. Reading follows those references back into two parallel
 * lists, which mxf_avid_get_mob_attribute then walks in step. The dictionary and
 * mxf_avid_get_data_def both depend on the half-swapped identifiers made by mxf_avid_set_auid.
 * Functions with an int result return 1 for success and 0 for failure or not found.
 */
#include "avid_mxf/mxf/mxf_avid.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "avid_mxf/mxf/mxf_index_table.h"
#include "avid_mxf/mxf/mxf_labels.h"
#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"

namespace {

// Byte orders of an AAF indirect value.
const uint8_t INDIRECT_BIG_ENDIAN = 0x42;     // 'B'
const uint8_t INDIRECT_LITTLE_ENDIAN = 0x4c;  // 'L'
const uint32_t INDIRECT_HEADER_LEN = 17;      // byte order and type

// The label is held by address, so the table below does not depend on when the label constants of
// another source file are initialised.
struct DataDefName {
    const mxfUL* label;
    const wchar_t* name;
};

// SMPTE and legacy labels share a name on purpose: mxf_avid_get_data_def resolves a dictionary
// entry by its name, so either kind leads to the same SMPTE label.
const DataDefName DICTIONARY_DATA_DEFS[] = {
    {&g_PictureDataDef_label, L"Picture"},
    {&g_SoundDataDef_label, L"Sound"},
    {&g_TimecodeDataDef_label, L"Timecode"},
    {&g_DescriptiveMetadataDataDef_label, L"DescriptiveMetadata"},
    {&g_LegacyPictureDataDef_label, L"Picture"},
    {&g_LegacySoundDataDef_label, L"Sound"},
    {&g_LegacyTimecodeDataDef_label, L"Timecode"},
};

// Element destructor for the string lists; it matches the malloc in read_utf16_item and
// read_indirect_string.
void free_string(void* data) {
    free(data);
}

// A string of an indirect value: big- or little-endian UTF-16, terminated or not.
int read_indirect_string(const MXFMetadataItem* item, mxfUTF16Char** value) {
    // Must come first: the byte order, the type and the subtraction below all read or rely on
    // these 17 bytes. A shorter value would wrap the unsigned length.
    CHK_ORET(item->length >= INDIRECT_HEADER_LEN);
    const uint8_t* data = item->value + INDIRECT_HEADER_LEN;
    uint32_t len = item->length - INDIRECT_HEADER_LEN;
    mxfUL type;
    mxf_get_ul(item->value + 1, &type);
    CHK_ORET(item->value[0] == INDIRECT_BIG_ENDIAN || item->value[0] == INDIRECT_LITTLE_ENDIAN);
    // Foreign string types are recognised by their form: whole UTF-16 units.
    CHK_ORET(mxf_equals_ul(&type, &g_IndirectStringType_label) || len % 2 == 0);
    // Asks for at least one byte, because malloc(0) may return null and an empty string would then
    // count as a failure.
    uint8_t* be = static_cast<uint8_t*>(malloc(len > 0 ? len : 1));
    CHK_ORET(be != nullptr);
    // Normalises to big-endian. For little-endian input swap is 1, so the bytes 41 00 give be[0] =
    // data[1] = 00 and be[1] = data[0] = 41. The bound i + 1 < len keeps both reads inside the
    // data.
    for (uint32_t i = 0; i + 1 < len; i += 2) {
        int swap = item->value[0] == INDIRECT_LITTLE_ENDIAN;
        be[i] = data[i + swap];
        be[i + 1] = data[i + 1 - swap];
    }
    // The first call, without a destination, only measures; the second one fills a buffer of count
    // + 1 characters.
    size_t count = mxf_ext_to_utf16(nullptr, 0, be, len);
    mxfUTF16Char* str = nullptr;
    if (count != static_cast<size_t>(-1)) {
        str = static_cast<mxfUTF16Char*>(malloc((count + 1) * sizeof(mxfUTF16Char)));
    }
    // Null here means either that the conversion was rejected or that the allocation failed; both
    // need the byte buffer released.
    if (str == nullptr) {
        free(be);
        MXF_CHECK_LOG(indirect string value);
        return 0;
    }
    mxf_ext_to_utf16(str, count + 1, be, len);
    free(be);
    *value = str;
    return 1;
}

// Returns a newly allocated string that the caller must free. The size is in characters, not
// bytes, hence the multiplication. The output is left alone on failure.
int read_utf16_item(MXFMetadataSet* set, const mxfKey* itemKey, mxfUTF16Char** value) {
    uint16_t size;
    CHK_ORET(mxf_get_utf16string_item_size(set, itemKey, &size));
    mxfUTF16Char* str = static_cast<mxfUTF16Char*>(malloc(size * sizeof(mxfUTF16Char)));
    CHK_ORET(str != nullptr);
    if (!mxf_get_utf16string_item(set, itemKey, str)) {
        free(str);
        return 0;
    }
    *value = str;
    return 1;
}

// Shared by mob attributes and user comments, which differ just in the array item that receives
// the reference. The tagged value set has to exist before it can be referenced.
int attach_tagged_value(MXFHeaderMetadata* headerMetadata, MXFMetadataSet* packageSet, const mxfKey* itemKey,
                        const mxfUTF16Char* name, const mxfUTF16Char* value) {
    MXFMetadataSet* taggedValueSet;
    CHK_ORET(mxf_avid_create_string_tagged_value(headerMetadata, name, value, &taggedValueSet));
    CHK_ORET(mxf_add_array_item_strongref(packageSet, itemKey, taggedValueSet));
    return 1;
}

}  // namespace

// Creates one DataDefinition per table row and hands the dictionary back only once all of them are
// attached, so dictSet is not set on failure.
int mxf_avid_create_default_dictionary(MXFHeaderMetadata* headerMetadata, MXFMetadataSet** dictSet) {
    MXFMetadataSet* dictionary;
    CHK_ORET(mxf_create_set(headerMetadata, &MXF_SET_K(Dictionary), &dictionary));
    for (const DataDefName& def : DICTIONARY_DATA_DEFS) {
        MXFMetadataSet* dataDef;
        mxfAUID auid;
        // Identification is stored with its halves swapped, the form mxf_avid_get_data_def
        // compares with first.
        mxf_avid_set_auid(def.label, &auid);
        CHK_ORET(mxf_create_set(headerMetadata, &MXF_SET_K(DataDefinition), &dataDef));
        CHK_ORET(mxf_set_auid_item(dataDef, &MXF_ITEM_K(DefinitionObject, Identification), &auid));
        CHK_ORET(mxf_set_utf16string_item(dataDef, &MXF_ITEM_K(DefinitionObject, DefinitionName), def.name));
        CHK_ORET(mxf_add_array_item_strongref(dictionary, &MXF_ITEM_K(Dictionary, DataDefinitions), dataDef));
    }
    *dictSet = dictionary;
    return 1;
}

// Creates the set without adding any items to it.
int mxf_avid_create_default_metadictionary(MXFHeaderMetadata* headerMetadata, MXFMetadataSet** metaDictSet) {
    CHK_ORET(mxf_create_set(headerMetadata, &MXF_SET_K(MetaDictionary), metaDictSet));
    return 1;
}

int mxf_avid_create_string_tagged_value(MXFHeaderMetadata* headerMetadata, const mxfUTF16Char* name,
                                        const mxfUTF16Char* value, MXFMetadataSet** taggedValueSet) {
    // Length in bytes without terminator; the all-ones value signals a string that cannot be
    // converted.
    size_t len = mxf_utf16_extlen(value);
    // The whole value must fit a 16-bit length. With 17 header bytes and 2 for the terminator,
    // 65516 bytes remain, which is 32758 UTF-16 units.
    CHK_ORET(len != static_cast<size_t>(-1) && len + 2 + INDIRECT_HEADER_LEN <= 0xffff);
    // Layout is byte order, type, text, then a two-byte terminator: "abc" takes 17 + 6 + 2 = 25
    // bytes.
    uint8_t* buf = static_cast<uint8_t*>(malloc(INDIRECT_HEADER_LEN + len + 2));
    CHK_ORET(buf != nullptr);
    buf[0] = INDIRECT_BIG_ENDIAN;
    mxf_set_ul(&g_IndirectStringType_label, buf + 1);
    mxf_utf16_to_ext(buf + INDIRECT_HEADER_LEN, len, value);
    buf[INDIRECT_HEADER_LEN + len] = 0;
    buf[INDIRECT_HEADER_LEN + len + 1] = 0;
    MXFMetadataSet* set = nullptr;
    // Chained with && rather than checked one by one, so that the first failure skips the
    // remaining steps but still reaches the free below.
    int result = mxf_create_set(headerMetadata, &MXF_SET_K(TaggedValue), &set) &&
                 mxf_set_utf16string_item(set, &MXF_ITEM_K(TaggedValue, Name), name) &&
                 mxf_set_item_value(set, &MXF_ITEM_K(TaggedValue, Value), buf,
                                    static_cast<uint32_t>(INDIRECT_HEADER_LEN + len + 2));
    free(buf);
    CHK_ORET(result);
    *taggedValueSet = set;
    return 1;
}

int mxf_avid_attach_mob_attribute(MXFHeaderMetadata* headerMetadata, MXFMetadataSet* packageSet,
                                  const mxfUTF16Char* name, const mxfUTF16Char* value) {
    return attach_tagged_value(headerMetadata, packageSet, &MXF_ITEM_K(GenericPackage, MobAttributeList), name, value);
}

int mxf_avid_attach_user_comment(MXFHeaderMetadata* headerMetadata, MXFMetadataSet* packageSet,
                                 const mxfUTF16Char* name, const mxfUTF16Char* value) {
    return attach_tagged_value(headerMetadata, packageSet, &MXF_ITEM_K(GenericPackage, UserComments), name, value);
}

int mxf_avid_read_string_tagged_value(MXFMetadataSet* taggedValueSet, mxfUTF16Char** name, mxfUTF16Char** value) {
    MXFMetadataItem* valueItem;
    mxfUTF16Char* newName = nullptr;
    // Fetched before the name is allocated, so a missing Value leaves nothing to release.
    CHK_ORET(mxf_get_item(taggedValueSet, &MXF_ITEM_K(TaggedValue, Value), &valueItem));
    CHK_ORET(read_utf16_item(taggedValueSet, &MXF_ITEM_K(TaggedValue, Name), &newName));
    // Fails for values that are not strings. The name read above is then freed, and neither output
    // has been set.
    if (!read_indirect_string(valueItem, value)) {
        free(newName);
        return 0;
    }
    *name = newName;
    return 1;
}

int mxf_avid_read_string_tagged_values(MXFMetadataSet* set, const mxfKey* itemKey, MXFList** names,
                                       MXFList** values) {
    // Both start as null because the fail path passes both to mxf_free_list, even when creating
    // the first one failed.
    MXFList* newNames = nullptr;
    MXFList* newValues = nullptr;
    MXFArrayItemIterator iter;
    uint8_t* element;
    uint32_t length;
    CHK_ORET(mxf_initialise_array_item_iterator(set, itemKey, &iter));
    CHK_OFAIL(mxf_create_list(&newNames, free_string));
    CHK_OFAIL(mxf_create_list(&newValues, free_string));
    while (mxf_next_array_item_element(&iter, &element, &length)) {
        MXFMetadataSet* taggedValueSet;
        mxfUTF16Char* name;
        mxfUTF16Char* value;
        // A strong reference is 16 bytes. Elements of another size, unresolved references and
        // unreadable values are skipped as a pair, so entry n of one list still belongs to entry n
        // of the other.
        if (length != 16 || !mxf_get_strongref(set->headerMetadata, element, &taggedValueSet) ||
            !mxf_avid_read_string_tagged_value(taggedValueSet, &name, &value)) {
            continue;
        }
        // Once appended, a string belongs to its list. If this append fails both strings are still
        // loose; if the next one fails only the value is, as the name goes with newNames.
        if (!mxf_append_list_element(newNames, name)) {
            free(name);
            free(value);
            goto fail;
        }
        if (!mxf_append_list_element(newValues, value)) {
            free(value);
            goto fail;
        }
    }
    *names = newNames;
    *values = newValues;
    return 1;

fail:
    mxf_free_list(&newNames);
    mxf_free_list(&newValues);
    return 0;
}

int mxf_avid_read_string_mob_attributes(MXFMetadataSet* packageSet, MXFList** names, MXFList** values) {
    // A package without the item is not an error: the caller gets two empty lists and can search
    // and free them as usual.
    if (!mxf_have_item(packageSet, &MXF_ITEM_K(GenericPackage, MobAttributeList))) {
        MXFList* newNames;
        CHK_ORET(mxf_create_list(&newNames, free_string));
        if (!mxf_create_list(values, free_string)) {
            mxf_free_list(&newNames);
            return 0;
        }
        *names = newNames;
        return 1;
    }
    return mxf_avid_read_string_tagged_values(packageSet, &MXF_ITEM_K(GenericPackage, MobAttributeList), names, values);
}

// The comparison is exact and case-sensitive, and with duplicate names the first one wins. The
// result points into the values list, so it must not be freed or used after that list is gone.
int mxf_avid_get_mob_attribute(const mxfUTF16Char* name, const MXFList* names, const MXFList* values,
                               mxfUTF16Char** value) {
    MXFListIterator nameIter;
    MXFListIterator valueIter;
    mxf_initialise_list_iter(&nameIter, names);
    mxf_initialise_list_iter(&valueIter, values);
    // Both iterators advance once per pass, which keeps name and value paired; the search ends
    // with the shorter list.
    while (mxf_next_list_iter_element(&nameIter) && mxf_next_list_iter_element(&valueIter)) {
        if (wcscmp(static_cast<const mxfUTF16Char*>(mxf_get_iter_element(&nameIter)), name) == 0) {
            *value = static_cast<mxfUTF16Char*>(mxf_get_iter_element(&valueIter));
            return 1;
        }
    }
    return 0;
}

// Packs red, green and blue as three 16-bit numbers at offsets 0, 2 and 4.
int mxf_avid_set_rgb_color_item(MXFMetadataSet* set, const mxfKey* itemKey, const RGBColor* value) {
    uint8_t buf[6];
    mxf_set_uint16(value->red, buf);
    mxf_set_uint16(value->green, buf + 2);
    mxf_set_uint16(value->blue, buf + 4);
    return mxf_set_item_value(set, itemKey, buf, sizeof(buf));
}

int mxf_avid_get_rgb_color_item(MXFMetadataSet* set, const mxfKey* itemKey, RGBColor* value) {
    MXFMetadataItem* item;
    // Any length but 6 is refused before the colour is touched.
    if (!mxf_get_item(set, itemKey, &item) || item->length != 6) {
        return 0;
    }
    mxf_get_uint16(item->value, &value->red);
    mxf_get_uint16(item->value + 2, &value->green);
    mxf_get_uint16(item->value + 4, &value->blue);
    return 1;
}

int mxf_avid_set_product_version_item(MXFMetadataSet* set, const mxfKey* itemKey, const mxfProductVersion* value) {
    return mxf_set_product_version_item(set, itemKey, value);
}

void mxf_avid_set_auid(const mxfUL* label, mxfAUID* auid) {
    const uint8_t* in = &label->octet0;
    uint8_t* out = &auid->octet0;
    // The temporary copy lets label and auid be the same object. Input bytes 8 to 15 become 0 to
    // 7, and 0 to 7 become 8 to 15.
    uint8_t tmp[16];
    memcpy(tmp, in + 8, 8);
    memcpy(tmp + 8, in, 8);
    memcpy(out, tmp, 16);
}

void mxf_avid_get_auid(const mxfAUID* auid, mxfUL* label) {
    // Swapping the halves twice restores the original, so the same function serves both
    // directions.
    mxf_avid_set_auid(auid, label);
}

// Tries the directly recognised labels first and searches the dictionary sets only after that.
// dataDef is left unchanged when the result is 0.
int mxf_avid_get_data_def(MXFHeaderMetadata* headerMetadata, const mxfUL* dataDefId, mxfUL* dataDef) {
    if (mxf_is_picture(dataDefId)) {
        *dataDef = g_PictureDataDef_label;
        return 1;
    }
    if (mxf_is_sound(dataDefId)) {
        *dataDef = g_SoundDataDef_label;
        return 1;
    }
    if (mxf_is_timecode(dataDefId)) {
        *dataDef = g_TimecodeDataDef_label;
        return 1;
    }
    // A DataDefinition of the dictionary identified by the label, known by its name.
    mxfAUID auid;
    // Set identifiers are compared in both the swapped and the plain form, so a dictionary that
    // stores either order is matched.
    mxf_avid_set_auid(dataDefId, &auid);
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &headerMetadata->sets);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataSet* set = static_cast<MXFMetadataSet*>(mxf_get_iter_element(&iter));
        mxfAUID id;
        mxfUTF16Char* name;
        // The name is read last because it allocates; a set rejected by an earlier test leaves
        // nothing to free.
        if (!mxf_equals_key(&set->key, &MXF_SET_K(DataDefinition)) ||
            !mxf_get_auid_item(set, &MXF_ITEM_K(DefinitionObject, Identification), &id) ||
            (!mxf_equals_ul(&id, &auid) && !mxf_equals_ul(&id, dataDefId)) ||
            !read_utf16_item(set, &MXF_ITEM_K(DefinitionObject, DefinitionName), &name)) {
            continue;
        }
        int found = 1;
        if (wcscmp(name, L"Picture") == 0) {
            *dataDef = g_PictureDataDef_label;
        } else if (wcscmp(name, L"Sound") == 0) {
            *dataDef = g_SoundDataDef_label;
        } else if (wcscmp(name, L"Timecode") == 0) {
            *dataDef = g_TimecodeDataDef_label;
        } else {
            // A matching definition with another name, such as DescriptiveMetadata, does not end
            // the search; later sets are still tried.
            found = 0;
        }
        free(name);
        if (found) {
            return 1;
        }
    }
    return 0;
}

int mxf_avid_write_header_metadata(MXFFile* mxfFile, MXFHeaderMetadata* headerMetadata) {
    // Avid files use the general writer with no extra step.
    return mxf_write_header_metadata(mxfFile, headerMetadata);
}

int mxf_avid_read_filtered_header_metadata(MXFFile* mxfFile, MXFReadFilter* filter, MXFHeaderMetadata* headerMetadata,
                                           uint64_t headerByteCount, const mxfKey* key, uint8_t llen, uint64_t len) {
    return mxf_read_filtered_header_metadata(mxfFile, filter, headerMetadata, headerByteCount, key, llen, len);
}

int mxf_avid_write_index_entry_array_header(MXFFile* mxfFile, uint8_t sliceCount, uint8_t posTableCount,
                                            uint32_t numIndexEntries) {
    uint32_t entryLen = mxf_get_index_entry_length(sliceCount, posTableCount);
    // The 8 bytes are the entry count and entry size written below. The product is taken in 64
    // bits so that a large count cannot overflow.
    uint64_t len = 8 + static_cast<uint64_t>(numIndexEntries) * entryLen;
    // The local length saturates for arrays past 64 KiB; readers take the batch header.
    CHK_ORET(mxf_write_uint16(mxfFile, 0x3f0a));
    // With 11-byte entries, 5957 entries give 8 + 65527 = 65535, the last exact length; 5958 would
    // need 65546 and are also written as 65535.
    CHK_ORET(mxf_write_uint16(mxfFile, len > 0xffff ? 0xffff : static_cast<uint16_t>(len)));
    CHK_ORET(mxf_write_uint32(mxfFile, numIndexEntries));
    CHK_ORET(mxf_write_uint32(mxfFile, entryLen));
    return 1;
}
