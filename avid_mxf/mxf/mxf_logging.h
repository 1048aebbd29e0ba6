// Error, warning and information logs of the MXF layer, all written to standard error.
#pragma once

#include <cstdarg>

enum MXFLogLevel { MXF_DLOG = 0, MXF_ILOG, MXF_WLOG, MXF_ELOG };

// The log function in force; the default writes to standard error, without a prefix, every
// level at or above g_mxfLogLevel.
typedef void (*mxf_log_func)(MXFLogLevel level, const char* format, va_list args);
extern mxf_log_func mxf_vlog;
extern MXFLogLevel g_mxfLogLevel;

void mxf_log(MXFLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void mxf_log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void mxf_log_warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void mxf_log_info(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Check helpers: log "'expr' failed, in file:line" and return 0 (ORET) or jump to 'fail' (OFAIL).
#define MXF_CHECK_LOG(cmd) mxf_log_error("'%s' failed, in %s:%d\n", #cmd, __FILE__, __LINE__)
#ifndef CHK_ORET
#define CHK_ORET(cmd)          \
    do {                       \
        if (!(cmd)) {          \
            MXF_CHECK_LOG(cmd); \
            return 0;          \
        }                      \
    } while (0)
#endif
#ifndef CHK_OFAIL
#define CHK_OFAIL(cmd)         \
    do {                       \
        if (!(cmd)) {          \
            MXF_CHECK_LOG(cmd); \
            goto fail;         \
        }                      \
    } while (0)
#endif
