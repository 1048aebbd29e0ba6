// DPX writing and reading of a 4K RGB frame, float and 8-bit; prints ms per call. The file goes
// to a temporary folder, so the figures include the page cache but not the disk.
#include <chrono>
#include <cstdio>
#include <functional>

#include <boost/filesystem.hpp>

#include "QuelmarImageLibrary/src/file_io/dpx_file_io.h"
#include "QuelmarImageLibrary/src/file_io/dpx_pixels.h"
#include "QuelmarImageLibrary/src/image_base.h"

using quelmar_image::image;
using quelmar_image::file_io::dpx_file_io;

namespace {

double ms_per_call(int calls, const std::function<void()>& f) {
    f();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

template <class T>
void fill(image<T>& frame) {
    for (const char* c : {"R", "G", "B"})
        for (int y = 0; y < frame.height; ++y) {
            T* row = frame.get_buffer(c, y);
            for (int x = 0; x < frame.width; ++x) row[x] = static_cast<T>((x + y) % 251) / static_cast<T>(251);
        }
}

template <class T>
void run(const char* name, const boost::filesystem::path& path) {
    image<T> frame(4096, 2160);
    fill(frame);
    dpx_file_io dpx;
    const double write = ms_per_call(5, [&] { dpx.write_file(path, frame, true); });
    image<T> back;
    const double read = ms_per_call(5, [&] { dpx.read_file(path, &back); });
    std::printf("%-6s write %8.2f ms   read %8.2f ms\n", name, write, read);
}

}  // namespace

int main() {
    namespace fs = boost::filesystem;
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("kalvo-dpx-bench-%%%%-%%%%");
    fs::create_directories(dir);
    std::printf("4096 x 2160 10-bit RGB DPX (%.0f MB)\n", 4.0 * 4096 * 2160 / 1e6);
    run<float>("float", dir / "frame.dpx");
    run<unsigned char>("uchar", dir / "frame.dpx");
    fs::remove_all(dir);
}
