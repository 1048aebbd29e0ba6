/*
 * Writes float image blocks to OpenEXR files, by scan line or by tile. The base constructor builds
 * and checks the header; the subclass constructor then opens the stream and gives both to its
 * OpenEXR writer. write_block_of_scanlines cuts a block into chunks, converts integer and half
 * channels in work planes, and passes each chunk to the subclass through exr_write_to_file.
 * m_rows_written carries the position between calls, so blocks must come in order from the top.
 * The last row, or close(), leads to finish_file.
 */
#include "module/files/exr_output_file.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFloatAttribute.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfThreading.h>
#include <OpenEXR/ImfTileDescription.h>
#include <OpenEXR/ImfTimeCode.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <stdexcept>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "base/logging_level.h"
#include "base/named_channel_data.h"
#include "base/paths.h"
#include "module/files/exr_attributes.h"
#include "module/files/exr_slice.h"
#include "module/image/kalvo_image.h"
#include "module/files/py_image_info.h"

namespace {

// Attributes the writer sets itself, and those describing the layout of the file they were read
// from: a copied tile description, line order, chunk count, part type, name or version would
// make the new file unreadable or send OpenEXR outside the rows it is given.
const std::set<std::string> not_copied_attributes = {
    "",      "channels",  "dataWindow", "displayWindow", "compression", "timeCode", "quality",
    "tiles", "lineOrder", "chunkCount", "type",          "name",        "version"};

bool warnings_written() { return quelmar::logging::is_logging_warnings() && quelmar::logging::warning.rdbuf(); }

// The integer flag is tested before the depth, so an unsigned integer type of any depth becomes
// UINT. Otherwise 8 or 16 bits give HALF and 32 gives FLOAT.
Imf::PixelType pixel_type_of(const kalvo_data_type& type) {
    if (type.is_unsigned_int) return Imf::UINT;
    if (type.bit_depth <= 16) return Imf::HALF;
    return Imf::FLOAT;
}

// An empty window is written as the single pixel (0, 0).
Imath::Box2i written_window(const quelmar::graphics2d::boundrect2& window) {
    if (window.maximum.x < window.minimum.x || window.maximum.y < window.minimum.y) {
        return Imath::Box2i(Imath::V2i(0, 0), Imath::V2i(0, 0));
    }
    return Imath::Box2i(Imath::V2i(window.minimum.x, window.minimum.y), Imath::V2i(window.maximum.x, window.maximum.y));
}

void convert_row_to_uint(uint32_t* out, const float* in, int width) {
    for (int x = 0; x < width; ++x) out[x] = exr_uint_sample(in[x]);
}

// One channel of a block: its float plane and, for stored halves and integers, its work plane.
struct channel_planes {
    std::string name;
    Imf::PixelType type;
    const float* source;
    char* work;  // null for floats, which OpenEXR reads from the block itself
    int work_stride;
    void (*to_half)(char*, const char*, std::size_t);
};

}  // namespace

int exr_rows_per_chunk(int channel_count, int width, int tile_height) {
    // Four channels at width 1920 give 70000000 / 16 / 1920 = 2278 rows; with tiles 64 high that
    // is cut to 35 tile rows, 2240. The result must not be 0, or the chunk loop in
    // write_block_of_scanlines would never advance.
    const int rows = 70000000 / (4 * std::max(channel_count, 1)) / std::max(width, 1);
    if (tile_height > 0) return std::max(tile_height * (rows / tile_height), tile_height);
    return std::max(rows, 1);
}

