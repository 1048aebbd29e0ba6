#pragma once

// A header-only Avid clip file written through the MXF layer with fixed identifiers and date, so
// that the information reader sees exactly what a test asks for: header partition pack and
// header metadata (Preface, material package, file package with its descriptor, a physical
// source with a timecode track).

#include <cstdint>
#include <string>
#include <vector>

#include "avid_mxf/mxf/mxf.h"

namespace info_fixture {

struct material_track {
    bool picture;
    uint32_t number;  // 0: no TrackNumber item
    mxfRational editRate;
    int64_t duration;
    int64_t fillerBefore;  // > 0: a Filler of that many edit units before the clip
    bool refersToFile;      // else the clip names another package
};

enum physical_kind { NO_PHYSICAL, TAPE, IMPORT };

struct clip {
    mxfUL operationalPattern = g_OPAtom_NTracks_NSourceClips_label;
    mxfUL container = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x0e, 0x04, 0x03, 0x01, 0x02, 0x06, 0x03, 0x03};
    const wchar_t* projectName = L"Project";  // null: no ProjectName
    bool hasProjectEditRate = true;
    mxfRational projectEditRate = {25, 1};
    const wchar_t* projectAttribute = nullptr;  // the "_PJ" mob attribute
    const wchar_t* comment = L"made by the reader test";  // a user comment "Comments"
    std::vector<material_track> tracks = {{true, 1, {25, 1}, 10, 0, true}};
    bool pictureDescriptor = true;  // else a WaveAudioDescriptor
    mxfUL pictureCoding = g_VC3Coding_label;
    int32_t resolutionID = 1252;  // 0: none
    int frameLayout = 0;          // -1: none
    mxfRational fileEditRate = {25, 1};
    int64_t startPosition = 0;
    physical_kind physical = TAPE;
    uint16_t timecodeBase = 25;
    int64_t startTimecode = 90000;
    const wchar_t* locator = nullptr;  // a NetworkLocator of the file descriptor
};

// The fixed package identifiers: 32 bytes of 0x11, 0x22 and 0x33.
mxfUMID material_uid();
mxfUMID file_uid();
mxfUMID physical_uid();

bool write_clip(const std::string& path, const clip& c);

}  // namespace info_fixture
