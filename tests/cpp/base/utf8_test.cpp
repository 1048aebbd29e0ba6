/*
 * Checks conversion between wide text, UTF-8 and narrow text in the current locale, and the
 * validation of UTF-8. Wide and UTF-8 text convert without regard to the locale, whereas plain
 * narrow text is decoded by it, so those tests first set LC_ALL through a guard that restores it.
 * Malformed input must raise the matching utf8 exception when decoded and yield false when
 * validated.
 */
#include <gtest/gtest.h>

#include <utf8.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "base/utf8.h"
#include "tests/cpp/base/test_support.h"

namespace strings = quelmar::strings;

// The three characters need two, three and four bytes. A null pointer gives an empty string, and a
// NUL inside a std::wstring is kept because its length is used.
TEST(utf8, wide_to_utf8) {
    EXPECT_EQ(strings::to_utf8(std::wstring(L"\u00e9\u20ac\U0001F600")),
              "\xC3\xA9"
              "\xE2\x82\xAC"
              "\xF0\x9F\x98\x80");
    EXPECT_EQ(strings::to_utf8(L"a\u00e9"), "a\xC3\xA9");
    EXPECT_EQ(strings::to_utf8(std::wstring()), "");
    EXPECT_EQ(strings::to_utf8(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(strings::to_utf8(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
}

TEST(utf8, wide_invalid_code_points_throw) {
    // wchar_t has to be 32 bits wide here: 0x110000 and U+1F600 each take a single element.
    const struct {
        const char* name;
        std::wstring text;
    } rows[] = {{"surrogate", std::wstring(1, wchar_t(0xD800))},
                {"above U+10FFFF", std::wstring(L"ok") + wchar_t(0x110000)},
                {"negative", std::wstring(1, wchar_t(-1))}};
    for (const auto& r : rows) {
        try {
            strings::to_utf8(r.text);
            ADD_FAILURE() << r.name << ": no error";
        } catch (const utf8::invalid_code_point& e) {
            EXPECT_STREQ(e.what(), "Invalid code point") << r.name;
        }
    }
}

TEST(utf8, narrow_in_utf8_locale) {
    base_test::locale_scope locale("C.UTF-8");
    // Without this locale the multibyte rows below would mean something else, so the test stops
    // here if it can't be set.
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(strings::to_utf8("gr\xC3\xBC\xC3\x9F"), "gr\xC3\xBC\xC3\x9F");
    // Narrow input ends at the first NUL even when the std::string is longer, unlike the wide
    // overload.
    EXPECT_EQ(strings::to_utf8(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(strings::to_utf8(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(strings::to_wstring("\xE2\x82\xAC"), L"\u20ac");
    try {
        // 0x28 is no continuation byte. The error names to_wstring, the step that decodes the
        // narrow text with the locale before it is encoded as UTF-8.
        strings::to_utf8("bad \xC3\x28");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "to_wstring: invalid multibyte character in input");
    }
}

TEST(utf8, narrow_in_c_locale_converts_ascii) {
    base_test::locale_scope locale("C");
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(strings::to_utf8("plain"), "plain");
}

TEST(utf8, decode) {
    EXPECT_EQ(strings::wstring_from_utf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), L"\u00e9\u20ac\U0001F600");
    EXPECT_EQ(strings::wstring_from_utf8(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(strings::wstring_from_utf8(std::string()), L"");
    // The pointer form ends at the first NUL; the std::string form in the next check converts all
    // five bytes.
    EXPECT_EQ(strings::wstring_from_utf8("ab\0cd"), L"ab");
    EXPECT_EQ(strings::wstring_from_utf8(std::string("ab\0cd", 5)), std::wstring(L"ab\0cd", 5));
}

TEST(utf8, decode_errors) {
    enum kind { not_enough_room, invalid_utf8, invalid_code_point };
    const struct {
        const char* name;
        std::string bytes;
        kind want;
        const char* message;
    } rows[] = {
        {"truncated", "\xE2\x82", not_enough_room, "Not enough space"},
        {"overlong", "\xC0\x80", invalid_utf8, "Invalid UTF-8"},
        {"invalid lead", "\xFF", invalid_utf8, "Invalid UTF-8"},
        {"missing continuation", "\xC3\x28", invalid_utf8, "Invalid UTF-8"},
        {"surrogate", "\xED\xA0\x80", invalid_code_point, "Invalid code point"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", invalid_code_point, "Invalid code point"},
    };
    for (const auto& r : rows) {
        try {
            strings::wstring_from_utf8(r.bytes);
            ADD_FAILURE() << r.name << ": no error";
        } catch (const utf8::not_enough_room& e) {
            EXPECT_EQ(r.want, not_enough_room) << r.name;
            EXPECT_STREQ(e.what(), r.message) << r.name;
        } catch (const utf8::invalid_utf8& e) {
            EXPECT_EQ(r.want, invalid_utf8) << r.name;
            EXPECT_STREQ(e.what(), r.message) << r.name;
            // The reported byte is the lead byte, even where the second byte is at fault. The cast
            // is needed because a signed char would turn 0xFF into -1.
            EXPECT_EQ(e.utf8_octet(), static_cast<uint8_t>(r.bytes[0])) << r.name;
        } catch (const utf8::invalid_code_point& e) {
            EXPECT_EQ(r.want, invalid_code_point) << r.name;
            EXPECT_STREQ(e.what(), r.message) << r.name;
        }
    }
}

TEST(utf8, validation) {
    const struct {
        const char* name;
        std::string bytes;
        bool valid;
    } rows[] = {{"empty", "", true},
                {"ascii", "abc", true},
                {"four byte", "\xF0\x9F\x98\x80", true},
                {"embedded nul", std::string("a\0b", 3), true},
                {"missing continuation", "\xC3\x28", false},
                {"truncated", "\xE2\x82", false},
                {"overlong", "\xC0\x80", false},
                {"surrogate", "\xED\xA0\x80", false},
                {"above U+10FFFF", "\xF4\x90\x80\x80", false}};
    for (const auto& r : rows) {
        EXPECT_EQ(strings::is_valid_utf8(r.bytes), r.valid) << r.name;
        EXPECT_EQ(strings::is_valid_utf8(r.bytes.data(), r.bytes.data() + r.bytes.size()), r.valid) << r.name;
    }
    // Null is invalid, although an empty string is valid.
    EXPECT_FALSE(strings::is_valid_utf8(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(strings::is_valid_utf8(""));
    EXPECT_FALSE(strings::is_valid_utf8("\xC3\x28"));
    EXPECT_TRUE(strings::is_valid_utf8("ok\0\xFF"));  // the pointer form stops at the terminator
}
