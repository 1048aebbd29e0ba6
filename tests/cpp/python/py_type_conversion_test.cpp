/*
 * Checks the conversion of Python lists into C++ vectors and maps. Each case is a Python
 * expression evaluated in an embedded interpreter, and the test compares both the error text and
 * what the output container holds afterwards. The interpreter must be running before the first
 * list is built, which a global test environment takes care of. The Boost.Python header comes
 * first because Python's own header has to precede the standard ones.
 */
#include <boost/python.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "module/python/py_type_conversion.h"
#include "tests/cpp/image/image_test_support.h"

// The interpreter keeps memory of its own until the process ends; only leaks of the code under
// test count.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3\n"; }

namespace {

namespace bp = boost::python;
using core_test::error_of;

// One interpreter for the whole program; it is never finalised, so its memory stays reachable.
class python_environment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!Py_IsInitialized()) Py_Initialize();
    }
};
// GoogleTest takes ownership of the environment, so it is not deleted here. The variable exists to
// make the registration run during static initialisation, before the tests start.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new python_environment);

// A Python list from a Python expression.
bp::list list_of(const char* expression) {
    const bp::object main = bp::import("__main__");
    // The list constructor builds a new list from any iterable, so even a tuple expression reaches
    // the converters as a list.
    return bp::list(bp::eval(expression, main.attr("__dict__")));
}

TEST(python_list_to_vector, converts_in_order_and_keeps_what_came_before_a_failure) {
    const std::string wrong = "python_list_to_vector() Error: was not able to extract value of type std::string for "
                              "at least one element in the list. ";
    struct case_t {
        const char* name;
        const char* list;
        std::vector<std::string> want;
        std::string error;
    };
    // The doubled backslashes leave the escapes for Python to decode: U+00E4 becomes the bytes c3
    // a4 and U+4E2D becomes e4 b8 ad. On a failure the elements before the bad one stay in the
    // output.
    const case_t cases[] = {
        {"empty", "[]", {}, ""},
        {"names", "['R', 'G', 'R']", {"R", "G", "R"}, ""},
        {"beyond ASCII as UTF-8", "['\\u00e4\\u4e2d']", {"\xc3\xa4\xe4\xb8\xad"}, ""},
        {"a number after two names", "['R', 'G', 3]", {"R", "G"}, wrong},
        {"None first", "[None, 'R']", {}, wrong},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out;
        EXPECT_EQ(error_of([&] { py_type_conversion::python_list_to_vector(list_of(c.list), out); }), c.error)
            << c.name;
        EXPECT_EQ(out, c.want) << c.name;
    }
    // The converter appends, so Z must still be there in front of the new element.
    std::vector<std::string> appended = {"Z"};
    py_type_conversion::python_list_to_vector(list_of("['A']"), appended);
    EXPECT_EQ(appended, (std::vector<std::string>{"Z", "A"}));
}

TEST(python_list_to_map, takes_pairs_and_the_first_value_of_a_repeated_key) {
    const std::string not_pairs = "python_list_to_map() Error: the input needs to be a list of size two tuples.";
    // Only a prefix: each case adds the zero-based index of the offending tuple. The message for a
    // wrong shape carries no index.
    const std::string wrong = "python_list_to_map() Error: was not able to extract value of type std::string for at "
                              "least one element in the tuple at position ";
    using map_t = std::map<std::string, std::string>;
    struct case_t {
        const char* name;
        const char* list;
        map_t want;
        std::string error;
    };
    // A repeated key behaves like std::map::insert and not like assignment through operator[], so
    // 16f stays and 8 is ignored. The pair must be a real tuple; a list of two strings is refused.
    const case_t cases[] = {
        {"empty", "[]", {}, ""},
        {"pairs", "[('R', '16f'), ('G', '32f')]", {{"R", "16f"}, {"G", "32f"}}, ""},
        {"repeated key keeps the first", "[('R', '16f'), ('R', '8')]", {{"R", "16f"}}, ""},
        {"three elements", "[('R', '16f', 'x')]", {}, not_pairs},
        {"not a tuple", "['R']", {}, not_pairs},
        {"a list pair", "[['R', '16f']]", {}, not_pairs},
        {"number value at index 2", "[('R', '8'), ('G', '8'), ('B', 5)]", {{"R", "8"}, {"G", "8"}}, wrong + "2."},
        {"number key at index 0", "[(1, '8')]", {}, wrong + "0."},
    };
    for (const auto& c : cases) {
        map_t out;
        EXPECT_EQ(error_of([&] { py_type_conversion::python_list_to_map(list_of(c.list), out); }), c.error)
            << c.name;
        EXPECT_EQ(out, c.want) << c.name;
    }
}

}  // namespace
