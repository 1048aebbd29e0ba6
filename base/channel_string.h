#pragma once

#include <cstddef>
#include <string>

namespace quelmar {
namespace channels {

// A channel string slot is one pointer-sized word, unaligned: null for the empty text, otherwise a
// malloc'ed block {int32 reference count, int32 length, bytes, zero byte} shared by copies.
// Reference counts are not atomic: slots sharing a block belong to one thread at a time.

// Sets the slot to null; whatever it held is not released.
void construct_channel_string(char* slot);

// Builds a block for `text` (null for the empty text); throws std::bad_alloc, or std::runtime_error for a
// text of 2^31 bytes or more (the length field is 32-bit signed), leaving the slot untouched.
void construct_channel_string(char* slot, const std::string& text);

// Releases the slot's block reference and sets the slot to null.
void destruct_channel_string(char* slot);

// Copies `count` slots, sharing their blocks; a slot copied onto itself keeps its text.
void copy_channel_string(char* dst, const char* src, size_t count);

void assign_channel_string(char* slot, const std::string& text);

// The text, zero-terminated; never null (a null slot reads as its own zero bytes).
const char* cstring_from_channel_string(const char* slot);
std::string string_from_channel_string(const char* slot);
size_t length_from_channel_string(const char* slot);

namespace detail {
// Block construction from raw bytes; the length is checked before anything is read or allocated.
void construct_channel_string(char* slot, const char* bytes, size_t length);
}  // namespace detail

}  // namespace channels
}  // namespace quelmar
