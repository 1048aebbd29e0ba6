"""Pixels in and out of Kalvo images through uncompressed scan-line OpenEXR files made and read
byte by byte, so tests can set and check every sample exactly."""
import copy
import itertools
import struct

import numpy as np

import Kalvo

_names = itertools.count()

# OpenEXR pixel type numbers and their numpy element types.
_CODES = {"uint": 0, "half": 1, "float": 2}
_TYPES = {0: np.dtype("<u4"), 1: np.dtype("<f2"), 2: np.dtype("<f4")}


def _attribute(name, type_name, data):
    return name.encode() + b"\0" + type_name.encode() + b"\0" + struct.pack("<i", len(data)) + data


def write_exr(path, planes, data_window=None, display_window=None, types=None):
    """planes maps a channel name to a 2-D array of rows from the top of the data window down; types
    maps names to "uint", "half" or "float" (the default), the type each is stored in. The windows are
    (xmin, ymin, xmax, ymax), by default the planes' size."""
    types = types or {}
    names = sorted(planes)
    codes = {n: _CODES[types.get(n, "float")] for n in names}
    arrays = {n: np.asarray(planes[n], dtype=np.float64).astype(_TYPES[codes[n]]) for n in names}
    height, width = arrays[names[0]].shape
    data_window = data_window or (0, 0, width - 1, height - 1)
    display_window = display_window or data_window
    chlist = b"".join(n.encode() + b"\0" + struct.pack("<iB3xii", codes[n], 0, 1, 1) for n in names) + b"\0"
    header = (b"\x76\x2f\x31\x01" + struct.pack("<i", 2)
              + _attribute("channels", "chlist", chlist)
              + _attribute("compression", "compression", b"\0")
              + _attribute("dataWindow", "box2i", struct.pack("<4i", *data_window))
              + _attribute("displayWindow", "box2i", struct.pack("<4i", *display_window))
              + _attribute("lineOrder", "lineOrder", b"\0")
              + _attribute("pixelAspectRatio", "float", struct.pack("<f", 1.0))
              + _attribute("screenWindowCenter", "v2f", struct.pack("<2f", 0.0, 0.0))
              + _attribute("screenWindowWidth", "float", struct.pack("<f", 1.0))
              + b"\0")
    chunks = []
    for row in range(height):
        data = b"".join(arrays[n][row].tobytes() for n in names)
        chunks.append(struct.pack("<ii", data_window[1] + row, len(data)) + data)
    offsets, at = [], len(header) + 8 * len(chunks)
    for chunk in chunks:
        offsets.append(at)
        at += len(chunk)
    with open(path, "wb") as f:
        f.write(header + struct.pack("<%dQ" % len(offsets), *offsets) + b"".join(chunks))


def read_exr(path):
    """(planes, data window, display window) of an uncompressed scan-line file; planes as above, as
    float64 arrays."""
    with open(path, "rb") as f:
        raw = f.read()
    at, attributes = 8, {}
    while raw[at] != 0:
        name_end = raw.index(b"\0", at)
        type_end = raw.index(b"\0", name_end + 1)
        size = struct.unpack_from("<i", raw, type_end + 1)[0]
        attributes[raw[at:name_end].decode()] = raw[type_end + 5:type_end + 5 + size]
        at = type_end + 5 + size
    assert attributes["compression"] == b"\0", "only uncompressed files are read"
    channels, c = [], attributes["channels"]
    while c[0] != 0:
        end = c.index(b"\0")
        channels.append((c[:end].decode(), _TYPES[struct.unpack_from("<i", c, end + 1)[0]]))
        c = c[end + 17:]
    data_window = struct.unpack("<4i", attributes["dataWindow"])
    display_window = struct.unpack("<4i", attributes["displayWindow"])
    width, height = data_window[2] - data_window[0] + 1, data_window[3] - data_window[1] + 1
    planes = {n: np.zeros((height, width)) for n, _ in channels}
    offsets = struct.unpack_from("<%dQ" % height, raw, at + 1)
    for offset in offsets:
        y = struct.unpack_from("<i", raw, offset)[0]
        at = offset + 8
        for name, dtype in channels:
            planes[name][y - data_window[1]] = np.frombuffer(raw, dtype, width, at)
            at += width * dtype.itemsize
    return planes, data_window, display_window


def image_of(folder, planes, data_window=None, display_window=None):
    """A Kalvo image holding exactly these float samples (its file channel map says "32f"); it is
    read from a file of its own in folder, which must stay until the image is loaded."""
    path = str(folder / ("in-%d.exr" % next(_names)))
    write_exr(path, planes, data_window, display_window)
    return Kalvo.Image.ReadFromFile(path)


def pixels_of(folder, image):
    """The image's float samples, read through a copy written as 32-bit float, uncompressed."""
    written = copy.deepcopy(image)
    written.SetFileChannelMap({name: "32f" for name in written.GetChannelNames()})
    info = Kalvo.ImageInfo()
    info.compression = "none"
    path = str(folder / ("out-%d.exr" % next(_names)))
    written.WriteToFile(path, info)
    return read_exr(path)
