/*
 * Declares the in-memory form of a DPX file: plain structs laid out exactly like the header parts
 * on disk, plus two owned arrays for user data and pixel words. Because the layouts match, a part
 * is read or written as one block of bytes and then has its numbers swapped if the magic number
 * asks for it. file_information therefore has to be read first, as its magic_num decides the
 * conversion of the other parts. The assertions at the end stop the build if a layout drifts from
 * the file's.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <boost/filesystem/path.hpp>

namespace quelmar_image {

// A forward declaration is enough, because image_base is used here by pointer and reference only.
class image_base;

namespace file_io {

// One DPX (SMPTE 268M) file in memory. The five header parts mirror the file byte for byte and are
// held in host byte order, except magic_num, which keeps the file's bytes and so names its order.
class dpx_file_io {
public:
    // The two constants are the same four bytes in opposite order, 53 44 50 58 and 58 50 44 53, so
    // comparing the number as read tells whether the file's order is the host's.
    static constexpr uint32_t magic_host_order = 0x53445058;     // file in host byte order
    static constexpr uint32_t magic_swapped_order = 0x58504453;  // file in the opposite order

    struct file_information_t {
        uint32_t magic_num;
        // Start of the pixel data, counted from the start of the file: read_file seeks to it and
        // write_file pads with zeros up to it.
        uint32_t offset;
        char vers[8];
        // Filled in for writing; the reading code measures the open file instead of relying on
        // this number.
        uint32_t file_size;
        uint32_t ditto_key;
        uint32_t gen_hdr_size;
        uint32_t ind_hdr_size;
        uint32_t user_data_size;  // user-defined header bytes, the 32-byte user id included
        char file_name[100];
        char create_time[24];
        char creator[100];
        char project[200];
        char copyright[200];
        uint32_t key;
        uint8_t reserved[104];

        // Zeroes the whole part, magic_num included.
        void reset();
        void print() const;
        // Pass the file's own magic_num. The two conversions do the same swap, so they must be
        // called in turn: one after reading, the other before writing.
        void convert_to_local_endian(uint32_t magic);
        void convert_to_file_endian(uint32_t magic);
    };

    struct image_element_t {
        uint32_t data_sign;
        uint32_t ref_low_data;
        float ref_low_quantity;
        uint32_t ref_high_data;
        float ref_high_quantity;
        uint8_t descriptor;
        uint8_t transfer;
        uint8_t colorimetric;
        uint8_t bit_size;
        uint16_t packing;
        uint16_t encoding;
        // fill_default gives this the same value as file_information.offset, which is the one
        // read_file seeks to.
        uint32_t data_offset;
        uint32_t eol_padding;
        uint32_t eo_image_padding;
        char description[32];

        void print() const;
        void convert_to_local_endian(uint32_t magic);
        void convert_to_file_endian(uint32_t magic);
    };

    // The header has room for eight elements whatever the count says: 12 bytes of fields, 8 x 72
    // bytes of elements and 52 reserved bytes make the part's 640.
    static constexpr int max_image_elements = 8;

    struct image_information_t {
        uint16_t orientation;
        // Kept as the file gives it, so it may be above 8; use elements_in_use() as a loop bound.
        uint16_t element_number;
        // Reading refuses more than 2147483647 here and in lines_per_image_ele, so both fit an int
        // afterwards. Their product is the number of pixel words.
        uint32_t pixels_per_line;
        uint32_t lines_per_image_ele;
        image_element_t image_element[max_image_elements];
        uint8_t reserved[52];

        // Elements in use: element_number, at most the eight the header holds.
        int elements_in_use() const;
        void print() const;
        void convert_to_local_endian(uint32_t magic);
        void convert_to_file_endian(uint32_t magic);
    };

    struct image_orientation_t {
        uint32_t x_offset;
        uint32_t y_offset;
        float x_center;
        float y_center;
        uint32_t x_orig_size;
        uint32_t y_orig_size;
        char file_name[100];
        char creation_time[24];
        char input_dev[32];
        char input_serial[32];
        uint16_t border[4];
        uint32_t pixel_aspect[2];
        uint8_t reserved[28];

        void print() const;
        void convert_to_local_endian(uint32_t magic);
        void convert_to_file_endian(uint32_t magic);
    };

    struct motion_picture_film_header_t {
        // These codes are bytes, not numbers, and are left alone by the conversions.
        char film_mfg_id[2];
        char film_type[2];
        char offset[2];
        char prefix[6];
        char count[4];
        char format[32];
        uint32_t frame_position;
        uint32_t sequence_len;
        uint32_t held_count;
        float frame_rate;
        float shutter_angle;
        char frame_id[32];
        char slate_info[100];
        uint8_t reserved[56];

        void print() const;
        void convert_to_local_endian(uint32_t magic);
        void convert_to_file_endian(uint32_t magic);
    };

    struct television_header_t {
        uint32_t tim_code;  // SMPTE time code, BCD digits hh mm ss ff from the high byte down
        uint32_t userBits;
        uint8_t interlace;
        uint8_t field_num;
        uint8_t video_signal;
        // Named filler that brings hor_sample_rate to offset 12, a multiple of four, so the
        // compiler has no hidden gap to add.
        uint8_t padding;
        float hor_sample_rate;
        float ver_sample_rate;
        float frame_rate;
        float time_offset;
        float gamma;
        float black_level;
        float black_gain;
        float break_point;
        float white_level;
        float integration_times;
        uint8_t reserved[76];

        void print() const;
        void convert_to_local_endian(uint32_t magic);
        void convert_to_file_endian(uint32_t magic);
    };

    // Unlike the five parts above, this is not an image of the file: it holds a pointer. The id
    // and the data are therefore read and written separately.
    struct user_defined_data_t {
        char userId[32];
        // The enclosing dpx_file_io frees this in clean_header; the struct has no destructor, so a
        // copy of it shares the array.
        uint8_t* data;     // owned, data_size bytes; null when there is none
        size_t data_size;  // bytes actually held, whatever user_data_size says

        // Prints the user id and the first length data bytes, never more than are held.
        void print(size_t length) const;
    };

    struct image_data_element_t {
        // Allocated by resize_data or read_file and freed by clean_data.
        uint32_t* data;  // owned pixel words in host order; null when there is none
        size_t count;    // words held

        // Swaps the first count words, at most as many as are held; does nothing without an array.
        void convert_to_local_endian(uint32_t magic, size_t count);
        void convert_to_file_endian(uint32_t magic, size_t count);
    };

    file_information_t file_information;
    image_information_t image_information;
    image_orientation_t image_orientation;
    motion_picture_film_header_t motion_picture_film_header;
    television_header_t television_header;
    user_defined_data_t user_defined_data;
    image_data_element_t image_data_element;

    dpx_file_io();
    ~dpx_file_io();
    // A copy would hold the same two pointers, and both destructors would free them. With copying
    // deleted there is no implicit move either.
    dpx_file_io(const dpx_file_io&) = delete;
    dpx_file_io& operator=(const dpx_file_io&) = delete;

    // Frees the user data and zeroes the header, image size included, but leaves the pixel words
    // in place.
    void clean_header();
    void clean_data();
    void clean();
    // Drops the pixels and the old header too, so call it before resize_data, not after.
    void fill_default();
    // Throws on a negative size. Old pixels are discarded, and the new words hold no defined
    // values until filled.
    void resize_data(int width, int height);
    // Closes the file when it throws and leaves it open when it succeeds.
    void read_file_information(FILE* file, const boost::filesystem::path& path);
    void read_header(const boost::filesystem::path& path);
    void print() const;

    // Pixel input and output (10-bit RGB, one word per pixel), in dpx_pixels.cpp.
    void read_file(const boost::filesystem::path& path);
    // With a null image the words are kept in image_data_element; otherwise they are decoded
    // straight into the image and image_data_element stays empty.
    void read_file(const boost::filesystem::path& path, image_base* image);
    // Swaps the parts and words in place while writing, so the object must not be used from
    // another thread meanwhile.
    void write_file(const boost::filesystem::path& path);
    // Replaces the held pixels with those of the image. With fill_defaults the header is rebuilt
    // as well; without it, the present header is kept apart from the image size.
    void write_file(const boost::filesystem::path& path, const image_base& image, bool fill_defaults);
};

// Byte sizes and offsets of the parts as they lie in the file.
static_assert(sizeof(dpx_file_io::file_information_t) == 768);
// A part is read with one call into the struct, so a field moved by even one byte would take its
// neighbour's data.
static_assert(offsetof(dpx_file_io::file_information_t, offset) == 4);
static_assert(offsetof(dpx_file_io::file_information_t, vers) == 8);
static_assert(offsetof(dpx_file_io::file_information_t, file_size) == 16);
static_assert(offsetof(dpx_file_io::file_information_t, user_data_size) == 32);
static_assert(offsetof(dpx_file_io::file_information_t, file_name) == 36);
static_assert(offsetof(dpx_file_io::file_information_t, create_time) == 136);
static_assert(offsetof(dpx_file_io::file_information_t, creator) == 160);
static_assert(offsetof(dpx_file_io::file_information_t, project) == 260);
static_assert(offsetof(dpx_file_io::file_information_t, copyright) == 460);
static_assert(offsetof(dpx_file_io::file_information_t, key) == 660);
static_assert(offsetof(dpx_file_io::file_information_t, reserved) == 664);

static_assert(sizeof(dpx_file_io::image_element_t) == 72);
static_assert(offsetof(dpx_file_io::image_element_t, ref_high_quantity) == 16);
static_assert(offsetof(dpx_file_io::image_element_t, descriptor) == 20);
static_assert(offsetof(dpx_file_io::image_element_t, bit_size) == 23);
static_assert(offsetof(dpx_file_io::image_element_t, packing) == 24);
static_assert(offsetof(dpx_file_io::image_element_t, data_offset) == 28);
static_assert(offsetof(dpx_file_io::image_element_t, eo_image_padding) == 36);
static_assert(offsetof(dpx_file_io::image_element_t, description) == 40);

static_assert(sizeof(dpx_file_io::image_information_t) == 640);
// Written as position in the file minus start of the part. The parts follow one another at 0, 768,
// 1408, 1664 and 1920, and the header ends at 2048.
static_assert(offsetof(dpx_file_io::image_information_t, element_number) == 770 - 768);
static_assert(offsetof(dpx_file_io::image_information_t, pixels_per_line) == 772 - 768);
static_assert(offsetof(dpx_file_io::image_information_t, lines_per_image_ele) == 776 - 768);
static_assert(offsetof(dpx_file_io::image_information_t, image_element) == 780 - 768);
static_assert(offsetof(dpx_file_io::image_information_t, reserved) == 1356 - 768);

static_assert(sizeof(dpx_file_io::image_orientation_t) == 256);
static_assert(offsetof(dpx_file_io::image_orientation_t, x_orig_size) == 1424 - 1408);
static_assert(offsetof(dpx_file_io::image_orientation_t, file_name) == 1432 - 1408);
static_assert(offsetof(dpx_file_io::image_orientation_t, creation_time) == 1532 - 1408);
static_assert(offsetof(dpx_file_io::image_orientation_t, input_dev) == 1556 - 1408);
static_assert(offsetof(dpx_file_io::image_orientation_t, input_serial) == 1588 - 1408);
static_assert(offsetof(dpx_file_io::image_orientation_t, border) == 1620 - 1408);
static_assert(offsetof(dpx_file_io::image_orientation_t, pixel_aspect) == 1628 - 1408);
static_assert(offsetof(dpx_file_io::image_orientation_t, reserved) == 1636 - 1408);

static_assert(sizeof(dpx_file_io::motion_picture_film_header_t) == 256);
static_assert(offsetof(dpx_file_io::motion_picture_film_header_t, prefix) == 1670 - 1664);
static_assert(offsetof(dpx_file_io::motion_picture_film_header_t, count) == 1676 - 1664);
static_assert(offsetof(dpx_file_io::motion_picture_film_header_t, format) == 1680 - 1664);
static_assert(offsetof(dpx_file_io::motion_picture_film_header_t, frame_position) == 1712 - 1664);
static_assert(offsetof(dpx_file_io::motion_picture_film_header_t, frame_rate) == 1724 - 1664);
static_assert(offsetof(dpx_file_io::motion_picture_film_header_t, frame_id) == 1732 - 1664);
static_assert(offsetof(dpx_file_io::motion_picture_film_header_t, slate_info) == 1764 - 1664);
static_assert(offsetof(dpx_file_io::motion_picture_film_header_t, reserved) == 1864 - 1664);

static_assert(sizeof(dpx_file_io::television_header_t) == 128);
static_assert(offsetof(dpx_file_io::television_header_t, interlace) == 1928 - 1920);
static_assert(offsetof(dpx_file_io::television_header_t, hor_sample_rate) == 1932 - 1920);
static_assert(offsetof(dpx_file_io::television_header_t, integration_times) == 1968 - 1920);
static_assert(offsetof(dpx_file_io::television_header_t, reserved) == 1972 - 1920);

// Swapping a float copies 32 bits, and the data length is user_data_size less the 32 bytes of the
// id; both depend on these sizes.
static_assert(sizeof(float) == 4 && sizeof(dpx_file_io::user_defined_data_t::userId) == 32);

}  // namespace file_io
}  // namespace quelmar_image
