import copy
import os

import pytest
from PIL import Image as PILImage

import Kalvo
from exr_arrays import read_exr_samples, write_plain_exr

DIMENSIONS_ERROR = ("TileAssembler.AssembleToFile() Error: The dimensions for the final image has not been set. "
                    "Please set the dimensions of the final image by calling TileAssembler.SetSize().")
CHANNELS_ERROR = ("TileAssembler.AssembleToFile() Error: The list of channels for the final image is empty. "
                  "Please set the list of channels by calling TileAssembler.SetChannels().")
NO_TILE_ERROR = "kalvo_tile_assembler.add_tiles() Error: there's no valid tile to assemble."
RGBA = ["R", "G", "B", "A"]


def read_plain_exr(path):
    """(data window, {channel: type}, {channel: rows of samples}) of an uncompressed scan-line OpenEXR file."""
    channels, planes, window, _ = read_exr_samples(path)
    return window, dict(channels), {name: plane.tolist() for name, plane in planes.items()}


def exr_tile(folder, name, channels, offset, data=(0, 0, 5, 4), display=(0, 0, 5, 4)):
    """A tile file whose samples are offset + x + 10 y (file coordinates) in every channel."""
    path = os.path.join(folder, name + ".exr")
    write_plain_exr(path, data, display, channels, lambda x, y: offset + x + 10 * y)
    return Kalvo.Image.ReadFromFile(path)


def assembler_of(width, height, channels, tiles):
    assembler = Kalvo.TileAssembler()
    assembler.SetSize(width, height)
    assembler.SetChannels(channels)
    for image, left, bottom in tiles:
        assembler.AddTile(image, left, bottom)
    return assembler


def uncompressed():
    info = Kalvo.ImageInfo()
    info.compression = "none"
    return info


def test_setup_errors_in_order(tmp_path):
    path = str(tmp_path / "out.exr")
    assembler = Kalvo.TileAssembler()
    steps = [
        (lambda: None, DIMENSIONS_ERROR),
        (lambda: assembler.SetSize(640, 480), CHANNELS_ERROR),
        (lambda: assembler.SetChannels(RGBA), NO_TILE_ERROR),
    ]
    for step, message in steps:
        step()
        with pytest.raises(RuntimeError) as error:
            assembler.AssembleToFile(path)
        assert str(error.value) == message
    assert not os.path.exists(path)


@pytest.mark.parametrize("width,height", [(0, 480), (640, 0), (-640, 480), (640, -1), (-2, -2)])
def test_sizes_below_one_are_refused_before_anything_is_written(tmp_path, width, height):
    path = str(tmp_path / "out.exr")
    tile = exr_tile(str(tmp_path), "tile", {"R": "half"}, 0)
    assembler = assembler_of(width, height, ["R"], [(tile, 0, 0)])
    with pytest.raises(RuntimeError) as error:
        assembler.AssembleToFile(path)
    assert str(error.value) == DIMENSIONS_ERROR
    assert not os.path.exists(path)


def test_channel_list_must_be_a_list_of_strings():
    assembler = Kalvo.TileAssembler()
    for channels in [("R", "G"), "RGB", None]:
        with pytest.raises(RuntimeError) as error:
            assembler.SetChannels(channels)
        assert str(error.value) == "TileAssembler.SetChannels() Error: channelNames parameter must be of type list"

    class Names(list):
        pass

    assembler.SetChannels(Names(["R"]))
    with pytest.raises(RuntimeError) as error:
        assembler.SetChannels(["R", 1])
    assert str(error.value).startswith("python_list_to_vector() Error: was not able to extract value of type ")
    with pytest.raises(TypeError):
        assembler.AssembleToFile("out.exr", None)


