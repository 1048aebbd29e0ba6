/*
 * Fills a TrackWriter with the labels, keys, sizes and picture or sound parameters that its
 * essence type calls for. set_essence_settings stores the common defaults, then picks a family
 * helper by the range the type falls in, and most helpers read a constant table. Those tables are
 * indexed by the type's distance from the first type of its family, so the enum order and the row
 * order must match. A helper writes just the fields its family needs, and other fields keep what
 * the writer already held. For PCM, set_pcm_edit_unit_size has to run afterwards, because it
 * multiplies by the blockAlign stored here.
 */
#include "avid_mxf/avid_track_settings.h"

#include <cstdlib>
#include <cstring>

#include "avid_mxf/mxf/mxf_logging.h"

namespace {

// Label prefixes: SMPTE generic container, Avid container, element keys, and codings.
const uint8_t g_smpteContainerPrefix[13] = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01,
                                            0x0d, 0x01, 0x03, 0x01, 0x02};
const uint8_t g_avidContainerPrefix[13] = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01,
                                           0x0e, 0x04, 0x03, 0x01, 0x02};
const uint8_t g_elementKeyPrefix[8] = {0x06, 0x0e, 0x2b, 0x34, 0x01, 0x02, 0x01, 0x01};
const uint8_t g_mjpegCodingPrefix[14] = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01,
                                         0x0e, 0x04, 0x02, 0x01, 0x02, 0x01};
const uint8_t g_dvCodingPrefix[13] = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01,
                                      0x04, 0x01, 0x02, 0x02, 0x02};
// Octet 14, counted from zero, is a zero that set_imx_settings overwrites with the code for rate
// and line standard.
const uint8_t g_imxContainerLabel[16] = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01,
                                         0x0d, 0x01, 0x03, 0x01, 0x02, 0x01, 0x00, 0x7f};
const uint8_t g_imxCoding[16] = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01,
                                 0x04, 0x01, 0x02, 0x02, 0x01, 0x02, 0x01, 0x00};
// One coding label serves all ten DNxHD profiles; the container label's last two bytes and
// resolutionID tell them apart.
const uint8_t g_dnxhdCoding[16] = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01,
                                   0x0e, 0x04, 0x02, 0x01, 0x02, 0x04, 0x01, 0x00};
const uint8_t g_itu709CodingEquations[16] = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01,
                                             0x04, 0x01, 0x01, 0x01, 0x02, 0x02, 0x00, 0x00};

// Data definitions: SMPTE, then the legacy AAF ones.
const uint8_t g_pictureDataDef[2][16] = {
    {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x01, 0x03, 0x02, 0x02, 0x01, 0x00, 0x00, 0x00},
    {0x80, 0x7d, 0x00, 0x60, 0x08, 0x14, 0x3e, 0x6f, 0x6f, 0x3c, 0x8c, 0xe1, 0x6c, 0xef, 0x11, 0xd2}};
const uint8_t g_soundDataDef[2][16] = {
    {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x01, 0x03, 0x02, 0x02, 0x02, 0x00, 0x00, 0x00},
    {0x80, 0x7d, 0x00, 0x60, 0x08, 0x14, 0x3e, 0x6f, 0x78, 0xe1, 0xeb, 0xe1, 0x6c, 0xef, 0x11, 0xd2}};
const uint8_t g_timecodeDataDef[2][16] = {
    {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01, 0x01, 0x03, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00},
    {0x80, 0x7f, 0x00, 0x60, 0x08, 0x14, 0x3e, 0x6f, 0x7f, 0x27, 0x5e, 0x81, 0x77, 0xe5, 0x11, 0xd2}};
const uint8_t g_dmDataDef[16] = {0x06, 0x0e, 0x2b, 0x34, 0x04, 0x01, 0x01, 0x01,
                                 0x01, 0x03, 0x02, 0x01, 0x10, 0x00, 0x00, 0x00};

// Copies exactly 16 bytes, so the source must be a complete label and not one of the shorter
// prefixes above.
void set_label(mxfUL* label, const uint8_t* bytes) { memcpy(label, bytes, 16); }

