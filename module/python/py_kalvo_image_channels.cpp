/*
 * Converts between Python containers and the image's channel data, and holds the help texts of the
 * channel methods. The two getters build new Python objects, so a script that changes the result
 * does not change the image. The setter goes the other way, from dict to list of pairs to
 * std::map, and leaves applying the map to image_channels.
 */
#include "module/python/py_kalvo_image_channels.h"

#include <map>
#include <string>

#include "module/image/image_channels.h"
#include "module/python/py_type_conversion.h"

namespace bp = boost::python;

namespace py_kalvo_image {

bp::list get_channel_names(const kalvo_image& image) {
    bp::list names;
    // bp::str decodes the bytes as UTF-8, so a name that is not valid UTF-8 raises a Python error
    // here.
    for (const auto& name : image.get_channels()) names.append(bp::str(name));
    return names;
}

bp::dict get_file_channel_map(const kalvo_image& image) {
    // The map is kept in a local object for the loop; the image is not changed.
    const kalvo_file_channel_map map = image.get_file_channel_map();
    bp::dict result;
    // Types are handed out as text, in the form set_file_channel_map takes, so a script can edit
    // the dict and pass it back. setdefault leaves a name that is already present as it is.
    for (const auto& entry : map) result.setdefault(bp::str(entry.first), bp::str(entry.second.to_string()));
    return result;
}

void set_file_channel_map(kalvo_image& image, const bp::dict& file_channel_map) {
    // A snapshot of the dict as (name, type) tuples: {'R': '16f'} becomes [('R', '16f')].
    const bp::list items(file_channel_map.items());
    std::map<std::string, std::string> types;
    py_type_conversion::python_list_to_map(items, types);
    // Reached only after every item has been converted, so a failed conversion leaves the image's
    // map as it was. Whether the names fit the image's channels is not tested in this function.
    image_channels::set_file_channel_map(image, types);
}

// These constants are visible to the Image table only because the header declares them extern; a
// const pointer at namespace scope is otherwise private to its file. A new text needs its
// declaration there too.
const char* const set_channel_doc =
    "Set the channel to the given value.\n\n"
    "Every pixel of the channel is set to the value. A channel the image\n"
    "does not have is created, and enters the file channel map as '8'.\n\n"
    ":param channel: the channel name, a non-empty string (case-sensitive).\n"
    ":param value: the value for every pixel, a float.\n"
    ":returns: None\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(10, 10)\n"
    "    image.SetChannel('A', 1.0)\n"
    "    print image.GetChannelNames()\n";

const char* const remove_channel_doc =
    "Remove an existing channel from the image.\n\n"
    "The channel's entry in the file channel map goes with it.\n\n"
    ":param channel: the name of a channel the image has, a string.\n"
    ":returns: None\n\n"
    ".. versionadded:: 1.1\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(10, 10)\n"
    "    image.RemoveChannel('A')\n"
    "    print image.HasChannel('A')\n";

// In the example the only channel, 'Y', becomes 'R', so the list printed is ['R'].
const char* const rename_channel_doc =
    "Rename the existing specified channel in the image.\n\n"
    "The pixels and the file channel map's data type move to the new name.\n\n"
    ":param oldChannel: the name of a channel the image has, a string.\n"
    ":param newChannel: the new name, a non-empty string that differs from\n"
    "    oldChannel and that the image does not have yet.\n"
    ":returns: None\n\n"
    ".. versionadded:: 1.1\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(10, 10, ['Y'])\n"
    "    image.RenameChannel('Y', 'R')\n"
    "    print image.GetChannelNames()\n";

// Byte order is not the order of creation: an image made with the default channels lists ['A',
// 'B', 'G', 'R'], and capitals come before small letters.
const char* const get_channel_names_doc =
    "Get a list of all the channels in the image.\n\n"
    "The image's pixels are not read.\n\n"
    ":returns: a new list of channel names (strings), in byte order.\n\n"
    ".. versionadded:: 1.1\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.ReadFromFile('/path/to/image.exr')\n"
    "    print image.GetChannelNames()\n";

// An image that has only 'Y' ends up with five channels: the four colour channels are added and
// 'Y' keeps its pixels.
const char* const set_to_color_doc =
    "Set the image to the given color.\n\n"
    "The R, G, B and A channels of every pixel are set to the color's r, g,\n"
    "b and a; any of the four that is missing is created and enters the\n"
    "file channel map as '8'. Other channels are not changed.\n\n"
    ":param color: a Kalvo.ColorRGBA.\n"
    ":returns: None\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(10, 10)\n"
    "    image.SetToColor(Kalvo.ColorRGBA(1.0, 0.5, 0.0, 1.0))\n"
    "    print 'filled'\n";

const char* const get_file_channel_map_doc =
    "Return a dictionary representing the image's file channel map.\n\n"
    "The map gives, for each channel, the data type it has in a file: '8'\n"
    "or '16' (integer), '16f' or '32f' (float) or '32ui' (unsigned\n"
    "integer). The image's pixels are not read.\n\n"
    ":returns: a new dict of channel name to data type string.\n\n"
    ".. versionadded:: 1.5\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.ReadFromFile('/path/to/image.exr')\n"
    "    print image.GetFileChannelMap()\n";

// The keys must match exactly: for the example's image, a dict without 'B' or with an extra 'A'
// does not meet the rule.
const char* const set_file_channel_map_doc =
    "Set the image's file channel map using a dictionary.\n\n"
    "The map decides the data type of each channel when the image is\n"
    "written: WriteToFile uses it. The image's pixels are not read.\n\n"
    ":param fileChannelMap: a dict whose keys are exactly the image's\n"
    "    channel names and whose values are data type strings: '8', '16',\n"
    "    '16f', '32f' or '32ui'.\n"
    ":returns: None\n\n"
    ".. versionadded:: 1.5\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(10, 10, ['R', 'G', 'B'])\n"
    "    image.SetFileChannelMap({'R': '16f', 'G': '16f', 'B': '16f'})\n"
    "    image.WriteToFile('/path/to/image.exr')\n"
    "    print image.GetFileChannelMap()\n";

}  // namespace py_kalvo_image
