/*
 * Runs the command line tool from arguments to finished clip. parse_arguments fills an Options and
 * an InputTable in one pass, derive_project_format settles whatever depends on several options at
 * once, and build_package_model turns both into linked packages. write_avid_mxf then opens the
 * inputs, creates the clip writer, has the frames written and completes the clip. The stages must
 * keep this order, because timecodes need the final frame rate and tracks need the final start
 * timecode. Option texts are not copied but point into argv until the model takes its own copies.
 */
#include "avid_mxf/write_avid_mxf_main.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "avid_mxf/avid_clip_completion.h"
#include "avid_mxf/avid_clip_writer.h"
#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_utils.h"
#include "avid_mxf/package_definitions.h"
#include "avid_mxf/writer_frame_cycles.h"
#include "avid_mxf/writer_inputs.h"
#include "avid_mxf/writer_usage.h"
#include "avid_mxf/writer_value_parsing.h"

namespace {

// Counts distinct names; Comments and Descript have their own fields in Options and take no slot.
enum { MAX_TAGS = 64 };

struct LocatorOption {
    // Kept as text because a position can be converted only once the frame rate and start timecode
    // are known; derive_project_format then fills in position.
    const char* positionText;
    int64_t position;
    const char* comment;
    int color;
};

// Comes from calloc, so zero stands for not given: null texts, zero numerators and null UMIDs are
// what the later stages test before they apply defaults.
struct Options {
    const char* prefix;
    const char* clipName;
    const char* projectName;
    const char* tapeName;
    int isNTSC;
    int isFilm24;
    int isFilm23976;
    int isProgressive;
    int useLegacy;
    int useLegacyUMID;
    // The numerator is 0 until --fps or derive_project_format sets a rate; afterwards this is the
    // edit rate of picture tracks and locators.
    mxfRational frameRate;
    mxfRational aspectRatio;
    const char* comments;
    const char* descript;
    UserComment tags[MAX_TAGS];  // texts point into the arguments
    LocatorOption locators[MAX_LOCATORS];
    int numLocators;
    const char* startTimecodeText;
    int64_t startTimecode;
    mxfUMID materialUID;
    mxfTimestamp materialCreated;
    mxfUMID tapeUID;
    mxfTimestamp tapeCreated;
    mxfTimestamp fileCreated;
    int projectSystem;
    // Picture and sound are numbered separately, so video, audio, video become V1, A1 and V2.
    int videoTrackCount;
    int audioTrackCount;
};

struct dnxhd_option {
    const char* name;
    int essenceType;
    int isProgressive;
};

const dnxhd_option g_dnxhdOptions[] = {
    {"--DNxHD1080p1235", DNXHD_1080P_1235, 1}, {"--DNxHD1080p1237", DNXHD_1080P_1237, 1},
    {"--DNxHD1080p1238", DNXHD_1080P_1238, 1}, {"--DNxHD1080i1241", DNXHD_1080I_1241, 0},
    {"--DNxHD1080i1242", DNXHD_1080I_1242, 0}, {"--DNxHD1080i1243", DNXHD_1080I_1243, 0},
    {"--DNxHD720p1250", DNXHD_720P_1250, 1},   {"--DNxHD720p1251", DNXHD_720P_1251, 1},
    {"--DNxHD720p1252", DNXHD_720P_1252, 1},   {"--DNxHD1080p1253", DNXHD_1080P_1253, 1},
};

// text is the rate as typed, without a decimal point: --fps 2997 selects 30000/1001.
struct fps_value {
    unsigned int text;
    mxfRational rate;
};

const fps_value g_fpsValues[] = {
    {23976, {24000, 1001}}, {24, {24, 1}}, {25, {25, 1}}, {2997, {30000, 1001}}, {50, {50, 1}}, {5994, {60000, 1001}},
};

// The index of a text is the value stored in mjpegResolution, so the order matters: 10:1 is stored
// as 2.
const char* const g_mjpegResolutions[] = {"2:1", "3:1", "10:1", "4:1m", "10:1m", "15:1s", "20:1"};

// Prints the usage, then the complaint.
void complain(const char* programName, const char* format, ...) __attribute__((format(printf, 2, 3)));
void complain(const char* programName, const char* format, ...)
{
    usage(programName);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}

int has_arguments(int argc, const char* const argv[], int index, int count)
{
    // The option itself sits at index, so its last value is at index + count. With argc 5 and the
    // option at 3, one value fits (4 < 5) and two do not.
    if (index + count < argc) return 1;
    complain(argv[0], count == 1 ? "Missing argument for %s\n" : "Missing argument(s) for %s\n", argv[index]);
    return 0;
}

int equals_rational(mxfRational a, int numerator, int denominator)
{
    return a.numerator == numerator && a.denominator == denominator;
}

const char* system_name(int isPAL) { return isPAL ? "PAL" : "NTSC"; }

// Returns a pointer into the table, or null after a complaint when the table is full. The entry
// starts zeroed with the unset markers in essenceInfo, so a sub-option that never appears leaves
// its marker in place.
Input* add_input(const char* programName, InputTable* table, Options* options, int essenceType, const char* filename)
{
    if (table->numInputs >= MAX_TRACKS) {
        complain(programName, "Number of inputs exceeds the maximum: %d\n", MAX_TRACKS);
        return NULL;
    }
    Input* input = &table->inputs[table->numInputs++];
    memset(input, 0, sizeof(*input));
    init_essence_info(&input->essenceInfo);
    input->essenceType = essenceType;
    input->isVideo = IS_PICTURE(essenceType);
    input->filename = filename;
    input->trackNumber = input->isVideo ? ++options->videoTrackCount : ++options->audioTrackCount;
    return input;
}

Input* last_input(InputTable* table) { return table->numInputs > 0 ? &table->inputs[table->numInputs - 1] : NULL; }

// The audio sub-options act on every channel of a WAV file.
void set_audio_value(InputTable* table, int32_t EssenceInfo::*field, int32_t value)
{
    // An input must exist, which the caller checks. The walk starts at the newest input and goes
    // back while entries share its WAV file. With a two-channel file after one --pcm input,
    // --locked changes the two channels and stops at the --pcm input.
    Input* last = last_input(table);
    for (Input* input = last; input >= table->inputs; --input) {
        if (input != last && (!last->wavInput.isWav || input->wavInput.file != last->wavInput.file)) break;
        input->essenceInfo.*field = value;
        if (!last->wavInput.isWav) break;
    }
}

// Comments and Descript share their fields with --comment and --desc, so whichever comes last
// wins. Other names fill slots from the front without gaps, and a repeated name overwrites its
// value. The result is 0 only when the slots are used up by other names.
int set_tag(Options* options, const char* name, const char* value)
{
    if (strcmp(name, "Comments") == 0) {
        options->comments = value;
        return 1;
    }
    if (strcmp(name, "Descript") == 0) {
        options->descript = value;
        return 1;
    }
    for (int i = 0; i < MAX_TAGS; ++i) {
        UserComment* tag = &options->tags[i];
        if (tag->name == NULL || strcmp(tag->name, name) == 0) {
            tag->name = (char*)name;
            tag->value = (char*)value;
            return 1;
        }
    }
    return 0;
}

// An integer option value within [low, high]; "%d" must read a number.
int read_int_in_range(const char* text, int low, int high, int* value)
{
    // *value is written even when the number is out of range, so callers must look at the result
    // first.
    return sscanf(text, "%d", value) == 1 && *value >= low && *value <= high;
}

// A number of an option with its two complaints: no number, or one out of [low, high].
int read_int_option(const char* programName, const char* option, const char* text, int low, int high, int* value)
{
    if (sscanf(text, "%d", value) != 1) {
        complain(programName, "Failed to read %s integer value '%s'\n", option, text);
        return 0;
    }
    if (*value < low || *value > high) {
        complain(programName, "Invalid %s value '%s'\n", option, text);
        return 0;
    }
    return 1;
}

// The argument pass: 1 to go on, 0 to return 0 (help), -1 to return 1.
int parse_arguments(int argc, const char* const argv[], Options* options, InputTable* table)
{
    const char* programName = argv[0];
    if (argc < 2) {
        complain(programName, "--prefix is required\n");
        return -1;
    }
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Taken before the argument is handled, so a sub-option acts on the most recent input,
        // even when other options stand between them.
        Input* last = last_input(table);
        if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
            usage(programName);
            return 0;
        }
        const char** textOption = NULL;
        if (strcmp(arg, "--prefix") == 0) textOption = &options->prefix;
        else if (strcmp(arg, "--clip") == 0) textOption = &options->clipName;
        else if (strcmp(arg, "--project") == 0) textOption = &options->projectName;
        else if (strcmp(arg, "--tape") == 0) textOption = &options->tapeName;
        else if (strcmp(arg, "--comment") == 0) textOption = &options->comments;
        else if (strcmp(arg, "--desc") == 0) textOption = &options->descript;
        else if (strcmp(arg, "--start-tc") == 0) textOption = &options->startTimecodeText;
        if (textOption != NULL) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            *textOption = argv[++i];
            continue;
        }
        int* flag = NULL;
        if (strcmp(arg, "--ntsc") == 0) flag = &options->isNTSC;
        else if (strcmp(arg, "--film24") == 0) flag = &options->isFilm24;
        else if (strcmp(arg, "--film23.976") == 0) flag = &options->isFilm23976;
        else if (strcmp(arg, "--legacy") == 0) flag = &options->useLegacy;
        else if (strcmp(arg, "--legacy-umid") == 0) flag = &options->useLegacyUMID;
        if (flag != NULL) {
            *flag = 1;
            continue;
        }

        const dnxhd_option* dnxhd = NULL;
        for (const dnxhd_option& option : g_dnxhdOptions)
            if (strcmp(arg, option.name) == 0) dnxhd = &option;
        // -1 marks no match because AVID_MJPEG is 0. The variable also takes PCM_AUDIO, so one
        // branch handles the inputs that need only a type and a filename. In --IMX30 the character
        // at index 5 is the 3.
        int pictureType = -1;
        if (dnxhd != NULL) pictureType = dnxhd->essenceType;
        else if (strcmp(arg, "--mjpeg") == 0) pictureType = AVID_MJPEG;
        else if (strcmp(arg, "--unc") == 0) pictureType = UNC_UYVY_SD;
        else if (strcmp(arg, "--unc1080i") == 0) pictureType = UNC_UYVY_1080I;
        else if (strcmp(arg, "--unc720p") == 0) pictureType = UNC_UYVY_720P;
        else if (strcmp(arg, "--pcm") == 0) pictureType = PCM_AUDIO;
        else if (strcmp(arg, "--IMX30") == 0 || strcmp(arg, "--IMX40") == 0 || strcmp(arg, "--IMX50") == 0)
            pictureType = arg[5] == '3' ? IMX_30 : arg[5] == '4' ? IMX_40 : IMX_50;
        if (pictureType >= 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            Input* input = add_input(programName, table, options, pictureType, argv[++i]);
            if (input == NULL) return -1;
            // Fixing 16:9 here keeps --aspect from touching these inputs, as derive_project_format
            // fills in only ratios whose numerator is 0.
            if (dnxhd != NULL || pictureType == UNC_UYVY_1080I || pictureType == UNC_UYVY_720P)
                input->essenceInfo.imageAspectRatio = {16, 9};
            // Matters when --fps is absent: it raises the default rate from 25 to 50, or from
            // 30000/1001 to 60000/1001.
            if ((dnxhd != NULL && dnxhd->isProgressive) || pictureType == UNC_UYVY_720P) options->isProgressive = 1;
            if (pictureType == PCM_AUDIO) input->essenceInfo.pcmBitsPerSample = 16;
            // The sizes depend on isNTSC as read so far, so --ntsc has to come before the IMX
            // input to select the smaller ones. At 25 frames per second, 150000 bytes make 150000
            // * 8 * 25 = 30000000 bits per second. A later --imx-size replaces the value.
            if (pictureType == IMX_30) input->essenceInfo.imxFrameSize = options->isNTSC ? 126976 : 150000;
            if (pictureType == IMX_40) input->essenceInfo.imxFrameSize = options->isNTSC ? 167936 : 200000;
            if (pictureType == IMX_50) input->essenceInfo.imxFrameSize = options->isNTSC ? 208896 : 250000;
            continue;
        }
        if (strcmp(arg, "--dv") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            Input* input = add_input(programName, table, options, IEC_DV25, argv[++i]);
            if (input == NULL) return -1;
            // Lets derive_project_format take the project system from this input's isPAL, or check
            // isPAL against a system already chosen.
            input->isDV = 1;
            if (!prepare_dv_input(input->filename, input, &options->isProgressive)) return -1;
            continue;
        }
        if (strcmp(arg, "--wavpcm") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            // Gets the whole table and the audio counter, since one WAV file can add an input for
            // each channel.
            if (!prepare_wav_inputs(argv[++i], table, &options->audioTrackCount)) return -1;
            continue;
        }

        if (strcmp(arg, "--fps") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            unsigned int text = 0;
            const fps_value* found = NULL;
            if (sscanf(argv[i + 1], "%u", &text) == 1)
                for (const fps_value& value : g_fpsValues)
                    if (value.text == text) found = &value;
            if (found == NULL) {
                complain(programName, "Invalid value '%s' for option '%s'\n", argv[i + 1], arg);
                return -1;
            }
            options->frameRate = found->rate;
            ++i;
        } else if (strcmp(arg, "--aspect") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            if (sscanf(argv[i + 1], "%d:%d", &options->aspectRatio.numerator, &options->aspectRatio.denominator) != 2) {
                complain(programName, "Failed to read --aspect value '%s'\n", argv[i + 1]);
                return -1;
            }
            ++i;
        } else if (strcmp(arg, "--tag") == 0) {
            if (!has_arguments(argc, argv, i, 2)) return -1;
            if (!set_tag(options, argv[i + 1], argv[i + 2])) {
                complain(programName, "Number of user comment tags exceeds the assumed maximum: %d\n", MAX_TAGS);
                return -1;
            }
            i += 2;
        } else if (strcmp(arg, "--locator") == 0) {
            if (!has_arguments(argc, argv, i, 3)) return -1;
            if (options->numLocators >= MAX_LOCATORS) {
                complain(programName, "Number of locators exceeds the assumed maximum: %d\n", MAX_LOCATORS);
                return -1;
            }
            // The slot is counted only after the color has parsed, so numLocators never includes a
            // half-filled entry. The position stays text for now.
            LocatorOption* locator = &options->locators[options->numLocators];
            if (!parse_color(argv[i + 3], &locator->color)) {
                complain(programName, "Failed to read --locator <color> value '%s'\n", argv[i + 3]);
                return -1;
            }
            locator->positionText = argv[i + 1];
            locator->comment = argv[i + 2];
            ++options->numLocators;
            i += 3;
        } else if (strcmp(arg, "--mp-uid") == 0 || strcmp(arg, "--tp-uid") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            // Index 2 of the option is m for --mp-uid and t for --tp-uid, which picks the target.
            if (!parse_umid(argv[i + 1], arg[2] == 'm' ? &options->materialUID : &options->tapeUID)) {
                complain(programName, "Failed to accept %s umid value '%s'\n", arg, argv[i + 1]);
                return -1;
            }
            ++i;
        } else if (strcmp(arg, "--mp-created") == 0 || strcmp(arg, "--tp-created") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            if (!parse_timestamp(argv[i + 1], arg[2] == 'm' ? &options->materialCreated : &options->tapeCreated)) {
                complain(programName, "Failed to accept %s timestamp value '%s'\n", arg, argv[i + 1]);
                return -1;
            }
            ++i;
        } else if (strcmp(arg, "--res") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            if (last == NULL || last->essenceType != AVID_MJPEG) {
                complain(programName, "The --res must follow a --mjpeg input\n");
                return -1;
            }
            int resolution = -1;
            for (int r = 0; r < (int)(sizeof(g_mjpegResolutions) / sizeof(g_mjpegResolutions[0])); ++r)
                if (strcmp(argv[i + 1], g_mjpegResolutions[r]) == 0) resolution = r;
            if (resolution < 0) {
                complain(programName, "Unknown Avid MJPEG resolution '%s'\n", argv[i + 1]);
                return -1;
            }
            last->essenceInfo.mjpegResolution = resolution;
            ++i;
        } else if (strcmp(arg, "--imx-size") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            if (last == NULL || (last->essenceType != IMX_30 && last->essenceType != IMX_40 &&
                                 last->essenceType != IMX_50)) {
                complain(programName, "The --imx-size must follow a --IMX30/40/50 input\n");
                return -1;
            }
            int size;
            if (!read_int_option(programName, arg, argv[i + 1], 1, INT_MAX, &size)) return -1;
            last->essenceInfo.imxFrameSize = (uint32_t)size;
            ++i;
        } else if (strcmp(arg, "--height") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            if (last == NULL || last->essenceType != UNC_UYVY_SD) {
                complain(programName, "The --height must follow a --unc input\n");
                return -1;
            }
            if (sscanf(argv[i + 1], "%u", &last->essenceInfo.inputHeight) != 1) {
                complain(programName, "Failed to read --height unsigned integer value '%s'\n", argv[i + 1]);
                return -1;
            }
            ++i;
        } else if (strcmp(arg, "--bps") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            if (last == NULL || last->essenceType != PCM_AUDIO) {
                complain(programName, "The --bps must follow a --pcm input\n");
                return -1;
            }
            int bits;
            if (!read_int_option(programName, arg, argv[i + 1], 1, 32, &bits)) return -1;
            last->essenceInfo.pcmBitsPerSample = (uint32_t)bits;
            ++i;
        } else if (strcmp(arg, "--locked") == 0 || strcmp(arg, "--ref") == 0 || strcmp(arg, "--dial-norm") == 0 ||
                   strcmp(arg, "--seq") == 0) {
            if (!has_arguments(argc, argv, i, 1)) return -1;
            if (last == NULL || last->essenceType != PCM_AUDIO) {
                complain(programName, "The %s option must follow a --pcm or --wavpcm input\n", arg);
                return -1;
            }
            const char* text = argv[i + 1];
            int value = 0;
            // A pointer to member lets the four options share one validity test and one store.
            // Index 2 tells them apart: l, r, d, and otherwise s for --seq.
            int32_t EssenceInfo::*field;
            int valid;
            if (arg[2] == 'l') {
                field = &EssenceInfo::locked;
                valid = 1;
                if (strcmp(text, "1") == 0 || strcmp(text, "t") == 0 || strcmp(text, "T") == 0 ||
                    strcmp(text, "true") == 0)
                    value = 1;
                else if (strcmp(text, "0") == 0 || strcmp(text, "f") == 0 || strcmp(text, "F") == 0 ||
                         strcmp(text, "false") == 0)
                    value = 0;
                else
                    valid = 0;
            } else if (arg[2] == 'r') {
                field = &EssenceInfo::audioRefLevel;
                valid = read_int_in_range(text, -128, 127, &value);
            } else if (arg[2] == 'd') {
                field = &EssenceInfo::dialNorm;
                valid = read_int_in_range(text, -128, 127, &value);
            } else {
                field = &EssenceInfo::sequenceOffset;
                valid = read_int_in_range(text, 0, 4, &value);
            }
            if (!valid) {
                complain(programName, "Invalid %s value '%s'\n", arg, text);
                return -1;
            }
            set_audio_value(table, field, value);
            ++i;
        } else {
            complain(programName, "Unknown argument '%s'\n", arg);
            return -1;
        }
    }
    return 1;
}

