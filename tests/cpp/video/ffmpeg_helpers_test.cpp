/*
 * Tests the small helpers around FFmpeg calls: error texts, a holder that deletes its file, an
 * owner for option dictionaries, temporary file names and the choice of a frame rate. The helpers
 * are tested independently of each other. Tests that touch files first switch to a temporary
 * working directory, so relative names stay inside it.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "module/video/delete_file_on_scope_exit.h"
#include "module/video/ffmpeg_error.h"
#include "module/video/ffmpeg_headers.h"
#include "module/video/scoped_av_dictionary.h"
#include "module/video/temporary_file_name.h"
#include "module/video/valid_fps.h"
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
        // Taking a new name deletes the file held before at once, while the new file lives until
        // the holder goes out of scope.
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
    // Replacing the name tries to delete never-made.txt, which does not exist, and that must pass
    // silently.
    EXPECT_NO_THROW(empty.set(""));
    { delete_file_on_scope_exit missing("never-made.txt"); }
    EXPECT_EQ(dir.entry_count(), 0u);
}

TEST(scoped_av_dictionary, copies_entries_in) {
    scoped_av_dictionary options;
    // FFmpeg represents an empty dictionary as a null pointer, so there is nothing to point to
    // before the first entry.
    EXPECT_EQ(options.get(), nullptr);
    {
        std::string key = "safe", value = "0";
        EXPECT_EQ(options.set(key, value), 0);
        // Changing the strings after the call shows that the dictionary keeps its own copies.
        key[0] = 'x';
        value[0] = '1';
    }
    const AVDictionaryEntry* entry = av_dict_get(options.get(), "safe", nullptr, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->value, "0");
    options.set("safe", "1");
    // Setting a key again replaces its value, so the count stays at 1.
    EXPECT_EQ(av_dict_count(options.get()), 1);
}

TEST(make_temporary_file_name, unique_names_in_the_current_directory) {
    const std::regex pattern("Kalvo-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}\\.dnxhd");
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        const std::string name = make_temporary_file_name(".dnxhd");
        EXPECT_TRUE(std::regex_match(name, pattern)) << name;
        // The set drops duplicates, so a repeated name would leave fewer than 50 entries.
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 50u);
}

// A rate with a zero numerator or denominator is passed over: 25/0 falls back to the base rate
// 24/1. The chosen rate is reduced, so 50/2 becomes 25/1. With neither usable, the caller's text
// becomes the error.
TEST(get_valid_fps, average_rate_then_base_rate_reduced) {
    const struct {
        const char* name;
        AVRational average, base;
        std::pair<int, int> want;  // {0, 0}: refused
    } rows[] = {
        {"average", {30000, 1001}, {25, 1}, {30000, 1001}},
        {"average reduced", {50, 2}, {0, 0}, {25, 1}},
        {"no average", {0, 0}, {48, 2}, {24, 1}},
        {"average without denominator", {25, 0}, {24, 1}, {24, 1}},
        {"average of zero", {0, 1}, {60000, 1001}, {60000, 1001}},
        {"neither", {0, 1}, {1, 0}, {0, 0}},
    };
    AVFormatContext* format = avformat_alloc_context();
    ASSERT_NE(format, nullptr);
    AVStream* stream = avformat_new_stream(format, nullptr);
    ASSERT_NE(stream, nullptr);
    for (const auto& r : rows) {
        // One stream serves all rows, so both rates are overwritten each time and nothing carries
        // over from the row before.
        stream->avg_frame_rate = r.average;
        stream->r_frame_rate = r.base;
        if (r.want.first != 0) {
            EXPECT_EQ(get_valid_fps(stream, "unused"), r.want) << r.name;
            continue;
        }
        try {
            get_valid_fps(stream, "Unable to estimate fps in file: a.mov");
            ADD_FAILURE() << r.name;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unable to estimate fps in file: a.mov") << r.name;
        }
    }
    // Frees the stream together with its context.
    avformat_free_context(format);
    try {
        // A null stream has its own message, and the text passed in is not used.
        get_valid_fps(nullptr, "unused");
        ADD_FAILURE() << "no stream";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Stream is NULL");
    }
}
