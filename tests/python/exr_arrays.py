"""Pixels in and out of Kalvo images through uncompressed scan-line OpenEXR files made and read
byte by byte, so tests can set and check every sample exactly. The one place of the tests that knows
the file's byte layout: header attributes, channel list, offset table and chunks."""
import copy
import itertools
import struct

import numpy as np

import Kalvo

_names = itertools.count()

# OpenEXR pixel type numbers, their names and their numpy element types.
TYPE_NAMES = ("uint", "half", "float")
_CODES = {name: code for code, name in enumerate(TYPE_NAMES)}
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
    arrays = {n: _stored(planes[n], _TYPES[codes[n]]) for n in names}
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


def _stored(plane, dtype):
    # An array already of the stored type is written as it is, so every bit (NaN payloads too) stays.
    if isinstance(plane, np.ndarray) and plane.dtype == dtype:
        return np.ascontiguousarray(plane)
    return np.asarray(plane, dtype=np.float64).astype(dtype)


def write_plain_exr(path, data_window, display_window, channels, value):
    """An uncompressed scan-line OpenEXR file made byte by byte. channels maps each name to "uint",
    "half" or "float"; every sample holds value(x, y), in file coordinates, in its stored type."""
    xmin, ymin, xmax, ymax = data_window
    samples = [[value(x, y) for x in range(xmin, xmax + 1)] for y in range(ymin, ymax + 1)]
    write_exr(path, {name: samples for name in channels}, data_window, display_window, channels)


def read_exr_header(raw):
    """(channels as [(name, "uint", "half" or "float")] in file order, data window, display window,
    position of the offset table) of the bytes of an uncompressed scan-line file."""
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
        channels.append((c[:end].decode(), TYPE_NAMES[struct.unpack_from("<i", c, end + 1)[0]]))
        c = c[end + 17:]
    data_window = struct.unpack("<4i", attributes["dataWindow"])
    display_window = struct.unpack("<4i", attributes["displayWindow"])
    return channels, data_window, display_window, at + 1


def read_exr_samples(path):
    """(channels as read_exr_header gives them, planes, data window, display window) of an uncompressed
    scan-line file; each plane a 2-D array of its stored type (uint32, float16 or float32), rows from
    the top of the data window down."""
    with open(path, "rb") as f:
        raw = f.read()
    channels, data_window, display_window, at = read_exr_header(raw)
    width, height = data_window[2] - data_window[0] + 1, data_window[3] - data_window[1] + 1
    dtypes = {n: _TYPES[_CODES[t]] for n, t in channels}
    planes = {n: np.zeros((height, width), dtypes[n]) for n, _ in channels}
    offsets = struct.unpack_from("<%dQ" % height, raw, at)
    for offset in offsets:
        y = struct.unpack_from("<i", raw, offset)[0]
        at = offset + 8
        for name, _ in channels:
            planes[name][y - data_window[1]] = np.frombuffer(raw, dtypes[name], width, at)
            at += width * dtypes[name].itemsize
    return channels, planes, data_window, display_window


def read_exr(path):
    """(planes, data window, display window) of an uncompressed scan-line file; planes as above, as
    float64 arrays."""
    _, planes, data_window, display_window = read_exr_samples(path)
    return {n: p.astype(np.float64) for n, p in planes.items()}, data_window, display_window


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
