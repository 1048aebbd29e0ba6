/*
 * Creates the track files and leaves each one open where its essence data begins.
 * create_clip_writer stores the project settings and runs create_track_writer for each file source
 * package, which derives the essence settings, builds the header metadata in memory and then has
 * create_track_file lay out the file. The padded header ends at a fixed position, so it can be
 * rewritten later in the same place. When a step fails, the create functions release what was
 * built so far, relying on structures zeroed at allocation.
 */
#include "avid_mxf/avid_clip_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "avid_mxf/avid_essence_writer.h"
#include "avid_mxf/avid_header_metadata.h"
#include "avid_mxf/avid_track_settings.h"
#include "avid_mxf/mxf/mxf_avid.h"
#include "avid_mxf/mxf/mxf_labels.h"
#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"

namespace {

const uint32_t g_headerKAG = 256;
const uint32_t g_bodyKAG = 0x20000;
const uint32_t g_pcmBodyKAG = 0x1000;
const uint32_t g_bodySID = 1;
const uint8_t g_minLLen = 9;

// Also serves half-built writers, since calloc leaves what was not reached null or zero. The
// partition and metadata set pointers are not freed one by one: they belong to partitions and
// headerMetadata.
void free_track_writer(TrackWriter** writer)
{
    if (*writer == NULL)
        return;
    free((*writer)->filename);
    mxf_free_index_table_segment(&(*writer)->indexSegment);
    mxf_free_file_partitions(&(*writer)->partitions);
    mxf_free_header_metadata(&(*writer)->headerMetadata);
    mxf_free_data_model(&(*writer)->dataModel);
    mxf_close_essence_element(&(*writer)->essenceElement);
    mxf_clear_list(&(*writer)->mjpegFrameOffsets);
    free((*writer)->vbiData);
    free((*writer)->startOffsetData);
    mxf_file_close(&(*writer)->mxfFile);
    free(*writer);
    *writer = NULL;
}

// The bytes that the header metadata takes in a file, measured by writing it to a scratch file
// next to the track file (whose folder is writable).
int measure_header_metadata(TrackWriter* writer, int64_t* size)
{
    char path[4096];
    MXFFile* scratch = NULL;
    int fd;
    int result = 0;

    // mkstemp needs the X's at the very end, so a cut-off path is refused. The suffix takes 14
    // characters, which leaves 4081 for the filename.
    CHK_ORET(mxf_snprintf(path, sizeof(path), "%s.header-XXXXXX", writer->filename) < (int)sizeof(path));
    CHK_ORET((fd = mkstemp(path)) >= 0);
    close(fd);
    if (mxf_disk_file_open_new(path, &scratch)) {
        // Length fields must be as wide as in the track file, or the measured size would differ
        // from the real one.
        mxf_file_set_min_llen(scratch, mxf_get_min_llen(writer->mxfFile));
        if (mxf_avid_write_header_metadata(scratch, writer->headerMetadata)) {
            *size = mxf_file_tell(scratch);
            result = 1;
        } else {
            MXF_CHECK_LOG(mxf_avid_write_header_metadata(scratch, writer->headerMetadata));
        }
        mxf_file_close(&scratch);
    } else {
        MXF_CHECK_LOG(mxf_disk_file_open_new(path, &scratch));
    }
    unlink(path);
    return result;
}

// The header metadata fits when it ends at the body partition position or leaves room there
// for a fill item.
int header_metadata_fits(TrackWriter* writer, int64_t headerSize)
{
    // Metadata starting at 0x400 may take 0x3FC20 bytes and end exactly at 0x40020. Ending 10
    // bytes earlier fails, since 10 bytes cannot hold even the 16-byte key of a fill item. An
    // overrun gives a negative gap and fails too.
    const int64_t gap = (int64_t)g_fixedBodyPPOffset - (writer->headerMetadataFilePos + headerSize);
    return gap == 0 || gap >= (int64_t)mxf_get_min_fill_size(writer->mxfFile);
}

// Needs the header metadata and essence settings to be in place. Whatever it opens or allocates
// stays in the writer, for the caller to release if a step fails.
int create_track_file(TrackWriter* writer)
{
    int64_t filePos;

    CHK_ORET(mxf_create_file_partitions(&writer->partitions));
    CHK_ORET(mxf_disk_file_open_new(writer->filename, &writer->mxfFile));
    mxf_file_set_min_llen(writer->mxfFile, g_minLLen);

    CHK_ORET(mxf_append_new_partition(writer->partitions, &writer->headerPartition));
    writer->headerPartition->key = g_ClosedIncompleteHeaderPartition_key;
    writer->headerPartition->kagSize = g_headerKAG;
    writer->headerPartition->operationalPattern = g_OPAtom_NTracks_NSourceClips_label;
    CHK_ORET(mxf_append_partition_esscont_label(writer->headerPartition, &writer->essenceContainerLabel));
    CHK_ORET(mxf_write_partition(writer->mxfFile, writer->headerPartition));
    CHK_ORET(mxf_fill_to_kag(writer->mxfFile, writer->headerPartition));

    writer->headerMetadataFilePos = mxf_file_tell(writer->mxfFile);
    // Nothing lies behind the header yet that an oversized one could overwrite, so it is not
    // measured.
    CHK_ORET(write_header_metadata_in_place(writer, 0));

    CHK_ORET(mxf_append_new_from_partition(writer->partitions, writer->headerPartition, &writer->bodyPartition));
    writer->bodyPartition->key = g_ClosedCompleteBodyPartition_key;
    // The KAG size decides where the essence starts. For PCM the fill ends at 0x40020 + 0x1000 -
    // 57 = 0x40FE7, and 25 bytes of key and length lead to 0x41000; for the other types the same
    // sum leads to 0x60000.
    writer->bodyPartition->kagSize = writer->essenceType == PCM_AUDIO ? g_pcmBodyKAG : g_bodyKAG;
    writer->bodyPartition->bodySID = g_bodySID;
    CHK_ORET(mxf_write_partition(writer->mxfFile, writer->bodyPartition));
    // The element key (16) and length (9) end on the KAG, where the essence starts.
    CHK_ORET(mxf_fill_to_position(writer->mxfFile, g_fixedBodyPPOffset + writer->bodyPartition->kagSize - 57));

    // Updating the partitions rewrites the packs with the offsets now known and moves the file
    // position, so the end is remembered and restored before the essence element is opened.
    filePos = mxf_file_tell(writer->mxfFile);
    CHK_ORET(mxf_update_partitions(writer->mxfFile, writer->partitions));
    CHK_ORET(mxf_file_seek(writer->mxfFile, filePos, SEEK_SET));

    CHK_ORET(mxf_open_essence_element_write(writer->mxfFile, &writer->essenceElementKey, writer->essenceElementLLen,
                                            0, &writer->essenceElement));
    return 1;
}

// Finds the material package track that refers to the file package by UMID. The first match wins;
// with none the result is 0 and trackID stays untouched.
int find_material_track_id(PackageDefinitions* packageDefinitions, const Package* filePackage, uint32_t* trackID)
{
    MXFListIterator iter;

    mxf_initialise_list_iter(&iter, &packageDefinitions->materialPackage->tracks);
    while (mxf_next_list_iter_element(&iter)) {
        const Track* track = (const Track*)mxf_get_iter_element(&iter);
        if (mxf_equals_umid(&track->sourcePackageUID, &filePackage->uid)) {
            *trackID = track->id;
            return 1;
        }
    }
    return 0;
}

// The steps run in a fixed order, as each reads what earlier ones stored in the track writer. Only
// a finished track writer joins clipWriter->tracks, which then owns it.
int create_track_writer(AvidClipWriter* clipWriter, PackageDefinitions* packageDefinitions, Package* filePackage)
{
    TrackWriter* newTrackWriter = NULL;
    const Track* track;
    int haveMaterialTrackRef;

    CHK_ORET(filePackage->filename != NULL);
    CHK_ORET(clipWriter->projectFormat == PAL_25i || clipWriter->projectFormat == NTSC_30i);
    CHK_ORET(clipWriter->numTracks < MAX_TRACKS);

    CHK_ORET((newTrackWriter = (TrackWriter*)calloc(1, sizeof(TrackWriter))) != NULL);
    // Must come before the first CHK_OFAIL, because the fail path clears this list.
    mxf_initialise_list(&newTrackWriter->mjpegFrameOffsets, free_offsets_array_in_list);
    CHK_OFAIL((newTrackWriter->filename = (char*)malloc(strlen(filePackage->filename) + 1)) != NULL);
    strcpy(newTrackWriter->filename, filePackage->filename);
    newTrackWriter->essenceType = filePackage->essenceType;
    newTrackWriter->fileSourcePackageUID = filePackage->uid;

    haveMaterialTrackRef = find_material_track_id(packageDefinitions, filePackage, &newTrackWriter->materialTrackID);
    CHK_OFAIL(haveMaterialTrackRef);

    CHK_OFAIL(mxf_get_list_length(&filePackage->tracks) == 1);
    track = (const Track*)mxf_get_first_list_element(&filePackage->tracks);

    CHK_OFAIL(set_essence_settings(newTrackWriter, clipWriter->projectFormat, clipWriter->useLegacy,
                                   &filePackage->essenceInfo));

    if (IS_PICTURE(newTrackWriter->essenceType)) {
        // Compares the terms, not the value: a rate of 50/2 does not match 25/1.
        CHK_OFAIL(memcmp(&track->editRate, &clipWriter->projectEditRate, sizeof(mxfRational)) == 0);
    } else {
        // Sound may be counted in project edit units or in audio samples. samplingRate comes from
        // set_essence_settings, so that call has to stay ahead of this check.
        CHK_OFAIL(memcmp(&track->editRate, &clipWriter->projectEditRate, sizeof(mxfRational)) == 0 ||
                  memcmp(&track->editRate, &newTrackWriter->samplingRate, sizeof(mxfRational)) == 0);
        CHK_OFAIL(set_pcm_edit_unit_size(newTrackWriter, &track->editRate));
    }
    newTrackWriter->sampleRate = track->editRate;

    set_data_definitions(newTrackWriter, clipWriter->useLegacy);

    CHK_OFAIL(create_header_metadata(clipWriter, packageDefinitions, filePackage, newTrackWriter));
    CHK_OFAIL(create_track_file(newTrackWriter));

    clipWriter->tracks[clipWriter->numTracks++] = newTrackWriter;
    return 1;

fail:
    // The track writer is not in clipWriter->tracks yet, so it has to be released here. A file
    // already created is closed but stays on disk.
    free_track_writer(&newTrackWriter);
    return 0;
}

}  // namespace

