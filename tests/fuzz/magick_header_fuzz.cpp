// Reads damaged PNG and DPX files the way Image.ReadFromFile does, then loads their pixels:
// truncations, byte flips and IHDR or DPX sizes set to extremes (with a valid IHDR CRC, so that
// the header reading sees them). Every round must end in an image or an exception with a
// message; a crash or anything else fails the run.
//   magick_header_fuzz [rounds] [seed]
#include <cstdint>
#include <exception>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "base/logging_level.h"
#include "module/image/kalvo_image.h"
#include "module/files/kalvo_image_io.h"
#include "module/files/py_image_info.h"
#include "tests/cpp/files/dpx_fixture.h"
#include "tests/cpp/files/png_fixture.h"
#include "tests/fuzz/fuzz_rounds.h"

namespace {

namespace fs = boost::filesystem;
using fuzz_rounds::put32;
using png_fixture::bytes;

struct seed_file {
    std::string extension;
    bytes content;
};

bytes gradient_row(size_t size) {
    bytes row(size);
    for (size_t i = 0; i < size; ++i) row[i] = static_cast<uint8_t>(i * 37 + 11);
    return row;
}

std::vector<seed_file> seed_files() {
    std::vector<seed_file> seeds;
    const bytes three_colours = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const png_fixture::pixel_format formats[] = {{0, 1}, {0, 16, {}, {0, 9}}, {2, 8}, {3, 4, three_colours, {0, 128}},
                                                 {4, 8}, {6, 16}};
    for (const auto& format : formats) {
        png_fixture::spec s = png_fixture::spec_of(5, 3, format);
        for (uint32_t y = 0; y < s.height; ++y) s.rows.push_back(gradient_row(png_fixture::row_bytes(s)));
        seeds.push_back({".png", png_fixture::build(s)});
    }
    for (bool big_endian : {true, false}) {
        dpx_fixture::spec s;
        s.width = 6;
        s.height = 3;
        s.time_code = 0x01020304;
        s.big_endian = big_endian;
        seeds.push_back({".dpx", dpx_fixture::build(s)});
    }
    dpx_fixture::spec two_elements;
    two_elements.elements = {{51, 8}, {50, 12}};
    seeds.push_back({".dpx", dpx_fixture::build(two_elements)});
    return seeds;
}

constexpr uint32_t extremes[] = {0,          1,          2,          16384,       16385,      1000000,
                                 1000001,    0x7fffffff, 0x80000000u, 0xfffffffeu, 0xffffffffu};

// The IHDR chunk sits at byte 8: length, type, 13 bytes of data, CRC.
void fix_ihdr_crc(bytes& b) {
    if (b.size() < 33) return;
    put32(b, 29, png_fixture::crc32(&b[12], 17), true);
}

void mutate(bytes& b, bool png, std::mt19937& rng) {
    fuzz_rounds::damage d(rng);
    const bool big_endian = !png && b.size() >= 4 && b[0] == 'S';
    for (int steps = d.step_count(); steps > 0; --steps) {
        switch (d.pick(5)) {
            case 0:
                d.flip_bytes(b, 6, png ? 64 : 2048);
                if (png && d.pick(2)) fix_ihdr_crc(b);
                break;
            case 1:
                d.truncate(b);
                break;
            case 2:  // width or height to an extreme
                if (png) {
                    put32(b, 16 + 4 * d.pick(2), extremes[d.pick(std::size(extremes))], true);
                    fix_ihdr_crc(b);
                } else {
                    put32(b, 772 + 4 * d.pick(2), extremes[d.pick(std::size(extremes))],
                          d.pick(4) == 0 ? !big_endian : big_endian);
                }
                break;
            case 3:  // IHDR bit depth, colour type or interlace; DPX element count or bit size
                if (png && b.size() > 28) {
                    b[24 + d.pick(5)] = static_cast<uint8_t>(d.pick(2) ? d.pick(20) : d.pick(256));
                    fix_ihdr_crc(b);
                } else if (!png && b.size() > 803) {
                    b[d.pick(2) ? 803 : (big_endian ? 771 : 770)] = static_cast<uint8_t>(d.pick(256));
                }
                break;
            default:  // the DPX time code, or junk at the end
                if (!png && d.pick(2)) {
                    put32(b, 1920, static_cast<uint32_t>(rng()), big_endian);
                } else {
                    d.append_junk(b);
                }
                break;
        }
    }
}

// Header, then pixels for pictures small enough to decode quickly. True when refused.
bool read_like_python(const fs::path& path) {
    try {
        py_image_info info;
        const auto image = read_image_from_file(path, info);
        if (static_cast<int64_t>(image->get_width()) * image->get_height() <= (1 << 16)) image->load_image();
        return false;
    } catch (const std::exception& e) {
        if (std::string(e.what()).empty()) throw std::logic_error("an error without a message");
        return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::ostringstream logged;  // warnings are expected, only their safety matters
    quelmar::logging::redirect_all_streams(logged.rdbuf());
    const int status = fuzz_rounds::run(argc, argv, "magick_header_fuzz", "files refused", [&](const fs::path& dir) {
        return [&logged, dir, seeds = seed_files()](long round, std::mt19937& rng) {
            const seed_file& from = seeds[round % seeds.size()];
            bytes content = from.content;
            mutate(content, from.extension == ".png", rng);
            const fs::path path = dir / ("round" + from.extension);
            png_fixture::write(path.native(), content);
            const bool refused = read_like_python(path);
            logged.str({});
            return refused ? 1 : 0;
        };
    });
    quelmar::logging::reset_default_streams();
    return status;
}
