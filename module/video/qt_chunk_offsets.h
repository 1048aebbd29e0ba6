#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// Where the media data moves when "moov" is written ahead of it: a chunk offset X, which must
// lie in [first, end) of the input, becomes X + shift in the output.
struct qt_offset_move {
    uint64_t first;
    uint64_t end;
    int64_t shift;
};

// Patches every "stco" (32-bit) and "co64" (64-bit) table found by a byte scan of the "moov"
// atom in memory, writing " patching stco atom..." or " patching co64 atom..." for each.
// Returns "" on success, else the message line of the first bad table (nothing outside the
// atom is read or written; tables before it stay patched).
std::string patch_chunk_offsets(uint8_t* moov, uint64_t moov_size, const qt_offset_move& move, std::ostream& progress);
