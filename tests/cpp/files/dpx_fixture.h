#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/cpp/files/png_fixture.h"

// Minimal DPX files: a 2048-byte header and zeroed 32-bit pixel words, in either byte order.
namespace dpx_fixture {

struct element {
    uint8_t descriptor = 50;  // 50 RGB, 51 RGBA, 52 ABGR
    uint8_t bit_size = 10;
};

struct spec {
    uint32_t width = 4;
    uint32_t height = 2;
    std::vector<element> elements = {element()};
    uint32_t time_code = 0;
    bool big_endian = true;
};

inline std::vector<uint8_t> build(const spec& s) {
    const uint64_t words = static_cast<uint64_t>(s.width) * s.height * 2;
    const size_t data_words = words <= (1u << 16) ? static_cast<size_t>(words) : 16;  // extreme sizes: header only
    std::vector<uint8_t> out(2048 + data_words * 4, 0);
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(s.big_endian ? v >> (24 - 8 * i) : v >> (8 * i));
    };
    const auto put16 = [&](size_t at, uint16_t v) {
        out[at] = static_cast<uint8_t>(s.big_endian ? v >> 8 : v);
        out[at + 1] = static_cast<uint8_t>(s.big_endian ? v : v >> 8);
    };
    put32(0, 0x53445058);  // "SDPX" in the file's byte order
    put32(4, 2048);         // image data offset
    std::memcpy(&out[8], "V2.0", 4);
    put32(16, static_cast<uint32_t>(out.size()));
    put32(24, 1664);  // generic header size
    put32(28, 384);   // industry header size
    put16(768, 0);    // orientation
    put16(770, static_cast<uint16_t>(s.elements.size()));
    put32(772, s.width);
    put32(776, s.height);
    for (size_t i = 0; i < s.elements.size(); ++i) {
        const size_t at = 780 + 72 * i;
        put32(at + 8, 1023);  // reference high code
        out[at + 20] = s.elements[i].descriptor;
        out[at + 21] = 2;  // linear transfer
        out[at + 22] = 2;  // linear colorimetric
        out[at + 23] = s.elements[i].bit_size;
        put16(at + 24, 1);  // packing: filled to 32-bit words
        put32(at + 28, 2048);
    }
    put32(1920, s.time_code);
    return out;
}

inline void write(const std::string& path, const spec& s) { png_fixture::write(path, build(s)); }

}  // namespace dpx_fixture
