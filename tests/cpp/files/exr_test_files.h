#pragma once

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfTiledOutputFile.h>

#include <Imath/half.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "module/files/exr_slice.h"

// OpenEXR files written by OpenEXR itself, as fixtures for our reader: every channel of the header
// holds value(x, y) (file coordinates) converted to its stored type.
template <class Value>
void write_peer_exr(const std::string& path, const Imf::Header& header, Value value) {
    const Imath::Box2i& window = header.dataWindow();
    const int width = window.max.x - window.min.x + 1;
    const int height = window.max.y - window.min.y + 1;
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<float> floats(count);
    std::vector<half> halves(count);
    std::vector<unsigned int> uints(count);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            floats[i] = value(window.min.x + x, window.min.y + y);
            halves[i] = half(floats[i]);
            uints[i] = static_cast<unsigned int>(floats[i]);
        }
    }
    Imf::FrameBuffer frame_buffer;
    for (auto it = header.channels().begin(); it != header.channels().end(); ++it) {
        const Imf::PixelType type = it.channel().type;
        const void* samples = type == Imf::HALF   ? static_cast<const void*>(halves.data())
                              : type == Imf::UINT ? static_cast<const void*>(uints.data())
                                                  : static_cast<const void*>(floats.data());
        const size_t size = type == Imf::HALF ? sizeof(half) : sizeof(float);
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(size) * width;
        frame_buffer.insert(
            it.name(), Imf::Slice(type, exr_slice_base(samples, window.min.x, size, window.min.y, row), size, row));
    }
    if (header.hasTileDescription()) {
        Imf::TiledOutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame_buffer);
        file.writeTiles(0, file.numXTiles(0) - 1, 0, file.numYTiles(0) - 1, 0);
    } else {
        Imf::OutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame_buffer);
        file.writePixels(height);
    }
}

// A scan-line file with one float channel R holding value(x, y) (file coordinates) over `data`.
template <class Value>
void write_float_r_exr(const std::string& path, const quelmar::graphics2d::boundrect2& data,
                       const quelmar::graphics2d::boundrect2& display, Value value) {
    Imf::Header header(Imath::Box2i(Imath::V2i(display.minimum.x, display.minimum.y),
                                    Imath::V2i(display.maximum.x, display.maximum.y)),
                       Imath::Box2i(Imath::V2i(data.minimum.x, data.minimum.y),
                                    Imath::V2i(data.maximum.x, data.maximum.y)));
    header.channels().insert("R", Imf::Channel(Imf::FLOAT));
    write_peer_exr(path, header, value);
}

// Standard output of a command (OpenEXR's own tools look at the files we write).
inline std::string command_output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string out;
    std::array<char, 4096> chunk;
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0) out.append(chunk.data(), n);
    return out;
}
