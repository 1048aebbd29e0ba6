// Python class ImageInfo over py_image_info; the checks of its setters live in py_image_info.
#include <boost/python.hpp>

#include <cstdint>
#include <stdexcept>

#include "module/files/py_image_info.h"
#include "module/python/py_kalvo_exports.h"

namespace bp = boost::python;

namespace {

// Stores a Python int that fits a signed 32-bit integer in `out`; false for anything else.
bool to_int32(const bp::object& value, int& out) {
    // A test of type, not a conversion: 50.0 or '50' returns false with no Python error set.
    // Python's bool is a subclass of int, so True passes and stores 1.
    if (!PyLong_Check(value.ptr())) return false;
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    // For 2**70 the call returns -1, which looks like a valid value, so the overflow flag has to
    // be tested too. 2**31 fits a long long and is stopped by the INT32_MAX test. On false, `out`
    // keeps its old value.
    if (overflow != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bp::object get_tile_size(const py_image_info& info) {
    // Zero in both dimensions stands for "not tiled" and reads as None; one nonzero dimension is
    // enough to give a tuple.
    if (info.get_tile_width() == 0 && info.get_tile_height() == 0) return bp::object();
    return bp::make_tuple(info.get_tile_width(), info.get_tile_height());
}

void set_tile_size(py_image_info& info, const bp::object& value) {
    if (value.is_none()) {
        info.clear_tile_size();
        return;
    }
    // Extracting a bp::tuple raises TypeError for other types, so a list [64, 64] is refused.
    const bp::tuple size = bp::extract<bp::tuple>(value);
    // The count goes first because the lines below index elements 0 and 1.
    py_image_info::check_tile_size_count(bp::len(size));
    // Both dimensions are converted before set_tile_size runs, so (64, 'a') raises and leaves the
    // old size whole.
    const uint32_t width = py_image_info::checked_tile_dimension(bp::extract<uint32_t>(size[0]));
    const uint32_t height = py_image_info::checked_tile_dimension(bp::extract<uint32_t>(size[1]));
    info.set_tile_size(width, height);
}

bp::object get_quality_to_python(const py_image_info& info) {
    const boost::optional<int> quality = info.get_quality();
    // The optional is tested for presence, not for its value: a stored quality of 0 reads as 0,
    // not None.
    return quality ? bp::object(*quality) : bp::object();
}

void set_quality_from_python(py_image_info& info, const bp::object& value) {
    if (value.is_none()) {
        info.set_quality_in_range(boost::none);
        return;
    }
    int quality = 0;
    // 2**40 also ends here, with the type message, since it does not fit an int; 101 does fit and
    // goes on to set_quality_in_range.
    if (!to_int32(value, quality)) throw std::runtime_error(py_image_info::quality_type_error);
    info.set_quality_in_range(quality);
}

bp::object get_timecode_to_python(const py_image_info& info) {
    const boost::optional<kalvo_timecode> timecode = info.get_timecode();
    // bp::object makes a new Python Timecode from the value, which needs the class that
    // export_timecode registers.
    return timecode ? bp::object(*timecode) : bp::object();
}

// None is tested by identity: "value != None" would ask Timecode.__ne__, which refuses None.
void set_timecode_from_python(py_image_info& info, const bp::object& value) {
    if (value.is_none()) {
        info.set_timecode(boost::none);
        return;
    }
    const bp::extract<const kalvo_timecode&> timecode(value);
    // Calling timecode() on a wrong type would raise Boost.Python's own TypeError; testing first
    // gives a RuntimeError with this class's message.
    if (!timecode.check()) throw std::runtime_error(py_image_info::timecode_type_error);
    info.set_timecode(timecode());
}

// copy.deepcopy passes its memo dict, so the parameter must be there though it is not used.
py_image_info deep_copy(const py_image_info& info, const bp::dict&) { return info; }

}  // namespace

void export_image_info() {
    // The free functions act as methods through their first parameter, which receives self.
    // compression binds member functions directly, as it needs no None handling.
    bp::class_<py_image_info>("ImageInfo",
                              "A class that contains image file properties.\n\n"
                              ".. versionadded:: 1.1\n",
                              bp::init<>())
        .def("__deepcopy__", &deep_copy)
        .add_property("tileSize", &get_tile_size, &set_tile_size,
                      "A tuple used to retrieve (on read) and set (on write) the width\n"
                      "and height of the tiles in an image.\n\n"
                      "Defaults to None, for images that are not tiled.\n")
        .add_property("compression", &py_image_info::get_compression, &py_image_info::set_compression,
                      "A string used to retrieve (on read) and set (on write) the\n"
                      "compression of an image.\n\n"
                      "Defaults to 'default', which stands for the default compression of the\n"
                      "file format. Valid values are 'default', 'none', 'jpeg', 'lzw', 'rle',\n"
                      "'zip', 'zips', 'piz', 'pxr24', 'b44', 'b44a', 'dwaa' and 'dwab'.\n\n"
                      ".. versionadded:: 1.4\n")
        .add_property("quality", &get_quality_to_python, &set_quality_from_python,
                      "An integer value in the range [0..100] used to retrieve (on\n"
                      "read) and set (on write) the quality of an image.\n\n"
                      "Defaults to None, which stands for the default quality of the file format.\n\n"
                      ".. versionadded:: 1.4\n")
        .add_property("timecode", &get_timecode_to_python, &set_timecode_from_python,
                      "A :class:`Kalvo.Timecode` object used to retrieve (on read) and set (on\n"
                      "write) the timecode associated to an image.\n\n"
                      "Defaults to None.\n\n"
                      ".. versionadded:: 1.5\n");
}
