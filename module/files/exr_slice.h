#pragma once

#include <cstddef>
#include <cstdint>

// Base pointer of an OpenEXR slice whose sample (x_origin, y) is the first sample of row_of_y.
// OpenEXR addresses (x, y) at base + x * x_stride + y * y_stride; with a negative y stride (planes
// stored bottom-up) the base lies outside the plane, so it is formed in integer arithmetic.
inline char* exr_slice_base(const void* row_of_y, int x_origin, std::size_t x_stride, int y, std::ptrdiff_t y_stride) {
    const std::intptr_t address = reinterpret_cast<std::intptr_t>(row_of_y) -
                                  static_cast<std::intptr_t>(x_origin) * static_cast<std::intptr_t>(x_stride) -
                                  static_cast<std::intptr_t>(y) * y_stride;
    return reinterpret_cast<char*>(address);
}
