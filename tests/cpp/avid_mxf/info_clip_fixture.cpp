/*
 * Writes small MXF files from a clip description, holding header metadata and no essence, so that
 * the fields of a reader's answer can be set one by one. write_clip passes a fresh writer to
 * write, which loads the data model, lets build_header create the metadata in memory and then
 * stores it in a single header partition. The sets form a chain: material package, file package
 * and an optional physical package, linked by fixed UMIDs. The helpers return 1 on success, and
 * CHK_ORET leaves the current function with 0 at the first failing call, so a failure travels up
 * to write_clip as false.
 */
#include "info_clip_fixture.h"

#include <cstring>

#include "tests/cpp/avid_mxf/mxf/mxf_writer.h"

namespace info_fixture {

namespace {

// Repeats one byte over the whole UMID. Packages stay distinct as long as the fill bytes differ,
// and a test can predict the identifiers.
mxfUMID filled_umid(uint8_t byte) {
    mxfUMID umid;
    memset(&umid, byte, sizeof(umid));
    return umid;
}

// One fixed time for all packages keeps the output independent of the clock.
const mxfTimestamp CREATED = {2026, 12, 31, 13, 14, 15, 100};

// Creates a component and appends it to the sequence. Components play in the order of these calls,
// so a filler has to be added before the clip it delays. The new set is handed back for the items
// particular to its type.
int add_component(MXFHeaderMetadata* hm, MXFMetadataSet* sequence, const mxfKey* key, const mxfUL* dataDef,
                  int64_t duration, MXFMetadataSet** component) {
    CHK_ORET(mxf_create_set(hm, key, component));
    CHK_ORET(mxf_add_array_item_strongref(sequence, &MXF_ITEM_K(Sequence, StructuralComponents), *component));
    CHK_ORET(mxf_set_ul_item(*component, &MXF_ITEM_K(StructuralComponent, DataDefinition), dataDef));
    CHK_ORET(mxf_set_length_item(*component, &MXF_ITEM_K(StructuralComponent, Duration), duration));
    return 1;
}

// A track with a Sequence of the given data definition and duration.
int add_track(MXFHeaderMetadata* hm, MXFMetadataSet* package, uint32_t trackID, uint32_t number, const mxfUL* dataDef,
              const mxfRational* editRate, int64_t duration, MXFMetadataSet** sequence) {
    // The duration given here goes to the sequence alone; the caller must add components that sum
    // to the same length.
    MXFMetadataSet* track;
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(Track), &track));
    CHK_ORET(mxf_add_array_item_strongref(package, &MXF_ITEM_K(GenericPackage, Tracks), track));
    CHK_ORET(mxf_set_uint32_item(track, &MXF_ITEM_K(GenericTrack, TrackID), trackID));
    // Number 0 means that the TrackNumber item is left out, not that it is written as zero.
    if (number != 0) CHK_ORET(mxf_set_uint32_item(track, &MXF_ITEM_K(GenericTrack, TrackNumber), number));
    CHK_ORET(mxf_set_rational_item(track, &MXF_ITEM_K(Track, EditRate), editRate));
    CHK_ORET(mxf_set_position_item(track, &MXF_ITEM_K(Track, Origin), 0));
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(Sequence), sequence));
    CHK_ORET(mxf_set_strongref_item(track, &MXF_ITEM_K(GenericTrack, Sequence), *sequence));
    CHK_ORET(mxf_set_ul_item(*sequence, &MXF_ITEM_K(StructuralComponent, DataDefinition), dataDef));
    CHK_ORET(mxf_set_length_item(*sequence, &MXF_ITEM_K(StructuralComponent, Duration), duration));
    return 1;
}

// Refers to track 1 of the source package. This matches the file and physical packages below,
// which put their essence track under ID 1; changing that ID there would break the link.
int add_source_clip(MXFHeaderMetadata* hm, MXFMetadataSet* sequence, const mxfUL* dataDef, int64_t duration,
                    const mxfUMID* source, int64_t startPosition) {
    MXFMetadataSet* clip;
    CHK_ORET(add_component(hm, sequence, &MXF_SET_K(SourceClip), dataDef, duration, &clip));
    CHK_ORET(mxf_set_position_item(clip, &MXF_ITEM_K(SourceClip, StartPosition), startPosition));
    CHK_ORET(mxf_set_umid_item(clip, &MXF_ITEM_K(SourceClip, SourcePackageID), source));
    CHK_ORET(mxf_set_uint32_item(clip, &MXF_ITEM_K(SourceClip, SourceTrackID), 1));
    return 1;
}