// Writes at the current file position, so a caller rewriting the header has to seek to
// headerMetadataFilePos first.
int write_header_metadata_in_place(TrackWriter* writer, int measureFirst)
{
    int64_t headerSize = 0;

    if (measureFirst) {
        CHK_ORET(measure_header_metadata(writer, &headerSize));
        if (!header_metadata_fits(writer, headerSize)) {
            MXF_CHECK_LOG(mxf_fill_to_position(writer->mxfFile, g_fixedBodyPPOffset));
            return 0;
        }
    }
    CHK_ORET(mxf_mark_header_start(writer->mxfFile, writer->headerPartition));
    CHK_ORET(mxf_avid_write_header_metadata(writer->mxfFile, writer->headerMetadata));
    // The fill comes before the end mark, so the padding counts as part of the header.
    CHK_ORET(mxf_fill_to_position(writer->mxfFile, g_fixedBodyPPOffset));
    CHK_ORET(mxf_mark_header_end(writer->mxfFile, writer->headerPartition));
    return 1;
}

// The clipWriter handle is assigned only when every track file has been created; on failure it is
// left as it was.
int create_clip_writer(const char* projectName, int projectFormat, mxfRational projectEditRate, int dropFrameFlag,
                       int useLegacy, PackageDefinitions* packageDefinitions, AvidClipWriter** clipWriter)
{
    AvidClipWriter* newClipWriter = NULL;
    MXFListIterator iter;

    CHK_ORET(packageDefinitions->materialPackage != NULL);
    CHK_ORET(mxf_get_list_length(&packageDefinitions->materialPackage->tracks) <= MAX_TRACKS);
    CHK_ORET(mxf_get_list_length(&packageDefinitions->fileSourcePackages) <= MAX_TRACKS);

    CHK_ORET((newClipWriter = (AvidClipWriter*)calloc(1, sizeof(AvidClipWriter))) != NULL);
    if (projectName != NULL) {
        CHK_OFAIL(convert_string(newClipWriter, projectName));
        // convert_string leaves its result in wTmpString. Clearing that pointer hands the string
        // over, so that it is freed once, as wProjectName.
        newClipWriter->wProjectName = newClipWriter->wTmpString;
        newClipWriter->wTmpString = NULL;
    }
    newClipWriter->projectFormat = projectFormat;
    newClipWriter->dropFrameFlag = dropFrameFlag;
    newClipWriter->useLegacy = useLegacy;
    newClipWriter->projectEditRate = projectEditRate;

    mxf_initialise_list_iter(&iter, &packageDefinitions->fileSourcePackages);
    while (mxf_next_list_iter_element(&iter)) {
        CHK_OFAIL(create_track_writer(newClipWriter, packageDefinitions, (Package*)mxf_get_iter_element(&iter)));
    }

    *clipWriter = newClipWriter;
    return 1;

fail:
    free_avid_clip_writer(&newClipWriter);
    return 0;
}

