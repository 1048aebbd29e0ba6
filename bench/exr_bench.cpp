// Writes and reads a 4096 x 2160 RGBA half OpenEXR file with ZIP and with PIZ through Kalvo's
// OpenEXR files, beside OpenImageIO doing the same work on the same pixels (bench/oiio_exr.py, run
// from here), and prints each of Kalvo's times as a ratio to OpenImageIO's.
// Usage: exr_bench [repeats] [path of oiio_exr.py]
#include <OpenEXR/ImfThreading.h>

#include <tbb/info.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "bench/bench_timing.h"
#include "module/files/kalvo_file_factory.h"
#include "module/image/kalvo_image.h"
#include "module/files/py_image_info.h"

namespace {

const int width = 4096, height = 2160;
const char* const rgba[4] = {"R", "G", "B", "A"};

// A render-like frame: smooth gradients and a disc under a little grain, alpha 1.
kalvo_image render_like_frame() {
    kalvo_image frame(width, height);
    quelmar_image::image<float>& pixels = frame.get_image();
    kalvo_file_channel_map map;
    for (int c = 0; c < 4; ++c) {
        map[rgba[c]] = kalvo_data_type("16f");
        float* plane = pixels.get_buffer(rgba[c], 0);
        quelmar_image::for_row_blocks(0, height, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                float* row = quelmar_image::plane_row(plane, y, pixels.row_stride);
                for (int x = 0; x < width; ++x) {
                    std::uint32_t h = (static_cast<std::uint32_t>(y * width + x) ^ (c * 0x9e3779b9u)) * 0x85ebca6bu;
                    h ^= h >> 13;
                    const float grain = (static_cast<float>(h & 0xffff) / 65536.0f - 0.5f) * 0.02f;
                    const float dx = static_cast<float>(x - width / 2), dy = static_cast<float>(y - height / 2);
                    float v = 1.0f;
                    if (c == 0) v = 0.5f + 0.5f * std::sin(x / 300.0f) * std::cos(y / 200.0f) + grain;
                    if (c == 1) v = static_cast<float>(x) / width + grain;
                    if (c == 2) v = (dx * dx + dy * dy < 700.0f * 700.0f ? 0.8f : 0.0f) + grain;
                    row[x] = v;
                }
            }
        });
    }
    frame.set_file_channel_map(map);
    return frame;
}

void write_exr(const std::string& path, kalvo_image& frame, const std::string& compression) {
    py_image_info info;
    info.set_compression(compression);
    auto file = kalvo_file_factory::open_output_file(path, frame.get_channels(), frame.get_data_window(),
                                                     frame.get_display_window(), frame.get_file_channel_map(), info);
    file->write_block_of_scanlines(frame, 0);
    file->close();
}

// The whole read a script's ReadFromFile and first pixel operation make: header, then pixels.
void read_exr(const std::string& path) {
    py_image_info info;
    kalvo_image image(boost::filesystem::path(path), info);
    image.load_image();
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string script = argc > 2 ? argv[2] : beside_source("oiio_exr.py");
    const int threads = tbb::info::default_concurrency();
    Imf::setGlobalThreadCount(threads);  // as the module does at import

    const boost::filesystem::path folder =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("kalvo-exr-bench-%%%%-%%%%");
    boost::filesystem::create_directories(folder);

    struct timing {
        std::string name;
        double seconds;
    };
    std::vector<timing> ours;
    {
        kalvo_image frame = render_like_frame();
        for (const char* compression : {"zip", "piz"}) {
            // The source both sides read; OpenImageIO writes the pixels it read from it.
            const std::string source = (folder / (std::string("source-") + compression + ".exr")).string();
            write_exr(source, frame, compression);
            const std::string out = (folder / (std::string("kalvo-") + compression + ".exr")).string();
            ours.push_back({std::string("write_") + compression,
                            median_seconds(repeats, [] {}, [&] { write_exr(out, frame, compression); })});
            ours.push_back(
                {std::string("read_") + compression, median_seconds(repeats, [] {}, [&] { read_exr(source); })});
        }
    }
    const std::map<std::string, double> oiio =
        script_times(script, {std::to_string(threads), std::to_string(repeats), folder.string()});
    boost::filesystem::remove_all(folder);

    std::printf("%d x %d RGBA half OpenEXR, %d threads, median of %d runs\n\n", width, height, threads, repeats);
    std::printf("%-12s %10s %10s %10s\n", "operation", "Kalvo ms", "OIIO ms", "/ OIIO");
    for (const auto& t : ours) {
        const auto o = oiio.find(t.name);
        if (o != oiio.end())
            std::printf("%-12s %10.2f %10.2f %10.2f\n", t.name.c_str(), t.seconds * 1e3, o->second * 1e3,
                        t.seconds / o->second);
        else
            std::printf("%-12s %10.2f %10s %10s\n", t.name.c_str(), t.seconds * 1e3, "-", "-");
    }
    if (oiio.empty()) std::printf("\nOpenImageIO figures missing: run bench/run_exr_bench.sh\n");
    return 0;
}
