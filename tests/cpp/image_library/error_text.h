#pragma once

#include <functional>
#include <stdexcept>
#include <string>

// Message of the runtime_error that f throws, or "" when it throws none.
inline std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}
