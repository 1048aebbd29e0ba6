// Clip-wrapped essence elements: one KLV whose length is filled in when writing ends.
#pragma once

#include <cstdint>

#include "avid_mxf/mxf/mxf_file.h"
#include "avid_mxf/mxf/mxf_types.h"

struct MXFEssenceElement {
    mxfKey key;
    uint8_t llen;
    int64_t startFilePos;  // position of the key
    uint64_t totalLen;     // essence bytes written so far
};

// Writes the key and a length of llen bytes (at least the file's minimum; 9 to allow any
// length) holding len, and starts counting the essence bytes.
int mxf_open_essence_element_write(MXFFile* mxfFile, const mxfKey* key, uint8_t llen, uint64_t len,
                                   MXFEssenceElement** essenceElement);
int mxf_write_essence_element_data(MXFFile* mxfFile, MXFEssenceElement* essenceElement, const uint8_t* data,
                                   uint32_t len);
uint64_t mxf_get_essence_element_size(const MXFEssenceElement* essenceElement);
// Rewrites the element's length with the bytes written and returns to the end of the element.
int mxf_finalize_essence_element_write(MXFFile* mxfFile, MXFEssenceElement* essenceElement);
void mxf_close_essence_element(MXFEssenceElement** essenceElement);

// The track number of an element key (its last four bytes), and the key of a track number.
uint32_t mxf_get_track_number(const mxfKey* essenceElementKey);
