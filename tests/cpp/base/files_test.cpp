#include <gtest/gtest.h>

#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include "base/files.h"
#include "test_support.h"

namespace files = quelmar::files;
namespace fs = boost::filesystem;

TEST(files, existence) {
    base_test::temp_dir dir;
    base_test::touch(dir / "f");
    fs::create_directory(dir / "d");
    fs::create_symlink(dir / "f", dir / "link");
    fs::create_symlink(dir / "gone", dir / "broken");
    const struct {
        const char* name;
        std::string path;
        bool file, directory;
    } rows[] = {{"regular file", dir / "f", true, false},       {"directory", dir / "d", false, true},
                {"link to file", dir / "link", true, false},    {"broken link", dir / "broken", false, false},
                {"missing", dir / "none", false, false},        {"below a file", dir / "f/x", false, false},
                {"missing parent", dir / "no/x", false, false}, {"empty", "", false, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(files::file_exists(r.path), r.file) << r.name;
        EXPECT_EQ(files::file_exists(std::wstring(r.path.begin(), r.path.end())), r.file) << r.name;
        EXPECT_EQ(files::directory_exists(r.path), r.directory) << r.name;
    }
}

TEST(files, non_ascii_names_need_no_utf8_locale) {
    base_test::locale_scope locale("C");
    base_test::temp_dir dir;
    const std::string name = dir / "caf\xC3\xA9.exr";
    base_test::touch(name);
    EXPECT_TRUE(files::file_exists(name));
    files::delete_file(name);
    EXPECT_FALSE(fs::exists(fs::path(name)));
}

TEST(files, delete_file) {
    base_test::temp_dir dir;
    base_test::touch(dir / "f");
    base_test::touch(dir / "w");
    fs::create_directory(dir / "empty");
    files::delete_file(dir / "f");
    EXPECT_FALSE(fs::exists(dir / "f"));
    const std::string w = dir / "w";
    files::delete_file(std::wstring(w.begin(), w.end()));
    EXPECT_FALSE(fs::exists(w));
    files::delete_file(dir / "empty");
    EXPECT_FALSE(fs::exists(dir / "empty"));
    EXPECT_NO_THROW(files::delete_file(dir / "missing"));
}

TEST(files, delete_file_failure_throws) {
    base_test::temp_dir dir;
    fs::create_directory(dir / "full");
    base_test::touch(dir / "full/f");
    EXPECT_THROW(files::delete_file(dir / "full"), fs::filesystem_error);
    EXPECT_TRUE(fs::exists(dir / "full/f"));
}

TEST(files, search_path) {
    base_test::temp_dir dir;
    fs::create_directory(dir / "one");
    fs::create_directory(dir / "two");
    fs::create_directory(dir / "one/tool");  // a directory of that name is no match
    base_test::touch(dir / "two/tool");
    const std::string one = dir / "one", two = dir / "two";
    const struct {
        const char* name;
        bool set;
        std::string path;
        std::string want;
    } rows[] = {
        {"second directory", true, one + ":" + two, two + "/tool"},
        {"trailing slash kept", true, one + ":" + two + "/", two + "/tool"},
        {"empty entry is the current directory", true, ":" + one, ""},
        {"not present", true, one, ""},
        {"empty", true, "", ""},
        {"unset", false, "", ""},
    };
    for (const auto& r : rows) {
        base_test::env_scope path("PATH", r.set ? r.path.c_str() : nullptr);
        EXPECT_EQ(files::search_path("tool"), r.want) << r.name;
    }
}

TEST(files, search_lists) {
    base_test::temp_dir dir;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    base_test::touch(dir / "b/f");
    const std::string a = dir / "a", b = dir / "b";
    EXPECT_EQ(files::search_directory_list(a + ";" + b + "/", "f"), b + "/f");
    EXPECT_EQ(files::search_directory_list(a, "f"), "");
    EXPECT_EQ(files::search_directory_list("", "f"), "");
    EXPECT_EQ(files::search_directory_list_for_directory(dir / "nope" + ";" + b + "/"), b);
    EXPECT_EQ(files::search_directory_list_for_directory(";" + a + "\\;" + a), a);
    EXPECT_EQ(files::search_directory_list_for_directory(dir / "b/f"), "");
    EXPECT_EQ(files::search_directory_list_for_directory(""), "");
    EXPECT_EQ(files::search_file_list(a + ";;" + b + "/f;"), b + "/f");
    EXPECT_EQ(files::search_file_list(a), "");
}
