/*
 * Reads a DPX header from an open file into host-order structs, prints it to standard output and
 * looks after the two heap arrays, user data and pixel words. The central step is
 * read_file_information: it takes the parts in file order, checks the magic number first and swaps
 * a part as soon as it is read, so later steps can rely on the numbers. The conversions undo
 * themselves when run twice, which lets the writing code swap a part, write it and swap it back.
 * clean_header frees the user data and clean_data the pixel words; resize_data allocates fresh
 * words and records their width and height in the header.
 */
#include "QuelmarImageLibrary/src/file_io/dpx_file_io.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "QuelmarImageLibrary/src/file_io/dpx_detail.h"

namespace quelmar_image::file_io {

using details::dpx_swap;

namespace {

// Field labels are a tab, the name and a colon, padded with blanks to 22 characters
// (23 with the two tabs of an image element).
std::string label(const char* name, bool element = false) {
    // Tab, "offset" and colon make 8 characters, so 14 blanks follow. A name too long for the
    // column still gets one blank through size() + 1 and does not run into its value.
    std::string text = element ? "\t\t" : "\t";
    text += name;
    text += ':';
    text.resize(std::max<size_t>(text.size() + 1, element ? 23 : 22), ' ');
    return text;
}

template <class T>
void field(const char* name, const T& value, bool element = false) {
    std::cout << label(name, element) << value << std::endl;
}

// A stream shows a uint8_t as a character: descriptor 50 would print as the digit 2 and bit_size
// 10 as a line break. Widening it first prints the number.
void code_field(const char* name, uint8_t value, bool element = false) {
    field(name, static_cast<unsigned>(value), element);
}

// std::hex stays set on the stream, so decimal is restored here; otherwise the fields printed
// afterwards would come out in hex.
void hex_field(const char* name, uint32_t value) {
    std::cout << label(name) << std::hex << value << std::dec << std::endl;
}

// Text fields are NUL-padded and need not be NUL-terminated.
template <size_t N>
void text_field(const char* name, const char (&text)[N], bool element = false) {
    // strnlen stops at N when the text fills its array to the last byte; a string built from the
    // bare pointer would read on into the next field.
    field(name, std::string(text, strnlen(text, N)), element);
}

// Two-byte film codes print as "( b0 b1 )".
void byte_pair_field(const char* name, const char* bytes) {
    // The cast through uint8_t keeps a byte of 0xff at 255; widened straight from a signed char it
    // would print as 4294967295.
    std::cout << label(name) << "( " << static_cast<unsigned>(static_cast<uint8_t>(bytes[0])) << ' '
              << static_cast<unsigned>(static_cast<uint8_t>(bytes[1])) << ' ' << ")" << std::endl;
}

// Just the exact reversed magic asks for swapping. With another value, host order included, the
// conversions leave the data as it is.
bool swapped(uint32_t magic) { return magic == dpx_file_io::magic_swapped_order; }

}  // namespace

void dpx_file_io::file_information_t::reset() { std::memset(this, 0, sizeof *this); }

// The caller passes the magic number because the other parts do not hold it. Text and reserved
// bytes have no byte order and stay as they are.
void dpx_file_io::file_information_t::convert_to_local_endian(uint32_t magic) {
    if (!swapped(magic)) return;
    // magic_num is left out on purpose: it must keep the file's bytes, since the reading and
    // writing code goes on choosing the byte order by it. An offset of 8192 (0x00002000) from a
    // swapped file arrives as 0x00200000 and is put right here.
    for (uint32_t* v : {&offset, &file_size, &ditto_key, &gen_hdr_size, &ind_hdr_size, &user_data_size, &key})
        dpx_swap(*v);
}

// Reversing bytes is its own inverse, so one routine serves both directions. The call must match
// the current state: a second conversion to host order would bring the file order back.
void dpx_file_io::file_information_t::convert_to_file_endian(uint32_t magic) { convert_to_local_endian(magic); }

void dpx_file_io::file_information_t::print() const {
    std::cout << "file_information" << std::endl;
    hex_field("magic_num", magic_num);
    field("offset", offset);
    text_field("vers", vers);
    field("file_size", file_size);
    field("ditto_key", ditto_key);
    field("gen_hdr_size", gen_hdr_size);
    field("ind_hdr_size", ind_hdr_size);
    field("user_data_size", user_data_size);
    text_field("file_name", file_name);
    text_field("create_time", create_time);
    text_field("creator", creator);
    text_field("project", project);
    text_field("copyright", copyright);
    hex_field("key", key);
}

void dpx_file_io::image_element_t::convert_to_local_endian(uint32_t magic) {
    if (!swapped(magic)) return;
    for (uint32_t* v : {&data_sign, &ref_low_data, &ref_high_data, &data_offset, &eol_padding, &eo_image_padding})
        dpx_swap(*v);
    // The overloads of dpx_swap go by type: floats have their bit pattern reversed, and packing
    // and encoding are reversed as two bytes each.
    dpx_swap(ref_low_quantity);
    dpx_swap(ref_high_quantity);
    dpx_swap(packing);
    dpx_swap(encoding);
}

void dpx_file_io::image_element_t::convert_to_file_endian(uint32_t magic) { convert_to_local_endian(magic); }

void dpx_file_io::image_element_t::print() const {
    std::cout << "\timage_element" << std::endl;
    field("data_sign", data_sign, true);
    field("ref_low_data", ref_low_data, true);
    field("ref_low_quantity", ref_low_quantity, true);
    field("ref_high_data", ref_high_data, true);
    field("ref_high_quantity", ref_high_quantity, true);
    code_field("descriptor", descriptor, true);
    code_field("transfer", transfer, true);
    code_field("colorimetric", colorimetric, true);
    code_field("bit_size", bit_size, true);
    field("packing", packing, true);
    field("encoding", encoding, true);
    field("data_offset", data_offset, true);
    field("eol_padding", eol_padding, true);
    field("eo_image_padding", eo_image_padding, true);
    text_field("description", description, true);
}

// element_number comes from the file and can be as high as 65535, so loops over image_element take
// their bound from here and stay inside the array.
int dpx_file_io::image_information_t::elements_in_use() const {
    return std::min<int>(element_number, max_image_elements);
}

// The element count is read in host order: swap it first when coming from the file, last when
// going to it.
void dpx_file_io::image_information_t::convert_to_local_endian(uint32_t magic) {
    if (!swapped(magic)) return;
    dpx_swap(orientation);
    dpx_swap(element_number);
    dpx_swap(pixels_per_line);
    dpx_swap(lines_per_image_ele);
    // Elements past the count keep the file's bytes. convert_to_file_endian skips the same ones,
    // so they are written back unchanged as long as element_number stays the same.
    for (int i = 0; i < elements_in_use(); ++i) image_element[i].convert_to_local_endian(magic);
}

void dpx_file_io::image_information_t::convert_to_file_endian(uint32_t magic) {
    if (!swapped(magic)) return;
    // After the swap below, a count of 1 would read as 256 and be cut to 8, and seven unused
    // elements would be swapped as well.
    for (int i = 0; i < elements_in_use(); ++i) image_element[i].convert_to_file_endian(magic);
    dpx_swap(orientation);
    dpx_swap(element_number);
    dpx_swap(pixels_per_line);
    dpx_swap(lines_per_image_ele);
}

void dpx_file_io::image_information_t::print() const {
    std::cout << "image_information" << std::endl;
    field("orientation", orientation);
    field("element_number", element_number);
    field("pixels_per_line", pixels_per_line);
    field("lines_per_image_ele", lines_per_image_ele);
    for (int i = 0; i < elements_in_use(); ++i) image_element[i].print();
}

void dpx_file_io::image_orientation_t::convert_to_local_endian(uint32_t magic) {
    if (!swapped(magic)) return;
    for (uint32_t* v : {&x_offset, &y_offset, &x_orig_size, &y_orig_size, &pixel_aspect[0], &pixel_aspect[1]})
        dpx_swap(*v);
    dpx_swap(x_center);
    dpx_swap(y_center);
    // The borders are four separate 16-bit numbers; swapped in pairs as 32-bit words, neighbours
    // would change places.
    for (uint16_t& v : border) dpx_swap(v);
}

void dpx_file_io::image_orientation_t::convert_to_file_endian(uint32_t magic) { convert_to_local_endian(magic); }

void dpx_file_io::image_orientation_t::print() const {
    std::cout << "image_orientation" << std::endl;
    field("x_offset", x_offset);
    field("y_offset", y_offset);
    field("x_center", x_center);
    field("y_center", y_center);
    field("x_orig_size", x_orig_size);
    field("y_orig_size", y_orig_size);
    text_field("file_name", file_name);
    text_field("creation_time", creation_time);
    text_field("input_dev", input_dev);
    text_field("input_serial", input_serial);
    // The fixed blanks end at the 22-character column that label() gives the other fields: 10
    // characters and 12 blanks here, 16 and 6 for pixel_aspect.
    for (int i = 0; i < 4; ++i) std::cout << "\tborder " << i << ":            " << border[i] << std::endl;
    for (int i = 0; i < 2; ++i) std::cout << "\tpixel_aspect " << i << ":      " << pixel_aspect[i] << std::endl;
}

// The film codes and texts are byte arrays and need no swap; the counters and the two floats do.
void dpx_file_io::motion_picture_film_header_t::convert_to_local_endian(uint32_t magic) {
    if (!swapped(magic)) return;
    dpx_swap(frame_position);
    dpx_swap(sequence_len);
    dpx_swap(held_count);
    dpx_swap(frame_rate);
    dpx_swap(shutter_angle);
}

void dpx_file_io::motion_picture_film_header_t::convert_to_file_endian(uint32_t magic) {
    convert_to_local_endian(magic);
}

void dpx_file_io::motion_picture_film_header_t::print() const {
    std::cout << "motion_picture_film_header" << std::endl;
    byte_pair_field("film_mfg_id", film_mfg_id);
    byte_pair_field("film_type", film_type);
    byte_pair_field("offset", offset);
    byte_pair_field("prefix", prefix);
    byte_pair_field("count", count);
    text_field("format", format);
    field("frame_position", frame_position);
    field("sequence_len", sequence_len);
    field("held_count", held_count);
    field("frame_rate", frame_rate);
    field("shutter_angle", shutter_angle);
    text_field("frame_id", frame_id);
    text_field("slate_info", slate_info);
}

void dpx_file_io::television_header_t::convert_to_local_endian(uint32_t magic) {
    if (!swapped(magic)) return;
    // The time code is reversed as one 32-bit number, so its hour byte ends up as the high byte in
    // host order.
    dpx_swap(tim_code);
    dpx_swap(userBits);
    for (float* v : {&hor_sample_rate, &ver_sample_rate, &frame_rate, &time_offset, &gamma, &black_level,
                     &black_gain, &break_point, &white_level, &integration_times})
        dpx_swap(*v);
}

void dpx_file_io::television_header_t::convert_to_file_endian(uint32_t magic) { convert_to_local_endian(magic); }

void dpx_file_io::television_header_t::print() const {
    std::cout << "television_header" << std::endl;
    field("tim_code", tim_code);
    field("userBits", userBits);
    code_field("interlace", interlace);
    code_field("field_num", field_num);
    code_field("video_signal", video_signal);
    field("hor_sample_rate", hor_sample_rate);
    field("ver_sample_rate", ver_sample_rate);
    field("frame_rate", frame_rate);
    field("time_offset", time_offset);
    field("gamma", gamma);
    field("black_level", black_level);
    field("black_gain", black_gain);
    field("break_point", break_point);
    field("white_level", white_level);
    field("integration_times", integration_times);
}

void dpx_file_io::user_defined_data_t::print(size_t length) const {
    std::cout << "user_defined_data" << std::endl;
    text_field("userId", userId);
    std::cout << "\tdata:" << std::endl;
    // The length asked for comes from the header and may be larger than what is held; the smaller
    // of the two is shown, and nothing when there is no array.
    const size_t shown = data ? std::min(length, data_size) : 0;
    for (size_t i = 0; i < shown; ++i) {
        const unsigned byte = data[i];
        // Index in hex, the character, then the byte in hex and in decimal: byte 65 at index 10
        // gives a, A, 41, 65.
        std::cout << "\t\t" << std::hex << i << '\t' << static_cast<char>(byte) << '\t' << byte << '\t' << std::dec
                  << byte << std::endl;
    }
}

void dpx_file_io::image_data_element_t::convert_to_local_endian(uint32_t magic, size_t words) {
    if (!swapped(magic) || !data) return;
    // Words past the array are not touched, even if the caller's count, usually width times
    // height, is larger.
    words = std::min(words, count);
    for (size_t i = 0; i < words; ++i) dpx_swap(data[i]);
}

void dpx_file_io::image_data_element_t::convert_to_file_endian(uint32_t magic, size_t words) {
    convert_to_local_endian(magic, words);
}

// The empty parentheses set the parts to zero, which makes both array pointers null; clean() in
// the destructor depends on that.
dpx_file_io::dpx_file_io()
    : file_information(),
      image_information(),
      image_orientation(),
      motion_picture_film_header(),
      television_header(),
      user_defined_data(),
      image_data_element() {}

dpx_file_io::~dpx_file_io() { clean(); }

void dpx_file_io::clean_header() {
    file_information.reset();
    std::memset(&image_information, 0, sizeof image_information);
    std::memset(&image_orientation, 0, sizeof image_orientation);
    std::memset(&motion_picture_film_header, 0, sizeof motion_picture_film_header);
    std::memset(&television_header, 0, sizeof television_header);
    // The array has to be freed before the struct is overwritten, as this pointer is its owner.
    delete[] user_defined_data.data;
    user_defined_data = user_defined_data_t();
}

void dpx_file_io::clean_data() {
    // Deleting null does nothing, so this can be called when no pixels are held, and twice in a
    // row.
    delete[] image_data_element.data;
    image_data_element = image_data_element_t();
}

void dpx_file_io::clean() {
    clean_header();
    clean_data();
}

void dpx_file_io::fill_default() {
    // Starting from zeros matters for what is not set below: user_data_size stays 0, so the writer
    // leaves out the user part, and the four bytes copied into vers are followed by NULs.
    clean();
    file_information.magic_num = magic_host_order;
    std::memcpy(file_information.vers, "V1.0", 4);
    // Header and padding fill the first 8192 bytes. file_size starts at the same value for a file
    // with no pixels; write_file adds the pixel bytes when it fills the defaults.
    file_information.offset = 8192;
    file_information.file_size = 8192;
    // 1664 is the sum of the first three parts, 768 + 640 + 256, and 384 that of the film and
    // television parts, 256 + 128.
    file_information.gen_hdr_size = 1664;
    file_information.ind_hdr_size = 384;
    image_information.element_number = 1;
    image_element_t& element = image_information.image_element[0];
    element.data_sign = 0;
    element.ref_low_data = 0;
    // The largest 10-bit code, the one the pixel code gives to values of 1 and above.
    element.ref_high_data = 1023;
    element.descriptor = 50;
    element.bit_size = 10;
    element.packing = 1;
    element.encoding = 0;
    element.data_offset = 8192;
    element.eol_padding = 0;
}

void dpx_file_io::resize_data(int width, int height) {
    // Tested before the casts below, which would turn -1 into a huge unsigned size.
    if (width < 0 || height < 0)
        throw std::runtime_error("dpx_file_io.resize_data: size " + std::to_string(width) + " x " +
                                 std::to_string(height) + ", must not be negative");
    clean_data();
    const size_t words = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The words are not initialised, so the caller has to fill them before writing. A size of 0
    // still gives a non-null pointer with count 0. If the allocation throws, the object holds no
    // pixels and the header keeps its former size.
    image_data_element.data = new uint32_t[words];
    image_data_element.count = words;
    // Set along with the array so that the header's size and the word count agree; the writer
    // takes the smaller of the two.
    image_information.pixels_per_line = static_cast<uint32_t>(width);
    image_information.lines_per_image_ele = static_cast<uint32_t>(height);
}

// Expects the stream at the start of the file. On success the stream stays open behind the user
// data and the caller closes it; on failure it is closed here before the exception leaves. Parts
// read before a failure stay in the object.
void dpx_file_io::read_file_information(FILE* file, const boost::filesystem::path& path) {
    // Closes the stream and returns the exception, so that the throw stands visibly at the failing
    // step.
    const auto fail = [&](int line, const char* text) {
        std::fclose(file);
        return details::dpx_located_error(line, "read_file_information", text, path);
    };
    const auto read = [&](void* to, size_t bytes) { return std::fread(to, 1, bytes, file) == bytes; };

    if (!read(&file_information, sizeof file_information))
        throw fail(803, " - Failed to read file information from ");
    // Checked before any other number is used, since it alone tells the byte order of the rest.
    const uint32_t magic = file_information.magic_num;
    if (magic != magic_swapped_order && magic != magic_host_order)
        throw fail(816, " - Dpx magic number failed for ");
    file_information.convert_to_local_endian(magic);

    if (!read(&image_information, sizeof image_information))
        throw fail(824, " - Failed to read image information from ");
    image_information.convert_to_local_endian(magic);
    // Image sizes are signed 32-bit everywhere downstream.
    const auto check_size = [&](const char* name, uint32_t value) {
        // 2147483647 passes and 2147483648 fails. Zero is accepted and means an image without
        // pixels.
        if (value <= details::dpx_max_size) return;
        std::fclose(file);
        std::ostringstream message;
        message << "dpx_file_io.read_file_information: " << name << " " << value << " exceeds "
                << details::dpx_max_size << " in " << path;
        throw std::runtime_error(message.str());
    };
    check_size("pixels_per_line", image_information.pixels_per_line);
    check_size("lines_per_image_ele", image_information.lines_per_image_ele);
    if (!read(&image_orientation, sizeof image_orientation))
        throw fail(834, " - Failed to read image orientation from ");
    image_orientation.convert_to_local_endian(magic);
    if (!read(&motion_picture_film_header, sizeof motion_picture_film_header))
        throw fail(844, " - Failed to read motion picture info from ");
    motion_picture_film_header.convert_to_local_endian(magic);
    if (!read(&television_header, sizeof television_header))
        throw fail(854, " - Failed to read television info from ");
    television_header.convert_to_local_endian(magic);

    if (!read(user_defined_data.userId, sizeof user_defined_data.userId))
        throw fail(864, " - Failed to read user defined data header from ");
    // The size is taken as signed: 0xffffffff becomes -1 and counts as no data, just as 0 to 32
    // do. A size of 100 leaves 68 bytes after the id.
    const int32_t user_size = static_cast<int32_t>(file_information.user_data_size);
    if (user_size <= 32) return;

    // The length is untrusted: data the file cannot hold is a short read, found before allocating.
    const size_t length = static_cast<size_t>(user_size) - 32;
    if (length > details::dpx_bytes_left(file)) throw fail(876, " - Failed to read user defined data from ");
    delete[] user_defined_data.data;
    // Cleared before the allocation: if new throws, the destructor must not free the old array a
    // second time.
    user_defined_data.data = nullptr;
    user_defined_data.data_size = 0;
    try {
        user_defined_data.data = new uint8_t[length];
    } catch (...) {
        // An allocation failure does not pass through fail(), so the stream is closed here.
        std::fclose(file);
        throw;
    }
    user_defined_data.data_size = length;
    if (!read(user_defined_data.data, length)) throw fail(876, " - Failed to read user defined data from ");
}

void dpx_file_io::read_header(const boost::filesystem::path& path) {
    // Pixels of an earlier image must not stay behind next to a new header.
    clean_data();
    FILE* file = std::fopen(path.native().c_str(), "rb");
    if (!file) throw details::dpx_located_error(658, "read_header", " - Failed to open dpx file ", path);
    read_file_information(file, path);  // closes the file itself when it fails
    std::fclose(file);
}

void dpx_file_io::print() const {
    // Header fields are printed only while pixel words are held. After read_header, or after
    // read_file into an image, none are, and this message is the whole output.
    if (!image_data_element.data) {
        std::cout << "../QuelmarImageLibrary/src/file_io/dpx_file_io" << ":" << 795
                  << " - Dpx image contains no information." << std::endl;
        return;
    }
    file_information.print();
    image_information.print();
    image_orientation.print();
    motion_picture_film_header.print();
    television_header.print();
    // user_data_size counts the 32-byte id; below 32 there is no data to show.
    const int32_t user_size = static_cast<int32_t>(file_information.user_data_size);
    user_defined_data.print(user_size > 32 ? static_cast<size_t>(user_size) - 32 : 0);
}

}  // namespace quelmar_image::file_io