// Project system, frame rate, aspect ratios, start timecode and locator positions from the
// options and inputs; 0 after a complaint.
int derive_project_format(const char* programName, Options* options, InputTable* table)
{
    // Later steps use the results of earlier ones, so the order is fixed: project system, rate,
    // aspect ratios, start timecode, locators.
    if (options->prefix == NULL) {
        complain(programName, "--prefix is required\n");
        return 0;
    }
    if (table->numInputs == 0) {
        complain(programName, "No inputs\n");
        return 0;
    }
    // --ntsc decides first, then the first DV input, and PAL is the fallback. A PCM file followed
    // by an NTSC DV file gives NTSC.
    options->projectSystem = options->isNTSC ? SYSTEM_NTSC : SYSTEM_UNSET;
    for (int i = 0; i < table->numInputs && options->projectSystem == SYSTEM_UNSET; ++i)
        if (table->inputs[i].isDV) options->projectSystem = table->inputs[i].isPAL ? SYSTEM_PAL : SYSTEM_NTSC;
    if (options->projectSystem == SYSTEM_UNSET) options->projectSystem = SYSTEM_PAL;
    const int projectIsPAL = options->projectSystem == SYSTEM_PAL;
    for (int i = 0; i < table->numInputs; ++i) {
        const Input* input = &table->inputs[i];
        // isPAL must be exactly 0 or 1, as it is compared with the result of ==. With --ntsc, a
        // PAL DV input ends here. The check uses the system chosen above, before --fps can change
        // it.
        if (input->isDV && input->isPAL != projectIsPAL) {
            fprintf(stderr, "Frame rate of '%s' (%s) does not correspond to project format (%s)\n", input->filename,
                    system_name(input->isPAL), system_name(projectIsPAL));
            return 0;
        }
    }

    mxfRational* rate = &options->frameRate;
    // A given rate overrides the film flags, the project system and the progressive flag set so
    // far. For example, 5994 gives 60000/1001, hence SYSTEM_NTSC and progressive, and clears both
    // film flags.
    if (rate->numerator != 0) {
        options->isFilm24 = equals_rational(*rate, 24, 1);
        options->isFilm23976 = equals_rational(*rate, 24000, 1001);
        const int ntscRate = equals_rational(*rate, 30000, 1001) || equals_rational(*rate, 60000, 1001);
        options->projectSystem = ntscRate ? SYSTEM_NTSC : SYSTEM_PAL;
        options->isProgressive = equals_rational(*rate, 60000, 1001) || equals_rational(*rate, 50, 1);
    } else {
        if (options->projectSystem == SYSTEM_NTSC)
            *rate = options->isProgressive ? mxfRational{60000, 1001} : mxfRational{30000, 1001};
        else
            *rate = options->isProgressive ? mxfRational{50, 1} : mxfRational{25, 1};
        // The film flags replace the default rate, and 23.976 wins if both were given because it
        // comes last. The project system stays as chosen above.
        if (options->isFilm24) *rate = {24, 1};
        if (options->isFilm23976) *rate = {24000, 1001};
    }

    // Applied after parsing, so --aspect works wherever it stands on the command line; without it
    // the ratio is 4:3.
    mxfRational aspect = options->aspectRatio.numerator != 0 ? options->aspectRatio : mxfRational{4, 3};
    for (int i = 0; i < table->numInputs; ++i) {
        Input* input = &table->inputs[i];
        if (input->isVideo && input->essenceInfo.imageAspectRatio.numerator == 0)
            input->essenceInfo.imageAspectRatio = aspect;
    }

    if (options->startTimecodeText != NULL &&
        !parse_timecode(options->startTimecodeText, rate, &options->startTimecode)) {
        fprintf(stderr, "Failed to accept --start-tc timecode value '%s'\n", options->startTimecodeText);
        return 0;
    }
    // Runs after the start timecode is known, because parse_position takes it along with the text.
    for (int i = 0; i < options->numLocators; ++i) {
        LocatorOption* locator = &options->locators[i];
        if (!parse_position(options->startTimecode, locator->positionText, rate, &locator->position)) {
            fprintf(stderr, "Failed to parse --locator <position> value '%s'\n", locator->positionText);
            return 0;
        }
    }
    if (options->clipName == NULL) options->clipName = options->prefix;
    return 1;
}

