/*
 * Answers common questions about loaded header metadata: which package describes the file's
 * essence, which tracks a package has, and what a track carries and for how long. Packages are
 * found by scanning the header's list of sets, while tracks and sequences are reached through
 * strong references. To walk tracks, start the iterator with mxf_uu_get_package_tracks and call
 * mxf_uu_next_track until it returns 0. The sets handed back are the header metadata's own, not
 * copies.
 */
#include "avid_mxf/mxf/mxf_uu_metadata.h"

#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"

namespace {

// Tells a package describing essence in a file from other source packages by its descriptor's
// class. A package whose descriptor is absent or does not resolve counts as not a file package.
int is_file_descriptor(MXFMetadataSet* packageSet) {
    MXFMetadataSet* descriptor;
    return mxf_get_strongref_item(packageSet, &MXF_ITEM_K(SourcePackage, Descriptor), &descriptor) &&
           (mxf_set_is_subclass_of(descriptor, &MXF_SET_K(FileDescriptor)) ||
            mxf_set_is_subclass_of(descriptor, &MXF_SET_K(MultipleDescriptor)));
}

}  // namespace

int mxf_uu_get_top_file_package(MXFHeaderMetadata* headerMetadata, MXFMetadataSet** packageSet) {
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &headerMetadata->sets);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataSet* set = static_cast<MXFMetadataSet*>(mxf_get_iter_element(&iter));
        mxfUMID linked;
        MXFMetadataSet* package;
        // The tests run in order, each relying on the one before: linked is set only by a
        // successful read, and package only by a successful lookup. A link that leads nowhere or
        // to another kind of package moves the scan to the next set.
        if (mxf_equals_key(&set->key, &MXF_SET_K(EssenceContainerData)) &&
            mxf_get_umid_item(set, &MXF_ITEM_K(EssenceContainerData, LinkedPackageUID), &linked) &&
            mxf_uu_get_referenced_package(headerMetadata, &linked, &package) &&
            mxf_equals_key(&package->key, &MXF_SET_K(SourcePackage))) {
            *packageSet = package;
            return 1;
        }
    }
    // Fallback when no EssenceContainerData set leads to a source package: the first source
    // package in list order with a file descriptor is taken.
    mxf_initialise_list_iter(&iter, &headerMetadata->sets);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataSet* set = static_cast<MXFMetadataSet*>(mxf_get_iter_element(&iter));
        if (mxf_equals_key(&set->key, &MXF_SET_K(SourcePackage)) && is_file_descriptor(set)) {
            *packageSet = set;
            return 1;
        }
    }
    return 0;
}

int mxf_uu_get_package_tracks(MXFMetadataSet* packageSet, MXFArrayItemIterator* iter) {
    CHK_ORET(mxf_initialise_array_item_iterator(packageSet, &MXF_ITEM_K(GenericPackage, Tracks), iter));
    return 1;
}

int mxf_uu_next_track(MXFHeaderMetadata* headerMetadata, MXFArrayItemIterator* iter, MXFMetadataSet** trackSet) {
    uint8_t* element;
    uint32_t length;
    while (mxf_next_array_item_element(iter, &element, &length)) {
        // A strong reference is a 16-byte InstanceUID. Elements of another size, or naming a set
        // that cannot be found, are passed over, so one bad reference does not end the walk.
        if (length == 16 && mxf_get_strongref(headerMetadata, element, trackSet)) {
            return 1;
        }
    }
    return 0;
}

// The data definition is read from the set the track's Sequence item refers to, not from the
// track. A missing reference or item makes the call fail.
int mxf_uu_get_track_datadef(MXFMetadataSet* trackSet, mxfUL* dataDef) {
    MXFMetadataSet* sequence;
    CHK_ORET(mxf_get_strongref_item(trackSet, &MXF_ITEM_K(GenericTrack, Sequence), &sequence));
    CHK_ORET(mxf_get_ul_item(sequence, &MXF_ITEM_K(StructuralComponent, DataDefinition), dataDef));
    return 1;
}

// Takes the same route as the data definition. The value is handed on as stored, in the track's
// own edit units.
int mxf_uu_get_track_duration(MXFMetadataSet* trackSet, mxfLength* duration) {
    MXFMetadataSet* sequence;
    CHK_ORET(mxf_get_strongref_item(trackSet, &MXF_ITEM_K(GenericTrack, Sequence), &sequence));
    CHK_ORET(mxf_get_length_item(sequence, &MXF_ITEM_K(StructuralComponent, Duration), duration));
    return 1;
}

// Scans all sets on each call and returns the first match.
int mxf_uu_get_referenced_package(MXFHeaderMetadata* headerMetadata, const mxfUMID* packageUID,
                                  MXFMetadataSet** packageSet) {
    MXFListIterator iter;
    mxf_initialise_list_iter(&iter, &headerMetadata->sets);
    while (mxf_next_list_iter_element(&iter)) {
        MXFMetadataSet* set = static_cast<MXFMetadataSet*>(mxf_get_iter_element(&iter));
        mxfUMID uid;
        // The subclass test lets material and source packages both match. A package without a
        // readable UID is skipped, so uid is never compared unset.
        if (mxf_set_is_subclass_of(set, &MXF_SET_K(GenericPackage)) &&
            mxf_get_umid_item(set, &MXF_ITEM_K(GenericPackage, PackageUID), &uid) && mxf_equals_umid(&uid, packageUID)) {
            *packageSet = set;
            return 1;
        }
    }
    return 0;
}
