#pragma once

#include <stdexcept>
#include <string>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"

namespace quelmar_image {
namespace operators {
namespace details {

// Throws unless source covers at least the width × height of dest, the pixels a loop over dest reads.
inline void check_covers(const image_base& source, const char* source_role, const image_base& dest,
                         const char* operation) {
    if (source.width < dest.width || source.height < dest.height)
        throw std::runtime_error(std::string(operation) + " Error: the " + source_role + " image is " +
                                 std::to_string(source.width) + " x " + std::to_string(source.height) +
                                 ", smaller than the output image " + std::to_string(dest.width) + " x " +
                                 std::to_string(dest.height));
}

}  // namespace details

// dst.dst_name = op(src1.src1_name, src2.src2_name) for every pixel of dst, rows in parallel. The
// destination channel is created when missing; both sources must exist and be at least dst's size.
template <class D, class S1, class S2, class Op>
void per_pixel_operation(image<D>& dst, const std::string& dst_name, const image<S1>& src1,
                         const std::string& src1_name, const image<S2>& src2, const std::string& src2_name, Op op) {
    details::check_covers(src1, "first source", dst, "per_pixel_operation");
    details::check_covers(src2, "second source", dst, "per_pixel_operation");
    D* d0 = dst.get_buffer(dst_name, 0);
    const S1* a0 = src1.get_buffer(src1_name, 0, false);
    const S2* b0 = src2.get_buffer(src2_name, 0, false);
    const int width = dst.width;
    for_row_blocks(0, dst.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            D* d = plane_row(d0, y, dst.row_stride);
            const S1* a = plane_row(a0, y, src1.row_stride);
            const S2* b = plane_row(b0, y, src2.row_stride);
            for (int x = 0; x < width; ++x) d[x] = op(a[x], b[x]);
        }
    });
}

}  // namespace operators
}  // namespace quelmar_image
