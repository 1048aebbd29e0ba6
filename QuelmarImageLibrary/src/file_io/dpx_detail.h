#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <boost/filesystem/path.hpp>

// Helpers shared by the DPX header and pixel code.
namespace quelmar_image::file_io::details {

// "../QuelmarImageLibrary/src/file_io/dpx_file_io@<line>.<operation><text><quoted path>"; the
// line numbers are part of the fixed message texts, not the position in this source.
std::runtime_error dpx_located_error(int line, const char* operation, const char* text,
                                     const boost::filesystem::path& path);

// Size of the open file, and the bytes between the stream's position and its end; UINT64_MAX for
// both when the stream is not a regular file and its size is unknown.
uint64_t dpx_file_size(FILE* file);
uint64_t dpx_bytes_left(FILE* file);

// Largest size a header field may give: image and array sizes are signed 32-bit.
constexpr uint64_t dpx_max_size = 0x7fffffff;

inline void dpx_swap(uint16_t& v) { v = __builtin_bswap16(v); }
inline void dpx_swap(uint32_t& v) { v = __builtin_bswap32(v); }
inline void dpx_swap(float& v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits = __builtin_bswap32(bits);
    std::memcpy(&v, &bits, sizeof bits);
}

}  // namespace quelmar_image::file_io::details
