// In-memory description of one Avid OP-Atom clip: material, file source and tape source
// packages with their tracks, the clip's user comments and its locators.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_list.h"
#include "avid_mxf/mxf/mxf_types.h"

// Values are fixed: callers test them by value and by range.
enum WriterEssenceType {
    AVID_MJPEG = 0,
    IEC_DV25 = 1,
    DVBASED_25 = 2,
    DVBASED_50 = 3,
    DV100_1080I = 4,
    DV100_720P = 5,
    IMX_30 = 6,
    IMX_40 = 7,
    IMX_50 = 8,
    DNXHD_1080P_1235 = 9,
    DNXHD_1080P_1237 = 10,
    DNXHD_1080P_1238 = 11,
    DNXHD_1080I_1241 = 12,
    DNXHD_1080I_1242 = 13,
    DNXHD_1080I_1243 = 14,
    DNXHD_720P_1250 = 15,
    DNXHD_720P_1251 = 16,
    DNXHD_720P_1252 = 17,
    DNXHD_1080P_1253 = 18,
    UNC_UYVY_SD = 19,
    UNC_UYVY_1080I = 20,
    UNC_UYVY_720P = 21,
    PCM_AUDIO = 22
};

inline int IS_PICTURE(int essenceType) { return essenceType != PCM_AUDIO; }

enum ProjectFormat { PAL_25i = 0, NTSC_30i = 1 };

enum LocatorColor {
    AVID_WHITE = 0,
    AVID_RED = 1,
    AVID_YELLOW = 2,
    AVID_GREEN = 3,
    AVID_CYAN = 4,
    AVID_BLUE = 5,
    AVID_MAGENTA = 6,
    AVID_BLACK = 7
};

// Essence parameters of one file; the negative sentinels mean "not set" and leave the
// property out of the file.
struct EssenceInfo {
    mxfRational imageAspectRatio;  // 0:0 = not set
    int32_t mjpegResolution;       // 0 to 6, Avid MJPEG only
    uint32_t imxFrameSize;         // bytes of every IMX frame
    uint32_t pcmBitsPerSample;
    int32_t locked;                // 0 or 1; -1 not set
    int32_t audioRefLevel;         // -128 to 127; -256 not set
    int32_t dialNorm;              // -128 to 127; -256 not set
    int32_t sequenceOffset;        // 0 to 4; -1 not set
    uint32_t inputHeight;          // UNC_UYVY_SD lines per input frame; 0 = the format's own
};

struct Track {
    uint32_t id;
    uint32_t number;
    char* name;
    int isPicture;
    mxfRational editRate;
    int64_t origin;
    mxfUMID sourcePackageUID;  // null UMID where the source clip refers to nothing
    uint32_t sourceTrackID;
    int64_t startPosition;     // in this track's edit units
    int64_t length;
};

struct Package {
    mxfUMID uid;
    char* name;
    mxfTimestamp creationDate;
    MXFList tracks;  // of Track
    // File source packages only.
    char* filename;
    int essenceType;
    EssenceInfo essenceInfo;
};

struct UserComment {
    char* name;
    char* value;
};

struct Locator {
    int64_t position;  // edit units of locatorEditRate
    char* comment;
    int color;         // LocatorColor
};

enum { MAX_LOCATORS = 128 };

struct PackageDefinitions {
    Package* materialPackage;
    MXFList fileSourcePackages;  // of Package, in order of creation
    Package* tapeSourcePackage;
    MXFList userComments;        // of UserComment, unique names, in order of first setting
    mxfRational locatorEditRate;
    MXFList locators;            // of Locator, by position ascending, at most MAX_LOCATORS
};

int create_package_definitions(PackageDefinitions** definitions, const mxfRational* locatorEditRate);
void free_package_definitions(PackageDefinitions** definitions);

void init_essence_info(EssenceInfo* essenceInfo);

// A second material or tape source package replaces (and frees) the first.
int create_material_package(PackageDefinitions* definitions, const mxfUMID* uid, const char* name,
                            const mxfTimestamp* creationDate);
int create_file_source_package(PackageDefinitions* definitions, const mxfUMID* uid, const char* name,
                               const mxfTimestamp* creationDate, const char* filename, int essenceType,
                               const EssenceInfo* essenceInfo, Package** filePackage);
int create_tape_source_package(PackageDefinitions* definitions, const mxfUMID* uid, const char* name,
                               const mxfTimestamp* creationDate);

// A null value removes the comment of that name.
int set_user_comment(PackageDefinitions* definitions, const char* name, const char* value);
void clear_user_comments(PackageDefinitions* definitions);

// Inserts in position order after locators of equal position; past MAX_LOCATORS nothing is added.
int add_locator(PackageDefinitions* definitions, int64_t position, const char* comment, int color);
void clear_locators(PackageDefinitions* definitions);

int create_track(Package* package, uint32_t id, uint32_t number, const char* name, int isPicture,
                 const mxfRational* editRate, const mxfUMID* sourcePackageUID, uint32_t sourceTrackID,
                 int64_t startPosition, int64_t length, int64_t origin, Track** track);

// The aspect ratio of the first picture file package that has one, else the default.
int get_image_aspect_ratio(PackageDefinitions* definitions, const mxfRational* defaultImageAspectRatio,
                           mxfRational* imageAspectRatio);

void free_package_in_list(void* data);
void free_track_in_list(void* data);
void free_tagged_value_in_list(void* data);
void free_locator_in_list(void* data);
