// Inputs of the OP-Atom writer's command line: one record per track to write, the probes of DV
// and WAV files, frame sizes and buffers, and the release of it all.
#pragma once

#include <cstdint>

#include "avid_mxf/avid_clip_writer.h"
#include "avid_mxf/mxf/mxf_file.h"
#include "avid_mxf/package_definitions.h"

enum { MJPEG_READ_SIZE = 8192, MAX_PCM_PLAN = 10 };

struct MJPEGState {
    uint8_t buffer[MJPEG_READ_SIZE];
    uint32_t bufferFill;
    uint32_t position;
    uint32_t dataStart;  // first byte not yet passed to the writer
    int markerState;     // 0 to 4
    uint32_t segmentLength;
    int haveLengthByte1;
    int haveLengthByte2;
    uint32_t segmentRead;  // bytes of the segment seen, the two length bytes included
    int endOfImage;
    int fieldSeen;
};

struct PCMPlan {
    uint32_t frameBytes[MAX_PCM_PLAN];  // bytes of each frame in turn
    int length;
    int index;
    uint32_t readBytes;       // bytes of a whole read
    uint32_t minLastBytes;    // the smallest last, short frame
    uint32_t carriedBytes;    // read ahead by the previous frame, at the buffer's start
    uint32_t bytesPerSample;
};

struct WavInput {
    int isWav;
    int channelIndex;
    MXFFile* file;  // owned by channel 0
    int64_t dataStart;
    uint32_t dataSize;
    int numAudioChannels;
    uint32_t samplingRate;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint32_t dataRead;
    uint32_t channelFrameBytes;  // per channel, of the current frame
    uint8_t* channelBuffer;
};

struct Input {
    int essenceType;
    int isDV;
    int isVideo;
    int trackNumber;
    uint32_t materialTrackID;
    EssenceInfo essenceInfo;
    int isPAL;  // DV inputs: 625/50
    const char* filename;
    MXFFile* file;
    uint32_t frameSize;
    uint8_t* buffer;
    MJPEGState mjpegState;
    PCMPlan pcm;
    WavInput wavInput;
};

struct InputTable {
    Input inputs[MAX_TRACKS];
    int numInputs;
};

enum ProjectSystem { SYSTEM_UNSET = 0, SYSTEM_NTSC, SYSTEM_PAL };

// Both print their own complaints (no usage) and return 0 on failure.
int prepare_dv_input(const char* filename, Input* input, int* isProgressive);
int prepare_wav_inputs(const char* filename, InputTable* table, int* audioTrackCount);

// DNxHD frames carry their profile in the header; 1 when the frame is of the input's type.
int is_dnxhd_frame_of_type(const uint8_t* frame, uint32_t size, int essenceType);
uint32_t dnxhd_frame_size(int essenceType);

// Frame sizes and buffers by type, for the project's system and rate flags.
int allocate_input_buffers(InputTable* table, int isPAL, int isFilm24, int isFilm23976, int isProgressive);
int open_inputs(InputTable* table);
void release_inputs(InputTable* table);