// The key decides between a material and a source package. A null name leaves the Name item out,
// as for the file package. The package is attached to the storage set, which must already exist.
int add_package(MXFHeaderMetadata* hm, MXFMetadataSet* storage, const mxfKey* key, const mxfUMID* uid,
                const wchar_t* name, MXFMetadataSet** package) {
    CHK_ORET(mxf_create_set(hm, key, package));
    CHK_ORET(mxf_add_array_item_strongref(storage, &MXF_ITEM_K(ContentStorage, Packages), *package));
    CHK_ORET(mxf_set_umid_item(*package, &MXF_ITEM_K(GenericPackage, PackageUID), uid));
    CHK_ORET(mxf_set_timestamp_item(*package, &MXF_ITEM_K(GenericPackage, PackageCreationDate), &CREATED));
    if (name != nullptr) CHK_ORET(mxf_set_utf16string_item(*package, &MXF_ITEM_K(GenericPackage, Name), name));
    return 1;
}

// Describes the essence as either a 1280x720 picture or mono 24-bit sound at 48 kHz, then adds the
// parts common to both. The optional items let a test leave out exactly the field it is about.
int add_descriptor(MXFHeaderMetadata* hm, MXFMetadataSet* filePackage, const clip& c) {
    MXFMetadataSet* d;
    if (c.pictureDescriptor) {
        const mxfRational aspect = {16, 9};
        CHK_ORET(mxf_create_set(hm, &MXF_SET_K(CDCIEssenceDescriptor), &d));
        CHK_ORET(mxf_set_rational_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, AspectRatio), &aspect));
        CHK_ORET(mxf_set_uint32_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, StoredWidth), 1280));
        CHK_ORET(mxf_set_uint32_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, StoredHeight), 720));
        CHK_ORET(mxf_set_uint32_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayWidth), 1280));
        CHK_ORET(mxf_set_uint32_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayHeight), 720));
        CHK_ORET(mxf_set_ul_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, PictureEssenceCoding),
                                 &c.pictureCoding));
        // A negative value omits the item. Zero cannot serve as that mark, because it is a frame
        // layout in its own right.
        if (c.frameLayout >= 0)
            CHK_ORET(mxf_set_uint8_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, FrameLayout),
                                        static_cast<uint8_t>(c.frameLayout)));
        // Here 0 is the mark for "absent", so a clip cannot carry a written resolution ID of 0.
        if (c.resolutionID != 0)
            CHK_ORET(mxf_set_int32_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ResolutionID), c.resolutionID));
    } else {
        const mxfRational rate = {48000, 1};
        CHK_ORET(mxf_create_set(hm, &MXF_SET_K(WaveAudioDescriptor), &d));
        CHK_ORET(mxf_set_rational_item(d, &MXF_ITEM_K(GenericSoundEssenceDescriptor, AudioSamplingRate), &rate));
        CHK_ORET(mxf_set_uint32_item(d, &MXF_ITEM_K(GenericSoundEssenceDescriptor, ChannelCount), 1));
        CHK_ORET(mxf_set_uint32_item(d, &MXF_ITEM_K(GenericSoundEssenceDescriptor, QuantizationBits), 24));
    }
    CHK_ORET(mxf_set_strongref_item(filePackage, &MXF_ITEM_K(SourcePackage, Descriptor), d));
    // The edit rate of the file track, for sound too; the 48000 Hz above are kept apart in
    // AudioSamplingRate.
    CHK_ORET(mxf_set_rational_item(d, &MXF_ITEM_K(FileDescriptor, SampleRate), &c.fileEditRate));
    CHK_ORET(mxf_set_ul_item(d, &MXF_ITEM_K(FileDescriptor, EssenceContainer), &g_AvidAAFKLVEssenceContainer_label));
    // Without a locator text no locator set is created, so the descriptor has no Locators item at
    // all.
    if (c.locator != nullptr) {
        MXFMetadataSet* locator;
        CHK_ORET(mxf_create_set(hm, &MXF_SET_K(NetworkLocator), &locator));
        CHK_ORET(mxf_set_utf16string_item(locator, &MXF_ITEM_K(NetworkLocator, URLString), c.locator));
        CHK_ORET(mxf_add_array_item_strongref(d, &MXF_ITEM_K(GenericDescriptor, Locators), locator));
    }
    return 1;
}

