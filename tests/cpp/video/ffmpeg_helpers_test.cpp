#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "module/video/delete_file_on_scope_exit.h"
#include "module/video/ffmpeg_error.h"
#include "module/video/ffmpeg_headers.h"
#include "module/video/scoped_av_dictionary.h"
#include "module/video/temporary_file_name.h"
#include "tests/cpp/video/video_test_support.h"

TEST(ffmpeg_error_text, gives_ffmpegs_texts) {
    const struct {
        const char* name;
        int code;
        const char* want;
    } rows[] = {{"end of file", AVERROR_EOF, "End of file"},
                {"system error", AVERROR(ENOENT), "No such file or directory"},
                {"invalid data", AVERROR_INVALIDDATA, "Invalid data found when processing input"}};
    for (const auto& r : rows) EXPECT_EQ(ffmpeg_error_text(r.code), r.want) << r.name;
}

TEST(delete_file_on_scope_exit, deletes_on_destruction_and_on_a_new_name) {
    video_test::temp_cwd dir;
    video_test::write_file("a.txt", "a");
    video_test::write_file("b.txt", "b");
    {
        delete_file_on_scope_exit holder("a.txt");
        EXPECT_EQ(holder.get(), "a.txt");
        holder.set("b.txt");
        EXPECT_FALSE(video_test::exists("a.txt"));
        EXPECT_TRUE(video_test::exists("b.txt"));
    }
    EXPECT_FALSE(video_test::exists("b.txt"));
}

TEST(delete_file_on_scope_exit, missing_file_and_empty_name_are_no_error) {
    video_test::temp_cwd dir;
    delete_file_on_scope_exit empty;
    EXPECT_NO_THROW(empty.set("never-made.txt"));
    EXPECT_NO_THROW(empty.set(""));
    { delete_file_on_scope_exit missing("never-made.txt"); }
    EXPECT_EQ(dir.entry_count(), 0u);
}

TEST(scoped_av_dictionary, copies_entries_in) {
    scoped_av_dictionary options;
    EXPECT_EQ(options.get(), nullptr);
    {
        std::string key = "safe", value = "0";
        EXPECT_EQ(options.set(key, value), 0);
        key[0] = 'x';
        value[0] = '1';
    }
    const AVDictionaryEntry* entry = av_dict_get(options.get(), "safe", nullptr, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->value, "0");
    options.set("safe", "1");
    EXPECT_EQ(av_dict_count(options.get()), 1);
}

TEST(make_temporary_file_name, unique_names_in_the_current_directory) {
    const std::regex pattern("Kalvo-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}\\.dnxhd");
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        const std::string name = make_temporary_file_name(".dnxhd");
        EXPECT_TRUE(std::regex_match(name, pattern)) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 50u);
}
