/*
 * Reads OpenEXR files into float images. Construction opens the file and copies its header into
 * the inherited description: windows, channels, tiles, compression, quality, timecode and
 * metadata. Pixels are read later and on demand: a region request is clipped to the display
 * window, then to the data window, and the overlapping rows go through the frame buffer set up in
 * read_data_from_file. The input file reads through the stream wrapper, and that through the file
 * stream, so all three must live as long as pixels are wanted.
 */
#include "module/files/exr_input_file.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFloatAttribute.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfThreading.h>
#include <OpenEXR/ImfTileDescriptionAttribute.h>
#include <OpenEXR/ImfTimeCodeAttribute.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "QuelmarImageLibrary/src/image_base.h"
#include "base/logging_level.h"
#include "base/paths.h"
#include "module/files/exr_attributes.h"
#include "module/files/exr_slice.h"
#include "module/image/kalvo_image.h"

namespace {

kalvo_data_type data_type_of(Imf::PixelType type) {
    switch (type) {
        case Imf::UINT:
            return kalvo_data_type(32, true, false);
        case Imf::HALF:
            return kalvo_data_type(16, false, true);
        // FLOAT ends up here, as would any other value.
        default:
            return kalvo_data_type(32, false, true);
    }
}

// Both kinds of box include their maximum, so the corners carry over without adding or subtracting
// 1.
quelmar::graphics2d::boundrect2 window_of(const Imath::Box2i& box) {
    quelmar::graphics2d::boundrect2 window;
    window.minimum = {box.min.x, box.min.y};
    window.maximum = {box.max.x, box.max.y};
    return window;
}

}  // namespace

exr_input_file::exr_input_file(const boost::filesystem::path& path) {
    const std::string name = quelmar::files::to_tstring(path);
    m_file.open(name, std::ios::in | std::ios::binary);
    // Tested here so that a file that cannot be opened is reported with its name, before OpenEXR
    // sees the stream.
    if (!m_file.is_open()) throw std::runtime_error("exr_input_file Error: failed to open exr file " + name);
    m_stream = std::make_unique<Imf::StdIFStream>(m_file, name.c_str());
    m_input = std::make_unique<Imf::InputFile>(*m_stream, Imf::globalThreadCount());

    const Imf::Header header = m_input->header();
    data_window = window_of(header.dataWindow());
    display_window = window_of(header.displayWindow());

    for (auto it = header.channels().begin(); it != header.channels().end(); ++it) {
        channels.push_back(it.name());
        channel_data_types[it.name()] = data_type_of(it.channel().type);
    }

    // For scan-line files the tile size keeps the value it had before.
    if (header.hasTileDescription()) {
        tile_width = static_cast<int>(header.tileDescription().xSize);
        tile_height = static_cast<int>(header.tileDescription().ySize);
    }

    compression = exr_compression_name(header.compression());

    const auto* level = header.findTypedAttribute<Imf::FloatAttribute>(exr_dwa_level_attribute);
    // The level has a meaning only for the two DWA compressions; with another one the attribute is
    // ignored here, though it still reaches the metadata.
    if (level && (header.compression() == Imf::DWAA_COMPRESSION || header.compression() == Imf::DWAB_COMPRESSION)) {
        quality = exr_quality_from_dwa_level(level->value());
    }

    read_timecode(header, name);

    for (auto it = header.begin(); it != header.end(); ++it) {
        // Copied because the header is a local object whose attributes die with this constructor.
        metadata[it.name()] = boost::shared_ptr<Imf::Attribute>(it.attribute().copy());
    }
}

exr_input_file::~exr_input_file() = default;

// The first timecode attribute with valid values, whatever its name; invalid ones are skipped.
void exr_input_file::read_timecode(const Imf::Header& header, const std::string& path) {
    for (auto it = header.begin(); it != header.end(); ++it) {
        // Matched by type, so a timecode stored under a custom name is found too.
        if (std::string(it.attribute().typeName()) != "timecode") continue;
        const auto* attribute = dynamic_cast<const Imf::TimeCodeAttribute*>(&it.attribute());
        if (!attribute) continue;
        const Imf::TimeCode& value = attribute->value();
        try {
            // An impossible time makes this constructor throw; the handler then warns and the loop
            // tries the next attribute.
            timecode =
                kalvo_timecode(value.hours(), value.minutes(), value.seconds(), value.frame(), value.dropFrame());
            return;
        } catch (const std::runtime_error&) {
            // A warning stream without a buffer is skipped.
            if (quelmar::logging::is_logging_warnings() && quelmar::logging::warning.rdbuf()) {
                quelmar::logging::warning
                    << "exr_input_file Warning: invalid timecode "
                    << kalvo_timecode::get_timecode_string(value.hours(), value.minutes(), value.seconds(),
                                                           value.frame(), value.dropFrame())
                    << " read from file " << path << " will be ignored.\n";
            }
        }
    }
}

