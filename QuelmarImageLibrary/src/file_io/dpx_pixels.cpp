/*
 * Moves pixels between DPX words and images of four element types, and reads and writes whole
 * files. A word packs three 10-bit codes, and file lines run opposite to image rows, so line r
 * belongs to row height - 1 - r. Reading parses the header, seeks to the pixel data and either
 * keeps the words or decodes them in chunks into the image. Writing an image first packs its rows
 * into image_data_element, then writes header, user data, padding and words in that order. The
 * magic number in the header sets the byte order both ways.
 */
#include "QuelmarImageLibrary/src/file_io/dpx_pixels.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "QuelmarImageLibrary/src/file_io/dpx_detail.h"
#include "QuelmarImageLibrary/src/parallel_rows.h"

namespace quelmar_image::file_io {

namespace details {
namespace {

// Code of a value in [0, 1]: 1 and above (NaN too) give 1023, above 0 v * 1023 truncated, else 0.
inline uint32_t dpx_code(float v) {
    // The negated test also catches NaN, which fails any comparison. Converting NaN or a value too
    // large for uint32_t to an integer is undefined, so neither may reach the cast below.
    if (!(v < 1.0f)) return 1023;
    // 0.5 gives 511.5, cut to 511.
    if (v > 0.0f) return static_cast<uint32_t>(v * 1023.0f);
    return 0;
}

// Red takes bits 22 to 31, green 12 to 21 and blue 2 to 11; the low two bits stay zero. White is
// 0xfffffffc.
inline uint32_t dpx_word(float r, float g, float b) { return dpx_code(r) << 22 | dpx_code(g) << 12 | dpx_code(b) << 2; }

inline uint32_t dpx_host_word(uint32_t word, bool swap) { return swap ? __builtin_bswap32(word) : word; }

// The R, G and B planes that float, half and unsigned char images are read into.
template <class T>
struct rgb_planes {
    T* r;
    T* g;
    T* b;
    int row_stride;

    explicit rgb_planes(image<T>& image)
        : r(image.get_buffer("R", 0)),
          g(image.get_buffer("G", 0)),
          b(image.get_buffer("B", 0)),
          row_stride(image.row_stride) {
        // The words carry three colours, so nothing here would fill an "A" plane.
        image.purge_buffer("A");
    }

    // Writes to the given row alone and changes no member, so different rows can be decoded at the
    // same time. The shifts 22, 12 and 2 are those dpx_word packs with.
    void decode(const uint32_t* words, int width, bool swap, int row) const {
        T* rr = plane_row(r, row, row_stride);
        T* gg = plane_row(g, row, row_stride);
        T* bb = plane_row(b, row, row_stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t word = dpx_host_word(words[x], swap);
            rr[x] = dpx_get_value<T>(word, 22);
            gg[x] = dpx_get_value<T>(word, 12);
            bb[x] = dpx_get_value<T>(word, 2);
        }
    }
};

// The single "RGBA" plane of a colour image; alpha is always 1.
struct rgba_plane {
    color_rgba_f* rgba;
    int row_stride;

    explicit rgba_plane(image<color_rgba_f>& image) : rgba(image.get_buffer("RGBA", 0)), row_stride(image.row_stride) {}

