#pragma once

#include <sstream>
#include <string>

#include "base/logging_level.h"

// Collects every logging stream for the guard's lifetime.
class captured_log {
public:
    captured_log() { quelmar::logging::redirect_all_streams(m_text.rdbuf()); }
    ~captured_log() { quelmar::logging::reset_default_streams(); }
    std::string text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
};
