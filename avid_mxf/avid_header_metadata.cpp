/*
 * Builds the complete header metadata tree of one Avid OP-Atom track file from a package model and
 * a track writer's settings. create_header_metadata drives the build in a fixed order: preface and
 * content storage, then the material package, the file source package, an optional tape source
 * package and last the identification. The helpers hand sets to each other through fields of the
 * TrackWriter, so a step depends on those before it. Duration items whose value is not yet known
 * are noted in the writer as they are made. A failing step returns 0 at once and ends the build.
 */
#include "avid_mxf/avid_header_metadata.h"

#include <cstdlib>
#include <cstring>

#include "avid_mxf/mxf/mxf_avid.h"
#include "avid_mxf/mxf/mxf_labels.h"
#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"

namespace {

// Identification of the writing application, the same in every file.
const mxfUTF16Char* const g_companyName = L"Kalvo";
const mxfUTF16Char* const g_productName = L"Kalvo Avid OP-Atom writer";
const mxfUTF16Char* const g_versionString = L"1.8.0";
const mxfUL g_productUID = {0xea, 0x89, 0xf9, 0x8c, 0xe4, 0xdb, 0x4e, 0xfc,
                            0xb0, 0xf1, 0x0c, 0x20, 0xc3, 0xf4, 0xd7, 0x65};

// Comment marker colours, indexed by LocatorColor.
const RGBColor g_rgbColors[8] = {
    {65534, 65535, 65535},  // white
    {41471, 12134, 6564},   // red
    {58981, 58981, 6553},   // yellow
    {13107, 52428, 13107},  // green
    {13107, 52428, 52428},  // cyan
    {13107, 13107, 52428},  // blue
    {52428, 13107, 52428},  // magenta
    {0, 0, 0},              // black
};

// TrackID of the locator track in the material package. Track IDs must be distinct within a
// package, so the tracks of the package model must not use 1000 as well.
const uint32_t g_dmTrackID = 1000;
const uint32_t g_dmTrackNumber = 1;
// Stream IDs that tie the EssenceContainerData set to the partitions carrying essence and index.
// In MXF a stream ID of 0 means that there is no such stream, so both stay above 0, and they
// differ from each other.
const uint32_t g_bodySID = 1;
const uint32_t g_indexSID = 2;

// Non-zero for the null label, which the picture descriptor takes to mean that an optional item is
// left out.
int is_null_ul(const mxfUL* label) { return mxf_equals_ul(label, &g_Null_UL); }

// Replaces *buffer with a newly allocated wide copy of the UTF-8 text. The old buffer is freed
// only after the new one has been filled, so a failed length count or allocation leaves *buffer as
// it was.
int convert_to_wide(mxfUTF16Char** buffer, const char* text)
{
    // With a null destination the first call only counts, and (size_t)(-1) reports text that
    // cannot be converted. The count leaves out the terminator, hence len + 1 in the allocation
    // and in the second call: "TC1" gives len 3 and a buffer of 4 characters.
    size_t len = mxf_utf8_to_utf16(NULL, text, 0);
    mxfUTF16Char* wide;

    CHK_ORET(len != (size_t)(-1));
    CHK_ORET((wide = (mxfUTF16Char*)malloc((len + 1) * sizeof(mxfUTF16Char))) != NULL);
    mxf_utf8_to_utf16(wide, text, len + 1);
    free(*buffer);
    *buffer = wide;
    return 1;
}

// Sets a UTF-16 item from UTF-8 text through the writer's conversion buffer.
int set_text_item(AvidClipWriter* clipWriter, MXFMetadataSet* set, const mxfKey* itemKey, const char* text)
{
    // The wide text lives in wTmpString only until the next conversion, so it is written to the
    // set straight away.
    CHK_ORET(convert_string(clipWriter, text));
    CHK_ORET(mxf_set_utf16string_item(set, itemKey, clipWriter->wTmpString));
    return 1;
}

// Notes the set's Duration item together with its edit rate and material track ID.
// create_source_clip_sequence calls this twice for a recorded track, so a clip with 3 material
// tracks uses 3 * 2 entries plus 2 for the file package, 8 in all. Needing more than
// MAX_DURATION_ITEMS fails the build.
int record_duration_item(TrackWriter* writer, MXFMetadataSet* set, const mxfRational* editRate,
                         uint32_t materialTrackID)
{
    MXFMetadataItem* item;

    CHK_ORET(writer->numDurationItems < MAX_DURATION_ITEMS);
    // The item must already exist in the set, so a Duration has to be written, even as -1, before
    // the set is recorded. The stored pointer refers into the header metadata and is of no use
    // once that is freed.
    CHK_ORET(mxf_get_item(set, &MXF_ITEM_K(StructuralComponent, Duration), &item));
    writer->durationItems[writer->numDurationItems].item = item;
    writer->durationItems[writer->numDurationItems].editRate = *editRate;
    writer->durationItems[writer->numDurationItems].materialTrackID = materialTrackID;
    writer->numDurationItems++;
    return 1;
}

// A Sequence referenced from the track, with a Duration unless duration is null.
int create_sequence(TrackWriter* writer, MXFMetadataSet* trackSet, const mxfUL* dataDef, const int64_t* duration,
                    MXFMetadataSet** sequenceSet)
{
    // The track takes the sequence by strong reference, which in MXF means ownership by a single
    // parent, so each track needs a new Sequence set.
    CHK_ORET(mxf_create_set(writer->headerMetadata, &MXF_SET_K(Sequence), sequenceSet));
    CHK_ORET(mxf_set_strongref_item(trackSet, &MXF_ITEM_K(GenericTrack, Sequence), *sequenceSet));
    CHK_ORET(mxf_set_ul_item(*sequenceSet, &MXF_ITEM_K(StructuralComponent, DataDefinition), dataDef));
    // The locator track passes null, as its sequence has no overall length. The other tracks pass
    // a value, which may be the -1 placeholder.
    if (duration != NULL)
        CHK_ORET(mxf_set_length_item(*sequenceSet, &MXF_ITEM_K(StructuralComponent, Duration), *duration));
    return 1;
}

// A component of the sequence, with a Duration unless duration is null.
int create_component(TrackWriter* writer, MXFMetadataSet* sequenceSet, const mxfKey* setKey, const mxfUL* dataDef,
                     const int64_t* duration, MXFMetadataSet** componentSet)
{
    CHK_ORET(mxf_create_set(writer->headerMetadata, setKey, componentSet));
    // Components are appended, so they stand in the sequence in the order in which they were
    // created.
    CHK_ORET(mxf_add_array_item_strongref(sequenceSet, &MXF_ITEM_K(Sequence, StructuralComponents), *componentSet));
    CHK_ORET(mxf_set_ul_item(*componentSet, &MXF_ITEM_K(StructuralComponent, DataDefinition), dataDef));
    if (duration != NULL)
        CHK_ORET(mxf_set_length_item(*componentSet, &MXF_ITEM_K(StructuralComponent, Duration), *duration));
    return 1;
}

// Creates a material or source package, as setKey says, and hangs it under the content storage, so
// contentStorageSet must already be set. The modified date repeats the creation date of the model
// and does not take the time of this build.
int create_package_set(AvidClipWriter* clipWriter, TrackWriter* writer, const mxfKey* setKey, const Package* package,
                       MXFMetadataSet** packageSet)
{
    MXFMetadataSet* set;

    CHK_ORET(mxf_create_set(writer->headerMetadata, setKey, &set));
    CHK_ORET(mxf_add_array_item_strongref(writer->contentStorageSet, &MXF_ITEM_K(ContentStorage, Packages), set));
    CHK_ORET(mxf_set_umid_item(set, &MXF_ITEM_K(GenericPackage, PackageUID), &package->uid));
    CHK_ORET(mxf_set_timestamp_item(set, &MXF_ITEM_K(GenericPackage, PackageCreationDate), &package->creationDate));
    CHK_ORET(mxf_set_timestamp_item(set, &MXF_ITEM_K(GenericPackage, PackageModifiedDate), &package->creationDate));
    // An unnamed package gets no Name item at all, rather than an empty one.
    if (package->name != NULL)
        CHK_ORET(set_text_item(clipWriter, set, &MXF_ITEM_K(GenericPackage, Name), package->name));
    *packageSet = set;
    return 1;
}

// trackNumber and origin are separate arguments because they do not always come from the track
// model: the file package passes writer->sourceTrackNumber and origin 0, while tape tracks pass
// their own number and origin. The returned set has no sequence yet; the caller has to add one
// next.
int create_track_set(AvidClipWriter* clipWriter, TrackWriter* writer, MXFMetadataSet* packageSet, const Track* track,
                     uint32_t trackNumber, int64_t origin, MXFMetadataSet** trackSet)
{
    MXFMetadataSet* set;

    CHK_ORET(mxf_create_set(writer->headerMetadata, &MXF_SET_K(Track), &set));
    CHK_ORET(mxf_add_array_item_strongref(packageSet, &MXF_ITEM_K(GenericPackage, Tracks), set));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericTrack, TrackID), track->id));
    if (track->name != NULL)
        CHK_ORET(set_text_item(clipWriter, set, &MXF_ITEM_K(GenericTrack, TrackName), track->name));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericTrack, TrackNumber), trackNumber));
    CHK_ORET(mxf_set_rational_item(set, &MXF_ITEM_K(Track, EditRate), &track->editRate));
    CHK_ORET(mxf_set_position_item(set, &MXF_ITEM_K(Track, Origin), origin));
    *trackSet = set;
    return 1;
}

