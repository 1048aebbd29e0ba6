/*
 * Writes an OP-Atom file front to back, then returns to the start to complete its header.
 * write_opatom_dnxhd holds the library objects in a writer, and write_file does the work: it loads
 * the data model, has build_header assemble the metadata sets in memory, then writes the
 * partitions, the essence, the index and the random index pack. Sets that start with placeholder
 * lengths come back through header_sets, so that write_file can correct them and write the
 * metadata again over the first copy. CHK_ORET makes a function return 0 as soon as its condition
 * fails.
 */
#include "opatom_writer.h"

#include "avid_mxf/mxf/mxf.h"
#include "mxf_writer.h"

namespace mxf_test {

namespace {

// The header metadata has to end before this offset. The space up to it is filled, and the same
// space takes the second copy of the metadata.
const uint64_t BODY_PARTITION_POS = 0x40020;
const uint32_t BODY_KAG = 0x20000;
const mxfRational EDIT_RATE = {25, 1};
// Labels the essence in the preface and in the header partition, from which the body and footer
// partitions are derived. The file descriptor carries a different label,
// g_AvidAAFKLVEssenceContainer_label.
const mxfUL DNXHD_CONTAINER = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x0e, 0x04, 0x03, 0x01, 0x02, 0x06, 0x01, 0x02};

// Pointers to sets that belong to the header metadata, so they are valid only while it exists and
// are not freed through this struct. They hold nothing usable until build_header has returned 1.
struct header_sets {
    MXFMetadataSet* materialSequence;
    MXFMetadataSet* materialClip;
    MXFMetadataSet* fileSequence;
    MXFMetadataSet* fileClip;
    MXFMetadataSet* descriptor;
};

// Builds a track, its sequence and one source clip, attaching each set to its parent. The single
// clip fills the whole sequence, so both get the same data definition and duration; a later change
// of duration must reach both. sourcePackage and sourceTrack name what the clip refers to, and
// startPosition is an offset there in 25 fps edit units. Either output pointer may be null if the
// caller has no further use for the set.
int add_track(MXFHeaderMetadata* hm, MXFMetadataSet* package, uint32_t trackID, uint32_t trackNumber,
              const mxfUL* dataDef, int64_t duration, const mxfUMID* sourcePackage, uint32_t sourceTrack,
              int64_t startPosition, MXFMetadataSet** sequenceOut, MXFMetadataSet** clipOut) {
    MXFMetadataSet* track;
    MXFMetadataSet* sequence;
    MXFMetadataSet* clip;
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(Track), &track));
    CHK_ORET(mxf_add_array_item_strongref(package, &MXF_ITEM_K(GenericPackage, Tracks), track));
    CHK_ORET(mxf_set_uint32_item(track, &MXF_ITEM_K(GenericTrack, TrackID), trackID));
    CHK_ORET(mxf_set_utf16string_item(track, &MXF_ITEM_K(GenericTrack, TrackName), L"V1"));
    CHK_ORET(mxf_set_uint32_item(track, &MXF_ITEM_K(GenericTrack, TrackNumber), trackNumber));
    CHK_ORET(mxf_set_rational_item(track, &MXF_ITEM_K(Track, EditRate), &EDIT_RATE));
    CHK_ORET(mxf_set_position_item(track, &MXF_ITEM_K(Track, Origin), 0));
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(Sequence), &sequence));
    CHK_ORET(mxf_set_strongref_item(track, &MXF_ITEM_K(GenericTrack, Sequence), sequence));
    CHK_ORET(mxf_set_ul_item(sequence, &MXF_ITEM_K(StructuralComponent, DataDefinition), dataDef));
    CHK_ORET(mxf_set_length_item(sequence, &MXF_ITEM_K(StructuralComponent, Duration), duration));
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(SourceClip), &clip));
    CHK_ORET(mxf_add_array_item_strongref(sequence, &MXF_ITEM_K(Sequence, StructuralComponents), clip));
    CHK_ORET(mxf_set_ul_item(clip, &MXF_ITEM_K(StructuralComponent, DataDefinition), dataDef));
    CHK_ORET(mxf_set_length_item(clip, &MXF_ITEM_K(StructuralComponent, Duration), duration));
    CHK_ORET(mxf_set_position_item(clip, &MXF_ITEM_K(SourceClip, StartPosition), startPosition));
    CHK_ORET(mxf_set_umid_item(clip, &MXF_ITEM_K(SourceClip, SourcePackageID), sourcePackage));
    CHK_ORET(mxf_set_uint32_item(clip, &MXF_ITEM_K(SourceClip, SourceTrackID), sourceTrack));
    if (sequenceOut != nullptr) *sequenceOut = sequence;
    if (clipOut != nullptr) *clipOut = clip;
    return 1;
}

