#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "module/image/kalvo_image.h"

// Export of the display image as a 32-bit ARGB byte string (Image.ToBytes): width × height × 4
// bytes, rows from the top of the display window down, no padding; each pixel is B, G, R, A (a
// 0xAARRGGBB word stored little-endian).
namespace image_argb32 {

// The string's length, in 64-bit arithmetic.
std::size_t byte_count(int width, int height);

// 0 below 0 and for NaN, 255 above 1, otherwise v × 255 truncated (only 1.0 gives 255).
inline uint8_t to_byte(float v) {
    return v > 1.0f ? 255 : v >= 0.0f ? static_cast<uint8_t>(v * 255.0f) : 0;
}

// Asks `allocate` once for the whole string (it returns the bytes to fill or throws), after the
// checks, then fills every byte; without "A" every alpha byte is 255. Needs R, G and B.
void write(const kalvo_image& image, const std::function<uint8_t*(std::size_t)>& allocate);

}  // namespace image_argb32