// A track's Sequence with one SourceClip. With record set, both Duration items are recorded
// for completion (their durations start at -1); otherwise they hold the track's length.
int create_source_clip_sequence(TrackWriter* writer, MXFMetadataSet* trackSet, const Track* track,
                                uint32_t materialTrackID, int record)
{
    // The sequence and its clip must carry the same data definition, so it is picked once from the
    // kind of track. The writer's sequenceSet and sourceClipSet are overwritten on each call and
    // so serve just the track being built.
    const mxfUL* dataDef = track->isPicture ? &writer->pictureDataDef : &writer->soundDataDef;
    // For a track of 250 frames both sets get -1 when recorded, and 250 when not.
    const int64_t duration = record ? -1 : track->length;

    CHK_ORET(create_sequence(writer, trackSet, dataDef, &duration, &writer->sequenceSet));
    CHK_ORET(create_component(writer, writer->sequenceSet, &MXF_SET_K(SourceClip), dataDef, &duration,
                              &writer->sourceClipSet));
    // These three items form the link to the next package in the chain: which package, which track
    // in it, and the position on that track where this clip begins.
    CHK_ORET(mxf_set_position_item(writer->sourceClipSet, &MXF_ITEM_K(SourceClip, StartPosition),
                                   track->startPosition));
    CHK_ORET(mxf_set_umid_item(writer->sourceClipSet, &MXF_ITEM_K(SourceClip, SourcePackageID),
                               &track->sourcePackageUID));
    CHK_ORET(mxf_set_uint32_item(writer->sourceClipSet, &MXF_ITEM_K(SourceClip, SourceTrackID), track->sourceTrackID));

    // Sequence and clip are recorded as two entries, because each holds a Duration item of its own
    // and both have to end up with the track's length.
    if (record) {
        CHK_ORET(record_duration_item(writer, writer->sequenceSet, &track->editRate, materialTrackID));
        CHK_ORET(record_duration_item(writer, writer->sourceClipSet, &track->editRate, materialTrackID));
    }
    return 1;
}

