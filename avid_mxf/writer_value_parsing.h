// Texts of the OP-Atom writer's command line turned into values: timecodes, locator positions
// and colours, UMIDs and timestamps. Each returns 1 on success and 0 for text it refuses.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_types.h"

// A frame count, or "hh:mm:ss:ff" with an optional "d" in front for drop frame, at the rate's
// timecode base.
int parse_timecode(const char* text, const mxfRational* editRate, int64_t* frameCount);
// "o" in front makes the timecode an offset; otherwise it is measured from startTimecode.
int parse_position(int64_t startTimecode, const char* text, const mxfRational* editRate, int64_t* position);
int parse_color(const char* text, int* color);
int parse_umid(const char* text, mxfUMID* umid);
int parse_timestamp(const char* text, mxfTimestamp* timestamp);
