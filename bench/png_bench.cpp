// Writes and reads a 4096 x 2160 RGBA PNG of 8 and of 16 bits through Kalvo's ImageMagick files,
// beside ImageMagick alone on the same pixels (the floor: Kalvo's own share is the difference)
// and beside Pillow (bench/pillow_png.py, run from here), and prints the ratios.
// Usage: png_bench [repeats] [path of pillow_png.py]
#include <cassert>

#include <Magick++.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "bench/bench_timing.h"
#include "module/image/kalvo_image.h"
#include "module/files/kalvo_image_io.h"
#include "module/files/py_image_info.h"

namespace {

const int width = 4096, height = 2160;
const char* const rgba[4] = {"R", "G", "B", "A"};

// A graphics-like frame: ramps, a soft vignette and flat bands, so that PNG filters have work.
kalvo_image png_like_frame(const char* type) {
    kalvo_image frame(width, height);
    quelmar_image::image<float>& pixels = frame.get_image();
    kalvo_file_channel_map map;
    for (int c = 0; c < 4; ++c) {
        map[rgba[c]] = kalvo_data_type(type);
        float* plane = pixels.get_buffer(rgba[c], 0);
        quelmar_image::for_row_blocks(0, height, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                float* row = quelmar_image::plane_row(plane, y, pixels.row_stride);
                for (int x = 0; x < width; ++x) {
                    const float u = static_cast<float>(x) / width, v = static_cast<float>(y) / height;
                    const float vignette = 1.0f - 0.6f * ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
                    float value = 1.0f;
                    if (c == 0) value = u * vignette;
                    if (c == 1) value = ((x / 256 + y / 135) % 3) * 0.4f * vignette;
                    if (c == 2) value = v * v;
                    if (c == 3) value = 0.5f + 0.5f * u;
                    row[x] = value;
                }
            }
        });
    }
    frame.set_file_channel_map(map);
    return frame;
}

// The whole read a script's ReadFromFile and first pixel operation make: header, then pixels.
void kalvo_read(const std::string& path) {
    py_image_info info;
    kalvo_image image(boost::filesystem::path(path), info);
    image.load_image();
}

void kalvo_write(kalvo_image& frame, const std::string& path) { write_image_to_file(frame, path, py_image_info()); }

// Medians of two runs taken in turns, so that a change in the machine's load hits both alike.
std::pair<double, double> paired_medians(int repeats, const std::function<void()>& first,
                                         const std::function<void()>& second) {
    std::vector<double> a, b;
    const auto seconds = [](const std::function<void()>& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i <= repeats; ++i) {
        const double t1 = seconds(first), t2 = seconds(second);
        if (i > 0) a.push_back(t1), b.push_back(t2);  // the first pair warms up
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string script = argc > 2 ? argv[2] : beside_source("pillow_png.py");
    const boost::filesystem::path folder =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("kalvo-png-bench-%%%%-%%%%");
    boost::filesystem::create_directories(folder);

    struct timing {
        std::string name;
        double kalvo, magick;
    };
    std::vector<timing> ours;
    for (const char* bits : {"8", "16"}) {
        kalvo_image frame = png_like_frame(bits);
        // The file both sides read; ImageMagick alone and Pillow write the pixels they read from it.
        const std::string source = (folder / (std::string("source-") + bits + ".png")).string();
        kalvo_write(frame, source);
        const std::string out = (folder / (std::string("kalvo-") + bits + ".png")).string();
        Magick::Image decoded(source);
        decoded.defineValue("png", "preserve-colormap", "true");
        if (std::string(bits) == "16") {  // Pillow cannot hold 16-bit RGBA: it gets the raw samples
            Magick::Image raw = decoded;
            raw.endian(MagickCore::MSBEndian);
            raw.write("rgba:" + (folder / "source-16.rgba").string());
        }
        const std::string magick_out = (folder / (std::string("magick-") + bits + ".png")).string();
        const auto write = paired_medians(
            repeats, [&] { kalvo_write(frame, out); }, [&] { decoded.write(magick_out); });
        ours.push_back({std::string("write_") + bits, write.first, write.second});
        const auto read = paired_medians(
            repeats, [&] { kalvo_read(source); }, [&] { Magick::Image decoded_again(source); });
        ours.push_back({std::string("read_") + bits, read.first, read.second});
    }
    const std::map<std::string, double> pillow = script_times(script, {std::to_string(repeats), folder.string()});
    boost::filesystem::remove_all(folder);

    std::printf("%d x %d RGBA PNG, median of %d runs; Kalvo's share = (Kalvo - ImageMagick) / Kalvo\n\n", width,
                height, repeats);
    std::printf("%-10s %10s %10s %10s %10s %10s\n", "operation", "Kalvo ms", "Magick ms", "share", "Pillow ms",
                "/ Pillow");
    for (const auto& t : ours) {
        const double share = (t.kalvo - t.magick) / t.kalvo * 100.0;
        const auto p = pillow.find(t.name);
        if (p != pillow.end())
            std::printf("%-10s %10.1f %10.1f %9.1f%% %10.1f %10.2f\n", t.name.c_str(), t.kalvo * 1e3, t.magick * 1e3,
                        share, p->second * 1e3, t.kalvo / p->second);
        else
            std::printf("%-10s %10.1f %10.1f %9.1f%% %10s %10s\n", t.name.c_str(), t.kalvo * 1e3, t.magick * 1e3,
                        share, "-", "-");
    }
    if (pillow.empty()) std::printf("\nPillow figures missing: is python3-pil installed?\n");
    return 0;
}
