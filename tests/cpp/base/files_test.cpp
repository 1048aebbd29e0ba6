/*
 * Checks the file helpers against real files, directories and links. The tests that need entries
 * on disk build them in a temp_dir, call the helper, and mostly confirm the outcome through
 * boost::filesystem, so that a helper does not vouch for itself. The searches answer "" when
 * nothing matches, and tests that depend on PATH set it through env_scope. Failure is reported in
 * different ways, by exception, by return value or not at all, and the tests fix which helper uses
 * which.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <boost/filesystem.hpp>

#include "base/files.h"
#include "tests/cpp/base/test_support.h"

namespace files = quelmar::files;
namespace fs = boost::filesystem;

namespace {

// A file "f", a directory "d", a link "link" to the file and a link "broken" to nothing.
void make_one_entry_of_each_kind(const base_test::temp_dir& dir) {
    // Two tests share these entries. One more file here would also change the list expected by
    // get_filenames_in_directory.
    base_test::touch(dir / "f");
    fs::create_directory(dir / "d");
    fs::create_symlink(dir / "f", dir / "link");
    // The target "gone" is not created, which is what makes this link broken.
    fs::create_symlink(dir / "gone", dir / "broken");
}

}  // namespace

TEST(files, existence) {
    base_test::temp_dir dir;
    make_one_entry_of_each_kind(dir);
    // Links are followed, so a link counts as what it points to and a broken one as nothing. A
    // path below a regular file is an error of its own kind for the system, yet it must give false
    // like a plain missing name.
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
        // Copying char by char into wchar_t is right for ASCII only, so the temporary path must be
        // plain ASCII too.
        EXPECT_EQ(files::file_exists(std::wstring(r.path.begin(), r.path.end())), r.file) << r.name;
        EXPECT_EQ(files::directory_exists(r.path), r.directory) << r.name;
    }
}

TEST(files, non_ascii_names_need_no_utf8_locale) {
    base_test::locale_scope locale("C");
    base_test::temp_dir dir;
    // The two escapes are the UTF-8 bytes of one accented letter. A hex escape runs on while hex
    // digits follow, and here the dot ends it.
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
    // Kept in a variable because both iterators of the wide copy must come from the same string
    // object.
    const std::string w = dir / "w";
    files::delete_file(std::wstring(w.begin(), w.end()));
    EXPECT_FALSE(fs::exists(w));
    // An empty directory is removed as well, and a missing name is no error.
    files::delete_file(dir / "empty");
    EXPECT_FALSE(fs::exists(dir / "empty"));
    EXPECT_NO_THROW(files::delete_file(dir / "missing"));
}

TEST(files, delete_file_failure_throws) {
    base_test::temp_dir dir;
    fs::create_directory(dir / "full");
    base_test::touch(dir / "full/f");
    // Deletion is not recursive: a directory with content is refused by exception and keeps its
    // content.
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
    // PATH is split at colons and the first directory holding a file of that name wins. The row
    // with an empty entry expects no match, so a file called tool in the working directory of the
    // test run could upset it.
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
        // Null unsets PATH while "" leaves it set but empty; both must find nothing.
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
    // The list is split at semicolons. The slash already at the end of b is not doubled, so the
    // result is b/f and not b//f.
    EXPECT_EQ(files::search_directory_list(a + ";" + b + "/", "f"), b + "/f");
    EXPECT_EQ(files::search_directory_list(a, "f"), "");
    EXPECT_EQ(files::search_directory_list("", "f"), "");
    // This search returns the directory itself without its trailing slash.
    EXPECT_EQ(files::search_directory_list_for_directory(dir / "nope" + ";" + b + "/"), b);
    // The result shows neither the empty first entry nor the backslash after a.
    EXPECT_EQ(files::search_directory_list_for_directory(";" + a + "\\;" + a), a);
    EXPECT_EQ(files::search_directory_list_for_directory(dir / "b/f"), "");
    EXPECT_EQ(files::search_directory_list_for_directory(""), "");
    // Here the entries are whole file paths. The directory a and the empty entry are passed over,
    // and b/f is returned as written.
    EXPECT_EQ(files::search_file_list(a + ";;" + b + "/f;"), b + "/f");
    EXPECT_EQ(files::search_file_list(a), "");
}

TEST(files, rename_and_make_directory) {
    base_test::temp_dir dir;
    base_test::touch(dir / "a");
    EXPECT_EQ(files::rename_file(dir / "a", dir / "b"), 0);
    EXPECT_TRUE(fs::exists(dir / "b"));
    // A missing source is reported by the return value -1, not by an exception.
    EXPECT_EQ(files::rename_file(dir / "missing", dir / "c"), -1);

    files::make_directory(dir / "x/y/z");
    EXPECT_TRUE(fs::is_directory(dir / "x/y/z"));
    files::make_directory(dir / "t/");
    EXPECT_TRUE(fs::is_directory(dir / "t"));
    EXPECT_NO_THROW(files::make_directory(dir / "x/y"));  // existing: passed over
    // b is the regular file renamed above, so no directory can be made below it. The failure is
    // silent, and a caller that needs the directory has to check for it afterwards.
    EXPECT_NO_THROW(files::make_directory(dir / "b/under_a_file"));
    EXPECT_FALSE(fs::exists(dir / "b/under_a_file"));
    EXPECT_NO_THROW(files::make_directory(""));
}

TEST(files, file_size) {
    base_test::temp_dir dir;
    base_test::touch(dir / "empty");
    {
        // The inner block closes the stream, so the five bytes are on disk before the size is
        // read.
        std::ofstream out((dir / "five").c_str(), std::ios::binary);
        out << "12345";
    }
    // -1 stands for both a missing file and a directory, which leaves 0 to mean a file that is
    // really empty.
    const struct {
        const char* name;
        std::string path;
        int64_t want;
    } rows[] = {{"missing", dir / "none", -1}, {"directory", dir.str(), -1}, {"empty", dir / "empty", 0},
                {"five bytes", dir / "five", 5}};
    for (const auto& r : rows) EXPECT_EQ(files::file_size(r.path), r.want) << r.name;

    FILE* f = std::fopen((dir / "five").c_str(), "rb");
    // ASSERT stops the test here, because seeking on a null FILE would crash.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(files::fseek64(f, 3, SEEK_SET), 0);
    EXPECT_EQ(files::ftell64(f), 3);
    std::fclose(f);
}

TEST(files, files_different_is_not_available) {
    const char* const message = "files_different not implemented in unix yet.";
    try {
        // Neither "a" nor "b" has to exist, as the call throws whatever they are. The narrow and
        // the path overload give the same message.
        files::files_different(std::string("a"), std::string("b"));
        ADD_FAILURE() << "narrow: no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), message);
    }
    try {
        files::files_different(fs::path("a"), fs::path("b"));
        ADD_FAILURE() << "path: no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

TEST(files, first_available_numbered_file) {
    base_test::temp_dir dir;
    const std::string out = dir / "out.exr";
    // A free name comes back unchanged. Once it is taken, the number goes before the extension:
    // out1.exr exists as well, so the answer is out2.exr.
    EXPECT_EQ(files::first_available_numbered_file(out), out);
    base_test::touch(out);
    base_test::touch(dir / "out1.exr");
    EXPECT_EQ(files::first_available_numbered_file(out), dir / "out2.exr");
    EXPECT_EQ(files::first_available_numbered_file(out, 0), dir / "out2.exr");
    // With 1 to 9 taken the number simply grows to two digits, since no padding was asked for.
    for (int i = 2; i <= 9; ++i) base_test::touch(dir / ("out" + std::to_string(i) + ".exr"));
    EXPECT_EQ(files::first_available_numbered_file(out), dir / "out10.exr");

    // With a width of 4 the count starts at 0000, whereas the unpadded count starts at 1. The
    // unpadded files do not matter, as their names differ.
    EXPECT_EQ(files::first_available_numbered_file(out, 4), dir / "out0000.exr");
    base_test::touch(dir / "out0000.exr");
    fs::create_directory(dir / "out0001.exr");  // a directory does not take the name
    // Only files block a name, so the returned path can be that of an existing directory.
    EXPECT_EQ(files::first_available_numbered_file(out, 4), dir / "out0001.exr");
    const std::string wout = out;
    EXPECT_EQ(files::first_available_numbered_file(std::wstring(wout.begin(), wout.end()), 4),
              [&] { const std::string s = dir / "out0001.exr"; return std::wstring(s.begin(), s.end()); }());
}

TEST(files, rename_to_backup) {
    base_test::temp_dir dir;
    fs::create_directory(dir / "r.d");
    // The rows build on each other: the second backup gets the number 1 because the first row left
    // shot_old.exr behind. In the last row the dot belongs to the directory r.d, so the suffix
    // goes at the end of the name and not before ".d".
    const struct {
        const char* name;
        const char* file;
        const char* backup;
    } rows[] = {{"first backup", "shot.exr", "shot_old.exr"},
                {"second backup", "shot.exr", "shot_old1.exr"},
                {"dot in directory", "r.d/noext", "r.d/noext_old"}};
    for (const auto& r : rows) {
        base_test::touch(dir / r.file);
        files::rename_to_backup(dir / r.file, "old");
        EXPECT_FALSE(fs::exists(dir / r.file)) << r.name;
        EXPECT_TRUE(fs::is_regular_file(dir / r.backup)) << r.name;
    }
}

TEST(files, add_to_path) {
    // A separator is added only after existing text. An empty entry in PATH means the current
    // directory, so ":/opt" would search one place too many.
    const struct {
        const char* name;
        const char* before;  // null: unset
        const char* want;
    } rows[] = {{"unset", nullptr, "/opt"}, {"empty", "", "/opt"}, {"appended", "/bin", "/bin:/opt"}};
    for (const auto& r : rows) {
        base_test::env_scope path("PATH", r.before);
        files::add_to_path("/opt");
        EXPECT_STREQ(std::getenv("PATH"), r.want) << r.name;
    }
}

TEST(files, get_filenames_in_directory) {
    base_test::temp_dir dir;
    make_one_entry_of_each_kind(dir);
    std::vector<std::string> names{"stale"};
    files::get_filenames_in_directory(dir.str(), names);
    // The system lists a directory in no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    // Names come without their directory. The link to a file counts; the directory and the broken
    // link do not.
    EXPECT_EQ(names, (std::vector<std::string>{"f", "link"}));

    const std::string missing = dir / "missing";
    names = {"stale"};
    try {
        files::get_filenames_in_directory(missing, names);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // filesystem_error derives from runtime_error and would be caught here too, so the exact
        // text is what tells the two apart.
        EXPECT_EQ(e.what(), "files::get_filenames_in_directory(): Directory does not exist: " + missing);
    }
    // The old content is gone even though the call threw. A caller that wants to keep its list on
    // failure must pass a copy.
    EXPECT_TRUE(names.empty());
    EXPECT_THROW(files::get_filenames_in_directory(dir / "f", names), fs::filesystem_error);
}

TEST(files, find_file_in_search_path) {
    base_test::temp_dir dir;
    fs::create_directories(dir / "a/fonts");
    fs::create_directory(dir / "b");
    base_test::touch(dir / "b/config.ocio");
    const std::string a = dir / "a", b = dir / "b";
    // Colons and semicolons both separate entries, and a backslash at the end of a directory
    // becomes the joining slash. Unlike search_path, this search accepts a directory as a match,
    // as the fonts row shows.
    const struct {
        const char* name;
        std::string search;
        const char* file;
        std::string want;
    } rows[] = {{"second directory", a + ":" + b, "config.ocio", b + "/config.ocio"},
                {"semicolons and backslashes", a + ";" + b + "\\", "config.ocio", b + "/config.ocio"},
                {"a directory counts", a + ";" + b, "fonts", a + "/fonts"},
                {"no match", a, "config.ocio", ""},
                {"empty search path", "", "config.ocio", ""}};
    // The file comes first and the list second, the reverse of search_directory_list.
    for (const auto& r : rows) EXPECT_EQ(files::find_file_in_search_path(r.file, r.search), r.want) << r.name;
}
