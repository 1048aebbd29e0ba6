/*
 * Turns one definitions file into key constants and two constant tables by including it repeatedly
 * under different macros, then answers look-ups by linear search. A model object holds no
 * definitions, just two flags: whether Avid rows are visible and whether the model is finalised.
 * The expected order is load, optionally add the Avid extensions, then finalise, which checks the
 * class tree that mxf_is_subclass_of climbs.
 */
#include "avid_mxf/mxf/mxf_data_model.h"

#include <cstdlib>

#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"

// Parenthesised so that a label passes through the forwarding Avid macros as one argument.
#define MXF_LABEL(...) (mxfKey{__VA_ARGS__})

// Marks the end of a parent chain. The name is what MXF_SET_K(Null) expands to, so a definition
// can give Null as its parent.
const mxfKey g_Null_set_key = {};

// The keys.
#define MXF_SET_DEFINITION(parent, name, label) const mxfKey MXF_SET_K(name) = label;
// The tag and type are dropped in this pass and picked up by ITEM_DEFS. The extern declarations in
// the header give these constants external linkage, which a const would otherwise lack.
#define MXF_ITEM_DEFINITION(setname, name, label, tag, type) const mxfKey MXF_ITEM_K(setname, name) = label;
#define MXF_PRIVATE_LABEL_DEFINITION(name, label) const mxfUL g_##name##_label = label;
#include "avid_mxf/mxf/mxf_data_model_defs.h"
#undef MXF_SET_DEFINITION
#undef MXF_ITEM_DEFINITION
#undef MXF_PRIVATE_LABEL_DEFINITION

namespace {

// Rows copy the key of their parent, so the pass above has to come first. Row order is that of the
// definitions file, and the tree check depends on it.
const MXFSetDef SET_DEFS[] = {
#define MXF_SET_DEFINITION(parent, name, label) {label, MXF_SET_K(parent), #name, 0},
#define MXF_AVID_SET_DEFINITION(parent, name, label) {label, MXF_SET_K(parent), #name, 1},
#define MXF_ITEM_DEFINITION(setname, name, label, tag, type)
#define MXF_AVID_ITEM_DEFINITION(setname, name, label, tag, type)
#include "avid_mxf/mxf/mxf_data_model_defs.h"
#undef MXF_SET_DEFINITION
#undef MXF_AVID_SET_DEFINITION
#undef MXF_ITEM_DEFINITION
#undef MXF_AVID_ITEM_DEFINITION
};

// Item names join set and item, for example "Preface::ByteOrder".
const MXFItemDef ITEM_DEFS[] = {
#define MXF_SET_DEFINITION(parent, name, label)
#define MXF_AVID_SET_DEFINITION(parent, name, label)
#define MXF_ITEM_DEFINITION(setname, name, label, tag, type) {label, MXF_SET_K(setname), #setname "::" #name, tag, type, 0},
#define MXF_AVID_ITEM_DEFINITION(setname, name, label, tag, type) {label, MXF_SET_K(setname), #setname "::" #name, tag, type, 1},
#include "avid_mxf/mxf/mxf_data_model_defs.h"
#undef MXF_SET_DEFINITION
#undef MXF_AVID_SET_DEFINITION
#undef MXF_ITEM_DEFINITION
#undef MXF_AVID_ITEM_DEFINITION
};

const size_t NUM_SETS = sizeof(SET_DEFS) / sizeof(SET_DEFS[0]);
const size_t NUM_ITEMS = sizeof(ITEM_DEFS) / sizeof(ITEM_DEFS[0]);

// Returns NUM_SETS when the key is unknown or belongs to an Avid class while the extensions are
// off.
size_t find_set_index(const MXFDataModel* dataModel, const mxfKey* key) {
    for (size_t i = 0; i < NUM_SETS; i++) {
        if ((dataModel->haveAvidExtensions || !SET_DEFS[i].isAvid) && mxf_equals_key(&SET_DEFS[i].key, key)) {
            return i;
        }
    }
    return NUM_SETS;
}

}  // namespace

int mxf_load_data_model(MXFDataModel** dataModel) {
    // Zeroed memory means no extensions and not finalised.
    MXFDataModel* model = static_cast<MXFDataModel*>(calloc(1, sizeof(MXFDataModel)));
    CHK_ORET(model != nullptr);
    *dataModel = model;
    return 1;
}

int mxf_avid_load_extensions(MXFDataModel* dataModel) {
    // Refused after finalising, since Avid rows are excused from the parent check while the
    // extensions are off and would become visible unchecked.
    CHK_ORET(!dataModel->isFinalised);
    dataModel->haveAvidExtensions = 1;
    return 1;
}

int mxf_finalise_data_model(MXFDataModel* dataModel) {
    // Every parent must be a defined class (or the root); the tree has no cycle as parents
    // are defined before their children.
    for (size_t i = 0; i < NUM_SETS; i++) {
        // One comparison covers two errors: a parent in a later row has too high an index, and an
        // unknown one yields NUM_SETS, which is never below i. A class naming itself fails as
        // well.
        CHK_ORET(mxf_equals_key(&SET_DEFS[i].parentKey, &g_Null_set_key) || find_set_index(dataModel, &SET_DEFS[i].parentKey) < i ||
                 (!dataModel->haveAvidExtensions && SET_DEFS[i].isAvid));
    }
    dataModel->isFinalised = 1;
    return 1;
}

// Also clears the caller's pointer. Definitions obtained from the look-ups stay valid, as they
// live in the static tables.
void mxf_free_data_model(MXFDataModel** dataModel) {
    free(*dataModel);
    *dataModel = nullptr;
}

const MXFSetDef* mxf_find_set_def(const MXFDataModel* dataModel, const mxfKey* key) {
    size_t i = find_set_index(dataModel, key);
    return i < NUM_SETS ? &SET_DEFS[i] : nullptr;
}

// Returns a pointer into the static table, not to be freed, or null when the item is unknown or
// hidden.
const MXFItemDef* mxf_find_item_def(const MXFDataModel* dataModel, const mxfKey* key) {
    for (size_t i = 0; i < NUM_ITEMS; i++) {
        if ((dataModel->haveAvidExtensions || !ITEM_DEFS[i].isAvid) && mxf_equals_key(&ITEM_DEFS[i].key, key)) {
            return &ITEM_DEFS[i];
        }
    }
    return nullptr;
}

int mxf_is_subclass_of(const MXFDataModel* dataModel, const mxfKey* setKey, const mxfKey* parentKey) {
    const mxfKey* key = setKey;
    // Parents come before children in the table, so the walk ends within NUM_SETS steps.
    for (size_t steps = 0; steps <= NUM_SETS; steps++) {
        // Compared before the look-up, so a key counts as its own subclass even if the model does
        // not know it.
        if (mxf_equals_key(key, parentKey)) {
            return 1;
        }
        size_t i = find_set_index(dataModel, key);
        if (i >= NUM_SETS) {
            return 0;
        }
        key = &SET_DEFS[i].parentKey;
        // The root has been passed without a match.
        if (mxf_equals_key(key, &g_Null_set_key)) {
            return 0;
        }
    }
    return 0;
}
