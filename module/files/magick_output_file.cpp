/*
 * Writes image files through ImageMagick. The constructor prepares a black picture of the display
 * window's size and sets the alpha type, compression, quality, depth and time code as far as the
 * format takes them; an unsuitable compression or quality brings a warning, not an error. Each
 * block is then placed by the offsets between data and display windows and converted to 16-bit
 * quanta. The block that ends at the data window's last row triggers the write to disk, so it has
 * to be delivered last. Picture areas that no block covers stay black.
 */
#include "module/files/magick_output_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "QuelmarImageLibrary/src/image_base.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"
#include "module/files/image_file_warning.h"
#include "module/files/kalvo_file_factory.h"
#include "module/image/kalvo_image.h"
#include "module/image/kalvo_window.h"
#include "module/files/magick_file_name.h"

namespace {

const char* const warning_origin = "magick_output_file() Warning: ";

bool is_one_of(const std::string& format, std::initializer_list<const char*> formats) {
    return std::any_of(formats.begin(), formats.end(), [&](const char* f) { return format == f; });
}

// The format name: the extension without its dot, lower-cased.
std::string format_from_path(const boost::filesystem::path& path) {
    const std::string extension = kalvo_file_factory::lower_case_extension(path);
    if (extension.empty()) {
        throw std::out_of_range("magick_output_file() Error: the file name " + path.native() +
                                " has no extension to choose the format by");
    }
    return extension.substr(1);
}

// Quality q as the format takes it: 1..100 (0 is written as 1), or 0 for none after a warning.
size_t magick_quality(int q, const std::string& format) {
    // The format is checked first, so for a format such as png even a quality within range is
    // dropped with a warning.
    if (!is_one_of(format, {"jpg", "jpeg", "tif", "tiff"})) {
        write_image_file_warning(std::string(warning_origin) + "quality can not be set for format " + format + ".\n");
        return 0;
    }
    if (q < 0) {
        write_image_file_warning(std::string(warning_origin) + "quality must be greater or equal to 0. Got: " +
                                 std::to_string(q) + ". Will use format default instead.\n");
        return 0;
    }
    // Zero is this function's own sign for no quality, so a requested 0 has to become 1 to reach
    // the image at all.
    if (q == 0) return 1;
    if (q > 100) {
        write_image_file_warning(std::string(warning_origin) + "quality must be less or equal to 100. Got: " +
                                 std::to_string(q) + ". Quality will be set to 100.\n");
        return 100;
    }
    return static_cast<size_t>(q);
}

// A quantum q read as q / 65535 in float can come back a little below q once scaled (by up to
// 0.003 of a step): the truncation forgives 1/128 of a step, so a 16-bit file read and written
// back keeps every sample, while 0.5 still gives 32767.
constexpr double quantum_truncation_tolerance = 1.0 / 128.0;

// The cast drops the fraction: 99.997 plus the tolerance is about 100.005 and gives 100. Both
// callers pass at most 65535, so the sum stays below 65536 and fits the quantum.
inline Magick::Quantum truncate_to_quantum(double scaled) {
    return static_cast<Magick::Quantum>(scaled + quantum_truncation_tolerance);
}

// Clamped to [0, 65535]; NaN gives 0.
inline Magick::Quantum to_quantum(float v) {
    if (v >= 1.0f) return 65535;
    // The negated comparison is deliberate: NaN fails every comparison, so it ends up here instead
    // of reaching the cast, which is undefined for it.
    if (!(v > 0.0f)) return 0;
    return truncate_to_quantum(static_cast<double>(v) * 65535.0);
}

// Opacity of alpha a; NaN gives 0 (opaque).
inline Magick::Quantum to_opacity(float a) {
    // Negated for the same reason, which puts NaN together with alphas of 1 and above. An alpha of
    // 0.25 passes both tests and gives 0.75 * 65535 = 49151.25, stored as 49151.
    if (!(a < 1.0f)) return 0;
    if (a <= 0.0f) return 65535;
    return truncate_to_quantum((1.0 - static_cast<double>(a)) * 65535.0);
}

// The picture before any block: opaque black, filled in parallel (ImageMagick's own colour fill
// runs on one thread). All-zero pixel packets are opaque black; with the matte flag already set,
// choosing the alpha type does not pass over the pixels again.
Magick::Image opaque_black_picture(size_t width, size_t height, bool alpha) {
    // The Magick::Image takes ownership of the acquired core image and frees it, also when one of
    // the throws below leaves the function.
    Magick::Image picture(MagickCore::AcquireImage(nullptr));
    MagickCore::Image* image = picture.image();
    if (MagickCore::SetImageExtent(image, width, height) == MagickCore::MagickFalse) picture.throwImageException();
    image->matte = alpha ? MagickCore::MagickTrue : MagickCore::MagickFalse;
    Magick::PixelPacket* pixels = picture.getPixels(0, 0, width, height);
    if (!pixels) {
        throw std::runtime_error("magick_output_file() Error: ImageMagick gave no pixels for a " +
                                 std::to_string(width) + " x " + std::to_string(height) + " picture.");
    }
    quelmar_image::for_row_blocks(0, static_cast<int>(height), [&](int y0, int y1) {
        // Each call clears whole rows from y0 up to but not including y1, so parallel blocks do
        // not overlap. The byte count is computed in size_t, because width times rows times packet
        // size can exceed int.
        std::memset(static_cast<void*>(pixels + static_cast<size_t>(y0) * width), 0,
                    static_cast<size_t>(y1 - y0) * width * sizeof(Magick::PixelPacket));
    });
    // Changes made through getPixels are only sure to reach the image once they are synced.
    picture.syncPixels();
    return picture;
}

}  // namespace

