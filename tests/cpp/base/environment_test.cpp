/*
 * Checks reading and writing of environment variables, including how an unset variable is told
 * from an empty one and what a refused write reports.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/environment.h"
#include "tests/cpp/base/test_support.h"

namespace os = quelmar::os;

TEST(environment, get_and_set) {
    base_test::env_scope unset("KALVO_BASE_TEST_VAR", nullptr);
    EXPECT_EQ(os::get_environment_variable("KALVO_BASE_TEST_VAR"), "");
    // Starts as true so that the false expected below must have been written by the call.
    bool exists = true;
    EXPECT_EQ(os::get_environment_variable_from_os_scope("KALVO_BASE_TEST_VAR", &exists), "");
    EXPECT_FALSE(exists);

    os::set_environment_variable("KALVO_BASE_TEST_VAR", "1");
    EXPECT_EQ(os::get_environment_variable("KALVO_BASE_TEST_VAR"), "1");
    EXPECT_EQ(os::get_environment_variable_from_os_scope("KALVO_BASE_TEST_VAR", &exists), "1");
    EXPECT_TRUE(exists);
    // The flag is optional, and null skips it.
    EXPECT_EQ(os::get_environment_variable_from_os_scope("KALVO_BASE_TEST_VAR", nullptr), "1");

    // An empty value still counts as set. Both getters return "" as they do for an unset variable,
    // so only the flag tells the two apart.
    os::set_environment_variable("KALVO_BASE_TEST_VAR", "");
    EXPECT_EQ(os::get_environment_variable("KALVO_BASE_TEST_VAR"), "");
    EXPECT_EQ(os::get_environment_variable_from_os_scope("KALVO_BASE_TEST_VAR", &exists), "");
    EXPECT_TRUE(exists);
}

TEST(environment, set_failure_names_variable_and_error) {
    // setenv refuses a name holding '=' with EINVAL.
    try {
        os::set_environment_variable("BAD=NAME", "1");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The whole text is compared, so the quotes, the blank line and the error number, 22 for
        // EINVAL on Linux, are all fixed.
        EXPECT_EQ(std::string(e.what()),
                  "Failed to set environment variable \"BAD=NAME\" because:\n\nError number 22\nInvalid argument");
    }
}