// A 16-byte label of a prefix and the bytes that complete it.
void set_prefixed_label(mxfUL* label, const uint8_t* prefix, size_t prefixLen, uint8_t a, uint8_t b, uint8_t c)
{
    uint8_t bytes[16];
    const uint8_t tail[3] = {a, b, c};
    memcpy(bytes, prefix, prefixLen);
    // The tail fills whatever the prefix leaves free. A 13-byte prefix takes a, b and c, while the
    // 14-byte MJPEG prefix takes a and b and drops c. A prefix shorter than 13 bytes would read
    // past the end of tail.
    memcpy(bytes + prefixLen, tail, 16 - prefixLen);
    set_label(label, bytes);
}

// Takes the second half of the key, since the first half is the shared prefix. Key and track
// number are set together here so that they cannot drift apart.
void set_element_key(TrackWriter* writer, uint8_t b8, uint8_t b9, uint8_t b10, uint8_t b11, uint8_t b12,
                     uint8_t b13, uint8_t b14, uint8_t b15)
{
    uint8_t bytes[16];
    const uint8_t tail[8] = {b8, b9, b10, b11, b12, b13, b14, b15};
    memcpy(bytes, g_elementKeyPrefix, 8);
    memcpy(bytes + 8, tail, 8);
    set_label(&writer->essenceElementKey, bytes);
    // The track number is the key's last four bytes read big-endian: 15 01 01 01 becomes
    // 0x15010101.
    writer->sourceTrackNumber = ((uint32_t)b12 << 24) | ((uint32_t)b13 << 16) | ((uint32_t)b14 << 8) | b15;
}

// Both slots are stored whatever the count is; videoLineMapLen says how many of them count as
// entries.
void set_line_map(TrackWriter* writer, int count, int32_t first, int32_t second)
{
    writer->videoLineMap[0] = first;
    writer->videoLineMap[1] = second;
    writer->videoLineMapLen = count;
}

void set_stored(TrackWriter* writer, uint32_t height, uint32_t width)
{
    writer->storedHeight = height;
    writer->storedWidth = width;
}

void set_display(TrackWriter* writer, uint32_t height, uint32_t width, uint32_t yOffset)
{
    writer->displayHeight = height;
    writer->displayWidth = width;
    writer->displayYOffset = yOffset;
}

// For families whose frames all have one size, where a frame is also the edit unit. MJPEG stores
// zero in both fields instead, and PCM gets its edit unit size from set_pcm_edit_unit_size.
void set_fixed_frame_size(TrackWriter* writer, int32_t frameSize)
{
    writer->frameSize = frameSize;
    writer->editUnitByteCount = (uint32_t)frameSize;
}

// The two coding bytes complete the 14-byte MJPEG coding prefix. With twoFields set, the picture
// has two line map entries and frame layout 1; without it, one entry and layout 2.
struct MJPEGResolution {
    uint8_t codingPAL[2];
    uint8_t codingNTSC[2];
    int32_t resolutionID;
    uint32_t width;
    int twoFields;
};

const MJPEGResolution g_mjpegResolutions[7] = {
    {{0x01, 0x08}, {0x01, 0x07}, 76, 720, 1},  // 2:1
    {{0x01, 0x06}, {0x01, 0x05}, 77, 720, 1},  // 3:1
    {{0x01, 0x04}, {0x01, 0x03}, 75, 720, 1},  // 10:1
    {{0x04, 0x04}, {0x04, 0x03}, 111, 288, 0},  // 4:1m
    {{0x04, 0x02}, {0x04, 0x01}, 110, 288, 0},  // 10:1m
    {{0x02, 0x02}, {0x02, 0x01}, 78, 352, 0},  // 15:1s
    {{0x01, 0x02}, {0x01, 0x01}, 82, 720, 1},  // 20:1
};

