#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

namespace quelmar_image {

// Runs body(first, last) over blocks of the half-open range [begin, end) on the worker pool
// (grain size 1, automatic partitioner). An exception thrown by a block reaches the caller unchanged.
template <class Body>
void for_row_blocks(int begin, int end, const Body& body) {
    if (end <= begin) return;
    tbb::parallel_for(
        tbb::blocked_range<int>(begin, end, 1),
        [&](const tbb::blocked_range<int>& r) { body(r.begin(), r.end()); }, tbb::auto_partitioner());
}

}  // namespace quelmar_image
