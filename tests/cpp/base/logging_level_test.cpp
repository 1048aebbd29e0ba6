/*
 * Checks the logging level, its names and thresholds, and the stream that belongs to each level.
 * The level and the five streams are global and outlive a test. Tests therefore change the level
 * under a set_logging_level_in_scope guard, and those that redirect the streams finish with
 * reset_default_streams. A change left behind would break the tests that expect level 4 or the
 * default buffers.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "base/logging_level.h"

namespace logging = quelmar::logging;

TEST(logging_level, names_of_levels) {
    const struct {
        int level;
        const char* name;
    } rows[] = {{0, "0 - No Logging"}, {1, "1 - Errors"}, {2, "2 - Warnings"}, {3, "3 - Progress"},
                {4, "4 - Stats"},      {5, "5 - Debug"},  {-1, "5 - Debug"},   {99, "5 - Debug"}};
    // Values outside 0 to 5, negative ones included, get the name of level 5.
    for (const auto& r : rows) EXPECT_EQ(logging::logging_level_as_string(r.level), r.name) << r.level;
}

TEST(logging_level, starts_at_stats_with_matching_thresholds) {
    // Reads the level without setting it, so it holds only if no earlier test in the process left
    // another level behind.
    EXPECT_EQ(logging::get_logging_level(), 4);
    EXPECT_EQ(logging::get_logging_level_string(), "4 - Stats");
    EXPECT_TRUE(logging::is_logging_errors());
    EXPECT_TRUE(logging::is_logging_warnings());
    EXPECT_TRUE(logging::is_logging_progress());
    EXPECT_TRUE(logging::is_logging_stats());
    EXPECT_FALSE(logging::is_logging_debug());
}

TEST(logging_level, thresholds_per_level) {
    // errors, warnings, progress, stats, debug
    const struct {
        int level;
        bool on[5];
    } rows[] = {{0, {false, false, false, false, false}}, {1, {true, false, false, false, false}},
                {2, {true, true, false, false, false}},   {3, {true, true, true, false, false}},
                {5, {true, true, true, true, true}},      {-3, {false, false, false, false, false}}};
    for (const auto& r : rows) {
        // The guard ends with each pass of the loop, so the level is back at 4 before the next row
        // and at the check after the loop.
        logging::set_logging_level_in_scope guard(r.level);
        EXPECT_EQ(logging::is_logging_errors(), r.on[0]) << r.level;
        EXPECT_EQ(logging::is_logging_warnings(), r.on[1]) << r.level;
        EXPECT_EQ(logging::is_logging_progress(), r.on[2]) << r.level;
        EXPECT_EQ(logging::is_logging_stats(), r.on[3]) << r.level;
        EXPECT_EQ(logging::is_logging_debug(), r.on[4]) << r.level;
        EXPECT_EQ(logging::get_logging_level_string(), logging::logging_level_as_string(r.level)) << r.level;
    }
    EXPECT_EQ(logging::get_logging_level(), 4);
}

TEST(logging_level, guards_nest) {
    {
        logging::set_logging_level_in_scope outer(5);
        {
            logging::set_logging_level_in_scope inner(0);
            EXPECT_EQ(logging::get_logging_level(), 0);
        }
        // The inner guard restores the level it found, 5, and not the level the program started
        // with.
        EXPECT_EQ(logging::get_logging_level(), 5);
    }
    EXPECT_EQ(logging::get_logging_level(), 4);
}

TEST(logging_level, set_takes_any_value_unchecked) {
    // set_logging_level restores nothing by itself. This guard brings the level back from -7 when
    // the test ends.
    logging::set_logging_level_in_scope guard(4);
    logging::set_logging_level(-7);
    EXPECT_EQ(logging::get_logging_level(), -7);
    EXPECT_EQ(logging::get_logging_level_string(), "5 - Debug");
}

TEST(logging_level, stream_per_level) {
    const struct {
        int level;
        std::ostream* stream;
    } rows[] = {{1, &logging::error}, {2, &logging::warning}, {3, &logging::progress}, {4, &logging::stats},
                {5, &logging::debug}, {0, &std::cout},        {6, &std::cout},         {-1, &std::cout}};
    // Addresses are compared because the very same stream object must come back. Levels outside 1
    // to 5 fall back to std::cout.
    for (const auto& r : rows) EXPECT_EQ(&logging::get_logging_stream(r.level), r.stream) << r.level;
}

TEST(logging_level, default_buffers) {
    EXPECT_EQ(logging::error.rdbuf(), std::cerr.rdbuf());
    for (std::ostream* s : {&logging::warning, &logging::progress, &logging::stats, &logging::debug})
        EXPECT_EQ(s->rdbuf(), std::clog.rdbuf());
}

TEST(logging_level, redirect_and_reset) {
    std::stringbuf captured;
    logging::redirect_all_streams(&captured);
    for (std::ostream* s : {&logging::error, &logging::warning, &logging::progress, &logging::stats, &logging::debug})
        EXPECT_EQ(s->rdbuf(), &captured);
    // The form a caller uses: test the level and the buffer first, so that no text is formatted
    // for a stream that is off.
    if (logging::get_logging_level() > 1 && logging::warning.rdbuf()) logging::warning << "careful\n";
    EXPECT_EQ(captured.str(), "careful\n");

    // Must run before captured is destroyed, or the global streams would point to a dead buffer.
    // The checks above are EXPECT and not ASSERT, so a failing one does not skip this line.
    logging::reset_default_streams();
    EXPECT_EQ(logging::warning.rdbuf(), std::clog.rdbuf());
    EXPECT_EQ(logging::error.rdbuf(), std::cerr.rdbuf());
    EXPECT_TRUE(logging::warning.good());
}

TEST(logging_level, null_buffer_switches_streams_off) {
    logging::redirect_all_streams(nullptr);
    EXPECT_EQ(logging::warning.rdbuf(), nullptr);
    logging::warning << "dropped\n";
    // A stream without a buffer drops the text and sets badbit; it does not crash. Giving it a
    // buffer again clears the state.
    EXPECT_TRUE(logging::warning.bad());
    logging::reset_default_streams();
    EXPECT_TRUE(logging::warning.good());
}