// The resolution is used directly as a row number, so it is range-checked before the table is
// touched. A value outside 0 to 6 fails the call with the writer's MJPEG fields still unset.
int set_mjpeg_settings(TrackWriter* writer, int isPAL, int resolution)
{
    CHK_ORET(resolution >= 0 && resolution <= 6);
    const MJPEGResolution* res = &g_mjpegResolutions[resolution];
    const uint8_t* coding = isPAL ? res->codingPAL : res->codingNTSC;

    set_prefixed_label(&writer->essenceContainerLabel, g_avidContainerPrefix, 13, 0x01, 0x00, 0x00);
    set_element_key(writer, 0x0e, 0x04, 0x03, 0x01, 0x15, 0x01, 0x01, 0x01);
    set_prefixed_label(&writer->pictureEssenceCoding, g_mjpegCodingPrefix, 14, coding[0], coding[1], 0);
    writer->resolutionID = res->resolutionID;
    // Stored height is the display height plus the lines above it that set_display skips: 288 + 8
    // = 296 for PAL and 243 + 5 = 248 for NTSC. Change these numbers together.
    set_stored(writer, isPAL ? 296 : 248, res->width);
    writer->sampledHeight = writer->storedHeight;
    writer->sampledWidth = writer->storedWidth;
    set_display(writer, isPAL ? 288 : 243, res->width, isPAL ? 8 : 5);
    if (res->twoFields)
        set_line_map(writer, 2, isPAL ? 15 : 16, isPAL ? 328 : 278);
    else
        set_line_map(writer, 1, isPAL ? 15 : 16, 0);
    writer->frameLayout = res->twoFields ? 1 : 2;
    writer->horizSubsampling = 2;
    writer->vertSubsampling = 1;
    // Zero marks frames without a constant size, as the compressed size differs from picture to
    // picture.
    writer->frameSize = 0;
    writer->editUnitByteCount = 0;
    return 1;
}

// DV: container byte 14 and coding byte 15 per system, as NTSC / PAL pairs.
struct DVSettings {
    uint8_t container[2];
    uint8_t coding[2];
    int32_t resolutionID[2];
    int32_t frameSize[2];
};

// Row order follows the types from IEC_DV25 to DV100_720P. In each pair NTSC comes first, which is
// why set_dv_settings uses index 1 for PAL.
const DVSettings g_dvSettings[5] = {
    {{0x01, 0x02}, {0x01, 0x02}, {140, 141}, {120000, 144000}},  // IEC_DV25 (coding byte 14 is 01)
    {{0x40, 0x41}, {0x01, 0x02}, {140, 140}, {120000, 144000}},  // DVBASED_25
    {{0x50, 0x51}, {0x03, 0x04}, {142, 142}, {240000, 288000}},  // DVBASED_50
    {{0x60, 0x61}, {0x05, 0x06}, {0, 0}, {480000, 576000}},      // DV100_1080I
    {{0x62, 0x63}, {0x07, 0x08}, {0, 0}, {240000, 288000}},      // DV100_720P
};

// DV 100 stores fewer columns than it displays and samples.
void set_dv100_geometry(TrackWriter* writer, uint32_t height, uint32_t storedWidth, uint32_t displayWidth,
                        int32_t firstLine, int32_t secondLine, uint8_t frameLayout)
{
    set_stored(writer, height, storedWidth);
    set_display(writer, height, displayWidth, 0);
    writer->sampledHeight = height;
    writer->sampledWidth = displayWidth;
    set_line_map(writer, 2, firstLine, secondLine);
    writer->horizSubsampling = 2;
    writer->vertSubsampling = 1;
    writer->frameLayout = frameLayout;
}

