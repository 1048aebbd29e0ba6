/*
 * Checks the text form of channel data types and the functions that keep a map from channel name
 * to data type in step with a channel list. The map tests write their maps as plain text:
 * parse_map builds the typed map, the function under test runs, and texts_of turns the result back
 * into text for comparison. They therefore rely on the parsing and writing checked in the first
 * tests. Failures are compared by their whole message, with "no error" standing for success.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "module/image/kalvo_data_type.h"

namespace {

// Catches std::runtime_error alone, so another kind of exception, such as std::out_of_range from a
// number conversion, escapes and fails the test instead of passing as a refusal.
std::string parse_error(const std::string& text) {
    try {
        kalvo_data_type t(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

std::string check_error(const std::vector<std::string>& channels, const kalvo_file_channel_map& map) {
    try {
        check_file_channel_map(channels, map);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

// Parsing throws on a bad text, so a typing error in a table stops the test rather than producing
// a wrong map.
kalvo_file_channel_map parse_map(const std::map<std::string, std::string>& texts) {
    kalvo_file_channel_map map;
    for (const auto& e : texts) map.emplace(e.first, kalvo_data_type(e.second));
    return map;
}

// Comparing texts keeps failures readable. A type with both flags set would show up just as "ui",
// because the writer puts unsigned first.
std::map<std::string, std::string> texts_of(const kalvo_file_channel_map& map) {
    std::map<std::string, std::string> texts;
    for (const auto& e : map) texts.emplace(e.first, e.second.to_string());
    return texts;
}

}  // namespace

TEST(kalvo_data_type, parses_and_writes_text) {
    struct row {
        const char* text;
        uint64_t depth;
        bool unsigned_int, floating;
        const char* written;
    };
    // Depths are not limited to the usual sizes: 1 is accepted, and so is 2147483647, the largest
    // accepted value. Leading zeros are lost, so "0016" is written back as "16".
    const row rows[] = {
        {"8", 8, false, false, "8"},         {"16", 16, false, false, "16"},
        {"16f", 16, false, true, "16f"},     {"32f", 32, false, true, "32f"},
        {"32ui", 32, true, false, "32ui"},   {"0016", 16, false, false, "16"},
        {"1", 1, false, false, "1"},         {"2147483647f", 2147483647, false, true, "2147483647f"},
    };
    for (const auto& r : rows) {
        const kalvo_data_type t{std::string(r.text)};
        EXPECT_EQ(t, kalvo_data_type(r.depth, r.unsigned_int, r.floating)) << r.text;
        EXPECT_EQ(t.to_string(), r.written) << r.text;
    }
}

// The numeric constructor takes values that the text form refuses, such as a depth of 2^40, and
// the default depth 0 is written as "0" although parsing "0" fails.
TEST(kalvo_data_type, writes_unsigned_before_float_and_defaults_to_zero) {
    EXPECT_EQ(kalvo_data_type(32, true, true).to_string(), "32ui");
    EXPECT_EQ(kalvo_data_type().to_string(), "0");
    EXPECT_EQ(kalvo_data_type(uint64_t(1) << 40, false, false).to_string(), "1099511627776");
}

TEST(kalvo_data_type, refuses_bad_texts_with_exact_messages) {
    // A null message means that the text is unrecognized and is quoted in full; otherwise the
    // member holds the digits quoted by the bit depth error.
    struct row {
        const char* text;
        const char* message;
    };
    const std::string unrecognized = "kalvo_data_type() Error: Unrecognized data type ";
    const std::string zero = "kalvo_data_type() Error: Bit depth must be strictly positive. Got: ";
    // The whole text must match, so blanks, signs, a trailing newline and a second suffix are
    // refused, as is 2147483648, one past the limit. A zero depth has its own error, which quotes
    // the digits as typed without the suffix: "00f" reports "00".
    const row rows[] = {
        {"32F", nullptr},  {"f", nullptr},           {"ui", nullptr},          {"16 f", nullptr},
        {" 16", nullptr},  {"-8", nullptr},          {"+8", nullptr},          {"99999999999", nullptr},
        {"", nullptr},     {"2147483648", nullptr},  {"16\n", nullptr},        {"16fui", nullptr},
        {"16u", nullptr},  {"99999999999999999999999", nullptr},               {"0", "0"},
        {"00f", "00"},     {"0ui", "0"},
    };
    for (const auto& r : rows) {
        const std::string want = r.message ? zero + r.message + ".\n" : unrecognized + r.text + ".\n";
        EXPECT_EQ(parse_error(r.text), want) << '"' << r.text << '"';
    }
}

TEST(file_channel_map, synchronizes_with_channels) {
    struct row {
        const char* name;
        std::map<std::string, std::string> before;
        std::vector<std::string> channels;
        std::map<std::string, std::string> after;
    };
    // Entries for channels that stay keep their type, new channels get "8", and entries without a
    // channel are removed. Since "r" and "R" are different names, the first leaves and the second
    // enters as new.
    const row rows[] = {
        {"new channel enters as 8", {{"R", "16f"}}, {"R", "Z"}, {{"R", "16f"}, {"Z", "8"}}},
        {"removed channel leaves", {{"R", "16f"}, {"Z", "8"}}, {"Z"}, {{"Z", "8"}}},
        {"empty map", {}, {"B", "G", "R"}, {{"B", "8"}, {"G", "8"}, {"R", "8"}}},
        {"no channels", {{"A", "32f"}}, {}, {}},
        {"duplicate names", {}, {"R", "R"}, {{"R", "8"}}},
        {"case-sensitive", {{"r", "16"}}, {"R"}, {{"R", "8"}}},
    };
    for (const auto& r : rows) {
        kalvo_file_channel_map map = parse_map(r.before);
        synchronize_file_channel_map(r.channels, map);
        EXPECT_EQ(texts_of(map), r.after) << r.name;
    }
}

TEST(file_channel_map, checks_a_new_map_against_the_channels) {
    const std::string prefix = "kalvo_image.set_file_channel_map() Error: ";
    const std::vector<std::string> rgb = {"R", "G", "B"};
    struct row {
        const char* name;
        std::vector<std::string> channels;
        std::map<std::string, std::string> map;
        std::string message;
    };
    // Surplus map entries are reported before missing ones. Missing ones follow the channel list
    // rather than the sorted map order, so an empty map for R, G, B complains about R and not B.
    const row rows[] = {
        {"exact", rgb, {{"R", "16f"}, {"G", "16f"}, {"B", "32ui"}}, "no error"},
        {"missing B", rgb, {{"R", "16f"}, {"G", "16f"}},
         prefix + "There's no mapping for channel named 'B' while the image has such a channel."},
        {"extra A runs first", rgb, {{"R", "8"}, {"G", "8"}, {"B", "8"}, {"A", "8"}},
         prefix + "The image does not have a channel named 'A' while the file channel map has a mapping for that "
                  "channel."},
        {"extra and missing: extra first", rgb, {{"Z", "8"}},
         prefix + "The image does not have a channel named 'Z' while the file channel map has a mapping for that "
                  "channel."},
        {"missing in channel order", {"R", "G", "B"}, {},
         prefix + "There's no mapping for channel named 'R' while the image has such a channel."},
        {"both empty", {}, {}, "no error"},
    };
    for (const auto& r : rows) EXPECT_EQ(check_error(r.channels, parse_map(r.map)), r.message) << r.name;
}

TEST(file_channel_map, promotes_bit_depths_only) {
    struct row {
        const char* name;
        std::map<std::string, std::string> map, other, after;
    };
    // The larger depth wins but the flags of the target stay: "16f" promoted by "32ui" becomes
    // "32f". B exists just in the other map and is not added.
    const row rows[] = {
        {"shared names take the larger depth", {{"R", "8"}, {"G", "16f"}}, {{"R", "16"}, {"B", "32f"}},
         {{"R", "16"}, {"G", "16f"}}},
        {"flags stay", {{"R", "16f"}}, {{"R", "32ui"}}, {{"R", "32f"}}},
        {"smaller depth leaves it", {{"R", "32ui"}}, {{"R", "8"}}, {{"R", "32ui"}}},
        {"empty other", {{"R", "8"}}, {}, {{"R", "8"}}},
    };
    for (const auto& r : rows) {
        kalvo_file_channel_map map = parse_map(r.map);
        promote_data_type(map, parse_map(r.other));
        EXPECT_EQ(texts_of(map), r.after) << r.name;
    }
}
