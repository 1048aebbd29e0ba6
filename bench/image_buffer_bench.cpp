// Copy, fill, crop and ImageMagick conversion of 4K float RGBA frames; prints ms per call.
#include <Magick++.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/imagemagick_conversion.h"

using quelmar_image::image;

namespace {

// Runs f once untimed, then `calls` times under a single clock reading, and returns the mean in
// milliseconds. `calls` must be above zero, since the total is divided by it.
double ms_per_call(int calls, const std::function<void()>& f) {
    f();  // warm-up: first touch of fresh pages
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

}  // namespace

int main() {
    const int width = 4096, height = 2160;
    image<float> frame(width, height);
    for (const char* c : {"R", "G", "B", "A"}) frame.clean_buffer(c, 0.5f);
    // Decimal megabytes for four float planes: 4 x 4096 x 2160 x 4 bytes is 141.6 MB.
    const double mb = 4.0 * width * height * sizeof(float) / 1e6;

    image<float> target(width, height);
    const double copy = ms_per_call(10, [&] { image<float> c(frame); });
    const double assign = ms_per_call(10, [&] { target = frame; });
    const double clean = ms_per_call(10, [&] { frame.clean_buffer("R", 0.25f); });
    const double crop = ms_per_call(10, [&] {
        // Crop changes its image, so each call needs a new full-size copy, and the figure includes
        // the cost of that copy.
        image<float> c(frame);
        c.crop(100, 100, 3840, 1920);
    });
    std::printf("4096 x 2160 RGBA float (%.0f MB)\n", mb);
    // Megabytes per millisecond equal gigabytes per second, so no factor is needed: 141.6 MB in 20
    // ms prints 7.08.
    std::printf("copy construction  %8.2f ms  %6.2f GB/s\n", copy, mb / copy);
    std::printf("assignment         %8.2f ms  %6.2f GB/s\n", assign, mb / assign);
    // Only "R" is filled, a quarter of the image's bytes.
    std::printf("clean one plane    %8.2f ms  %6.2f GB/s\n", clean, mb / 4 / clean);
    std::printf("copy + crop        %8.2f ms\n", crop);

    Magick::Image magick(Magick::Geometry(1920, 1080), Magick::Color("orange"));
    image<float> converted;
    const double convert =
        ms_per_call(10, [&] { quelmar_image::imagemagick::convert_magick_to_quelmar(magick, converted); });
    std::printf("convert_magick_to_quelmar 1920 x 1080  %8.2f ms\n", convert);
    return 0;
}
