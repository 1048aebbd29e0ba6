// Reads damaged MXF files through the MXF layer's whole reading side: random byte flips in the
// header and the footer, length and count fields set to extremes, truncations and junk. Every
// round must end in a clean success or failure code; a crash or a sanitizer report fails the run.
//   mxf_fuzz [rounds] [seed]
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "avid_mxf/mxf/mxf.h"
#include "tests/cpp/avid_mxf/mxf/opatom_writer.h"
#include "tests/fuzz/fuzz_rounds.h"
#include "tests/fuzz/mxf_read_walk.h"

namespace {

namespace fs = boost::filesystem;
using fuzz_rounds::bytes;
using fuzz_rounds::read_bytes;

void silent_log(MXFLogLevel, const char*, va_list) {}

// Seeds: a file written through the layer, and FFmpeg's OP-Atom and OP-1a files when ffmpeg runs.
std::vector<bytes> seed_files(const fs::path& dir) {
    std::vector<bytes> seeds;
    const fs::path own = dir / "own.mxf";
    const uint32_t frameSize = 4096;
    bytes frames(3 * frameSize, 0x5a);
    mxf_test::opatom_layout layout;
    if (!mxf_test::write_opatom_dnxhd(own.string(), frames, frameSize, 90000, &layout)) {
        throw std::runtime_error("the layer could not write its seed file");
    }
    seeds.push_back(read_bytes(own));
    const std::string source = "ffmpeg -v quiet -nostdin -y -f lavfi -i testsrc=size=1280x720:rate=25 ";
    const std::string commands[] = {
        source + "-frames:v 1 -pix_fmt yuv422p -c:v dnxhd -b:v 90M -timecode 01:00:00:00 -f mxf_opatom '" +
            (dir / "opatom.mxf").string() + "'",
        source + "-f lavfi -i sine=sample_rate=48000:duration=0.1 -frames:v 2 -c:v mpeg2video -c:a pcm_s16le -f mxf '" +
            (dir / "op1a.mxf").string() + "'",
    };
    const char* names[] = {"opatom.mxf", "op1a.mxf"};
    for (int i = 0; i < 2; i++) {
        if (std::system(commands[i].c_str()) == 0) {
            seeds.push_back(read_bytes(dir / names[i]));
        } else {
            std::cout << "mxf_fuzz: ffmpeg did not write " << names[i] << ", fuzzing without it\n";
        }
    }
    std::cout << "mxf_fuzz: " << seeds.size() << " seed files\n";
    return seeds;
}

// Sets a BER length or a 32-bit count found near a random place to an extreme.
void extreme_length(fuzz_rounds::damage& d, bytes& b) {
    if (b.size() < 32) return;
    size_t at = d.pick(b.size() - 9);
    for (size_t i = at; i + 9 < b.size() && i < at + 4096; i++) {
        if (b[i] == 0x83 || b[i] == 0x84 || b[i] == 0x88) {
            static const uint8_t values[] = {0x00, 0x7f, 0x80, 0xff};
            for (size_t k = 1; k <= static_cast<size_t>(b[i] & 0x0f); k++) b[i + k] = values[d.pick(4)];
            if (d.pick(4) == 0) b[i] = static_cast<uint8_t>(0x80 + d.pick(16));
            return;
        }
    }
    static const uint32_t counts[] = {0, 1, 0x7fffffff, 0xffffffff, 0x10000};
    fuzz_rounds::put32(b, at, counts[d.pick(5)], true);
}

}  // namespace

int main(int argc, char** argv) {
    mxf_vlog = silent_log;
    return fuzz_rounds::run(argc, argv, "mxf_fuzz", "reads refused", [](const fs::path& dir) {
        std::vector<bytes> seeds = seed_files(dir);
        return [seeds](long, std::mt19937& rng) -> long {
            fuzz_rounds::damage d(rng);
            bytes b = seeds[d.pick(seeds.size())];
            for (int step = d.step_count(); step > 0; --step) {
                switch (d.pick(6)) {
                    case 0: d.flip_bytes(b, 16, 0x8000); break;
                    case 1: {  // the footer, index table and random index pack at the end
                        const size_t tail = std::min<size_t>(b.size(), 2048);
                        for (size_t n = 1 + d.pick(8); n > 0 && tail > 0; --n) {
                            b[b.size() - 1 - d.pick(tail)] ^= static_cast<uint8_t>(1 + d.pick(255));
                        }
                        break;
                    }
                    case 2: extreme_length(d, b); break;
                    case 3: d.truncate(b); break;
                    case 4: d.append_junk(b); break;
                    default: d.flip_bytes(b, 4, 0x1000); break;
                }
            }
            mxf_read_walk::summary s;
            return mxf_read_walk::walk(b.data(), b.size(), &s) != 0 ? 1 : 0;
        };
    });
}
