/*
 * Reads the header metadata of an Avid OP-Atom file into one flat AvidMXFFileInfo record and
 * prints such a record as text. ami_read_info opens the file, loads its metadata and lets
 * read_info walk through the preface and the material, file and physical packages, where values
 * found early, such as the file package UID and the edit rates, steer the later steps. File,
 * partition and metadata are held in a ReadState that is released after success and failure alike.
 * Strings and tagged values belong to the record until ami_free_info is called.
 */
#include "avid_mxf/avid_mxf_info.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "avid_mxf/mxf/mxf.h"

namespace {

// A failed step: its text on standard error when debugging, then the failure path.
#define AMI_CHECK(cmd)                                                                          \
    do {                                                                                     \
        if (!(cmd)) {                                                                        \
            if (printDebugError)                                                             \
                fprintf(stderr, "'%s' failed in %s, line %d\n", #cmd, __FILE__, __LINE__); \
            goto fail;                                                                       \
        }                                                                                    \
    } while (0)

// For functions that hold nothing of their own to release when they stop. Both macros expect a
// printDebugError variable in scope, and AMI_CHECK also a label named fail.
#define AMI_CHECK_ORET(cmd)                                                                     \
    do {                                                                                     \
        if (!(cmd)) {                                                                        \
            if (printDebugError)                                                             \
                fprintf(stderr, "'%s' failed in %s, line %d\n", #cmd, __FILE__, __LINE__); \
            return 0;                                                                        \
        }                                                                                    \
    } while (0)

// Indexed by AvidEssenceType, so the order must follow that enum. Row 0 also serves for a value
// outside the table.
const char* const ESSENCE_TYPE_STRINGS[] = {
    "not recognized", "MPEG 30",    "MPEG 40",    "MPEG 50",    "DV 25 411",  "DV 25 420",     "DV 50",
    "DV 100",         "20:1",       "2:1s",       "4:1s",       "15:1s",      "10:1",          "10:1m",
    "4:1m",           "3:1",        "2:1",        "1:1",        "1:1 10b",    "35:1p",         "28:1p",
    "14:1p",          "3:1p",       "2:1p",       "3:1m",       "8:1m",       "DNxHD 1235",    "DNxHD 1237",
    "DNxHD 1238",     "DNxHD 1241", "DNxHD 1242", "DNxHD 1243", "DNxHD 1250", "DNxHD 1251",    "DNxHD 1252",
    "DNxHD 1253",     "MPEG-4",     "XDCAM HD",   "AVC-Intra 100", "AVC-Intra 50", "PCM",
};
// Derived from the array, so the range check in essence_type_string keeps up when a row is added.
const int NUM_ESSENCE_TYPES = sizeof(ESSENCE_TYPE_STRINGS) / sizeof(ESSENCE_TYPE_STRINGS[0]);

// Layouts 0 to 4 are rows 1 to 5.
const char* const FRAME_LAYOUT_STRINGS[] = {
    "unknown layout", "full frame", "separate fields", "single field", "mixed field", "segmented frame",
};

// A DNxHD compression id has a different bit rate at each frame rate, and the common name carries
// that bit rate: 1237 is DNxHD 115 at 24000/1001, 120 at 25/1 and 145 at 30000/1001. A name can
// therefore be found only from type and rate together.
struct DNxHDTypeString {
    AvidEssenceType essenceType;
    mxfRational editRate;
    const char* name;
};

// Searched with the project edit rate. A pair that is not listed, such as 1235 at 50/1, falls back
// to the plain name in ESSENCE_TYPE_STRINGS.
const DNxHDTypeString DNXHD_TYPE_STRINGS[] = {
    {AVID_ESSENCE_DNXHD_1235, {24000, 1001}, "DNxHD 175x (1235)"},
    {AVID_ESSENCE_DNXHD_1237, {24000, 1001}, "DNxHD 115 (1237)"},
    {AVID_ESSENCE_DNXHD_1238, {24000, 1001}, "DNxHD 175 (1238)"},
    {AVID_ESSENCE_DNXHD_1250, {24000, 1001}, "DNxHD 90x (1250)"},
    {AVID_ESSENCE_DNXHD_1251, {24000, 1001}, "DNxHD 90 (1251)"},
    {AVID_ESSENCE_DNXHD_1252, {24000, 1001}, "DNxHD 60 (1252)"},
    {AVID_ESSENCE_DNXHD_1253, {24000, 1001}, "DNxHD 36 (1253)"},
    {AVID_ESSENCE_DNXHD_1235, {24, 1}, "DNxHD 175x (1235)"},
    {AVID_ESSENCE_DNXHD_1237, {24, 1}, "DNxHD 115 (1237)"},
    {AVID_ESSENCE_DNXHD_1238, {24, 1}, "DNxHD 175 (1238)"},
    {AVID_ESSENCE_DNXHD_1253, {24, 1}, "DNxHD 36 (1253)"},
    {AVID_ESSENCE_DNXHD_1235, {25, 1}, "DNxHD 185x (1235)"},
    {AVID_ESSENCE_DNXHD_1237, {25, 1}, "DNxHD 120 (1237)"},
    {AVID_ESSENCE_DNXHD_1238, {25, 1}, "DNxHD 185 (1238)"},
    {AVID_ESSENCE_DNXHD_1241, {25, 1}, "DNxHD 185x (1241)"},
    {AVID_ESSENCE_DNXHD_1242, {25, 1}, "DNxHD 120 (1242)"},
    {AVID_ESSENCE_DNXHD_1243, {25, 1}, "DNxHD 185 (1243)"},
    {AVID_ESSENCE_DNXHD_1250, {25, 1}, "DNxHD 90x (1250)"},
    {AVID_ESSENCE_DNXHD_1251, {25, 1}, "DNxHD 90 (1251)"},
    {AVID_ESSENCE_DNXHD_1252, {25, 1}, "DNxHD 60 (1252)"},
    {AVID_ESSENCE_DNXHD_1253, {25, 1}, "DNxHD 36 (1253)"},
    {AVID_ESSENCE_DNXHD_1235, {30000, 1001}, "DNxHD 220x (1235)"},
    {AVID_ESSENCE_DNXHD_1237, {30000, 1001}, "DNxHD 145 (1237)"},
    {AVID_ESSENCE_DNXHD_1238, {30000, 1001}, "DNxHD 220 (1238)"},
    {AVID_ESSENCE_DNXHD_1241, {30000, 1001}, "DNxHD 220x (1241)"},
    {AVID_ESSENCE_DNXHD_1242, {30000, 1001}, "DNxHD 145 (1242)"},
    {AVID_ESSENCE_DNXHD_1243, {30000, 1001}, "DNxHD 220 (1243)"},
    {AVID_ESSENCE_DNXHD_1250, {30000, 1001}, "DNxHD 110x (1250)"},
    {AVID_ESSENCE_DNXHD_1251, {30000, 1001}, "DNxHD 110 (1251)"},
    {AVID_ESSENCE_DNXHD_1252, {30000, 1001}, "DNxHD 75 (1252)"},
    {AVID_ESSENCE_DNXHD_1253, {30000, 1001}, "DNxHD 45 (1253)"},
    {AVID_ESSENCE_DNXHD_1250, {50, 1}, "DNxHD 185x (1250)"},
    {AVID_ESSENCE_DNXHD_1251, {50, 1}, "DNxHD 185 (1251)"},
    {AVID_ESSENCE_DNXHD_1252, {50, 1}, "DNxHD 120 (1252)"},
    {AVID_ESSENCE_DNXHD_1250, {60000, 1001}, "DNxHD 220x (1250)"},
    {AVID_ESSENCE_DNXHD_1251, {60000, 1001}, "DNxHD 220 (1251)"},
    {AVID_ESSENCE_DNXHD_1252, {60000, 1001}, "DNxHD 145 (1252)"},
};

// Label builders: S the SMPTE generic container, A the Avid container, then the picture codings.
#define GC_LABEL(b13, b14, b15) \
    {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x0d, 0x01, 0x03, 0x01, 0x02, b13, b14, b15}
#define AVID_LABEL(b13, b14, b15) \
    {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x0e, 0x04, 0x03, 0x01, 0x02, b13, b14, b15}
#define D10_CODING(b15) \
    {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x04, 0x01, 0x02, 0x02, 0x01, 0x02, 0x01, b15}
#define DV_CODING(b13, b14) \
    {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x04, 0x01, 0x02, 0x02, 0x02, b13, b14, 0x00}
#define MJPEG_CODING(b14, b15) \
    {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x0e, 0x04, 0x02, 0x01, 0x02, 0x01, b14, b15}
#define AVID_VC3_CODING \
    {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x0e, 0x04, 0x02, 0x01, 0x02, 0x04, 0x01, 0x00}
#define NO_LABEL {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}

// A row names an essence type by its container label, a picture coding label (null: none) that
// must match when requireCoding is set, and an Avid resolution id (0: any).
struct EssenceTypeMapEntry {
    AvidEssenceType essenceType;
    // Set where several types share one container label, so that the container alone does not
    // settle the type.
    int requireCoding;
    mxfUL essenceContainerLabel;
    mxfUL pictureCodingLabel;
    // Compared only when the file gives a non-zero id as well.
    int32_t avidResolutionID;
};

// Makes two rows that differ only in the coding label, because PAL and NTSC material is labelled
// differently. The container label is the same in each MJPEG row, hence requireCoding.
#define MJPEG_ROWS(type, palCoding14, palCoding15, ntscCoding14, ntscCoding15, resolution)                    \
    {type, 1, AVID_LABEL(0x01, 0x00, 0x00), MJPEG_CODING(palCoding14, palCoding15), resolution},           \
    {type, 1, AVID_LABEL(0x01, 0x00, 0x00), MJPEG_CODING(ntscCoding14, ntscCoding15), resolution}
// A null coding label can never pass the coding test, so find_essence_type accepts such a row only
// on the container together with an equal resolution id.
#define MJPEG_ROW_BY_RESOLUTION(type, resolution) {type, 1, AVID_LABEL(0x01, 0x00, 0x00), NO_LABEL, resolution}

// No rows for 1:1 10b, MPEG-4, XDCAM HD, AVC-Intra 100 and 50, or uncompressed 720p 60: their
// container and coding labels are not among those this code knows, so such files read as
// "not recognized" rather than by a guessed label.
const EssenceTypeMapEntry ESSENCE_TYPE_MAP[] = {
    // D-10 picture only, 625/50 then 525/60.
    {AVID_ESSENCE_MPEG_30, 0, GC_LABEL(0x01, 0x05, 0x7f), D10_CODING(0x05), 0},
    {AVID_ESSENCE_MPEG_30, 0, GC_LABEL(0x01, 0x06, 0x7f), D10_CODING(0x06), 0},
    {AVID_ESSENCE_MPEG_40, 0, GC_LABEL(0x01, 0x03, 0x7f), D10_CODING(0x03), 0},
    {AVID_ESSENCE_MPEG_40, 0, GC_LABEL(0x01, 0x04, 0x7f), D10_CODING(0x04), 0},
    {AVID_ESSENCE_MPEG_50, 0, GC_LABEL(0x01, 0x01, 0x7f), D10_CODING(0x01), 0},
    {AVID_ESSENCE_MPEG_50, 0, GC_LABEL(0x01, 0x02, 0x7f), D10_CODING(0x02), 0},
    // DV clip wrapped: IEC and DV-based 25, DV-based 50, DV-based 100.
    {AVID_ESSENCE_DV_25_411, 0, GC_LABEL(0x02, 0x01, 0x02), DV_CODING(0x01, 0x01), 0},
    {AVID_ESSENCE_DV_25_420, 0, GC_LABEL(0x02, 0x02, 0x02), DV_CODING(0x01, 0x02), 0},
    {AVID_ESSENCE_DV_25_411, 0, GC_LABEL(0x02, 0x40, 0x02), DV_CODING(0x02, 0x01), 0},
    {AVID_ESSENCE_DV_25_411, 0, GC_LABEL(0x02, 0x41, 0x02), DV_CODING(0x02, 0x02), 0},
    {AVID_ESSENCE_DV_50, 0, GC_LABEL(0x02, 0x50, 0x02), DV_CODING(0x02, 0x03), 0},
    {AVID_ESSENCE_DV_50, 0, GC_LABEL(0x02, 0x51, 0x02), DV_CODING(0x02, 0x04), 0},
    {AVID_ESSENCE_DV_100, 0, GC_LABEL(0x02, 0x60, 0x02), DV_CODING(0x02, 0x05), 0},
    {AVID_ESSENCE_DV_100, 0, GC_LABEL(0x02, 0x61, 0x02), DV_CODING(0x02, 0x06), 0},
    {AVID_ESSENCE_DV_100, 0, GC_LABEL(0x02, 0x62, 0x02), DV_CODING(0x02, 0x07), 0},
    {AVID_ESSENCE_DV_100, 0, GC_LABEL(0x02, 0x63, 0x02), DV_CODING(0x02, 0x08), 0},
    // Avid MJPEG: PAL then NTSC coding; resolutions without a known coding label go by id alone.
    MJPEG_ROWS(AVID_ESSENCE_MJPEG_10_1, 0x01, 0x04, 0x01, 0x03, 75),
    MJPEG_ROWS(AVID_ESSENCE_MJPEG_2_1, 0x01, 0x08, 0x01, 0x07, 76),
    MJPEG_ROWS(AVID_ESSENCE_MJPEG_3_1, 0x01, 0x06, 0x01, 0x05, 77),
    MJPEG_ROWS(AVID_ESSENCE_MJPEG_15_1S, 0x02, 0x02, 0x02, 0x01, 78),
    MJPEG_ROW_BY_RESOLUTION(AVID_ESSENCE_MJPEG_4_1S, 79),
    MJPEG_ROW_BY_RESOLUTION(AVID_ESSENCE_MJPEG_2_1S, 80),
    MJPEG_ROWS(AVID_ESSENCE_MJPEG_20_1, 0x01, 0x02, 0x01, 0x01, 82),
    MJPEG_ROW_BY_RESOLUTION(AVID_ESSENCE_MJPEG_3_1P, 97),
    MJPEG_ROW_BY_RESOLUTION(AVID_ESSENCE_MJPEG_2_1P, 98),
    MJPEG_ROW_BY_RESOLUTION(AVID_ESSENCE_MJPEG_35_1P, 102),
    MJPEG_ROW_BY_RESOLUTION(AVID_ESSENCE_MJPEG_14_1P, 103),
    MJPEG_ROW_BY_RESOLUTION(AVID_ESSENCE_MJPEG_28_1P, 104),
    MJPEG_ROWS(AVID_ESSENCE_MJPEG_10_1M, 0x04, 0x02, 0x04, 0x01, 110),
    MJPEG_ROW_BY_RESOLUTION(AVID_ESSENCE_MJPEG_4_1M, 111),
    MJPEG_ROW_BY_RESOLUTION(AVID_ESSENCE_MJPEG_8_1M, 112),
    MJPEG_ROW_BY_RESOLUTION(AVID_ESSENCE_MJPEG_3_1M, 113),
    // Uncompressed 4:2:2 clip wrapped: SD 625/50i and 525/59.94i, HD 1080i 50 and 59.94, 720p 50 and 59.94.
    {AVID_ESSENCE_UNC_1_1, 0, GC_LABEL(0x05, 0x01, 0x06), NO_LABEL, 170},
    {AVID_ESSENCE_UNC_1_1, 0, GC_LABEL(0x05, 0x01, 0x02), NO_LABEL, 170},
    {AVID_ESSENCE_UNC_1_1, 0, GC_LABEL(0x05, 0x02, 0x2a), NO_LABEL, 0},
    {AVID_ESSENCE_UNC_1_1, 0, GC_LABEL(0x05, 0x02, 0x3a), NO_LABEL, 0},
    {AVID_ESSENCE_UNC_1_1, 0, GC_LABEL(0x05, 0x03, 0x1a), NO_LABEL, 0},
    {AVID_ESSENCE_UNC_1_1, 0, GC_LABEL(0x05, 0x03, 0x22), NO_LABEL, 0},
    // DNxHD clip wrapped: the Avid container of each compression id.
    {AVID_ESSENCE_DNXHD_1235, 0, AVID_LABEL(0x06, 0x01, 0x01), AVID_VC3_CODING, 1235},
    {AVID_ESSENCE_DNXHD_1237, 0, AVID_LABEL(0x06, 0x01, 0x02), AVID_VC3_CODING, 1237},
    {AVID_ESSENCE_DNXHD_1238, 0, AVID_LABEL(0x06, 0x01, 0x03), AVID_VC3_CODING, 1238},
    {AVID_ESSENCE_DNXHD_1241, 0, AVID_LABEL(0x06, 0x02, 0x01), AVID_VC3_CODING, 1241},
    {AVID_ESSENCE_DNXHD_1242, 0, AVID_LABEL(0x06, 0x02, 0x02), AVID_VC3_CODING, 1242},
    {AVID_ESSENCE_DNXHD_1243, 0, AVID_LABEL(0x06, 0x02, 0x03), AVID_VC3_CODING, 1243},
    {AVID_ESSENCE_DNXHD_1250, 0, AVID_LABEL(0x06, 0x03, 0x01), AVID_VC3_CODING, 1250},
    {AVID_ESSENCE_DNXHD_1251, 0, AVID_LABEL(0x06, 0x03, 0x02), AVID_VC3_CODING, 1251},
    {AVID_ESSENCE_DNXHD_1252, 0, AVID_LABEL(0x06, 0x03, 0x03), AVID_VC3_CODING, 1252},
    {AVID_ESSENCE_DNXHD_1253, 0, AVID_LABEL(0x06, 0x01, 0x04), AVID_VC3_CODING, 1253},
    // PCM: BWF and AES3 clip wrapped.
    {AVID_ESSENCE_PCM, 0, GC_LABEL(0x06, 0x02, 0x00), NO_LABEL, 0},
    {AVID_ESSENCE_PCM, 0, GC_LABEL(0x06, 0x04, 0x00), NO_LABEL, 0},
};

#undef MJPEG_ROWS
#undef MJPEG_ROW_BY_RESOLUTION
#undef GC_LABEL
#undef AVID_LABEL
#undef D10_CODING
#undef DV_CODING
#undef MJPEG_CODING
#undef AVID_VC3_CODING
#undef NO_LABEL

// Size of the array in TrackRuns. open_run does not test it and relies on its callers to do so.
const int MAX_TRACK_RUNS = 32;
// Room for the finished text and its terminator; build_tracks_string cuts off a longer list.
const size_t TRACKS_STRING_SIZE = 256;

// A block of consecutive track numbers, inclusive at both ends. The ends are int64 although track
// numbers are uint32, so first - 1 and last + 1 do not wrap at 0 and 4294967295.
struct TrackRun {
    int64_t first;
    int64_t last;
};

struct TrackRuns {
    TrackRun runs[MAX_TRACK_RUNS];
    int numRuns;
};

// Makes room at index by moving the later runs up one place, then starts a run holding a single
// number. numRuns must be below MAX_TRACK_RUNS on entry. With index equal to numRuns nothing is
// moved and the run is appended.
void open_run(TrackRuns* runs, int index, int64_t number)
{
    memmove(&runs->runs[index + 1], &runs->runs[index], (size_t)(runs->numRuns - index) * sizeof(TrackRun));
    runs->runs[index].first = number;
    runs->runs[index].last = number;
    runs->numRuns++;
}

// Keeps the runs sorted and disjoint; a number that would need a 33rd run is left out.
void insert_track_number(TrackRuns* runs, uint32_t trackNumber)
{
    const int64_t number = trackNumber;
    // Goes through the runs from low to high; the first one that contains the number, touches it
    // or lies beyond it settles the case. With runs 1-2 and 4, inserting 3 extends the first run
    // to 1-3, finds that the next one starts at 4 and merges the two into 1-4.
    for (int i = 0; i < runs->numRuns; i++) {
        TrackRun* run = &runs->runs[i];
        // At least one number is missing between this run and the new number, and the earlier runs
        // did not touch it either, so it needs a run of its own at this place.
        if (number < run->first - 1) {
            if (runs->numRuns < MAX_TRACK_RUNS)
                open_run(runs, i, number);
            return;
        }
        // No merge with the run before is needed: had the number touched the end of that run, the
        // previous pass would have returned.
        if (number == run->first - 1) {
            run->first = number;
            return;
        }
        if (number == run->last + 1) {
            run->last = number;
            if (i + 1 < runs->numRuns && runs->runs[i + 1].first == number + 1) {
                run->last = runs->runs[i + 1].last;
                // Closes the hole left by the merged run. There is a run at i + 1 here, so numRuns
                // - i - 2 is at least 0; it is 0 when the merged run was the last.
                memmove(&runs->runs[i + 1], &runs->runs[i + 2], (size_t)(runs->numRuns - i - 2) * sizeof(TrackRun));
                runs->numRuns--;
            }
            return;
        }
        // A number that is already covered changes nothing, so tracks sharing a number show up
        // once.
        if (number >= run->first && number <= run->last)
            return;
    }
    // The number lies beyond all runs, or there are none yet, so a new run goes at the end.
    if (runs->numRuns < MAX_TRACK_RUNS)
        open_run(runs, runs->numRuns, number);
}

// Writes one run into str (size bytes left) and returns the characters stored.
size_t get_range_string(char* str, size_t size, int isFirst, int isVideo, const TrackRun* run)
{
    // The first run is led by V or A and later ones by a comma: picture runs 1 and 3-5 give "V1"
    // and then ",3-5".
    size_t len = 0;
    int n = isFirst ? snprintf(str, size, "%s", isVideo ? "V" : "A") : snprintf(str, size, ",");
    // snprintf returns the length it wanted to write, not what it stored. Clamping to size - 1
    // keeps str + len on the terminator and leaves size - len at 1 or more for the next call.
    if (n > 0)
        len = (size_t)n < size ? (size_t)n : size - 1;
    if (run->first == run->last)
        n = snprintf(str + len, size - len, "%" PRId64, run->first);
    else
        n = snprintf(str + len, size - len, "%" PRId64 "-%" PRId64, run->first, run->last);
    if (n > 0)
        len += (size_t)n < size - len ? (size_t)n : size - len - 1;
    return len;
}

// The picture runs, " ", the sound runs; writing stops when 3 bytes or fewer remain.
void build_tracks_string(const TrackRuns* videoRuns, const TrackRuns* audioRuns, char* str, size_t size)
{
    // Picture run 1 with sound runs 1-2 and 4 gives "V1 A1-2,4". len stays below size throughout,
    // so the unsigned size - len cannot wrap. With no runs at all the result is an empty string.
    size_t len = 0;
    str[0] = '\0';
    for (int i = 0; i < videoRuns->numRuns && size - len > 3; i++)
        len += get_range_string(str + len, size - len, i == 0, 1, &videoRuns->runs[i]);
    // The space only separates the two kinds, so it is written when both are present.
    if (videoRuns->numRuns > 0 && audioRuns->numRuns > 0 && size - len > 3) {
        str[len++] = ' ';
        str[len] = '\0';
    }
    for (int i = 0; i < audioRuns->numRuns && size - len > 3; i++)
        len += get_range_string(str + len, size - len, i == 0, 0, &audioRuns->runs[i]);
}

// Rounds as the reader does everywhere: add 0.5 and truncate; 0 for a value outside int64.
int round_to_int64(double value, int64_t* result)
{
    // A rate of 30000/1001, about 29.97, gives 30. The bounds of 9.2e18 lie just inside the int64
    // range of about 9.22e18, so the cast is defined for each value that gets through, and
    // isfinite stops NaN and infinity. On failure *result is not written.
    const double rounded = value + 0.5;
    if (!std::isfinite(rounded) || rounded <= -9.2e18 || rounded >= 9.2e18)
        return 0;
    *result = (int64_t)rounded;
    return 1;
}

// value in edit units of `from` converted to edit units of `to`. A zero rate, or a result
// outside int64, skips the conversion and keeps the value.
int64_t convert_length(int64_t value, const mxfRational* from, const mxfRational* to)
{
    // The value is scaled by to / from: 480000 samples at 48000/1 become 480000 * 25 * 1 / (48000
    // * 1) = 250 at 25/1. A zero numerator in from or a zero denominator in to makes the divisor 0
    // and is caught by that test.
    const double divisor = (double)from->numerator * to->denominator;
    int64_t result;
    if (from->denominator == 0 || to->numerator == 0 || divisor == 0)
        return value;
    if (!round_to_int64((double)value * to->numerator * from->denominator / divisor, &result))
        return value;
    return result;
}

// Allocates a new UTF-8 string that the caller must free. *str is overwritten without being freed,
// so it must not hold a string on entry; get_string_value is the one that replaces an existing
// string.
int convert_string(const mxfUTF16Char* utf16Str, char** str, int printDebugError)
{
    size_t utf8Len = mxf_utf16_to_utf8(NULL, utf16Str, 0);
    AMI_CHECK_ORET(utf8Len != (size_t)(-1));
    AMI_CHECK_ORET((*str = (char*)malloc(utf8Len + 1)) != NULL);
    mxf_utf16_to_utf8(*str, utf16Str, utf8Len + 1);
    return 1;
}

// Replaces *str with the set's UTF-16 string item; on failure *str is left as it was.
int get_string_value(MXFMetadataSet* set, const mxfKey* itemKey, char** str, int printDebugError)
{
    uint16_t size;
    mxfUTF16Char* utf16Str = NULL;
    char* result = NULL;
    // The size is a count of characters and not of bytes, hence the multiplication in the
    // allocation below.
    AMI_CHECK(mxf_get_utf16string_item_size(set, itemKey, &size));
    // A size of 0 is treated as a failure, not as an empty string.
    AMI_CHECK(size > 0);
    AMI_CHECK((utf16Str = (mxfUTF16Char*)malloc(size * sizeof(mxfUTF16Char))) != NULL);
    AMI_CHECK(mxf_get_utf16string_item(set, itemKey, utf16Str));
    AMI_CHECK(convert_string(utf16Str, &result, printDebugError));
    free(utf16Str);
    // The old string is given up only here, once nothing can fail any more. convert_string is the
    // last step that can fail, so the fail path has just utf16Str to release.
    free(*str);
    *str = result;
    return 1;

fail:
    free(utf16Str);
    return 0;
}

// Releases an array that was filled only in part as well: the arrays come from calloc, so fields
// not reached are null, which free ignores. *values is cleared, so a second call does nothing.
// count must not be larger than the number of entries allocated.
void free_tagged_values(AvidTaggedValue** values, int count)
{
    if (*values == NULL)
        return;
    for (int i = 0; i < count; i++) {
        AvidTaggedValue* value = &(*values)[i];
        free(value->name);
        free(value->value);
        if (value->attributes != NULL) {
            for (int j = 0; j < value->numAttributes; j++) {
                free(value->attributes[j].name);
                free(value->attributes[j].value);
            }
            free(value->attributes);
        }
    }
    free(*values);
    *values = NULL;
}

// Fills the attributes of one tagged value. On failure the pairs read so far stay in value, and
// the caller releases them together with the rest of its array.
int get_tagged_value_attributes(MXFMetadataSet* taggedValueSet, AvidTaggedValue* value, int printDebugError)
{
    MXFList* names = NULL;
    MXFList* values = NULL;
    MXFListIterator nameIter;
    MXFListIterator valueIter;
    long count;
    int i = 0;
    // Yields two parallel lists, in which a name and its value have the same position.
    CHK_OFAIL(mxf_avid_read_string_tagged_values(taggedValueSet, &MXF_ITEM_K(TaggedValue, TaggedValueAttributeList),
                                                 &names, &values));
    count = mxf_get_list_length(names);
    CHK_OFAIL(count >= 0 && count <= INT32_MAX);
    if (count > 0)
        CHK_OFAIL((value->attributes = (AvidNameValuePair*)calloc((size_t)count, sizeof(AvidNameValuePair))) != NULL);
    // Set before the strings are converted, so that free_tagged_values covers the whole array if
    // one of the conversions below fails.
    value->numAttributes = (int)count;
    mxf_initialise_list_iter(&nameIter, names);
    mxf_initialise_list_iter(&valueIter, values);
    // The two iterators move in step. Should there be fewer values than names, the loop ends early
    // and the remaining pairs keep null strings, which are printed as empty.
    while (i < count && mxf_next_list_iter_element(&nameIter) && mxf_next_list_iter_element(&valueIter)) {
        CHK_OFAIL(convert_string((mxfUTF16Char*)mxf_get_iter_element(&nameIter), &value->attributes[i].name,
                                 printDebugError));
        CHK_OFAIL(convert_string((mxfUTF16Char*)mxf_get_iter_element(&valueIter), &value->attributes[i].value,
                                 printDebugError));
        i++;
    }
    mxf_free_list(&names);
    mxf_free_list(&values);
    return 1;

fail:
    mxf_free_list(&names);
    mxf_free_list(&values);
    return 0;
}

// The tagged values of the package's array item; on failure nothing is kept and 0 returned.
int get_package_tagged_values(MXFMetadataSet* packageSet, const mxfKey* itemKey, int* numTaggedValues,
                              AvidTaggedValue** taggedValues, int printDebugError)
{
    MXFArrayItemIterator iter;
    uint8_t* element;
    uint32_t elementLength;
    uint32_t count;
    AvidTaggedValue* values = NULL;
    int index = 0;
    CHK_OFAIL(mxf_get_array_item_count(packageSet, itemKey, &count));
    CHK_OFAIL(count <= INT32_MAX);
    // An empty array is a success that leaves both outputs untouched; ami_read_info has set them
    // to zero beforehand.
    if (count == 0)
        return 1;
    CHK_OFAIL((values = (AvidTaggedValue*)calloc(count, sizeof(AvidTaggedValue))) != NULL);
    CHK_OFAIL(mxf_initialise_array_item_iterator(packageSet, itemKey, &iter));
    while (index < (int)count && mxf_next_array_item_element(&iter, &element, &elementLength)) {
        MXFMetadataSet* taggedValueSet;
        mxfUTF16Char* name = NULL;
        mxfUTF16Char* value = NULL;
        // Each element has to be a strong reference, which is the UUID of the set it refers to; an
        // element of another length fails the read.
        CHK_OFAIL(elementLength == mxfUUID_extlen);
        CHK_OFAIL(mxf_get_strongref(packageSet->headerMetadata, element, &taggedValueSet));
        CHK_OFAIL(mxf_avid_read_string_tagged_value(taggedValueSet, &name, &value));
        // The result is kept in a variable so that name and value can be freed before it is
        // checked; otherwise a failed conversion would leak them. A string already converted sits
        // in values and is released along with it.
        const int converted = convert_string(name, &values[index].name, printDebugError) &&
                              convert_string(value, &values[index].value, printDebugError);
        free(name);
        free(value);
        CHK_OFAIL(converted);
        // Attributes are a second level of name and value pairs, and a tagged value may have none.
        if (mxf_have_item(taggedValueSet, &MXF_ITEM_K(TaggedValue, TaggedValueAttributeList)))
            CHK_OFAIL(get_tagged_value_attributes(taggedValueSet, &values[index], printDebugError));
        index++;
    }
    *numTaggedValues = index;
    *taggedValues = values;
    return 1;

fail:
    // Passes count and not index, so that the entry being filled at the time of the failure is
    // released too.
    free_tagged_values(&values, (int)count);
    return 0;
}

// The track's only component when it is of class setKey: the Sequence reference itself, or
// the single component of a Sequence.
int get_single_track_component(MXFMetadataSet* trackSet, const mxfKey* setKey, MXFMetadataSet** componentSet,
                               int printDebugError)
{
    MXFMetadataSet* sequenceSet;
    MXFMetadataSet* component;
    uint32_t count;
    uint8_t* element;
    AMI_CHECK_ORET(mxf_get_strongref_item(trackSet, &MXF_ITEM_K(GenericTrack, Sequence), &sequenceSet));
    if (mxf_set_is_subclass_of(sequenceSet, &MXF_SET_K(Sequence))) {
        AMI_CHECK_ORET(mxf_get_array_item_count(sequenceSet, &MXF_ITEM_K(Sequence, StructuralComponents), &count));
        // No component, or more than one, is an ordinary case: 0 is returned without a debug
        // message, and the callers go on to the next track. The class test at the end behaves in
        // the same way.
        if (count != 1)
            return 0;
        AMI_CHECK_ORET(
            mxf_get_array_item_element(sequenceSet, &MXF_ITEM_K(Sequence, StructuralComponents), 0, &element));
        AMI_CHECK_ORET(mxf_get_strongref(trackSet->headerMetadata, element, &component));
    } else {
        component = sequenceSet;
    }
    if (!mxf_set_is_subclass_of(component, setKey))
        return 0;
    *componentSet = component;
    return 1;
}

// The track's kind: 1 with *isPicture set for a picture or sound track, 0 for any other or an
// unresolved data definition.
int get_track_kind(MXFHeaderMetadata* headerMetadata, const mxfUL* dataDef, int* isPicture)
{
    // The value in the track may refer to its definition indirectly, so it is resolved to a label
    // before being tested. Timecode and event tracks give 0, and the callers pass over them.
    mxfUL resolved;
    if (!mxf_avid_get_data_def(headerMetadata, dataDef, &resolved) ||
        (!mxf_is_picture(&resolved) && !mxf_is_sound(&resolved)))
        return 0;
    *isPicture = mxf_is_picture(&resolved);
    return 1;
}

// A set of another class, or a clip whose package ID is missing or unreadable, counts as no match
// and not as an error. The class is tested first, so the item is looked up only on source clips.
int is_source_clip_of(MXFMetadataSet* set, const mxfUMID* packageUID)
{
    mxfUMID sourcePackageID;
    return mxf_set_is_subclass_of(set, &MXF_SET_K(SourceClip)) &&
           mxf_get_umid_item(set, &MXF_ITEM_K(SourceClip, SourcePackageID), &sourcePackageID) &&
           mxf_equals_umid(&sourcePackageID, packageUID);
}

// The material track's component that refers to the file package: its package UID (null when
// none does), its duration and the durations before it.
int find_file_segment(MXFMetadataSet* trackSet, const mxfUMID* fileUID, mxfUMID* packageUID,
                      int64_t* segmentDuration, int64_t* segmentOffset)
{
    MXFHeaderMetadata* headerMetadata = trackSet->headerMetadata;
    MXFMetadataSet* sequenceSet;
    MXFArrayItemIterator iter;
    uint8_t* element;
    uint32_t elementLength;
    int64_t offset = 0;
    *packageUID = g_Null_UMID;
    CHK_ORET(mxf_get_strongref_item(trackSet, &MXF_ITEM_K(GenericTrack, Sequence), &sequenceSet));
    // The track refers to a bare SourceClip without a Sequence around it. Its package UID is
    // returned whichever package it names, so the caller still has to compare it with that of the
    // file.
    if (mxf_set_is_subclass_of(sequenceSet, &MXF_SET_K(SourceClip))) {
        CHK_ORET(mxf_get_umid_item(sequenceSet, &MXF_ITEM_K(SourceClip, SourcePackageID), packageUID));
        CHK_ORET(mxf_get_length_item(sequenceSet, &MXF_ITEM_K(StructuralComponent, Duration), segmentDuration));
        *segmentOffset = 0;
        return 1;
    }
    CHK_ORET(mxf_initialise_array_item_iterator(sequenceSet, &MXF_ITEM_K(Sequence, StructuralComponents), &iter));
    while (mxf_next_array_item_element(&iter, &element, &elementLength)) {
        MXFMetadataSet* component;
        int64_t duration;
        int found = 0;
        // A component that cannot be resolved is passed over and adds nothing to the offset.
        if (elementLength != mxfUUID_extlen || !mxf_get_strongref(headerMetadata, element, &component))
            continue;
        CHK_ORET(mxf_get_length_item(component, &MXF_ITEM_K(StructuralComponent, Duration), &duration));
        // An essence group holds alternative versions of the same stretch of the track, so one
        // matching choice is enough. The duration used is that of the group, not of the choice.
        if (mxf_set_is_subclass_of(component, &MXF_SET_K(EssenceGroup))) {
            MXFArrayItemIterator choices;
            uint8_t* choice;
            uint32_t choiceLength;
            CHK_ORET(mxf_initialise_array_item_iterator(component, &MXF_ITEM_K(EssenceGroup, Choices), &choices));
            while (!found && mxf_next_array_item_element(&choices, &choice, &choiceLength)) {
                MXFMetadataSet* choiceSet;
                found = choiceLength == mxfUUID_extlen && mxf_get_strongref(headerMetadata, choice, &choiceSet) &&
                        is_source_clip_of(choiceSet, fileUID);
            }
        } else {
            found = is_source_clip_of(component, fileUID);
        }
        if (found) {
            *packageUID = *fileUID;
            *segmentDuration = duration;
            *segmentOffset = offset;
            return 1;
        }
        // Sums the components before the match: with lengths 100 and 50 ahead of it, the offset is
        // 150. Durations come from the file, so a sum outside int64 fails here instead of
        // wrapping.
        CHK_ORET(!__builtin_add_overflow(offset, duration, &offset));
    }
    // Finding nothing is still a success; the caller can tell from the null UMID in *packageUID.
    return 1;
}

// Longest track so far, in its own edit units and rate.
struct LongestTrack {
    // Stays as read from the file, so that rounding does not build up from one comparison to the
    // next.
    int64_t duration;
    mxfRational editRate;
};

// Gathers what is acquired while reading, so that one call can release it wherever the read
// stopped. It must be zeroed before use. The three lists are working space that the readers also
// free themselves once they are done with them.
struct ReadState {
    MXFFile* mxfFile;
    MXFPartition* headerPartition;
    MXFDataModel* dataModel;
    MXFHeaderMetadata* headerMetadata;
    MXFList* setList;
    MXFList* names;
    MXFList* values;
};

// Also runs after a failed read, when later members are still null. The header metadata goes
// before the data model it was created with, and the file is closed last.
void free_read_state(ReadState* state)
{
    mxf_free_list(&state->setList);
    mxf_free_list(&state->names);
    mxf_free_list(&state->values);
    mxf_free_header_metadata(&state->headerMetadata);
    mxf_free_data_model(&state->dataModel);
    mxf_free_partition(&state->headerPartition);
    mxf_file_close(&state->mxfFile);
}

int read_descriptor(MXFMetadataSet* descriptorSet, AvidMXFFileInfo* info, int32_t* avidResolutionID,
                    int printDebugError)
{
    if (mxf_set_is_subclass_of(descriptorSet, &MXF_SET_K(GenericPictureEssenceDescriptor))) {
        // Pairs each size item with its field in the record, so that one loop can read them all.
        // Each is optional, and an absent one leaves the 0 set by ami_read_info.
        const struct {
            const mxfKey* key;
            uint32_t* value;
        } sizes[] = {
            {&MXF_ITEM_K(GenericPictureEssenceDescriptor, StoredWidth), &info->storedWidth},
            {&MXF_ITEM_K(GenericPictureEssenceDescriptor, StoredHeight), &info->storedHeight},
            {&MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayWidth), &info->displayWidth},
            {&MXF_ITEM_K(GenericPictureEssenceDescriptor, DisplayHeight), &info->displayHeight},
        };
        if (mxf_have_item(descriptorSet, &MXF_ITEM_K(GenericPictureEssenceDescriptor, AspectRatio)))
            AMI_CHECK_ORET(mxf_get_rational_item(
                descriptorSet, &MXF_ITEM_K(GenericPictureEssenceDescriptor, AspectRatio), &info->aspectRatio));
        // When the item is absent, frameLayout keeps its initial 255, since 0 is a layout of its
        // own.
        if (mxf_have_item(descriptorSet, &MXF_ITEM_K(GenericPictureEssenceDescriptor, FrameLayout)))
            AMI_CHECK_ORET(mxf_get_uint8_item(descriptorSet, &MXF_ITEM_K(GenericPictureEssenceDescriptor, FrameLayout),
                                              &info->frameLayout));
        for (const auto& size : sizes) {
            if (mxf_have_item(descriptorSet, size.key))
                AMI_CHECK_ORET(mxf_get_uint32_item(descriptorSet, size.key, size.value));
        }
        // Handed back separately because it only helps to find the essence type and has no field
        // in the record.
        if (mxf_have_item(descriptorSet, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ResolutionID)))
            AMI_CHECK_ORET(mxf_get_int32_item(descriptorSet, &MXF_ITEM_K(GenericPictureEssenceDescriptor, ResolutionID),
                                              avidResolutionID));
        if (mxf_have_item(descriptorSet, &MXF_ITEM_K(GenericPictureEssenceDescriptor, PictureEssenceCoding)))
            AMI_CHECK_ORET(mxf_get_ul_item(descriptorSet,
                                           &MXF_ITEM_K(GenericPictureEssenceDescriptor, PictureEssenceCoding),
                                           &info->pictureCodingLabel));
    } else if (mxf_set_is_subclass_of(descriptorSet, &MXF_SET_K(GenericSoundEssenceDescriptor))) {
        if (mxf_have_item(descriptorSet, &MXF_ITEM_K(GenericSoundEssenceDescriptor, AudioSamplingRate)))
            AMI_CHECK_ORET(mxf_get_rational_item(descriptorSet,
                                                 &MXF_ITEM_K(GenericSoundEssenceDescriptor, AudioSamplingRate),
                                                 &info->audioSamplingRate));
        if (mxf_have_item(descriptorSet, &MXF_ITEM_K(GenericSoundEssenceDescriptor, QuantizationBits)))
            AMI_CHECK_ORET(mxf_get_uint32_item(descriptorSet,
                                               &MXF_ITEM_K(GenericSoundEssenceDescriptor, QuantizationBits),
                                               &info->quantizationBits));
        if (mxf_have_item(descriptorSet, &MXF_ITEM_K(GenericSoundEssenceDescriptor, ChannelCount)))
            AMI_CHECK_ORET(mxf_get_uint32_item(descriptorSet, &MXF_ITEM_K(GenericSoundEssenceDescriptor, ChannelCount),
                                               &info->channelCount));
    }
    // A descriptor that is neither picture nor sound is not an error; its fields in the record
    // stay at their initial values.
    return 1;
}

// The material package's picture and sound tracks: counts, track string, the longest track,
// and the track whose sequence refers to the file package.
int read_material_tracks(MXFHeaderMetadata* headerMetadata, MXFMetadataSet* materialPackageSet,
                         AvidMXFFileInfo* info, int printDebugError)
{
    MXFArrayItemIterator iter;
    MXFMetadataSet* trackSet;
    TrackRuns videoRuns;
    TrackRuns audioRuns;
    // A track of length 0 or more takes the place of this start value, because the comparison
    // below accepts equality. The rate of 25/1 only gives the first conversion something valid to
    // convert to.
    LongestTrack longest = {0, {25, 1}};
    char tracksString[TRACKS_STRING_SIZE];
    videoRuns.numRuns = 0;
    audioRuns.numRuns = 0;

    AMI_CHECK_ORET(mxf_uu_get_package_tracks(materialPackageSet, &iter));
    while (mxf_uu_next_track(headerMetadata, &iter, &trackSet)) {
        mxfUL dataDef;
        int isPicture;
        uint32_t trackNumber = 0;
        mxfRational editRate;
        int64_t duration;
        mxfUMID packageUID;
        int64_t segmentDuration = 0;
        int64_t segmentOffset = 0;
        AMI_CHECK_ORET(mxf_uu_get_track_datadef(trackSet, &dataDef));
        // Timecode and descriptive tracks are neither counted nor measured.
        if (!get_track_kind(headerMetadata, &dataDef, &isPicture))
            continue;
        if (isPicture)
            info->numVideoTracks++;
        else
            info->numAudioTracks++;
        // A track without a number is included in the counts above but is missing from the track
        // string, and its trackNumber stays 0.
        if (mxf_have_item(trackSet, &MXF_ITEM_K(GenericTrack, TrackNumber))) {
            AMI_CHECK_ORET(mxf_get_uint32_item(trackSet, &MXF_ITEM_K(GenericTrack, TrackNumber), &trackNumber));
            insert_track_number(isPicture ? &videoRuns : &audioRuns, trackNumber);
        }
        AMI_CHECK_ORET(mxf_get_rational_item(trackSet, &MXF_ITEM_K(Track, EditRate), &editRate));
        AMI_CHECK_ORET(mxf_uu_get_track_duration(trackSet, &duration));

        // a <= b rather than a - b < 1: durations come from the file and may be any int64.
        if (longest.duration <= convert_length(duration, &editRate, &longest.editRate)) {
            // Lengths are compared in the units of the longest so far. With 250 frames at 25/1
            // held, a sound track of 480000 samples at 48000/1 converts to 250 and, being equal,
            // takes over.
            longest.duration = duration;
            longest.editRate = editRate;
        }
        // Applies only when the preface gave no project rate, which leaves both parts at 0. The
        // first picture track then supplies it, and later ones find it set.
        if (info->projectEditRate.numerator == 0 && info->projectEditRate.denominator == 0 && isPicture)
            info->projectEditRate = editRate;

        AMI_CHECK_ORET(find_file_segment(trackSet, &info->fileSourcePackageUID, &packageUID, &segmentDuration,
                                         &segmentOffset));
        // This is the track whose essence the file holds, so its values become those of the
        // record. Tracks fed by other files come back with a different or a null UID and add only
        // to the counts, the track string and the longest length.
        if (mxf_equals_umid(&packageUID, &info->fileSourcePackageUID)) {
            info->isVideo = isPicture;
            info->editRate = editRate;
            info->trackDuration = duration;
            info->trackNumber = trackNumber;
            info->segmentDuration = segmentDuration;
            info->segmentOffset = segmentOffset;
        }
    }

    // Done after the loop, because the project rate may have been found only there. With sound
    // tracks alone and no rate in the preface, the target stays 0/0 and convert_length returns the
    // duration in its own units.
    info->clipDuration = convert_length(longest.duration, &longest.editRate, &info->projectEditRate);
    build_tracks_string(&videoRuns, &audioRuns, tracksString, sizeof(tracksString));
    // A heap copy is needed, as the buffer is local and ami_free_info releases the string with
    // free.
    AMI_CHECK_ORET((info->tracksString = strdup(tracksString)) != NULL);
    return 1;
}

int is_physical_descriptor(MXFMetadataSet* descriptorSet)
{
    // TapeDescriptor is a physical source, though the data model derives it from GenericDescriptor.
    return mxf_set_is_subclass_of(descriptorSet, &MXF_SET_K(PhysicalDescriptor)) ||
           mxf_set_is_subclass_of(descriptorSet, &MXF_SET_K(TapeDescriptor));
}

// Looks through the source packages for the first one with a physical descriptor and takes its
// type, UID and name. The file package is among those visited and is passed over by the descriptor
// test.
int read_physical_source(ReadState* state, AvidMXFFileInfo* info, int printDebugError)
{
    MXFListIterator listIter;
    MXFMetadataSet* physicalPackageSet = NULL;
    MXFMetadataSet* descriptorSet = NULL;
    AMI_CHECK_ORET(mxf_find_set_by_key(state->headerMetadata, &MXF_SET_K(SourcePackage), &state->setList));
    mxf_initialise_list_iter(&listIter, state->setList);
    // The loop stops as soon as a physical package is found, so afterwards descriptorSet still
    // belongs to that package.
    while (physicalPackageSet == NULL && mxf_next_list_iter_element(&listIter)) {
        MXFMetadataSet* packageSet = (MXFMetadataSet*)mxf_get_iter_element(&listIter);
        if (!mxf_have_item(packageSet, &MXF_ITEM_K(SourcePackage, Descriptor)) ||
            !mxf_get_strongref_item(packageSet, &MXF_ITEM_K(SourcePackage, Descriptor), &descriptorSet))
            continue;
        // Locators are read before the descriptor is tested, so a package that is not physical can
        // supply the string as well. get_string_value replaces an earlier string, so the last
        // package visited with a URL decides.
        if (mxf_have_item(descriptorSet, &MXF_ITEM_K(GenericDescriptor, Locators))) {
            MXFArrayItemIterator iter;
            uint8_t* element;
            uint32_t elementLength;
            AMI_CHECK_ORET(mxf_initialise_array_item_iterator(descriptorSet, &MXF_ITEM_K(GenericDescriptor, Locators),
                                                              &iter));
            while (mxf_next_array_item_element(&iter, &element, &elementLength)) {
                MXFMetadataSet* locatorSet;
                if (elementLength == mxfUUID_extlen &&
                    mxf_get_strongref(state->headerMetadata, element, &locatorSet) &&
                    mxf_set_is_subclass_of(locatorSet, &MXF_SET_K(NetworkLocator))) {
                    if (mxf_have_item(locatorSet, &MXF_ITEM_K(NetworkLocator, URLString)))
                        AMI_CHECK_ORET(get_string_value(locatorSet, &MXF_ITEM_K(NetworkLocator, URLString),
                                                           &info->physicalPackageLocator, printDebugError));
                    // Only the first network locator of a descriptor is considered, even when it
                    // has no URL.
                    break;
                }
            }
        }
        if (is_physical_descriptor(descriptorSet))
            physicalPackageSet = packageSet;
    }
    // The list only refers to sets owned by the header metadata, so physicalPackageSet and
    // descriptorSet remain usable after it is freed.
    mxf_free_list(&state->setList);
    // A file without a physical source is still read successfully, and the package type stays 0.
    if (physicalPackageSet == NULL)
        return 1;

    // The numbers index the table of names in ami_print_info. A physical descriptor of another
    // kind leaves the type at 0, which prints as an empty string.
    if (mxf_set_is_subclass_of(descriptorSet, &MXF_SET_K(TapeDescriptor)))
        info->physicalPackageType = 1;
    else if (mxf_set_is_subclass_of(descriptorSet, &MXF_SET_K(ImportDescriptor)))
        info->physicalPackageType = 2;
    else if (mxf_set_is_subclass_of(descriptorSet, &MXF_SET_K(RecordingDescriptor)))
        info->physicalPackageType = 3;
    AMI_CHECK_ORET(mxf_get_umid_item(physicalPackageSet, &MXF_ITEM_K(GenericPackage, PackageUID),
                                     &info->physicalSourcePackageUID));
    if (mxf_have_item(physicalPackageSet, &MXF_ITEM_K(GenericPackage, Name)))
        AMI_CHECK_ORET(get_string_value(physicalPackageSet, &MXF_ITEM_K(GenericPackage, Name),
                                        &info->physicalPackageName, printDebugError));
    return 1;
}

// The start position plus the referenced package's start timecode; *found is 0 when the
// package has no timecode track with a single timecode component.
int read_referenced_timecode(MXFHeaderMetadata* headerMetadata, MXFMetadataSet* packageSet,
                             const mxfRational* fileEditRate, int64_t* position, int* found, int printDebugError)
{
    MXFArrayItemIterator iter;
    MXFMetadataSet* trackSet;
    *found = 0;
    AMI_CHECK_ORET(mxf_uu_get_package_tracks(packageSet, &iter));
    while (mxf_uu_next_track(headerMetadata, &iter, &trackSet)) {
        mxfUL dataDef;
        mxfUL resolved;
        MXFMetadataSet* timecodeSet;
        int64_t startTimecode;
        uint16_t roundedBase;
        int64_t roundedRate = 0;
        if (!mxf_uu_get_track_datadef(trackSet, &dataDef) ||
            !mxf_avid_get_data_def(headerMetadata, &dataDef, &resolved) || !mxf_is_timecode(&resolved))
            continue;
        if (!get_single_track_component(trackSet, &MXF_SET_K(TimecodeComponent), &timecodeSet, printDebugError))
            continue;
        AMI_CHECK_ORET(
            mxf_get_position_item(timecodeSet, &MXF_ITEM_K(TimecodeComponent, StartTimecode), &startTimecode));
        AMI_CHECK_ORET(mxf_get_uint16_item(timecodeSet, &MXF_ITEM_K(TimecodeComponent, RoundedTimecodeBase),
                                           &roundedBase));
        *found = 1;
        // With nothing to add, the position is already the answer, and the rates need not agree.
        if (startTimecode <= 0)
            return 1;
        // A timecode base is a whole number, so the track's rate is rounded before the comparison:
        // 30000/1001 becomes 30. A zero denominator or a value out of range leaves 0, which
        // neither of the first two branches accepts.
        if (fileEditRate->denominator != 0 &&
            !round_to_int64((double)fileEditRate->numerator / fileEditRate->denominator, &roundedRate))
            roundedRate = 0;
        // With equal rates the start is already in the units of the position. At 25/1 over base
        // 25, position 50 and start 90000 give 90050. A sum outside int64 fails the read.
        if (roundedRate != 0 && roundedRate == roundedBase) {
            AMI_CHECK_ORET(!__builtin_add_overflow(*position, startTimecode, position));
        } else if (roundedRate != 0 && roundedRate == 2 * (int64_t)roundedBase) {
            // The track counts two units for each timecode frame, as with 50/1 over base 25, where
            // a start of 90000 adds 180000. The limit on startTimecode is tested first, so the
            // doubling itself cannot overflow.
            AMI_CHECK_ORET(startTimecode <= INT64_MAX / 2 &&
                           !__builtin_add_overflow(*position, 2 * startTimecode, position));
        } else {
            // Other combinations, such as a sound track at 48000/1 over base 25, end up here. The
            // position is kept without the start timecode, and *found is still 1, so the caller
            // uses it as it stands.
            mxf_log_warn("Ignoring non-zero TimecodeComponent::StartTimecode because edit rate combination not "
                         "supported\n");
        }
        // The first usable timecode track decides, even if the package has more of them.
        return 1;
    }
    return 1;
}

// Follows the file package's own source clip to the package it came from and takes the timecode
// there. Tracks are tried in order until one leads to a timecode.
int read_start_timecode(MXFHeaderMetadata* headerMetadata, MXFMetadataSet* filePackageSet, AvidMXFFileInfo* info,
                        int printDebugError)
{
    MXFArrayItemIterator iter;
    MXFMetadataSet* trackSet;
    AMI_CHECK_ORET(mxf_uu_get_package_tracks(filePackageSet, &iter));
    while (mxf_uu_next_track(headerMetadata, &iter, &trackSet)) {
        mxfUL dataDef;
        int isPicture;
        MXFMetadataSet* sourceClipSet;
        MXFMetadataSet* referencedPackageSet;
        mxfRational fileEditRate;
        // Counts in the edit units of the file track until the final conversion below.
        int64_t position;
        mxfUMID sourcePackageID;
        int found;
        if (!mxf_uu_get_track_datadef(trackSet, &dataDef) || !get_track_kind(headerMetadata, &dataDef, &isPicture))
            continue;
        if (!get_single_track_component(trackSet, &MXF_SET_K(SourceClip), &sourceClipSet, printDebugError))
            continue;
        AMI_CHECK_ORET(mxf_get_rational_item(trackSet, &MXF_ITEM_K(Track, EditRate), &fileEditRate));
        AMI_CHECK_ORET(mxf_get_position_item(sourceClipSet, &MXF_ITEM_K(SourceClip, StartPosition), &position));
        AMI_CHECK_ORET(mxf_get_umid_item(sourceClipSet, &MXF_ITEM_K(SourceClip, SourcePackageID), &sourcePackageID));
        // A null ID marks the end of the chain of packages, and the package named may also be
        // absent from this header. Neither is an error; the next track is tried.
        if (mxf_equals_umid(&sourcePackageID, &g_Null_UMID) ||
            !mxf_uu_get_referenced_package(headerMetadata, &sourcePackageID, &referencedPackageSet))
            continue;
        AMI_CHECK_ORET(read_referenced_timecode(headerMetadata, referencedPackageSet, &fileEditRate, &position, &found,
                                                printDebugError));
        if (found) {
            // The sum is in units of the file track, while the record gives its lengths in units
            // of the material track, so the rate is changed here.
            info->startTimecode = convert_length(position, &fileEditRate, &info->editRate);
            return 1;
        }
    }
    // No timecode on the way is a success that leaves startTimecode at 0.
    return 1;
}

int is_null_ul(const mxfUL* label) { return mxf_equals_ul(label, &g_Null_UL); }

AvidEssenceType find_essence_type(const mxfUL* essenceContainerLabel, const mxfUL* pictureCodingLabel,
                                  int32_t avidResolutionID)
{
    // The first matching row wins, so the order of the table counts. For a file without a
    // container label, the shared DNxHD coding label fits each DNxHD row: resolution id 1237 rules
    // out the 1235 row and picks its own, while id 0 ends at the first one, 1235.
    for (const EssenceTypeMapEntry& entry : ESSENCE_TYPE_MAP) {
        // Containers are compared only when both sides have a label, so an absent one is not taken
        // as a mismatch. The comparison leaves out the registry version byte, so labels that
        // differ only there are equal.
        const int containerApplies = !is_null_ul(essenceContainerLabel) && !is_null_ul(&entry.essenceContainerLabel);
        const int containerPasses =
            containerApplies && mxf_equals_ul_mod_regver(essenceContainerLabel, &entry.essenceContainerLabel);
        const int codingPasses = !is_null_ul(pictureCodingLabel) && !is_null_ul(&entry.pictureCodingLabel) &&
                                 mxf_equals_ul_mod_regver(pictureCodingLabel, &entry.pictureCodingLabel);
        // An id of 0 on either side leaves the resolution open; two different non-zero ids rule
        // the row out.
        const int resolutionApplies = avidResolutionID != 0 && entry.avidResolutionID != 0;
        const int resolutionSatisfied = !resolutionApplies || avidResolutionID == entry.avidResolutionID;
        int matches;
        if (containerPasses) {
            // With the container agreed, a row passes if it needs no coding, if its coding agrees,
            // or if it has no coding label and the ids are given and equal. A file with the Avid
            // MJPEG container, an unlisted coding label and id 79 takes the third way to
            // AVID_ESSENCE_MJPEG_4_1S.
            matches = (!entry.requireCoding && resolutionSatisfied) ||
                      (entry.requireCoding && codingPasses && resolutionSatisfied) ||
                      (entry.requireCoding && is_null_ul(&entry.pictureCodingLabel) && resolutionApplies &&
                       avidResolutionID == entry.avidResolutionID);
        } else {
            // A container label that is present but different rules the row out. The coding label
            // may decide alone only when there was no container to compare.
            matches = !containerApplies && codingPasses && resolutionSatisfied;
        }
        if (matches)
            return entry.essenceType;
    }
    return AVID_ESSENCE_UNKNOWN;
}

// Returns 0, or a code for the step that failed: -2 when the file does not open, -3 when the
// header partition cannot be read, -4 when it is not OP-Atom, and -1 for a later failure. What was
// acquired stays in state even then, for ami_read_info to release.
int read_header_metadata(const char* filename, ReadState* state, int printDebugError)
{
    mxfKey key;
    uint8_t llen;
    uint64_t len;
    if (!mxf_disk_file_open_read(filename, &state->mxfFile)) {
        if (printDebugError)
            fprintf(stderr, "'%s' failed in %s, line %d\n", "mxf_disk_file_open_read", __FILE__, __LINE__);
        return -2;
    }
    if (!mxf_read_header_pp_kl(state->mxfFile, &key, &llen, &len) ||
        !mxf_read_partition(state->mxfFile, &key, len, &state->headerPartition)) {
        if (printDebugError)
            fprintf(stderr, "'%s' failed in %s, line %d\n", "mxf_read_partition", __FILE__, __LINE__);
        return -3;
    }
    if (!mxf_is_op_atom(&state->headerPartition->operationalPattern)) {
        if (printDebugError)
            fprintf(stderr, "'%s' failed in %s, line %d\n", "mxf_is_op_atom", __FILE__, __LINE__);
        return -4;
    }
    // The Avid extensions have to be added before the model is finalised, and the model has to be
    // ready before the metadata is created, as it defines the sets and items to be read.
    AMI_CHECK(mxf_load_data_model(&state->dataModel));
    AMI_CHECK(mxf_avid_load_extensions(state->dataModel));
    AMI_CHECK(mxf_finalise_data_model(state->dataModel));
    // Filler may stand between the partition pack and the metadata, so it is skipped; the first
    // key after it must begin the header metadata.
    AMI_CHECK(mxf_read_next_nonfiller_kl(state->mxfFile, &key, &llen, &len));
    AMI_CHECK(mxf_is_header_metadata(&key));
    AMI_CHECK(mxf_create_header_metadata(&state->headerMetadata, state->dataModel));
    // The key and length of the first set have already been taken from the file, so they are
    // passed on to the reader.
    AMI_CHECK(mxf_avid_read_filtered_header_metadata(state->mxfFile, NULL, state->headerMetadata,
                                                     state->headerPartition->headerByteCount, &key, llen, len));
    return 0;

fail:
    return -1;
}

// Fills the record from the loaded metadata. Items that a file may lack are tested with
// mxf_have_item and leave their field at zero. A preface, a material package and a file package
// with its descriptor are required, and the read fails without them.
int read_info(ReadState* state, AvidMXFFileInfo* info, int printDebugError)
{
    MXFHeaderMetadata* headerMetadata = state->headerMetadata;
    MXFMetadataSet* prefaceSet;
    MXFMetadataSet* materialPackageSet;
    MXFMetadataSet* filePackageSet;
    MXFMetadataSet* descriptorSet;
    int32_t avidResolutionID = 0;

    AMI_CHECK_ORET(mxf_find_singular_set_by_key(headerMetadata, &MXF_SET_K(Preface), &prefaceSet));
    if (mxf_have_item(prefaceSet, &MXF_ITEM_K(Preface, ProjectName)))
        AMI_CHECK_ORET(get_string_value(prefaceSet, &MXF_ITEM_K(Preface, ProjectName), &info->projectName,
                                        printDebugError));
    // When this is absent the rate stays 0/0, which tells read_material_tracks to take it from a
    // picture track.
    if (mxf_have_item(prefaceSet, &MXF_ITEM_K(Preface, ProjectEditRate)))
        AMI_CHECK_ORET(
            mxf_get_rational_item(prefaceSet, &MXF_ITEM_K(Preface, ProjectEditRate), &info->projectEditRate));

    AMI_CHECK_ORET(mxf_find_singular_set_by_key(headerMetadata, &MXF_SET_K(MaterialPackage), &materialPackageSet));
    AMI_CHECK_ORET(mxf_get_umid_item(materialPackageSet, &MXF_ITEM_K(GenericPackage, PackageUID),
                                     &info->materialPackageUID));
    if (mxf_have_item(materialPackageSet, &MXF_ITEM_K(GenericPackage, Name)))
        AMI_CHECK_ORET(get_string_value(materialPackageSet, &MXF_ITEM_K(GenericPackage, Name), &info->clipName,
                                        printDebugError));
    if (mxf_have_item(materialPackageSet, &MXF_ITEM_K(GenericPackage, PackageCreationDate)))
        AMI_CHECK_ORET(mxf_get_timestamp_item(materialPackageSet, &MXF_ITEM_K(GenericPackage, PackageCreationDate),
                                              &info->clipCreated));

    // The attribute of the material package is only a fallback; a name found in the preface is not
    // replaced.
    if (info->projectName == NULL && mxf_have_item(materialPackageSet, &MXF_ITEM_K(GenericPackage, MobAttributeList))) {
        mxfUTF16Char* value;
        AMI_CHECK_ORET(mxf_avid_read_string_mob_attributes(materialPackageSet, &state->names, &state->values));
        // The value is converted while the lists are still held. If that fails, the lists stay in
        // state and free_read_state releases them.
        if (mxf_avid_get_mob_attribute(L"_PJ", state->names, state->values, &value))
            AMI_CHECK_ORET(convert_string(value, &info->projectName, printDebugError));
        mxf_free_list(&state->names);
        mxf_free_list(&state->values);
    }

    if (mxf_have_item(materialPackageSet, &MXF_ITEM_K(GenericPackage, UserComments)))
        AMI_CHECK_ORET(get_package_tagged_values(materialPackageSet, &MXF_ITEM_K(GenericPackage, UserComments),
                                                 &info->numUserComments, &info->userComments, printDebugError));
    if (mxf_have_item(materialPackageSet, &MXF_ITEM_K(GenericPackage, MobAttributeList)))
        AMI_CHECK_ORET(get_package_tagged_values(materialPackageSet, &MXF_ITEM_K(GenericPackage, MobAttributeList),
                                                 &info->numMaterialPackageAttributes, &info->materialPackageAttributes,
                                                 printDebugError));

    AMI_CHECK_ORET(mxf_uu_get_top_file_package(headerMetadata, &filePackageSet));
    AMI_CHECK_ORET(mxf_get_umid_item(filePackageSet, &MXF_ITEM_K(GenericPackage, PackageUID),
                                     &info->fileSourcePackageUID));
    AMI_CHECK_ORET(mxf_get_strongref_item(filePackageSet, &MXF_ITEM_K(SourcePackage, Descriptor), &descriptorSet));
    // Also supplies the picture coding label and resolution id that find_essence_type needs at the
    // end.
    AMI_CHECK_ORET(read_descriptor(descriptorSet, info, &avidResolutionID, printDebugError));

    // The order is fixed: read_material_tracks looks for the fileSourcePackageUID set above, and
    // it sets the edit rate to which read_start_timecode converts its result.
    AMI_CHECK_ORET(read_material_tracks(headerMetadata, materialPackageSet, info, printDebugError));
    AMI_CHECK_ORET(read_physical_source(state, info, printDebugError));
    AMI_CHECK_ORET(read_start_timecode(headerMetadata, filePackageSet, info, printDebugError));

    // The label comes from the partition pack and not from the descriptor. With an empty list it
    // stays null, and the type can then be found only from the coding label.
    if (mxf_get_list_length(&state->headerPartition->essenceContainers) > 0)
        info->essenceContainerLabel = *(mxfUL*)mxf_get_first_list_element(&state->headerPartition->essenceContainers);
    info->essenceType = find_essence_type(&info->essenceContainerLabel, &info->pictureCodingLabel, avidResolutionID);
    return 1;
}

// "hh:mm:ss:ff" of a count of frames at editRate.
void print_timecode(int64_t value, const mxfRational* editRate)
{
    // At 25/1 a value of 90137 is 90137 / 90000 = 1 hour, 0 minutes, 137 / 25 = 5 seconds and 12
    // frames, printed as 01:00:05:12. At 30000/1001 frames are counted at 30 without dropping any.
    // The upper limit on fps keeps fps * 3600 well inside int64.
    int64_t fps = 0;
    if (editRate->denominator == 0 || !round_to_int64((double)editRate->numerator / editRate->denominator, &fps) ||
        fps <= 0 || fps > INT32_MAX) {
        printf("--:--:--:--");
        return;
    }
    const int64_t hours = value / (fps * 3600);
    const int64_t minutes = value % (fps * 3600) / (fps * 60);
    const int64_t seconds = value % (fps * 60) / fps;
    const int64_t frames = value % fps;
    printf("%02" PRId64 ":%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes, seconds, frames);
}

// "<label> = <n> samples (<timecode>)" of a length at the record's edit rate.
void print_length_line(const char* label, int64_t value, const AvidMXFFileInfo* info)
{
    // The count is printed in the track's own units and the timecode in those of the project:
    // 96000 at 48000/1 in a 25/1 project prints "96000 samples (00:00:02:00)".
    const int64_t converted = convert_length(value, &info->editRate, &info->projectEditRate);
    printf("%s = %" PRId64 " samples (", label, value);
    print_timecode(converted, &info->projectEditRate);
    printf(")\n");
}

void print_label(const mxfUL* label)
{
    // A label is 16 bytes, printed as 32 hexadecimal digits without separators.
    const uint8_t* bytes = (const uint8_t*)label;
    for (int i = 0; i < 16; i++)
        printf("%02x", bytes[i]);
}

// Strings that the file did not have are null in the record, and a null must not reach printf's
// %s.
const char* text(const char* str) { return str != NULL ? str : ""; }

const char* essence_type_string(const AvidMXFFileInfo* info)
{
    // Relies on the DNxHD values standing together in the enum, from 1235 to 1253. When no row
    // fits the project rate, control falls through to the plain name.
    if (info->essenceType >= AVID_ESSENCE_DNXHD_1235 && info->essenceType <= AVID_ESSENCE_DNXHD_1253) {
        for (const DNxHDTypeString& row : DNXHD_TYPE_STRINGS) {
            if (row.essenceType == info->essenceType && mxf_equals_rational(&row.editRate, &info->projectEditRate))
                return row.name;
        }
    }
    // Keeps the index inside the table whatever value the record holds.
    if (info->essenceType < 0 || info->essenceType >= NUM_ESSENCE_TYPES)
        return ESSENCE_TYPE_STRINGS[0];
    return ESSENCE_TYPE_STRINGS[info->essenceType];
}

const char* frame_layout_string(uint8_t frameLayout)
{
    // Layout 0 becomes row 1, "full frame". A value above 4, including the 255 that marks an
    // absent item, gives row 0.
    return frameLayout <= 4 ? FRAME_LAYOUT_STRINGS[frameLayout + 1] : FRAME_LAYOUT_STRINGS[0];
}

void print_tagged_values(const char* heading, const AvidTaggedValue* values, int count)
{
    // A package without such values has a null array, and then the heading is left out too.
    if (values == NULL)
        return;
    printf("%s\n", heading);
    for (int i = 0; i < count; i++) {
        printf("  %s = %s\n", text(values[i].name), text(values[i].value));
        for (int j = 0; j < values[i].numAttributes && values[i].attributes != NULL; j++)
            printf("    %s = %s\n", text(values[i].attributes[j].name), text(values[i].attributes[j].value));
    }
}

}  // namespace

// Returns 0 on success or the negative code of the failed step. info is overwritten without being
// released, so a record filled earlier must go through ami_free_info first.
int ami_read_info(const char* filename, AvidMXFFileInfo* info, int printDebugError)
{
    ReadState state;
    int result;
    memset(&state, 0, sizeof(state));
    memset(info, 0, sizeof(*info));
    // 0 is a valid layout, so an absent one needs a value of its own.
    info->frameLayout = 255;

    result = read_header_metadata(filename, &state, printDebugError);
    if (result == 0 && !read_info(&state, info, printDebugError))
        result = -1;
    // On failure the strings gathered so far are released, so the caller has nothing to free.
    // Plain fields may keep what was read before the failure.
    if (result != 0)
        ami_free_info(info);
    // Done on success as well: the record owns copies of its strings and no longer needs the
    // metadata or the open file.
    free_read_state(&state);
    return result;
}

// Releases what the record owns and clears each pointer, so a second call, or one on a zeroed
// record, does nothing. The plain fields and the counts keep their values.
void ami_free_info(AvidMXFFileInfo* info)
{
    free(info->clipName);
    info->clipName = NULL;
    free(info->projectName);
    info->projectName = NULL;
    free(info->tracksString);
    info->tracksString = NULL;
    free(info->physicalPackageName);
    info->physicalPackageName = NULL;
    free(info->physicalPackageLocator);
    info->physicalPackageLocator = NULL;
    free_tagged_values(&info->userComments, info->numUserComments);
    free_tagged_values(&info->materialPackageAttributes, info->numMaterialPackageAttributes);
}

void print_umid(const mxfUMID* umid)
{
    // A UMID is 32 bytes, twice the length of a label.
    const uint8_t* bytes = (const uint8_t*)umid;
    for (int i = 0; i < 32; i++)
        printf("%02x", bytes[i]);
}

void ami_print_info(const AvidMXFFileInfo* info)
{
    printf("Project name = %s\n", text(info->projectName));
    printf("Project edit rate = %d/%d\n", info->projectEditRate.numerator, info->projectEditRate.denominator);
    printf("Clip name = %s\n", text(info->clipName));
    // An MXF timestamp holds the fraction of a second in steps of 4 ms, so a qmsec of 125 prints
    // as 500.
    printf("Clip created = %d-%02u-%02u %02u:%02u:%02u.%03u\n", info->clipCreated.year, info->clipCreated.month,
           info->clipCreated.day, info->clipCreated.hour, info->clipCreated.min, info->clipCreated.sec,
           info->clipCreated.qmsec * 4u);
    printf("Clip edit rate = %d/%d\n", info->projectEditRate.numerator, info->projectEditRate.denominator);
    // The clip duration is already in project units, unlike the lengths passed to
    // print_length_line, so it is formatted without a conversion.
    printf("Clip duration = %" PRId64 " samples (", info->clipDuration);
    print_timecode(info->clipDuration, &info->projectEditRate);
    printf(")\n");
    printf("Clip video tracks = %d\n", info->numVideoTracks);
    printf("Clip audio tracks = %d\n", info->numAudioTracks);
    printf("Clip track string = %s\n", text(info->tracksString));
    printf("%s essence\n", info->isVideo ? "Video" : "Audio");
    printf("Essence type = %s\n", essence_type_string(info));
    printf("Essence container label = ");
    print_label(&info->essenceContainerLabel);
    printf("\n");
    printf("Track number = %u\n", info->trackNumber);
    printf("Edit rate = %d/%d\n", info->editRate.numerator, info->editRate.denominator);
    print_length_line("Track duration", info->trackDuration, info);
    print_length_line("Track segment duration", info->segmentDuration, info);
    print_length_line("Track segment offset", info->segmentOffset, info);
    print_length_line("Start timecode", info->startTimecode, info);
    // read_descriptor fills either the picture or the sound fields, so only the group that fits
    // the track is printed.
    if (info->isVideo) {
        printf("Picture coding label = ");
        print_label(&info->pictureCodingLabel);
        printf("\n");
        printf("Image aspect ratio = %d/%d\n", info->aspectRatio.numerator, info->aspectRatio.denominator);
        printf("Stored WxH = %ux%u (%s)\n", info->storedWidth, info->storedHeight,
               frame_layout_string(info->frameLayout));
        printf("Display WxH = %ux%u (%s)\n", info->displayWidth, info->displayHeight,
               frame_layout_string(info->frameLayout));
    } else {
        printf("Audio sampling rate = %d/%d\n", info->audioSamplingRate.numerator,
               info->audioSamplingRate.denominator);
        printf("Channel count = %u\n", info->channelCount);
        printf("Quantization bits = %u\n", info->quantizationBits);
    }
    print_tagged_values("User comments:", info->userComments, info->numUserComments);
    print_tagged_values("Material package attributes:", info->materialPackageAttributes,
                        info->numMaterialPackageAttributes);
    printf("Material package UID = ");
    print_umid(&info->materialPackageUID);
    printf("\n");
    printf("File package UID     = ");
    print_umid(&info->fileSourcePackageUID);
    printf("\n");
    printf("Physical package UID = ");
    print_umid(&info->physicalSourcePackageUID);
    printf("\n");
    // The order follows the numbers set in read_physical_source. Type 0 prints as an empty string,
    // and so does a value outside the table, which the test below keeps from being used as an
    // index.
    static const char* const physicalTypes[] = {"", "Tape", "Import", "Recording"};
    printf("Physical package type = %s\n",
           info->physicalPackageType >= 0 && info->physicalPackageType <= 3 ? physicalTypes[info->physicalPackageType]
                                                                             : "");
    printf("Physical package name = %s\n", text(info->physicalPackageName));
    printf("Physical package locator = %s\n", text(info->physicalPackageLocator));
}