void set_dv_settings(TrackWriter* writer, int isPAL, int useLegacy)
{
    const int type = writer->essenceType;
    const DVSettings* dv = &g_dvSettings[type - IEC_DV25];
    const int sys = isPAL ? 1 : 0;

    // Counted from zero, the system byte lands in octet 14 of both labels, and octet 13 of the
    // coding separates IEC DV (01) from the DV-based types (02). PAL DVBASED_50 thus ends its
    // container label in 02 51 02 and its coding label in 02 04 00.
    set_prefixed_label(&writer->essenceContainerLabel, g_smpteContainerPrefix, 13, 0x02, dv->container[sys], 0x02);
    set_element_key(writer, 0x0d, 0x01, 0x03, 0x01, 0x18, 0x01, 0x02, 0x01);
    set_prefixed_label(&writer->pictureEssenceCoding, g_dvCodingPrefix, 13, type == IEC_DV25 ? 0x01 : 0x02,
                       dv->coding[sys], 0x00);
    writer->resolutionID = dv->resolutionID[sys];
    set_fixed_frame_size(writer, dv->frameSize[sys]);

    switch (type) {
    case IEC_DV25:
    case DVBASED_25:
    case DVBASED_50:
        // The stored height is that of one field, 288 or 240 lines, which is why the line map has
        // two entries. Sampled and display sizes are not touched for these three types; the DV 100
        // cases do set them.
        set_stored(writer, isPAL ? 288 : 240, 720);
        set_line_map(writer, 2, 23, isPAL ? 335 : 285);
        if (type == DVBASED_50) {
            writer->horizSubsampling = 2;
            writer->vertSubsampling = 1;
        } else if (useLegacy || (type == IEC_DV25 && isPAL)) {
            // IEC DV 25 PAL is 4:2:0 in every mode; legacy mode writes NTSC as 1, 1.
            writer->horizSubsampling = isPAL ? 2 : 1;
            writer->vertSubsampling = isPAL ? 2 : 1;
        } else {
            // Reached outside legacy mode by NTSC IEC DV 25 and by DVBASED_25 in both systems,
            // which are 4:1:1.
            writer->horizSubsampling = 4;
            writer->vertSubsampling = 1;
        }
        // Legacy mode writes layout 3, except for NTSC DVBASED_50, which keeps 1 in both modes.
        writer->frameLayout = (useLegacy && (type != DVBASED_50 || isPAL)) ? 3 : 1;
        break;
    case DV100_1080I:
        // 540 is the height of one field of the 1080-line picture. Stored width depends on the
        // system, while the sampled and display width is 1920 for both.
        set_dv100_geometry(writer, 540, isPAL ? 1440 : 1280, 1920, 21, 584, 1);
        break;
    default:  // DV100_720P
        set_dv100_geometry(writer, 720, 960, 1280, 26, 0, 0);
        break;
    }
}

void set_imx_settings(TrackWriter* writer, int isPAL, uint32_t imxFrameSize)
{
    // D-10 code of rate and line standard: IMX_30 05 / 06, IMX_40 03 / 04, IMX_50 01 / 02 (PAL / NTSC).
    const uint8_t palCode[3] = {0x05, 0x03, 0x01};
    const int32_t resolutionIDs[3] = {162, 161, 160};
    // IMX_30, IMX_40 and IMX_50 must be consecutive, as this index goes unchecked into both
    // three-entry arrays. NTSC codes are the PAL code plus one: IMX_50 gives 0x01 for PAL and 0x02
    // for NTSC.
    const int index = writer->essenceType - IMX_30;
    const uint8_t code = (uint8_t)(palCode[index] + (isPAL ? 0 : 1));

    set_label(&writer->essenceContainerLabel, g_imxContainerLabel);
    // The code must be patched in after set_label, which would otherwise overwrite it with the
    // template's zero.
    writer->essenceContainerLabel.octet14 = code;
    set_element_key(writer, 0x0d, 0x01, 0x03, 0x01, 0x05, 0x01, 0x01, 0x01);
    set_label(&writer->pictureEssenceCoding, g_imxCoding);
    writer->pictureEssenceCoding.octet15 = code;
    writer->resolutionID = resolutionIDs[index];
    // The size comes from the caller and is stored unchanged, unlike DV and DNxHD, whose sizes are
    // fixed by table.
    set_fixed_frame_size(writer, (int32_t)imxFrameSize);
    // As with MJPEG, stored height is display height plus offset: 288 + 16 = 304 and 243 + 13 =
    // 256.
    set_stored(writer, isPAL ? 304 : 256, 720);
    set_display(writer, isPAL ? 288 : 243, 720, isPAL ? 16 : 13);
    set_line_map(writer, 2, 7, isPAL ? 320 : 270);
    writer->horizSubsampling = 2;
    writer->vertSubsampling = 1;
    writer->frameLayout = 1;
}

struct DNxHDSettings {
    int32_t profile;
    uint8_t container[2];
    int32_t frameSize;
    uint32_t storedHeight;
    uint32_t storedWidth;
    int interlaced;
    uint8_t componentDepth;
};