# Frame 12 × 10, tiles placed by left and bottom; in frame rows (y down) tile "rgba" covers
# x 1..6, y 3..7, tile "rgb" x 4..8, y 2..5.
CASES = [
    ("later tile wins, alpha filled", 12, 10,
     [("rgba", {"R": "float", "G": "float", "B": "float", "A": "float"}, 100, (0, 0, 5, 4), (0, 0, 5, 4), 1, 2),
      ("rgb", {"R": "float", "G": "float", "B": "float"}, 500, (0, 0, 4, 3), (0, 0, 4, 3), 4, 4)],
     (1, 2, 8, 7)),
    ("earlier tile added last wins", 12, 10,
     [("rgb", {"R": "float", "G": "float", "B": "float"}, 500, (0, 0, 4, 3), (0, 0, 4, 3), 4, 4),
      ("rgba", {"R": "float", "G": "float", "B": "float", "A": "float"}, 100, (0, 0, 5, 4), (0, 0, 5, 4), 1, 2)],
     (1, 2, 8, 7)),
    # An extra plane Z used to be mapped, and the output then refused the channel list.
    ("tile with an extra plane", 12, 10,
     [("rgbz", {"R": "float", "G": "float", "B": "float", "Z": "float"}, 300, (0, 0, 3, 2), (0, 0, 3, 2), 2, 2)],
     (2, 5, 5, 7)),
    ("data window smaller than the tile", 20, 20,
     [("cropped", {"R": "float", "G": "float", "B": "float", "A": "float"}, 100, (2, 3, 7, 8), (0, 0, 9, 9), 5, 5)],
     (7, 8, 12, 13)),
    ("tile partly outside the frame", 12, 10,
     [("outside", {"R": "float", "G": "float", "B": "float"}, 700, (0, 0, 5, 4), (0, 0, 5, 4), -2, 8)],
     (0, 0, 3, 1)),
]


def expected_sample(tiles, frame_height, channel, x, y):
    """What the frame holds at (x, y): the last tile with data there, alpha 1 for a tile without it."""
    for name, channels, offset, data, display, left, bottom in reversed(tiles):
        top = frame_height - bottom - (display[3] - display[1] + 1)
        fx, fy = x - left + display[0], y - top + display[1]
        if data[0] <= fx <= data[2] and data[1] <= fy <= data[3]:
            if channel not in channels:
                return 1.0 if channel == "A" else 0.0
            return float(offset + fx + 10 * fy)
    return 0.0


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_exr_output_holds_the_painted_tiles(tmp_path, capfd, case):
    _, width, height, tiles, want_window = case
    images = [(exr_tile(str(tmp_path), t[0], t[1], t[2], t[3], t[4]), t[5], t[6]) for t in tiles]
    path = str(tmp_path / "out.exr")
    assembler_of(width, height, RGBA, images).AssembleToFile(path, uncompressed())
    assert capfd.readouterr().out.endswith("Assembling Progress: %d%%\n" % int(
        (want_window[3] - want_window[1]) / (want_window[3] - want_window[1] + 1) * 100 + 0.5))

    window, types, planes = read_plain_exr(path)
    assert window == want_window
    # Every tile channel is float; an alpha no tile has keeps the starting 8 bits, written as half.
    assert types == {c: "float" if any(c in t[1] for t in tiles) else "half" for c in RGBA}
    for channel in RGBA:
        for row, y in enumerate(range(window[1], window[3] + 1)):
            for column, x in enumerate(range(window[0], window[2] + 1)):
                assert planes[channel][row][column] == expected_sample(tiles, height, channel, x, y), (channel, x, y)


@pytest.mark.parametrize("tile_types,want", [
    (["half"], "half"),
    (["half", "float"], "float"),
    (["float", "half"], "float"),
    (["uint"], "float"),
])
def test_largest_depth_of_the_tiles_wins(tmp_path, tile_types, want):
    images = [(exr_tile(str(tmp_path), "t%d" % i, {"R": t, "G": "half"}, 1), 2 * i, 0)
              for i, t in enumerate(tile_types)]
    path = str(tmp_path / "out.exr")
    assembler_of(16, 8, ["R", "G"], images).AssembleToFile(path, uncompressed())
    assert read_plain_exr(path)[1] == {"R": want, "G": "half"}


def png_tile(folder, name, mode, size, color):
    path = os.path.join(folder, name + ".png")
    PILImage.new(mode, size, color).save(path)
    return Kalvo.Image.ReadFromFile(path)


