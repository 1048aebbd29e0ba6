/*
 * Pins how a channel string is stored: an 8-byte slot holds a pointer to a shared block, or null
 * for empty text. The block starts with a reference count and a length, both int32, followed by
 * the text and a closing zero. Copying slots shares the block and raises the count, and
 * destructing lowers it, so the tests look straight into the memory as well as calling the
 * accessors.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/named_channel_data.h"
#include "tests/cpp/base/channel_test_support.h"

using namespace quelmar::channels;
using channel_test::error_of;

namespace {

// Reads the pointer with memcpy because a slot may sit at an unaligned address.
const char* block_of(const char* slot) {
    const char* block;
    std::memcpy(&block, slot, sizeof(block));
    return block;
}

// Needs a slot with text: an empty one has no block to read a count from.
int32_t count_of(const char* slot) {
    int32_t c;
    std::memcpy(&c, block_of(slot), sizeof(c));
    return c;
}

}  // namespace

TEST(channel_string, empty_text_is_a_null_slot) {
    char slot[8];
    // The garbage shows that constructing does not take the slot's old bytes for a pointer.
    std::memset(slot, 0x77, sizeof(slot));
    construct_channel_string(slot, "");
    EXPECT_EQ(block_of(slot), nullptr);
    EXPECT_EQ(length_from_channel_string(slot), 0u);
    EXPECT_STREQ(cstring_from_channel_string(slot), "");
    EXPECT_EQ(string_from_channel_string(slot), "");
    destruct_channel_string(slot);
    EXPECT_EQ(block_of(slot), nullptr);
}

TEST(channel_string, block_layout_and_embedded_zeros) {
    // The explicit length keeps the text from ending at the embedded zero.
    const std::string text("a\0b", 3);
    char slot[8];
    construct_channel_string(slot, text);
    const char* block = block_of(slot);
    int32_t fields[2];
    std::memcpy(fields, block, sizeof(fields));
    EXPECT_EQ(fields[0], 1);
    EXPECT_EQ(fields[1], 3);
    // The closing zero comes after the 3 counted bytes and is not part of the length.
    EXPECT_EQ(block[8 + 3], 0);
    EXPECT_EQ(string_from_channel_string(slot), text);
    EXPECT_EQ(length_from_channel_string(slot), 3u);
    EXPECT_EQ(cstring_from_channel_string(slot), block + 8);
    destruct_channel_string(slot);
}

TEST(channel_string, copies_share_one_block) {
    // Three unaligned slots: the slot words need no alignment.
    char buffer[1 + 3 * 8];
    char* slots = buffer + 1;
    construct_channel_string(slots, "abc");
    construct_channel_string(slots + 8);
    construct_channel_string(slots + 16, "old");
    // Both targets are constructed first, one empty and one with text of its own, since a copy
    // replaces what the slot held.
    copy_channel_string(slots + 8, slots, 1);
    copy_channel_string(slots + 16, slots, 1);
    EXPECT_EQ(block_of(slots + 8), block_of(slots));
    EXPECT_EQ(block_of(slots + 16), block_of(slots));
    EXPECT_EQ(count_of(slots), 3);
    destruct_channel_string(slots + 16);
    destruct_channel_string(slots + 8);
    EXPECT_EQ(count_of(slots), 1);
    EXPECT_EQ(string_from_channel_string(slots), "abc");
    destruct_channel_string(slots);  // the only free; a second one would be reported by the sanitizer
}

TEST(channel_string, copy_onto_itself_keeps_the_text) {
    char slots[16];
    construct_channel_string(slots, "keep");
    construct_channel_string(slots + 8, "too");
    // Releasing the old text before taking the new reference would free the block here, as its
    // count is 1.
    copy_channel_string(slots, slots, 2);
    EXPECT_EQ(string_from_channel_string(slots), "keep");
    EXPECT_EQ(string_from_channel_string(slots + 8), "too");
    EXPECT_EQ(count_of(slots), 1);
    destruct_channel_string(slots);
    destruct_channel_string(slots + 8);
}

TEST(channel_string, assign_replaces_and_copies_of_null_release) {
    char slots[16];
    construct_channel_string(slots, "first");
    copy_channel_string(slots + 8, slots, 0);  // count 0 reads and writes nothing
    construct_channel_string(slots + 8);
    assign_channel_string(slots, "second");
    EXPECT_EQ(string_from_channel_string(slots), "second");
    // Copying an empty slot releases "second" and leaves null, so no destruct is needed at the
    // end.
    copy_channel_string(slots, slots + 8, 1);
    EXPECT_EQ(block_of(slots), nullptr);
}

TEST(channel_string, texts_beyond_the_length_field_are_refused) {
    char slot[8];
    construct_channel_string(slot, "kept");
    const char* before = block_of(slot);
    // Only the length is looked at before the refusal: the short buffer is never read.
    EXPECT_EQ(error_of([&] { detail::construct_channel_string(slot, "x", size_t(1) << 31); }),
              "construct_channel_string: text of 2147483648 bytes is too long, must be at most 2147483647 bytes");
    EXPECT_EQ(block_of(slot), before);
    // With the largest size_t, adding room for the header would wrap to a small number, so the
    // length has to be checked before any size is worked out.
    EXPECT_EQ(error_of([&] { detail::construct_channel_string(slot, "x", ~size_t(0)); }),
              "construct_channel_string: text of 18446744073709551615 bytes is too long, must be at most "
              "2147483647 bytes");
    destruct_channel_string(slot);
}