// Adds the tape or import package at the end of the chain, with a picture track and a timecode
// track. Its UMID is the one that build_header has put into the file package's source clip, which
// makes the link.
int add_physical_source(MXFHeaderMetadata* hm, MXFMetadataSet* storage, const clip& c) {
    const mxfUMID uid = physical_uid();
    // 24 hours at 25 units a second, 2160000. The same count is used for both tracks whatever
    // their rates are.
    const int64_t length = 25 * 3600 * 24;
    MXFMetadataSet* package;
    MXFMetadataSet* sequence;
    MXFMetadataSet* timecode;
    MXFMetadataSet* descriptor;
    CHK_ORET(add_package(hm, storage, &MXF_SET_K(SourcePackage), &uid, L"tape 1", &package));
    CHK_ORET(add_track(hm, package, 1, 1, &g_PictureDataDef_label, &c.fileEditRate, length, &sequence));
    // The null UMID marks the end of the chain: this package has no source of its own.
    CHK_ORET(add_source_clip(hm, sequence, &g_PictureDataDef_label, length, &g_Null_UMID, 0));
    // The timecode track runs at the whole-number base, so its rate may differ from the picture
    // track's, for example 24/1 beside 24000/1001.
    const mxfRational tcRate = {c.timecodeBase, 1};
    CHK_ORET(add_track(hm, package, 2, 1, &g_TimecodeDataDef_label, &tcRate, length, &sequence));
    CHK_ORET(add_component(hm, sequence, &MXF_SET_K(TimecodeComponent), &g_TimecodeDataDef_label, length, &timecode));
    CHK_ORET(mxf_set_uint16_item(timecode, &MXF_ITEM_K(TimecodeComponent, RoundedTimecodeBase), c.timecodeBase));
    CHK_ORET(mxf_set_boolean_item(timecode, &MXF_ITEM_K(TimecodeComponent, DropFrame), 0));
    // The file package's start position is an offset into this tape. With a start of 90000 at base
    // 25 and a position of 50 at the same rate, the clip begins at 01:00:02:00.
    CHK_ORET(mxf_set_position_item(timecode, &MXF_ITEM_K(TimecodeComponent, StartTimecode), c.startTimecode));
    // Any kind other than TAPE becomes an import descriptor; NO_PHYSICAL does not get here, as
    // build_header tests for it.
    CHK_ORET(mxf_create_set(hm, c.physical == TAPE ? &MXF_SET_K(TapeDescriptor) : &MXF_SET_K(ImportDescriptor),
                            &descriptor));
    CHK_ORET(mxf_set_strongref_item(package, &MXF_ITEM_K(SourcePackage, Descriptor), descriptor));
    return 1;
}

// Builds the metadata from the preface downwards, because a set can be linked only after its owner
// exists. References between packages are UMIDs and not set links, so the material package may
// name the file package before that is created.
int build_header(MXFHeaderMetadata* hm, const clip& c) {
    const mxfUMID materialUID = material_uid();
    const mxfUMID fileUID = file_uid();
    // Belongs to no package in this file; a track that uses it has a source that cannot be found
    // here.
    const mxfUMID otherUID = filled_umid(0x44);
    // Without a physical package the file package must refer to the null UMID, otherwise it would
    // point to a package that is not written.
    const mxfUMID physicalUID = c.physical == NO_PHYSICAL ? g_Null_UMID : physical_uid();
    MXFMetadataSet* preface;
    MXFMetadataSet* storage;
    MXFMetadataSet* material;
    MXFMetadataSet* file;
    MXFMetadataSet* sequence;
    MXFMetadataSet* filler;
    MXFMetadataSet* ecd;
    MXFMetadataSet* dictionary;
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(Preface), &preface));
    CHK_ORET(mxf_set_version_type_item(preface, &MXF_ITEM_K(Preface, Version), 0x0101));
    CHK_ORET(mxf_set_ul_item(preface, &MXF_ITEM_K(Preface, OperationalPattern), &c.operationalPattern));
    if (c.projectName != nullptr)
        CHK_ORET(mxf_set_utf16string_item(preface, &MXF_ITEM_K(Preface, ProjectName), c.projectName));
    if (c.hasProjectEditRate)
        CHK_ORET(mxf_set_rational_item(preface, &MXF_ITEM_K(Preface, ProjectEditRate), &c.projectEditRate));
    CHK_ORET(mxf_avid_create_default_dictionary(hm, &dictionary));
    CHK_ORET(mxf_set_strongref_item(preface, &MXF_ITEM_K(Preface, Dictionary), dictionary));
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(ContentStorage), &storage));
    CHK_ORET(mxf_set_strongref_item(preface, &MXF_ITEM_K(Preface, ContentStorage), storage));

    CHK_ORET(add_package(hm, storage, &MXF_SET_K(MaterialPackage), &materialUID, L"clip", &material));
    if (c.projectAttribute != nullptr)
        CHK_ORET(mxf_avid_attach_mob_attribute(hm, material, L"_PJ", c.projectAttribute));
    if (c.comment != nullptr) CHK_ORET(mxf_avid_attach_user_comment(hm, material, L"Comments", c.comment));
    // IDs count up from 1 in the order of c.tracks, whatever track numbers the tracks carry.
    uint32_t trackID = 1;
    for (const material_track& t : c.tracks) {
        const mxfUL* dataDef = t.picture ? &g_PictureDataDef_label : &g_SoundDataDef_label;
        // The sequence covers filler and clip: a filler of 5 before 10 units gives 15, and the
        // clip itself keeps 10.
        const int64_t total = t.fillerBefore + t.duration;
        CHK_ORET(add_track(hm, material, trackID++, t.number, dataDef, &t.editRate, total, &sequence));
        if (t.fillerBefore > 0)
            CHK_ORET(add_component(hm, sequence, &MXF_SET_K(Filler), dataDef, t.fillerBefore, &filler));
        CHK_ORET(add_source_clip(hm, sequence, dataDef, t.duration, t.refersToFile ? &fileUID : &otherUID, 0));
    }

    CHK_ORET(add_package(hm, storage, &MXF_SET_K(SourcePackage), &fileUID, nullptr, &file));
    const mxfUL* fileDataDef = c.pictureDescriptor ? &g_PictureDataDef_label : &g_SoundDataDef_label;
    // The file track is 10 units long in every clip, independent of the durations of the material
    // tracks.
    CHK_ORET(add_track(hm, file, 1, 1, fileDataDef, &c.fileEditRate, 10, &sequence));
    CHK_ORET(add_source_clip(hm, sequence, fileDataDef, 10, &physicalUID, c.startPosition));
    CHK_ORET(add_descriptor(hm, file, c));
    // Ties the file package to body stream 1, although no body partition is written.
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(EssenceContainerData), &ecd));
    CHK_ORET(mxf_add_array_item_strongref(storage, &MXF_ITEM_K(ContentStorage, EssenceContainerData), ecd));
    CHK_ORET(mxf_set_umid_item(ecd, &MXF_ITEM_K(EssenceContainerData, LinkedPackageUID), &fileUID));
    CHK_ORET(mxf_set_uint32_item(ecd, &MXF_ITEM_K(EssenceContainerData, BodySID), 1));

    if (c.physical != NO_PHYSICAL) CHK_ORET(add_physical_source(hm, storage, c));
    return 1;
}

