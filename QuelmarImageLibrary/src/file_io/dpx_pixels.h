#pragma once

#include <cstdint>
#include <cstdio>

#include <Imath/half.h>

#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "QuelmarImageLibrary/src/file_io/dpx_file_io.h"
#include "QuelmarImageLibrary/src/image_base.h"

// 10-bit RGB pixels, one 32-bit word each: red in bits 31-22, green 21-12, blue 11-2.
// The read and write operations themselves are members of dpx_file_io.
namespace quelmar_image::file_io::details {

// The 10-bit code at shift 22, 12 or 2, converted: float c / 1023, half of that float,
// unsigned char the top eight bits of the code.
template <class T>
T dpx_get_value(const uint32_t& word, int shift);

template <>
inline float dpx_get_value<float>(const uint32_t& word, int shift) {
    return static_cast<float>((word >> shift) & 0x3ffu) / 1023.0f;
}

template <>
inline half dpx_get_value<half>(const uint32_t& word, int shift) {
    return half(dpx_get_value<float>(word, shift));
}

template <>
inline unsigned char dpx_get_value<unsigned char>(const uint32_t& word, int shift) {
    return static_cast<unsigned char>(((word >> shift) & 0x3ffu) >> 2);
}

// Fills the image from the open file, positioned at the pixel data: "R", "G", "B" ("A" removed),
// or "RGBA" with a = 1 for colours. File line k becomes image row height - 1 - k.
template <class T>
void dpx_read_to(dpx_file_io& dpx, image<T>& image, FILE* file);

extern template void dpx_read_to<float>(dpx_file_io&, image<float>&, FILE*);
extern template void dpx_read_to<half>(dpx_file_io&, image<half>&, FILE*);
extern template void dpx_read_to<color_rgba_f>(dpx_file_io&, image<color_rgba_f>&, FILE*);
extern template void dpx_read_to<unsigned char>(dpx_file_io&, image<unsigned char>&, FILE*);

// Fills words r * width to r * width + width - 1 of the pixel word array from image row
// height - 1 - r. The array must hold the image's width x height words (resize_data).
void dpx_copy_from_row(dpx_file_io& dpx, const image<color_rgba_f>& image, int r);
void dpx_copy_from_row(dpx_file_io& dpx, const image<half>& image, int r);
void dpx_copy_from_row(dpx_file_io& dpx, const image<float>& image, int r);
void dpx_copy_from_row(dpx_file_io& dpx, const image<unsigned char>& image, int r);

}  // namespace quelmar_image::file_io::details
