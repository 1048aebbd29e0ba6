/*
 * Checks how a trailing number is read from, written to and stepped in a file name. Each test
 * walks a table of names, and apart from the first test sends them through narrow, wide or boost
 * path overloads that must agree. The number is the digit run that ends the stem, and a minus sign
 * before it belongs to it; splitting, extracting, replacing and incrementing all rest on that
 * reading. The tests share no state, so rows can be added freely, and failed checks on rows print
 * the input name.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "base/paths.h"

namespace files = quelmar::files;
namespace fs = boost::filesystem;

namespace {

// Widens byte by byte, which is right for ASCII text only; a row with multibyte characters would
// need a real decoder here.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

const char* const no_number_prefix =
    "extract_sequence_number: Unsuccessfully tried to extract a sequence number from the filename ";

}  // namespace

TEST(sequence_numbers, has_sequence_number) {
    // The last dot of the final component ends the stem, so in "dir/.5" the 5 is extension and the
    // stem is empty. Digits in a directory, as in "a7.b/c", don't count, and a backslash separates
    // components just as a slash does.
    const struct {
        const char* s;
        bool want;
    } rows[] = {{"shot0001.exr", true}, {"shot.exr", false}, {"shot0001", true},     {"5.exr", true},
                {".exr", false},        {"dir/.5", false},   {"seq.d/frame7", true}, {"seq.d\\frame7", true},
                {"", false},            {"a7.b/c", false}};
    for (const auto& r : rows) EXPECT_EQ(files::has_sequence_number(r.s), r.want) << r.s;
}

TEST(sequence_numbers, split_sequence_path) {
    // The digit count includes the minus sign: "take-12.dpx" gives 3 and -12. A minus with no
    // digits after it stays in the prefix. The split is made at the last dot of the whole text,
    // even inside a directory, so "/seq.d/frame" has the extension ".d/frame".
    const struct {
        const char* in;
        const char* prefix;
        int digits, number;
        const char* extension;
    } rows[] = {{"render_0042.exr", "render_", 4, 42, ".exr"},
                {"take-12.dpx", "take", 3, -12, ".dpx"},
                {"shot.exr", "shot", 0, 0, ".exr"},
                {"0099", "", 4, 99, ""},
                {"/seq.d/frame", "/seq", 0, 0, ".d/frame"},
                {"", "", 0, 0, ""},
                {".exr", "", 0, 0, ".exr"},
                {"a-.exr", "a-", 0, 0, ".exr"},
                {"-7", "", 2, -7, ""}};
    for (const auto& r : rows) {
        // The outputs start with junk values so that rows expecting empty text or zero fail if the
        // function leaves an output unwritten.
        std::string prefix = "x", extension = "x";
        int digits = -5, number = -5;
        files::split_sequence_path(std::string(r.in), prefix, digits, number, extension);
        EXPECT_EQ(prefix, r.prefix) << r.in;
        EXPECT_EQ(digits, r.digits) << r.in;
        EXPECT_EQ(number, r.number) << r.in;
        EXPECT_EQ(extension, r.extension) << r.in;

        std::wstring wprefix, wextension;
        files::split_sequence_path(wide(r.in), wprefix, digits, number, wextension);
        EXPECT_EQ(wprefix, wide(r.prefix)) << r.in;
        EXPECT_EQ(wextension, wide(r.extension)) << r.in;

        fs::path pprefix;
        files::split_sequence_path(fs::path(r.in), pprefix, digits, number, extension);
        EXPECT_EQ(pprefix.native(), r.prefix) << r.in;
        EXPECT_EQ(extension, r.extension) << r.in;
        // The extension's character type is independent of the path argument, so a path is also
        // split into a wide extension.
        files::split_sequence_path(fs::path(r.in), pprefix, digits, number, wextension);
        EXPECT_EQ(pprefix.native(), r.prefix) << r.in;
        EXPECT_EQ(wextension, wide(r.extension)) << r.in;
        EXPECT_EQ(number, r.number) << r.in;
    }
}

TEST(sequence_numbers, extract_sequence_number) {
    // A number in a directory is not used: "/r.7/shot.exr" is an error, although its path holds a
    // 7. In the last row the error text has backslashes turned into slashes and the doubled one
    // collapsed.
    const struct {
        const char* in;
        int want;
        const char* error;  // the quoted path, or null when a number is found
    } rows[] = {{"take-0012.exr", -12, nullptr},
                {"0001", 1, nullptr},
                {"/r/shot_0099.exr", 99, nullptr},
                {"/r.7/shot.exr", 0, "/r.7/shot.exr"},
                {"shot.exr", 0, "shot.exr"},
                {".exr", 0, ".exr"},
                {"D:\\r\\\\shot.exr", 0, "D:/r/shot.exr"}};
    for (const auto& r : rows) {
        for (int overload = 0; overload < 3; ++overload) {
            try {
                const int got = overload == 0   ? files::extract_sequence_number(std::string(r.in))
                                : overload == 1 ? files::extract_sequence_number(wide(r.in))
                                                : files::extract_sequence_number(fs::path(r.in));
                // Reached when nothing was thrown, so a row that names an error fails here.
                EXPECT_EQ(r.error, nullptr) << r.in << " overload " << overload;
                EXPECT_EQ(got, r.want) << r.in << " overload " << overload;
            } catch (const std::runtime_error& e) {
                // Has to be an ASSERT: a std::string is built from the error text below, which
                // must not happen with a null pointer.
                ASSERT_NE(r.error, nullptr) << r.in << " overload " << overload << ": " << e.what();
                // The path overload quotes its path as given, the text overloads the normalised text.
                const std::string quoted = overload == 2 ? r.in : r.error;
                // The inner parentheses make a std::string first; without them two char pointers
                // would be added, which doesn't compile.
                EXPECT_EQ(e.what(), no_number_prefix + ("\"" + quoted + "\"")) << r.in << " overload " << overload;
            }
        }
    }
}

TEST(sequence_numbers, replace_sequence_number) {
    // A width of -1 replaces the number and keeps its width, or uses four digits where there is
    // none. A width of zero or more leaves an existing number alone and appends: "shot0005.exr"
    // with 7 and 4 becomes "shot00050007.exr". Width 0 changes nothing, a number too long for its
    // width is not cut, and a minus sign takes up one place, so -3 in width 4 is "-003".
    const struct {
        const char* in;
        long value;
        int width;
        const char* want;
    } rows[] = {
        {"shot.exr", 7, 4, "shot0007.exr"},
        {"shot0005.exr", 7, -1, "shot0007.exr"},
        {"shot_12.exr", 3, -1, "shot_03.exr"},
        {"shot.exr", 7, -1, "shot0007.exr"},
        {"shot0005.exr", 7, 4, "shot00050007.exr"},
        {"take-005.exr", 7, -1, "take0007.exr"},
        {"take-005.exr", -7, -1, "take-007.exr"},
        {"shot.exr", 12345, 3, "shot12345.exr"},
        {"/r/shot.exr", 9, 0, "/r/shot.exr"},
        {"/r/noext", 1, 2, "/r/noext01"},
        {"/r.d/shot", 5, 2, "/r.d/shot05"},
        {"D:\\r\\shot.exr", 1, 3, "D:/r/shot001.exr"},
        {"shot.exr", -3, 4, "shot-003.exr"},
        {"shot.exr", 4294967298L, 4, "shot0002.exr"},  // the low 32 bits
        {"shot.exr", INT_MIN, 1, "shot-2147483648.exr"},
        {"shot.exr", INT_MAX, 12, "shot002147483647.exr"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(files::replace_sequence_number(std::string(r.in), r.value, r.width), r.want) << r.in;
        EXPECT_EQ(files::replace_sequence_number(wide(r.in), r.value, r.width), wide(r.want)) << r.in;
    }
    // The old width is a minimum: 10 doesn't fit the one digit of "b_9" and widens the name.
    EXPECT_EQ(files::replace_sequence_number(fs::path("a/b_9.exr"), 10, -1).native(), "a/b_10.exr");
}

TEST(sequence_numbers, increment_sequence_number) {
    // The old width, minus sign included, is kept as a minimum: "-1" is two characters wide, so
    // its successor 0 is written "00". Incrementing INT_MAX is expected to wrap to INT_MIN.
    const struct {
        const char* in;
        const char* want;
    } rows[] = {{"shot_0099.exr", "shot_0100.exr"},
                {"shot_99.exr", "shot_100.exr"},
                {"take-1.exr", "take00.exr"},
                {"/r/f7", "/r/f8"},
                {"big2147483647.exr", "big-2147483648.exr"}};
    for (const auto& r : rows) {
        EXPECT_EQ(files::increment_sequence_number(std::string(r.in)), r.want) << r.in;
        EXPECT_EQ(files::increment_sequence_number(fs::path(r.in)).native(), r.want) << r.in;
    }
    // A name without a number is refused, not given a first number, and the message is the one
    // extract_sequence_number uses.
    try {
        files::increment_sequence_number(std::string("shot.exr"));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), std::string(no_number_prefix) + "\"shot.exr\"");
    }
}
