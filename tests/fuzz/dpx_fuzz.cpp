// Reads damaged DPX files: random byte flips, truncations and size fields set to extremes. Every
// round must end in success or a runtime error; anything else, or a crash, fails the run.
//   dpx_fuzz [rounds] [seed]
#include <cstdint>
#include <cstring>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <boost/filesystem.hpp>

#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "QuelmarImageLibrary/src/file_io/dpx_file_io.h"
#include "QuelmarImageLibrary/src/file_io/dpx_pixels.h"
#include "QuelmarImageLibrary/src/image_base.h"
#include "tests/fuzz/fuzz_rounds.h"

namespace {

namespace fs = boost::filesystem;
using fuzz_rounds::read_bytes;
using fuzz_rounds::write_bytes;
using quelmar_image::color_rgba_f;
using quelmar_image::image;
using quelmar_image::file_io::dpx_file_io;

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

void mutate(std::vector<uint8_t>& b, std::mt19937& rng) {
    fuzz_rounds::damage d(rng);
    const bool big_endian = b.size() >= 4 && std::memcmp(b.data(), "SDPX", 4) == 0;
    for (int steps = d.step_count(); steps > 0; --steps) {
        switch (d.pick(5)) {
            case 0:
                d.flip_bytes(b, 8, 2100);
                break;
            case 1:
                d.truncate(b);
                break;
            case 2:  // a size field to an extreme, in the file's order or the other
                fuzz_rounds::put32(b, size_fields[d.pick(std::size(size_fields))],
                                   extremes[d.pick(std::size(extremes))], d.pick(4) == 0 ? !big_endian : big_endian);
                break;
            case 3: {  // an element count or packing to an extreme
                const size_t at = short_fields[d.pick(std::size(short_fields))];
                if (at + 2 <= b.size()) {
                    const uint16_t v = d.pick(2) ? 0xffff : static_cast<uint16_t>(d.pick(12));
                    b[at] = static_cast<uint8_t>(big_endian ? v >> 8 : v);
                    b[at + 1] = static_cast<uint8_t>(big_endian ? v : v >> 8);
                }
                break;
            }
            default:
                d.append_junk(b);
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

// Sends std::cout to a string while it lives: print output is not wanted, only its safety.
class quiet_console {
public:
    quiet_console() : m_console(std::cout.rdbuf(m_printed.rdbuf())) {}
    ~quiet_console() { std::cout.rdbuf(m_console); }
    quiet_console(const quiet_console&) = delete;
    quiet_console& operator=(const quiet_console&) = delete;

private:
    std::ostringstream m_printed;
    std::streambuf* m_console;
};

}  // namespace

int main(int argc, char** argv) {
    return fuzz_rounds::run(argc, argv, "dpx_fuzz", "reads refused", [](const fs::path& dir) {
        return [dir, seeds = seed_files(dir)](long round, std::mt19937& rng) {
            auto bytes = seeds[round % seeds.size()];
            mutate(bytes, rng);
            write_bytes(dir / "round.dpx", bytes);
            const quiet_console quiet;
            return read_all(dir / "round.dpx", dir / "copy.dpx");
        };
    });
}
