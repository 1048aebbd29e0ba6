// Header metadata of one Avid OP-Atom track file, built from the package model and the track
// writer's settings; built at creation and again at completion.
#pragma once

#include <cstdint>

#include "avid_mxf/avid_clip_writer.h"
#include "avid_mxf/package_definitions.h"

int create_header_metadata(AvidClipWriter* clipWriter, PackageDefinitions* packageDefinitions, Package* filePackage,
                           TrackWriter* trackWriter);

// Converts UTF-8 text to a new wide string in clipWriter->wTmpString, freeing the previous one.
int convert_string(AvidClipWriter* clipWriter, const char* text);

// The ImageSize item holds the essence length in 32 bits: its low 32 bits as two's complement.
int32_t essence_length_to_image_size(int64_t essenceLength);

// RoundedTimecodeBase of an edit rate (0 for a rate that is not positive).
uint16_t rounded_timecode_base(const mxfRational* editRate);
