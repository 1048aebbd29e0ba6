"""Reading and writing PNG, DPX, JPEG, TIFF, BMP and TGA files, checked with independent tools:
fixtures are built here byte by byte, written files are checked with identify, Pillow and a
small PNG decoder of this file."""
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

import pytest
from PIL import Image as PILImage

import Kalvo


@pytest.fixture
def tmp_dir():
    path = tempfile.mkdtemp(prefix="kalvo-magick-")
    yield path
    shutil.rmtree(path, ignore_errors=True)


# --- PNG built and decoded by hand ---------------------------------------------------------

SAMPLES_PER_PIXEL = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def pack_row(samples, bit_depth):
    if bit_depth == 16:
        return b"".join(struct.pack(">H", v) for v in samples)
    if bit_depth == 8:
        return bytes(samples)
    per_byte = 8 // bit_depth
    out = bytearray()
    for i in range(0, len(samples), per_byte):
        byte = 0
        for k, v in enumerate(samples[i:i + per_byte]):
            byte |= v << (8 - bit_depth * (k + 1))
        out.append(byte)
    return bytes(out)


def png_file(width, height, color_type, bit_depth, rows, palette=b"", trns=b""):
    """rows: one list of samples per row, top row first."""
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    raw = b"".join(b"\0" + pack_row(row, bit_depth) for row in rows)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr)
    if palette:
        out += png_chunk(b"PLTE", palette)
    if trns:
        out += png_chunk(b"tRNS", trns)
    return out + png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b"")


def decode_png16(path):
    """(colour type, rows of samples) of a non-interlaced 16-bit PNG without palette."""
    data = open(path, "rb").read()
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, bit_depth, color_type, _, _, interlace = header
    assert (bit_depth, interlace) == (16, 0), header
    pixel = 2 * SAMPLES_PER_PIXEL[color_type]
    stride = width * pixel
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - pixel] if i >= pixel else 0
            b = previous[i]
            c = previous[i - pixel] if i >= pixel else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([v for (v,) in struct.iter_unpack(">H", bytes(line))])
        previous = line
    return color_type, rows


def identify(path, fmt):
    return subprocess.run(["identify", "-format", fmt, path], capture_output=True, check=True,
                          text=True).stdout


def load(image):
    """Makes the image read its pixels (comparison loads both sides)."""
    assert image == image


# --- DPX built by hand ---------------------------------------------------------------------

def dpx_file(width, height, elements, time_code):
    """elements: (descriptor, bit size) pairs; pixel words are all 0."""
    header = bytearray(2048)
    struct.pack_into(">I", header, 0, 0x53445058)
    struct.pack_into(">I", header, 4, 2048)
    header[8:12] = b"V2.0"
    struct.pack_into(">I", header, 16, 2048 + width * height * 8)
    struct.pack_into(">II", header, 24, 1664, 384)
    struct.pack_into(">HHII", header, 768, 0, len(elements), width, height)
    for i, (descriptor, bit_size) in enumerate(elements):
        at = 780 + 72 * i
        struct.pack_into(">I", header, at + 8, 1023)
        struct.pack_into(">BBBBHHI", header, at + 20, descriptor, 2, 2, bit_size, 1, 0, 2048)
    struct.pack_into(">I", header, 1920, time_code)
    return bytes(header) + bytes(width * height * 8)


def test_png_header_of_every_colour_type_and_depth(tmp_dir):
    two = b"\xff\x00\x00\x00\x80\xff"
    cases = [
        # name, colour type, bit depth, samples of the 2 x 2 picture, palette, tRNS, alpha in the header
        ("grey 1", 0, 1, [[0, 1], [1, 0]], b"", b"", False),
        ("grey 2", 0, 2, [[0, 1], [2, 3]], b"", b"", False),
        ("grey 4", 0, 4, [[0, 5], [10, 15]], b"", b"", False),
        ("grey 8", 0, 8, [[0, 50], [200, 255]], b"", b"", False),
        ("rgb 8", 2, 8, [[1, 2, 3, 4, 5, 6], [7, 8, 9, 250, 251, 252]], b"", b"", False),
        ("palette 1", 3, 1, [[0, 1], [1, 1]], two, b"", False),
        ("palette 2", 3, 2, [[0, 1], [1, 0]], two, b"", False),
        ("palette 4", 3, 4, [[0, 1], [1, 0]], two, b"", False),
        ("palette 8", 3, 8, [[0, 1], [1, 0]], two, b"", False),
        ("palette 8 with tRNS", 3, 8, [[0, 1], [1, 0]], two, b"\x40", False),
        ("grey 8 with tRNS", 0, 8, [[0, 7], [7, 9]], b"", b"\x00\x07", False),
        ("grey alpha 8", 4, 8, [[10, 255, 20, 0], [30, 128, 40, 1]], b"", b"", True),
        ("rgba 8", 6, 8, [[1, 2, 3, 4, 5, 6, 7, 8], [9, 10, 11, 12, 13, 14, 15, 255]], b"", b"", True),
    ]
    for name, color_type, bit_depth, rows, palette, trns, alpha in cases:
        path = os.path.join(tmp_dir, "in.png")
        open(path, "wb").write(png_file(2, 2, color_type, bit_depth, rows, palette, trns))
        info = Kalvo.ImageInfo()
        image = Kalvo.Image.ReadFromFile(path, info)
        assert (image.width, image.height) == (2, 2), name
        assert (info.compression, info.quality, info.timecode) == ("zip", None, None), name
        assert image.HasChannel("R") and image.HasChannel("B"), name
        assert image.HasChannel("A") == alpha, name

        # The loaded pixels written back look the same to Pillow, transparency included.
        out = os.path.join(tmp_dir, "out.png")
        image.WriteToFile(out)
        want = PILImage.open(path).convert("RGBA")
        got = PILImage.open(out).convert("RGBA")
        assert list(got.getdata()) == list(want.getdata()), name
        assert identify(out, "%z") == "8", name
        assert image.HasChannel("A") == (alpha or bool(trns)), name