uint32_t exr_uint_sample(float value) {
    // NaN must go first: it fails both comparisons below and would reach a cast that is undefined
    // for it.
    if (std::isnan(value)) return 0;
    // 2^63: float to int64 is defined only below it; int64 max keeps 2^32 - 1 modulo 2^32.
    if (value >= 9223372036854775808.0f) return 0xffffffffu;
    if (value < -9223372036854775808.0f) return 0;
    // The step through int64 makes the wrap defined: 5000000000 becomes 5000000000 - 4294967296 =
    // 705032704, whereas casting such a float straight to uint32 is undefined.
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

exr_output_file::exr_output_file(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                                 const quelmar::graphics2d::boundrect2& data_window,
                                 const quelmar::graphics2d::boundrect2& display_window,
                                 const kalvo_file_channel_map& channel_map, const py_image_info& info)
    : output_image_file(channels, data_window, display_window, channel_map, info),
      m_path(quelmar::files::to_tstring(path)) {
    construct_exr_header(info);
}

exr_output_file::~exr_output_file() = default;

void exr_output_file::construct_exr_header(const py_image_info& info) {
    // Metadata goes in first so that the writer's own settings below replace what was copied.
    // Header::insert throws when a name the header already holds comes with a different attribute
    // type.
    for (const auto& entry : info.get_metadata()) {
        if (!entry.second || not_copied_attributes.count(entry.first)) continue;
        m_header.insert(entry.first, *entry.second);
    }
    m_header.dataWindow() = written_window(data_window);
    m_header.displayWindow() = written_window(display_window);
    for (const auto& entry : channel_data_types) {
        m_header.channels().insert(entry.first, Imf::Channel(pixel_type_of(entry.second), 1, 1, false));
    }

    // Both sizes must be set; a single nonzero one still means scan lines.
    // write_block_of_scanlines repeats this test and has to agree with it.
    const bool tiled = tile_width != 0 && tile_height != 0;
    boost::optional<Imf::Compression> chosen = exr_compression_from_name(compression, tiled);
    if (!chosen) {
        if (warnings_written()) {
            quelmar::logging::warning << "exr_output_file() Warning: invalid compression '" << compression
                                      << "' for format exr. Using zips compression for untiled image and zip "
                                         "compression for tiled image instead.\n";
        }
        chosen = exr_default_compression(tiled);
    }
    m_header.compression() = *chosen;

    if (tiled) {
        // One level means no mipmaps, so the tiled writer addresses level 0 only.
        m_header.setTileDescription(Imf::TileDescription(tile_width, tile_height, Imf::ONE_LEVEL, Imf::ROUND_DOWN));
    }

    // Quality applies to the two DWA codecs only. A negative one is ignored and a large one
    // clamped: 130 is converted as 100.
    if (quality) {
        int q = *quality;
        if (compression != "dwaa" && compression != "dwab") {
            if (warnings_written()) {
                quelmar::logging::warning << "exr_output_file() Warning: quality can not be set for compression "
                                          << compression << ".\n";
            }
        } else if (q < 0) {
            if (warnings_written()) {
                quelmar::logging::warning
                    << "exr_output_file() Warning: quality must be greater or equal to 0. Got: " << q
                    << ". Will use OpenExr default instead.\n";
            }
        } else {
            if (q > 100) {
                if (warnings_written()) {
                    quelmar::logging::warning
                        << "exr_output_file() Warning: quality must be less or equal to 100. Got: " << q
                        << ". Quality will be set to 100.\n";
                }
                q = 100;
            }
            m_header.insert(exr_dwa_level_attribute, Imf::FloatAttribute(exr_dwa_level_from_quality(q)));
        }
    }
    // The compressor takes its level from the header object, not from the attribute that the file keeps.
    const auto* level = m_header.findTypedAttribute<Imf::FloatAttribute>(exr_dwa_level_attribute);
    // The lookup can also find a level copied from the metadata when no quality replaced it; a
    // non-finite one is passed over.
    if (level && std::isfinite(level->value())) m_header.dwaCompressionLevel() = level->value();

    // timeCode is not copied from the metadata, so this field alone decides it. Imf::TimeCode
    // throws on values out of range, such as hour 24.
    if (timecode) {
        Imf::addTimeCode(m_header,
                         Imf::TimeCode(timecode->get_hours(), timecode->get_minutes(), timecode->get_seconds(),
                                       timecode->get_frame(), timecode->is_drop_frame()));
    }
    m_header.sanityCheck(tiled);
}

Imf::OStream& exr_output_file::open_stream() {
    // A failed open surfaces at the first write, when the writer's constructor sends bytes through
    // m_stream and StdOFStream finds the file stream in error.
    m_file.open(m_path, std::ios::out | std::ios::binary | std::ios::trunc);
    m_stream = std::make_unique<Imf::StdOFStream>(m_file, m_path.c_str());
    return *m_stream;
}

// The checks come before the first chunk is written, so a refused block leaves m_rows_written and
// the file as they were. Planes are stored bottom-up while file rows count downward, hence the
// reversed indexing in the chunk loop.
void exr_output_file::write_block_of_scanlines(kalvo_image& image, int first_row) {
    const quelmar_image::image<float>& block = image.get_image();
    assert_has_channels(block, channels, "exr_output_file.write_block_of_scanlines() Error: ");

    const Imath::Box2i& window = m_header.dataWindow();
    const int width = window.max.x - window.min.x + 1;
    const int height = window.max.y - window.min.y + 1;
    if (block.width != width) {
        throw std::runtime_error(
            "exr_output_file.exr_write_scanlines_to_buffer() Error: the width of the image must match the width of "
            "data window.");
    }
    if (block.height > height) {
        throw std::runtime_error(
            "exr_output_file.exr_write_scanlines_to_buffer() Error: the height of the image must be less than the "
            "height of data window.");
    }
    // OpenEXR writes at its own next row: a block anywhere else would be read outside its planes.
    if (first_row != m_rows_written) {
        throw std::runtime_error("exr_output_file.write_block_of_scanlines() Error: block starts at row " +
                                 std::to_string(first_row) + ", the next row to write is " +
                                 std::to_string(m_rows_written) + ".");
    }
    if (first_row + block.height > height) {
        throw std::runtime_error("exr_output_file.write_block_of_scanlines() Error: block of " +
                                 std::to_string(block.height) + " rows at row " + std::to_string(first_row) +
                                 " ends past the data window's " + std::to_string(height) + " rows.");
    }
    // For the tile check below, take 1080 rows and tiles 64 high: 128 rows at row 0 pass, 100 are
    // refused, and the final 56 at row 1024 pass because they reach the end.
    const bool tiled = tile_width != 0 && tile_height != 0;
    // OpenEXR writes whole tile rows: a short block before the last would be read past its end.
    if (tiled && first_row + block.height < height && block.height % tile_height != 0) {
        throw std::runtime_error("exr_output_file.write_block_of_scanlines() Error: block of " +
                                 std::to_string(block.height) + " rows at row " + std::to_string(first_row) +
                                 " is not a whole number of tile rows of " + std::to_string(tile_height) + ".");
    }
    // first_row counts from 0, while OpenEXR uses the data window's own coordinates: row 0 of a
    // window starting at y = -10 is y -10.
    const int y0 = first_row + window.min.y;
    const int rows = exr_rows_per_chunk(static_cast<int>(channels.size()), width, tiled ? tile_height : 0);

    // Never taller than the block: a narrow picture would otherwise get work planes of a whole chunk.
    const int work_rows = std::min(rows, block.height);
    // Shared by all chunks of the block: OpenEXR has taken the samples when exr_write_to_file
    // returns, so the next chunk may overwrite them.
    quelmar_image::image<unsigned int> uint_work(width, work_rows);
    quelmar_image::image<half> half_work(width, work_rows);

    // Integers first, then halves, then floats, each in name order.
    std::vector<channel_planes> planes;
    for (Imf::PixelType type : {Imf::UINT, Imf::HALF, Imf::FLOAT}) {
        for (const auto& entry : channel_data_types) {
            if (pixel_type_of(entry.second) != type) continue;
            const float* source = block.get_buffer(entry.first, 0, true);
            if (!source) {
                throw std::runtime_error(
                    "exr_output_file.exr_write_scanlines_to_buffer() Error: image is missing channel " + entry.first +
                    ".");
            }
            channel_planes p{entry.first, type, source, nullptr, 0, nullptr};
            if (type == Imf::UINT) {
                p.work = reinterpret_cast<char*>(uint_work.get_buffer(entry.first, 0));
                p.work_stride = uint_work.row_stride;
            } else if (type == Imf::HALF) {
                p.work = reinterpret_cast<char*>(half_work.get_buffer(entry.first, 0));
                p.work_stride = half_work.row_stride;
                p.to_half = quelmar::channels::get_channel_type_convertor_function(
                    quelmar::channels::data_type_float32, quelmar::channels::data_type_float16, entry.first);
            }
            planes.push_back(p);
        }
    }

    // A block of 5 rows with rows = 2 and y0 = 100 goes out as counts 2, 2, 1: bottom is 3, 1, 0
    // and last_file_row is 101, 103, 104. The file position moves down while the memory index
    // moves toward row 0.
    for (int done = 0; done < block.height;) {
        const int count = std::min(rows, block.height - done);
        // Float row `bottom` and work row 0 hold the chunk's last file row.
        const int bottom = block.height - done - count;
        const int last_file_row = y0 + done + count - 1;

        // Each range touches only its own rows of the work planes, so ranges can be converted at
        // the same time.
        quelmar_image::for_row_blocks(0, count, [&](int r0, int r1) {
            for (const channel_planes& p : planes) {
                if (!p.work) continue;
                for (int r = r0; r < r1; ++r) {
                    const float* in = quelmar_image::plane_row(p.source, bottom + r, block.row_stride);
                    char* out = p.work + static_cast<std::ptrdiff_t>(r) * p.work_stride;
                    if (p.type == Imf::UINT) {
                        convert_row_to_uint(reinterpret_cast<uint32_t*>(out), in, width);
                    } else {
                        p.to_half(out, reinterpret_cast<const char*>(in), static_cast<std::size_t>(width));
                    }
                }
            }
        });

        Imf::FrameBuffer frame_buffer;
        for (const channel_planes& p : planes) {
            const void* row0 = p.work ? static_cast<const void*>(p.work)
                                      : quelmar_image::plane_row(p.source, bottom, block.row_stride);
            // One row down in the file is one row back in memory. With 400 bytes a row, y 101 as
            // last_file_row sits at row0 and y 100 at row0 + 400.
            const std::ptrdiff_t y_stride = -static_cast<std::ptrdiff_t>(p.work ? p.work_stride : block.row_stride);
            const std::size_t x_stride = p.type == Imf::HALF ? sizeof(half) : sizeof(float);
            // The cast to size_t wraps the negative stride, and adding multiples of it wraps back
            // to the right address.
            frame_buffer.insert(
                p.name, Imf::Slice(p.type, exr_slice_base(row0, window.min.x, x_stride, last_file_row, y_stride),
                                   x_stride, static_cast<std::size_t>(y_stride), 1, 1, 0.0));
        }
        exr_write_to_file(count, frame_buffer);
        done += count;
        m_rows_written += count;
    }
    if (m_rows_written == height && !m_finished) finish_file();
}

// OpenEXR's writer swallows errors when it completes the file; the stream state tells.
void exr_output_file::finish_file() {
    // Set before anything can throw, so that a later close() does not try to finish again.
    m_finished = true;
    // The writer puts its offset tables out through m_stream, and m_stream writes to m_file, so
    // they are released in this order.
    release_writer();
    m_stream.reset();
    m_file.flush();
    m_file.close();
    // fail() also sees errors left by earlier writes, by flush and by close, since nothing here
    // clears the stream state.
    if (m_file.fail()) throw std::runtime_error("exr_output_file Error: failed to write exr file " + m_path);
}

void exr_output_file::close() {
    if (!m_finished) finish_file();
}

exr_untiled_output_file::exr_untiled_output_file(const boost::filesystem::path& path,
                                                 const std::vector<std::string>& channels,
                                                 const quelmar::graphics2d::boundrect2& data_window,
                                                 const quelmar::graphics2d::boundrect2& display_window,
                                                 const kalvo_file_channel_map& channel_map, const py_image_info& info)
    : exr_output_file(path, channels, data_window, display_window, channel_map, info) {
    // Done here and not in the base, whose constructor must have checked the header before
    // open_stream empties the file.
    m_writer = std::make_unique<Imf::OutputFile>(open_stream(), get_header(), Imf::globalThreadCount());
}

// m_writer is destroyed before the base's stream and file, so a writer not released by finish_file
// can still write its tables.
exr_untiled_output_file::~exr_untiled_output_file() = default;

void exr_untiled_output_file::exr_write_to_file(int row_count, const Imf::FrameBuffer& frame_buffer) {
    // Set again for each chunk, since the slice bases depend on its rows. writePixels then goes on
    // from the writer's own next scan line.
    m_writer->setFrameBuffer(frame_buffer);
    m_writer->writePixels(row_count);
}

void exr_untiled_output_file::release_writer() { m_writer.reset(); }

exr_tiled_output_file::exr_tiled_output_file(const boost::filesystem::path& path,
                                             const std::vector<std::string>& channels,
                                             const quelmar::graphics2d::boundrect2& data_window,
                                             const quelmar::graphics2d::boundrect2& display_window,
                                             const kalvo_file_channel_map& channel_map, const py_image_info& info)
    : exr_output_file(path, channels, data_window, display_window, channel_map, info) {
    m_writer = std::make_unique<Imf::TiledOutputFile>(open_stream(), get_header(), Imf::globalThreadCount());
}

exr_tiled_output_file::~exr_tiled_output_file() = default;

// Whole tile rows, every tile column of level 0; OpenEXR compresses the tiles in parallel.
void exr_tiled_output_file::exr_write_to_file(int row_count, const Imf::FrameBuffer& frame_buffer) {
    // Rounded up for a last, partial tile row: with tiles 64 high, 56 rows make 1 and 128 rows
    // make 2.
    const int tile_rows = (row_count + tile_height - 1) / tile_height;
    m_writer->setFrameBuffer(frame_buffer);
    // Tile ranges include both ends, hence the - 1: two tile rows at the start are 0 to 1, and the
    // next chunk begins at 2.
    m_writer->writeTiles(0, m_writer->numXTiles(0) - 1, m_tile_rows_written, m_tile_rows_written + tile_rows - 1, 0);
    m_tile_rows_written += tile_rows;
}

void exr_tiled_output_file::release_writer() { m_writer.reset(); }
