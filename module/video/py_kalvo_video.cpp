// Python functions ConcatenateVideoFiles and QTFastStart.
#include <boost/python.hpp>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "module/video/concatenate_videos.h"
#include "module/video/py_kalvo_video_exports.h"
#include "module/video/qt_faststart.h"

namespace bp = boost::python;

namespace {

// Items that are not strings stay none, so that the operation checks the items in list order.
void concatenate(const bp::list& input_files, const std::wstring& output_file) {
    // Gets one entry per list item, in the same order, so an index here is also the index in the
    // Python list.
    std::vector<boost::optional<std::string>> inputs;
    const Py_ssize_t count = PyObject_Size(input_files.ptr());
    // A negative size means Python has already set an error; this throw lets Boost.Python pass
    // that error on to the caller.
    if (count < 0) bp::throw_error_already_set();
    for (Py_ssize_t i = 0; i < count; ++i) {
        const bp::extract<std::wstring> path(input_files[i]);
        // The path is converted only when check() accepted it, so None or a number in the list
        // gives an empty entry instead of an exception here.
        inputs.push_back(path.check() ? boost::optional<std::string>(quelmar::strings::to_utf8(path())) : boost::none);
    }
    concatenate_videos(inputs, quelmar::strings::to_utf8(output_file));
}

}  // namespace

void export_video() {
    const char* const fast_start_doc =
        "Rearranges the atoms inside the input QT file to enable playback\nwithout first loading the entire file.\n\n"
        "Returns 0 when the output was written, or when the input does not\n"
        "end with its index (nothing is written then), and 1 on an error.\n\n"
        ":param inputFile: The .mov file to read.\n"
        ":type inputFile: str\n"
        ":param outputFile: The .mov file to write.\n"
        ":type outputFile: str\n\n"
        "Example::\n\n"
        "    Kalvo.QTFastStart(\"render.mov\", \"render_web.mov\")\n";
    const char* const concatenate_doc =
        "Concatenate a list of video files.\n\n"
        ".. versionadded:: 1.5\n\n"
        ":param inputFiles: A list of paths to the videos to concatenate.\n"
        ":type inputFiles: list\n"
        ":param outputFile: The path of the video to create.\n"
        ":type outputFile: str\n\n"
        "Example::\n\n"
        "    Kalvo.ConcatenateVideoFiles([\"part1.mov\", \"part2.mov\"], \"whole.mov\")\n";

    // Bound directly, so the function's int result is what Python receives.
    bp::def("QTFastStart", &qt_faststart, (bp::arg("inputFile"), bp::arg("outputFile")), fast_start_doc);
    // The bp::list parameter makes Boost.Python refuse a tuple or another sequence before
    // concatenate runs. The bp::arg names follow the order of the C++ parameters and are what
    // scripts use as keywords.
    bp::def("ConcatenateVideoFiles", &concatenate, (bp::arg("inputFiles"), bp::arg("outputFile")), concatenate_doc);
}
