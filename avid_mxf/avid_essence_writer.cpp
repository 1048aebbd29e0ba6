/*
 * Puts sample data into the open essence element of the track found by its material track id.
 * Samples arrive whole through write_samples, or in pieces through start_write_samples,
 * write_sample_data and end_write_samples, in that order, with sampleDataSize as the running byte
 * count. Both ways choose their handling by essence group, check the size and then advance the
 * duration. For MJPEG, counting a frame also records its start offset in a list of blocks.
 */
#include "avid_mxf/avid_essence_writer.h"

#include <cstdlib>

#include "avid_mxf/mxf/mxf_logging.h"

namespace {

// The three ways a track takes its essence.
enum EssenceGroup { FIXED_SIZE_GROUP, PADDED_GROUP, VARIABLE_GROUP };

// Types not named here, sound included, count as fixed size and are held to editUnitByteCount, so
// a new type with varying frame sizes needs its own case.
EssenceGroup essence_group(int essenceType)
{
    if (essenceType == UNC_UYVY_SD || essenceType == UNC_UYVY_1080I)
        return PADDED_GROUP;
    if (essenceType == AVID_MJPEG)
        return VARIABLE_GROUP;
    return FIXED_SIZE_GROUP;
}

int write_data(TrackWriter* writer, const uint8_t* data, uint32_t size)
{
    CHK_ORET(mxf_write_essence_element_data(writer->mxfFile, writer->essenceElement, data, size));
    return 1;
}

// The start offset and, for SD, the VBI lines that precede every padded frame.
int write_padding(TrackWriter* writer)
{
    if (writer->imageStartOffset > 0)
        CHK_ORET(write_data(writer, writer->startOffsetData, writer->imageStartOffset));
    // A negative vbiSize adds nothing here; write_padded_piece then drops input instead.
    if (writer->vbiSize > 0)
        CHK_ORET(write_data(writer, writer->vbiData, (uint32_t)writer->vbiSize));
    return 1;
}

// Writes the part of a piece of a padded frame that lies past the input lines dropped when
// vbiSize is negative; pieceStart is the piece's offset within the frame's input data.
int write_padded_piece(TrackWriter* writer, const uint8_t* data, uint32_t size, int64_t pieceStart)
{
    const int64_t dropped = writer->vbiSize < 0 ? -writer->vbiSize : 0;
    const int64_t pieceEnd = pieceStart + size;

    // With vbiSize -100 and pieces of 60 bytes, the first piece (0 to 60) is skipped, the second
    // (60 to 120) gives its last 20 bytes from data + 40, and the third is written whole.
    if (pieceEnd <= dropped)
        return 1;
    if (pieceStart >= dropped)
        return write_data(writer, data, size);
    return write_data(writer, data + (dropped - pieceStart), (uint32_t)(pieceEnd - dropped));
}

int64_t padded_frame_size(const TrackWriter* writer, uint32_t dataSize)
{
    // The bytes that reach the file: 1000 of input, a start offset of 50 and a vbiSize of -100
    // give 950.
    return (int64_t)dataSize + writer->imageStartOffset + writer->vbiSize;
}

// Checks that size bytes make numSamples samples of the track. The product is taken in 64 bits:
// in 32 it could wrap and let a wrong size pass.
int check_sample_size(const TrackWriter* writer, uint32_t numSamples, uint32_t size)
{
    switch (essence_group(writer->essenceType)) {
    case FIXED_SIZE_GROUP:
        // In 32 bits, 65536 samples of 65536 bytes would wrap to 0.
        CHK_ORET((uint64_t)size == (uint64_t)numSamples * writer->editUnitByteCount);
        break;
    case PADDED_GROUP:
        CHK_ORET(numSamples == 1);
        CHK_ORET(padded_frame_size(writer, size) == writer->editUnitByteCount);
        break;
    case VARIABLE_GROUP:
        // Any size passes, but each frame needs its own index entry, hence one at a time.
        CHK_ORET(numSamples == 1);
        break;
    }
    return 1;
}

// Counts written samples: the duration and, for MJPEG, the frame's offset in the index.
int count_samples(TrackWriter* writer, uint32_t numSamples, uint32_t size)
{
    if (essence_group(writer->essenceType) == VARIABLE_GROUP) {
        // prevFrameOffset is where the frame being counted starts, and it moves on only
        // afterwards: first frames of 100 and 250 bytes get offsets 0 and 100.
        CHK_ORET(add_avid_mjpeg_offset(&writer->mjpegFrameOffsets, writer->prevFrameOffset,
                                       &writer->currentMJPEGOffsetsArray));
        writer->prevFrameOffset += size;
    }
    writer->duration += numSamples;
    return 1;
}

}  // namespace