def test_png_output_holds_the_painted_tiles(tmp_path):
    folder = str(tmp_path)
    tiles = [(png_tile(folder, "a", "RGBA", (6, 5), (10, 20, 30, 128)), 1, 2),
             (png_tile(folder, "b", "RGB", (5, 4), (200, 100, 50)), 4, 4)]
    path = str(tmp_path / "out.png")
    assembler_of(12, 10, RGBA, tiles).AssembleToFile(path)
    with PILImage.open(path) as written:
        assert written.size == (12, 10)
        pixels = written.convert("RGBA").load()
    for x in range(1, 9):
        for y in range(2, 8):
            if 4 <= x <= 8 and 2 <= y <= 5:
                want = (200, 100, 50, 255)
            elif 1 <= x <= 6 and 3 <= y <= 7:
                want = (10, 20, 30, 128)
            else:
                want = (0, 0, 0, 0)
            assert pixels[x, y] == want, (x, y)


@pytest.mark.parametrize("extension", ["exr", "png"])
def test_tiles_without_data_give_one_pixel(tmp_path, capfd, extension):
    # Data windows wholly outside the tiles' display windows, and a tile wholly outside the frame.
    tiles = [(exr_tile(str(tmp_path), "outside", {"R": "half", "G": "half", "B": "half"}, 1,
                       (20, 20, 25, 24), (0, 0, 5, 4)), 0, 0),
             (exr_tile(str(tmp_path), "away", {"R": "half", "G": "half", "B": "half"}, 1), 500, 0)]
    path = str(tmp_path / ("out." + extension))
    assembler_of(64, 48, ["R", "G", "B"], tiles).AssembleToFile(path)
    assert capfd.readouterr().out == "Assembling Progress: 100%\n"
    back = Kalvo.Image.ReadFromFile(path)
    assert (back.width, back.height) == (64, 48)
    if extension == "exr":
        write_plain_exr(str(tmp_path / "want.exr"), (0, 0, 0, 0), (0, 0, 63, 47),
                        {"R": "half", "G": "half", "B": "half"}, lambda x, y: 0)
        assert back == Kalvo.Image.ReadFromFile(str(tmp_path / "want.exr"))


@pytest.mark.parametrize("left,bottom,error", [
    (2 ** 31 - 1, 0, "kalvo_tile_assembler.add_tiles() Error: tile 1 of 6 x 5 at left 2147483647 and bottom 0 "
                     "reaches outside the 32-bit coordinate range"),
    (0, -2 ** 31, "kalvo_tile_assembler.add_tiles() Error: tile 1 of 6 x 5 at left 0 and bottom -2147483648 "
                  "reaches outside the 32-bit coordinate range"),
    (-2 ** 31, 0, None),
    (0, 2 ** 31 - 1, None),
])
def test_tiles_at_the_ends_of_the_integer_range(tmp_path, capfd, left, bottom, error):
    tile = exr_tile(str(tmp_path), "tile", {"R": "half"}, 1)
    path = str(tmp_path / "out.exr")
    assembler = assembler_of(64, 48, ["R"], [(tile, left, bottom)])
    if error is None:
        assembler.AssembleToFile(path)  # wholly outside the frame: one empty pixel
        assert capfd.readouterr().out == "Assembling Progress: 100%\n"
        return
    with pytest.raises(RuntimeError) as raised:
        assembler.AssembleToFile(path)
    assert str(raised.value) == error
    assert not os.path.exists(path)


def corner_tiles(folder, width, height):
    """One-pixel tiles read from "top-left.exr" and "bottom-right.exr", at those corners of the frame."""
    tiles = []
    for name, left, bottom in [("top-left", 0, height - 1), ("bottom-right", width - 1, 0)]:
        path = os.path.join(folder, name + ".exr")
        write_plain_exr(path, (0, 0, 0, 0), (0, 0, 0, 0), {"R": "half"}, lambda x, y: 1)
        tiles.append((Kalvo.Image.ReadFromFile(path), left, bottom))
    return tiles