// Rows must stay in the order of the types from DNXHD_1080P_1235 to DNXHD_1080P_1253, because
// set_dnxhd_settings and get_dnxhd_profile both index by that distance. Interlaced rows hold the
// field height, 540. Each frame size is a multiple of the 8192-byte image alignment, for example
// 188416 = 23 * 8192.
const DNxHDSettings g_dnxhdSettings[10] = {
    {1235, {0x01, 0x01}, 917504, 1080, 1920, 0, 10},
    {1237, {0x01, 0x02}, 606208, 1080, 1920, 0, 8},
    {1238, {0x01, 0x03}, 917504, 1080, 1920, 0, 8},
    {1241, {0x02, 0x01}, 917504, 540, 1920, 1, 10},
    {1242, {0x02, 0x02}, 606208, 540, 1920, 1, 8},
    {1243, {0x02, 0x03}, 917504, 540, 1920, 1, 8},
    {1250, {0x03, 0x01}, 458752, 720, 1280, 0, 10},
    {1251, {0x03, 0x02}, 458752, 720, 1280, 0, 8},
    {1252, {0x03, 0x03}, 303104, 720, 1280, 0, 8},
    {1253, {0x01, 0x04}, 188416, 1080, 1920, 0, 8},
};

void set_dnxhd_settings(TrackWriter* writer)
{
    const DNxHDSettings* dnx = &g_dnxhdSettings[writer->essenceType - DNXHD_1080P_1235];

    set_prefixed_label(&writer->essenceContainerLabel, g_avidContainerPrefix, 13, 0x06, dnx->container[0],
                       dnx->container[1]);
    set_element_key(writer, 0x0e, 0x04, 0x03, 0x01, 0x15, 0x01, 0x06, 0x01);
    set_label(&writer->pictureEssenceCoding, g_dnxhdCoding);
    writer->resolutionID = dnx->profile;
    set_fixed_frame_size(writer, dnx->frameSize);
    set_stored(writer, dnx->storedHeight, dnx->storedWidth);
    set_display(writer, dnx->storedHeight, dnx->storedWidth, 0);
    if (dnx->interlaced)
        set_line_map(writer, 2, 21, 584);
    else
        set_line_map(writer, 0, dnx->storedHeight == 1080 ? 42 : 26, 0);  // held, not written
    writer->frameLayout = dnx->interlaced ? 1 : 0;
    // Replaces the default of 8 that set_essence_settings stored earlier; profiles 1235, 1241 and
    // 1250 are 10-bit.
    writer->componentDepth = dnx->componentDepth;
    writer->horizSubsampling = 2;
    writer->vertSubsampling = 1;
    writer->imageAlignmentOffset = 8192;
}

// One row of UYVY: 2 bytes a pixel.
const uint32_t g_uyvyLineBytes = 720 * 2;

