// Essence writing of the Avid clip writer: whole samples or one sample in pieces, with the
// fill data of the uncompressed types and the Avid MJPEG frame index.
#pragma once

#include <cstdint>

#include "avid_mxf/avid_clip_writer.h"

int write_samples(AvidClipWriter* clipWriter, uint32_t materialTrackID, uint32_t numSamples, const uint8_t* data,
                  uint32_t size);
int start_write_samples(AvidClipWriter* clipWriter, uint32_t materialTrackID);
int write_sample_data(AvidClipWriter* clipWriter, uint32_t materialTrackID, const uint8_t* data, uint32_t size);
int end_write_samples(AvidClipWriter* clipWriter, uint32_t materialTrackID, uint32_t numSamples);
int get_num_samples(AvidClipWriter* clipWriter, uint32_t materialTrackID, int64_t* numSamples);

// Appends one essence offset to the MJPEG frame index, opening a new block when the current
// one is full.
int add_avid_mjpeg_offset(MXFList* mjpegFrameOffsets, int64_t offset, MJPEGOffsetsArray** currentMJPEGOffsetsArray);
void free_offsets_array_in_list(void* data);
