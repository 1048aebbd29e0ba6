// Per-file settings of the Avid clip writer chosen by essence type: container label, element
// key, picture geometry and coding, sound parameters and the data definitions.
#pragma once

#include "avid_mxf/package_definitions.h"
#include "avid_mxf/write_avid_mxf.h"

// Sets the labels, keys and descriptor values of the writer's essence type for the project
// format. The PCM edit unit size needs the file track's edit rate: see set_pcm_edit_unit_size.
int set_essence_settings(TrackWriter* writer, int projectFormat, int useLegacy, const EssenceInfo* essenceInfo);

// PCM edit unit: one sample at 48000/1, else the bytes of one video frame of samples.
int set_pcm_edit_unit_size(TrackWriter* writer, const mxfRational* trackEditRate);

void set_data_definitions(TrackWriter* writer, int useLegacy);

// The compression ID and frame size of a DNxHD essence type; 0 for any other type.
int get_dnxhd_profile(int essenceType, int32_t* compressionID, uint32_t* frameSize);
