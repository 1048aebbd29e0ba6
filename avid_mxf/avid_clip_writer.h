// Avid OP-Atom clip writer: one MXF file per file source package of a package model, each with
// a header partition, header metadata padded to a fixed body partition position, one
// clip-wrapped essence element, and at completion a footer with an index table segment and a
// random index pack.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_data_model.h"
#include "avid_mxf/mxf/mxf_essence.h"
#include "avid_mxf/mxf/mxf_file.h"
#include "avid_mxf/mxf/mxf_header_metadata.h"
#include "avid_mxf/mxf/mxf_index_table.h"
#include "avid_mxf/mxf/mxf_list.h"
#include "avid_mxf/mxf/mxf_partition.h"
#include "avid_mxf/mxf/mxf_types.h"
#include "avid_mxf/package_definitions.h"

enum {
    MAX_TRACKS = 17,
    g_fixedBodyPPOffset = 0x40020,  // file position of the body partition pack
    MAX_DURATION_ITEMS = 2 * MAX_TRACKS + 2,
    MJPEG_OFFSETS_ARRAY_SIZE = 65535
};

// One block of the Avid MJPEG frame index; full at MJPEG_OFFSETS_ARRAY_SIZE - 1 entries.
struct MJPEGOffsetsArray {
    uint64_t* offsets;
    uint32_t len;
};

// A Duration item of a Sequence or SourceClip, filled in at completion.
struct DurationItem {
    MXFMetadataItem* item;
    mxfRational editRate;
    uint32_t materialTrackID;
};

struct TrackWriter {
    char* filename;
    MXFFile* mxfFile;
    int essenceType;
    uint32_t materialTrackID;
    mxfUMID fileSourcePackageUID;
    uint32_t sampleDataSize;

    mxfUL essenceContainerLabel;
    mxfKey essenceElementKey;
    uint8_t essenceElementLLen;
    int64_t duration;
    mxfRational sampleRate;
    uint32_t editUnitByteCount;  // 0: variable-size frames
    uint32_t sourceTrackNumber;
    int64_t essenceLength;

    mxfUL pictureDataDef;
    mxfUL soundDataDef;
    mxfUL timecodeDataDef;
    mxfUL dmDataDef;

    // Picture descriptor values; sizes of 0 mean "same as stored".
    int32_t frameSize;
    int32_t resolutionID;  // 0: not written
    mxfRational imageAspectRatio;
    mxfUL pictureEssenceCoding;  // all zero: not written
    uint32_t storedHeight;
    uint32_t storedWidth;
    uint32_t sampledHeight;
    uint32_t sampledWidth;
    uint32_t displayHeight;
    uint32_t displayWidth;
    uint32_t displayYOffset;
    uint32_t displayXOffset;
    int32_t videoLineMap[2];
    int videoLineMapLen;
    uint32_t horizSubsampling;
    uint32_t vertSubsampling;
    uint8_t frameLayout;
    uint8_t componentDepth;
    uint8_t colorSiting;
    uint32_t imageAlignmentOffset;
    uint32_t imageStartOffset;
    mxfUL codingEquations;  // all zero: not written

    // Sound descriptor values.
    mxfRational samplingRate;
    uint32_t bitsPerSample;
    uint16_t blockAlign;
    uint32_t avgBps;
    int locked;
    int audioRefLevel;
    int dialNorm;
    int sequenceOffset;

    int64_t headerMetadataFilePos;

    MXFDataModel* dataModel;
    MXFFilePartitions* partitions;
    MXFHeaderMetadata* headerMetadata;
    MXFIndexTableSegment* indexSegment;
    MXFEssenceElement* essenceElement;

    MXFList mjpegFrameOffsets;  // of MJPEGOffsetsArray
    MJPEGOffsetsArray* currentMJPEGOffsetsArray;
    int64_t prevFrameOffset;

    // Fill data of the uncompressed types; a negative vbiSize drops input lines instead.
    uint8_t* vbiData;
    int64_t vbiSize;
    uint8_t* startOffsetData;

    MXFPartition* headerPartition;
    MXFPartition* bodyPartition;
    MXFPartition* footerPartition;

    // Sets of the current header build.
    MXFMetadataSet* prefaceSet;
    MXFMetadataSet* dictionarySet;
    MXFMetadataSet* identSet;
    MXFMetadataSet* contentStorageSet;
    MXFMetadataSet* materialPackageSet;
    MXFMetadataSet* sourcePackageSet;
    MXFMetadataSet* sourcePackageTrackSet;
    MXFMetadataSet* materialPackageTrackSet;
    MXFMetadataSet* sequenceSet;
    MXFMetadataSet* sourceClipSet;
    MXFMetadataSet* timecodeComponentSet;
    MXFMetadataSet* essContainerDataSet;
    MXFMetadataSet* cdciDescriptorSet;
    MXFMetadataSet* bwfDescriptorSet;
    MXFMetadataSet* tapeDescriptorSet;
    MXFMetadataSet* dmTrackSet;
    MXFMetadataSet* dmSegmentSet;

    DurationItem durationItems[MAX_DURATION_ITEMS];
    int numDurationItems;
    MXFMetadataSet* descriptorSet;
};

struct AvidClipWriter {
    TrackWriter* tracks[MAX_TRACKS];
    int numTracks;
    mxfUTF16Char* wProjectName;
    int projectFormat;
    int dropFrameFlag;
    int useLegacy;
    mxfRational projectEditRate;
    mxfTimestamp now;
    mxfUTF16Char* wTmpString;
    mxfUTF16Char* wTmpString2;
};

// Creation and release.
int create_clip_writer(const char* projectName, int projectFormat, mxfRational projectEditRate, int dropFrameFlag,
                       int useLegacy, PackageDefinitions* packageDefinitions, AvidClipWriter** clipWriter);
int get_stored_dimensions(AvidClipWriter* clipWriter, uint32_t materialTrackID, uint32_t* width, uint32_t* height);
// Releases the writer and everything it owns (files are closed, not deleted); sets the handle to null.
void free_avid_clip_writer(AvidClipWriter** clipWriter);
// The first track writer of the material track id.
int get_track_writer(AvidClipWriter* clipWriter, uint32_t materialTrackID, TrackWriter** writer);

// Writes the track writer's header metadata at the current position, marked in the header
// partition and padded to the body partition position; fails when it does not fit there. With
// measureFirst the size is measured before anything is written, so that a header rewritten in
// front of the body partition never overwrites it.
int write_header_metadata_in_place(TrackWriter* writer, int measureFirst);
