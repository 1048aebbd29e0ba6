/*
 * Finishes the MXF files of a clip, one per track, or abandons them. For each track it closes the
 * essence, appends a footer partition with the index table and the random index pack, then goes
 * back to rewrite the header metadata and the partition packs. All tracks must have their frames
 * written beforehand, because one track's header can carry durations taken from another. Success
 * releases the clip writer; a failed completion step returns early and leaves it with the caller.
 */
#include "avid_mxf/avid_clip_completion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "avid_mxf/avid_essence_writer.h"
#include "avid_mxf/avid_header_metadata.h"
#include "avid_mxf/mxf/mxf_avid.h"
#include "avid_mxf/mxf/mxf_labels.h"
#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"

namespace {

const uint32_t g_footerKAG = 256;
const uint32_t g_indexSID = 2;
const uint32_t g_bodySID = 1;
// The index table segment starts this many bytes after the footer partition pack.
const int64_t g_indexOffsetInFooter = 199;

// Matches by UMID, not by position in the list. The result points at the list's own element;
// without a match *filePackage stays untouched and 0 is returned.
int get_file_package(const TrackWriter* writer, PackageDefinitions* packageDefinitions, Package** filePackage)
{
    MXFListIterator iter;

    mxf_initialise_list_iter(&iter, &packageDefinitions->fileSourcePackages);
    while (mxf_next_list_iter_element(&iter)) {
        Package* package = (Package*)mxf_get_iter_element(&iter);
        if (mxf_equals_umid(&package->uid, &writer->fileSourcePackageUID)) {
            *filePackage = package;
            return 1;
        }
    }
    return 0;
}

int write_mjpeg_index_entries(TrackWriter* writer)
{
    MXFListIterator iter;
    uint32_t numIndexEntries = 0;
    MXFIndexEntry entry;

    // The segment header needs the entry count up front, so the offset arrays are walked twice:
    // once to add up their lengths, once to write the entries in list order.
    mxf_initialise_list_iter(&iter, &writer->mjpegFrameOffsets);
    while (mxf_next_list_iter_element(&iter))
        numIndexEntries += ((const MJPEGOffsetsArray*)mxf_get_iter_element(&iter))->len;

    CHK_ORET(mxf_write_index_table_segment_header(writer->mxfFile, writer->indexSegment, 0, numIndexEntries));
    if (numIndexEntries == 0)
        return 1;
    CHK_ORET(mxf_avid_write_index_entry_array_header(writer->mxfFile, 0, 0, numIndexEntries));

    memset(&entry, 0, sizeof(entry));
    entry.flags = 0x80;
    mxf_initialise_list_iter(&iter, &writer->mjpegFrameOffsets);
    while (mxf_next_list_iter_element(&iter)) {
        const MJPEGOffsetsArray* offsetsArray = (const MJPEGOffsetsArray*)mxf_get_iter_element(&iter);
        for (uint32_t i = 0; i < offsetsArray->len; i++) {
            entry.streamOffset = offsetsArray->offsets[i];
            CHK_ORET(mxf_write_index_entry(writer->mxfFile, 0, 0, &entry));
        }
    }
    return 1;
}

int write_footer(TrackWriter* writer)
{
    int64_t footerPos;

    CHK_ORET(mxf_append_new_from_partition(writer->partitions, writer->headerPartition, &writer->footerPartition));
    writer->footerPartition->key = g_ClosedCompleteFooterPartition_key;
    writer->footerPartition->kagSize = g_footerKAG;
    writer->footerPartition->indexSID = g_indexSID;
    footerPos = mxf_file_tell(writer->mxfFile);
    // The pack goes out before the index size is known; mxf_update_partitions in complete_track
    // writes it again afterwards.
    CHK_ORET(mxf_write_partition(writer->mxfFile, writer->footerPartition));
    CHK_ORET(mxf_fill_to_position(writer->mxfFile, footerPos + g_indexOffsetInFooter));

    // The filler before this mark stays outside the index range, while the KAG fill after the
    // segment is counted in it.
    CHK_ORET(mxf_mark_index_start(writer->mxfFile, writer->footerPartition));
    CHK_ORET(mxf_create_index_table_segment(&writer->indexSegment));
    writer->indexSegment->indexEditRate = writer->sampleRate;
    writer->indexSegment->indexDuration = writer->duration;
    writer->indexSegment->indexSID = g_indexSID;
    writer->indexSegment->bodySID = g_bodySID;
    if (writer->essenceType == AVID_MJPEG) {
        // The end of the last frame closes the index: duration + 1 offsets.
        CHK_ORET(add_avid_mjpeg_offset(&writer->mjpegFrameOffsets, writer->prevFrameOffset,
                                       &writer->currentMJPEGOffsetsArray));
        CHK_ORET(write_mjpeg_index_entries(writer));
    } else {
        // Edit units of constant size need no entry array: unit n starts at n × editUnitByteCount.
        writer->indexSegment->editUnitByteCount = writer->editUnitByteCount;
        CHK_ORET(mxf_write_index_table_segment(writer->mxfFile, writer->indexSegment));
    }
    CHK_ORET(mxf_fill_to_kag(writer->mxfFile, writer->footerPartition));
    CHK_ORET(mxf_mark_index_end(writer->mxfFile, writer->footerPartition));
    CHK_ORET(mxf_write_rip(writer->mxfFile, writer->partitions));
    return 1;
}

void update_durations(AvidClipWriter* clipWriter, TrackWriter* writer)
{
    for (int i = 0; i < writer->numDurationItems; i++) {
        DurationItem* durationItem = &writer->durationItems[i];
        TrackWriter* source;
        int64_t duration;

        // The duration comes from the track the item refers to, which need not be the one being
        // completed. An item whose track is not found, or whose rate cannot be converted, keeps
        // its earlier value.
        if (!get_track_writer(clipWriter, durationItem->materialTrackID, &source))
            continue;
        // This compares bytes: 25/1 and 50/2 count as different and go through the conversion,
        // which gives the same length.
        if (memcmp(&durationItem->editRate, &source->sampleRate, sizeof(mxfRational)) == 0)
            duration = source->duration;
        else if (!convert_duration(source->duration, &durationItem->editRate, &source->sampleRate, &duration))
            continue;
        mxf_set_int64(duration, durationItem->item->value);
    }
}

int update_descriptor(TrackWriter* writer)
{
    CHK_ORET(mxf_set_length_item(writer->descriptorSet, &MXF_ITEM_K(FileDescriptor, ContainerDuration),
                                 writer->duration));
    // Without this check ImageSize would be added to descriptors that lack it, lengthening
    // metadata that may be rewritten in place.
    if (mxf_have_item(writer->descriptorSet, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ImageSize)))
        CHK_ORET(mxf_set_int32_item(writer->descriptorSet, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ImageSize),
                                    essence_length_to_image_size(writer->essenceLength)));
    return 1;
}

}  // namespace