// Creates the root set and the content storage below it. Packages and the identification are
// attached to these two sets, so nothing else can be built before them.
int create_preface(AvidClipWriter* clipWriter, PackageDefinitions* packageDefinitions, Package* filePackage,
                   TrackWriter* writer)
{
    MXFMetadataSet* set;

    CHK_ORET(mxf_create_set(writer->headerMetadata, &MXF_SET_K(Preface), &writer->prefaceSet));
    set = writer->prefaceSet;
    CHK_ORET(mxf_set_int16_item(set, &MXF_ITEM_K(Preface, ByteOrder), 0x4949));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(Preface, ObjectModelVersion), 1));
    CHK_ORET(mxf_set_version_type_item(set, &MXF_ITEM_K(Preface, Version), 0x0101));
    // The time was taken once at the start of this build and is used again for the
    // identification's ModificationDate, so the two agree.
    CHK_ORET(mxf_set_timestamp_item(set, &MXF_ITEM_K(Preface, LastModifiedDate), &clipWriter->now));
    CHK_ORET(mxf_set_ul_item(set, &MXF_ITEM_K(Preface, OperationalPattern), &g_OPAtom_NTracks_NSourceClips_label));
    // The preface lists the writer's own container label, whereas the descriptors are given
    // g_AvidAAFKLVEssenceContainer_label. The two need not be equal.
    CHK_ORET(mxf_add_array_item_ul(set, &MXF_ITEM_K(Preface, EssenceContainers), &writer->essenceContainerLabel));
    if (clipWriter->wProjectName != NULL)
        CHK_ORET(mxf_set_utf16string_item(set, &MXF_ITEM_K(Preface, ProjectName), clipWriter->wProjectName));
    CHK_ORET(mxf_set_rational_item(set, &MXF_ITEM_K(Preface, ProjectEditRate), &clipWriter->projectEditRate));
    // These IDs lead a reader from the preface directly to the clip and to the package that
    // describes this file. They must equal the PackageUID of the packages created later, and do so
    // because both are taken from the same model.
    CHK_ORET(mxf_set_umid_item(set, &MXF_ITEM_K(Preface, MasterMobID), &packageDefinitions->materialPackage->uid));
    CHK_ORET(mxf_set_umid_item(set, &MXF_ITEM_K(Preface, EssenceFileMobID), &filePackage->uid));
    CHK_ORET(mxf_add_array_item_ul(set, &MXF_ITEM_K(Preface, DMSchemes), &g_DMS1_label));

    CHK_ORET(mxf_avid_create_default_dictionary(writer->headerMetadata, &writer->dictionarySet));
    CHK_ORET(mxf_set_strongref_item(set, &MXF_ITEM_K(Preface, Dictionary), writer->dictionarySet));

    CHK_ORET(mxf_create_set(writer->headerMetadata, &MXF_SET_K(ContentStorage), &writer->contentStorageSet));
    CHK_ORET(mxf_set_strongref_item(set, &MXF_ITEM_K(Preface, ContentStorage), writer->contentStorageSet));
    return 1;
}

