// Module entry: start-up of the worker pool and library state, the banner, LibraryInfo, and the
// registration of every Python area.
#include <boost/python.hpp>

#include <OpenEXR/ImfThreading.h>
#include <tbb/global_control.h>
#include <tbb/info.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <iostream>
#include <memory>
#include <stdexcept>

#include "module/image/kalvo_exception.h"
#include "module/python/kalvo_version.h"
#include "module/python/py_kalvo_exports.h"
#include "module/video/py_kalvo_video_encoder.h"
#include "module/video/py_kalvo_video_exports.h"

namespace bp = boost::python;

namespace {

// The process-wide worker pool limit, set once at import to the automatic thread count.
std::unique_ptr<tbb::global_control> globalTSI;

void translate(const std::exception& e) { PyErr_SetString(PyExc_RuntimeError, e.what()); }

void export_library_info() {
    bp::class_<KalvoPythonVersion>("LibraryInfo",
                                   "These functions provide information about the Kalvo library itself.")
        .def("Version", &KalvoPythonVersion::version,
             "Returns a string containing the version of the Kalvo library\nbeing used.\n\n"
             "Example::\n\n    import Kalvo\n    print Kalvo.LibraryInfo.Version()\n")
        .staticmethod("Version")
        .def("Revision", &KalvoPythonVersion::svn_revision,
             "Returns a string containing the revision of the Kalvo library\nbeing used.\n\n"
             "Example::\n\n    import Kalvo\n    print Kalvo.LibraryInfo.Revision()\n")
        .staticmethod("Revision")
        .def("Description", &KalvoPythonVersion::description,
             "Returns a string containing a brief description of Kalvo.\n\n"
             "Example::\n\n    import Kalvo\n    print Kalvo.LibraryInfo.Description()\n")
        .staticmethod("Description")
        .def("About", &KalvoPythonVersion::about,
             "Returns a string containing information about Kalvo, and its\ncontributors.\n\n"
             "Example::\n\n    import Kalvo\n    print Kalvo.LibraryInfo.About()\n")
        .staticmethod("About");
}

void start_up() {
    bp::register_exception_translator<std::runtime_error>(&translate);

    globalTSI = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                      static_cast<size_t>(tbb::info::default_concurrency()));
    avformat_network_init();
    Imf::setGlobalThreadCount(tbb::info::default_concurrency());

    // Restores the previous options when start-up ends, normally or by an error.
    bp::docstring_options docstrings(true, true, false);

    std::cout << "Kalvo " << KalvoPythonVersion::version() << std::endl;

    export_library_info();
    // The areas, in this fixed order, since later ones use types that earlier ones register:
    // utils, image info, image, video, video decoder, video encoder, LUT, tile assembler,
    // timecode. A new area's export_<area>() call goes into its place in that order.
    export_utils();
    export_image_info();
    export_image();
    export_video();
    export_video_decoder();
    export_video_encoder();
    export_lut();
    export_assembler();
    export_timecode();
}

}  // namespace

void init_module_Kalvo() {
    try {
        start_up();
    } catch (const std::runtime_error& e) {
        throw kalvo_exception(e.what());
    }
}

extern "C" BOOST_SYMBOL_EXPORT PyObject* PyInit_Kalvo() {
    static PyModuleDef_Base initial_m_base = {PyObject_HEAD_INIT(nullptr) nullptr, 0, nullptr};
    static PyMethodDef initial_methods[] = {{nullptr, nullptr, 0, nullptr}};
    static PyModuleDef moduledef = {initial_m_base, "Kalvo", nullptr, -1, initial_methods,
                                    nullptr,        nullptr, nullptr, nullptr};
    return bp::detail::init_module(moduledef, init_module_Kalvo);
}
