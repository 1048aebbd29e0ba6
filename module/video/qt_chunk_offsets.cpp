/*
 * Scans a "moov" atom in memory for chunk offset tables and shifts their entries in place. Sizes
 * are checked before entries are touched, and each offset is checked before it is rewritten.
 * Numbers are read and written as big-endian bytes.
 */
#include "module/video/qt_chunk_offsets.h"

#include <cstring>

namespace {

uint64_t read_be(const uint8_t* p, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

void write_be(uint8_t* p, int bytes, uint64_t value) {
    for (int i = bytes - 1; i >= 0; --i, value >>= 8) p[i] = static_cast<uint8_t>(value);
}

// Table head: size, type, version and flags, entry count.
constexpr uint64_t table_head = 16;

}  // namespace

std::string patch_chunk_offsets(uint8_t* moov, uint64_t moov_size, const qt_offset_move& move, std::ostream& progress) {
    // i is the position of a table's type; its atom begins 4 bytes before.
    for (uint64_t i = 4; i + 4 < moov_size;) {
        const bool stco = std::memcmp(moov + i, "stco", 4) == 0;
        if (!stco && std::memcmp(moov + i, "co64", 4) != 0) {
            ++i;
            continue;
        }
        progress << (stco ? " patching stco atom..." : " patching co64 atom...") << "\n";
        const int entry_size = stco ? 4 : 8;
        const uint64_t atom_size = read_be(moov + i - 4, 4);
        // i is at least 4, so the subtraction cannot wrap; the atom must end within the buffer.
        if (atom_size < table_head || atom_size > moov_size - (i - 4)) return " bad atom size";
        const uint64_t count = read_be(moov + i + 8, 4);
        // Dividing avoids an overflowing product: a 24-byte stco atom has room for (24 - 16) / 4 =
        // 2 entries.
        if (count > (atom_size - table_head) / entry_size) return " bad atom size";
        for (uint64_t j = 0; j < count; ++j) {
            uint8_t* entry = moov + i + 12 + j * entry_size;
            const uint64_t offset = read_be(entry, entry_size);
            if (offset < move.first || offset >= move.end) return " chunk offset outside the media data";
            // Unsigned addition wraps, so a negative shift subtracts correctly.
            const uint64_t moved = offset + static_cast<uint64_t>(move.shift);
            if (stco && moved > UINT32_MAX) return " chunk offset does not fit in a stco atom";
            write_be(entry, entry_size, moved);
        }
        // Lands one byte into the following atom, still before its type, so adjacent tables are
        // found and patched entries are not scanned.
        i += atom_size - 3;
    }
    return "";
}
