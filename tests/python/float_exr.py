"""Uncompressed scan-line OpenEXR files of 32-bit float channels, made and read byte by byte."""
import struct

import numpy


def _attribute(name, type_name, data):
    return name.encode() + b"\0" + type_name.encode() + b"\0" + struct.pack("<i", len(data)) + data


def write(path, planes):
    """planes maps each channel name to a 2-D float32 array (rows top-down, all the same shape)."""
    names = sorted(planes)
    height, width = planes[names[0]].shape
    chlist = b"".join(n.encode() + b"\0" + struct.pack("<iB3xii", 2, 0, 1, 1) for n in names) + b"\0"
    window = struct.pack("<4i", 0, 0, width - 1, height - 1)
    header = (b"\x76\x2f\x31\x01" + struct.pack("<i", 2)
              + _attribute("channels", "chlist", chlist)
              + _attribute("compression", "compression", b"\0")
              + _attribute("dataWindow", "box2i", window)
              + _attribute("displayWindow", "box2i", window)
              + _attribute("lineOrder", "lineOrder", b"\0")
              + _attribute("pixelAspectRatio", "float", struct.pack("<f", 1.0))
              + _attribute("screenWindowCenter", "v2f", struct.pack("<2f", 0.0, 0.0))
              + _attribute("screenWindowWidth", "float", struct.pack("<f", 1.0))
              + b"\0")
    chunks = []
    for y in range(height):
        data = b"".join(numpy.ascontiguousarray(planes[n][y], dtype="<f4").tobytes() for n in names)
        chunks.append(struct.pack("<ii", y, len(data)) + data)
    write_scanline_file(path, header, chunks)


def write_scanline_file(path, header, chunks):
    """Writes the header, the offset table of the chunks and the chunks."""
    offsets, at = [], len(header) + 8 * len(chunks)
    for chunk in chunks:
        offsets.append(at)
        at += len(chunk)
    with open(path, "wb") as f:
        f.write(header + struct.pack("<%dQ" % len(offsets), *offsets) + b"".join(chunks))


def read(path):
    """The float planes of an uncompressed scan-line file: {name: 2-D float32 array, rows top-down}."""
    data = open(path, "rb").read()
    at, attributes = 8, {}
    while data[at] != 0:
        name_end = data.index(b"\0", at)
        type_end = data.index(b"\0", name_end + 1)
        size = struct.unpack_from("<i", data, type_end + 1)[0]
        attributes[data[at:name_end].decode()] = data[type_end + 5:type_end + 5 + size]
        at = type_end + 5 + size
    at += 1
    assert attributes["compression"] == b"\0", "only uncompressed files are read"
    names, chlist = [], attributes["channels"]
    pos = 0
    while chlist[pos] != 0:
        end = chlist.index(b"\0", pos)
        assert struct.unpack_from("<i", chlist, end + 1)[0] == 2, "only float channels are read"
        names.append(chlist[pos:end].decode())
        pos = end + 17
    xmin, ymin, xmax, ymax = struct.unpack("<4i", attributes["dataWindow"])
    width, height = xmax - xmin + 1, ymax - ymin + 1
    planes = {n: numpy.zeros((height, width), numpy.float32) for n in names}
    offsets = struct.unpack_from("<%dQ" % height, data, at)
    for offset in offsets:
        y, size = struct.unpack_from("<ii", data, offset)
        row = numpy.frombuffer(data, "<f4", width * len(names), offset + 8)
        for i, n in enumerate(names):
            planes[n][y - ymin] = row[i * width:(i + 1) * width]
    return planes
