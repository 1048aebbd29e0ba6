import os
import shutil
import subprocess
import tempfile

import pytest

import Kalvo
from exr_arrays import write_plain_exr


@pytest.fixture
def folder():
    path = tempfile.mkdtemp(prefix="kalvo-exr-")
    yield path
    shutil.rmtree(path)


def make_image(channels, width=40, height=30):
    return Kalvo.Image.CreateImage(width, height, list(channels))


def exrheader(path):
    return subprocess.run(["exrheader", path], capture_output=True, text=True, check=True).stdout


def exrinfo(path):
    # exrinfo's exit status is not reliable (it varies from run to run on a good file): read its output only.
    return subprocess.run(["exrinfo", path], capture_output=True, text=True).stdout


def info_of(compression="default", tile_size=None, quality=None, timecode=None):
    info = Kalvo.ImageInfo()
    info.compression = compression
    info.tileSize = tile_size
    info.quality = quality
    info.timecode = timecode
    return info


def test_write_then_read_keeps_the_properties(folder):
    cases = [
        ("scan-line zip", "RGBA", info_of("zip"), "zip", None, None, None),
        ("tiled piz", "RZ", info_of("piz", (32, 16)), "piz", (32, 16), None, None),
        ("default scan-line", "R", info_of(), "zips", None, None, None),
        ("dwab with quality and drop-frame timecode", "R",
         info_of("dwab", quality=45, timecode=Kalvo.Timecode("01:00:00;12")), "dwab", None, 45, "01:00:00;12"),
        ("tiled default with timecode", "Y", info_of(tile_size=(8, 8), timecode=Kalvo.Timecode("23:59:59:29")),
         "zip", (8, 8), None, "23:59:59:29"),
    ]
    for name, channels, info, compression, tile_size, quality, timecode in cases:
        path = os.path.join(folder, "round.exr")
        image = make_image(channels)
        image.WriteToFile(path, info)
        read_info = Kalvo.ImageInfo()
        read = Kalvo.Image.ReadFromFile(path, read_info)
        assert (read.width, read.height) == (40, 30), name
        assert read_info.compression == compression, name
        assert read_info.tileSize == tile_size, name
        assert read_info.quality == quality, name
        assert (str(read_info.timecode) if read_info.timecode else None) == timecode, name
        assert read == image, name


def test_openexr_tools_see_what_we_wrote(folder):
    path = os.path.join(folder, "tiled.exr")
    make_image("RG").WriteToFile(
        path, info_of("dwaa", (64, 32), quality=100, timecode=Kalvo.Timecode("10:11:12:13")))
    header = exrheader(path)
    assert "compression (type compression): dwa, small scanline blocks" in header
    assert "dwaCompressionLevel (type float): 47.7" in header
    assert "tile size 64 by 32 pixels" in header
    assert "time 10:11:12:13" in header
    assert "compression: 'dwaa'" in exrinfo(path)


def test_read_modify_write_keeps_extra_attributes_but_not_the_old_layout(folder):
    tiled = os.path.join(folder, "tiled.exr")
    tagged = os.path.join(folder, "tagged.exr")
    out = os.path.join(folder, "out.exr")
    make_image("R").WriteToFile(tiled, info_of("zip", (16, 16)))
    subprocess.run(["exrstdattr", "-owner", "studio", "-comments", "take 2", tiled, tagged], check=True)

    info = Kalvo.ImageInfo()
    image = Kalvo.Image.ReadFromFile(tagged, info)
    assert info.tileSize == (16, 16)
    info.tileSize = None
    info.compression = "piz"
    image.WriteToFile(out, info)

    header = exrheader(out)
    assert 'owner (type string): "studio"' in header
    assert 'comments (type string): "take 2"' in header
    assert "compression (type compression): piz" in header
    assert "tiles" not in header
    assert 'type (type string): "scanlineimage"' in header
    again = Kalvo.ImageInfo()
    assert Kalvo.Image.ReadFromFile(out, again) == Kalvo.Image.ReadFromFile(tagged)
    assert again.tileSize is None


