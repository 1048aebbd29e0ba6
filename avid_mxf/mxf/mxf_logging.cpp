/*
 * Passes printf-style messages through the replaceable mxf_vlog pointer, whose default filters by
 * level and prints to standard error.
 */
#include "avid_mxf/mxf/mxf_logging.h"

#include <cstdio>

namespace {

void log_to_stderr(MXFLogLevel level, const char* format, va_list args) {
    // The filter sits in this default function, so a replacement mxf_vlog receives messages of
    // every level.
    if (level < g_mxfLogLevel) {
        return;
    }
    vfprintf(stderr, format, args);
}

}  // namespace

mxf_log_func mxf_vlog = log_to_stderr;
// By default warnings and errors are printed, while information and debug messages are dropped.
MXFLogLevel g_mxfLogLevel = MXF_WLOG;

void mxf_log(MXFLogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    mxf_vlog(level, format, args);
    va_end(args);
}

void mxf_log_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    mxf_vlog(MXF_ELOG, format, args);
    va_end(args);
}

void mxf_log_warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    mxf_vlog(MXF_WLOG, format, args);
    va_end(args);
}

void mxf_log_info(const char* format, ...) {
    va_list args;
    va_start(args, format);
    mxf_vlog(MXF_ILOG, format, args);
    va_end(args);
}