// The pointer is borrowed: the clip writer keeps ownership. An unknown id gives 0 and leaves
// writer unset.
int get_track_writer(AvidClipWriter* clipWriter, uint32_t materialTrackID, TrackWriter** writer)
{
    for (int i = 0; i < clipWriter->numTracks; i++) {
        if (clipWriter->tracks[i]->materialTrackID == materialTrackID) {
            *writer = clipWriter->tracks[i];
            return 1;
        }
    }
    return 0;
}

// Fails for sound tracks, leaving width and height as they were.
int get_stored_dimensions(AvidClipWriter* clipWriter, uint32_t materialTrackID, uint32_t* width, uint32_t* height)
{
    TrackWriter* writer;

    CHK_ORET(get_track_writer(clipWriter, materialTrackID, &writer));
    CHK_ORET(IS_PICTURE(writer->essenceType));
    *width = writer->storedWidth;
    *height = writer->storedHeight;
    return 1;
}

void free_avid_clip_writer(AvidClipWriter** clipWriter)
{
    if (*clipWriter == NULL)
        return;
    free((*clipWriter)->wProjectName);
    // numTracks counts finished track writers only, so no empty slot is visited.
    for (int i = 0; i < (*clipWriter)->numTracks; i++)
        free_track_writer(&(*clipWriter)->tracks[i]);
    free((*clipWriter)->wTmpString);
    free((*clipWriter)->wTmpString2);
    free(*clipWriter);
    *clipWriter = NULL;
}
