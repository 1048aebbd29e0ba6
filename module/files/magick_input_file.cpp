/*
 * Reads image files through ImageMagick in two stages. Construction gathers header values only,
 * choosing one of three header readers by the format ImageMagick reports, and turns them into the
 * channels, depths and windows of the base class. The first request for pixels decodes the file
 * into a member image, and later requests copy from that image. A region request clips its
 * rectangle to the decoded image and then uses the same copying routine as a direct request, which
 * flips the rows and scales quanta to floats.
 */
#include "module/files/magick_input_file.h"

#include <boost/make_shared.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "QuelmarImageLibrary/src/file_io/dpx_file_io.h"
#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "module/files/image_file_warning.h"
#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"
#include "module/files/magick_file_name.h"
#include "module/files/png_header.h"

namespace {

// What a header gives, before it becomes the file fields.
struct header_values {
    uint64_t width = 0;
    uint64_t height = 0;
    bool alpha = false;
    // Starts at 1 so that the maximum taken over DPX elements cannot be zero.
    uint64_t depth = 1;
    std::string compression;
    // Filled only by ping_magick; DPX and PNG files leave it unset.
    boost::optional<int> quality;
    boost::optional<kalvo_timecode> timecode;
};

// The values of a header of the given size. Header sizes are untrusted: windows and buffers
// hold signed 32-bit sizes.
header_values sized_header(const std::string& origin, uint64_t width, uint64_t height, const std::string& path) {
    // The upper limit also lets the constructor cast width - 1 and height - 1 to int for the
    // window corners.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
        throw std::runtime_error(origin + "image size " + std::to_string(width) + " x " + std::to_string(height) +
                                 " in the header of file " + path +
                                 " is invalid, width and height must be 1 to 2147483647.");
    }
    header_values h;
    h.width = width;
    h.height = height;
    return h;
}

void write_magick_warning(const std::string& path, const Magick::Warning& warning) {
    write_image_file_warning("magick_input_file Warning for file " + path + " : " + warning.what() + "\n");
}

// Eight BCD digits, hours tens in the top four bits; a digit above 9 gives an invalid value
// (the DPX "undefined" word reads as hour 165), which is dropped with a warning.
boost::optional<kalvo_timecode> dpx_timecode(uint32_t word, const std::string& path) {
    // A zero word counts as no timecode, not as 00:00:00:00, and gives no warning.
    if (word == 0) return boost::none;
    const auto pair = [word](int shift) {
        // Each pair is one byte, tens digit in its upper half: 0x10203015 gives hours 10, minutes
        // 20, seconds 30 and frame 15.
        return static_cast<int>((word >> (shift + 4)) & 0xF) * 10 + static_cast<int>((word >> shift) & 0xF);
    };
    const int hours = pair(24), minutes = pair(16), seconds = pair(8), frame = pair(0);
    try {
        return kalvo_timecode(hours, minutes, seconds, frame, false);
    } catch (const std::runtime_error&) {
        write_image_file_warning("magick_input_file Warning: invalid timecode " +
                                 kalvo_timecode::get_timecode_string(hours, minutes, seconds, frame, false) +
                                 " read from file " + path + " will be ignored.\n");
        return boost::none;
    }
}

header_values ping_dpx(const boost::filesystem::path& path) {
    quelmar_image::file_io::dpx_file_io dpx;  // its destructor clears it on every path
    dpx.clean();
    dpx.read_header(path);
    const auto& information = dpx.image_information;
    header_values h = sized_header("magick_input_file.dpx_ping() Error: ", information.pixels_per_line,
                                   information.lines_per_image_ele, path.native());
    // Elements may differ in depth, but the result holds one number: elements of 10 and 12 bits
    // give 12. A single element with a matching descriptor is enough to set alpha.
    for (int i = 0; i < information.elements_in_use(); ++i) {
        const auto& element = information.image_element[i];
        if (element.descriptor == 51 || element.descriptor == 52) h.alpha = true;
        h.depth = std::max<uint64_t>(h.depth, element.bit_size);
    }
    h.compression = "none";
    h.timecode = dpx_timecode(dpx.television_header.tim_code, path.native());
    return h;
}