// Creates a package of the kind given by key and attaches it to the content storage. A null name
// leaves the Name item out, as for the file package.
int create_package(MXFHeaderMetadata* hm, MXFMetadataSet* storage, const mxfKey* key, const mxfUMID* uid,
                   const mxfTimestamp* now, const wchar_t* name, MXFMetadataSet** package) {
    CHK_ORET(mxf_create_set(hm, key, package));
    CHK_ORET(mxf_add_array_item_strongref(storage, &MXF_ITEM_K(ContentStorage, Packages), *package));
    CHK_ORET(mxf_set_umid_item(*package, &MXF_ITEM_K(GenericPackage, PackageUID), uid));
    CHK_ORET(mxf_set_timestamp_item(*package, &MXF_ITEM_K(GenericPackage, PackageCreationDate), now));
    CHK_ORET(mxf_set_timestamp_item(*package, &MXF_ITEM_K(GenericPackage, PackageModifiedDate), now));
    if (name != nullptr) {
        CHK_ORET(mxf_set_utf16string_item(*package, &MXF_ITEM_K(GenericPackage, Name), name));
    }
    return 1;
}

// Links three packages by UMID: the material clip refers to track 1 of the file package, whose
// clip refers to track 1 of the tape, startTimecode frames in. The tape's timecode track starts at
// 0, so a startTimecode of 90000 gives the first frame 90000 / 25 = 3600 seconds, or 01:00:00:00.
int build_header(MXFHeaderMetadata* hm, uint32_t frameSize, int64_t startTimecode, header_sets* sets) {
    mxfUMID materialUID;
    mxfUMID fileUID;
    mxfUMID tapeUID;
    mxfTimestamp now;
    mxfUUID generation;
    // All three identifiers are needed before any package exists, since the preface and the
    // material clip name the file package and the file clip names the tape ahead of their
    // creation.
    mxf_generate_aafsdk_umid(&materialUID);
    mxf_generate_aafsdk_umid(&fileUID);
    mxf_generate_aafsdk_umid(&tapeUID);
    // One timestamp serves the preface, the packages and the identification set, so the dates in
    // the header agree.
    mxf_get_timestamp_now(&now);
    mxf_generate_uuid(&generation);

    MXFMetadataSet* metaDictionary;
    MXFMetadataSet* preface;
    MXFMetadataSet* dictionary;
    MXFMetadataSet* ident;
    MXFMetadataSet* storage;
    MXFMetadataSet* material;
    MXFMetadataSet* file;
    MXFMetadataSet* tape;
    MXFMetadataSet* ecd;
    MXFMetadataSet* tapeDescriptor;
    CHK_ORET(mxf_avid_create_default_metadictionary(hm, &metaDictionary));
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(Preface), &preface));
    CHK_ORET(mxf_set_int16_item(preface, &MXF_ITEM_K(Preface, ByteOrder), 0x4949));
    CHK_ORET(mxf_set_uint32_item(preface, &MXF_ITEM_K(Preface, ObjectModelVersion), 1));
    CHK_ORET(mxf_set_version_type_item(preface, &MXF_ITEM_K(Preface, Version), 0x0101));
    CHK_ORET(mxf_set_timestamp_item(preface, &MXF_ITEM_K(Preface, LastModifiedDate), &now));
    CHK_ORET(mxf_set_ul_item(preface, &MXF_ITEM_K(Preface, OperationalPattern), &g_OPAtom_NTracks_NSourceClips_label));
    CHK_ORET(mxf_add_array_item_ul(preface, &MXF_ITEM_K(Preface, EssenceContainers), &DNXHD_CONTAINER));
    // The last character lies outside the 16-bit range and takes a surrogate pair in UTF-16. The
    // same text is attached to the material package below.
    CHK_ORET(mxf_set_utf16string_item(preface, &MXF_ITEM_K(Preface, ProjectName), L"Project \U0001F3AC"));
    CHK_ORET(mxf_set_rational_item(preface, &MXF_ITEM_K(Preface, ProjectEditRate), &EDIT_RATE));
    CHK_ORET(mxf_set_umid_item(preface, &MXF_ITEM_K(Preface, MasterMobID), &materialUID));
    CHK_ORET(mxf_set_umid_item(preface, &MXF_ITEM_K(Preface, EssenceFileMobID), &fileUID));
    CHK_ORET(mxf_add_array_item_ul(preface, &MXF_ITEM_K(Preface, DMSchemes), &g_DMS1_label));
    CHK_ORET(mxf_avid_create_default_dictionary(hm, &dictionary));
    CHK_ORET(mxf_set_strongref_item(preface, &MXF_ITEM_K(Preface, Dictionary), dictionary));

    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(ContentStorage), &storage));
    CHK_ORET(mxf_set_strongref_item(preface, &MXF_ITEM_K(Preface, ContentStorage), storage));

    CHK_ORET(create_package(hm, storage, &MXF_SET_K(MaterialPackage), &materialUID, &now, L"clip", &material));
    CHK_ORET(mxf_set_boolean_item(material, &MXF_ITEM_K(GenericPackage, ConvertFrameRate), 0));
    CHK_ORET(mxf_set_int32_item(material, &MXF_ITEM_K(GenericPackage, AppCode), 7));
    // A duration of -1 marks the length as unknown for now; write_file replaces it through the two
    // sets returned here.
    CHK_ORET(add_track(hm, material, 1, 1, &g_PictureDataDef_label, -1, &fileUID, 1, 0, &sets->materialSequence,
                       &sets->materialClip));
    CHK_ORET(mxf_avid_attach_mob_attribute(hm, material, L"_PJ", L"Project \U0001F3AC"));
    CHK_ORET(mxf_avid_attach_user_comment(hm, material, L"Comments", L"made by the layer test"));

    CHK_ORET(create_package(hm, storage, &MXF_SET_K(SourcePackage), &fileUID, &now, nullptr, &file));
    // The track number is derived from the key under which write_file writes the essence element,
    // which ties this track to that element. Changing the key in one place only would break the
    // link.
    CHK_ORET(add_track(hm, file, 1, mxf_get_track_number(&g_DNxHDClipWrappedEssenceElement_key), &g_PictureDataDef_label,
                       -1, &tapeUID, 1, startTimecode, &sets->fileSequence, &sets->fileClip));

    MXFMetadataSet* d;
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(CDCIEssenceDescriptor), &d));
    CHK_ORET(mxf_set_strongref_item(file, &MXF_ITEM_K(SourcePackage, Descriptor), d));
    CHK_ORET(mxf_set_rational_item(d, &MXF_ITEM_K(FileDescriptor, SampleRate), &EDIT_RATE));
    // Placeholder until write_file sets the frame count.
    CHK_ORET(mxf_set_length_item(d, &MXF_ITEM_K(FileDescriptor, ContainerDuration), 0));
    CHK_ORET(mxf_set_ul_item(d, &MXF_ITEM_K(FileDescriptor, EssenceContainer), &g_AvidAAFKLVEssenceContainer_label));
    CHK_ORET(mxf_set_ul_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, PictureEssenceCoding), &g_VC3Coding_label));
    const mxfRational aspect = {16, 9};
    // The items that share the uint32 type are set from one table. The values describe a full
    // 1920x1080 frame with no offsets, and subsampling of 2 by 1 is the 4:2:2 of the yuv422p
    // frames the test encodes. They are fixed, so frames of another size or format need other
    // values here.
    const struct {
        const mxfKey* key;
        uint32_t value;
    } sizes[] = {
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, StoredHeight), 1080},
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, StoredWidth), 1920},
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, SampledHeight), 1080},
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, SampledWidth), 1920},
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, SampledYOffset), 0},
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, SampledXOffset), 0},
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayHeight), 1080},
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayWidth), 1920},
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayYOffset), 0},
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayXOffset), 0},
        {&MXF_ITEM_K(CDCIEssenceDescriptor, HorizontalSubsampling), 2},
        {&MXF_ITEM_K(CDCIEssenceDescriptor, VerticalSubsampling), 1},
        {&MXF_ITEM_K(CDCIEssenceDescriptor, ComponentDepth), 8},
        {&MXF_ITEM_K(CDCIEssenceDescriptor, BlackRefLevel), 16},
        {&MXF_ITEM_K(CDCIEssenceDescriptor, WhiteReflevel), 235},
        {&MXF_ITEM_K(CDCIEssenceDescriptor, ColorRange), 225},
        {&MXF_ITEM_K(GenericPictureEssenceDescriptor, ImageAlignmentOffset), 8192},
    };
    for (const auto& s : sizes) {
        CHK_ORET(mxf_set_uint32_item(d, s.key, s.value));
    }
    CHK_ORET(mxf_set_empty_array_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, VideoLineMap), 4));
    CHK_ORET(mxf_set_uint8_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, FrameLayout), 0));
    CHK_ORET(mxf_set_rational_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, AspectRatio), &aspect));
    CHK_ORET(mxf_set_uint8_item(d, &MXF_ITEM_K(CDCIEssenceDescriptor, ColorSiting), 4));
    // Must agree with the encoded profile, since nothing here reads it from the frames; only the
    // frame size comes from the caller.
    CHK_ORET(mxf_set_int32_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ResolutionID), 1237));
    CHK_ORET(mxf_set_int32_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, FrameSampleSize), static_cast<int32_t>(frameSize)));
    // Placeholder until write_file knows the total essence length.
    CHK_ORET(mxf_set_int32_item(d, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ImageSize), 0));
    sets->descriptor = d;

    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(EssenceContainerData), &ecd));
    CHK_ORET(mxf_add_array_item_strongref(storage, &MXF_ITEM_K(ContentStorage, EssenceContainerData), ecd));
    CHK_ORET(mxf_set_umid_item(ecd, &MXF_ITEM_K(EssenceContainerData, LinkedPackageUID), &fileUID));
    // These stream numbers connect the file package to its data: write_file uses 1 for the body
    // partition and 2 for the footer's index, and the index segment repeats both.
    CHK_ORET(mxf_set_uint32_item(ecd, &MXF_ITEM_K(EssenceContainerData, IndexSID), 2));
    CHK_ORET(mxf_set_uint32_item(ecd, &MXF_ITEM_K(EssenceContainerData, BodySID), 1));

    // The tape: a picture track of 120 hours and a timecode track starting at 0.
    const int64_t tapeLen = 25 * 432000;
    CHK_ORET(create_package(hm, storage, &MXF_SET_K(SourcePackage), &tapeUID, &now, L"tape", &tape));
    // The null UMID with track 0 ends the chain of references: the tape has no earlier source. Its
    // length is final, so the sets are not asked for.
    CHK_ORET(add_track(hm, tape, 1, 1, &g_PictureDataDef_label, tapeLen, &g_Null_UMID, 0, 0, nullptr, nullptr));
    MXFMetadataSet* tcTrack;
    MXFMetadataSet* tcSequence;
    MXFMetadataSet* tc;
    // Built by hand because add_track always ends in a source clip, while this track needs a
    // timecode component.
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(Track), &tcTrack));
    CHK_ORET(mxf_add_array_item_strongref(tape, &MXF_ITEM_K(GenericPackage, Tracks), tcTrack));
    CHK_ORET(mxf_set_uint32_item(tcTrack, &MXF_ITEM_K(GenericTrack, TrackID), 2));
    CHK_ORET(mxf_set_utf16string_item(tcTrack, &MXF_ITEM_K(GenericTrack, TrackName), L"TC1"));
    CHK_ORET(mxf_set_uint32_item(tcTrack, &MXF_ITEM_K(GenericTrack, TrackNumber), 1));
    CHK_ORET(mxf_set_rational_item(tcTrack, &MXF_ITEM_K(Track, EditRate), &EDIT_RATE));
    CHK_ORET(mxf_set_position_item(tcTrack, &MXF_ITEM_K(Track, Origin), 0));
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(Sequence), &tcSequence));
    CHK_ORET(mxf_set_strongref_item(tcTrack, &MXF_ITEM_K(GenericTrack, Sequence), tcSequence));
    CHK_ORET(mxf_set_ul_item(tcSequence, &MXF_ITEM_K(StructuralComponent, DataDefinition), &g_TimecodeDataDef_label));
    CHK_ORET(mxf_set_length_item(tcSequence, &MXF_ITEM_K(StructuralComponent, Duration), tapeLen));
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(TimecodeComponent), &tc));
    CHK_ORET(mxf_add_array_item_strongref(tcSequence, &MXF_ITEM_K(Sequence, StructuralComponents), tc));
    CHK_ORET(mxf_set_ul_item(tc, &MXF_ITEM_K(StructuralComponent, DataDefinition), &g_TimecodeDataDef_label));
    CHK_ORET(mxf_set_length_item(tc, &MXF_ITEM_K(StructuralComponent, Duration), tapeLen));
    // The base of 25 matches EDIT_RATE, and without drop frame each edit unit advances the
    // timecode by exactly one frame.
    CHK_ORET(mxf_set_uint16_item(tc, &MXF_ITEM_K(TimecodeComponent, RoundedTimecodeBase), 25));
    CHK_ORET(mxf_set_boolean_item(tc, &MXF_ITEM_K(TimecodeComponent, DropFrame), 0));
    CHK_ORET(mxf_set_position_item(tc, &MXF_ITEM_K(TimecodeComponent, StartTimecode), 0));
    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(TapeDescriptor), &tapeDescriptor));
    CHK_ORET(mxf_set_strongref_item(tape, &MXF_ITEM_K(SourcePackage, Descriptor), tapeDescriptor));
    CHK_ORET(mxf_set_int32_item(tapeDescriptor, &MXF_ITEM_K(TapeDescriptor, ColorFrame), 0));

    CHK_ORET(mxf_create_set(hm, &MXF_SET_K(Identification), &ident));
    CHK_ORET(mxf_add_array_item_strongref(preface, &MXF_ITEM_K(Preface, Identifications), ident));
    CHK_ORET(mxf_set_uuid_item(ident, &MXF_ITEM_K(Identification, ThisGenerationUID), &generation));
    CHK_ORET(mxf_set_utf16string_item(ident, &MXF_ITEM_K(Identification, CompanyName), L"Kalvo"));
    CHK_ORET(mxf_set_utf16string_item(ident, &MXF_ITEM_K(Identification, ProductName), L"Kalvo MXF layer test"));
    CHK_ORET(mxf_set_utf16string_item(ident, &MXF_ITEM_K(Identification, VersionString), L"1.8.0"));
    const mxfUUID productUID = {0x4b, 0x41, 0x4c, 0x56, 0x4f, 0x2d, 0x4d, 0x58, 0x46, 0x2d, 0x54, 0x45, 0x53, 0x54, 0x00, 0x01};
    CHK_ORET(mxf_set_uuid_item(ident, &MXF_ITEM_K(Identification, ProductUID), &productUID));
    CHK_ORET(mxf_set_timestamp_item(ident, &MXF_ITEM_K(Identification, ModificationDate), &now));
    CHK_ORET(mxf_avid_set_product_version_item(ident, &MXF_ITEM_K(Identification, ToolkitVersion), mxf_get_version()));
    CHK_ORET(mxf_set_utf16string_item(ident, &MXF_ITEM_K(Identification, Platform), mxf_get_platform_wstring()));
    return 1;
}