void generate_umid(const Options* options, mxfUMID* umid)
{
    if (options->useLegacyUMID)
        mxf_generate_old_aafsdk_umid(umid);
    else
        mxf_generate_aafsdk_umid(umid);
}

// Creates a tape, a file and a material track for every input and links them: material to file,
// file to tape, and tape to nothing. On failure *model may hold a partly built model, which the
// caller still has to free.
int build_package_model(Options* options, InputTable* table, PackageDefinitions** model)
{
    const mxfRational* rate = &options->frameRate;
    // A null UMID means that --mp-uid or --tp-uid was not given. Both must be settled before the
    // loop below, whose file tracks refer to tapeUID.
    if (mxf_equals_umid(&options->materialUID, &g_Null_UMID)) generate_umid(options, &options->materialUID);
    if (mxf_equals_umid(&options->tapeUID, &g_Null_UMID)) generate_umid(options, &options->tapeUID);
    CHK_ORET(create_package_definitions(model, rate));
    CHK_ORET(create_material_package(*model, &options->materialUID, options->clipName, &options->materialCreated));
    if (options->comments != NULL) CHK_ORET(set_user_comment(*model, "Comments", options->comments));
    if (options->descript != NULL) CHK_ORET(set_user_comment(*model, "Descript", options->descript));
    for (int i = 0; i < MAX_TAGS && options->tags[i].name != NULL; ++i)
        CHK_ORET(set_user_comment(*model, options->tags[i].name, options->tags[i].value));
    CHK_ORET(create_tape_source_package(*model, &options->tapeUID, options->tapeName, &options->tapeCreated));

    const mxfRational audioRate = {48000, 1};
    // The length of 432000 seconds, or 120 hours, in frames, with 0.5 added to round. At 25/1 it
    // is 10800000; at 30000/1001 the quotient 12947052.95 becomes 12947053.
    const int64_t tapeLength = (int64_t)(rate->numerator * 432000.0 / rate->denominator + 0.5);
    for (int i = 0; i < table->numInputs; ++i) {
        Input* input = &table->inputs[i];
        char filename[4096];
        char trackName[16];
        const mxfRational* editRate = input->isVideo ? rate : &audioRate;
        // Picture tracks count frames and audio tracks count samples at 48000 per second. A start
        // of 90000 frames at 25/1 stays 90000 for picture and becomes 90000 * 1 * 48000 / 25 =
        // 172800000 for audio.
        const int64_t startPosition =
            input->isVideo ? options->startTimecode
                           : (int64_t)(options->startTimecode * (double)rate->denominator * 48000 / rate->numerator + 0.5);
        // With the prefix clip, names look like clip_v1.mxf and clip_a1.mxf. A length of 4096 or
        // more fails, so a cut-off name is not used.
        CHK_ORET(mxf_snprintf(filename, sizeof(filename), input->isVideo ? "%s_v%d.mxf" : "%s_a%d.mxf",
                              options->prefix, input->trackNumber) < (int)sizeof(filename));
        mxf_snprintf(trackName, sizeof(trackName), input->isVideo ? "V%d" : "A%d", input->trackNumber);

        mxfUMID fileUID;
        generate_umid(options, &fileUID);
        Package* filePackage = NULL;
        Track* tapeTrack = NULL;
        Track* fileTrack = NULL;
        Track* materialTrack = NULL;
        CHK_ORET(create_file_source_package(*model, &fileUID, "", &options->fileCreated, filename,
                                            input->essenceType, &input->essenceInfo, &filePackage));
        // The tape track comes first because the file track stores its id, and the material track
        // in turn stores the id of the file track. Input 0 gets track id 1 in the tape and
        // material packages, input 1 gets id 2, and so on; a file package has a single track with
        // id 1.
        CHK_ORET(create_track((*model)->tapeSourcePackage, (uint32_t)i + 1, (uint32_t)input->trackNumber, trackName,
                              input->isVideo, rate, &g_Null_UMID, 0, 0, tapeLength, 0, &tapeTrack));
        // The source clip begins at the start timecode on the tape. The length is 0 because
        // nothing has been written yet.
        CHK_ORET(create_track(filePackage, 1, 0, trackName, input->isVideo, editRate, &options->tapeUID, tapeTrack->id,
                              startPosition, 0, 0, &fileTrack));
        CHK_ORET(create_track((*model)->materialPackage, (uint32_t)i + 1, (uint32_t)input->trackNumber, trackName,
                              input->isVideo, editRate, &fileUID, fileTrack->id, 0, fileTrack->length, 0,
                              &materialTrack));
        input->materialTrackID = materialTrack->id;
    }
    // parse_arguments stops at MAX_LOCATORS, so none is dropped here; add_locator sorts them by
    // position.
    for (int i = 0; i < options->numLocators; ++i)
        CHK_ORET(add_locator(*model, options->locators[i].position, options->locators[i].comment,
                             options->locators[i].color));
    return 1;
}

}  // namespace

