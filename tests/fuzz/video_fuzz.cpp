// Damaged movies through QTFastStart and VideoDecoder: QuickTime/MP4 files truncated or with
// bytes flipped (atom sizes, table counts, offsets) for fast start, truncated and flipped
// movies of every decodable codec for the decoder. Every round must end in a status or an
// exception with a message, within a bounded time; a crash, a hang or anything else fails.
// Seeds are made with the ffmpeg command-line tool.
//   video_fuzz [rounds] [seed]
#include <chrono>
#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

extern "C" {
#include <libavutil/log.h>
}

#include "module/image/kalvo_image.h"
#include "module/video/qt_faststart.h"
#include "module/video/video_decoder.h"
#include "tests/fuzz/fuzz_rounds.h"

namespace {

namespace fs = boost::filesystem;
using fuzz_rounds::bytes;
using fuzz_rounds::read_bytes;
using fuzz_rounds::write_bytes;

struct seed_file {
    std::string name;
    bool quicktime;
    bytes content;
};

std::vector<seed_file> make_seeds(const fs::path& dir) {
    const struct {
        const char* name;
        bool quicktime;
        const char* args;
    } rows[] = {{"h264.mp4", true, "-c:v libx264 -bf 2"}, {"mjpeg_audio.mov", true, "-c:v mjpeg -c:a aac -shortest"},
                {"mpeg4.avi", false, "-c:v mpeg4"},       {"mpeg2.mpg", false, "-c:v mpeg2video"},
                {"vp8.webm", false, "-c:v libvpx"},       {"raw.avi", false, "-c:v rawvideo -pix_fmt yuv420p"}};
    std::vector<seed_file> seeds;
    for (const auto& r : rows) {
        const fs::path path = dir / r.name;
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=32x24:rate=25 -f lavfi -i "
            "sine=duration=0.4 -frames:v 8 " +
            std::string(r.args) + " " + path.string();
        if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg could not make " + path.string());
        seeds.push_back({r.name, r.quicktime, read_bytes(path)});
    }
    return seeds;
}

// Damage aimed at the atom headers and tables of "moov", which sits at the end of these files.
void mutate(bytes& b, bool quicktime, std::mt19937& rng) {
    fuzz_rounds::damage d(rng);
    for (int steps = d.step_count(); steps > 0; --steps) {
        switch (d.pick(quicktime ? 4 : 2)) {
            case 0: d.truncate(b); break;
            case 1: d.flip_bytes(b, 4, 256); break;
            default: {  // a 32-bit field near a table or atom type in the last kilobytes
                if (b.size() < 16) break;
                const size_t at = b.size() - 1 - d.pick(std::min<size_t>(b.size() - 8, 2048));
                const uint32_t values[] = {0, 1, 7, 8, 15, 16, 0x7fffffff, 0xffffffff, static_cast<uint32_t>(rng())};
                fuzz_rounds::put32(b, at, values[d.pick(std::size(values))], true);
                break;
            }
        }
    }
}

void check_time(std::chrono::steady_clock::time_point start, const std::string& what) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
        throw std::logic_error(what + " took more than 20 seconds");
}

// True when refused: a status of 1 or an exception with a message.
bool fast_start(const fs::path& in, const fs::path& out) {
    const int status = qt_faststart(in.wstring(), out.wstring());
    if (status != 0 && status != 1) throw std::logic_error("status " + std::to_string(status));
    return status == 1;
}

bool decode(const fs::path& path) {
    try {
        video_decoder decoder(path.string());
        kalvo_image image(0, 0);
        for (int frames = 0; decoder.decode_next_frame(image); ++frames)
            if (frames > 100) throw std::logic_error("more frames than the seed holds");
        decoder.decode_frame(0, image);
        return false;
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).empty()) throw std::logic_error("an error without a message");
        return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_QUIET);
    std::ostringstream printed;  // progress and complaint lines are expected
    std::streambuf* const cout_buffer = std::cout.rdbuf();
    std::streambuf* const cerr_buffer = std::cerr.rdbuf();
    const int status = fuzz_rounds::run(argc, argv, "video_fuzz", "inputs refused", [&](const fs::path& dir) {
        return [&, dir, seeds = make_seeds(dir)](long round, std::mt19937& rng) {
            const seed_file& from = seeds[round % seeds.size()];
            bytes content = from.content;
            mutate(content, from.quicktime, rng);
            const fs::path path = dir / ("round_" + from.name);
            write_bytes(path, content);
            const auto start = std::chrono::steady_clock::now();
            int refused = 0;
            std::cout.rdbuf(printed.rdbuf());
            std::cerr.rdbuf(printed.rdbuf());
            try {
                if (from.quicktime) refused += fast_start(path, dir / "out.mp4");
                refused += decode(path);
            } catch (...) {
                std::cout.rdbuf(cout_buffer);
                std::cerr.rdbuf(cerr_buffer);
                throw;
            }
            std::cout.rdbuf(cout_buffer);
            std::cerr.rdbuf(cerr_buffer);
            printed.str({});
            check_time(start, from.name);
            return refused;
        };
    });
    return status;
}