    void decode(const uint32_t* words, int width, bool swap, int row) const {
        color_rgba_f* out = plane_row(rgba, row, row_stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t word = dpx_host_word(words[x], swap);
            out[x] = color_rgba_f(dpx_get_value<float>(word, 22), dpx_get_value<float>(word, 12),
                                  dpx_get_value<float>(word, 2), 1.0f);
        }
    }
};

// Chosen at compile time. Both structs offer the same constructor and decode(), so dpx_read_to
// needs no branch on the type.
template <class T>
using planes_of = std::conditional_t<std::is_same_v<T, color_rgba_f>, rgba_plane, rgb_planes<T>>;

// Bytes of the pixel data that the header announces, in 64 bits.
uint64_t pixel_bytes(const dpx_file_io& dpx) {
    // Widened before multiplying. Even with both sizes at 2147483647 the product stays just below
    // 2^64, so it cannot wrap round to a small number.
    return 4 * static_cast<uint64_t>(dpx.image_information.pixels_per_line) *
           static_cast<uint64_t>(dpx.image_information.lines_per_image_ele);
}

// Words of the pixel word array to write: the header's width x height, never more than held.
size_t words_to_write(const dpx_file_io& dpx) {
    const auto& info = dpx.image_information;
    // A header size of zero or a missing array means there are no pixels to write.
    if (info.pixels_per_line == 0 || info.lines_per_image_ele == 0 || !dpx.image_data_element.data) return 0;
    return std::min<size_t>(static_cast<size_t>(info.pixels_per_line) * info.lines_per_image_ele,
                            dpx.image_data_element.count);
}

// Runs f with the image as its concrete image<T>, T tried in the order float, half, color_rgba_f,
// unsigned char; false for any other element type.
template <class Base, class F>
bool with_element_type(Base& img, F&& f) {
    // The null pointer only carries the type T and is not dereferenced. A const image is passed on
    // as const, so reading and writing share this function.
    const auto as = [&](auto* tag) -> decltype(auto) {
        using T = std::remove_pointer_t<decltype(tag)>;
        using target = std::conditional_t<std::is_const_v<Base>, const image<T>, image<T>>;
        return static_cast<target&>(img);
    };
    // The cast inside is valid only because is_data_type has just matched. The comma drops the
    // result of f and returns true.
    if (img.is_data_type(typeid(float))) return f(as(static_cast<float*>(nullptr))), true;
    if (img.is_data_type(typeid(half))) return f(as(static_cast<half*>(nullptr))), true;
    if (img.is_data_type(typeid(color_rgba_f))) return f(as(static_cast<color_rgba_f*>(nullptr))), true;
    if (img.is_data_type(typeid(unsigned char))) return f(as(static_cast<unsigned char*>(nullptr))), true;
    return false;
}

uint32_t* checked_line(dpx_file_io& dpx, const image_base& image, int r) {
    if (r < 0 || r >= image.height ||
        dpx.image_data_element.count < (static_cast<size_t>(r) + 1) * static_cast<size_t>(image.width))
        throw std::runtime_error("dpx_copy_from_row: line " + std::to_string(r) + " lies outside the " +
                                 std::to_string(dpx.image_data_element.count) + " pixel words held for an image of " +
                                 std::to_string(image.width) + " x " + std::to_string(image.height));
    return dpx.image_data_element.data + static_cast<size_t>(r) * static_cast<size_t>(image.width);
}

// Line r of the pixel words from the R, G and B planes; word(r, g, b) packs one pixel.
template <class T, class Word>
void copy_rgb_row(dpx_file_io& dpx, const image<T>& image, int r, Word word) {
    uint32_t* out = checked_line(dpx, image, r);
    const int row = image.height - 1 - r;
    const T* red = image.get_buffer("R", row, false);
    const T* green = image.get_buffer("G", row, false);
    const T* blue = image.get_buffer("B", row, false);
    for (int x = 0; x < image.width; ++x) out[x] = word(red[x], green[x], blue[x]);
}

// Packing for float and half, whose values are taken as 0 to 1; unsigned char supplies its own
// packing below.
template <class T>
void copy_rgb_row(dpx_file_io& dpx, const image<T>& image, int r) {
    copy_rgb_row(dpx, image, r, [](T red, T green, T blue) {
        return dpx_word(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
    });
}

}  // namespace

template <class T>
void dpx_read_to(dpx_file_io& dpx, image<T>& image, FILE* file) {
    const uint32_t width_field = dpx.image_information.pixels_per_line;
    const uint32_t height_field = dpx.image_information.lines_per_image_ele;
    // Tested again here because the header fields are public and may not have come from
    // read_file_information; both are about to become int.
    if (width_field > dpx_max_size || height_field > dpx_max_size)
        throw std::runtime_error("dpx_read_to failed: image size " + std::to_string(width_field) + " x " +
                                 std::to_string(height_field) + " exceeds " + std::to_string(dpx_max_size));
    // Data the file cannot hold fails now, before a huge image is allocated for it.
    if (pixel_bytes(dpx) > dpx_bytes_left(file)) throw std::runtime_error("dpx_read_to failed: Unable to read row data");

    const int width = static_cast<int>(width_field);
    const int height = static_cast<int>(height_field);
    image.set_size(width, height);
    // Built after set_size, so that the buffers fetched belong to the new size.
    const planes_of<T> planes(image);
    // Must come before the chunk size, which divides by the width and clamps to an upper bound of
    // height.
    if (height <= 0 || width <= 0) return;

    const bool swap = dpx.file_information.magic_num == dpx_file_io::magic_swapped_order;
    // Lines are read in chunks of about a megabyte and decoded in parallel.
    const int chunk_lines = std::clamp(262144 / width, 1, height);
    std::vector<uint32_t> words(static_cast<size_t>(chunk_lines) * static_cast<size_t>(width), 0u);
    for (int first = 0; first < height; first += chunk_lines) {
        const int lines = std::min(chunk_lines, height - first);
        const size_t wanted = static_cast<size_t>(lines) * static_cast<size_t>(width);
        // Counts words, not bytes, so a word cut off by the end of the file is left out.
        const size_t got = std::fread(words.data(), 4, wanted, file);
        const int whole_lines = static_cast<int>(got / static_cast<size_t>(width));
        // Line k of the chunk is line first + k of the file. With 1080 lines and first at 136, k =
        // 0 goes to row 943. No two lines share a row, so blocks do not collide.
        for_row_blocks(0, whole_lines, [&](int k0, int k1) {
            for (int k = k0; k < k1; ++k)
                planes.decode(words.data() + static_cast<size_t>(k) * width, width, swap, height - 1 - (first + k));
        });
        // Thrown after decoding, so the complete lines that did arrive are in the image.
        if (got < wanted) throw std::runtime_error("dpx_read_to failed: Unable to read row data");
    }
}

// The template's body is in this source file, so the types used from elsewhere are instantiated
// here. They are the four that with_element_type tries; a new type has to be added in both places.
template void dpx_read_to<float>(dpx_file_io&, image<float>&, FILE*);
template void dpx_read_to<half>(dpx_file_io&, image<half>&, FILE*);
template void dpx_read_to<color_rgba_f>(dpx_file_io&, image<color_rgba_f>&, FILE*);
template void dpx_read_to<unsigned char>(dpx_file_io&, image<unsigned char>&, FILE*);

void dpx_copy_from_row(dpx_file_io& dpx, const image<color_rgba_f>& image, int r) {
    uint32_t* out = checked_line(dpx, image, r);
    // Same flip as in copy_rgb_row. Alpha has no place in the word and is dropped.
    const color_rgba_f* in = image.get_buffer("RGBA", image.height - 1 - r, false);
    for (int x = 0; x < image.width; ++x) out[x] = dpx_word(in[x].r, in[x].g, in[x].b);
}

void dpx_copy_from_row(dpx_file_io& dpx, const image<half>& image, int r) { copy_rgb_row(dpx, image, r); }

void dpx_copy_from_row(dpx_file_io& dpx, const image<float>& image, int r) { copy_rgb_row(dpx, image, r); }

// An 8-bit value u becomes the code u * 4.
void dpx_copy_from_row(dpx_file_io& dpx, const image<unsigned char>& image, int r) {
    // Shifts of 24, 14 and 4 are the usual 22, 12 and 2 plus two more for the factor 4. 255
    // becomes 1020, not 1023, so white bytes give 0xff3fcff0.
    copy_rgb_row(dpx, image, r, [](unsigned char red, unsigned char green, unsigned char blue) {
        return static_cast<uint32_t>(red) << 24 | static_cast<uint32_t>(green) << 14 |
               static_cast<uint32_t>(blue) << 4;
    });
}

}  // namespace details

namespace {

// Lets unique_ptr close the file on each way out of read_file, exceptions included.
struct file_closer {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

void dpx_file_io::read_file(const boost::filesystem::path& path) { read_file(path, nullptr); }

void dpx_file_io::read_file(const boost::filesystem::path& path, image_base* image) {
    // Done before opening, so a failed read leaves no pixels of an earlier file behind.
    clean_data();
    FILE* raw = std::fopen(path.native().c_str(), "rb");
    if (!raw) throw details::dpx_located_error(602, "read_file", " - Failed to open dpx file ", path);
    read_file_information(raw, path);  // closes the file itself when it fails
    // Ownership is taken only now: read_file_information closes the file when it throws, and an
    // earlier owner would close it a second time.
    const std::unique_ptr<FILE, file_closer> file(raw);

    // The pixels need not follow the header directly, so the position comes from the header. An
    // offset equal to the file size passes here and fails later if pixels are expected.
    const uint32_t offset = file_information.offset;
    if (offset > details::dpx_max_size || offset > details::dpx_file_size(raw) ||
        fseeko(raw, static_cast<off_t>(offset), SEEK_SET) != 0)
        throw details::dpx_located_error(612, "read_file", " - Failed to seek to image from ", path);

    if (!image) {
        // Compared before allocating, so a header that announces more than the file holds does not
        // cause a huge allocation. When the file size is unknown the check passes and the fread
        // below finds the shortage.
        if (details::pixel_bytes(*this) > details::dpx_bytes_left(raw))
            throw details::dpx_located_error(626, "read_file", " - Failed to read image from ", path);
        const size_t count =
            static_cast<size_t>(image_information.lines_per_image_ele) * image_information.pixels_per_line;
        image_data_element.data = new uint32_t[count];
        image_data_element.count = count;
        if (std::fread(image_data_element.data, 4, count, raw) < count)
            throw details::dpx_located_error(626, "read_file", " - Failed to read image from ", path);
        // Held words are in host order, whatever the file's order was.
        image_data_element.convert_to_local_endian(file_information.magic_num, count);
        return;
    }
    if (!details::with_element_type(*image, [&](auto& typed) { details::dpx_read_to(*this, typed, raw); }))
        throw std::runtime_error("dpx_file_io cannot read the image to unsupported type " + image->get_data_name());
}

void dpx_file_io::write_file(const boost::filesystem::path& path, const image_base& image, bool fill_defaults) {
    // Has to precede resize_data, because it clears the pixel words and the image size.
    if (fill_defaults) fill_default();
    // Does nothing: the first call only asks whether the type is supported. Asking before
    // resize_data means that, without fill_defaults, a refused image leaves the held pixels and
    // header as they were.
    const auto supported = [](const auto&) {};
    if (!details::with_element_type(image, supported))
        throw std::runtime_error("dpx_file_io cannot write the image of unsupported type " + image.get_data_name());

    resize_data(image.width, image.height);
    // An image of 1920 x 1080 gives 8192 + 8294400 = 8302592 bytes. The sum is formed in 64 bits
    // and then cut to the 32-bit field.
    if (fill_defaults)
        file_information.file_size =
            static_cast<uint32_t>(8192 + 4 * static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height));
    details::with_element_type(image, [&](const auto& typed) {
        // A line goes to its own stretch of the word array, so blocks of lines can be packed side
        // by side.
        for_row_blocks(0, typed.height, [&](int r0, int r1) {
            for (int r = r0; r < r1; ++r) details::dpx_copy_from_row(*this, typed, r);
        });
    });
    write_file(path);
}

void dpx_file_io::write_file(const boost::filesystem::path& path) {
    std::ofstream out(path.native(), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.good()) throw details::dpx_located_error(675, "write_file", " - Failed to open dpx file ", path);
    // The output follows the header's magic number, so a file read in swapped order is written
    // back in swapped order.
    const uint32_t magic = file_information.magic_num;

    // Flushed before each test: a failure shows at the part that caused it, not unseen at the close.
    const auto check_written = [&](int line, const char* text) {
        out.flush();
        if (!out.good()) throw details::dpx_located_error(line, "write_file", text, path);
    };
    // Each part goes out in the file's byte order and comes back to host order before the test.
    const auto write_part = [&](auto& part, int line, const char* text) {
        part.convert_to_file_endian(magic);
        out.write(reinterpret_cast<const char*>(&part), sizeof part);
        part.convert_to_local_endian(magic);
        check_written(line, text);
    };
    write_part(file_information, 686, " - Failed to write file information to ");
    write_part(image_information, 697, " - Failed to write image information to ");
    write_part(image_orientation, 708, " - Failed to write file image orientation to ");
    write_part(motion_picture_film_header, 719, " - Failed to write motion picture film header to ");
    write_part(television_header, 730, " - Failed to write television header to ");

    // A size of 0 leaves out the id as well. From 1 to 32 the full 32-byte id is written without
    // data.
    if (file_information.user_data_size != 0) {
        out.write(user_defined_data.userId, sizeof user_defined_data.userId);
        check_written(741, " - Failed to write user defined data header to ");
        const int32_t user_size = static_cast<int32_t>(file_information.user_data_size);
        if (user_defined_data.data && user_size > 32) {
            // The header may announce more bytes than are held; no more than the held ones are
            // written.
            const size_t length = std::min(static_cast<size_t>(user_size) - 32, user_defined_data.data_size);
            out.write(reinterpret_cast<const char*>(user_defined_data.data), static_cast<std::streamsize>(length));
            check_written(751, " - Failed to write user defined data to ");
        }
    }

    // Zero bytes up to the data offset, taken as a signed 32-bit position.
    const std::streamoff offset = static_cast<int32_t>(file_information.offset);
    // Without user data this is 2048, so the default offset of 8192 calls for 6144 zero bytes.
    // tellp gives -1 on a failed stream, which skips the loop.
    std::streamoff position = out.tellp();
    // One buffer of at most 64 KiB is written repeatedly, so a large offset does not need an
    // equally large buffer.
    const std::vector<char> zeros(static_cast<size_t>(std::clamp<std::streamoff>(offset - position, 0, 65536)), 0);
    while (out.good() && position >= 0 && position < offset) {
        const std::streamoff n = std::min<std::streamoff>(offset - position, 65536);
        out.write(zeros.data(), n);
        position += n;
    }
    check_written(762, " - Failed to write padding data to ");

    const size_t words = details::words_to_write(*this);
    if (words > 0) {
        // Swapped in place to avoid a second array, and swapped back before the check, so the held
        // words are in host order again even when the write fails.
        image_data_element.convert_to_file_endian(magic, words);
        out.write(reinterpret_cast<const char*>(image_data_element.data), static_cast<std::streamsize>(4 * words));
        image_data_element.convert_to_local_endian(magic, words);
        check_written(778, " - Failed to write image data to ");
    }
}

}  // namespace quelmar_image::file_io
