// Times the main image operators on a 4096 x 2160 float RGBA image with every core, beside
// OpenImageIO doing the same work (bench/oiio_image_ops.py, run from here) and beside a parallel
// memcpy of the image's bytes. Usage: image_ops_bench [repeats] [path of oiio_image_ops.py]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <tbb/info.h>

#include "QuelmarImageLibrary/src/composite.h"
#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "QuelmarImageLibrary/src/resize.h"
#include "bench/bench_timing.h"

namespace {

using quelmar_image::image;
using quelmar_image::image_base;

const int width = 4096, height = 2160;
const char* const rgba[4] = {"R", "G", "B", "A"};

// Uniform values in [0, 1) from a hash of the position, so every run sees the same image.
image<float> noise(std::uint32_t seed) {
    image<float> img(width, height, 16);
    for (const char* name : rgba) img.get_buffer(name, 0);
    for (int c = 0; c < 4; ++c) {
        float* plane = img.get_buffer(rgba[c], 0);
        // Each block writes only its own rows, and a value depends on nothing but seed, channel
        // and position, so the result is the same however the rows are split among workers.
        quelmar_image::for_row_blocks(0, height, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                float* row = quelmar_image::plane_row(plane, y, img.row_stride);
                for (int x = 0; x < width; ++x) {
                    // The channel number alters the seed so that the four planes differ; channel 0
                    // leaves it as it is. The unsigned products wrap, which the hash relies on.
                    std::uint32_t h = seed ^ (static_cast<std::uint32_t>(c) * 0x9e3779b9u);
                    h = (h ^ static_cast<std::uint32_t>(y * width + x)) * 0x85ebca6bu;
                    h ^= h >> 13;
                    h *= 0xc2b2ae35u;
                    h ^= h >> 16;
                    // The top 24 bits fit a float exactly, so the largest result is 16777215 /
                    // 16777216, still below 1. Dividing all 32 bits could round up to 1.0.
                    row[x] = static_cast<float>(h >> 8) / 16777216.0f;
                }
            }
        });
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, and max lifts that and negative counts to one
    // run.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string script = argc > 2 ? argv[2] : beside_source("oiio_image_ops.py");
    const int threads = tbb::info::default_concurrency();

    const image<float> source = noise(1);
    const image<float> overlay = noise(2);
    image<float> work;
    // The operators change `work` in place and the resizes and the scale also change its size, so
    // it has to be set back to the source before a run; otherwise a second halving would start
    // from 2048 x 1080.
    const auto fresh = [&] { work = source; };
    const quelmar::math::mitchell_filter mitchell;
    namespace ops = quelmar_image::operators;

    // `name` is the key looked up among the script's results, so it must match the script's
    // spelling; `what` is the printed label.
    struct op_timing {
        const char* name;
        const char* what;
        double seconds;
    };
    // Elements of a braced list are evaluated in order, so the operators are timed one after
    // another and never compete for the cores.
    std::vector<op_timing> ours = {
        {"resize_half", "Mitchell resize to 2048 x 1080",
         median_seconds(repeats, fresh, [&] { ops::resize::resize(&work, width / 2, height / 2, mitchell); })},
        {"resize_double", "Mitchell resize to 8192 x 4320",
         median_seconds(repeats, fresh, [&] { ops::resize::resize(&work, width * 2, height * 2, mitchell); })},
        {"composite_over", "composite Over, full-size overlay",
         median_seconds(repeats, fresh, [&] { ops::composite(&work, &overlay, 0, 0, MagickCore::OverCompositeOp); })},
        {"composite_multiply", "composite Multiply, full-size overlay",
         median_seconds(repeats, fresh,
                        [&] { ops::composite(&work, &overlay, 0, 0, MagickCore::MultiplyCompositeOp); })},
        {"scale_bilinear", "bilinear scale to 2048 x 1080",
         median_seconds(repeats, fresh, [&] { work.scale(width / 2, height / 2, image_base::sampling_bilinear); })},
    };

    // The image's bytes copied plane by plane with the same workers.
    image<float> target = source;
    // The setup step is empty because copying leaves the source unchanged. This time is the
    // divisor of the last column in the table.
    const double copy_seconds = median_seconds(repeats, [] {}, [&] {
        for (const char* name : rgba) {
            const float* from = source.get_buffer(name, 0, false);
            float* to = target.get_buffer(name, 0);
            quelmar_image::for_row_blocks(0, height, [&](int y0, int y1) {
                // One memcpy takes a whole block of rows, with any padding between them. The
                // strides count bytes, and the length comes from the source's stride, so the
                // target has to share that stride; it starts as a copy of the source for this
                // reason.
                std::memcpy(quelmar_image::plane_row(to, y0, target.row_stride),
                            quelmar_image::plane_row(from, y0, source.row_stride),
                            static_cast<std::size_t>(y1 - y0) * static_cast<std::size_t>(source.row_stride));
            });
        }
    });

    // The script starts after our own timings are finished, and gets the same thread and repeat
    // counts so that the two columns compare like with like.
    const std::map<std::string, double> oiio =
        script_times(script, {std::to_string(threads), std::to_string(repeats)});
    std::printf("%d x %d float RGBA, %d threads, median of %d runs\n", width, height, threads, repeats);
    // The size counts whole strides, as the memcpy does, so row padding is included.
    std::printf("memcpy of the image (%.0f MB): %.2f ms\n\n", 4.0 * source.row_stride * height / 1e6,
                copy_seconds * 1e3);
    std::printf("%-40s %10s %10s %10s %10s\n", "operation", "Kalvo ms", "OIIO ms", "/ OIIO", "/ memcpy");
    for (const auto& op : ours) {
        const auto o = oiio.find(op.name);
        // An operation the script did not report still gets its row, with dashes in place of the
        // OIIO figures. A ratio below 1 means Kalvo was faster: 6 ms against 12 ms prints 0.50.
        if (o != oiio.end())
            std::printf("%-40s %10.2f %10.2f %10.2f %10.2f\n", op.what, op.seconds * 1e3, o->second * 1e3,
                        op.seconds / o->second, op.seconds / copy_seconds);
        else
            std::printf("%-40s %10.2f %10s %10s %10.2f\n", op.what, op.seconds * 1e3, "-", "-",
                        op.seconds / copy_seconds);
    }
    if (oiio.empty()) std::printf("\nOpenImageIO figures missing: run bench/run_image_ops_bench.sh\n");
    return 0;
}