// Adds an event track to the material package, with one DMSegment for each locator.
// materialPackageSet must be set by then. The caller makes this call only when there are locators,
// so an empty event track is not written.
int create_locator_track(AvidClipWriter* clipWriter, TrackWriter* writer, PackageDefinitions* packageDefinitions,
                         const Track* markerTrack)
{
    MXFListIterator iter;
    MXFMetadataSet* sequenceSet;

    CHK_ORET(mxf_create_set(writer->headerMetadata, &MXF_SET_K(EventTrack), &writer->dmTrackSet));
    CHK_ORET(mxf_add_array_item_strongref(writer->materialPackageSet, &MXF_ITEM_K(GenericPackage, Tracks),
                                          writer->dmTrackSet));
    CHK_ORET(mxf_set_uint32_item(writer->dmTrackSet, &MXF_ITEM_K(GenericTrack, TrackID), g_dmTrackID));
    CHK_ORET(mxf_set_uint32_item(writer->dmTrackSet, &MXF_ITEM_K(GenericTrack, TrackNumber), g_dmTrackNumber));
    // The segment positions below count in this rate, not in the edit rate of the track being
    // marked.
    CHK_ORET(mxf_set_rational_item(writer->dmTrackSet, &MXF_ITEM_K(EventTrack, EventEditRate),
                                   &packageDefinitions->locatorEditRate));

    // Neither the sequence nor its segments get a Duration, since a locator marks a point and not
    // a stretch of time.
    CHK_ORET(create_sequence(writer, writer->dmTrackSet, &writer->dmDataDef, NULL, &sequenceSet));

    mxf_initialise_list_iter(&iter, &packageDefinitions->locators);
    while (mxf_next_list_iter_element(&iter)) {
        const Locator* locator = (const Locator*)mxf_get_iter_element(&iter);
        MXFMetadataSet* set;

        // The colour becomes an index relative to AVID_WHITE, so a value out of range has to fail
        // here, before g_rgbColors is read. One such locator fails the whole header.
        CHK_ORET(locator->color >= AVID_WHITE && locator->color <= AVID_BLACK);
        CHK_ORET(create_component(writer, sequenceSet, &MXF_SET_K(DMSegment), &writer->dmDataDef, NULL, &set));
        writer->dmSegmentSet = set;
        CHK_ORET(mxf_set_position_item(set, &MXF_ITEM_K(DMSegment, EventStartPosition), locator->position));
        if (locator->comment != NULL)
            CHK_ORET(set_text_item(clipWriter, set, &MXF_ITEM_K(DMSegment, EventComment), locator->comment));
        CHK_ORET(mxf_avid_set_rgb_color_item(set, &MXF_ITEM_K(DMSegment, CommentMarkerColor),
                                             &g_rgbColors[locator->color - AVID_WHITE]));
        // With no track to mark, TrackIDs is left out and the locator names no particular track.
        if (markerTrack != NULL)
            CHK_ORET(mxf_add_array_item_uint32(set, &MXF_ITEM_K(DMSegment, TrackIDs), markerTrack->id));
    }
    return 1;
}

// Builds the package that stands for the clip as a whole. It takes in all tracks of the model's
// material package, not just the one whose essence is in this file, so each file can describe the
// full clip.
int create_material_package_set(AvidClipWriter* clipWriter, PackageDefinitions* packageDefinitions,
                                TrackWriter* writer)
{
    const Package* materialPackage = packageDefinitions->materialPackage;
    const Track* markerTrack = NULL;
    MXFListIterator iter;

    CHK_ORET(create_package_set(clipWriter, writer, &MXF_SET_K(MaterialPackage), materialPackage,
                                &writer->materialPackageSet));
    CHK_ORET(mxf_set_boolean_item(writer->materialPackageSet, &MXF_ITEM_K(GenericPackage, ConvertFrameRate), 0));
    CHK_ORET(mxf_set_int32_item(writer->materialPackageSet, &MXF_ITEM_K(GenericPackage, AppCode), 7));

    mxf_initialise_list_iter(&iter, &materialPackage->tracks);
    while (mxf_next_list_iter_element(&iter)) {
        // With tracks in the order sound, picture, picture, the first makes markerTrack the sound
        // track, the second replaces it, and the third does not, because a picture track is
        // already held.
        const Track* track = (const Track*)mxf_get_iter_element(&iter);
        // Locators mark the first picture track, or else the first track.
        if (markerTrack == NULL || (track->isPicture && !markerTrack->isPicture))
            markerTrack = track;
        CHK_ORET(create_track_set(clipWriter, writer, writer->materialPackageSet, track, track->number, 0,
                                  &writer->materialPackageTrackSet));
        // Recorded under the track's own id, as the tracks of a clip can differ in edit rate and
        // length.
        CHK_ORET(create_source_clip_sequence(writer, writer->materialPackageTrackSet, track, track->id, 1));
    }

    if (mxf_get_list_length(&packageDefinitions->locators) > 0)
        CHK_ORET(create_locator_track(clipWriter, writer, packageDefinitions, markerTrack));

    // The project name is written to the preface and again as the _PJ attribute of each package. A
    // reader can fall back on the attribute when the preface has no name.
    if (clipWriter->wProjectName != NULL)
        CHK_ORET(mxf_avid_attach_mob_attribute(writer->headerMetadata, writer->materialPackageSet, L"_PJ",
                                               clipWriter->wProjectName));

    mxf_initialise_list_iter(&iter, &packageDefinitions->userComments);
    while (mxf_next_list_iter_element(&iter)) {
        const UserComment* comment = (const UserComment*)mxf_get_iter_element(&iter);
        // A user comment needs both halves; one without a name or a value is skipped and does not
        // fail the build.
        if (comment->name == NULL || comment->value == NULL)
            continue;
        CHK_ORET(convert_string(clipWriter, comment->name));
        // The attach call needs both wide strings at once, so the value goes to a second buffer.
        // Converting it through wTmpString would free the name just converted.
        CHK_ORET(convert_to_wide(&clipWriter->wTmpString2, comment->value));
        CHK_ORET(mxf_avid_attach_user_comment(writer->headerMetadata, writer->materialPackageSet,
                                              clipWriter->wTmpString, clipWriter->wTmpString2));
    }
    return 1;
}

