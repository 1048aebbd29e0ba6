#include "base/logging_level.h"

#include <iostream>

namespace quelmar {
namespace logging {

namespace {
int g_loggingLevel = 4;  // constant-initialised: valid before any static constructor runs
}

// Definition order is construction order: debug, stats, progress, warning, error.
std::ostream debug(std::clog.rdbuf());
std::ostream stats(std::clog.rdbuf());
std::ostream progress(std::clog.rdbuf());
std::ostream warning(std::clog.rdbuf());
std::ostream error(std::cerr.rdbuf());

std::string logging_level_as_string(int level) {
    switch (level) {
    case 0: return "0 - No Logging";
    case 1: return "1 - Errors";
    case 2: return "2 - Warnings";
    case 3: return "3 - Progress";
    case 4: return "4 - Stats";
    default: return "5 - Debug";
    }
}

std::string get_logging_level_string() { return logging_level_as_string(g_loggingLevel); }

int get_logging_level() { return g_loggingLevel; }
void set_logging_level(int level) { g_loggingLevel = level; }

bool is_logging_errors() { return g_loggingLevel > 0; }
bool is_logging_warnings() { return g_loggingLevel > 1; }
bool is_logging_progress() { return g_loggingLevel > 2; }
bool is_logging_stats() { return g_loggingLevel > 3; }
bool is_logging_debug() { return g_loggingLevel > 4; }

std::ostream& get_logging_stream(int level) {
    switch (level) {
    case 1: return error;
    case 2: return warning;
    case 3: return progress;
    case 4: return stats;
    case 5: return debug;
    default: return std::cout;
    }
}

void redirect_all_streams(std::streambuf* buffer) {
    debug.rdbuf(buffer);
    stats.rdbuf(buffer);
    progress.rdbuf(buffer);
    warning.rdbuf(buffer);
    error.rdbuf(buffer);
}

void reset_default_streams() {
    debug.rdbuf(std::clog.rdbuf());
    stats.rdbuf(std::clog.rdbuf());
    progress.rdbuf(std::clog.rdbuf());
    warning.rdbuf(std::clog.rdbuf());
    error.rdbuf(std::cerr.rdbuf());
}

set_logging_level_in_scope::set_logging_level_in_scope(int level) : m_saved_level(g_loggingLevel) {
    g_loggingLevel = level;
}

set_logging_level_in_scope::~set_logging_level_in_scope() { g_loggingLevel = m_saved_level; }

}  // namespace logging
}  // namespace quelmar