def test_16_bit_png_reads_and_writes_16_bits(tmp_dir):
    # Values that need all 16 bits come back unchanged.
    rgba = [[0x1234, 0xfedc, 0x0001, 0xffff, 0x8001, 0x7ffe, 0x00ff, 0x4000],
            [0xabcd, 0x0102, 0xfffe, 0x0000, 0x3333, 0xcccc, 0x5a5a, 0x0100]]
    grey = [row[:2] for row in rgba]
    grey_alpha = [row[:4] for row in rgba]
    # The writer writes true colour: grey comes back as three equal samples.
    cases = [
        ("rgba 16", 6, rgba, True, rgba),
        ("rgb 16", 2, [row[:6] for row in rgba], False, [row[:6] for row in rgba]),
        ("grey 16", 0, grey, False, [[g for g in row for _ in range(3)] for row in grey]),
        ("grey alpha 16", 4, grey_alpha, True,
         [[v for g, a in zip(row[::2], row[1::2]) for v in (g, g, g, a)] for row in grey_alpha]),
    ]
    for name, color_type, rows, alpha, want_rows in cases:
        path = os.path.join(tmp_dir, "in16.png")
        open(path, "wb").write(png_file(2, 2, color_type, 16, rows))
        image = Kalvo.Image.ReadFromFile(path)
        assert image.HasChannel("A") == alpha, name
        out = os.path.join(tmp_dir, "out16.png")
        image.WriteToFile(out)
        assert identify(out, "%z %[channels]") == "16 " + ("srgba" if alpha else "srgb"), name
        written_type, written = decode_png16(out)
        assert written_type == (6 if alpha else 2), name
        for want_row, got_row in zip(want_rows, written):
            for want, got in zip(want_row, got_row):
                assert got == want, (name, want_row, got_row)


def test_dpx_header_time_code_and_written_time_code(tmp_dir):
    cases = [
        # name, elements, time code word, alpha, timecode read
        ("rgb 10", [(50, 10)], 0x01020304, False, "01:02:03:04"),
        ("rgba 8", [(51, 8)], 0, True, None),
        ("abgr and rgb 12", [(50, 8), (52, 12)], 0x23595929, True, "23:59:59:29"),
        ("hour 25 is dropped", [(50, 10)], 0x25000000, False, None),
        ("undefined word is dropped", [(50, 10)], 0xffffffff, False, None),
    ]
    for name, elements, word, alpha, timecode in cases:
        path = os.path.join(tmp_dir, "in.dpx")
        open(path, "wb").write(dpx_file(4, 2, elements, word))
        info = Kalvo.ImageInfo()
        image = Kalvo.Image.ReadFromFile(path, info)
        assert (image.width, image.height) == (4, 2), name
        assert image.HasChannel("A") == alpha, name
        assert info.compression == "none" and info.quality is None, name
        assert (str(info.timecode) if info.timecode is not None else None) == timecode, name

    # Written: the time code word at byte 1920, most significant byte first; the drop-frame
    # mark is lost.
    image = Kalvo.Image.ReadFromFile(os.path.join(tmp_dir, "in.dpx"))
    for text, word in [("01:00:00:00", 0x01000000), ("12:34:56:29", 0x12345629), ("10:00:00;00", 0x10000000)]:
        info = Kalvo.ImageInfo()
        info.timecode = Kalvo.Timecode(text)
        out = os.path.join(tmp_dir, "out.dpx")
        image.WriteToFile(out, info)
        data = open(out, "rb").read()
        assert struct.unpack_from(">I", data, 1920)[0] == word, text
        assert data[803] == 10, "bit size of the first element"
        back = Kalvo.ImageInfo()
        Kalvo.Image.ReadFromFile(out, back)
        assert str(back.timecode) == text.replace(";", ":"), text