// Describes sound of one channel, as ChannelCount is fixed at 1. Several settings are optional: a
// value outside the valid range means not given, and the item is then left out.
int create_sound_descriptor(TrackWriter* writer)
{
    MXFMetadataSet* set;

    CHK_ORET(mxf_create_set(writer->headerMetadata, &MXF_SET_K(WaveAudioDescriptor), &writer->bwfDescriptorSet));
    set = writer->bwfDescriptorSet;
    CHK_ORET(mxf_set_rational_item(set, &MXF_ITEM_K(FileDescriptor, SampleRate), &writer->sampleRate));
    CHK_ORET(mxf_set_length_item(set, &MXF_ITEM_K(FileDescriptor, ContainerDuration), 0));
    CHK_ORET(mxf_set_ul_item(set, &MXF_ITEM_K(FileDescriptor, EssenceContainer), &g_AvidAAFKLVEssenceContainer_label));
    CHK_ORET(mxf_set_rational_item(set, &MXF_ITEM_K(GenericSoundEssenceDescriptor, AudioSamplingRate),
                                   &writer->samplingRate));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericSoundEssenceDescriptor, ChannelCount), 1));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericSoundEssenceDescriptor, QuantizationBits),
                                 writer->bitsPerSample));
    // Only 0 and 1 are written; with another value the file does not state whether the sound is
    // locked.
    if (writer->locked == 0 || writer->locked == 1)
        CHK_ORET(mxf_set_boolean_item(set, &MXF_ITEM_K(GenericSoundEssenceDescriptor, Locked),
                                      (mxfBoolean)writer->locked));
    // The range test has two uses: it tells a given level from an absent one, and it keeps the
    // cast to int8 from changing the value. A level of -20 is written as it is, while 200 writes
    // no item. DialNorm follows the same rule.
    if (writer->audioRefLevel >= -128 && writer->audioRefLevel <= 127)
        CHK_ORET(mxf_set_int8_item(set, &MXF_ITEM_K(GenericSoundEssenceDescriptor, AudioRefLevel),
                                   (int8_t)writer->audioRefLevel));
    CHK_ORET(mxf_set_uint8_item(set, &MXF_ITEM_K(GenericSoundEssenceDescriptor, ElectroSpatialFormulation), 2));
    if (writer->dialNorm >= -128 && writer->dialNorm <= 127)
        CHK_ORET(mxf_set_int8_item(set, &MXF_ITEM_K(GenericSoundEssenceDescriptor, DialNorm), (int8_t)writer->dialNorm));
    // 0 is a real offset and is written; a negative value leaves the item out.
    if (writer->sequenceOffset >= 0 && writer->sequenceOffset <= 4)
        CHK_ORET(mxf_set_uint8_item(set, &MXF_ITEM_K(WaveAudioDescriptor, SequenceOffset),
                                    (uint8_t)writer->sequenceOffset));
    CHK_ORET(mxf_set_uint16_item(set, &MXF_ITEM_K(WaveAudioDescriptor, BlockAlign), writer->blockAlign));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(WaveAudioDescriptor, AvgBps), writer->avgBps));
    // create_file_source_package_set links whichever descriptor was stored here, so both
    // descriptor builders have to end with this assignment.
    writer->descriptorSet = set;
    return 1;
}

