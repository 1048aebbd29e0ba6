// Navigation of read header metadata: packages, tracks, data definitions, durations and
// referenced packages.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_header_metadata.h"
#include "avid_mxf/mxf/mxf_types.h"

// The file source package that holds the essence: the SourcePackage linked from an
// EssenceContainerData set, else the first SourcePackage whose Descriptor is a file
// descriptor.
int mxf_uu_get_top_file_package(MXFHeaderMetadata* headerMetadata, MXFMetadataSet** packageSet);
// Starts iterating over a package's Tracks.
int mxf_uu_get_package_tracks(MXFMetadataSet* packageSet, MXFArrayItemIterator* iter);
// The next track that resolves (1), or the end (0); unresolved references are passed over.
int mxf_uu_next_track(MXFHeaderMetadata* headerMetadata, MXFArrayItemIterator* iter, MXFMetadataSet** trackSet);
// The DataDefinition and Duration of the track's Sequence (or single component).
int mxf_uu_get_track_datadef(MXFMetadataSet* trackSet, mxfUL* dataDef);
int mxf_uu_get_track_duration(MXFMetadataSet* trackSet, mxfLength* duration);
// The package (material or source) with the given PackageUID.
int mxf_uu_get_referenced_package(MXFHeaderMetadata* headerMetadata, const mxfUMID* packageUID,
                                  MXFMetadataSet** packageSet);
