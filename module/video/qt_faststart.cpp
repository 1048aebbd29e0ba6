/*
 * Walks the input's top-level atoms header by header, keeping "ftyp" in memory and remembering
 * where the last atom began. If that last atom is "moov", fast_start loads it whole, patches its
 * chunk offsets in memory and writes "ftyp", "moov" and then the bytes that lay between them. The
 * output is opened after the size checks, the patching and the same-file test have passed, so a
 * failure in any of them leaves an existing output file as it was. The steps share the input's
 * file position, so each one seeks before it reads.
 */
#include "module/video/qt_faststart.h"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "base/files.h"
#include "module/video/qt_chunk_offsets.h"

namespace {

// Drops the result of fclose, which is enough for input and for error paths; fast_start closes a
// finished output by hand to see that result.
struct file_closer {
    void operator()(FILE* file) const { std::fclose(file); }
};
using file_holder = std::unique_ptr<FILE, file_closer>;

// Compares four bytes, since the type in an atom header has no terminating zero.
bool is_top_level_type(const char* type) {
    static const char* const types[] = {"free", "junk", "mdat", "moov", "pnot", "skip", "wide", "PICT", "uuid", "ftyp"};
    for (const char* t : types)
        if (std::memcmp(type, t, 4) == 0) return true;
    return false;
}

// Big-endian, for at most 8 bytes: 00 00 01 02 gives 258.
uint64_t read_be(const uint8_t* p, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

void report_end_of_file(const std::string& name) { std::cerr << name << ": unexpected end of file" << std::endl; }

// The system's error for a failed read or write, as perror writes it; a read that met the end
// of the file has no system error and says so.
void report(FILE* file, const std::string& name) {
    if (file && !std::ferror(file) && std::feof(file))
        report_end_of_file(name);
    else
        std::perror(name.c_str());
}

bool read_all(FILE* file, uint8_t* data, uint64_t size) { return std::fread(data, 1, size, file) == size; }

// An atom held in memory; false (after its allocation line) when the memory is not there.
bool allocate(std::vector<uint8_t>& atom, uint64_t size, const char* what) {
    // assign throws std::length_error for a size beyond the vector's limit and std::bad_alloc when
    // memory runs out; catching their common base covers both.
    try {
        atom.assign(size, 0);
        return true;
    } catch (const std::exception&) {
        std::cout << "could not allocate " << static_cast<int64_t>(size) << " bytes for " << what << " atom"
                  << std::endl;
        return false;
    }
}

// What the walk leaves for fast_start. The last_* fields describe the last header read, even when
// the atom's size proved bad or its body runs past the end of the file.
struct top_level_walk {
    std::vector<uint8_t> ftyp;
    int64_t start_offset = 0;  // just after the kept "ftyp", 0 without one
    char last_type[4] = {};
    uint64_t last_size = 0;
    int64_t last_offset = 0;  // where the last atom read begins
};

// Walks the top-level atoms; false when the walk stopped on an error (already reported).
bool walk_top_level(FILE* in, const std::string& name, int64_t file_size, top_level_walk& walk) {
    for (;;) {
        const int64_t offset = quelmar::files::ftell64(in);
        uint8_t header[8];
        // Fewer than 8 bytes left is the normal end of the walk; the last_* fields then still
        // describe the atom before.
        if (!read_all(in, header, 8)) return true;
        uint64_t size = read_be(header, 4);
        std::memcpy(walk.last_type, header + 4, 4);
        walk.last_offset = offset;
        uint64_t header_size = 8;
        // A 32-bit size of 1 means that the real size follows the type as 64 bits, which makes the
        // header 16 bytes long.
        if (size == 1) {
            uint8_t large[8];
            if (!read_all(in, large, 8)) return true;
            size = read_be(large, 8);
            header_size = 16;
        }
        // Stored before the size is judged, so that fast_start sees a bad one too: a "moov" of
        // size 0 ends the walk here and fails the minimum of 16 there.
        walk.last_size = size;
        // A size that does not cover its own header cannot move the walk forward.
        const bool valid = size >= header_size && size <= static_cast<uint64_t>(INT64_MAX - offset);
        if (valid && std::memcmp(walk.last_type, "ftyp", 4) == 0) {
            // Its bytes must be in the file before memory is taken for them.
            if (file_size < offset || size > static_cast<uint64_t>(file_size - offset)) {
                report_end_of_file(name);
                return false;
            }
            if (!allocate(walk.ftyp, size, "ftyp")) return false;
            // The header has already been consumed, and the kept copy must include it, so reading
            // restarts at the atom's first byte. It ends at the next atom's header, where the loop
            // goes on.
            quelmar::files::fseek64(in, offset, SEEK_SET);
            if (!read_all(in, walk.ftyp.data(), size)) {
                report(in, name);
                return false;
            }
            walk.start_offset = offset + static_cast<int64_t>(size);
        } else if (valid) {
            // Seeking past the end of the file is no error here. The next header read fails
            // instead, and a cut-off "moov" is caught by the comparison with the file size in
            // fast_start.
            quelmar::files::fseek64(in, offset + static_cast<int64_t>(size), SEEK_SET);
        }
        if (!is_top_level_type(walk.last_type)) {
            std::cout << "encountered non-QT top-level atom (is this a Quicktime file?)" << std::endl;
            return true;
        }
        if (!valid) return true;
    }
}

bool write_all(FILE* out, const std::vector<uint8_t>& atom, const std::string& name) {
    if (std::fwrite(atom.data(), 1, atom.size(), out) == atom.size()) return true;
    report(out, name);
    return false;
}

int fast_start(const std::string& in_name, const std::string& out_name) {
    file_holder in(std::fopen(in_name.c_str(), "rb"));
    if (!in) {
        std::perror(in_name.c_str());
        return 1;
    }
    const int64_t file_size = quelmar::files::file_size(in_name);
    top_level_walk walk;
    if (!walk_top_level(in.get(), in_name, file_size, walk)) return 1;
    if (std::memcmp(walk.last_type, "moov", 4) != 0) {
        std::cout << "last atom in file was not a moov atom" << std::endl;
        return 0;
    }

    // "moov" is loaded from where the walk found it; it must lie whole inside the file.
    const int64_t moov_offset = walk.last_offset;
    const uint64_t moov_size = walk.last_size;
    // The 16 bytes cover the type read at offset 12 below. The test for a negative file size comes
    // before the cast, which would turn it into a huge unsigned number.
    if (moov_size < 16 || file_size < 0 || moov_size > static_cast<uint64_t>(file_size - moov_offset)) {
        std::cout << " bad moov atom size" << std::endl;
        return 1;
    }
    std::vector<uint8_t> moov;
    if (!allocate(moov, moov_size, "moov")) return 1;
    quelmar::files::fseek64(in.get(), moov_offset, SEEK_SET);
    if (!read_all(in.get(), moov.data(), moov_size)) {
        report(in.get(), in_name);
        return 1;
    }
    // After an 8-byte "moov" header, bytes 8 to 15 are the header of the first child atom, with
    // its type at 12.
    if (std::memcmp(moov.data() + 12, "cmov", 4) == 0) {
        std::cout << "this utility does not support compressed moov atoms yet" << std::endl;
        return 1;
    }

    // Output: "ftyp", "moov", then the input from the end of "ftyp" up to "moov".
    const int64_t copy_size = moov_offset - walk.start_offset;
    // An input byte p lands at ftyp size + moov size + (p - start_offset). With a 32-byte "ftyp"
    // at 0 and a 1000-byte "moov", the shift is 32 + 1000 - 32 = 1000, so byte 40 moves to 1040.
    const qt_offset_move move{static_cast<uint64_t>(walk.start_offset), static_cast<uint64_t>(moov_offset),
                              static_cast<int64_t>(walk.ftyp.size() + moov_size) - walk.start_offset};
    const std::string patch_error = patch_chunk_offsets(moov.data(), moov_size, move, std::cout);
    if (!patch_error.empty()) {
        std::cout << patch_error << std::endl;
        return 1;
    }

    boost::system::error_code ignored;
    // Opening with "wb" empties the file, which would destroy an input reached under another name.
    // A comparison that fails counts as different files, and the fopen below then decides.
    if (boost::filesystem::equivalent(in_name, out_name, ignored)) {
        std::cout << "the output file is the input file" << std::endl;
        return 1;
    }
    quelmar::files::fseek64(in.get(), walk.start_offset, SEEK_SET);
    file_holder out(std::fopen(out_name.c_str(), "wb"));
    if (!out) {
        std::perror(out_name.c_str());
        return 1;
    }
    if (!walk.ftyp.empty()) {
        std::cout << " writing ftyp atom..." << std::endl;
        if (!write_all(out.get(), walk.ftyp, out_name)) return 1;
    }
    std::cout << " writing moov atom..." << std::endl;
    if (!write_all(out.get(), moov, out_name)) return 1;

    std::cout << " copying rest of file..." << std::endl;
    uint8_t block[1024];
    // 2500 bytes go as 1024, 1024 and 452; a copy_size of 0 skips the loop.
    for (int64_t left = copy_size; left > 0;) {
        const size_t n = left < static_cast<int64_t>(sizeof block) ? static_cast<size_t>(left) : sizeof block;
        if (std::fread(block, 1, n, in.get()) != n) {
            report(in.get(), in_name);
            return 1;
        }
        if (std::fwrite(block, 1, n, out.get()) != n) {
            report(out.get(), out_name);
            return 1;
        }
        left -= static_cast<int64_t>(n);
    }
    // Buffered bytes may reach the disk only now, so a full disk can first show here. release()
    // keeps the holder from closing the file a second time.
    if (std::fclose(out.release()) != 0) {
        std::perror(out_name.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int qt_faststart(const std::wstring& input_name, const std::wstring& output_name) {
    const std::string in_name = boost::filesystem::path(input_name).string();
    const std::string out_name = boost::filesystem::path(output_name).string();
    const int status = fast_start(in_name, out_name);
    std::cout.flush();
    return status;
}