int create_picture_descriptor(TrackWriter* writer)
{
    MXFMetadataSet* set;
    // One non-zero dimension is enough to take both from the setting, so height and width must be
    // set together. With a stored size of 1920x1080 and both sampled values 0, the sampled size
    // becomes 1920x1080. The display size is chosen in the same way and does not depend on the
    // sampled one.
    const int haveSampled = writer->sampledHeight != 0 || writer->sampledWidth != 0;
    const int haveDisplay = writer->displayHeight != 0 || writer->displayWidth != 0;
    const int tenBit = writer->componentDepth == 10;

    CHK_ORET(mxf_create_set(writer->headerMetadata, &MXF_SET_K(CDCIEssenceDescriptor), &writer->cdciDescriptorSet));
    set = writer->cdciDescriptorSet;
    CHK_ORET(mxf_set_rational_item(set, &MXF_ITEM_K(FileDescriptor, SampleRate), &writer->sampleRate));
    CHK_ORET(mxf_set_length_item(set, &MXF_ITEM_K(FileDescriptor, ContainerDuration), 0));
    CHK_ORET(mxf_set_ul_item(set, &MXF_ITEM_K(FileDescriptor, EssenceContainer), &g_AvidAAFKLVEssenceContainer_label));
    if (!is_null_ul(&writer->pictureEssenceCoding))
        CHK_ORET(mxf_set_ul_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, PictureEssenceCoding),
                                 &writer->pictureEssenceCoding));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, StoredHeight), writer->storedHeight));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, StoredWidth), writer->storedWidth));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, SampledHeight),
                                 haveSampled ? writer->sampledHeight : writer->storedHeight));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, SampledWidth),
                                 haveSampled ? writer->sampledWidth : writer->storedWidth));
    CHK_ORET(mxf_set_int32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, SampledYOffset), 0));
    CHK_ORET(mxf_set_int32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, SampledXOffset), 0));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayHeight),
                                 haveDisplay ? writer->displayHeight : writer->storedHeight));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayWidth),
                                 haveDisplay ? writer->displayWidth : writer->storedWidth));
    CHK_ORET(mxf_set_int32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayYOffset),
                                (int32_t)writer->displayYOffset));
    CHK_ORET(mxf_set_int32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayXOffset),
                                (int32_t)writer->displayXOffset));
    // Creating the array empty first, with elements of 4 bytes for int32, makes the item present
    // even when there are no lines to add. At most two lines are written, one for each field.
    CHK_ORET(mxf_set_empty_array_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, VideoLineMap), 4));
    for (int i = 0; i < writer->videoLineMapLen && i < 2; i++)
        CHK_ORET(mxf_add_array_item_int32(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, VideoLineMap),
                                          writer->videoLineMap[i]));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(CDCIEssenceDescriptor, HorizontalSubsampling),
                                 writer->horizSubsampling));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(CDCIEssenceDescriptor, VerticalSubsampling),
                                 writer->vertSubsampling));
    CHK_ORET(mxf_set_uint8_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, FrameLayout), writer->frameLayout));
    CHK_ORET(mxf_set_rational_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, AspectRatio),
                                   &writer->imageAspectRatio));
    // This is the default; a non-zero writer setting replaces it further down, where the same item
    // is set again.
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ImageAlignmentOffset), 1));
    if (!is_null_ul(&writer->codingEquations)) {
        mxfAUID auid;
        mxf_avid_set_auid(&writer->codingEquations, &auid);
        CHK_ORET(mxf_set_auid_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, CodingEquations), &auid));
    }
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(CDCIEssenceDescriptor, ComponentDepth), writer->componentDepth));
    CHK_ORET(mxf_set_uint8_item(set, &MXF_ITEM_K(CDCIEssenceDescriptor, ColorSiting), writer->colorSiting));
    // Nominal video levels for the component depth. At 8 bits black is 16, white is 235 and colour
    // difference runs from 16 to 240, which makes 240 - 16 + 1 = 225 levels. At 10 bits the values
    // are 64, 940 and 960 - 64 + 1 = 897. A depth other than 10 gets the 8-bit values.
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(CDCIEssenceDescriptor, BlackRefLevel), tenBit ? 64 : 16));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(CDCIEssenceDescriptor, WhiteReflevel), tenBit ? 940 : 235));
    CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(CDCIEssenceDescriptor, ColorRange), tenBit ? 897 : 225));
    if (writer->imageAlignmentOffset != 0)
        CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ImageAlignmentOffset),
                                     writer->imageAlignmentOffset));
    // For this item and the resolution id, 0 means not set and leaves the item out.
    if (writer->imageStartOffset != 0)
        CHK_ORET(mxf_set_uint32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ImageStartOffset),
                                     writer->imageStartOffset));
    if (writer->resolutionID != 0)
        CHK_ORET(mxf_set_int32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ResolutionID),
                                    writer->resolutionID));
    CHK_ORET(mxf_set_int32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, FrameSampleSize), writer->frameSize));
    // Takes the essence length the writer holds at the time of this call, so a header built before
    // the essence is complete does not show the final size.
    CHK_ORET(mxf_set_int32_item(set, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ImageSize),
                                essence_length_to_image_size(writer->essenceLength)));
    writer->descriptorSet = set;
    return 1;
}

int create_file_source_package_set(AvidClipWriter* clipWriter, Package* filePackage, TrackWriter* writer)
{
    // An OP-Atom file carries a single essence track, so just the first track of the package is
    // used. A package without tracks fails the build.
    const Track* fileTrack = (const Track*)mxf_get_first_list_element(&filePackage->tracks);

    CHK_ORET(fileTrack != NULL);
    CHK_ORET(create_package_set(clipWriter, writer, &MXF_SET_K(SourcePackage), filePackage, &writer->sourcePackageSet));
    CHK_ORET(create_track_set(clipWriter, writer, writer->sourcePackageSet, fileTrack, writer->sourceTrackNumber, 0,
                              &writer->sourcePackageTrackSet));
    // Recorded under writer->materialTrackID and not under fileTrack->id, which ties the file
    // package's durations to the material track that this file feeds.
    CHK_ORET(create_source_clip_sequence(writer, writer->sourcePackageTrackSet, fileTrack, writer->materialTrackID, 1));

    // Everything other than PCM_AUDIO is described as picture.
    if (writer->essenceType == PCM_AUDIO)
        CHK_ORET(create_sound_descriptor(writer));
    else
        CHK_ORET(create_picture_descriptor(writer));
    CHK_ORET(mxf_set_strongref_item(writer->sourcePackageSet, &MXF_ITEM_K(SourcePackage, Descriptor),
                                    writer->descriptorSet));

    if (clipWriter->wProjectName != NULL)
        CHK_ORET(mxf_avid_attach_mob_attribute(writer->headerMetadata, writer->sourcePackageSet, L"_PJ",
                                               clipWriter->wProjectName));

    // Links the file package, by its UID, to the stream IDs under which its essence and index are
    // stored in the file.
    CHK_ORET(mxf_create_set(writer->headerMetadata, &MXF_SET_K(EssenceContainerData), &writer->essContainerDataSet));
    CHK_ORET(mxf_add_array_item_strongref(writer->contentStorageSet, &MXF_ITEM_K(ContentStorage, EssenceContainerData),
                                          writer->essContainerDataSet));
    CHK_ORET(mxf_set_umid_item(writer->essContainerDataSet, &MXF_ITEM_K(EssenceContainerData, LinkedPackageUID),
                               &filePackage->uid));
    CHK_ORET(mxf_set_uint32_item(writer->essContainerDataSet, &MXF_ITEM_K(EssenceContainerData, IndexSID), g_indexSID));
    CHK_ORET(mxf_set_uint32_item(writer->essContainerDataSet, &MXF_ITEM_K(EssenceContainerData, BodySID), g_bodySID));
    return 1;
}

