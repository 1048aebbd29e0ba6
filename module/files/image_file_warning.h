#pragma once

#include <string>

#include "base/logging_level.h"

// Writes one warning line of an image file (the text carries its origin and line break) when
// the logging level is above 1 and the warning stream is switched on.
inline void write_image_file_warning(const std::string& text) {
    if (quelmar::logging::is_logging_warnings() && quelmar::logging::warning.rdbuf()) {
        quelmar::logging::warning << text << std::flush;
    }
}
