#pragma once

// Typed channel data: element types, string slots, type converters and the channel kernels.

#include "base/channel_arithmetic_kernels.h"
#include "base/channel_data_types.h"
#include "base/channel_scale_kernels.h"
#include "base/channel_string.h"
#include "base/channel_type_converters.h"
#include "base/channel_weighted_kernels.h"