# A frame 70,000 pixels wide in one channel: 70,000,000 / 4 / 70,000 = 250 rows per band, or
# whole tile rows of the ImageInfo's tile size.
@pytest.mark.parametrize("width,height,tile_size,want", [
    (70000, 600, None, [42, 83, 100]),
    (70000, 600, (16, 100), [33, 67, 100]),
    (70000, 600, (16, 300), [50, 100]),
    (10, 100, None, [99]),
])
def test_progress_lines_of_the_bands(tmp_path, capfd, width, height, tile_size, want):
    tiles = corner_tiles(str(tmp_path), width, height)
    info = Kalvo.ImageInfo()
    info.tileSize = tile_size
    path = str(tmp_path / "out.exr")
    assembler_of(width, height, ["R"], tiles).AssembleToFile(path, info)
    assert capfd.readouterr().out == "".join("Assembling Progress: %d%%\n" % p for p in want)
    back = Kalvo.Image.ReadFromFile(path)
    assert (back.width, back.height) == (width, height)


# A tile's file is opened only when the bands reach it: with the bottom-right tile's file gone,
# the two bands above it are written before the assembly fails.
@pytest.mark.parametrize("missing,want", [("bottom-right", [42, 83]), ("top-left", [])])
def test_tiles_of_later_bands_are_not_opened_before_their_band(tmp_path, capfd, missing, want):
    assembler = assembler_of(70000, 600, ["R"], corner_tiles(str(tmp_path), 70000, 600))
    gone = str(tmp_path / (missing + ".exr"))
    os.remove(gone)
    with pytest.raises(RuntimeError) as error:
        assembler.AssembleToFile(str(tmp_path / "out.exr"))
    assert gone in str(error.value)
    assert capfd.readouterr().out == "".join("Assembling Progress: %d%%\n" % p for p in want)


@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="no /dev/full")
@pytest.mark.parametrize("extension", ["exr", "png"])
def test_write_to_a_full_disk_is_never_reported_as_success(tmp_path, capfd, extension):
    tile = exr_tile(str(tmp_path), "tile", {"R": "half", "G": "half", "B": "half"}, 0)
    path = str(tmp_path / ("full." + extension))
    os.symlink("/dev/full", path)
    with pytest.raises(RuntimeError):
        assembler_of(8, 8, ["R", "G", "B"], [(tile, 0, 0)]).AssembleToFile(path)
    assert "100%" not in capfd.readouterr().out


def test_deep_copy_shares_the_tiles_added_so_far_only(tmp_path):
    first = exr_tile(str(tmp_path), "first", {"R": "float"}, 1)
    second = exr_tile(str(tmp_path), "second", {"R": "float"}, 2)
    original = assembler_of(40, 30, ["R"], [(first, 0, 0)])
    duplicate = copy.deepcopy(original)
    duplicate.AddTile(second, 20, 10)
    duplicate.SetSize(50, 30)
    original.AddTile(second, 30, 0)
    windows = []
    for assembler in (original, duplicate):
        path = str(tmp_path / ("out-%d.exr" % len(windows)))
        assembler.AssembleToFile(path, uncompressed())
        windows.append(read_plain_exr(path)[0])
    assert windows == [(0, 25, 35, 29), (0, 15, 25, 29)]


def test_docstrings():
    assert Kalvo.TileAssembler.__doc__.startswith(
        "The Kalvo.TileAssembler class provides the ability to assemble\nimages or portions of images, called "
        "tiles, into a single final image\nthat will be written to a file on disk.")
    assert ".. versionadded:: 1.3" in Kalvo.TileAssembler.__doc__
    cases = [
        ("SetSize", "Sets the size of the final image."),
        ("SetChannels", "Sets the channels of the final image."),
        ("AddTile", "Adds an image to be included in the assembled final image."),
        ("AssembleToFile", "Assembles the images added with the function\n:func:`Kalvo.TileAssembler.AddTile` to "
                           "one single image which is\nwritten to a file on disk."),
    ]
    for name, first in cases:
        assert " ".join(first.split()) in " ".join(getattr(Kalvo.TileAssembler, name).__doc__.split()), name