boost::optional<MagickCore::CompressionType> magick_output_file::to_magick_compression(const std::string& name,
                                                                                      const std::string& format) {
    // Name and format have to match together: "zip" is accepted for "png" but gives none for
    // "jpg". Formats are lower-cased extensions, which is why both spellings of JPEG and TIFF are
    // listed.
    if (name == "none" && is_one_of(format, {"tga", "tif", "tiff"})) return MagickCore::NoCompression;
    if (name == "jpeg" && is_one_of(format, {"jpeg", "jpg", "tif", "tiff"})) return MagickCore::JPEGCompression;
    if (name == "lzw" && is_one_of(format, {"gif", "tif", "tiff"})) return MagickCore::LZWCompression;
    if (name == "rle" && is_one_of(format, {"hdr", "tga", "tif", "tiff"})) return MagickCore::RLECompression;
    if (name == "zip" && is_one_of(format, {"png", "tif", "tiff"})) return MagickCore::ZipCompression;
    return boost::none;
}

uint64_t magick_output_file::to_magick_bit_depth(uint64_t depth, const std::string& format) {
    // Formats with one fixed depth ignore the request, so 16-bit channels going to jpg are written
    // with 8 bits.
    if (is_one_of(format, {"bmp", "gif", "jpeg", "jpg"})) return 8;
    if (format == "cin") return 10;
    if (format == "hdr") return 16;
    if (format == "tga") return depth <= 5 ? 5 : 8;
    if (is_one_of(format, {"png", "tif", "tiff"})) return depth <= 8 ? 8 : 16;
    // Rounds up to the next listed depth and stops at 16: 9 gives 10, 11 gives 12, and 32 gives
    // 16.
    if (format == "dpx") return depth <= 8 ? 8 : depth <= 10 ? 10 : depth <= 12 ? 12 : 16;
    // A format without a rule here keeps the requested depth.
    return depth;
}

uint64_t magick_output_file::get_actual_magick_image_depth(const kalvo_file_channel_map& map, bool has_alpha,
                                                           const std::string& format) {
    uint64_t depth = 1;
    for (const char* name : {"R", "G", "B", "A"}) {
        // The map's entry for A counts only if alpha is written: with R, G and B at 8 bits and A
        // at 16, a png gets 8 without alpha and 16 with it. Names absent from the map are passed
        // over.
        if (name[0] == 'A' && !has_alpha) continue;
        const auto entry = map.find(name);
        if (entry != map.end()) depth = std::max(depth, entry->second.bit_depth);
    }
    return to_magick_bit_depth(depth, format);
}

magick_output_file::magick_output_file(const boost::filesystem::path& path, const std::vector<std::string>& channels,
                                       const quelmar::graphics2d::boundrect2& data_window,
                                       const quelmar::graphics2d::boundrect2& display_window,
                                       const kalvo_file_channel_map& file_channel_map, const py_image_info& info)
    : output_image_file(channels, data_window, display_window, file_channel_map, info) {
    const bool has_alpha = std::find(channels.begin(), channels.end(), "A") != channels.end();
    const std::string format = format_from_path(path);

    // The size is that of the display window, not the data window, since blocks arrive as display
    // images.
    m_image = opaque_black_picture(kalvo_window::width(display_window), kalvo_window::height(display_window), has_alpha);
    m_image.type(has_alpha ? MagickCore::TrueColorMatteType : MagickCore::TrueColorType);
    m_image.fileName(magick_output_file_name(path));

    // These two names leave the choice to ImageMagick without a warning. The reader reports
    // "undefined" for files whose compression type ImageMagick does not know, so such a value can
    // be passed on to a writer as it is.
    if (compression != "default" && compression != "undefined") {
        if (const auto type = to_magick_compression(compression, format)) {
            m_image.compressType(*type);
        } else {
            write_image_file_warning(std::string(warning_origin) + "invalid compression '" + compression +
                                     "' for format " + format + ". Using 'default' instead.\n");
        }
    }
    if (quality) {
        if (const size_t q = magick_quality(*quality, format)) m_image.quality(q);
    }
    m_image.depth(get_actual_magick_image_depth(channel_data_types, has_alpha, format));
    // Other formats drop the time code without a warning.
    if (format == "dpx" && timecode) m_image.artifact("dpx:television.time.code", timecode->get_value_as_string());
    // The setting is addressed to the PNG coder, so it can be made whatever the format is.
    m_image.defineValue("png", "preserve-colormap", "true");
}

