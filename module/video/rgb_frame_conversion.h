#pragma once

#include <cstdint>

#include "QuelmarImageLibrary/src/image_base.h"

// Packed 8-bit R, G, B rows, top row first, from the "R", "G" and "B" planes of a float image
// (rows stored bottom-up). A value v gives v × 255 clamped to 0..255 in float and then truncated,
// so NaN gives 0 and 1 and above give 255. A missing channel reads as 0; the image is not changed.
// `rows` holds image.height rows of at least image.width × 3 bytes, `row_bytes` apart.
void quelmar_image_to_rgb(const quelmar_image::image<float>& image, std::uint8_t* rows, int row_bytes);

// The same for the output rows first_row to last_row - 1 only, on the calling thread; `rows`
// still points at output row 0.
void quelmar_image_rows_to_rgb(const quelmar_image::image<float>& image, int first_row, int last_row,
                               std::uint8_t* rows, int row_bytes);
