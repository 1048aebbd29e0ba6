// Reads damaged DPX files: random byte flips, truncations and size fields set to extremes. Every
// round must end in success or a runtime error; anything else, or a crash, fails the run.
//   dpx_fuzz [rounds] [seed]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <boost/filesystem.hpp>

#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "QuelmarImageLibrary/src/file_io/dpx_file_io.h"
#include "QuelmarImageLibrary/src/file_io/dpx_pixels.h"
#include "QuelmarImageLibrary/src/image_base.h"

namespace {

namespace fs = boost::filesystem;
using quelmar_image::color_rgba_f;
using quelmar_image::image;
using quelmar_image::file_io::dpx_file_io;

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream in(p.native(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p.native(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Seed files: host order, opposite order, and one with user data, all with a few pixels.
std::vector<std::vector<uint8_t>> seed_files(const fs::path& dir) {
    image<float> img(7, 5);
    for (const char* name : {"R", "G", "B"}) {
        for (int y = 0; y < img.height; ++y) {
            float* row = img.get_buffer(name, y);
            for (int x = 0; x < img.width; ++x) row[x] = static_cast<float>((x * 13 + y * 7 + name[0]) % 32) / 31.0f;
        }
    }
    std::vector<std::vector<uint8_t>> seeds;
    const fs::path path = dir / "seed.dpx";
    dpx_file_io dpx;
    dpx.write_file(path, img, true);
    seeds.push_back(read_bytes(path));
    dpx.file_information.magic_num = dpx_file_io::magic_swapped_order;
    dpx.write_file(path);
    seeds.push_back(read_bytes(path));
    dpx.file_information.magic_num = dpx_file_io::magic_host_order;
    dpx.file_information.user_data_size = 48;
    dpx.user_defined_data.data = new uint8_t[16]();
    dpx.user_defined_data.data_size = 16;
    dpx.write_file(path);
    seeds.push_back(read_bytes(path));
    return seeds;
}

// Offsets of the fields that give sizes, counts and positions.
constexpr size_t size_fields[] = {4, 16, 32, 772, 776, 780 + 28, 780 + 32, 780 + 36};
constexpr size_t short_fields[] = {770, 780 + 24};
constexpr uint32_t extremes[] = {0, 1, 31, 32, 33, 2048, 2080, 8192, 8193, 0x7fffffff, 0x80000000u, 0xfffffffeu,
                                 0xffffffffu};

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v, bool big_endian) {
    if (at + 4 > b.size()) return;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(big_endian ? v >> (24 - 8 * i) : v >> (8 * i));
}

void mutate(std::vector<uint8_t>& b, std::mt19937& rng) {
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    const bool big_endian = b.size() >= 4 && std::memcmp(b.data(), "SDPX", 4) == 0;
    const int steps = 1 + static_cast<int>(pick(3));
    for (int s = 0; s < steps; ++s) {
        switch (pick(5)) {
            case 0:  // flip bytes, mostly in the header
                for (size_t n = 1 + pick(8); n > 0 && !b.empty(); --n)
                    b[pick(std::min<size_t>(b.size(), pick(4) == 0 ? b.size() : 2100))] ^=
                        static_cast<uint8_t>(1 + pick(255));
                break;
            case 1:  // truncate
                b.resize(pick(b.size() + 1));
                break;
            case 2:  // a size field to an extreme, in the file's order or the other
                put32(b, size_fields[pick(std::size(size_fields))], extremes[pick(std::size(extremes))],
                      pick(4) == 0 ? !big_endian : big_endian);
                break;
            case 3: {  // an element count or packing to an extreme
                const size_t at = short_fields[pick(std::size(short_fields))];
                if (at + 2 <= b.size()) {
                    const uint16_t v = pick(2) ? 0xffff : static_cast<uint16_t>(pick(12));
                    b[at] = static_cast<uint8_t>(big_endian ? v >> 8 : v);
                    b[at + 1] = static_cast<uint8_t>(big_endian ? v : v >> 8);
                }
                break;
            }
            default:  // append junk
                for (size_t n = pick(64); n > 0; --n) b.push_back(static_cast<uint8_t>(pick(256)));
                break;
        }
    }
}

template <class T>
void read_into(const fs::path& path) {
    image<T> img;
    dpx_file_io dpx;
    dpx.read_file(path, &img);
}

// Every reader on one file; returns how many of them refused it.
int read_all(const fs::path& path, const fs::path& copy) {
    int refused = 0;
    const auto attempt = [&](auto&& f) {
        try {
            f();
        } catch (const std::runtime_error&) {
            ++refused;
        }
    };
    attempt([&] {
        dpx_file_io dpx;
        dpx.read_header(path);
    });
    attempt([&] {
        dpx_file_io dpx;
        dpx.read_file(path);
        dpx.print();
        // Padding runs up to the offset: write back only files with a small one.
        if (static_cast<int32_t>(dpx.file_information.offset) < 65536) dpx.write_file(copy);
    });
    attempt([&] { read_into<float>(path); });
    attempt([&] { read_into<half>(path); });
    attempt([&] { read_into<color_rgba_f>(path); });
    attempt([&] { read_into<unsigned char>(path); });
    return refused;
}

}  // namespace

int main(int argc, char** argv) {
    const long rounds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3000;
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("kalvo-dpx-fuzz-%%%%-%%%%");
    fs::create_directories(dir);
    int status = 0;
    long refused = 0;
    long round = 0;
    std::streambuf* const console = std::cout.rdbuf();
    std::ostringstream printed;  // print output is not wanted, only its safety
    try {
        const auto seeds = seed_files(dir);
        std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
        std::cout.rdbuf(printed.rdbuf());
        for (; round < rounds; ++round) {
            auto bytes = seeds[round % seeds.size()];
            mutate(bytes, rng);
            write_bytes(dir / "round.dpx", bytes);
            refused += read_all(dir / "round.dpx", dir / "copy.dpx");
            printed.str({});
        }
    } catch (const std::exception& e) {
        std::cout.rdbuf(console);
        std::cerr << "dpx_fuzz: round " << round << " (seed " << seed << ") ended in " << typeid(e).name() << ": "
                  << e.what() << "\n";
        status = 1;
    }
    std::cout.rdbuf(console);
    boost::system::error_code ignored;
    fs::remove_all(dir, ignored);
    if (status == 0)
        std::cout << "dpx_fuzz: " << rounds << " rounds, seed " << seed << ", " << refused << " reads refused\n";
    return status;
}