// Returns 1 on success. On failure it returns 0 at once, leaves the release of objects to the
// writer's destructor and may leave a partial file at path. layout is filled in as positions
// become known, so it is complete only after a return of 1.
int write_file(writer& w, const std::string& path, const std::vector<uint8_t>& frames, uint32_t frameSize,
               int64_t startTimecode, opatom_layout* layout) {
    header_sets sets;
    MXFPartition* header;
    MXFPartition* body;
    MXFPartition* footer;
    // Testing for zero first protects the remainder and the division below. An incomplete last
    // frame is refused, while an empty buffer passes with a duration of 0.
    CHK_ORET(frameSize > 0 && frames.size() % frameSize == 0);
    const int64_t duration = static_cast<int64_t>(frames.size() / frameSize);

    CHK_ORET(mxf_load_data_model(&w.dataModel));
    // The Avid definitions have to be added before the model is finalised, and the header metadata
    // is created from the finished model.
    CHK_ORET(mxf_avid_load_extensions(w.dataModel));
    CHK_ORET(mxf_finalise_data_model(w.dataModel));
    CHK_ORET(mxf_create_header_metadata(&w.headerMetadata, w.dataModel));
    CHK_ORET(build_header(w.headerMetadata, frameSize, startTimecode, &sets));

    CHK_ORET(mxf_create_file_partitions(&w.partitions));
    CHK_ORET(mxf_disk_file_open_new(path.c_str(), &w.file));
    // Lengths written by the library now take at least 9 bytes, which keeps the size of the
    // structures predictable for the fixed offsets below.
    mxf_file_set_min_llen(w.file, 9);
    CHK_ORET(mxf_append_new_partition(w.partitions, &header));
    // The header is marked incomplete while its durations are placeholders; the key changes once
    // the final metadata is in place.
    header->key = g_ClosedIncompleteHeaderPartition_key;
    header->kagSize = 256;
    header->operationalPattern = g_OPAtom_NTracks_NSourceClips_label;
    CHK_ORET(mxf_append_partition_esscont_label(header, &DNXHD_CONTAINER));
    CHK_ORET(mxf_write_partition(w.file, header));
    CHK_ORET(mxf_fill_to_kag(w.file, header));

    // Remembered so that the second copy of the metadata starts at exactly the same byte.
    const int64_t headerMetadataPos = mxf_file_tell(w.file);
    CHK_ORET(mxf_mark_header_start(w.file, header));
    CHK_ORET(mxf_avid_write_header_metadata(w.file, w.headerMetadata));
    CHK_ORET(mxf_fill_to_position(w.file, BODY_PARTITION_POS));
    // The end is marked after the filler, so the header byte count covers everything up to the
    // body partition, in both passes.
    CHK_ORET(mxf_mark_header_end(w.file, header));

    // Deriving the partition from the header carries over the operational pattern and the
    // container label; only what differs is set afterwards.
    CHK_ORET(mxf_append_new_from_partition(w.partitions, header, &body));
    body->key = g_ClosedCompleteBodyPartition_key;
    body->kagSize = BODY_KAG;
    body->bodySID = 1;
    CHK_ORET(mxf_write_partition(w.file, body));
    // Leaves room for the 16-byte key and 9-byte length of the element, so that the essence itself
    // starts on a round offset: 0x40020 + 0x20000 - 57 is 0x5FFE7, and 25 bytes more give 0x60000.
    CHK_ORET(mxf_fill_to_position(w.file, BODY_PARTITION_POS + BODY_KAG - 57));
    const int64_t elementPos = mxf_file_tell(w.file);
    // Updating the partition packs moves the file position back into the earlier part of the file.
    // Without the seek that follows, the essence would not start at elementPos.
    CHK_ORET(mxf_update_partitions(w.file, w.partitions));
    CHK_ORET(mxf_file_seek(w.file, elementPos, SEEK_SET));

    // The length is opened as 0 in a 9-byte field and filled in by the finalize call, once all
    // frames are written. The 9 is part of the offset worked out above.
    CHK_ORET(mxf_open_essence_element_write(w.file, &g_DNxHDClipWrappedEssenceElement_key, 9, 0, &w.element));
    layout->essenceStart = mxf_file_tell(w.file);
    // All frames go into one element, with no key or length between them, so frame i starts at
    // essenceStart + i * frameSize.
    for (int64_t i = 0; i < duration; i++) {
        CHK_ORET(mxf_write_essence_element_data(w.file, w.element, frames.data() + i * frameSize, frameSize));
    }
    // Read before the element is closed, as closing releases it. Ten frames of 606208 bytes give
    // 6062080.
    layout->essenceLength = mxf_get_essence_element_size(w.element);
    CHK_ORET(mxf_finalize_essence_element_write(w.file, w.element));
    mxf_close_essence_element(&w.element);
    // Fills with the body's grid of 0x20000, not the header's 256, so the footer starts on a large
    // boundary.
    CHK_ORET(mxf_fill_to_kag(w.file, body));

    // Derived from the header and not from the body, so the footer does not inherit the body's
    // stream number.
    CHK_ORET(mxf_append_new_from_partition(w.partitions, header, &footer));
    footer->key = g_ClosedCompleteFooterPartition_key;
    footer->kagSize = 256;
    footer->indexSID = 2;
    const int64_t footerPos = mxf_file_tell(w.file);
    CHK_ORET(mxf_write_partition(w.file, footer));
    // Puts the index at a fixed distance from the footer's start, the distance the layout test
    // expects.
    CHK_ORET(mxf_fill_to_position(w.file, footerPos + 199));
    CHK_ORET(mxf_mark_index_start(w.file, footer));
    layout->indexStart = mxf_file_tell(w.file);
    CHK_ORET(mxf_create_index_table_segment(&w.segment));
    w.segment->indexEditRate = EDIT_RATE;
    w.segment->indexDuration = duration;
    w.segment->indexSID = 2;
    w.segment->bodySID = 1;
    // A constant frame size makes one segment enough, without an entry for each frame: frame 3 is
    // found at 3 * 606208 = 1818624 bytes into the essence.
    w.segment->editUnitByteCount = frameSize;
    CHK_ORET(mxf_write_index_table_segment(w.file, w.segment));
    CHK_ORET(mxf_fill_to_kag(w.file, footer));
    CHK_ORET(mxf_mark_index_end(w.file, footer));
    // The pack lists the partitions and has to be the last thing in the file, so it is written
    // once the footer is finished. Everything after this goes back over space already laid out.
    CHK_ORET(mxf_write_rip(w.file, w.partitions));

    // Final durations, and the header rewritten in place.
    for (MXFMetadataSet* set : {sets.materialSequence, sets.materialClip, sets.fileSequence, sets.fileClip}) {
        // Replaces the -1 given to add_track. A length item has the same size whatever its value,
        // so the new metadata needs no more room than the first copy.
        CHK_ORET(mxf_set_length_item(set, &MXF_ITEM_K(StructuralComponent, Duration), duration));
    }
    CHK_ORET(mxf_set_length_item(sets.descriptor, &MXF_ITEM_K(FileDescriptor, ContainerDuration), duration));
    CHK_ORET(mxf_set_int32_item(sets.descriptor, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ImageSize),
                                static_cast<int32_t>(layout->essenceLength)));
    // The sets changed only in memory, so the metadata is written out again over the old copy. It
    // must again stop short of the body partition, or it would overwrite that pack.
    CHK_ORET(mxf_file_seek(w.file, headerMetadataPos, SEEK_SET));
    CHK_ORET(mxf_mark_header_start(w.file, header));
    CHK_ORET(mxf_avid_write_header_metadata(w.file, w.headerMetadata));
    CHK_ORET(mxf_fill_to_position(w.file, BODY_PARTITION_POS));
    CHK_ORET(mxf_mark_header_end(w.file, header));
    // The complete key is set only after the final metadata is written; the update then puts it on
    // disk and brings the packs into line with the footer, which did not exist at the first
    // update.
    header->key = g_ClosedCompleteHeaderPartition_key;
    CHK_ORET(mxf_update_partitions(w.file, w.partitions));

    layout->bodyPartition = static_cast<int64_t>(body->thisPartition);
    layout->footerPartition = static_cast<int64_t>(footer->thisPartition);
    return 1;
}

}  // namespace

// Turns the library's 1 or 0 into a bool. The writer is destroyed on return, which closes the
// file, so the caller can open it for reading straight away.
bool write_opatom_dnxhd(const std::string& path, const std::vector<uint8_t>& frames, uint32_t frameSize,
                        int64_t startTimecode, opatom_layout* layout) {
    writer w;
    return write_file(w, path, frames, frameSize, startTimecode, layout) == 1;
}

}  // namespace mxf_test
