/*
 * Checks the lines written to the list read by FFmpeg's concat demuxer: how a path is escaped, and
 * what is refused.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "module/video/concat_list_file.h"
#include "tests/cpp/image_library/error_text.h"

// Each special character gets its own backslash, so a backslash followed by a blank grows from two
// characters to four.
TEST(concat_list_file, escapes_what_the_demuxer_would_cut_or_unquote) {
    const struct {
        const char* name;
        std::string path, want;
    } rows[] = {{"plain", "/shots/a.mov", "/shots/a.mov"},
                {"blank", "my clip.mov", "my\\ clip.mov"},
                {"backslash", "a\\b.mov", "a\\\\b.mov"},
                {"backslash then blank", "a\\ b.mov", "a\\\\\\ b.mov"},
                {"apostrophe", "it's.avi", "it\\'s.avi"},
                {"tab", "a\tb.avi", "a\\\tb.avi"},
                {"utf-8 kept", "caf\xC3\xA9.mov", "caf\xC3\xA9.mov"},
                {"empty", "", ""}};
    for (const auto& r : rows) EXPECT_EQ(escape_concat_path(r.path), r.want) << r.name;
}

TEST(concat_list_file, writes_one_line_per_path_and_refuses_line_breaks) {
    std::ostringstream list;
    write_video_concat_info(list, "a b.mov", "list.txt");
    write_video_concat_info(list, "c.mov", "list.txt");
    EXPECT_EQ(list.str(), "file a\\ b.mov\nfile c.mov\n");
    for (const char* path : {"two\nlines.mov", "two\rlines.mov"})
        EXPECT_EQ(error_of([&] { write_video_concat_info(list, path, "list.txt"); }),
                  std::string("Paths in the inputFiles list cannot hold a line break: ") + path);
    // A refused path must leave no partial line, so the list still holds just the first two
    // entries.
    EXPECT_EQ(list.str(), "file a\\ b.mov\nfile c.mov\n");
    // A stream already marked bad stands for a failed write; the list's name is needed for that
    // message.
    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_EQ(error_of([&] { write_video_concat_info(failed, "c.mov", "list.txt"); }),
              "Failed while writing temporary concatenation file: list.txt");
}
