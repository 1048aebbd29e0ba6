/*
 * Stores text as a counted heap block whose pointer lives in a slot. Construction allocates a
 * block with one reference, copying shares it and raises the count, and destruction lowers the
 * count and frees the block at the last reference. Construction overwrites the slot without
 * reading it, so a slot already holding text has to go through assignment or destruction instead.
 */
#include "base/channel_string.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace quelmar {
namespace channels {

namespace {

constexpr size_t header_bytes = 2 * sizeof(int32_t);
constexpr size_t max_length = 0x7fffffff;

char* load_block(const char* slot) {
    char* block;
    std::memcpy(&block, slot, sizeof(block));
    return block;
}

void store_block(char* slot, char* block) { std::memcpy(slot, &block, sizeof(block)); }

int32_t read_field(const char* block, size_t index) {
    int32_t v;
    std::memcpy(&v, block + index * sizeof(int32_t), sizeof(v));
    return v;
}

void write_field(char* block, size_t index, int32_t v) {
    std::memcpy(block + index * sizeof(int32_t), &v, sizeof(v));
}

}  // namespace

namespace detail {

void construct_channel_string(char* slot, const char* bytes, size_t length) {
    if (length > max_length) {
        throw std::runtime_error("construct_channel_string: text of " + std::to_string(length) +
                                 " bytes is too long, must be at most 2147483647 bytes");
    }
    if (length == 0) {
        store_block(slot, nullptr);
        return;
    }
    // Two int32 fields, the bytes and a final zero: the text abc takes 8 + 3 + 1 = 12 bytes.
    char* block = static_cast<char*>(std::malloc(length + header_bytes + 1));
    if (!block) throw std::bad_alloc();
    write_field(block, 0, 1);
    write_field(block, 1, static_cast<int32_t>(length));
    std::memcpy(block + header_bytes, bytes, length);
    block[header_bytes + length] = 0;
    store_block(slot, block);
}

}  // namespace detail

void construct_channel_string(char* slot) { store_block(slot, nullptr); }

void construct_channel_string(char* slot, const std::string& text) {
    detail::construct_channel_string(slot, text.data(), text.size());
}

void destruct_channel_string(char* slot) {
    char* block = load_block(slot);
    if (!block) return;
    const int32_t count = read_field(block, 0) - 1;
    if (count <= 0) {
        std::free(block);
    } else {
        write_field(block, 0, count);
    }
    // With the slot null, a second destruct does nothing.
    store_block(slot, nullptr);
}

void copy_channel_string(char* dst, const char* src, size_t count) {
    const size_t slot_bytes = sizeof(char*);
    for (size_t i = 0; i < count; ++i) {
        // Take the source reference before releasing the destination: they may be the same slot.
        char* block = load_block(src + i * slot_bytes);
        if (block) write_field(block, 0, read_field(block, 0) + 1);
        // The destination is read as a slot here, so it must hold null or a live block, not raw
        // memory.
        destruct_channel_string(dst + i * slot_bytes);
        store_block(dst + i * slot_bytes, block);
    }
}

void assign_channel_string(char* slot, const std::string& text) {
    // The old text is released first, so if the construction throws, the slot is left null and
    // that text is gone.
    destruct_channel_string(slot);
    construct_channel_string(slot, text);
}

const char* cstring_from_channel_string(const char* slot) {
    const char* block = load_block(slot);
    return block ? block + header_bytes : slot;
}

std::string string_from_channel_string(const char* slot) {
    const char* block = load_block(slot);
    if (!block) return std::string();
    // Uses the stored length, so zero bytes inside the text survive, where a reader of the C
    // string would stop.
    return std::string(block + header_bytes, static_cast<size_t>(read_field(block, 1)));
}

size_t length_from_channel_string(const char* slot) {
    const char* block = load_block(slot);
    return block ? static_cast<size_t>(read_field(block, 1)) : 0;
}

}  // namespace channels
}  // namespace quelmar