// May allocate vbiData and startOffsetData, which are left on the writer and not freed here, even
// when a later step fails.
int set_uncompressed_settings(TrackWriter* writer, int isPAL, uint32_t inputHeight)
{
    const int type = writer->essenceType;

    set_element_key(writer, 0x0d, 0x01, 0x03, 0x01, 0x15, 0x01, 0x03, 0x01);
    writer->horizSubsampling = 2;
    writer->vertSubsampling = 1;
    writer->imageAlignmentOffset = 8192;

    if (type == UNC_UYVY_SD) {
        set_prefixed_label(&writer->essenceContainerLabel, g_smpteContainerPrefix, 13, 0x05, 0x01,
                           isPAL ? 0x06 : 0x02);
        writer->resolutionID = 170;
        // The frame size covers the start offset and the stored lines, and comes to a multiple of
        // 8192. For PAL, 7680 + 592 * 1440 = 860160, or 105 * 8192; for NTSC, 6656 + 496 * 1440 =
        // 720896, or 88 * 8192. A change to height or offset must keep this sum.
        set_fixed_frame_size(writer, isPAL ? 860160 : 720896);
        set_stored(writer, isPAL ? 592 : 496, 720);
        set_display(writer, isPAL ? 576 : 486, 720, isPAL ? 16 : 10);
        set_line_map(writer, 2, isPAL ? 15 : 16, isPAL ? 328 : 278);
        writer->frameLayout = 3;
        writer->imageStartOffset = isPAL ? 7680 : 6656;
        // These are the lines between stored and display height at 1440 bytes each: 16 * 1440 =
        // 23040 for PAL, 10 * 1440 = 14400 for NTSC. A taller input brings some of those lines
        // itself, so fewer are left to fill; a 592-line PAL input leaves none.
        writer->vbiSize = isPAL ? 23040 : 14400;
        // An input below the display height is refused by the track writer.
        if (inputHeight > writer->displayHeight)
            writer->vbiSize = ((int64_t)writer->storedHeight - (int64_t)inputHeight) * g_uyvyLineBytes;
        // An input as tall as the stored picture gives zero and a taller one a negative size,
        // hence the signed arithmetic; neither allocates a buffer.
        if (writer->vbiSize > 0) {
            CHK_ORET((writer->vbiData = (uint8_t*)malloc((size_t)writer->vbiSize)) != NULL);
            // Video-range black in UYVY order: chroma 0x80, luma 0x10. A zero fill would not be
            // black.
            static const uint8_t black[4] = {0x80, 0x10, 0x80, 0x10};
            for (int64_t i = 0; i < writer->vbiSize; i++)
                writer->vbiData[i] = black[i % 4];
        }
    } else {
        // 1080i, then 720p: container byte 15 (P, N), frame size, picture, line map, layout, start offset.
        struct HDSettings {
            uint8_t container[2];
            int32_t frameSize;
            uint32_t height, width;
            int32_t lines[2];
            uint8_t frameLayout;
            uint32_t imageStartOffset;
        };
        // The size rule of the SD case holds here too: 6144 + 1080 * 1920 * 2 = 4153344, and 720 *
        // 1280 * 2 = 1843200 is already a multiple of 8192, so 720p needs no start offset.
        static const HDSettings hd[2] = {{{0x2a, 0x3a}, 4153344, 1080, 1920, {21, 584}, 3, 6144},
                                         {{0x1a, 0x22}, 1843200, 720, 1280, {26, 0}, 0, 0}};
        const HDSettings* h = &hd[type == UNC_UYVY_1080I ? 0 : 1];
        set_prefixed_label(&writer->essenceContainerLabel, g_smpteContainerPrefix, 13, 0x05,
                           type == UNC_UYVY_1080I ? 0x02 : 0x03, h->container[isPAL ? 0 : 1]);
        set_fixed_frame_size(writer, h->frameSize);
        set_stored(writer, h->height, h->width);
        set_display(writer, h->height, h->width, 0);
        set_line_map(writer, 2, h->lines[0], h->lines[1]);
        writer->frameLayout = h->frameLayout;
        writer->imageStartOffset = h->imageStartOffset;
        set_label(&writer->codingEquations, g_itu709CodingEquations);
    }

    // Zeroed padding that accounts for the start offset counted in the frame size. With a zero
    // offset, as in 720p, no buffer is made.
    if (writer->imageStartOffset > 0)
        CHK_ORET((writer->startOffsetData = (uint8_t*)calloc(writer->imageStartOffset, 1)) != NULL);
    return 1;
}

void set_pcm_settings(TrackWriter* writer, const EssenceInfo* essenceInfo)
{
    set_prefixed_label(&writer->essenceContainerLabel, g_smpteContainerPrefix, 13, 0x06, 0x02, 0x00);
    set_element_key(writer, 0x0d, 0x01, 0x03, 0x01, 0x16, 0x01, 0x02, 0x01);
    writer->samplingRate.numerator = 48000;
    writer->samplingRate.denominator = 1;
    writer->bitsPerSample = essenceInfo->pcmBitsPerSample;
    // Bits are rounded up to whole bytes, so 16 bits take 2 bytes, and 20 and 24 bits both take 3.
    // No channel count enters, so a block is one sample of one channel; avgBps follows from it,
    // 144000 for 24 bits.
    writer->blockAlign = (uint16_t)((essenceInfo->pcmBitsPerSample + 7) / 8);
    writer->avgBps = writer->blockAlign * 48000u;
    writer->locked = essenceInfo->locked;
    writer->audioRefLevel = essenceInfo->audioRefLevel;
    writer->dialNorm = essenceInfo->dialNorm;
    writer->sequenceOffset = essenceInfo->sequenceOffset;
}

}  // namespace