void magick_output_file::write_block_of_scanlines(kalvo_image& block, int first_row) {
    const std::string prefix = "magick_output_file.write_block_of_scanlines() Error: ";
    // Held for the whole method, because `source` and the plane pointers taken from it refer to
    // this image.
    const boost::shared_ptr<quelmar_image::image<float>> display = block.create_display_image();
    const quelmar_image::image<float>& source = *display;
    assert_has_channels(source, channels, prefix);

    // Where the block's display image goes in the picture, y down from its top row.
    long long x = 0, y = first_row;
    // Moves from data window rows to picture coordinates: with the data window at (10, 20) and the
    // display window at (0, 0), first row 0 starts at column 10, row 20. The corners are widened
    // to long long so that subtracting them cannot overflow.
    if (!kalvo_window::is_empty(data_window)) {
        x = static_cast<long long>(data_window.minimum.x) - display_window.minimum.x;
        y = static_cast<long long>(data_window.minimum.y) - display_window.minimum.y + first_row;
    }
    const auto& block_data = block.get_data_window();
    const auto& block_display = block.get_display_window();
    // Corrects for the block's display image starting elsewhere than its data. If the block has
    // the same windows as in the example above, this takes 10 and 20 off again, and its display
    // image lands at (0, 0).
    if (!kalvo_window::is_empty(block_data)) {
        x += static_cast<long long>(block_display.minimum.x) - block_data.minimum.x;
        y += static_cast<long long>(block_display.minimum.y) - block_data.minimum.y;
    }
    const int width = source.width, height = source.height;
    const long long columns = static_cast<long long>(m_image.columns());
    const long long rows = static_cast<long long>(m_image.rows());
    // Checked for the block as a whole before any packet is touched, so a refused block leaves the
    // picture as it was.
    if (x < 0 || y < 0 || x + width > columns || y + height > rows) {
        throw std::runtime_error(prefix + "a block of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels at (" + std::to_string(x) + ", " + std::to_string(y) +
                                 ") does not fit in the " + std::to_string(columns) + " x " +
                                 std::to_string(rows) + " picture.");
    }
    Magick::PixelPacket* pixels = m_image.getPixels(x, y, width, height);
    if (!pixels) throw std::runtime_error(prefix + "ImageMagick gave no pixels for the block.");

    const float* red = source.get_buffer("R", 0, false);
    const float* green = source.get_buffer("G", 0, false);
    const float* blue = source.get_buffer("B", 0, false);
    // The matte flag was set from the presence of "A" in the channels, and the block has been
    // checked against the same list, so the plane is there when asked for.
    const float* alpha = m_image.matte() ? source.get_buffer("A", 0, false) : nullptr;
    const int stride = source.row_stride;
    quelmar_image::for_row_blocks(0, height, [&](int y0, int y1) {
        for (int row = y0; row < y1; ++row) {
            // The packets are packed with `width` per row, while the float planes advance by their
            // own stride.
            Magick::PixelPacket* out = pixels + static_cast<size_t>(row) * width;
            const int from = height - 1 - row;  // float rows are bottom-up
            const float* r = quelmar_image::plane_row(red, from, stride);
            const float* g = quelmar_image::plane_row(green, from, stride);
            const float* b = quelmar_image::plane_row(blue, from, stride);
            const float* a = alpha ? quelmar_image::plane_row(alpha, from, stride) : nullptr;
            for (int i = 0; i < width; ++i) {
                out[i].red = to_quantum(r[i]);
                out[i].green = to_quantum(g[i]);
                out[i].blue = to_quantum(b[i]);
                out[i].opacity = a ? to_opacity(a[i]) : 0;
            }
        }
    });
    // Has to come before the write below, or this block's packets might be missing from the file.
    m_image.syncPixels();

    // Position decides, not the number of blocks: in a data window 100 rows high, a block of 40
    // rows starting at row 60 triggers the write. Heights are those of the data windows, since
    // first_row counts data rows and the display image may be taller or shorter.
    if (static_cast<long long>(first_row) + kalvo_window::height(block_data) == kalvo_window::height(data_window))
        magick_write_to_file();
}

void magick_output_file::magick_write_to_file() {
    // Gives this object its own image if the current one is shared. That can replace the core
    // image, so the pointer is fetched only afterwards.
    m_image.modifyImage();
    MagickCore::Image* image = m_image.image();
    MagickCore::ClearMagickException(&image->exception);  // only this write's problems are raised
    const MagickCore::MagickBooleanType written = MagickCore::WriteImage(m_image.constImageInfo(), image);
    // Runs before the return value is tested because it carries ImageMagick's own reason; the test
    // below catches a failure that left no exception behind.
    m_image.throwImageException();
    if (written == MagickCore::MagickFalse)
        throw std::runtime_error("magick_output_file.write_to_file() Error: unable to write to file.");
}