def test_timecodes_made_by_exrstdattr(folder, capfd):
    source = os.path.join(folder, "source.exr")
    make_image("R").WriteToFile(source, info_of("zip"))
    cases = [
        ("drop frame", "10000040", "10:00:00;00", ""),
        ("hour 25 is dropped", "25000000", None, "exr_input_file Warning: invalid timecode 25:00:00:00 read from "
                                                 "file %s will be ignored.\n"),
    ]
    for name, bits, want, warning in cases:
        path = os.path.join(folder, "timecode.exr")
        subprocess.run(["exrstdattr", "-timeCode", bits, "00000000", source, path], check=True)
        capfd.readouterr()
        info = Kalvo.ImageInfo()
        Kalvo.Image.ReadFromFile(path, info)
        assert (str(info.timecode) if info.timecode else None) == want, name
        err = capfd.readouterr().err
        assert err == (warning % path if warning else ""), name


def test_refused_header_leaves_the_existing_file(folder):
    path = os.path.join(folder, "precious.exr")
    with open(path, "w") as f:
        f.write("precious")
    with pytest.raises(RuntimeError) as error:
        make_image("R").WriteToFile(path, info_of(timecode=Kalvo.Timecode("01:00:00:45")))
    assert str(error.value) == "Cannot set frame field in time code. New value is out of range."
    with open(path) as f:
        assert f.read() == "precious"


def test_error_messages(folder):
    not_exr = os.path.join(folder, "text.exr")
    with open(not_exr, "w") as f:
        f.write("hello")
    missing = os.path.join(folder, "missing.cxr")
    unwritable = os.path.join(folder, "no folder", "out.exr")
    cases = [
        ("missing file", lambda: Kalvo.Image.ReadFromFile(missing),
         "exr_input_file Error: failed to open exr file " + missing),
        ("not an OpenEXR file", lambda: Kalvo.Image.ReadFromFile(not_exr),
         'Cannot read image file "%s". Early end of file: read 1 out of 4 requested bytes.' % not_exr),
        ("folder missing", lambda: make_image("R").WriteToFile(unwritable),
         'Cannot open image file "%s". File output failed.' % unwritable),
    ]
    for name, call, message in cases:
        with pytest.raises(RuntimeError) as error:
            call()
        assert str(error.value) == message, name

COMPRESSIONS = ["none", "rle", "zips", "zip", "piz", "pxr24", "b44", "b44a", "dwaa", "dwab"]
LOSSLESS = {"none", "rle", "zips", "zip", "piz"}


def test_every_compression_round_trips_a_file_with_pixels(folder):
    # Half, float and uint channels; both windows start off the origin, the data window inside the picture.
    source = os.path.join(folder, "source.exr")
    write_plain_exr(source, (-3, 2, 12, 9), (-4, -2, 15, 11), {"R": "half", "G": "float", "Z": "uint"},
                    lambda x, y: y * 64 + x + 300.5)
    original = Kalvo.Image.ReadFromFile(source)
    assert (original.width, original.height) == (20, 14)
    for extension in (".exr", ".cxr"):
        for tile_size in (None, (8, 4)):
            for compression in COMPRESSIONS:
                name = "%s %s %s" % (compression, tile_size, extension)
                path = os.path.join(folder, "copy" + extension)
                Kalvo.Image.ReadFromFile(source).WriteToFile(path, info_of(compression, tile_size))
                header = exrheader(path)
                assert "G, 32-bit floating-point" in header, name
                assert "R, 16-bit floating-point" in header, name
                assert "Z, 32-bit unsigned integer" in header, name
                assert "dataWindow (type box2i): (-3 2) - (12 9)" in header, name
                assert "displayWindow (type box2i): (-4 -2) - (15 11)" in header, name
                assert ("tile size 8 by 4 pixels" in header) == (tile_size is not None), name
                assert "compression: '%s'" % compression in exrinfo(path), name
                info = Kalvo.ImageInfo()
                copy = Kalvo.Image.ReadFromFile(path, info)
                assert info.compression == compression, name
                assert info.tileSize == tile_size, name
                if compression in LOSSLESS:
                    assert copy == original, name


def test_failure_to_complete_the_file_is_raised(folder):
    path = os.path.join(folder, "full.exr")
    os.symlink("/dev/full", path)
    with pytest.raises(RuntimeError) as error:
        make_image("RGBA").WriteToFile(path, info_of("zip"))
    assert str(error.value) == "exr_output_file Error: failed to write exr file " + path
