// The header metadata data model: set classes with their parents, and items with their keys,
// static local tags and types. The definitions are in mxf_data_model_defs.h; set and item keys
// are named MXF_SET_K(Preface), MXF_ITEM_K(Preface, ByteOrder).
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_types.h"

enum MXFItemType {
    MXF_UNKNOWN_TYPE = 0,
    MXF_INT8_TYPE,
    MXF_INT16_TYPE,
    MXF_INT32_TYPE,
    MXF_INT64_TYPE,
    MXF_UINT8_TYPE,
    MXF_UINT16_TYPE,
    MXF_UINT32_TYPE,
    MXF_UINT64_TYPE,
    MXF_BOOLEAN_TYPE,
    MXF_VERSIONTYPE_TYPE,
    MXF_UTF16STRING_TYPE,
    MXF_UL_TYPE,
    MXF_UUID_TYPE,
    MXF_UMID_TYPE,
    MXF_AUID_TYPE,
    MXF_TIMESTAMP_TYPE,
    MXF_RATIONAL_TYPE,
    MXF_LENGTH_TYPE,
    MXF_POSITION_TYPE,
    MXF_PRODUCTVERSION_TYPE,
    MXF_RGBCOLOR_TYPE,
    MXF_STRONGREF_TYPE,
    MXF_WEAKREF_TYPE,
    MXF_STRONGREFARRAY_TYPE,  // array or batch of strong references
    MXF_ULBATCH_TYPE,
    MXF_UINT32ARRAY_TYPE,
    MXF_INT32ARRAY_TYPE,
    MXF_INDIRECT_TYPE,  // AAF indirect value (tagged values)
    MXF_RAW_TYPE,
};

#define MXF_SET_K(name) g_##name##_set_key
#define MXF_ITEM_K(setname, name) g_##setname##_##name##_item_key

#define MXF_SET_DEFINITION(parent, name, label) extern const mxfKey MXF_SET_K(name);
#define MXF_ITEM_DEFINITION(setname, name, label, tag, type) extern const mxfKey MXF_ITEM_K(setname, name);
#define MXF_PRIVATE_LABEL_DEFINITION(name, label) extern const mxfUL g_##name##_label;
#include "avid_mxf/mxf/mxf_data_model_defs.h"
#undef MXF_SET_DEFINITION
#undef MXF_ITEM_DEFINITION
#undef MXF_PRIVATE_LABEL_DEFINITION

struct MXFSetDef {
    mxfKey key;
    mxfKey parentKey;  // g_Null_Key at the root
    const char* name;
    int isAvid;  // an Avid extension
};

struct MXFItemDef {
    mxfKey key;
    mxfKey setKey;
    const char* name;
    mxfLocalTag localTag;  // 0: dynamic, assigned through the primer when written
    MXFItemType type;
    int isAvid;
};

struct MXFDataModel {
    int haveAvidExtensions;
    int isFinalised;
};

// Loads the SMPTE sets and items; the Avid extensions are added by mxf_avid_load_extensions.
int mxf_load_data_model(MXFDataModel** dataModel);
int mxf_avid_load_extensions(MXFDataModel* dataModel);
// Completes the model (checks the class tree); required before use.
int mxf_finalise_data_model(MXFDataModel* dataModel);
void mxf_free_data_model(MXFDataModel** dataModel);

// Look-ups; the Avid definitions only when the extensions are loaded.
const MXFSetDef* mxf_find_set_def(const MXFDataModel* dataModel, const mxfKey* key);
const MXFItemDef* mxf_find_item_def(const MXFDataModel* dataModel, const mxfKey* key);
// 1 when setKey is parentKey or a class derived from it.
int mxf_is_subclass_of(const MXFDataModel* dataModel, const mxfKey* setKey, const mxfKey* parentKey);
