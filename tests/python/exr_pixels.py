"""Pixels in and out of the module through small uncompressed scan-line OpenEXR files."""
import os
import struct

import Kalvo

from test_exr_files import write_plain_exr

_SAMPLE = {0: ("I", 4), 1: ("e", 2), 2: ("f", 4)}


def read_plain_exr(path, with_pixels=True):
    """(data window, display window, {channel: {(x, y): value}}) of an uncompressed scan-line file;
    the pixels only when with_pixels is set."""
    with open(path, "rb") as f:
        data = f.read()
    at, attributes = 8, {}
    while data[at] != 0:
        name_end = data.index(b"\0", at)
        type_end = data.index(b"\0", name_end + 1)
        size = struct.unpack_from("<i", data, type_end + 1)[0]
        attributes[data[at:name_end].decode()] = data[type_end + 5:type_end + 5 + size]
        at = type_end + 5 + size
    at += 1
    assert attributes["compression"] == b"\0", "compressed file"
    channels, chlist = [], attributes["channels"]
    i = 0
    while chlist[i] != 0:
        end = chlist.index(b"\0", i)
        channels.append((chlist[i:end].decode(), struct.unpack_from("<i", chlist, end + 1)[0]))
        i = end + 17
    xmin, ymin, xmax, ymax = struct.unpack("<4i", attributes["dataWindow"])
    display = struct.unpack("<4i", attributes["displayWindow"])
    if not with_pixels:
        return (xmin, ymin, xmax, ymax), display, None
    rows = ymax - ymin + 1
    offsets = struct.unpack_from("<%dQ" % rows, data, at)
    width = xmax - xmin + 1
    pixels = {name: {} for name, _ in channels}
    for offset in offsets:
        y = struct.unpack_from("<i", data, offset)[0]
        at = offset + 8
        for name, kind in channels:
            code, size = _SAMPLE[kind]
            for x, value in enumerate(struct.unpack_from("<%d%s" % (width, code), data, at)):
                pixels[name][(xmin + x, y)] = value
            at += width * size
    return (xmin, ymin, xmax, ymax), display, pixels


def image_from(folder, name, data_window, display_window, value, channels="RGBA"):
    """A Kalvo image read from a float file whose every channel holds value(x, y)."""
    path = os.path.join(folder, name + "-in.exr")
    write_plain_exr(path, data_window, display_window, {c: "float" for c in channels}, value)
    return Kalvo.Image.ReadFromFile(path)


def pixels_of(image, folder, name="out", with_pixels=True):
    """(data window, display window, pixels) of the image as written uncompressed."""
    path = os.path.join(folder, name + ".exr")
    info = Kalvo.ImageInfo()
    info.compression = "none"
    image.WriteToFile(path, info)
    return read_plain_exr(path, with_pixels)
