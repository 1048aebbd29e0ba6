/*
 * Opens the path for output, which also empties an existing file.
 */
#include "tests/cpp/base/test_support.h"

#include <fstream>

namespace base_test {

void touch(const std::string& path) { std::ofstream(path.c_str()).flush(); }

}  // namespace base_test
