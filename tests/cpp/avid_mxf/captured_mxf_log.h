// Collects the MXF layer's log lines while in scope, so tests can check what failed.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "avid_mxf/mxf/mxf_logging.h"

// Swaps the global mxf_vlog handler for its own on construction and puts the old one back on
// destruction. The handler is a plain function with no object argument, so it finds the instance
// through one static pointer. Keep a single instance alive at a time, because destruction nulls
// that pointer.
class captured_mxf_log {
public:
    captured_mxf_log() : previous_(mxf_vlog) { current() = this; mxf_vlog = &record; }
    ~captured_mxf_log() { mxf_vlog = previous_; current() = nullptr; }
    captured_mxf_log(const captured_mxf_log&) = delete;
    captured_mxf_log& operator=(const captured_mxf_log&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    std::string text() const
    {
        std::string all;
        for (const auto& line : lines_) all += line;
        return all;
    }
    bool contains(const std::string& part) const { return text().find(part) != std::string::npos; }
    void clear() { lines_.clear(); }

private:
    static captured_mxf_log*& current()
    {
        static captured_mxf_log* log = nullptr;
        return log;
    }
    static void record(MXFLogLevel, const char* format, va_list args)
    {
        char line[2048];
        // Formatted text beyond 2047 characters is cut off, so contains() can't match it.
        vsnprintf(line, sizeof(line), format, args);
        current()->lines_.push_back(line);
    }

    mxf_log_func previous_;
    std::vector<std::string> lines_;
};
