#include "base/environment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace quelmar {
namespace os {

std::string get_environment_variable(const std::string& name) {
    return get_environment_variable_from_os_scope(name, nullptr);
}

std::string get_environment_variable_from_os_scope(const std::string& name, bool* exists) {
    const char* value = std::getenv(name.c_str());
    if (exists) *exists = value != nullptr;
    return value ? std::string(value) : std::string();
}

void set_environment_variable(const std::string& name, const std::string& value) {
    if (::setenv(name.c_str(), value.c_str(), 1) != 0) {
        const int code = errno;
        std::ostringstream message;
        message << "Failed to set environment variable \"" << name << "\" because:\n\n"
                << "Error number " << code << "\n"
                << std::strerror(code);
        throw std::runtime_error(message.str());
    }
}

}  // namespace os
}  // namespace quelmar
