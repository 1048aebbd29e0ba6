#pragma once

#include <string>

namespace quelmar {
namespace os {

// The variable's value; an unset variable and an empty one both give "".
std::string get_environment_variable(const std::string& name);

// As get_environment_variable; when exists is not null it is set to whether the variable is set.
std::string get_environment_variable_from_os_scope(const std::string& name, bool* exists);

// Sets or replaces the variable in the process environment; throws std::runtime_error on failure.
void set_environment_variable(const std::string& name, const std::string& value);

}  // namespace os
}  // namespace quelmar
