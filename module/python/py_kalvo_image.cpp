// Python class Image over kalvo_image.
#include <boost/python.hpp>

#include <boost/make_shared.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "module/image/kalvo_image.h"
#include "module/files/kalvo_image_io.h"
#include "module/files/py_image_info.h"
#include "module/python/py_kalvo_exports.h"
#include "module/python/py_type_conversion.h"

namespace bp = boost::python;

namespace {

// File names come from Python as wide text; paths are built from their UTF-8 form, whatever the locale.
boost::filesystem::path to_path(const std::wstring& filename) {
    // On POSIX a narrow string is stored in the path byte for byte. Handing over the wide string
    // would convert it through the path's locale, where a non-ASCII name can fail.
    return boost::filesystem::path(quelmar::strings::to_utf8(filename));
}

// Backs Kalvo.Image() without arguments. The 0 by 0 size is possible only this way, since
// create_image refuses sizes below 1.
boost::shared_ptr<kalvo_image> new_empty_image() { return boost::make_shared<kalvo_image>(0, 0); }

// The result is a separate kalvo_image with its own shared pointer; what is duplicated inside it
// is decided by the copy constructor. The memo is left to copy.deepcopy, which fills it in itself.
boost::shared_ptr<kalvo_image> deep_copy(const kalvo_image& image, const bp::dict&) {
    return boost::make_shared<kalvo_image>(image);
}

// The arguments are checked before anything is built, so a refused call leaves nothing behind. A
// channels argument that is not a list, such as a tuple, never gets here: Boost.Python rejects the
// call because the signature does not match.
boost::shared_ptr<kalvo_image> create_image(int width, int height, const bp::list& channels) {
    // Width is tested first, so a call with 0 for both sizes reports only the width. The smallest
    // accepted image is 1 by 1.
    if (width < 1) throw std::runtime_error("Image.CreateImage() Error: width must be positive");
    if (height < 1) throw std::runtime_error("Image.CreateImage() Error: height must be positive");
    // count compares by Python equality: ['R', ''] gives 1 and is refused, while an empty list
    // gives 0 and passes, which makes an image without channels.
    if (channels.count(std::string()) > 0) {
        throw std::runtime_error("Image.CreateImage() Error: list of channels cannot contain an empty string");
    }
    std::vector<std::string> names;
    py_type_conversion::python_list_to_vector(channels, names);
    auto image = boost::make_shared<kalvo_image>(width, height, names);
    // Done before the image is handed out, because GetFileChannelMap and WriteToFile rely on the
    // map and the caller has no step of its own for this.
    image->synchronize_file_channel_map();
    return image;
}

// info is a non-const reference to the object inside the caller's ImageInfo, so whatever the read
// fills in is visible to the script afterwards.
boost::shared_ptr<kalvo_image> read_from_file(const std::wstring& filename, py_image_info& info) {
    return read_image_from_file(to_path(filename), info);
}

// Here info is const, so a write changes neither the caller's ImageInfo nor the default shared
// between calls.
void write_to_file(kalvo_image& image, const std::wstring& filename, const py_image_info& info) {
    write_image_to_file(image, to_path(filename), info);
}

const char* const image_doc =
    "The Kalvo.Image class contains all of Kalvo's image-related\n"
    "functionality.\n\n"
    "Static functions are called on the class itself and return new\n"
    "images (for example Kalvo.Image.CreateImage or\n"
    "Kalvo.Image.ReadFromFile). Member functions are called on an\n"
    "image instance and change or query that image.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.ReadFromFile('/path/to/image.exr')\n"
    "    print image.width, image.height\n";

// Width and height are registered with a getter only, so assigning to them from Python raises
// AttributeError.
const char* const width_doc = "An integer value indicating the width of the image.";
const char* const height_doc = "An integer value indicating the height of the image.";

// The default named in this text is the rgba list built in export_image; the two have to agree.
const char* const create_image_doc =
    "Returns a new image of the specified size with the specified\n"
    "channels (RGBA channels by default).\n\n"
    "The pixels of every channel are 0. No memory is taken for them until an\n"
    "operation needs the pixels.\n\n"
    ":param width: the width of the new image, an integer of at least 1.\n"
    ":param height: the height of the new image, an integer of at least 1.\n"
    ":param channels: a list of channel names (non-empty strings); defaults\n"
    "    to ['R', 'G', 'B', 'A']. An empty list gives an image without\n"
    "    channels.\n"
    ":returns: a new Kalvo.Image.\n\n"
    ".. versionchanged:: 1.1\n"
    "    The channels argument was added.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(1920, 1080, ['R', 'G', 'B'])\n"
    "    print image.width\n";

// The list of movie extensions only describes a rule: read_from_file tests nothing itself and
// passes the path on to read_image_from_file. A change to the refused extensions has to be
// repeated here.
const char* const read_from_file_doc =
    "Returns a new image from a file on disk.\n\n"
    "Only the file's header is read here; the pixels are read when an\n"
    "operation first needs them.\n\n"
    ":param filename: the path of the image file, a string. Movie files\n"
    "    (.avi, .mov, .mpeg, .mpg, .mp4, .m2v, .m4v, .wmv) are refused: use\n"
    "    Kalvo.VideoDecoder for them.\n"
    ":param imageInfo: an optional Kalvo.ImageInfo that will be populated\n"
    "    with properties from the image file (tile size, compression,\n"
    "    quality, timecode).\n"
    ":returns: a new Kalvo.Image.\n\n"
    ".. versionchanged:: 1.1\n"
    "    The imageInfo argument was added.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    info = Kalvo.ImageInfo()\n"
    "    image = Kalvo.Image.ReadFromFile('/path/to/image.exr', info)\n"
    "    print info.compression\n";

// The example gives True: both images have the channels R, G, B and A, zero in every pixel and the
// same windows.
const char* const eq_doc =
    "Test for equality (contents identical)\n\n"
    "Both images are loaded. They are equal when they have the same\n"
    "channels, the same pixel values, the same data window and the same\n"
    "display window; the file channel maps are not compared.\n\n"
    ":param other: the Kalvo.Image to compare with.\n"
    ":returns: True or False.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    print Kalvo.Image.CreateImage(4, 4) == Kalvo.Image.CreateImage(4, 4)\n";

// The example gives True because the images are 4 and 8 pixels wide.
const char* const ne_doc =
    "Test for inequality (contents not identical)\n\n"
    "The negation of ==.\n\n"
    ":param other: the Kalvo.Image to compare with.\n"
    ":returns: True or False.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    print Kalvo.Image.CreateImage(4, 4) != Kalvo.Image.CreateImage(8, 4)\n";

// As with reading, the choice by extension is made beyond write_to_file, in write_image_to_file,
// so this text must follow changes made there.
const char* const write_to_file_doc =
    "Writes the image to a file on disk.\n\n"
    "The format is chosen by the file name's extension: .exr and .cxr\n"
    "write OpenEXR (tiled when the imageInfo has a tile size), every other\n"
    "extension lets ImageMagick choose the format.\n\n"
    ":param filename: the path of the file to write, a string. Movie\n"
    "    extensions are refused: use Kalvo.VideoEncoder for them.\n"
    ":param imageInfo: an optional Kalvo.ImageInfo that will be populated\n"
    "    with properties from the image file\n"
    ":returns: None\n\n"
    ".. versionchanged:: 1.1\n"
    "    The imageInfo argument was added.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(640, 480)\n"
    "    info = Kalvo.ImageInfo()\n"
    "    info.compression = 'zip'\n"
    "    image.WriteToFile('/path/to/image.exr', info)\n"
    "    print 'written'\n";

// Case matters: an image made with the default channels answers True for 'A' and False for 'a'.
const char* const has_channel_doc =
    "Determine whether a channel exists in the image.\n\n"
    ":param channel: the channel name, a string (case-sensitive).\n"
    ":returns: True when the image has the channel, else False.\n\n"
    ".. versionadded:: 1.1\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(10, 10)\n"
    "    print image.HasChannel('A')\n";

}  // namespace

