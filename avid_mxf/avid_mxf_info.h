// Information reader of Avid OP-Atom MXF files: packages, tracks, the file's essence and its
// Avid essence type, read from the header metadata; and a printout of what was read.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_types.h"

// Essence types as the reader recognises them; 0 is "not recognized".
enum AvidEssenceType {
    AVID_ESSENCE_UNKNOWN = 0,
    AVID_ESSENCE_MPEG_30,
    AVID_ESSENCE_MPEG_40,
    AVID_ESSENCE_MPEG_50,
    AVID_ESSENCE_DV_25_411,
    AVID_ESSENCE_DV_25_420,
    AVID_ESSENCE_DV_50,
    AVID_ESSENCE_DV_100,
    AVID_ESSENCE_MJPEG_20_1,
    AVID_ESSENCE_MJPEG_2_1S,
    AVID_ESSENCE_MJPEG_4_1S,
    AVID_ESSENCE_MJPEG_15_1S,
    AVID_ESSENCE_MJPEG_10_1,
    AVID_ESSENCE_MJPEG_10_1M,
    AVID_ESSENCE_MJPEG_4_1M,
    AVID_ESSENCE_MJPEG_3_1,
    AVID_ESSENCE_MJPEG_2_1,
    AVID_ESSENCE_UNC_1_1,
    AVID_ESSENCE_UNC_1_1_10B,
    AVID_ESSENCE_MJPEG_35_1P,
    AVID_ESSENCE_MJPEG_28_1P,
    AVID_ESSENCE_MJPEG_14_1P,
    AVID_ESSENCE_MJPEG_3_1P,
    AVID_ESSENCE_MJPEG_2_1P,
    AVID_ESSENCE_MJPEG_3_1M,
    AVID_ESSENCE_MJPEG_8_1M,
    AVID_ESSENCE_DNXHD_1235,
    AVID_ESSENCE_DNXHD_1237,
    AVID_ESSENCE_DNXHD_1238,
    AVID_ESSENCE_DNXHD_1241,
    AVID_ESSENCE_DNXHD_1242,
    AVID_ESSENCE_DNXHD_1243,
    AVID_ESSENCE_DNXHD_1250,
    AVID_ESSENCE_DNXHD_1251,
    AVID_ESSENCE_DNXHD_1252,
    AVID_ESSENCE_DNXHD_1253,
    AVID_ESSENCE_MPEG4,
    AVID_ESSENCE_XDCAM_HD,
    AVID_ESSENCE_AVCINTRA_100,
    AVID_ESSENCE_AVCINTRA_50,
    AVID_ESSENCE_PCM,
};

struct AvidNameValuePair {
    char* name;
    char* value;
};

struct AvidTaggedValue {
    char* name;
    char* value;
    AvidNameValuePair* attributes;
    int numAttributes;
};

// What a file says about itself. Texts are owned UTF-8 copies or null; durations, offsets and
// the start timecode of the file's material track count edit units of editRate.
struct AvidMXFFileInfo {
    char* clipName;
    char* projectName;
    mxfTimestamp clipCreated;
    mxfRational projectEditRate;
    int64_t clipDuration;  // in edit units of projectEditRate
    mxfUMID materialPackageUID;
    AvidTaggedValue* userComments;
    int numUserComments;
    AvidTaggedValue* materialPackageAttributes;
    int numMaterialPackageAttributes;
    int numVideoTracks;
    int numAudioTracks;
    char* tracksString;  // the material track numbers as ranges, as in "V1-2 A1-4"
    uint32_t trackNumber;
    int isVideo;
    mxfRational editRate;
    int64_t trackDuration;
    int64_t segmentDuration;
    int64_t segmentOffset;
    int64_t startTimecode;
    AvidEssenceType essenceType;
    mxfUMID fileSourcePackageUID;
    mxfUL essenceContainerLabel;
    mxfUL pictureCodingLabel;
    uint8_t frameLayout;  // 255: none in the descriptor
    mxfRational aspectRatio;
    uint32_t storedWidth;
    uint32_t storedHeight;
    uint32_t displayWidth;
    uint32_t displayHeight;
    mxfRational audioSamplingRate;
    uint32_t channelCount;
    uint32_t quantizationBits;
    char* physicalPackageName;
    mxfUMID physicalSourcePackageUID;
    int physicalPackageType;  // 0 none, 1 tape, 2 import, 3 recording
    char* physicalPackageLocator;
};

// Reads the file into info. 0 on success; -2 the file cannot be opened; -3 no header partition
// pack; -4 not OP-Atom; -1 any other failure, with info freed. printDebugError writes each
// failed step to standard error.
int ami_read_info(const char* filename, AvidMXFFileInfo* info, int printDebugError);
// Frees every text and array of info and sets the pointers to null.
void ami_free_info(AvidMXFFileInfo* info);
// Writes info to standard output, one line per field.
void ami_print_info(const AvidMXFFileInfo* info);
// The 32 bytes as 64 lower-case hexadecimal digits, no line end.
void print_umid(const mxfUMID* umid);
