// Python class TileAssembler over py_kalvo_assembler.
#include <boost/python.hpp>

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "module/files/py_image_info.h"
#include "module/image/kalvo_image.h"
#include "module/python/py_kalvo_exports.h"
#include "module/python/py_type_conversion.h"
#include "module/tiles/py_kalvo_assembler.h"

namespace bp = boost::python;

namespace {

// The copy constructor makes the copy, and Boost.Python wraps the returned value in a new Python
// object. The memo can be ignored because copy.deepcopy records the result in it by itself.
py_kalvo_assembler deep_copy(const py_kalvo_assembler& assembler, const bp::dict&) { return assembler; }

// Takes a plain object rather than bp::list so that a wrong type gets this function's own message
// and not Boost.Python's signature mismatch error.
void set_channels(py_kalvo_assembler& assembler, const bp::object& channels) {
    // A list or a subclass of it passes; a tuple or a string does not. Without the test, bp::list
    // below would accept whatever can be iterated and split 'RGBA' into four channels.
    if (!PyList_Check(channels.ptr())) {
        throw std::runtime_error("TileAssembler.SetChannels() Error: channelNames parameter must be of type list");
    }
    // The names are gathered in a local vector first, so the assembler is touched only after the
    // whole list has been converted.
    std::vector<std::string> names;
    py_type_conversion::python_list_to_vector(bp::list(channels), names);
    assembler.set_channels(names);
}

// The offset counts up from the bottom edge of the final image, although the windows of the image
// core are y-down.
void add_tile(py_kalvo_assembler& assembler, const kalvo_image& image, int left, int bottom) {
    // Messages go to the C++ stream, so replacing sys.stdout in a script does not capture them.
    assembler.add_tile(image, left, bottom, std::cout);
}

// A Python str arrives as UTF-8, the file system's encoding here.
void assemble_to_file(const py_kalvo_assembler& assembler, const std::string& filename, const py_image_info& info) {
    assembler.assemble_to_file(boost::filesystem::path(filename), info, std::cout);
}

// The texts below are the Python help. The :param names of the methods match the bp::arg names in
// export_assembler, which callers may use as keywords, so rename both together.
const char* const assembler_doc =
    "The Kalvo.TileAssembler class provides the ability to assemble\n"
    "images or portions of images, called tiles, into a single final image\n"
    "that will be written to a file on disk.\n\n"
    "Each tile is a Kalvo.Image created from a file name. The final image\n"
    "is put together band by band, so only the tiles crossing the band\n"
    "being written are read: the tiles' files must not be changed during\n"
    "the assembly.\n\n"
    ".. versionadded:: 1.3\n";

const char* const set_size_doc =
    "Sets the size of the final image.\n\n"
    ":param width: the width of the final image, an integer.\n"
    ":param height: the height of the final image, an integer.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    assembler = Kalvo.TileAssembler()\n"
    "    assembler.SetSize(640, 480)\n";

const char* const set_channels_doc =
    "Sets the channels of the final image.\n\n"
    ":param channels: a list of channel names, as strings.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    assembler = Kalvo.TileAssembler()\n"
    "    assembler.SetChannels(['R', 'G', 'B', 'A'])\n";

const char* const add_tile_doc =
    "Adds an image to be included in the assembled final image.\n\n"
    ":param image: a Kalvo.Image created from a file name.\n"
    ":param left: the offset of the tile from the left of the final\n"
    "    image, in pixels.\n"
    ":param bottom: the offset of the tile from the bottom of the final\n"
    "    image, in pixels.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    assembler = Kalvo.TileAssembler()\n"
    "    tile = Kalvo.Image.ReadFromFile('/path/to/tile.exr')\n"
    "    assembler.AddTile(tile, 160, 120)\n";

const char* const assemble_to_file_doc =
    "Assembles the images added with the function\n"
    ":func:`Kalvo.TileAssembler.AddTile` to one single image which is\n"
    "written to a file on disk.\n\n"
    "Progress lines are printed on standard output.\n\n"
    ":param filename: the path where the file is saved, a string.\n"
    ":param imageInfo: an optional Kalvo.ImageInfo with the properties used\n"
    "    to save the file (default 'None').\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    assembler = Kalvo.TileAssembler()\n"
    "    assembler.SetSize(640, 480)\n"
    "    assembler.SetChannels(['R', 'G', 'B', 'A'])\n"
    "    assembler.AddTile(Kalvo.Image.ReadFromFile('/path/to/tile.exr'), 0, 0)\n"
    "    assembler.AssembleToFile('/path/to/final.exr')\n";

}  // namespace

// ImageInfo must be registered before this runs: building default_info converts a py_image_info to
// a Python object at once, and that fails while the class is unknown to Boost.Python.
void export_assembler() {
    // Made once and shared by every call that omits the argument; never changed by them.
    const bp::object default_info{py_image_info()};

    // The class is held by value and has to stay copyable, because deep_copy returns its result by
    // value and Boost.Python copies that into the new instance.
    bp::class_<py_kalvo_assembler>("TileAssembler", assembler_doc, bp::init<>())
        .def("__deepcopy__", &deep_copy, (bp::arg("memo")))
        .def("SetSize", &py_kalvo_assembler::set_size, (bp::arg("self"), bp::arg("width"), bp::arg("height")),
             set_size_doc)
        .def("SetChannels", &set_channels, (bp::arg("self"), bp::arg("channels")), set_channels_doc)
        .def("AddTile", &add_tile, (bp::arg("self"), bp::arg("image"), bp::arg("left"), bp::arg("bottom")),
             add_tile_doc)
        .def("AssembleToFile", &assemble_to_file,
             (bp::arg("self"), bp::arg("filename"), bp::arg("imageInfo") = default_info), assemble_to_file_doc);
}
