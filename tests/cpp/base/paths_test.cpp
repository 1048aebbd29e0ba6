/*
 * Checks the path helpers, which for the most part turn one text into another without needing the
 * file to exist. Many rows run through both the narrow and the wide overload, with wide converting
 * the input and the expected text. Where the two overloads follow different rules, as for
 * extensions, the row holds a separate expected value for each. Results generally use forward
 * slashes even when the input has backslashes.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/paths.h"
#include "base/sequence_numbers.h"
#include "tests/cpp/base/test_support.h"

namespace files = quelmar::files;

namespace {

// Widens char by char, which is right for ASCII only. Tests with other letters use wide literals
// instead.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

TEST(paths, slashes_and_separators) {
    EXPECT_EQ(files::forward_slashes(std::string("a\\b\\c")), "a/b/c");
    EXPECT_EQ(files::forward_slashes(std::wstring(L"a\\b\\c")), L"a/b/c");
    EXPECT_EQ(files::backward_slashes(std::string("a/b")), "a\\b");
    EXPECT_EQ(files::backward_slashes(std::wstring(L"a/b")), L"a\\b");
    // Only a forward slash counts as a trailing separator, so "dir\" still gets one. Empty text
    // stays empty, because a lone "/" would name the root.
    const struct {
        const char* in;
        const char* want;
    } rows[] = {{"", ""}, {"dir", "dir/"}, {"dir/", "dir/"}, {"dir\\", "dir\\/"}};
    for (const auto& r : rows) {
        EXPECT_EQ(files::ensure_trailing_pathseparator(std::string(r.in)), r.want) << r.in;
        EXPECT_EQ(files::ensure_trailing_pathseparator(wide(r.in)), wide(r.want)) << r.in;
    }
}

TEST(paths, normalized_directory_name) {
    // Backslashes become slashes, and then each pair of slashes shrinks to one in a single pass.
    // Three slashes are a pair and one left over, which makes two, and four also make two. Dots
    // are not resolved.
    const struct {
        const char* in;
        const char* want;
    } rows[] = {{"D:\\renders\\\\shot", "D:/renders/shot"}, {"a//b", "a/b"},     {"a///b", "a//b"},
                {"a////b", "a//b"},                          {"/a/b/", "/a/b/"}, {"./a/../b", "./a/../b"},
                {"", ""}};
    for (const auto& r : rows) {
        EXPECT_EQ(files::normalized_directory_name(std::string(r.in)), r.want) << r.in;
        EXPECT_EQ(files::normalized_directory_name(wide(r.in)), wide(r.want)) << r.in;
    }
}

TEST(paths, extension_from_path) {
    // The narrow overload cuts at the last dot of the whole text, so "/a.d/b" yields ".d/b". The
    // wide one looks at the file name alone and treats "." and ".." as having no extension.
    const struct {
        const char* in;
        const char* narrow;  // the whole text is searched
        const char* wide;    // the file name only
    } rows[] = {{"/a/b.tar.gz", ".gz", ".gz"}, {"/a.d/b", ".d/b", ""},   {"b", "", ""},
                {"D:\\x\\y.EXR", ".EXR", ".EXR"}, {"/a/..", ".", ""},    {"/a/.", ".", ""},
                {"", "", ""},                  {"shot.", ".", "."}};
    for (const auto& r : rows) {
        EXPECT_EQ(files::extension_from_path(std::string(r.in)), r.narrow) << r.in;
        EXPECT_EQ(files::extension_from_path(wide(r.in)), wide(r.wide)) << r.in;
    }
}

TEST(paths, wide_overloads_keep_non_ascii_text) {
    // Must stay alive while the rows are built, since the calls under test run in the
    // initialisers.
    base_test::path_locale_scope utf8;
    const std::wstring path = L"/r/caf\u00e9/\u20ac\U0001F600.0001.exr";
    const struct {
        const char* name;
        std::wstring got, want;
    } rows[] = {
        {"directory", files::directory_from_path(path), L"/r/caf\u00e9"},
        {"file name", files::filename_from_path(path), L"\u20ac\U0001F600.0001.exr"},
        {"base name", files::basename_from_path(path), L"\u20ac\U0001F600.0001"},
        {"extension", files::extension_from_path(path), L".exr"},
        {"new file name", files::replace_filename(path, L"\u00fc.dpx"), L"/r/caf\u00e9/\u00fc.dpx"},
        {"sequence number", files::replace_sequence_number(path, 12, -1), L"/r/caf\u00e9/\u20ac\U0001F600.0012.exr"},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.name;
}

TEST(paths, to_tstring_is_the_native_text) {
    // In the "C" locale a conversion of these bytes could fail or change them. The text must come
    // out byte for byte as it went in.
    base_test::locale_scope locale("C");
    const std::string utf8 = "/r/caf\xC3\xA9/\xE2\x82\xAC.exr";
    EXPECT_EQ(files::to_tstring(boost::filesystem::path(utf8)), utf8);
    EXPECT_EQ(files::to_tstring(boost::filesystem::path()), "");
}

TEST(paths, clean_directory_name) {
    // Each character has its own pass over the text. With "x.y" the slash pass turns "a/b" into
    // "ax.yb", and the later dot pass replaces the inserted dot, giving "axx.yyb". A replacement
    // that holds a cleaned character can therefore grow.
    const struct {
        const char* name;
        const char* in;
        const char* replacement;
        const char* want;
    } rows[] = {{"underscores", "my dir/shot.2", "_", "my_dir_shot_2"},
                {"all twelve deleted", "a/b\\c d.e\tf?g\"h:i>j<k|l\nm", "", "abcdefghijklm"},
                {"later passes see inserted text", "a/b", "x.y", "axx.yyb"},
                {"nothing to clean", "plain", "_", "plain"}};
    for (const auto& r : rows) EXPECT_EQ(files::clean_directory_name(r.in, r.replacement), r.want) << r.name;
}

TEST(paths, strict_path_name) {
    // Blanks, tabs and quotes are stripped from both ends, and quotes inside the text go as well.
    // Inner blanks stay, and slashes are then normalised.
    const struct {
        const char* name;
        const char* in;
        const char* want;
    } rows[] = {{"quotes and blanks", "  \"/mnt/a b\"\t", "/mnt/a b"},
                {"only blanks tabs quotes", " \t\"\" \t", ""},
                {"normalised", "\"C:\\x\\\\y\"", "C:/x/y"},
                {"inner quote removed", "a\"b", "ab"}};
    for (const auto& r : rows) {
        EXPECT_EQ(files::strict_path_name(std::string(r.in)), r.want) << r.name;
        EXPECT_EQ(files::strict_path_name(wide(r.in)), wide(r.want)) << r.name;
    }
}

TEST(paths, directory_file_and_base_names) {
    // Only the last extension is cut, so "b.tar.gz" has the base name "b.tar". A name such as
    // ".hidden" is all extension and leaves an empty base name. A path ending in a slash has "."
    // as its file name.
    const struct {
        const char* in;
        const char* directory;
        const char* filename;
        const char* basename;
    } rows[] = {{"/a/b.tar.gz", "/a", "b.tar.gz", "b.tar"}, {"/a/.hidden", "/a", ".hidden", ""},
                {"b.exr", "", "b.exr", "b"},               {"/a/b/", "/a/b", ".", ""},
                {"D:\\x\\y.exr", "D:/x", "y.exr", "y"},     {"/a/noext", "/a", "noext", "noext"},
                {"", "", "", ""}};
    for (const auto& r : rows) {
        EXPECT_EQ(files::directory_from_path(std::string(r.in)), r.directory) << r.in;
        EXPECT_EQ(files::directory_from_path(wide(r.in)), wide(r.directory)) << r.in;
        EXPECT_EQ(files::filename_from_path(std::string(r.in)), r.filename) << r.in;
        EXPECT_EQ(files::filename_from_path(wide(r.in)), wide(r.filename)) << r.in;
        EXPECT_EQ(files::basename_from_path(std::string(r.in)), r.basename) << r.in;
        EXPECT_EQ(files::basename_from_path(wide(r.in)), wide(r.basename)) << r.in;
    }
    EXPECT_EQ(files::basename_from_path_p(boost::filesystem::path("/a/b.tar.gz")), "b.tar");
    EXPECT_EQ(files::basename_from_path_p_w(boost::filesystem::path("/a/.hidden")), L"");
}

TEST(paths, extension_iequals) {
    // The second text must bring its own dot: "exr" does not match ".exr". An empty one matches a
    // name without extension, and the whole extension has to agree, so ".ex" is no match.
    const struct {
        const char* s;
        const char* ext;
        bool narrow, wide;
    } rows[] = {{"shot.EXR", ".exr", true, true},
                {"shot.exr", "exr", false, false},
                {"shot.exr", ".EXR", true, true},
                {"/a.EXR/b", ".exr/b", true, false},  // the narrow rule searches directories too
                {"shot", "", true, true},
                {"shot.ex", ".exr", false, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(files::extension_iequals(std::string(r.s), std::string(r.ext)), r.narrow) << r.s << " " << r.ext;
        EXPECT_EQ(files::extension_iequals(wide(r.s), wide(r.ext)), r.wide) << r.s << " " << r.ext;
    }
}

TEST(paths, replace_parts) {
    // One argument serves both functions, as the new extension and as the new file name. No dot is
    // supplied for an extension, so "b.exr" with "c.png" becomes "bc.png".
    const struct {
        const char* name;
        const char* in;
        const char* arg;
        const char* extension;  // replace_extension
        const char* filename;   // replace_filename
    } rows[] = {{"double extension", "/a/b.tar.gz", ".png", "/a/b.tar.png", "/a/.png"},
                {"backslashes", "D:\\a\\b.exr", ".png", "D:/a/b.png", "D:/a/.png"},
                {"relative", "b.exr", "c.png", "bc.png", "c.png"},
                {"no extension", "/a/b", ".exr", "/a/b.exr", "/a/.exr"}};
    for (const auto& r : rows) {
        EXPECT_EQ(files::replace_extension(std::string(r.in), std::string(r.arg)), r.extension) << r.name;
        EXPECT_EQ(files::replace_extension(wide(r.in), wide(r.arg)), wide(r.extension)) << r.name;
        EXPECT_EQ(files::replace_filename(std::string(r.in), std::string(r.arg)), r.filename) << r.name;
        EXPECT_EQ(files::replace_filename(wide(r.in), wide(r.arg)), wide(r.filename)) << r.name;
    }
    EXPECT_EQ(files::replace_filename(std::string("/a/b.exr"), std::string("c.png")), "/a/c.png");
    // Slashes are converted in the original path only; the new name goes in as given.
    EXPECT_EQ(files::replace_filename(std::string("/a/b.exr"), std::string("x\\c.png")), "/a/x\\c.png");
    EXPECT_EQ(files::replace_directory("/a/b.exr", "/x/y"), "/x/y/b.exr");
    EXPECT_EQ(files::replace_directory("D:\\a\\b.exr", "E:\\x\\\\y"), "E:/x/y/b.exr");
    // An empty directory adds no leading slash, so the result stays relative.
    EXPECT_EQ(files::replace_directory("b.exr", ""), "b.exr");
    EXPECT_EQ(files::replace_extension_p(boost::filesystem::path("/a/b.exr"), std::wstring(L".dpx")).native(),
              "/a/b.dpx");
}

TEST(paths, make_relative_path) {
    // Elements shared with the base are dropped and each one left in the base becomes "..": from
    // "/a/b" to "/a/x/y" only "b" is left, which gives "../x/y". A trailing slash on the base
    // counts as one more element, so "/a/b/" to "/a/b/c" gives "../c". A relative path against an
    // absolute base fails and stays as it was.
    const struct {
        const char* name;
        const char* base;
        const char* path;
        bool done;
        const char* want;
    } rows[] = {
        {"below base", "/a/b", "/a/b/c/d.exr", true, "c/d.exr"},
        {"beside base", "/a/b", "/a/x/y", true, "../x/y"},
        {"base itself", "/a/b", "/a/b", true, "."},
        {"dot and dot-dot folded", "/a/b", "/a/./b/../b/c", true, "c"},
        {"base with trailing slash", "/a/b/", "/a/b/c", true, "../c"},
        {"relative against absolute", "/a", "b/c", false, "b/c"},
        {"name then dot-dot is dot", ".", "a/..", true, "."},
        {"leading dot-dot stays", "..", "../a", true, "a"},
        {"root dot-dot stays", "/", "/..", true, ".."},
        {"inner dot dropped", "a", "a/./b", true, "b"},
        {"leading dot stays", ".", "./a", true, "a"},
        {"dot-dot after dot-dot stays", "../..", "../../x", true, "x"},
    };
    for (const auto& r : rows) {
        // The call rewrites its second argument, so it needs a copy. The wide copy below starts
        // from r.path again, because path has changed by then.
        std::string path = r.path;
        EXPECT_EQ(files::make_relative_path(std::string(r.base), path), r.done) << r.name;
        EXPECT_EQ(path, r.want) << r.name;
        std::wstring wpath = wide(r.path);
        EXPECT_EQ(files::make_relative_path(wide(r.base), wpath), r.done) << r.name;
        EXPECT_EQ(wpath, wide(r.want)) << r.name;
    }
}

TEST(paths, platform_stubs) {
    EXPECT_TRUE(files::get_program_files_folders().empty());
    // Even an empty name throws, so callers on this platform need a handler whatever they pass.
    for (const char* s : {"", "/a", "//server/share"}) {
        try {
            files::get_universal_name(s);
            ADD_FAILURE() << s << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "files::get_universal_name():  This method is not yet implemented!") << s;
        }
    }
}

TEST(paths, to_unix_style_search_path) {
    // Drive colons survive while the semicolon between two Windows paths becomes a colon. Not
    // every semicolon is converted: "a;b;c" gives "a;b:c", so the result can still hold some. One
    // separator at the end is dropped, which turns ":" into "" and "::" into ":".
    const struct {
        const char* in;
        const char* want;
    } rows[] = {{"/usr/bin;/opt/bin", "/usr/bin:/opt/bin"},
                {"/a::/b;", "/a:/b"},
                {"D:\\x;E:\\y", "D:\\x:E:\\y"},
                {"a;b;c", "a;b:c"},
                {";;a", ";a"},
                {":", ""},
                {"::", ":"},
                {";;;", ";;"},
                {"", ""}};
    for (const auto& r : rows) EXPECT_EQ(files::to_unix_style_search_path(r.in), r.want) << r.in;
}