// Describes the tape the material came from, with a timecode track added to the tracks of the
// model. Lengths are taken from the model as they are, so no Duration item is recorded here.
int create_tape_source_package_set(AvidClipWriter* clipWriter, const Package* tapePackage, TrackWriter* writer)
{
    MXFMetadataSet* tapePackageSet;
    MXFMetadataSet* trackSet;
    MXFListIterator iter;
    // Gives the timecode track an ID that no tape track has: with tracks 1, 2 and 5 it becomes 6,
    // and with no tracks it becomes 1.
    uint32_t maxTrackID = 0;
    int64_t tapeLen = 0;
    // A project rate of 30000/1001 gives base 30 and so allows drop frame. At 25/1 the base is 25
    // and dropFrameFlag has no effect.
    const uint16_t timecodeBase = rounded_timecode_base(&clipWriter->projectEditRate);
    // Drop-frame counting exists only at the bases 30 and 60.
    const int dropFrame = clipWriter->dropFrameFlag && (timecodeBase == 30 || timecodeBase == 60);

    CHK_ORET(create_package_set(clipWriter, writer, &MXF_SET_K(SourcePackage), tapePackage, &tapePackageSet));

    mxf_initialise_list_iter(&iter, &tapePackage->tracks);
    while (mxf_next_list_iter_element(&iter)) {
        const Track* track = (const Track*)mxf_get_iter_element(&iter);
        CHK_ORET(create_track_set(clipWriter, writer, tapePackageSet, track, track->number, track->origin, &trackSet));
        CHK_ORET(create_source_clip_sequence(writer, trackSet, track, 0, 0));
        if (track->id > maxTrackID)
            maxTrackID = track->id;
        tapeLen = track->length;
    }

    // A Track on the stack that serves only as input to create_track_set, which reads its id, name
    // and editRate. The name is neither changed nor freed, so the cast of the literal does no
    // harm.
    Track timecodeTrack;
    memset(&timecodeTrack, 0, sizeof(timecodeTrack));
    timecodeTrack.id = maxTrackID + 1;
    timecodeTrack.name = (char*)"TC1";
    timecodeTrack.editRate = clipWriter->projectEditRate;
    CHK_ORET(create_track_set(clipWriter, writer, tapePackageSet, &timecodeTrack, 1, 0, &trackSet));

    CHK_ORET(create_sequence(writer, trackSet, &writer->timecodeDataDef, &tapeLen, &writer->sequenceSet));
    CHK_ORET(create_component(writer, writer->sequenceSet, &MXF_SET_K(TimecodeComponent), &writer->timecodeDataDef,
                              &tapeLen, &writer->timecodeComponentSet));
    CHK_ORET(mxf_set_uint16_item(writer->timecodeComponentSet, &MXF_ITEM_K(TimecodeComponent, RoundedTimecodeBase),
                                 timecodeBase));
    CHK_ORET(mxf_set_boolean_item(writer->timecodeComponentSet, &MXF_ITEM_K(TimecodeComponent, DropFrame),
                                  dropFrame ? 1 : 0));
    // Timecode starts at 0, so a clip's position on the tape is itself the start timecode as a
    // frame count: at 25 frames a second, position 90000 is 01:00:00:00.
    CHK_ORET(mxf_set_position_item(writer->timecodeComponentSet, &MXF_ITEM_K(TimecodeComponent, StartTimecode), 0));

    CHK_ORET(mxf_create_set(writer->headerMetadata, &MXF_SET_K(TapeDescriptor), &writer->tapeDescriptorSet));
    CHK_ORET(mxf_set_strongref_item(tapePackageSet, &MXF_ITEM_K(SourcePackage, Descriptor), writer->tapeDescriptorSet));
    CHK_ORET(mxf_set_int32_item(writer->tapeDescriptorSet, &MXF_ITEM_K(TapeDescriptor, ColorFrame), 0));

    if (clipWriter->wProjectName != NULL)
        CHK_ORET(mxf_avid_attach_mob_attribute(writer->headerMetadata, tapePackageSet, L"_PJ",
                                               clipWriter->wProjectName));
    return 1;
}