void free_offsets_array_in_list(void* data)
{
    MJPEGOffsetsArray* offsetsArray = (MJPEGOffsetsArray*)data;
    if (offsetsArray == NULL)
        return;
    free(offsetsArray->offsets);
    free(offsetsArray);
}

int add_avid_mjpeg_offset(MXFList* mjpegFrameOffsets, int64_t offset, MJPEGOffsetsArray** currentMJPEGOffsetsArray)
{
    MJPEGOffsetsArray* newOffsetsArray;

    // A block takes 65534 offsets, one fewer than allocated; the next offset opens a new block.
    if (*currentMJPEGOffsetsArray == NULL || (*currentMJPEGOffsetsArray)->len >= MJPEG_OFFSETS_ARRAY_SIZE - 1) {
        CHK_ORET((newOffsetsArray = (MJPEGOffsetsArray*)calloc(1, sizeof(MJPEGOffsetsArray))) != NULL);
        if ((newOffsetsArray->offsets = (uint64_t*)malloc(MJPEG_OFFSETS_ARRAY_SIZE * sizeof(uint64_t))) == NULL) {
            MXF_CHECK_LOG((newOffsetsArray->offsets = (uint64_t*)malloc(MJPEG_OFFSETS_ARRAY_SIZE * sizeof(uint64_t))) != NULL);
            free(newOffsetsArray);
            return 0;
        }
        // Once appended, the block belongs to the list; until then a failure has to free it here.
        if (!mxf_append_list_element(mjpegFrameOffsets, newOffsetsArray)) {
            MXF_CHECK_LOG(mxf_append_list_element(mjpegFrameOffsets, newOffsetsArray));
            free_offsets_array_in_list(newOffsetsArray);
            return 0;
        }
        *currentMJPEGOffsetsArray = newOffsetsArray;
    }
    (*currentMJPEGOffsetsArray)->offsets[(*currentMJPEGOffsetsArray)->len++] = (uint64_t)offset;
    return 1;
}

int write_samples(AvidClipWriter* clipWriter, uint32_t materialTrackID, uint32_t numSamples, const uint8_t* data,
                  uint32_t size)
{
    TrackWriter* writer;

    CHK_ORET(get_track_writer(clipWriter, materialTrackID, &writer));
    // Checked before the first write, so a wrong size leaves the file and the counters unchanged.
    CHK_ORET(check_sample_size(writer, numSamples, size));
    if (essence_group(writer->essenceType) == PADDED_GROUP) {
        CHK_ORET(write_padding(writer));
        CHK_ORET(write_padded_piece(writer, data, size, 0));
    } else {
        CHK_ORET(write_data(writer, data, size));
    }
    CHK_ORET(count_samples(writer, numSamples, size));
    return 1;
}

int start_write_samples(AvidClipWriter* clipWriter, uint32_t materialTrackID)
{
    TrackWriter* writer;

    CHK_ORET(get_track_writer(clipWriter, materialTrackID, &writer));
    writer->sampleDataSize = 0;
    return 1;
}

int write_sample_data(AvidClipWriter* clipWriter, uint32_t materialTrackID, const uint8_t* data, uint32_t size)
{
    TrackWriter* writer;

    CHK_ORET(get_track_writer(clipWriter, materialTrackID, &writer));

    if (essence_group(writer->essenceType) == PADDED_GROUP) {
        // The fill goes out while no byte of this sample has been counted, ahead of the input.
        if (writer->sampleDataSize == 0)
            CHK_ORET(write_padding(writer));
        CHK_ORET(write_padded_piece(writer, data, size, writer->sampleDataSize));
    } else {
        CHK_ORET(write_data(writer, data, size));
    }
    writer->sampleDataSize += size;
    return 1;
}

int end_write_samples(AvidClipWriter* clipWriter, uint32_t materialTrackID, uint32_t numSamples)
{
    TrackWriter* writer;

    CHK_ORET(get_track_writer(clipWriter, materialTrackID, &writer));
    // The total is known only now, with the pieces already written; when it is wrong, the duration
    // is not advanced.
    CHK_ORET(check_sample_size(writer, numSamples, writer->sampleDataSize));
    CHK_ORET(count_samples(writer, numSamples, writer->sampleDataSize));
    return 1;
}

// A sample written in pieces is not included until end_write_samples has counted it.
int get_num_samples(AvidClipWriter* clipWriter, uint32_t materialTrackID, int64_t* numSamples)
{
    TrackWriter* writer;

    CHK_ORET(get_track_writer(clipWriter, materialTrackID, &writer));
    *numSamples = writer->duration;
    return 1;
}
