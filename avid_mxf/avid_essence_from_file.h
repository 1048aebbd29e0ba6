// The Avid essence type of an existing MXF file, for callers that work with exceptions.
#pragma once

#include <string>

#include "avid_mxf/avid_mxf_info.h"

// The file's essence type, never AVID_ESSENCE_UNKNOWN; a runtime error when the file cannot be
// read or its essence type is not recognised.
AvidEssenceType get_avid_essence_from_file(const std::string& path);
