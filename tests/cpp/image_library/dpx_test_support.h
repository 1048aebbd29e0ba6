#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <iterator>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "tests/cpp/base/test_support.h"

namespace dpx_test {

// The base tests' temporary folder; a name in it is a path here.
class temp_dir : public base_test::temp_dir {
public:
    temp_dir() : base_test::temp_dir("kalvo-dpx-") {}
    boost::filesystem::path operator/(const std::string& name) const { return path() / name; }
};

inline std::vector<uint8_t> read_bytes(const boost::filesystem::path& p) {
    std::ifstream in(p.native(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const boost::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p.native(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << p;
}

// Runs a shell command, returning its exit status and standard output.
inline int run(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (output) output->append(buffer, n);
    return pclose(pipe);
}

using base_test::error_of;

inline std::string quoted(const boost::filesystem::path& p) { return "'" + p.native() + "'"; }

// Number of open descriptors of this process, to show that failures close their files.
inline int open_descriptor_count() {
    int n = 0;
    for (auto it = boost::filesystem::directory_iterator("/proc/self/fd"); it != boost::filesystem::directory_iterator();
         ++it)
        ++n;
    return n;
}

// Big-endian and little-endian stores into a byte image of a file.
inline void put_be32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
inline void put_le32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void put_be16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
inline void put_le16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace dpx_test