header_values ping_png(const boost::filesystem::path& path) {
    const png_header png = read_png_header(path);
    header_values h = sized_header("magick_input_file.png_ping() Error: ", png.width, png.height, path.native());
    // In the PNG standard this bit of the color type marks an alpha channel: it is set in types 4
    // and 6 and clear in 0, 2 and 3. Transparency from a tRNS chunk therefore does not show up
    // here.
    h.alpha = (png.color_type & 4) != 0;
    h.depth = static_cast<uint64_t>(png.bit_depth);
    h.compression = "zip";
    return h;
}

header_values ping_magick(const Magick::Image& pinged, const std::string& path) {
    header_values h = sized_header("magick_input_file() Error: ", pinged.columns(), pinged.rows(), path);
    h.alpha = pinged.matte();
    h.depth = pinged.depth();
    h.compression = magick_input_file::compression_name(pinged.compressType());
    // Zero is taken as no known quality and leaves the field unset; the cap keeps the unsigned
    // value within int.
    if (pinged.quality() != 0) h.quality = static_cast<int>(std::min<size_t>(pinged.quality(), INT32_MAX));
    return h;
}

}  // namespace

std::string magick_input_file::compression_name(MagickCore::CompressionType type) {
    switch (type) {
        case MagickCore::UndefinedCompression: return "undefined";
        case MagickCore::NoCompression: return "none";
        case MagickCore::JPEGCompression: return "jpeg";
        case MagickCore::LZWCompression: return "lzw";
        case MagickCore::RLECompression: return "rle";
        case MagickCore::ZipCompression: return "zip";
        default: return "unknown";
    }
}

magick_input_file::magick_input_file(const boost::filesystem::path& path) : m_path(path.native()) {
    if (path.empty()) throw std::runtime_error("magick_input_file Error: Cannot open file ''");
    // ImageMagick's ping of a PNG allocates rows as wide as its header claims: the own header
    // reading judges the sizes first.
    boost::optional<header_values> png;
    if (has_png_signature(path)) png = ping_png(path);
    Magick::Image pinged;
    try {
        // Only warnings are caught, and construction goes on with what the ping has filled in.
        // Magick++ errors are a separate exception class and reach the caller.
        pinged.ping(magick_file_name(path));
    } catch (const Magick::Warning& warning) {
        write_magick_warning(m_path, warning);
    }
    const std::string format = pinged.magick();
    // ImageMagick's verdict decides, not the file extension. The PNG values read above are reused
    // if it agrees and dropped if it names another format; a file it calls PNG without a matched
    // signature has its header read now.
    const header_values h =
        format == "DPX" ? ping_dpx(path) : format == "PNG" ? (png ? *png : ping_png(path)) : ping_magick(pinged, m_path);

    channels = {"R", "G", "B"};
    if (h.alpha) channels.push_back("A");
    for (const std::string& name : channels) channel_data_types[name] = kalvo_data_type(h.depth, false, false);
    // Window corners are inclusive: a 1920 x 1080 file gets a window from (0, 0) to (1919, 1079).
    const int xmax = static_cast<int>(h.width - 1), ymax = static_cast<int>(h.height - 1);
    data_window = kalvo_window::make(0, 0, xmax, ymax);
    display_window = data_window;
    compression = h.compression;
    quality = h.quality;
    timecode = h.timecode;
}

void magick_input_file::read_pixels_once() {
    if (m_image_read) return;
    try {
        m_image.read(magick_file_name(m_path));
    } catch (const Magick::Warning& warning) {
        write_magick_warning(m_path, warning);
    }
    // Reached after a complete read or a mere warning. An error leaves the flag false, so the next
    // request tries to decode again.
    m_image_read = true;
}

