import copy

import pytest

import Kalvo

TILE_ERROR = "tileSize must be a tuple of two positive numbers, or None."
QUALITY_ERROR = "ImageInfo.quality Error: quality property needs to be set to an int value in the range [0..100]."
QUALITY_WARNING = ("ImageInfo.quality Warning: quality property needs to be set to a int value in the range "
                   "[0..100]. Got %d. The quality will not be set.\n")
TIMECODE_ERROR = "ImageInfo.timecode Error: timecode property needs to be set to a valid Kalvo.Timecode."


def test_defaults():
    info = Kalvo.ImageInfo()
    assert info.tileSize is None
    assert info.compression == "default"
    assert info.quality is None
    assert info.timecode is None


def test_tile_size_round_trip_and_none():
    info = Kalvo.ImageInfo()
    info.tileSize = (64, 32)
    assert info.tileSize == (64, 32)
    info.tileSize = (4294967295, 1)
    assert info.tileSize == (4294967295, 1)
    info.tileSize = None
    assert info.tileSize is None


def test_bad_tile_sizes_keep_the_old_one():
    cases = [
        ("zero height", (64, 0), RuntimeError, TILE_ERROR),
        ("zero width", (0, 64), RuntimeError, TILE_ERROR),
        ("one element", (64,), RuntimeError, TILE_ERROR),
        ("three elements", (64, 64, 1), RuntimeError, TILE_ERROR),
        ("empty tuple", (), RuntimeError, TILE_ERROR),
        ("a list", [64, 64], TypeError, None),
        ("a number", 64, TypeError, None),
        ("negative", (-1, 64), OverflowError, None),
        ("too large", (2 ** 32, 64), OverflowError, None),
        ("a float", (1.5, 64), TypeError, None),
    ]
    for name, value, kind, message in cases:
        info = Kalvo.ImageInfo()
        info.tileSize = (16, 8)
        with pytest.raises(kind) as error:
            info.tileSize = value
        if message is not None:
            assert str(error.value) == message, name
        assert info.tileSize == (16, 8), name


def test_compression_takes_any_string():
    info = Kalvo.ImageInfo()
    for text in ["piz", "dwaa", "not a compression", "", "\u00e9t\u00e9"]:
        info.compression = text
        assert info.compression == text


def test_quality_range_warning_and_errors(capfd):
    cases = [
        ("lowest", 0, 0, ""),
        ("highest", 100, 100, ""),
        ("above", 101, 50, QUALITY_WARNING % 101),
        ("below", -1, 50, QUALITY_WARNING % -1),
        ("none clears", None, None, ""),
    ]
    for name, value, kept, printed in cases:
        info = Kalvo.ImageInfo()
        info.quality = 50
        capfd.readouterr()
        info.quality = value
        assert capfd.readouterr().out == printed, name
        assert info.quality == kept, name
    for value in ["50", 1.5, 2 ** 40, Kalvo.Timecode("01:02:03:04")]:
        info = Kalvo.ImageInfo()
        info.quality = 50
        with pytest.raises(RuntimeError) as error:
            info.quality = value
        assert str(error.value) == QUALITY_ERROR, repr(value)
        assert info.quality == 50, repr(value)


def test_timecode_is_copied_in_and_out():
    info = Kalvo.ImageInfo()
    tc = Kalvo.Timecode("10:00:00;00")
    info.timecode = tc
    first, second = info.timecode, info.timecode
    assert first is not tc and first is not second
    assert first == tc and second == tc
    info.timecode = Kalvo.Timecode("01:00:00:00")
    assert str(info.timecode) == "01:00:00:00"
    info.timecode = None
    assert info.timecode is None


@pytest.mark.parametrize("value", ["10:00:00:00", 5, Kalvo.ImageInfo()])
def test_timecode_refuses_other_objects(value):
    info = Kalvo.ImageInfo()
    info.timecode = Kalvo.Timecode("01:02:03:04")
    with pytest.raises(RuntimeError) as error:
        info.timecode = value
    assert str(error.value) == TIMECODE_ERROR
    assert str(info.timecode) == "01:02:03:04"


def test_deep_copy_is_independent():
    info = Kalvo.ImageInfo()
    info.tileSize = (64, 64)
    info.compression = "zip"
    info.quality = 90
    info.timecode = Kalvo.Timecode("01:02:03;04")
    clone = copy.deepcopy(info)
    assert clone is not info
    assert (clone.tileSize, clone.compression, clone.quality, clone.timecode) == \
        ((64, 64), "zip", 90, info.timecode)
    clone.tileSize = None
    clone.compression = "piz"
    clone.quality = None
    clone.timecode = None
    assert (info.tileSize, info.compression, info.quality, str(info.timecode)) == ((64, 64), "zip", 90, "01:02:03;04")
    with pytest.raises(TypeError):
        info.__deepcopy__(None)


def test_docstrings():
    assert Kalvo.ImageInfo.__doc__.startswith("A class that contains image file properties.\n\n")
    assert "versionadded:: 1.1" in Kalvo.ImageInfo.__doc__
    cases = [
        ("tileSize", "A tuple used to retrieve (on read) and set (on write) the width\nand height of the tiles in "
                     "an image.", None),
        ("compression", "A string used to retrieve (on read) and set (on write) the\ncompression of an image.",
         "1.4"),
        ("quality", "An integer value in the range [0..100] used to retrieve (on\nread) and set (on write) the "
                    "quality of an image.", "1.4"),
        ("timecode", "A :class:`Kalvo.Timecode` object used to retrieve (on read) and set (on\nwrite) the timecode "
                     "associated to an image.", "1.5"),
    ]
    for name, first, version in cases:
        doc = getattr(Kalvo.ImageInfo, name).__doc__
        assert doc.startswith(first), name
        if version:
            assert "versionadded:: " + version in doc, name
    for value in ["'default'", "'none'", "'jpeg'", "'lzw'", "'rle'", "'zip'", "'zips'", "'piz'", "'pxr24'",
                  "'b44'", "'b44a'", "'dwaa'", "'dwab'"]:
        assert value in Kalvo.ImageInfo.compression.__doc__
