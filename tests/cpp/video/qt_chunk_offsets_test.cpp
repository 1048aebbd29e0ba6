/*
 * Builds small QuickTime index atoms in memory and checks how patch_chunk_offsets shifts the chunk
 * offsets inside them. The helpers write and read big-endian numbers and nest stco and co64 tables
 * in a moov atom. The function edits the buffer in place, reports each patched table to a stream
 * and returns an empty string on success or the error text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "module/video/qt_chunk_offsets.h"

namespace {

// Writes the highest byte first, as QuickTime does: 1100 in 4 bytes becomes 00 00 04 4C.
void put(std::vector<uint8_t>& bytes, uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put_type(std::vector<uint8_t>& bytes, const char* type) { bytes.insert(bytes.end(), type, type + 4); }

// A table atom: size (or the given one), type, version and flags, count (or the given one), entries.
std::vector<uint8_t> table(const char* type, const std::vector<uint64_t>& entries, int64_t size = -1,
                           int64_t count = -1) {
    const int entry_size = std::string(type) == "stco" ? 4 : 8;
    std::vector<uint8_t> bytes;
    // The 16 bytes are four fields of 4: size, type, version with flags, and count. Two stco
    // entries therefore make a 24 byte atom. A given size or count changes just the number
    // written, not the bytes that follow, which is how the damaged tables are made.
    put(bytes, size >= 0 ? size : 16 + entry_size * entries.size(), 4);
    put_type(bytes, type);
    put(bytes, 0, 4);
    put(bytes, count >= 0 ? count : entries.size(), 4);
    for (uint64_t e : entries) put(bytes, e, entry_size);
    return bytes;
}

// "moov" holding the tables one after the other.
std::vector<uint8_t> moov(const std::vector<std::vector<uint8_t>>& tables) {
    std::vector<uint8_t> body;
    for (const auto& t : tables) body.insert(body.end(), t.begin(), t.end());
    std::vector<uint8_t> bytes;
    put(bytes, 8 + body.size(), 4);
    put_type(bytes, "moov");
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

uint64_t entry(const std::vector<uint8_t>& atom, std::size_t at, int size) {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | atom[at + i];
    return value;
}

}  // namespace

TEST(patch_chunk_offsets, moves_every_entry_of_both_table_kinds) {
    // 5 GiB does not fit in 32 bits, so this entry needs the 8 byte fields of co64.
    const uint64_t big = 5ull << 30;
    std::vector<uint8_t> atom = moov({table("stco", {100, 200}), table("co64", {big, 300})});
    std::ostringstream progress;
    // Offsets from 40 up to, but not including, 6 GiB are accepted, and each moves by 1000.
    const qt_offset_move move{40, 6ull << 30, 1000};
    EXPECT_EQ(patch_chunk_offsets(atom.data(), atom.size(), move, progress), "");
    EXPECT_EQ(progress.str(), " patching stco atom...\n patching co64 atom...\n");
    // Entries start after the 8 byte moov head and the 16 byte table head. The stco atom takes 24
    // bytes, so the first co64 entry lies at 8 + 24 + 16 = 48.
    EXPECT_EQ(entry(atom, 8 + 16, 4), 1100u);
    EXPECT_EQ(entry(atom, 8 + 20, 4), 1200u);
    EXPECT_EQ(entry(atom, 8 + 24 + 16, 8), big + 1000);
    EXPECT_EQ(entry(atom, 8 + 24 + 24, 8), 1300u);
}

// The shift may be negative: 500 lies within 400 to 1000 and becomes 400, as the range applies to
// the old offset.
TEST(patch_chunk_offsets, moves_back_when_bytes_before_ftyp_are_dropped) {
    std::vector<uint8_t> atom = moov({table("stco", {500})});
    std::ostringstream progress;
    EXPECT_EQ(patch_chunk_offsets(atom.data(), atom.size(), {400, 1000, -100}, progress), "");
    EXPECT_EQ(entry(atom, 8 + 16, 4), 400u);
}

// The range has an open end, so an offset of 1000 is refused when the media ends at 1000. In the
// last row 0xFFFFFFF0 is within the range, but adding 0x20 gives 0x100000010, which needs more
// than 32 bits.
TEST(patch_chunk_offsets, refuses_bad_tables_without_touching_bytes_outside) {
    const struct {
        const char* name;
        std::vector<uint8_t> atom;
        qt_offset_move move;
        const char* want;
    } rows[] = {
        {"size past moov", moov({table("stco", {100}, 64)}), {0, 1000, 8}, " bad atom size"},
        {"size below the head", moov({table("stco", {100}, 12)}), {0, 1000, 8}, " bad atom size"},
        {"count past the table", moov({table("stco", {100}, -1, 2)}), {0, 1000, 8}, " bad atom size"},
        {"huge count", moov({table("co64", {100}, -1, 0xFFFFFFFF)}), {0, 1000, 8}, " bad atom size"},
        {"offset before the media", moov({table("stco", {10})}), {20, 1000, 8}, " chunk offset outside the media data"},
        {"offset at the index", moov({table("co64", {1000})}), {20, 1000, 8}, " chunk offset outside the media data"},
        {"stco past 32 bits",
         moov({table("stco", {0xFFFFFFF0})}),
         {0, 0x100000000, 0x20},
         " chunk offset does not fit in a stco atom"},
    };
    for (const auto& r : rows) {
        // Bytes after the atom in the same buffer must stay as they are.
        std::vector<uint8_t> buffer = r.atom;
        buffer.insert(buffer.end(), 64, 0xAB);
        std::ostringstream progress;
        // Passes the length of the atom, not of the buffer, so the filler lies beyond what the
        // function may change.
        EXPECT_EQ(patch_chunk_offsets(buffer.data(), r.atom.size(), r.move, progress), r.want) << r.name;
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + r.atom.size(), buffer.end()), std::vector<uint8_t>(64, 0xAB))
            << r.name;
    }
}

TEST(patch_chunk_offsets, scan_stops_at_the_end_of_moov) {
    // A type at the very end, with no room for its table, and an empty moov.
    std::vector<uint8_t> tail = moov({});
    // Added after moov's size was written: that field still says 8, while the length passed below
    // is 12.
    put_type(tail, "stco");
    std::ostringstream progress;
    EXPECT_EQ(patch_chunk_offsets(tail.data(), tail.size(), {0, 100, 8}, progress), "");
    std::vector<uint8_t> empty = moov({});
    EXPECT_EQ(patch_chunk_offsets(empty.data(), empty.size(), {0, 100, 8}, progress), "");
    // Finding no table is a success, and nothing is reported as patched.
    EXPECT_EQ(progress.str(), "");
}
