/*
 * Turns the files named on the command line into a table of inputs ready for frame-by-frame
 * reading. The DV and WAV probes read headers to settle essence type, picture format and channel
 * layout; allocate_input_buffers then derives frame sizes and PCM plans from those settings, so it
 * has to run after them. WAV files stay open from their probe, while open_inputs opens the rest,
 * DV files included. The table owns files and buffers until release_inputs gives them back.
 */
#include "avid_mxf/writer_inputs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "avid_mxf/avid_track_settings.h"
#include "avid_mxf/mxf/mxf_logging.h"

namespace {

uint16_t get_uint16_le(const uint8_t* bytes) { return (uint16_t)(bytes[0] | (bytes[1] << 8)); }

uint32_t get_uint32_le(const uint8_t* bytes)
{
    // The casts come before the shifts because a byte promotes to a signed int, which a shift by
    // 24 could overflow.
    return (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
}

// Samples per frame of the PCM frame plan, chosen by the first row that holds.
void set_pcm_plan(PCMPlan* plan, int isPAL, int isFilm24, int isFilm23976, int isProgressive)
{
    // Ten frames add up to 8008 samples, which is 48000 Hz at 59.94 frames per second (800.8
    // each); whole samples can only meet that rate on average.
    static const uint32_t ntscProgressive[] = {801, 800, 801, 801, 801, 801, 800, 801, 801, 801};
    // Five frames also make 8008 samples, or 1601.6 per frame at 29.97.
    static const uint32_t ntscInterlaced[] = {1602, 1601, 1602, 1601, 1602};
    const uint32_t* samples;
    uint32_t single, readSamples, minSamples;
    int length = 1;
    // The film rates come first and override both isPAL and isProgressive: 48000 / 24 = 2000
    // samples, and 2002 at 23.976.
    if (isFilm24) {
        single = readSamples = minSamples = 2000;
        samples = &single;
    } else if (isFilm23976) {
        single = readSamples = minSamples = 2002;
        samples = &single;
    } else if (!isPAL && isProgressive) {
        samples = ntscProgressive;
        length = 10;
        readSamples = 806;
        minSamples = 796;
    } else if (!isPAL) {
        samples = ntscInterlaced;
        length = 5;
        // The read is five samples above the longest frame and the minimum five below it, so a
        // last frame of 1597 to 1606 samples can be written whole instead of being lost.
        readSamples = 1607;
        minSamples = 1597;
    } else {
        // At 50 and 25 frames per second the count is exact. With read and minimum equal, no short
        // last frame can occur, and a remainder is dropped.
        single = readSamples = minSamples = isProgressive ? 960 : 1920;
        samples = &single;
    }
    // The plan is kept in bytes, so bytesPerSample must be set before this call: 1602 samples of
    // 24 bits become 4806.
    for (int i = 0; i < length; ++i) plan->frameBytes[i] = samples[i] * plan->bytesPerSample;
    plan->length = length;
    plan->index = 0;
    plan->readBytes = readSamples * plan->bytesPerSample;
    plan->minLastBytes = minSamples * plan->bytesPerSample;
    plan->carriedBytes = 0;
}

uint32_t fixed_frame_size(const Input* input, int isPAL)
{
    switch (input->essenceType) {
        case IEC_DV25:
        // A 25 Mbit frame is 12 sequences of 12000 bytes in PAL and 10 in NTSC; the other DV sizes
        // are multiples of these.
        case DVBASED_25: return isPAL ? 144000 : 120000;
        case DVBASED_50:
        case DV100_720P: return isPAL ? 288000 : 240000;
        case DV100_1080I: return isPAL ? 576000 : 480000;
        case IMX_30:
        case IMX_40:
        // Taken from the settings, so it must be filled in before buffers are allocated.
        case IMX_50: return input->essenceInfo.imxFrameSize;
        // 1440 bytes are one line of 720 pixels at two bytes each; 576 lines make 829440.
        case UNC_UYVY_SD: return input->essenceInfo.inputHeight * 1440;
        case UNC_UYVY_1080I: return 4147200;
        case UNC_UYVY_720P: return 1843200;
        default: return dnxhd_frame_size(input->essenceType);
    }
}

// Skips a RIFF chunk body; odd-sized chunks are followed by one pad byte.
int skip_wav_chunk(MXFFile* file, int64_t size)
{
    // A body of 5 bytes moves the file on by 6.
    return mxf_file_seek(file, size + (size & 1), SEEK_CUR);
}

// The chunk walk of a WAV file; prints its complaint and returns 0 on failure.
int read_wav_header(MXFFile* file, WavInput* wav)
{
    uint8_t bytes[16];
    if (mxf_file_read(file, bytes, 12) != 12) {
        fprintf(stderr, "Failed to read wav RIFF format specifier\n");
        return 0;
    }
    if (memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0) {
        fprintf(stderr, "Not a RIFF WAVE file\n");
        return 0;
    }
    int haveFormat = 0, haveData = 0;
    uint32_t got;
    // Walks every chunk to the end of the file, so 'fmt ' and 'data' may come in either order; if
    // one repeats, the last counts.
    while ((got = mxf_file_read(file, bytes, 8)) == 8) {
        const uint32_t chunkSize = get_uint32_le(bytes + 4);
        int64_t skip = chunkSize;
        if (memcmp(bytes, "fmt ", 4) == 0) {
            if (chunkSize < 16) {
                fprintf(stderr, "The wav format chunk is %u bytes, shorter than the 16 of its PCM fields\n", chunkSize);
                return 0;
            }
            // Reads 14 bytes here and the 2-byte sample size below, together the 16 already
            // checked for.
            if (mxf_file_read(file, bytes, 14) != 14) {
                fprintf(stderr, "Failed to read the wav format chunk (common part)\n");
                return 0;
            }
            if (get_uint16_le(bytes) != 1) {
                fprintf(stderr, "Unexpected wav format - expecting WAVE_FORMAT_PCM (0x0001)\n");
                return 0;
            }
            wav->numAudioChannels = get_uint16_le(bytes + 2);
            if (wav->numAudioChannels == 0) {
                fprintf(stderr, "Number wav audio channels is zero\n");
                return 0;
            }
            wav->samplingRate = get_uint32_le(bytes + 4);
            wav->blockAlign = get_uint16_le(bytes + 12);
            if (mxf_file_read(file, bytes, 2) != 2) {
                fprintf(stderr, "Failed to read the wav PCM sample size\n");
                return 0;
            }
            wav->bitsPerSample = get_uint16_le(bytes);
            if (wav->bitsPerSample < 1 || wav->bitsPerSample > 32) {
                fprintf(stderr, "Unsupported wav PCM sample size of %u bits, expecting 1 to 32\n", wav->bitsPerSample);
                return 0;
            }
            // Samples take whole bytes, so 20-bit stereo gives 2 * 3 = 6. The computed value
            // replaces a differing one because write_wav_frame uses it as the step between
            // samples.
            const uint16_t blockAlign = (uint16_t)(wav->numAudioChannels * ((wav->bitsPerSample + 7) / 8));
            if (blockAlign != wav->blockAlign) {
                fprintf(stderr, "WARNING: Block alignment in file, %d, is incorrect. Assuming value is %d\n",
                        wav->blockAlign, blockAlign);
                wav->blockAlign = blockAlign;
            }
            // Only what is left of the chunk gets skipped, such as 2 bytes of an 18-byte one.
            // Taking off an even number keeps the padding test right.
            skip -= 16;
            haveFormat = 1;
        } else if (memcmp(bytes, "data", 4) == 0) {
            // Only the position and size are noted; the samples are skipped for now.
            wav->dataStart = mxf_file_tell(file);
            wav->dataSize = chunkSize;
            haveData = 1;
        }
        if (!skip_wav_chunk(file, skip)) {
            fprintf(stderr, "Failed to seek to end of wav chunk\n");
            return 0;
        }
    }
    // Zero bytes is the normal end of the file; 1 to 7 is a chunk header cut short.
    if (got != 0) {
        fprintf(stderr, "Failed to read next wav chunk name and size\n");
        return 0;
    }
    if (!haveFormat) {
        fprintf(stderr, "Missing 'fmt ' chunk in wav file\n");
        return 0;
    }
    if (!haveData) {
        fprintf(stderr, "Missing 'data' chunk in wav file\n");
        return 0;
    }
    // The walk left the file at its end, while write_wav_frame reads on from the current position.
    if (!mxf_file_seek(file, wav->dataStart, SEEK_SET)) {
        fprintf(stderr, "Failed to seek to start of wav data chunk\n");
        return 0;
    }
    return 1;
}

}  // namespace

uint32_t dnxhd_frame_size(int essenceType)
{
    int32_t compressionID;
    uint32_t frameSize;
    // A type without a DNxHD profile gives 0.
    return get_dnxhd_profile(essenceType, &compressionID, &frameSize) ? frameSize : 0;
}

int is_dnxhd_frame_of_type(const uint8_t* frame, uint32_t size, int essenceType)
{
    static const uint8_t prefix[5] = {0x00, 0x00, 0x02, 0x80, 0x01};
    int32_t wanted;
    uint32_t frameSize;
    // The compression ID occupies bytes 40 to 43, high byte first, hence the minimum of 44.
    if (!get_dnxhd_profile(essenceType, &wanted, &frameSize) || size < 44 ||
        memcmp(frame, prefix, sizeof(prefix)) != 0)
        return 0;
    const uint32_t compressionID =
        ((uint32_t)frame[40] << 24) | ((uint32_t)frame[41] << 16) | ((uint32_t)frame[42] << 8) | frame[43];
    return compressionID == (uint32_t)wanted;
}

int prepare_dv_input(const char* filename, Input* input, int* isProgressive)
{
    MXFFile* file = NULL;
    if (!mxf_disk_file_open_read(filename, &file)) {
        fprintf(stderr, "%s: Failed to open DV file\n", filename);
        return 0;
    }
    uint8_t* sequence = (uint8_t*)malloc(12000);
    if (sequence == NULL) {
        mxf_file_close(&file);
        MXF_CHECK_LOG(sequence != NULL);
        return 0;
    }
    // One sequence is enough to identify the format. The file is closed at once, and open_inputs
    // later opens it again from the start.
    const uint32_t got = mxf_file_read(file, sequence, 12000);
    mxf_file_close(&file);
    int result = 0;
    // The top three bits of a DIF block's first byte give its section type. Blocks are 80 bytes,
    // so the offsets tested next are blocks 0, 1, 3, 6 and 15: header, subcode, VAUX, audio and
    // video.
    if (got != 12000) {
        fprintf(stderr, "%s: Failed to read first DV DIF sequence from DV file\n", filename);
    } else if ((sequence[0] & 0xe0) != 0x00 || (sequence[80] & 0xe0) != 0x20 || (sequence[240] & 0xe0) != 0x40 ||
               (sequence[480] & 0xe0) != 0x60 || (sequence[1200] & 0xe0) != 0x80) {
        fprintf(stderr, "%s: File is not a DV file\n", filename);
    } else if (sequence[6] & 0x80) {
        fprintf(stderr, "%s: No video in DV file\n", filename);
    } else {
        input->isPAL = (sequence[3] & 0x80) != 0;
        if ((sequence[455] & 0x07) == 2)
            input->essenceInfo.imageAspectRatio = {16, 9};
        else
            input->essenceInfo.imageAspectRatio = {4, 3};
        result = 1;
        switch (sequence[451] & 0x1f) {
            // Code 0 is shared by two 25 Mbit types, which the low bits of byte 4 tell apart.
            case 0: input->essenceType = (sequence[4] & 0x03) == 0 ? IEC_DV25 : DVBASED_25; break;
            case 4: input->essenceType = DVBASED_50; break;
            case 20: input->essenceType = DV100_1080I; break;
            case 24:
                // Only 720-line material sets the caller's flag; for other types it keeps the
                // value it had.
                input->essenceType = DV100_720P;
                *isProgressive = 1;
                break;
            default:
                fprintf(stderr, "%s: Unknown DV bit rate\n", filename);
                result = 0;
        }
    }
    free(sequence);
    return result;
}

int prepare_wav_inputs(const char* filename, InputTable* table, int* audioTrackCount)
{
    WavInput wav;
    // Also starts dataRead at zero, from which write_wav_frame counts towards dataSize.
    memset(&wav, 0, sizeof(wav));
    wav.isWav = 1;
    if (!mxf_disk_file_open_read(filename, &wav.file)) {
        fprintf(stderr, "Failed to open WAV file '%s'\n", filename);
        fprintf(stderr, "Failed to prepare Wave input file\n");
        return 0;
    }
    if (!read_wav_header(wav.file, &wav)) {
        fprintf(stderr, "Failed to prepare Wave input file\n");
        mxf_file_close(&wav.file);
        return 0;
    }
    // The sample counts in set_pcm_plan hold for 48 kHz only.
    if (wav.samplingRate != 48000) {
        fprintf(stderr, "Only 48kHz audio sampling rate supported\n");
        mxf_file_close(&wav.file);
        return 0;
    }
    // Checked for the whole file before any entry is added, so a refused file leaves the table
    // unchanged.
    if (table->numInputs + wav.numAudioChannels > MAX_TRACKS) {
        fprintf(stderr, "The %d channels of '%s' would exceed the maximum of %d inputs\n", wav.numAudioChannels,
                filename, MAX_TRACKS);
        fprintf(stderr, "Failed to prepare Wave input file\n");
        mxf_file_close(&wav.file);
        return 0;
    }
    for (int channel = 0; channel < wav.numAudioChannels; ++channel) {
        // Channels get adjacent entries in channel order, which write_wav_frame needs to find
        // channel 0.
        Input* input = &table->inputs[table->numInputs++];
        memset(input, 0, sizeof(*input));
        init_essence_info(&input->essenceInfo);
        input->essenceType = PCM_AUDIO;
        input->filename = filename;
        // Incremented first, so numbering continues across files and the count ends at the last
        // track number given.
        input->trackNumber = ++*audioTrackCount;
        input->essenceInfo.pcmBitsPerSample = wav.bitsPerSample;
        input->pcm.bytesPerSample = (wav.bitsPerSample + 7) / 8;
        input->wavInput = wav;
        input->wavInput.channelIndex = channel;
        // Only channel 0 holds the file as its own, so release_inputs closes it through one entry.
        if (channel == 0) input->file = wav.file;
    }
    return 1;
}

int allocate_input_buffers(InputTable* table, int isPAL, int isFilm24, int isFilm23976, int isProgressive)
{
    for (int i = 0; i < table->numInputs; ++i) {
        Input* input = &table->inputs[i];
        if (input->essenceType == AVID_MJPEG) continue;  // reads into its own parse buffer
        if (input->essenceType == PCM_AUDIO) {
            // A WAV channel's sample size is the file's, set by the probe.
            if (!input->wavInput.isWav) input->pcm.bytesPerSample = (input->essenceInfo.pcmBitsPerSample + 7) / 8;
            set_pcm_plan(&input->pcm, isPAL, isFilm24, isFilm23976, isProgressive);
            input->frameSize = input->pcm.readBytes;
            WavInput* wav = &input->wavInput;
            if (wav->isWav) {
                // Holds one channel's samples picked out of the interleaved data; no frame is
                // longer than the plan's read.
                CHK_ORET((wav->channelBuffer = (uint8_t*)malloc(input->frameSize)) != NULL);
                if (wav->channelIndex != 0) continue;
                // The interleaved buffer is shared and belongs to channel 0. For 16-bit stereo
                // interlaced NTSC it is 3214 * 2 = 6428 bytes.
                CHK_ORET((input->buffer = (uint8_t*)malloc((size_t)input->frameSize * wav->numAudioChannels)) != NULL);
                continue;
            }
        } else {
            // A height already given is kept; otherwise the standard decides, and fixed_frame_size
            // needs it on the next step.
            if (input->essenceType == UNC_UYVY_SD && input->essenceInfo.inputHeight == 0)
                input->essenceInfo.inputHeight = isPAL ? 576 : 486;
            input->frameSize = fixed_frame_size(input, isPAL);
        }
        CHK_ORET((input->buffer = (uint8_t*)malloc(input->frameSize)) != NULL);
    }
    return 1;
}

int open_inputs(InputTable* table)
{
    for (int i = 0; i < table->numInputs; ++i) {
        Input* input = &table->inputs[i];
        if (input->wavInput.isWav) continue;  // opened by the probe
        // On failure the files opened so far stay in the table for release_inputs to close.
        if (!mxf_disk_file_open_read(input->filename, &input->file)) {
            fprintf(stderr, "Failed to open file '%s'\n", input->filename);
            return 0;
        }
    }
    return 1;
}

void release_inputs(InputTable* table)
{
    for (int i = 0; i < table->numInputs; ++i) {
        Input* input = &table->inputs[i];
        mxf_file_close(&input->file);
        // Freeing a null pointer does nothing, so this also suits a table whose allocation stopped
        // halfway.
        free(input->buffer);
        input->buffer = NULL;
        free(input->wavInput.channelBuffer);
        input->wavInput.channelBuffer = NULL;
    }
    // Makes a second call do nothing.
    table->numInputs = 0;
}
