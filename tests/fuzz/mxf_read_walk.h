/*
 * Walks an MXF file from its header to its random index pack and keeps a few findings in a
 * summary, while much of what it reads is dropped because the reading itself is the point. walk()
 * drives it: read_header() must succeed before the metadata is visited, then come the material
 * package, the top file package, the names of the source packages, the footer and the random index
 * pack. What the layer allocates along the way hangs on one resources object, so an early return
 * needs no cleanup of its own. Once the header metadata is read, a part that is absent or
 * unreadable leaves its summary fields alone and does not change the result code.
 */
#pragma once

// Reads an MXF file held in memory through the layer's whole reading side, as the information
// reader does: header partition, header metadata, preface, packages, tracks, descriptors, tagged
// values, referenced packages, footer partition, index table segment and random index pack.
// Shared by the MXF layer tests and the MXF fuzz program.

#include <cstdint>
#include <cstdlib>

#include "avid_mxf/mxf/mxf.h"

namespace mxf_read_walk {

// The defaults stand for "not found", and walk() does not restore them. Pass a fresh object for
// each file: the track counters add up, and a start timecode that is already set is kept.
struct summary {
    bool opAtom = false;
    bool op1a = false;
    long numSets = 0;
    int pictureTracks = 0;
    int soundTracks = 0;
    int timecodeTracks = 0;
    // Comes from the material package's picture tracks, together with editRate; with several such
    // tracks the last readable one wins.
    mxfLength materialDuration = -1;
    mxfRational editRate = {0, 0};
    mxfUL essenceContainer = {};
    uint32_t storedWidth = 0;
    uint32_t storedHeight = 0;
    int32_t resolutionID = 0;
    bool pictureDescriptor = false;
    // A timecode track of the material package itself takes precedence, since that package is
    // walked first; the source clips of the file package fill the field only while it is negative.
    int64_t startTimecode = -1;  // of the first timecode component found through the file package
    long mobAttributes = 0;
    long userComments = 0;
    bool haveFooter = false;
    mxfLength indexDuration = -1;
    // 0 when no segment was read, but a segment can hold 0 too; indexDuration is set in the same
    // step.
    uint32_t editUnitByteCount = 0;
    long ripEntries = -1;
};

// Owns what one walk creates.
struct resources {
    MXFFile* file = nullptr;
    MXFPartition* headerPartition = nullptr;
    MXFPartition* footerPartition = nullptr;
    MXFDataModel* dataModel = nullptr;
    MXFHeaderMetadata* headerMetadata = nullptr;
    MXFIndexTableSegment* segment = nullptr;
    // Scratch lists of count_tagged_values(), which fills and frees both on each call.
    MXFList* names = nullptr;
    MXFList* values = nullptr;
    MXFList* sets = nullptr;
    // Runs after early returns as well, so each free call has to cope with a member that is still
    // null, and with lists that were already freed during the walk. The header metadata goes
    // before the data model it was created with, and the file is closed last.
    ~resources() {
        mxf_free_list(&names);
        mxf_free_list(&values);
        mxf_free_list(&sets);
        mxf_free_index_table_segment(&segment);
        mxf_free_header_metadata(&headerMetadata);
        mxf_free_data_model(&dataModel);
        mxf_free_partition(&headerPartition);
        mxf_free_partition(&footerPartition);
        mxf_file_close(&file);
    }
};

// Reads one text item and converts it to UTF-8, then throws the text away. An absent item is
// skipped. The size counts UTF-16 units, not bytes, hence the multiplication in the allocation.
inline void read_string(MXFMetadataSet* set, const mxfKey* key) {
    uint16_t size;
    if (mxf_have_item(set, key) && mxf_get_utf16string_item_size(set, key, &size)) {
        mxfUTF16Char* text = static_cast<mxfUTF16Char*>(malloc(size * sizeof(mxfUTF16Char)));
        if (text != nullptr && mxf_get_utf16string_item(set, key, text)) {
            // With no destination the call only measures. For "clip" n is 4, and the buffer below
            // gets 5 bytes to hold the terminator. A result of -1 means the text cannot be
            // converted; without this test n + 1 would wrap to 0.
            size_t n = mxf_utf16_to_utf8(nullptr, text, 0);
            if (n != static_cast<size_t>(-1)) {
                char* utf8 = static_cast<char*>(malloc(n + 1));
                if (utf8 != nullptr) mxf_utf16_to_utf8(utf8, text, n + 1);
                free(utf8);
            }
        }
        free(text);
    }
}

// Gives the number of names in the list, or 0 when the item is absent or cannot be read.
inline long count_tagged_values(resources& r, MXFMetadataSet* set, const mxfKey* key) {
    long count = 0;
    if (mxf_have_item(set, key) && mxf_avid_read_string_tagged_values(set, key, &r.names, &r.values)) {
        count = mxf_get_list_length(r.names);
        mxfUTF16Char* value;
        // Only the search through the lists matters here; the value found is not used.
        mxf_avid_get_mob_attribute(L"_PJ", r.names, r.values, &value);
    }
    // Freed on failure too, so that a partly read list cannot leak into the next call, which uses
    // the same two members.
    mxf_free_list(&r.names);
    mxf_free_list(&r.values);
    return count;
}

// The StartTimecode of a track whose sequence starts with a timecode component.
inline bool track_timecode(MXFHeaderMetadata* hm, MXFMetadataSet* track, mxfPosition* start) {
    MXFMetadataSet* sequence;
    MXFMetadataSet* tc;
    uint8_t* element;
    uint32_t len;
    // The order matters: each call relies on the pointer the one before it filled in. Only element
    // 0 is looked at, and it must be 16 bytes long, the size of a strong reference, before it is
    // followed. start is meaningful only when the result is true.
    return mxf_get_strongref_item(track, &MXF_ITEM_K(GenericTrack, Sequence), &sequence) &&
           mxf_get_array_item_element(sequence, &MXF_ITEM_K(Sequence, StructuralComponents), 0, &element) &&
           mxf_get_array_item_element_len(sequence, &MXF_ITEM_K(Sequence, StructuralComponents), &len) && len == 16 &&
           mxf_get_strongref(hm, element, &tc) && mxf_set_is_subclass_of(tc, &MXF_SET_K(TimecodeComponent)) &&
           mxf_get_position_item(tc, &MXF_ITEM_K(TimecodeComponent, StartTimecode), start);
}

// The start timecode through the track's source clip: the referenced package's timecode plus
// the clip's start position.
inline void find_start_timecode(MXFHeaderMetadata* hm, MXFMetadataSet* track, summary* s) {
    MXFMetadataSet* sequence;
    MXFArrayItemIterator components;
    uint8_t* element;
    uint32_t len;
    if (!mxf_get_strongref_item(track, &MXF_ITEM_K(GenericTrack, Sequence), &sequence) ||
        !mxf_initialise_array_item_iterator(sequence, &MXF_ITEM_K(Sequence, StructuralComponents), &components)) {
        return;
    }
    while (mxf_next_array_item_element(&components, &element, &len)) {
        MXFMetadataSet* clip;
        MXFMetadataSet* referenced;
        mxfPosition start;
        mxfUMID sourceID;
        MXFArrayItemIterator tracks;
        MXFMetadataSet* tcTrack;
        mxfPosition tcStart;
        // A component that is not a source clip, or whose package cannot be found in this
        // metadata, is passed over, and the next one gets its turn.
        if (len != 16 || !mxf_get_strongref(hm, element, &clip) || !mxf_set_is_subclass_of(clip, &MXF_SET_K(SourceClip)) ||
            !mxf_get_position_item(clip, &MXF_ITEM_K(SourceClip, StartPosition), &start) ||
            !mxf_get_umid_item(clip, &MXF_ITEM_K(SourceClip, SourcePackageID), &sourceID) ||
            !mxf_uu_get_referenced_package(hm, &sourceID, &referenced) ||
            !mxf_uu_get_package_tracks(referenced, &tracks)) {
            continue;
        }
        while (mxf_uu_next_track(hm, &tracks, &tcTrack)) {
            if (track_timecode(hm, tcTrack, &tcStart)) {
                // With a package timecode of 90000 and a clip start of 250 the result is 90250.
                // The search ends at the first timecode track found, even when an earlier value is
                // kept.
                if (s->startTimecode < 0) s->startTimecode = tcStart + start;
                return;
            }
        }
    }
}

// The material flag picks the job: the material package gives track counts, duration, edit rate
// and its own timecode, while a file package is only searched for a start timecode through its
// picture and sound tracks.
inline void walk_tracks(resources& r, MXFMetadataSet* package, summary* s, bool material) {
    MXFArrayItemIterator tracks;
    MXFMetadataSet* track;
    if (!mxf_uu_get_package_tracks(package, &tracks)) return;
    while (mxf_uu_next_track(r.headerMetadata, &tracks, &track)) {
        mxfUL dataDef;
        mxfLength duration;
        read_string(track, &MXF_ITEM_K(GenericTrack, TrackName));
        if (!mxf_uu_get_track_datadef(track, &dataDef)) continue;
        mxfUL resolved;
        // The Avid lookup is tried only for definitions that none of the three tests recognise; if
        // it fails too, the track is skipped.
        if (!mxf_is_picture(&dataDef) && !mxf_is_sound(&dataDef) && !mxf_is_timecode(&dataDef) &&
            !mxf_avid_get_data_def(r.headerMetadata, &dataDef, &resolved)) {
            continue;
        }
        if (material) {
            // The test results are added as numbers, so a match has to yield exactly 1.
            s->pictureTracks += mxf_is_picture(&dataDef);
            s->soundTracks += mxf_is_sound(&dataDef);
            s->timecodeTracks += mxf_is_timecode(&dataDef);
            mxfPosition start;
            if (mxf_is_timecode(&dataDef) && s->startTimecode < 0 && track_timecode(r.headerMetadata, track, &start)) {
                s->startTimecode = start;
            }
            if (mxf_is_picture(&dataDef) && mxf_uu_get_track_duration(track, &duration)) {
                s->materialDuration = duration;
                mxf_get_rational_item(track, &MXF_ITEM_K(Track, EditRate), &s->editRate);
            }
        } else if (mxf_is_picture(&dataDef) || mxf_is_sound(&dataDef)) {
            find_start_timecode(r.headerMetadata, track, s);
        }
    }
}

// Declared ahead because the two descriptor functions call each other.
inline void read_descriptor(MXFMetadataSet* descriptor, summary* s, int depth);

// A multiple descriptor's sub-descriptors (nested ones at most a few levels deep).
inline void read_sub_descriptors(MXFMetadataSet* descriptor, summary* s, int depth) {
    MXFArrayItemIterator subs;
    uint8_t* element;
    uint32_t len;
    // walk() starts at depth 0, so multiple descriptors are expanded at depths 0 to 4, and one at
    // depth 5 is not. This bound is what ends a cycle of descriptors that refer to each other; the
    // comparison with the descriptor itself below catches only a direct self-reference.
    if (depth > 4 ||
        !mxf_initialise_array_item_iterator(descriptor, &MXF_ITEM_K(MultipleDescriptor, SubDescriptorUIDs), &subs)) {
        return;
    }
    while (mxf_next_array_item_element(&subs, &element, &len)) {
        MXFMetadataSet* sub;
        if (len == 16 && mxf_get_strongref(descriptor->headerMetadata, element, &sub) && sub != descriptor) {
            read_descriptor(sub, s, depth + 1);
        }
    }
}

inline void read_descriptor(MXFMetadataSet* descriptor, summary* s, int depth) {
    if (mxf_set_is_subclass_of(descriptor, &MXF_SET_K(MultipleDescriptor))) {
        read_sub_descriptors(descriptor, s, depth);
    } else if (mxf_set_is_subclass_of(descriptor, &MXF_SET_K(GenericPictureEssenceDescriptor))) {
        // Under a multiple descriptor, each further picture descriptor writes to the same fields,
        // so the last readable value stays.
        s->pictureDescriptor = true;
        mxf_get_uint32_item(descriptor, &MXF_ITEM_K(GenericPictureEssenceDescriptor, StoredWidth), &s->storedWidth);
        mxf_get_uint32_item(descriptor, &MXF_ITEM_K(GenericPictureEssenceDescriptor, StoredHeight), &s->storedHeight);
        mxf_get_int32_item(descriptor, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ResolutionID), &s->resolutionID);
        // These three are read for the sake of the reading and do not reach the summary, like the
        // sound values below.
        mxfRational aspect;
        uint8_t layout;
        mxfUL coding;
        mxf_get_rational_item(descriptor, &MXF_ITEM_K(GenericPictureEssenceDescriptor, AspectRatio), &aspect);
        mxf_get_uint8_item(descriptor, &MXF_ITEM_K(GenericPictureEssenceDescriptor, FrameLayout), &layout);
        mxf_get_ul_item(descriptor, &MXF_ITEM_K(GenericPictureEssenceDescriptor, PictureEssenceCoding), &coding);
    } else if (mxf_set_is_subclass_of(descriptor, &MXF_SET_K(GenericSoundEssenceDescriptor))) {
        mxfRational rate;
        uint32_t value;
        mxf_get_rational_item(descriptor, &MXF_ITEM_K(GenericSoundEssenceDescriptor, AudioSamplingRate), &rate);
        mxf_get_uint32_item(descriptor, &MXF_ITEM_K(GenericSoundEssenceDescriptor, ChannelCount), &value);
        mxf_get_uint32_item(descriptor, &MXF_ITEM_K(GenericSoundEssenceDescriptor, QuantizationBits), &value);
    }
    // Locators are read for every kind of descriptor, including a multiple one once its
    // sub-descriptors are done.
    MXFArrayItemIterator locators;
    uint8_t* element;
    uint32_t len;
    if (mxf_initialise_array_item_iterator(descriptor, &MXF_ITEM_K(GenericDescriptor, Locators), &locators)) {
        while (mxf_next_array_item_element(&locators, &element, &len)) {
            MXFMetadataSet* locator;
            if (len == 16 && mxf_get_strongref(descriptor->headerMetadata, element, &locator)) {
                read_string(locator, &MXF_ITEM_K(NetworkLocator, URLString));
            }
        }
    }
}