def test_formats_compression_quality_and_depth_as_identify_sees_them(tmp_dir):
    rgb16 = os.path.join(tmp_dir, "rgb16.png")
    open(rgb16, "wb").write(png_file(2, 2, 2, 16, [[0x1234, 0xfedc, 1, 2, 3, 4], [5, 6, 7, 8, 9, 0x8001]]))
    rgba8 = os.path.join(tmp_dir, "rgba8.png")
    open(rgba8, "wb").write(png_file(2, 2, 6, 8, [[1, 2, 3, 4, 5, 6, 7, 8], [9, 10, 11, 12, 13, 14, 15, 255]]))
    cases = [
        # name, source, file, compression, quality, identify's "format depth compression quality alpha"
        ("jpeg quality 0 is written as 1", rgb16, "out.JPG", None, 0, "JPEG 8 JPEG 1 False"),
        ("jpeg quality 80", rgb16, "out.jpeg", None, 80, "JPEG 8 JPEG 80 False"),
        ("tiff lzw keeps 16 bits", rgb16, "out.tif", "lzw", None, "TIFF 16 LZW 92 False"),
        ("tiff zip with alpha", rgba8, "out.tiff", "zip", None, "TIFF 8 Zip 92 True"),
        ("tiff jpeg", rgba8, "out.tif", "jpeg", None, "TIFF 8 JPEG 92 True"),
        ("bmp is 8 bits", rgb16, "out.bmp", None, None, "BMP 8 None 92 False"),
        ("tga rle", rgba8, "out.tga", "rle", None, "TGA 8 RLE 92 True"),
        ("tga none", rgb16, "out.tga", "none", None, "TGA 8 None 92 False"),
        ("png of 16 bits", rgb16, "out.png", "zip", None, "PNG 16 Zip 92 False"),
    ]
    for name, source, file_name, compression, quality, want in cases:
        info = Kalvo.ImageInfo()
        if compression is not None:
            info.compression = compression
        if quality is not None:
            info.quality = quality
        out = os.path.join(tmp_dir, file_name)
        Kalvo.Image.ReadFromFile(source).WriteToFile(out, info)
        assert identify(out, "%m %z %C %Q %A") == want, name
        back_info = Kalvo.ImageInfo()
        back = Kalvo.Image.ReadFromFile(out, back_info)
        assert (back.width, back.height) == (2, 2), name
    info = Kalvo.ImageInfo()
    Kalvo.Image.ReadFromFile(os.path.join(tmp_dir, "out.JPG"), info)
    assert (info.compression, info.quality) == ("jpeg", 1)
    Kalvo.Image.ReadFromFile(os.path.join(tmp_dir, "out.tif"), info)
    assert info.compression == "jpeg"
    Kalvo.Image.ReadFromFile(os.path.join(tmp_dir, "out.bmp"), info)
    assert (info.compression, info.quality) == ("none", None)


def test_refusals_with_their_messages(tmp_dir):
    image = Kalvo.Image.CreateImage(2, 2, ["R", "G", "B"])
    out = os.path.join(tmp_dir, "out")
    with pytest.raises(IndexError) as error:
        image.WriteToFile(out)
    assert str(error.value) == "magick_output_file() Error: the file name %s has no extension to choose the format by" % out
    assert not os.path.exists(out)
    with pytest.raises(RuntimeError) as error:
        Kalvo.Image.ReadFromFile("")
    assert str(error.value) == "magick_input_file Error: Cannot open file ''"
    missing = os.path.join(tmp_dir, "missing.png")
    with pytest.raises(RuntimeError) as error:
        Kalvo.Image.ReadFromFile(missing)
    assert str(error.value).startswith("Magick: unable to open image `%s'" % missing)

    # Damaged PNGs end in a RuntimeError, from ImageMagick's ping or the own header reading.
    good = png_file(2, 2, 2, 8, [[1, 2, 3, 4, 5, 6], [7, 8, 9, 10, 11, 12]])
    bad_crc = good[:29] + bytes([good[29] ^ 0xff]) + good[30:]
    for name, content in [("truncated", good[:20]), ("IHDR CRC", bad_crc), ("empty", b""),
                          ("width 0", good[:16] + b"\0\0\0\0" + good[20:])]:
        path = os.path.join(tmp_dir, "bad.png")
        open(path, "wb").write(content)
        with pytest.raises(RuntimeError):
            Kalvo.Image.ReadFromFile(path)


def test_names_imagemagick_would_read_as_commands_or_prefixes_stay_file_names(tmp_dir, monkeypatch):
    monkeypatch.chdir(tmp_dir)
    image = Kalvo.Image.CreateImage(3, 2, ["R", "G", "B"])
    for name in ["|touch marker.png", "tga:picture.png", "frame.%04d.png", "@list.png"]:
        image.WriteToFile(name)
        assert PILImage.open(name).format == "PNG", name
        assert Kalvo.Image.ReadFromFile(name) == image, name
    assert sorted(os.listdir(".")) == sorted(["|touch marker.png", "tga:picture.png", "frame.%04d.png",
                                              "@list.png"])
