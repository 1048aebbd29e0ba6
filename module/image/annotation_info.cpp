/*
 * Chooses the font that new annotation settings start with, by probing the directories named in
 * two environment variables in order. The constructor repeats the search for each object.
 */
#include "module/image/annotation_info.h"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <vector>

#include "base/environment.h"
#include "base/strings.h"

namespace py_kalvo_utils {

const char* const default_font_file_name = "SourceSansPro-Regular.otf";

annotation_info::annotation_info() : font_type(find_default_font()) {}

std::string annotation_info::find_default_font() {
    std::vector<std::string> directories;
    for (const char* variable : {"MAGICK_FONT_PATH", "MAGICK_CONFIGURE_PATH"}) {
        quelmar::strings::split_search_path(quelmar::os::get_environment_variable(variable), directories);
    }
    for (const auto& directory : directories) {
        const boost::filesystem::path candidate = boost::filesystem::path(directory) / default_font_file_name;
        // With an error code, status reports a failure instead of throwing; a missing file just
        // moves the search to the next directory.
        boost::system::error_code error;
        if (boost::filesystem::exists(boost::filesystem::status(candidate, error))) return candidate.string();
    }
    return default_font_file_name;
}

}  // namespace py_kalvo_utils