inline void read_footer(resources& r, summary* s) {
    mxfKey key;
    uint8_t llen;
    uint64_t len;
    // An offset of 0 means the header names no footer, and seeking there would land at the start
    // of the file again.
    if (r.headerPartition->footerPartition == 0 ||
        !mxf_file_seek(r.file, static_cast<int64_t>(r.headerPartition->footerPartition), SEEK_SET) ||
        !mxf_read_kl(r.file, &key, &llen, &len) || !mxf_is_footer_partition_pack(&key) ||
        !mxf_read_partition(r.file, &key, len, &r.footerPartition)) {
        return;
    }
    // Set as soon as the partition pack is read, whether or not an index follows. Only the first
    // non-filler item after the pack is considered as an index table segment.
    s->haveFooter = true;
    if (mxf_read_next_nonfiller_kl(r.file, &key, &llen, &len) && mxf_is_index_table_segment(&key) &&
        mxf_read_index_table_segment(r.file, len, &r.segment)) {
        s->indexDuration = r.segment->indexDuration;
        s->editUnitByteCount = r.segment->editUnitByteCount;
    }
}

// Opens the memory file and reads its header partition and header metadata into r:
// 0 on success; -2 no memory file, -3 no header partition, -1 no header metadata.
inline int read_header(resources& r, const uint8_t* data, size_t size) {
    mxfKey key;
    uint8_t llen;
    uint64_t len;
    if (!mxf_mem_file_open_read(data, static_cast<int64_t>(size), &r.file)) return -2;
    if (!mxf_read_header_pp_kl(r.file, &key, &llen, &len) || !mxf_read_partition(r.file, &key, len, &r.headerPartition)) {
        return -3;
    }
    // Extensions have to be in the data model before it is finalised, and the model must be ready
    // before header metadata is created from it. The key and length read here are already consumed
    // from the file, so they are handed on to the metadata reader.
    if (!mxf_load_data_model(&r.dataModel) || !mxf_avid_load_extensions(r.dataModel) ||
        !mxf_finalise_data_model(r.dataModel) || !mxf_read_next_nonfiller_kl(r.file, &key, &llen, &len) ||
        !mxf_is_header_metadata(&key) || !mxf_create_header_metadata(&r.headerMetadata, r.dataModel) ||
        !mxf_avid_read_filtered_header_metadata(r.file, nullptr, r.headerMetadata,
                                                r.headerPartition->headerByteCount, &key, llen, len)) {
        return -1;
    }
    return 0;
}

