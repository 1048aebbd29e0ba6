#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// PNG files built byte by byte (stored deflate blocks, own CRC and Adler-32), so that fixtures do
// not depend on the encoders under test.
namespace png_fixture {

using bytes = std::vector<uint8_t>;

inline void put32(bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

inline bytes chunk(const std::string& type, const bytes& data, bool bad_crc = false) {
    bytes out;
    put32(out, static_cast<uint32_t>(data.size()));
    bytes body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()) ^ (bad_crc ? 1u : 0u));
    return out;
}

// A zlib stream of stored (uncompressed) blocks.
inline bytes zlib_stored(const bytes& data) {
    bytes out = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(data.size() - at, 65535);
        out.push_back(at + n == data.size() ? 1 : 0);
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), data.begin() + at, data.begin() + at + n);
        at += n;
    } while (at < data.size());
    uint32_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

struct spec {
    uint32_t width = 1;
    uint32_t height = 1;
    int bit_depth = 8;
    int color_type = 2;
    bytes palette;           // PLTE data, empty for none
    bytes transparency;      // tRNS data, empty for none
    bytes extra_chunks;      // whole chunks put before IDAT
    std::vector<bytes> rows;  // filter byte 0 is added; missing rows are zeros
    bool header_only = false;  // no IDAT: for sizes too large to fill
};

// Colour type, bit depth and the palette and transparency that go with them.
struct pixel_format {
    pixel_format(int color_type, int bit_depth, bytes palette = {}, bytes transparency = {})
        : color_type(color_type), bit_depth(bit_depth), palette(std::move(palette)),
          transparency(std::move(transparency)) {}
    int color_type;
    int bit_depth;
    bytes palette;
    bytes transparency;
};

// A picture of the given size and format, its rows zeros until filled.
inline spec spec_of(uint32_t width, uint32_t height, const pixel_format& format) {
    spec s;
    s.width = width;
    s.height = height;
    s.color_type = format.color_type;
    s.bit_depth = format.bit_depth;
    s.palette = format.palette;
    s.transparency = format.transparency;
    return s;
}

inline size_t row_bytes(const spec& s) {
    const int samples = s.color_type == 2 ? 3 : s.color_type == 4 ? 2 : s.color_type == 6 ? 4 : 1;
    return (static_cast<size_t>(s.width) * samples * s.bit_depth + 7) / 8;
}

inline bytes build(const spec& s) {
    bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    bytes ihdr;
    put32(ihdr, s.width);
    put32(ihdr, s.height);
    ihdr.insert(ihdr.end(), {static_cast<uint8_t>(s.bit_depth), static_cast<uint8_t>(s.color_type), 0, 0, 0});
    const auto append = [&out](const bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
    append(chunk("IHDR", ihdr));
    if (!s.palette.empty()) append(chunk("PLTE", s.palette));
    if (!s.transparency.empty()) append(chunk("tRNS", s.transparency));
    append(s.extra_chunks);
    if (s.header_only) {
        append(chunk("IEND", {}));
        return out;
    }
    bytes raw;
    const size_t row_size = row_bytes(s);
    for (uint32_t y = 0; y < s.height; ++y) {
        raw.push_back(0);
        bytes row = y < s.rows.size() ? s.rows[y] : bytes();
        row.resize(row_size, 0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    append(chunk("IDAT", zlib_stored(raw)));
    append(chunk("IEND", {}));
    return out;
}

inline void write(const std::string& path, const bytes& data) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                static_cast<std::streamsize>(data.size()));
}

}  // namespace png_fixture
