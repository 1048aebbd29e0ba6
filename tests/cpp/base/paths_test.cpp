#include <gtest/gtest.h>

#include <string>

#include "base/paths.h"
#include "test_support.h"

namespace files = quelmar::files;

namespace {

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

TEST(paths, slashes_and_separators) {
    EXPECT_EQ(files::forward_slashes(std::string("a\\b\\c")), "a/b/c");
    EXPECT_EQ(files::forward_slashes(std::wstring(L"a\\b\\c")), L"a/b/c");
    EXPECT_EQ(files::backward_slashes(std::string("a/b")), "a\\b");
    EXPECT_EQ(files::backward_slashes(std::wstring(L"a/b")), L"a\\b");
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

TEST(paths, to_tstring_is_the_native_text) {
    base_test::locale_scope locale("C");
    const std::string utf8 = "/r/caf\xC3\xA9/\xE2\x82\xAC.exr";
    EXPECT_EQ(files::to_tstring(boost::filesystem::path(utf8)), utf8);
    EXPECT_EQ(files::to_tstring(boost::filesystem::path()), "");
}