int get_dnxhd_profile(int essenceType, int32_t* compressionID, uint32_t* frameSize)
{
    // For a type outside the DNxHD range the result is 0 and neither output is written, so callers
    // must test the result before using them.
    if (essenceType < DNXHD_1080P_1235 || essenceType > DNXHD_1080P_1253)
        return 0;
    const DNxHDSettings* dnx = &g_dnxhdSettings[essenceType - DNXHD_1080P_1235];
    *compressionID = dnx->profile;
    *frameSize = (uint32_t)dnx->frameSize;
    return 1;
}

int set_essence_settings(TrackWriter* writer, int projectFormat, int useLegacy, const EssenceInfo* essenceInfo)
{
    const int type = writer->essenceType;
    // Any project format other than PAL_25i takes the NTSC values throughout.
    const int isPAL = projectFormat == PAL_25i;

    // These defaults must precede the family helpers, since the DNxHD helper overrides
    // componentDepth.
    writer->componentDepth = 8;
    writer->essenceElementLLen = 9;
    writer->colorSiting = 4;
    writer->imageAspectRatio = essenceInfo->imageAspectRatio;

    if (type == AVID_MJPEG) {
        CHK_ORET(set_mjpeg_settings(writer, isPAL, essenceInfo->mjpegResolution));
    } else if (type >= IEC_DV25 && type <= DV100_720P) {
        // Of the families, DV alone depends on useLegacy; the other effect of legacy mode in this
        // code is in set_data_definitions.
        set_dv_settings(writer, isPAL, useLegacy);
    } else if (type >= IMX_30 && type <= IMX_50) {
        set_imx_settings(writer, isPAL, essenceInfo->imxFrameSize);
    } else if (type >= DNXHD_1080P_1235 && type <= DNXHD_1080P_1253) {
        set_dnxhd_settings(writer);
    } else if (type >= UNC_UYVY_SD && type <= UNC_UYVY_720P) {
        CHK_ORET(set_uncompressed_settings(writer, isPAL, essenceInfo->inputHeight));
    } else if (type == PCM_AUDIO) {
        set_pcm_settings(writer, essenceInfo);
    } else {
        CHK_ORET(type >= AVID_MJPEG && type <= PCM_AUDIO);
    }
    return 1;
}

int set_pcm_edit_unit_size(TrackWriter* writer, const mxfRational* trackEditRate)
{
    // The edit unit is a single sample here, so its size is the block itself; the formula below
    // would give the same result.
    if (trackEditRate->numerator == 48000 && trackEditRate->denominator == 1) {
        writer->editUnitByteCount = writer->blockAlign;
        return 1;
    }
    // Rules out a division by zero and a negative size, which could not be converted to the
    // unsigned field.
    CHK_ORET(trackEditRate->numerator > 0 && trackEditRate->denominator > 0);
    // Samples per edit unit times block size, rounded to the nearest byte. With 2-byte blocks,
    // 25/1 gives 1920 * 2 = 3840, while 30000/1001 gives 1601.6 * 2 = 3203.2, stored as 3203: an
    // average, not a whole number of samples.
    writer->editUnitByteCount = (uint32_t)(48000.0 * trackEditRate->denominator / trackEditRate->numerator *
                                           writer->blockAlign + 0.5);
    return 1;
}

void set_data_definitions(TrackWriter* writer, int useLegacy)
{
    // Reduced to 0 or 1 because it indexes two-row tables, and the flag may be any nonzero value.
    const int legacy = useLegacy ? 1 : 0;
    set_label(&writer->pictureDataDef, g_pictureDataDef[legacy]);
    set_label(&writer->soundDataDef, g_soundDataDef[legacy]);
    set_label(&writer->timecodeDataDef, g_timecodeDataDef[legacy]);
    // The descriptive metadata definition has one form, used in both modes.
    set_label(&writer->dmDataDef, g_dmDataDef);
}