// Returns 0 for a finished clip or a help request and 1 otherwise. Once the two allocations have
// succeeded, every exit passes through done, and a failure after the writer exists goes through
// fail first.
int write_avid_mxf(int argc, const char* const argv[])
{
    Options* options = (Options*)calloc(1, sizeof(Options));
    InputTable* table = (InputTable*)calloc(1, sizeof(InputTable));
    PackageDefinitions* model = NULL;
    AvidClipWriter* clipWriter = NULL;
    int status = 1;
    if (options == NULL || table == NULL) {
        MXF_CHECK_LOG(options != NULL && table != NULL);
        free(options);
        free(table);
        return 1;
    }
    mxfTimestamp now;
    mxf_get_timestamp_now(&now);
    // Set before parsing, so that --mp-created and --tp-created can override it; the file packages
    // keep the current time.
    options->materialCreated = options->tapeCreated = options->fileCreated = now;

    const int parsed = parse_arguments(argc, argv, options, table);
    if (parsed <= 0) {
        status = parsed == 0 ? 0 : 1;
        goto done;
    }
    // Goes straight to done because no writer exists yet and the complaint has already been
    // printed.
    if (!derive_project_format(argv[0], options, table)) goto done;
    {
        // The block ends the scope of isPAL and dropFrame before the labels, because C++ forbids a
        // goto that jumps past an initialised variable into its scope.
        const int isPAL = options->projectSystem == SYSTEM_PAL;
        CHK_OFAIL(allocate_input_buffers(table, isPAL, options->isFilm24, options->isFilm23976,
                                         options->isProgressive));
        CHK_OFAIL(build_package_model(options, table, &model));
        if (!open_inputs(table)) goto fail;
        // A drop-frame start timecode flags the clip's timecode as drop frame.
        const int dropFrame = options->startTimecodeText != NULL && options->startTimecodeText[0] == 'd';
        if (!create_clip_writer(options->projectName, isPAL ? PAL_25i : NTSC_30i, options->frameRate, dropFrame,
                                options->useLegacy, model, &clipWriter)) {
            fprintf(stderr, "Failed to create Avid MXF clip writer\n");
            goto fail;
        }
    }
    if (!write_frame_cycles(clipWriter, table)) goto fail;
    if (!complete_writing(&clipWriter)) {
        fprintf(stderr, "Failed to complete writing\n");
        goto fail;
    }
    status = 0;
    goto done;

fail:
    // The writer is null when the failure came before it was created.
    if (clipWriter != NULL) abort_writing(&clipWriter, 1);
done:
    // Comes after the writer is finished or aborted, as the writer was created from this model. A
    // null model is accepted, which covers the early exits.
    free_package_definitions(&model);
    release_inputs(table);
    free(table);
    free(options);
    return status;
}
