// Completion of the Avid clip writer's files: the essence element is closed, the footer with
// the index table segment and the random index pack written, and the header metadata rewritten
// in place with the final durations.
#pragma once

#include <cstdint>

#include "avid_mxf/avid_clip_writer.h"
#include "avid_mxf/package_definitions.h"

// Completes every file without rebuilding the header metadata, then frees the writer.
int complete_writing(AvidClipWriter** clipWriter);
// With a model the header metadata is rebuilt from it (and the project name replaced when one
// is given). Stops at the first failing track and keeps the writer; on success frees it.
int update_and_complete_writing(AvidClipWriter** clipWriter, PackageDefinitions* packageDefinitions,
                                const char* projectName);
// Closes every file, deleting it when deleteFiles is non-zero, and frees the writer.
int abort_writing(AvidClipWriter** clipWriter, int deleteFiles);

int complete_track(AvidClipWriter* clipWriter, TrackWriter* writer, PackageDefinitions* packageDefinitions,
                   Package* filePackage);

// A duration counted in trackRate converted to itemRate, rounded; 0 (nothing converted) when
// either rate has a zero term.
int convert_duration(int64_t duration, const mxfRational* itemRate, const mxfRational* trackRate, int64_t* converted);
