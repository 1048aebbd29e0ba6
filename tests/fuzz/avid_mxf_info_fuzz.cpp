// Reads damaged Avid MXF files through the information reader, as the concatenation asks for
// their essence type: byte flips, item lengths, array counts and BER lengths of the header
// metadata set to extremes, truncations and junk. Every round must end in an essence type or a
// clean error, within a few seconds; a crash or a sanitizer report fails the run.
//   avid_mxf_info_fuzz [rounds] [seed]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "avid_mxf/avid_essence_from_file.h"
#include "avid_mxf/avid_mxf_info.h"
#include "avid_mxf/mxf/mxf.h"
#include "tests/cpp/avid_mxf/info_clip_fixture.h"
#include "tests/cpp/avid_mxf/mxf/opatom_writer.h"
#include "tests/fuzz/fuzz_rounds.h"

namespace {

namespace fs = boost::filesystem;
using fuzz_rounds::bytes;
using fuzz_rounds::read_bytes;
using fuzz_rounds::write_bytes;

const double MAX_SECONDS_PER_INPUT = 10.0;

void silent_log(MXFLogLevel, const char*, va_list) {}

// Seeds: a clip with every part the reader looks at, the layer's DNxHD file, and FFmpeg's
// OP-Atom DNxHD and PCM files when ffmpeg runs.
std::vector<bytes> seed_files(const fs::path& dir) {
    std::vector<bytes> seeds;
    info_fixture::clip full;
    full.projectName = nullptr;
    full.projectAttribute = L"project";
    full.locator = L"file:///media/clip.mxf";
    full.tracks = {{true, 1, {25, 1}, 10, 5, true}, {false, 1, {25, 1}, 15, 0, false},
                   {false, 2, {48000, 1}, 9600, 0, false}};
    const fs::path clipPath = dir / "clip.mxf";
    if (!info_fixture::write_clip(clipPath.string(), full)) throw std::runtime_error("the fixture could not write");
    seeds.push_back(read_bytes(clipPath));

    const fs::path own = dir / "own.mxf";
    const uint32_t frameSize = 4096;
    mxf_test::opatom_layout layout;
    if (!mxf_test::write_opatom_dnxhd(own.string(), bytes(2 * frameSize, 0x5a), frameSize, 90000, &layout))
        throw std::runtime_error("the layer could not write its seed file");
    seeds.push_back(read_bytes(own));

    const std::string ffmpeg = "ffmpeg -v quiet -nostdin -y -f lavfi -i ";
    const struct {
        const char* name;
        std::string input;
    } peers[] = {
        {"dnxhd.mxf", "testsrc=size=1280x720:rate=25 -frames:v 1 -pix_fmt yuv422p -c:v dnxhd -b:v 90M"},
        {"pcm.mxf", "sine=sample_rate=48000 -t 0.1 -c:a pcm_s16le"},
    };
    for (const auto& peer : peers) {
        const fs::path path = dir / peer.name;
        if (std::system((ffmpeg + peer.input + " -f mxf_opatom '" + path.string() + "'").c_str()) == 0)
            seeds.push_back(read_bytes(path));
        else
            std::cout << "avid_mxf_info_fuzz: ffmpeg did not write " << peer.name << ", fuzzing without it\n";
    }
    std::cout << "avid_mxf_info_fuzz: " << seeds.size() << " seed files\n";
    return seeds;
}

// The header metadata lies in the first 64 KiB of every seed; lengths and counts there are
// 16-bit item lengths, 32-bit array counts and element sizes, and BER lengths of sets.
void extreme_field(fuzz_rounds::damage& d, bytes& b) {
    if (b.size() < 8) return;
    const size_t at = d.pick(std::min<size_t>(b.size() - 4, 0x10000));
    static const uint32_t values[] = {0, 1, 0x7f, 0x80, 0xffff, 0x10000, 0x7fffffff, 0xffffffff};
    const uint32_t v = values[d.pick(8)];
    switch (d.pick(3)) {
        case 0: b[at] = static_cast<uint8_t>(v >> 8), b[at + 1] = static_cast<uint8_t>(v); break;
        case 1: fuzz_rounds::put32(b, at, v, true); break;
        default: b[at] = static_cast<uint8_t>(0x80 + d.pick(10)); break;
    }
}

// ami_print_info of a record read from a damaged file, its lines thrown away.
void print_quietly(const AvidMXFFileInfo* info) {
    fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (saved < 0 || null < 0) throw std::runtime_error("cannot redirect standard output");
    dup2(null, 1);
    close(null);
    ami_print_info(info);
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

}  // namespace

int main(int argc, char** argv) {
    mxf_vlog = silent_log;
    return fuzz_rounds::run(argc, argv, "avid_mxf_info_fuzz", "files refused", [](const fs::path& dir) {
        std::vector<bytes> seeds = seed_files(dir);
        const fs::path path = dir / "damaged.mxf";
        return [seeds, path](long, std::mt19937& rng) -> long {
            fuzz_rounds::damage d(rng);
            bytes b = seeds[d.pick(seeds.size())];
            for (int step = d.step_count(); step > 0; --step) {
                switch (d.pick(5)) {
                    case 0: d.flip_bytes(b, 16, 0x4000); break;
                    case 1: extreme_field(d, b); break;
                    case 2: d.truncate(b); break;
                    case 3: d.append_junk(b); break;
                    default: d.flip_bytes(b, 2, 0x1000); break;
                }
            }
            write_bytes(path, b);
            const auto start = std::chrono::steady_clock::now();
            long refused = 0;
            AvidMXFFileInfo info;
            if (ami_read_info(path.c_str(), &info, 0) == 0) {
                print_quietly(&info);
                ami_free_info(&info);
            }
            try {
                get_avid_essence_from_file(path.string());
            } catch (const std::runtime_error&) {
                refused = 1;
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (took.count() > MAX_SECONDS_PER_INPUT)
                throw std::runtime_error("one input took " + std::to_string(took.count()) + " s");
            return refused;
        };
    });
}