// Records which application wrote the file and when. It is added to the preface's list, so
// prefaceSet must exist.
int create_identification(AvidClipWriter* clipWriter, TrackWriter* writer, const mxfUUID* thisGeneration)
{
    MXFMetadataSet* set;
    mxfAUID productUID;

    CHK_ORET(mxf_create_set(writer->headerMetadata, &MXF_SET_K(Identification), &writer->identSet));
    set = writer->identSet;
    CHK_ORET(mxf_add_array_item_strongref(writer->prefaceSet, &MXF_ITEM_K(Preface, Identifications), set));
    CHK_ORET(mxf_set_uuid_item(set, &MXF_ITEM_K(Identification, ThisGenerationUID), thisGeneration));
    CHK_ORET(mxf_set_utf16string_item(set, &MXF_ITEM_K(Identification, CompanyName), g_companyName));
    CHK_ORET(mxf_set_utf16string_item(set, &MXF_ITEM_K(Identification, ProductName), g_productName));
    CHK_ORET(mxf_set_utf16string_item(set, &MXF_ITEM_K(Identification, VersionString), g_versionString));
    // The constant is declared as a label while the item takes an AUID, so the 16 bytes are copied
    // over unchanged.
    memcpy(&productUID, &g_productUID, sizeof(productUID));
    CHK_ORET(mxf_set_auid_item(set, &MXF_ITEM_K(Identification, ProductUID), &productUID));
    CHK_ORET(mxf_set_timestamp_item(set, &MXF_ITEM_K(Identification, ModificationDate), &clipWriter->now));
    CHK_ORET(mxf_avid_set_product_version_item(set, &MXF_ITEM_K(Identification, ToolkitVersion), mxf_get_version()));
    CHK_ORET(mxf_set_utf16string_item(set, &MXF_ITEM_K(Identification, Platform), mxf_get_platform_wstring()));
    return 1;
}

}  // namespace

// A caller that needs two strings at once must keep one elsewhere, as the user comments do with
// wTmpString2. When the conversion fails, the previous string is kept.
int convert_string(AvidClipWriter* clipWriter, const char* text)
{
    return convert_to_wide(&clipWriter->wTmpString, text);
}

int32_t essence_length_to_image_size(int64_t essenceLength)
{
    // 5000000000 gives 705032704. For 3000000000 the low half is above 0x7fffffff, so the result
    // is 3000000000 - 4294967296 = -1294967296. The subtraction is done in 64 bits, so the value
    // always fits the final cast.
    const uint32_t low = (uint32_t)((uint64_t)essenceLength & 0xffffffffu);
    return low <= 0x7fffffffu ? (int32_t)low : (int32_t)((int64_t)low - 0x100000000LL);
}

uint16_t rounded_timecode_base(const mxfRational* editRate)
{
    if (editRate->numerator <= 0 || editRate->denominator <= 0)
        return 0;
    // Adding 0.5 and truncating rounds to the nearest whole rate: 30000/1001 is about 29.97,
    // becomes 30.47 and yields 30, while 24000/1001 yields 24.
    return (uint16_t)((double)((float)editRate->numerator / (float)editRate->denominator) + 0.5);
}

int create_header_metadata(AvidClipWriter* clipWriter, PackageDefinitions* packageDefinitions, Package* filePackage,
                           TrackWriter* trackWriter)
{
    mxfUUID thisGeneration;
    MXFMetadataSet* metaDictSet;

    // The preface writes the material package's UID, so the package must be there before anything
    // is built.
    CHK_ORET(packageDefinitions->materialPackage != NULL);

    mxf_generate_uuid(&thisGeneration);
    mxf_get_timestamp_now(&clipWriter->now);

    // The data model is loaded on the first build and kept in the track writer for later ones.
    // Extensions have to be added before the model is finalised.
    if (trackWriter->dataModel == NULL) {
        CHK_ORET(mxf_load_data_model(&trackWriter->dataModel));
        CHK_ORET(mxf_avid_load_extensions(trackWriter->dataModel));
        CHK_ORET(mxf_finalise_data_model(trackWriter->dataModel));
    }
    // Drops the tree of an earlier build. The recorded Duration items point into that tree, so
    // their count has to be reset with it; otherwise the new items would be added behind dangling
    // ones.
    mxf_free_header_metadata(&trackWriter->headerMetadata);
    trackWriter->numDurationItems = 0;
    trackWriter->descriptorSet = NULL;
    CHK_ORET(mxf_create_header_metadata(&trackWriter->headerMetadata, trackWriter->dataModel));
    CHK_ORET(mxf_avid_create_default_metadictionary(trackWriter->headerMetadata, &metaDictSet));

    CHK_ORET(create_preface(clipWriter, packageDefinitions, filePackage, trackWriter));
    CHK_ORET(create_material_package_set(clipWriter, packageDefinitions, trackWriter));
    CHK_ORET(create_file_source_package_set(clipWriter, filePackage, trackWriter));
    // Without a tape package the header describes only the clip and this file.
    if (packageDefinitions->tapeSourcePackage != NULL)
        CHK_ORET(create_tape_source_package_set(clipWriter, packageDefinitions->tapeSourcePackage, trackWriter));
    CHK_ORET(create_identification(clipWriter, trackWriter, &thisGeneration));
    return 1;
}
