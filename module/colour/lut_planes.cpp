/*
 * Resolves an image into raw channel pointers and a common geometry, which the per-pixel loops
 * then walk without further lookups by name.
 */
#include "module/colour/lut_planes.h"

#include <stdexcept>
#include <string>

#include "QuelmarImageLibrary/src/image_base.h"
#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"

namespace {

// The channel's first row, or null when the image does not hold it (never creates a channel).
float* existing_plane(quelmar_image::image<float>& pixels, const std::string& name) {
    return pixels.buffers.count(name) ? pixels.get_buffer(name, 0) : nullptr;
}

}  // namespace

bool find_lut_planes(kalvo_image* image, const char* missing_message, lut_planes& planes) {
    if (image == nullptr) throw std::invalid_argument("apply_lut: no image given");
    // Must stay ahead of get_image(), which is what loads the pixels.
    if (kalvo_window::is_empty(image->get_data_window())) return false;
    quelmar_image::image<float>& pixels = image->get_image();
    float* r = existing_plane(pixels, "R");
    float* g = existing_plane(pixels, "G");
    float* b = existing_plane(pixels, "B");
    // Checked before the first write to planes, so a throw leaves the caller's struct as it was.
    if (!r || !g || !b) throw std::runtime_error(missing_message);
    planes.r = r;
    planes.g = g;
    planes.b = b;
    // A missing alpha is no error; the pointer is simply null.
    planes.a = existing_plane(pixels, "A");
    planes.width = pixels.width;
    planes.height = pixels.height;
    planes.row_stride = pixels.row_stride;
    return true;
}