// Reads everything; the codes of read_header.
inline int walk(const uint8_t* data, size_t size, summary* s) {
    resources r;
    int result = read_header(r, data, size);
    // Checked before the result, because a file whose metadata fails with -1 still has a readable
    // header partition, and its pattern and essence container are worth reporting.
    if (r.headerPartition != nullptr) {
        s->opAtom = mxf_is_op_atom(&r.headerPartition->operationalPattern);
        s->op1a = mxf_is_op_1a(&r.headerPartition->operationalPattern);
        // The list may be empty, and then there is no first element to copy.
        if (mxf_get_list_length(&r.headerPartition->essenceContainers) > 0) {
            s->essenceContainer = *static_cast<mxfUL*>(mxf_get_first_list_element(&r.headerPartition->essenceContainers));
        }
    }
    if (result != 0) return result;
    s->numSets = mxf_get_list_length(&r.headerMetadata->sets);
    MXFMetadataSet* preface;
    if (mxf_find_singular_set_by_key(r.headerMetadata, &MXF_SET_K(Preface), &preface)) {
        read_string(preface, &MXF_ITEM_K(Preface, ProjectName));
    }
    MXFMetadataSet* material;
    if (mxf_find_singular_set_by_key(r.headerMetadata, &MXF_SET_K(MaterialPackage), &material)) {
        read_string(material, &MXF_ITEM_K(GenericPackage, Name));
        walk_tracks(r, material, s, true);
        s->mobAttributes = count_tagged_values(r, material, &MXF_ITEM_K(GenericPackage, MobAttributeList));
        s->userComments = count_tagged_values(r, material, &MXF_ITEM_K(GenericPackage, UserComments));
    }
    MXFMetadataSet* filePackage;
    MXFMetadataSet* descriptor;
    if (mxf_uu_get_top_file_package(r.headerMetadata, &filePackage)) {
        if (mxf_get_strongref_item(filePackage, &MXF_ITEM_K(SourcePackage, Descriptor), &descriptor)) {
            read_descriptor(descriptor, s, 0);
        }
        walk_tracks(r, filePackage, s, false);
    }
    // The list covers source packages in general, so the name of the top file package is read here
    // as well.
    if (mxf_find_set_by_key(r.headerMetadata, &MXF_SET_K(SourcePackage), &r.sets)) {
        MXFListIterator iter;
        mxf_initialise_list_iter(&iter, r.sets);
        while (mxf_next_list_iter_element(&iter)) {
            read_string(static_cast<MXFMetadataSet*>(mxf_get_iter_element(&iter)), &MXF_ITEM_K(GenericPackage, Name));
        }
    }
    read_footer(r, s);
    MXFRIP rip;
    // Initialised before the read so that the clear below is valid even when the read fails;
    // ripEntries then stays -1, which differs from a pack with 0 entries.
    mxf_initialise_rip(&rip);
    if (mxf_read_rip(r.file, &rip)) s->ripEntries = mxf_get_list_length(&rip.entries);
    mxf_clear_rip(&rip);
    return 0;
}

}  // namespace mxf_read_walk
