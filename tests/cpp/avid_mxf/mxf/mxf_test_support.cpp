/*
 * Helpers that let the tests build input with ffmpeg, keep it in a temporary directory and inspect
 * the results. The shell-based helpers go through run, which reports an exit status, and the
 * callers reduce that to a yes or no or to an empty path. Files made under a scratch_dir last only
 * as long as that object, so paths taken from it must not outlive it.
 */
#include "mxf_test_support.h"

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace mxf_test {

scratch_dir::scratch_dir() {
    std::string templ = (std::filesystem::temp_directory_path() / "kalvo_mxf_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (mkdtemp(buf.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = buf.data();
}

scratch_dir::~scratch_dir() {
    // The error_code overload reports failure without throwing a filesystem error from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr) *status = -1;
        return out;
    }
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    int rc = pclose(pipe);
    // A command ended by a signal has no exit code and is reported as -1.
    if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

bool have_tool(const std::string& tool) {
    int status;
    run("command -v " + tool + " >/dev/null 2>&1", &status);
    return status == 0;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string make_dnxhd_1237(const scratch_dir& dir, int frames) {
    std::string out = dir.path("frames.dnxhd");
    int status;
    run("ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=1920x1080:rate=25 -frames:v " + std::to_string(frames) +
            " -pix_fmt yuv422p -c:v dnxhd -b:v 120M -f rawvideo '" + out + "'",
        &status);
    // An empty path tells the caller that encoding failed.
    return status == 0 ? out : std::string();
}

// Dots may separate groups, as in 060e2b34.04010102; octets beyond the end of a short string stay
// zero.
mxfUL ul(const char* hex) {
    mxfUL value = {};
    uint8_t* bytes = &value.octet0;
    for (int i = 0; i < 16 && hex[0] != 0 && hex[1] != 0; i++, hex += 2) {
        if (*hex == '.') hex++;
        unsigned v;
        sscanf(hex, "%2x", &v);
        bytes[i] = static_cast<uint8_t>(v);
    }
    return value;
}

}  // namespace mxf_test