int convert_duration(int64_t duration, const mxfRational* itemRate, const mxfRational* trackRate, int64_t* converted)
{
    const double numerator = (double)itemRate->numerator * trackRate->denominator;
    const double denominator = (double)itemRate->denominator * trackRate->numerator;

    if (numerator == 0 || denominator == 0)
        return 0;
    *converted = (int64_t)(duration * numerator / denominator + 0.5);
    return 1;
}

int complete_track(AvidClipWriter* clipWriter, TrackWriter* writer, PackageDefinitions* packageDefinitions,
                   Package* filePackage)
{
    // The size has to be read before the element is closed below; update_descriptor derives
    // ImageSize from it.
    writer->essenceLength = (int64_t)mxf_get_essence_element_size(writer->essenceElement);
    CHK_ORET(mxf_finalize_essence_element_write(writer->mxfFile, writer->essenceElement));
    mxf_close_essence_element(&writer->essenceElement);
    CHK_ORET(mxf_fill_to_kag(writer->mxfFile, writer->bodyPartition));

    CHK_ORET(write_footer(writer));

    // A rebuild comes before the durations and the descriptor are filled in, so that those values
    // end up in the metadata written below.
    if (packageDefinitions != NULL)
        CHK_ORET(create_header_metadata(clipWriter, packageDefinitions, filePackage, writer));
    update_durations(clipWriter, writer);
    CHK_ORET(update_descriptor(writer));

    CHK_ORET(mxf_file_seek(writer->mxfFile, writer->headerMetadataFilePos, SEEK_SET));
    // A rebuilt header may have grown: measure it before writing over the old one. Without a
    // rebuild only fixed-size values changed.
    CHK_ORET(write_header_metadata_in_place(writer, packageDefinitions != NULL));

    // The header pack in the file is marked closed and complete last, so a failure in an earlier
    // step leaves it with its former key.
    writer->headerPartition->key = g_ClosedCompleteHeaderPartition_key;
    CHK_ORET(mxf_update_partitions(writer->mxfFile, writer->partitions));
    return 1;
}

int update_and_complete_writing(AvidClipWriter** clipWriter, PackageDefinitions* packageDefinitions,
                                const char* projectName)
{
    Package* filePackage = NULL;

    // A project name given without package definitions is ignored, since the header is then not
    // rebuilt.
    if (packageDefinitions != NULL && projectName != NULL) {
        if (!convert_string(*clipWriter, projectName)) {
            MXF_CHECK_LOG(convert_string((*clipWriter), projectName));
            return 0;
        }
        // Ownership of the converted string moves from wTmpString to wProjectName; clearing
        // wTmpString keeps it from being freed twice.
        free((*clipWriter)->wProjectName);
        (*clipWriter)->wProjectName = (*clipWriter)->wTmpString;
        (*clipWriter)->wTmpString = NULL;
    }

    for (int i = 0; i < (*clipWriter)->numTracks; i++) {
        if (packageDefinitions != NULL) {
            CHK_ORET(get_file_package((*clipWriter)->tracks[i], packageDefinitions, &filePackage));
            CHK_ORET(complete_track(*clipWriter, (*clipWriter)->tracks[i], packageDefinitions, filePackage));
        } else {
            CHK_ORET(complete_track(*clipWriter, (*clipWriter)->tracks[i], NULL, NULL));
        }
    }

    free_avid_clip_writer(clipWriter);
    return 1;
}

// Keeps the existing header metadata and updates only its durations and descriptor values.
int complete_writing(AvidClipWriter** clipWriter)
{
    return update_and_complete_writing(clipWriter, NULL, NULL);
}

int abort_writing(AvidClipWriter** clipWriter, int deleteFiles)
{
    for (int i = 0; i < (*clipWriter)->numTracks; i++) {
        TrackWriter* writer = (*clipWriter)->tracks[i];
        // The file is closed before removal because Windows normally refuses to delete an open
        // one. A failed removal is only logged, so the remaining tracks are still handled and the
        // result stays 1.
        mxf_file_close(&writer->mxfFile);
        if (deleteFiles && remove(writer->filename) != 0)
            mxf_log_warn("Failed to delete MXF file '%s', in %s:%d\n", writer->filename, __FILE__, __LINE__);
    }
    free_avid_clip_writer(clipWriter);
    return 1;
}