void magick_input_file::read_data_from_file(quelmar_image::image<float>& image, int xmin, int ymin, int xmax,
                                            int ymax) {
    // Has to come before the size checks: until the pixels are decoded m_image is empty, and no
    // rectangle would fit in it.
    read_pixels_once();
    const long long columns = static_cast<long long>(m_image.columns());
    const long long rows = static_cast<long long>(m_image.rows());
    const char* const no_pixels = "magick_input_file.read_region() Error: unable to get pixels from image";
    // Outside the image ImageMagick would hand out made-up edge pixels.
    if (xmin < 0 || ymin < 0 || xmax < xmin || ymax < ymin || xmax >= columns || ymax >= rows)
        throw std::runtime_error(no_pixels);
    // Both ends are inclusive, hence the + 1: xmin 10 and xmax 19 give a width of 10.
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    image.purge();
    image.set_size(width, height);
    const Magick::PixelPacket* pixels = m_image.getConstPixels(xmin, ymin, width, height);
    if (!pixels) throw std::runtime_error(no_pixels);

    // The matte flag decides, not the header: ImageMagick may decode alpha the header lacks
    // (a PNG tRNS chunk), which the file source then adds to its channel map.
    const bool magick_alpha = m_image.matte();
    // The plane pointers are fetched once, before the row blocks are handed out, so the loop body
    // only writes to its own rows.
    float* red = image.get_buffer("R", 0);
    float* green = image.get_buffer("G", 0);
    float* blue = image.get_buffer("B", 0);
    float* alpha = magick_alpha ? image.get_buffer("A", 0) : nullptr;
    const int stride = image.row_stride;
    quelmar_image::for_row_blocks(0, height, [&](int y0, int y1) {
        for (int row = y0; row < y1; ++row) {
            // The packets run from the top row down, while row 0 of the float image is the bottom
            // one: with height 3, row 0 reads packet row 2. The cast comes before the
            // multiplication so that the offset of a large image does not overflow int.
            const Magick::PixelPacket* in = pixels + static_cast<size_t>(height - 1 - row) * width;
            float* r = quelmar_image::plane_row(red, row, stride);
            float* g = quelmar_image::plane_row(green, row, stride);
            float* b = quelmar_image::plane_row(blue, row, stride);
            for (int x = 0; x < width; ++x) {
                r[x] = static_cast<float>(in[x].red) / 65535.0f;
                g[x] = static_cast<float>(in[x].green) / 65535.0f;
                b[x] = static_cast<float>(in[x].blue) / 65535.0f;
            }
            if (!alpha) continue;
            float* a = quelmar_image::plane_row(alpha, row, stride);
            // ImageMagick stores opacity, the reverse of alpha: 0 becomes 1.0 and 65535 becomes
            // 0.0.
            for (int x = 0; x < width; ++x) a[x] = 1.0f - static_cast<float>(in[x].opacity) / 65535.0f;
        }
    });
}

boost::shared_ptr<kalvo_image> magick_input_file::read_region(int left, int bottom, int right, int top) {
    const std::string prefix = "magick_input_file.read_region() Error: ";
    if (right <= left) throw std::runtime_error(prefix + "right must be strictly greater than left");
    if (top <= bottom) throw std::runtime_error(prefix + "top must be strictly greater than bottom");
    read_pixels_once();
    const long long columns = static_cast<long long>(m_image.columns());
    const long long rows = static_cast<long long>(m_image.rows());
    // The region is half-open, so one that only touches an edge, with right equal to 0 or left
    // equal to the column count, holds no pixel and is refused. This check also guarantees that
    // the clipped rectangle below is not empty.
    if (!(left < columns && right > 0 && bottom < rows && top > 0))
        throw std::runtime_error(prefix + "region does not intersect with image");
    auto region = boost::make_shared<kalvo_image>(0, 0);
    // Turns the half-open region into the inclusive rectangle the copying routine expects. On an
    // image 100 columns wide, left -10 and right 50 become columns 0 to 49, and a right of 200
    // becomes column 99.
    read_data_from_file(region->get_image(), std::max(left, 0), std::max(bottom, 0),
                        static_cast<int>(std::min<long long>(right, columns) - 1),
                        static_cast<int>(std::min<long long>(top, rows) - 1));
    // The image was created as 0 x 0 and got its size during the copy, so its windows can only be
    // set now.
    region->set_windows_to_image_size();
    return region;
}
