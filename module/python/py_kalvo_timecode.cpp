// Python class Timecode over kalvo_timecode.
#include <boost/python.hpp>

#include "module/image/kalvo_timecode.h"
#include "module/python/py_kalvo_exports.h"

namespace bp = boost::python;

namespace py_kalvo_timecode {

// Returned by value, which Boost.Python wraps in a new Timecode object.
kalvo_timecode deep_copy(const kalvo_timecode& timecode, const bp::dict&) { return timecode; }

// Taking any object keeps Boost.Python from answering NotImplemented: comparing with
// another type raises the conversion's TypeError instead.
bool equal(const kalvo_timecode& timecode, const bp::object& other) {
    // Extracting a reference finds a kalvo_timecode held inside `other` and does not build one
    // from a string, so comparing with "12:40:10:15" raises TypeError.
    return timecode == bp::extract<const kalvo_timecode&>(other)();
}

// Uses the same extraction as equal, so `timecode != None` raises as well; scripts have to write
// `is not None`.
bool not_equal(const kalvo_timecode& timecode, const bp::object& other) {
    return timecode != bp::extract<const kalvo_timecode&>(other)();
}

}  // namespace py_kalvo_timecode

// Registers the class that ImageInfo's timecode property relies on to convert its values.
void export_timecode() {
    const char* const init_doc =
        "Create a Timecode object to store a timecode as described in SMPTE standard.\n\n"
        ":param timecodeString: The timecode, in the format hh:mm:ss:ff for non-drop frame\n"
        "    timecode or hh:mm:ss;ff for drop frame timecode, where hh are the hours in the\n"
        "    range [0..23], and mm the minutes, ss the seconds and ff the frame, each in the\n"
        "    range [0..59].\n"
        ":type timecodeString: str\n\n"
        "Example::\n\n"
        "    import Kalvo\n"
        "    timecode = Kalvo.Timecode(\"12:40:10:15\")\n\n"
        ".. versionadded:: 1.5\n";
    const char* const repr_doc = "Return a string representation of the Timecode object.";

    // The string constructor is the single one registered, so Timecode() without an argument is
    // refused. repr and str share one function and give the bare timecode text.
    bp::class_<kalvo_timecode>("Timecode", bp::init<std::string>((bp::arg("timecodeString")), init_doc))
        .def("__deepcopy__", &py_kalvo_timecode::deep_copy)
        .def("__eq__", &py_kalvo_timecode::equal, (bp::arg("other")), "Test for equality (contents identical).")
        .def("__ne__", &py_kalvo_timecode::not_equal, (bp::arg("other")), "Test for inequality (contents not identical).")
        .def("__repr__", &kalvo_timecode::get_value_as_string, repr_doc)
        .def("__str__", &kalvo_timecode::get_value_as_string, repr_doc);
}
