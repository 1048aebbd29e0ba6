// The whole MXF layer.
#pragma once

#include "avid_mxf/mxf/mxf_avid.h"
#include "avid_mxf/mxf/mxf_data_model.h"
#include "avid_mxf/mxf/mxf_essence.h"
#include "avid_mxf/mxf/mxf_file.h"
#include "avid_mxf/mxf/mxf_header_metadata.h"
#include "avid_mxf/mxf/mxf_index_table.h"
#include "avid_mxf/mxf/mxf_labels.h"
#include "avid_mxf/mxf/mxf_list.h"
#include "avid_mxf/mxf/mxf_logging.h"
#include "avid_mxf/mxf/mxf_partition.h"
#include "avid_mxf/mxf/mxf_primer.h"
#include "avid_mxf/mxf/mxf_types.h"
#include "avid_mxf/mxf/mxf_utils.h"
#include "avid_mxf/mxf/mxf_uu_metadata.h"
