// The writing cycles of the OP-Atom writer's command line: each cycle writes one frame of every
// input in turn, until an input has no whole frame left.
#pragma once

#include "avid_mxf/avid_clip_writer.h"
#include "avid_mxf/writer_inputs.h"

// 1 when the writing ended with an input's end, 0 after a failure (its complaint printed).
int write_frame_cycles(AvidClipWriter* clipWriter, InputTable* table);