// All four bounds are inclusive. OpenEXR writes whole rows, so xmin and xmax must span the data
// window's full width, or pixels would land outside the buffers.
void exr_input_file::read_data_from_file(quelmar_image::image<float>& image, int xmin, int ymin, int xmax, int ymax) {
    image.purge();
    // Columns 10 to 19 make a width of 10, hence the + 1.
    image.set_size(xmax - xmin + 1, ymax - ymin + 1);

    // Row 0 of the image is file row ymax; going up the image goes up the file (towards ymin).
    const std::ptrdiff_t y_stride = -static_cast<std::ptrdiff_t>(image.row_stride);
    Imf::FrameBuffer frame_buffer;
    for (const std::string& name : channels) {
        // OpenEXR finds a pixel at base + x × x stride + y × y stride, with file coordinates. The
        // base is therefore shifted so that (xmin, ymax) falls on the first float of row 0.
        char* base = exr_slice_base(image.get_buffer(name, 0), xmin, sizeof(float), ymax, y_stride);
        // The negative stride wraps round as an unsigned value, and the address arithmetic wraps
        // back to the intended row. Asking for FLOAT makes OpenEXR convert half and integer
        // channels while reading.
        frame_buffer.insert(name,
                            Imf::Slice(Imf::FLOAT, base, sizeof(float), static_cast<std::size_t>(y_stride), 1, 1, 0.0));
    }
    m_input->setFrameBuffer(frame_buffer);
    m_input->readPixels(ymin, ymax);
}

// The bounds count from the display window's minimum corner, with left and bottom inclusive and
// right and top exclusive. Parts outside the display window are cut off, not padded.
boost::shared_ptr<kalvo_image> exr_input_file::read_region(int left, int bottom, int right, int top) {
    if (right <= left)
        throw std::runtime_error("exr_input_file.read_region() Error: right must be strictly greater than left");
    if (top <= bottom)
        throw std::runtime_error("exr_input_file.read_region() Error: top must be strictly greater than bottom");
    // These are the largest valid offsets, one less than the size: a display window from 0 to 99
    // gives w = 99. That is why left may equal w below.
    const int w = display_window.maximum.x - display_window.minimum.x;
    const int h = display_window.maximum.y - display_window.minimum.y;
    if (!(left <= w && right > 0 && bottom <= h && top > 0)) {
        throw std::runtime_error("exr_input_file.read_region() Error: region does not intersect with image");
    }

    auto region = boost::make_shared<kalvo_image>(0, 0);
    const int px0 = display_window.minimum.x + std::max(left, 0);
    const int py0 = display_window.minimum.y + std::max(bottom, 0);
    // With that window, left 90 and right 120 give px0 = 90 and px1 = min(120, 100) − 1 = 99, an
    // inclusive edge.
    const int px1 = display_window.minimum.x + std::min(right, w + 1) - 1;
    const int py1 = display_window.minimum.y + std::min(top, h + 1) - 1;
    region->set_display_window(px0, py0, px1, py1);

    const auto& data = data_window;
    quelmar_image::image<float>& pixels = region->get_image();
    // The data window may be smaller than the display window or lie elsewhere, so the clipped
    // region can still miss it.
    if (data.minimum.x <= px1 && data.maximum.x >= px0 && data.minimum.y <= py1 && data.maximum.y >= py0) {
        const int y0 = std::max(py0, data.minimum.y);
        const int y1 = std::min(py1, data.maximum.y);
        const int x0 = std::max(px0, data.minimum.x);
        const int x1 = std::min(px1, data.maximum.x);
        // OpenEXR fills whole rows of the data window; the columns outside the region go afterwards.
        read_data_from_file(pixels, data.minimum.x, y0, data.maximum.x, y1);
        if (x0 > data.minimum.x || x1 < data.maximum.x) {
            // The offset is relative to the data window. With data columns 10 to 109 and a region
            // from 50 to 59, the crop starts at 40 and keeps 10 columns. Rows were already limited
            // by the read.
            pixels.crop(x0 - data.minimum.x, 0, x1 - x0 + 1, pixels.height);
        }
        region->set_data_window(x0, y0, x1, y1);
    } else {
        for (const std::string& name : channels) pixels.clean_buffer(name);
        // Missing the data is not an error: the caller gets a region with its display window set
        // and an empty data window.
        region->make_data_window_empty();
    }
    return region;
}
