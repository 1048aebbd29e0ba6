#pragma once

// A one-track OP-Atom DNxHD 1237 file written through the layer in the layout of an Avid clip:
// header partition, header metadata padded to the body partition at 0x40020, one clip-wrapped
// essence element at 0x60000, footer partition with an index table segment, random index pack.

#include <cstdint>
#include <string>
#include <vector>

namespace mxf_test {

struct opatom_layout {
    int64_t bodyPartition = 0;
    int64_t essenceStart = 0;
    int64_t footerPartition = 0;
    int64_t indexStart = 0;
    uint64_t essenceLength = 0;
};

// frames holds whole frames of frameSize bytes; startTimecode counts frames at 25 fps.
bool write_opatom_dnxhd(const std::string& path, const std::vector<uint8_t>& frames, uint32_t frameSize,
                        int64_t startTimecode, opatom_layout* layout);

}  // namespace mxf_test