using mxf_test::writer;

// Runs the steps in the order the library needs. Each handle is stored in w as it is created, so
// after an early return w still holds what was made so far.
int write(writer& w, const std::string& path, const clip& c) {
    MXFPartition* header;
    CHK_ORET(mxf_load_data_model(&w.dataModel));
    CHK_ORET(mxf_avid_load_extensions(w.dataModel));
    // Finalising comes after the Avid extensions are loaded, so that their definitions are part of
    // the model from which the metadata is created.
    CHK_ORET(mxf_finalise_data_model(w.dataModel));
    CHK_ORET(mxf_create_header_metadata(&w.headerMetadata, w.dataModel));
    // The metadata is complete before the file is opened, so a failure here creates no file.
    CHK_ORET(build_header(w.headerMetadata, c));
    CHK_ORET(mxf_create_file_partitions(&w.partitions));
    CHK_ORET(mxf_disk_file_open_new(path.c_str(), &w.file));
    CHK_ORET(mxf_append_new_partition(w.partitions, &header));
    header->key = g_ClosedCompleteHeaderPartition_key;
    // The pattern is stored twice, here and in the preface, and both take it from the same field.
    header->operationalPattern = c.operationalPattern;
    CHK_ORET(mxf_append_partition_esscont_label(header, &c.container));
    CHK_ORET(mxf_write_partition(w.file, header));
    // The two marks enclose the metadata and let the library measure its byte count for the
    // partition pack.
    CHK_ORET(mxf_mark_header_start(w.file, header));
    CHK_ORET(mxf_avid_write_header_metadata(w.file, w.headerMetadata));
    CHK_ORET(mxf_mark_header_end(w.file, header));
    // The pack was written before that count was known, so it is written again with the final
    // values.
    CHK_ORET(mxf_update_partitions(w.file, w.partitions));
    return 1;
}

}  // namespace

// Public so that tests can compare a reader's answer with the identifiers. All three must differ
// from each other and from the 0x44 fill of the foreign source.
mxfUMID material_uid() { return filled_umid(0x11); }
mxfUMID file_uid() { return filled_umid(0x22); }
mxfUMID physical_uid() { return filled_umid(0x33); }

// The writer lives for this one call, so clips share no state, and the library's 1 becomes true.
bool write_clip(const std::string& path, const clip& c) {
    writer w;
    return write(w, path, c) == 1;
}

}  // namespace info_fixture
