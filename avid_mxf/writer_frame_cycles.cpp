/*
 * Writes the clip's essence in cycles, one frame per input in table order, until an input ends, a
 * short last audio frame has been written or something fails. The essence type picks one of four
 * paths: fixed-size frames, raw PCM, WAV channels, or MJPEG images found by a marker scan. What
 * must survive between cycles lives in each Input: the PCM plan with its carried bytes, and the
 * MJPEG buffer with its scan state. The channels of one WAV file share the file, plan and
 * interleaved buffer of channel 0, so they must be written in channel order.
 */
#include "avid_mxf/writer_frame_cycles.h"

#include <cstdio>
#include <cstring>

#include "avid_mxf/avid_essence_writer.h"

namespace {

// Separates a normal end of input from an error, since write_frame_cycles returns 1 for the first
// and 0 for the second.
enum FrameResult { FRAME_FAILED = -1, INPUT_ENDED = 0, FRAME_WRITTEN = 1 };

const char* fixed_size_failure(int essenceType)
{
    // The default can speak for DNxHD because write_next_frame sends MJPEG and PCM elsewhere.
    switch (essenceType) {
        case IEC_DV25:
        case DVBASED_25: return "Failed to write DVBased/IECDV 25 frame";
        case DVBASED_50: return "Failed to write DVBased50 frame";
        case DV100_1080I:
        case DV100_720P: return "Failed to write DV100 frame";
        case IMX_30:
        case IMX_40:
        case IMX_50: return "Failed to write IMX frame";
        case UNC_UYVY_SD:
        case UNC_UYVY_1080I:
        case UNC_UYVY_720P: return "Failed to write Uncompressed frame";
        default: return "Failed to write DNxHD frame";
    }
}

// Relies on the enumerators between these two all being DNxHD types; another type placed among
// them would be checked as DNxHD.
int is_dnxhd(int essenceType) { return essenceType >= DNXHD_1080P_1235 && essenceType <= DNXHD_1080P_1253; }

FrameResult write_fixed_size_frame(AvidClipWriter* writer, Input* input, long frameNumber)
{
    // A trailing piece shorter than frameSize is dropped and counts as the end, not as an error.
    if (mxf_file_read(input->file, input->buffer, input->frameSize) != input->frameSize) return INPUT_ENDED;
    if (is_dnxhd(input->essenceType) && !is_dnxhd_frame_of_type(input->buffer, input->frameSize, input->essenceType)) {
        fprintf(stderr, "Frame %ld of '%s' is not a DNxHD frame of the chosen profile\n", frameNumber,
                input->filename);
        return FRAME_FAILED;
    }
    if (!write_samples(writer, input->materialTrackID, 1, input->buffer, input->frameSize)) {
        fprintf(stderr, "%s\n", fixed_size_failure(input->essenceType));
        return FRAME_FAILED;
    }
    return FRAME_WRITTEN;
}

// Bytes of this frame out of total bytes at hand, scaled by the channels sharing the buffer:
// the plan's next count for a whole read, whole samples of a short last one, 0 for too few.
uint32_t planned_frame_bytes(const PCMPlan* plan, uint32_t total, uint32_t channels, int* lastCycle)
{
    // With 16-bit mono interlaced NTSC the plan reads 3214 bytes: a full read yields 3204 or 3202,
    // 3201 bytes left at the end yield 3201 / 2 * 2 = 3200, and fewer than 3194 yield nothing.
    if (total >= plan->readBytes * channels) return plan->frameBytes[plan->index];
    if (total < plan->minLastBytes * channels) return 0;
    *lastCycle = 1;
    return total / channels / plan->bytesPerSample * plan->bytesPerSample;
}

void carry_over(PCMPlan* plan, uint8_t* buffer, uint32_t frameBytes, uint32_t channels)
{
    // Bytes read beyond the frame open the next one: 3214 - 3204 leaves 10 bytes per channel, so
    // the next read asks for 3204. Plans whose read equals the frame carry nothing.
    plan->carriedBytes = (plan->readBytes - frameBytes) * channels;
    memmove(buffer, buffer + (size_t)frameBytes * channels, plan->carriedBytes);
    plan->index = (plan->index + 1) % plan->length;
}

FrameResult write_pcm_frame(AvidClipWriter* writer, Input* input, int* lastCycle)
{
    PCMPlan* plan = &input->pcm;
    const uint32_t got =
        mxf_file_read(input->file, input->buffer + plan->carriedBytes, plan->readBytes - plan->carriedBytes);
    const uint32_t frameBytes = planned_frame_bytes(plan, plan->carriedBytes + got, 1, lastCycle);
    if (frameBytes == 0) return INPUT_ENDED;
    if (!write_samples(writer, input->materialTrackID, frameBytes / plan->bytesPerSample, input->buffer, frameBytes)) {
        fprintf(stderr, "Failed to write PCM frame\n");
        return FRAME_FAILED;
    }
    carry_over(plan, input->buffer, frameBytes, 1);
    return FRAME_WRITTEN;
}

// Channel 0 of a WAV file reads the interleaved frame; every channel writes its own samples.
FrameResult write_wav_frame(AvidClipWriter* writer, Input* input, int* lastCycle)
{
    // Steps back to the file's channel 0, which works because prepare_wav_inputs puts a file's
    // channels side by side in the table.
    Input* first = input - input->wavInput.channelIndex;
    WavInput* wav = &first->wavInput;
    PCMPlan* plan = &first->pcm;
    const uint32_t channels = (uint32_t)wav->numAudioChannels;
    if (input == first) {
        uint32_t wanted = plan->readBytes * channels - plan->carriedBytes;
        // Stops at the end of the data chunk, so that chunks after it are not read as samples.
        if (wanted > wav->dataSize - wav->dataRead) wanted = wav->dataSize - wav->dataRead;
        const uint32_t got = mxf_file_read(first->file, first->buffer + plan->carriedBytes, wanted);
        // The chunk header promised these bytes, so a short read is a failure here, unlike in
        // write_pcm_frame.
        if (got != wanted) {
            fprintf(stderr, "Failed to read %u bytes of wave data. Actual read was %u\n", wanted, got);
            fprintf(stderr, "Failed to read Wave PCM frame\n");
            return FRAME_FAILED;
        }
        wav->dataRead += got;
        // Kept in channel 0's entry for the file's other channels, which take this count without
        // reading.
        wav->channelFrameBytes = planned_frame_bytes(plan, plan->carriedBytes + got, channels, lastCycle);
        if (wav->channelFrameBytes == 0) return INPUT_ENDED;
    }
    const uint32_t frameBytes = wav->channelFrameBytes;
    const uint32_t bytesPerSample = plan->bytesPerSample;
    // For 16-bit stereo, channel 1 starts at byte 2 and steps 4 bytes per sample.
    const uint8_t* source = first->buffer + (size_t)input->wavInput.channelIndex * bytesPerSample;
    for (uint32_t offset = 0; offset < frameBytes; offset += bytesPerSample, source += wav->blockAlign)
        memcpy(input->wavInput.channelBuffer + offset, source, bytesPerSample);
    if (!write_samples(writer, input->materialTrackID, frameBytes / bytesPerSample, input->wavInput.channelBuffer,
                       frameBytes)) {
        fprintf(stderr, "Failed to write Wave PCM frame\n");
        return FRAME_FAILED;
    }
    // Only the last channel may shift the shared buffer: doing it sooner would overwrite samples
    // that later channels still have to copy, and would advance the plan more than once per cycle.
    if (input->wavInput.channelIndex + 1 == wav->numAudioChannels) carry_over(plan, first->buffer, frameBytes, channels);
    return FRAME_WRITTEN;
}

// One byte through the JPEG marker scan; 1 at an end-of-image marker, -1 for data that starts
// no image.
int scan_mjpeg_byte(MJPEGState* state, uint8_t byte)
{
    // State 0 expects the 0xff of an image start, 1 its 0xd8, 2 runs through image data, 3 has
    // seen 0xff there, and the default state is inside a marker segment.
    switch (state->markerState) {
        case 0:
            if (byte != 0xff) return -1;
            state->markerState = 1;
            break;
        case 1:
            if (byte == 0xd8)
                state->markerState = 2;
            else if (byte != 0xff)
                state->markerState = 0;
            break;
        case 2:
            if (byte == 0xff) state->markerState = 3;
            break;
        case 3:
            if (byte == 0xd9) {
                state->markerState = 0;
                return 1;
            }
            // Restart markers, stuffed zeros and 0x01 have no length field, so the scan returns
            // straight to image data. Any other marker but a repeated 0xff opens a segment, which
            // is skipped by length so that an 0xff 0xd9 inside it does not end the image.
            if ((byte >= 0xd0 && byte <= 0xd7) || byte == 0x00 || byte == 0x01) {
                state->markerState = 2;
            } else if (byte != 0xff) {
                state->markerState = 4;
                state->haveLengthByte1 = state->haveLengthByte2 = 0;
                state->segmentLength = 0;
                state->segmentRead = 0;
            }
            break;
        default:
            if (!state->haveLengthByte1) {
                state->segmentLength = (uint32_t)byte << 8;
                state->haveLengthByte1 = 1;
            } else if (!state->haveLengthByte2) {
                state->segmentLength |= byte;
                state->haveLengthByte2 = 1;
            }
            // The length counts its own two bytes, as segmentRead does: 0x0004 ends the segment
            // after two more bytes. Without the haveLengthByte2 test, a zero high byte would end
            // it at once.
            if (++state->segmentRead >= state->segmentLength && state->haveLengthByte2) state->markerState = 2;
            break;
    }
    return 0;
}

int pass_mjpeg_data(AvidClipWriter* writer, Input* input)
{
    MJPEGState* state = &input->mjpegState;
    // Nothing is written when the range is empty, which counts as success.
    if (state->position > state->dataStart &&
        !write_sample_data(writer, input->materialTrackID, state->buffer + state->dataStart,
                           state->position - state->dataStart)) {
        fprintf(stderr, "Failed to write MJPEG frame data\n");
        return 0;
    }
    state->dataStart = state->position;
    return 1;
}

FrameResult write_mjpeg_frame(AvidClipWriter* writer, Input* input)
{
    MJPEGState* state = &input->mjpegState;
    if (!start_write_samples(writer, input->materialTrackID)) {
        fprintf(stderr, "Failed to start writing MJPEG frame\n");
        return FRAME_FAILED;
    }
    // These resolutions hold one image per frame; the others need two, one for each field.
    const int singleField = input->essenceInfo.mjpegResolution >= 3 && input->essenceInfo.mjpegResolution <= 5;
    for (;;) {
        if (state->position >= state->bufferFill) {
            // Scanned bytes must go out before the next read overwrites the buffer.
            if (!pass_mjpeg_data(writer, input)) return FRAME_FAILED;
            // A partly filled buffer means the previous read reached the end of the file; zero
            // means nothing has been read yet.
            if (state->bufferFill != 0 && state->bufferFill < MJPEG_READ_SIZE) return INPUT_ENDED;
            state->bufferFill = mxf_file_read(input->file, state->buffer, MJPEG_READ_SIZE);
            state->position = state->dataStart = 0;
            if (state->bufferFill == 0) return INPUT_ENDED;
        }
        const int scanned = scan_mjpeg_byte(state, state->buffer[state->position++]);
        if (scanned < 0) {
            fprintf(stderr, "Warning: MJPEG image start is non-0xFF byte - trailing data ignored\n");
            fprintf(stderr, "Warning: near file offset %ld\n", (long)mxf_file_tell(input->file));
            return INPUT_ENDED;
        }
        if (scanned == 0) continue;
        // The first field's image does not close the sample; its bytes go out together with the
        // second's.
        if (!singleField && !state->fieldSeen) {
            state->fieldSeen = 1;
            continue;
        }
        state->fieldSeen = 0;
        // Writes only up to the end marker. Bytes after it stay in the buffer, and the next call
        // resumes from there.
        if (!pass_mjpeg_data(writer, input)) return FRAME_FAILED;
        if (!end_write_samples(writer, input->materialTrackID, 1)) {
            fprintf(stderr, "Failed to end writing MJPEG frame\n");
            return FRAME_FAILED;
        }
        return FRAME_WRITTEN;
    }
}

FrameResult write_next_frame(AvidClipWriter* writer, Input* input, long frameNumber, int* lastCycle)
{
    if (input->essenceType == AVID_MJPEG) return write_mjpeg_frame(writer, input);
    if (input->essenceType != PCM_AUDIO) return write_fixed_size_frame(writer, input, frameNumber);
    if (input->wavInput.isWav) return write_wav_frame(writer, input, lastCycle);
    return write_pcm_frame(writer, input, lastCycle);
}

}  // namespace

int write_frame_cycles(AvidClipWriter* clipWriter, InputTable* table)
{
    int lastCycle = 0;
    // Tested only between cycles, so a short last audio frame still lets the remaining inputs
    // write theirs.
    for (long frameNumber = 0; !lastCycle; ++frameNumber) {
        for (int i = 0; i < table->numInputs; ++i) {
            const FrameResult result = write_next_frame(clipWriter, &table->inputs[i], frameNumber, &lastCycle);
            if (result == FRAME_FAILED) return 0;
            // Inputs earlier in the table have already written their frame of this cycle.
            if (result == INPUT_ENDED) return 1;
        }
    }
    return 1;
}