// Has to run after export_image_info, because the two ImageInfo defaults are converted to Python
// objects here, and before export_assembler, whose AddTile takes an Image.
void export_image() {
    // Defaults that are module objects: made once, shared by every call that omits them.
    bp::list rgba;
    // create_image takes the list as const and copies the names out of it, so the shared default
    // still holds these four on the next call.
    for (const char* name : {"R", "G", "B", "A"}) rgba.append(std::string(name));
    // Kept apart from write_info because a read may fill it in: with one object for both,
    // properties of a file read earlier would slip into a later WriteToFile that omits imageInfo.
    const bp::object read_info{py_image_info()};
    const bp::object write_info{py_image_info()};

    // Instances hold a boost::shared_ptr, so the pointers returned by the factory functions become
    // Python objects without copying the image. no_init suppresses the generated constructor, and
    // make_constructor supplies __init__ from new_empty_image instead. Each staticmethod call must
    // follow the def of the same name, since it looks up that entry and replaces it.
    bp::class_<kalvo_image, boost::shared_ptr<kalvo_image>>("Image", image_doc, bp::no_init)
        .def("__init__", bp::make_constructor(&new_empty_image))
        .def("__deepcopy__", &deep_copy, (bp::arg("memo")))
        .add_property("width", &kalvo_image::get_width, width_doc)
        .add_property("height", &kalvo_image::get_height, height_doc)
        .def("CreateImage", &create_image, (bp::arg("width"), bp::arg("height"), bp::arg("channels") = rgba),
             create_image_doc)
        .staticmethod("CreateImage")
        .def("ReadFromFile", &read_from_file, (bp::arg("filename"), bp::arg("imageInfo") = read_info),
             read_from_file_doc)
        .staticmethod("ReadFromFile")
        // Entries registered by later work, in this place and order: CreateAnnotation (static),
        // Anaglyph (static).
        .def("__eq__", &kalvo_image::operator==, (bp::arg("self"), bp::arg("other")), eq_doc)
        .def("__ne__", &kalvo_image::operator!=, (bp::arg("self"), bp::arg("other")), ne_doc)
        .def("WriteToFile", &write_to_file, (bp::arg("self"), bp::arg("filename"), bp::arg("imageInfo") = write_info),
             write_to_file_doc)
        // Entries registered by later work, in this place and order: Crop, Resize, Copy,
        // Composite, CompositeWithAnchor, CompositeWithPositionAndAnchor, CompositeWithGravity,
        // CompositeWithPositionAndGravity, SetChannel, RemoveChannel, RenameChannel.
        .def("HasChannel", &kalvo_image::has_channel, (bp::arg("self"), bp::arg("channel")), has_channel_doc);
    // Entries registered by later work, after HasChannel in this order: GetChannelNames,
    // SetToColor, GetFileChannelMap, SetFileChannelMap, ApplyGamma, Premultiply, Unpremultiply,
    // ToBytes.
}
