/*
 * Gets a PNG's header fields through libpng and turns libpng's jump-style errors into C++
 * exceptions. The inner reader holds only raw pointers, returns an outcome code and leaves any
 * error text in a buffer lent by its caller. The outer function owns the strings and maps each
 * outcome to a result or a throw, so no object with a destructor lives in a frame that a jump
 * abandons. The signature test stands apart and does not set up a libpng reader.
 */
#include "module/files/png_header.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Plain data only: libpng leaves through longjmp, which must not skip a destructor.
struct png_failure {
    // Written just before the jump. Longer text is cut to 255 characters plus the terminator.
    char message[256];
    char last_warning[256];  // libpng explains IHDR faults in warnings just before its error
};

void copy_text(char (&to)[256], const char* text) {
    std::snprintf(to, sizeof to, "%s", text ? text : "");
}

// libpng requires that an error handler does not return. The text is copied first, because the
// jump to the setjmp in read_header_with_libpng abandons the frames that raised the error.
void on_png_error(png_structp png, png_const_charp message) {
    copy_text(static_cast<png_failure*>(png_get_error_ptr(png))->message, message);
    png_longjmp(png, 1);
}

// Returns normally, so libpng carries on reading. A later warning overwrites an earlier one.
void on_png_warning(png_structp png, png_const_charp message) {
    copy_text(static_cast<png_failure*>(png_get_error_ptr(png))->last_warning, message);
}

enum class png_outcome { read, no_read_struct, no_info_struct, no_file, libpng_error };

png_outcome read_header_with_libpng(const char* path, png_header* out, png_failure* failure) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, failure, on_png_error, on_png_warning);
    if (!png) return png_outcome::no_read_struct;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return png_outcome::no_info_struct;
    }
    // Without volatile, a local changed between setjmp and longjmp has an indeterminate value
    // after the jump. png and info get their values before setjmp and so need no such care.
    FILE* volatile file = nullptr;  // set after setjmp, read after longjmp
    if (setjmp(png_jmpbuf(png))) {
        if (file) std::fclose(file);
        png_destroy_read_struct(&png, &info, nullptr);
        return png_outcome::libpng_error;
    }
    file = std::fopen(path, "rb");
    if (!file) {
        png_destroy_read_struct(&png, &info, nullptr);
        return png_outcome::no_file;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    out->color_type = png_get_color_type(png, info);
    out->bit_depth = png_get_bit_depth(png, info);
    std::fclose(file);
    png_destroy_read_struct(&png, &info, nullptr);
    return png_outcome::read;
}

}  // namespace

png_header read_png_header(const boost::filesystem::path& path) {
    const std::string prefix = "magick_input_file.png_ping() Error: ";
    png_header header;
    png_failure failure;
    // An empty last_warning marks that no warning came, which the message built below relies on.
    std::memset(&failure, 0, sizeof failure);
    switch (read_header_with_libpng(path.native().c_str(), &header, &failure)) {
        case png_outcome::read:
            return header;
        case png_outcome::no_read_struct:
            throw std::runtime_error(prefix + "unable to create PNG read structure.");
        case png_outcome::no_info_struct:
            throw std::runtime_error(prefix + "unable to create PNG info structure.");
        case png_outcome::no_file:
            throw std::runtime_error(prefix + "unable to open PNG file " + path.native() + ".");
        case png_outcome::libpng_error:
            break;
    }
    std::string reason = failure.message;
    if (failure.last_warning[0] != '\0') reason += std::string("; last libpng warning: ") + failure.last_warning;
    throw std::runtime_error(prefix + "unable to read the PNG header of file " + path.native() + ": " + reason +
                             ".");
}

bool has_png_signature(const boost::filesystem::path& path) {
    std::array<char, 8> start{};
    std::ifstream in(path.native(), std::ios::binary);
    // A file shorter than eight bytes fails the read, so the comparison is skipped and the result
    // is false.
    return in.read(start.data(), start.size()) &&
           png_sig_cmp(reinterpret_cast<png_const_bytep>(start.data()), 0, start.size()) == 0;
}
