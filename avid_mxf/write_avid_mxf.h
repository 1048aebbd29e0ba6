// The Avid OP-Atom clip writer: creation, essence writing and completion.
#pragma once

#include "avid_mxf/avid_clip_completion.h"
#include "avid_mxf/avid_clip_writer.h"
#include "avid_mxf/avid_essence_writer.h"
#include "avid_mxf/avid_header_metadata.h"
#include "avid_mxf/package_definitions.h"
