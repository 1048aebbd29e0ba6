/*
 * Checks splitting of search paths, trimming and substring replacement with small tables of
 * literal cases. Trimming and replacement are run on narrow and wide strings alike, with the wide
 * text made from the narrow row byte by byte, so rows must stay ASCII.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings.h"

namespace strings = quelmar::strings;

TEST(strings, split_search_path) {
    using list = std::vector<std::string>;
    // Both ':' and ';' split, except at index one of the text or of a piece, which keeps "D:/a"
    // whole. In "::a" the first colon closes an empty piece, which is dropped, and the second is
    // at index one of the text, so it stays as part of ":a".
    const struct {
        const char* name;
        const char* value;
        list want;
    } rows[] = {
        {"unix", "/usr/share:/opt/x", {"/usr/share", "/opt/x"}},
        {"drive letters", "D:/a;E:/b", {"D:/a", "E:/b"}},
        {"colon after first character", "a:b:c", {"a:b", "c"}},
        {"semicolon after first character", "a;b;c", {"a;b", "c"}},
        {"mixed separators", "x;:y", {"x;", "y"}},
        {"empty pieces vanish", "/a::/b;", {"/a", "/b"}},
        {"lone separator", ":", {}},
        {"separator at index one opens", "::a", {":a"}},
        {"three colons", ":::", {"::"}},
        {"three semicolons", ";;;", {";;"}},
        {"empty", "", {}},
    };
    for (const auto& r : rows) {
        // Needs to be fresh for every row, because the function appends to the list it is given.
        list pieces;
        strings::split_search_path(r.value, pieces);
        EXPECT_EQ(pieces, r.want) << r.name;
    }
}

TEST(strings, split_search_path_appends) {
    std::vector<std::string> pieces{"kept"};
    strings::split_search_path("/a:/b", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"kept", "/a", "/b"}));
}

TEST(strings, trim_blanks_and_tabs_only) {
    const struct {
        const char* name;
        const char* in;
        const char* want;
    } rows[] = {{"both ends", " \t a b\t ", "a b"},
                {"nothing to trim", "ab", "ab"},
                {"only blanks", " \t\t ", ""},
                {"empty", "", ""},
                {"newline stays", "\na\n", "\na\n"}};
    for (const auto& r : rows) {
        EXPECT_EQ(strings::trim(std::string(r.in)), r.want) << r.name;
        const std::string in(r.in), want(r.want);
        EXPECT_EQ(strings::trim(std::wstring(in.begin(), in.end())), std::wstring(want.begin(), want.end())) << r.name;
    }
}

TEST(strings, replace_never_searches_inserted_text) {
    const struct {
        const char* name;
        const char* in;
        const char* what;
        const char* with;
        const char* want;
    } rows[] = {{"double slashes", "a//b", "//", "/", "a/b"},
                {"runs halve", "a////b", "//", "/", "a//b"},
                {"replacement holds the searched text", "aa", "a", "aa", "aaaa"},
                {"deletion", "x\"y\"", "\"", "", "xy"},
                {"no match", "abc", "z", "y", "abc"}};
    for (const auto& r : rows) {
        // The replacement works in place, so it gets a copy. The scan resumes behind the inserted
        // text: "a////b" becomes "a//b" and is not reduced again, and replacing "a" with "aa"
        // comes to an end.
        std::string s(r.in);
        strings::detail::string_replace(s, r.what, r.with);
        EXPECT_EQ(s, r.want) << r.name;
        const std::string in(r.in), what(r.what), with(r.with), want(r.want);
        std::wstring w(in.begin(), in.end());
        strings::detail::string_replace(w, std::wstring(what.begin(), what.end()), std::wstring(with.begin(), with.end()));
        EXPECT_EQ(w, std::wstring(want.begin(), want.end())) << r.name;
    }
}
