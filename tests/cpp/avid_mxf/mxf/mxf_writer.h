#pragma once

// What a test write through the MXF layer creates, freed in reverse order at the end of the write;
// a member the write does not use stays null.

#include "avid_mxf/mxf/mxf.h"

namespace mxf_test {

struct writer {
    MXFFile* file = nullptr;
    MXFDataModel* dataModel = nullptr;
    MXFHeaderMetadata* headerMetadata = nullptr;
    MXFFilePartitions* partitions = nullptr;
    MXFEssenceElement* element = nullptr;
    MXFIndexTableSegment* segment = nullptr;
    writer() = default;
    writer(const writer&) = delete;
    writer& operator=(const writer&) = delete;
    ~writer() {
        mxf_free_index_table_segment(&segment);
        mxf_close_essence_element(&element);
        mxf_free_file_partitions(&partitions);
        mxf_free_header_metadata(&headerMetadata);
        mxf_free_data_model(&dataModel);
        mxf_file_close(&file);
    }
};

}  // namespace mxf_test
