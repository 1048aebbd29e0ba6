import copy

import pytest

import Kalvo

from exr_pixels import image_from, pixels_of


def pattern(x, y):
    return float(x + 100 * y)


@pytest.mark.parametrize("size, args, data, display", [
    ((800, 600), (1920, 1080), (240, 0, 1679, 1079), (0, 0, 1919, 1079)),
    ((800, 600), (1920, 1080, "FIT", "TRANSPARENT"), (240, 0, 1679, 1079), (0, 0, 1919, 1079)),
    ((400, 200), (200, 200, "width"), (0, 50, 199, 149), (0, 0, 199, 199)),
    ((400, 200), (200, 200, "height"), (0, 0, 199, 199), (0, 0, 199, 199)),
    ((400, 200), (200, 200, "fill"), (0, 0, 199, 199), (0, 0, 199, 199)),
    ((200, 100), (300, 300, "fit"), (0, 75, 299, 224), (0, 0, 299, 299)),
    ((400, 200), (200, 300, "distort"), (0, 0, 199, 299), (0, 0, 199, 299)),
    ((80, 60), (100, 70, "none"), (10, 5, 89, 64), (0, 0, 99, 69)),
    ((80, 60), (79, 59, "None"), (0, 0, 78, 58), (0, 0, 78, 58)),
], ids=["fit default", "FIT", "width", "height", "fill", "fit up", "distort", "none", "none smaller"])
def test_fit_types_on_non_square_sizes(tmp_path, size, args, data, display):
    image = Kalvo.Image.CreateImage(*size)
    image.Resize(*args)
    assert (image.width, image.height) == args[:2]
    got_data, got_display, _ = pixels_of(image, str(tmp_path), with_pixels=False)
    assert (got_data, got_display) == (data, display)


def test_stretch_border_repeats_the_edge_pixels(tmp_path):
    folder = str(tmp_path)
    image = image_from(folder, "in", (0, 0, 7, 3), (0, 0, 7, 3), pattern)
    image.Resize(12, 6, "none", "Stretch")  # content moved by (2, 1): columns 2..9, rows 1..4
    data, display, pixels = pixels_of(image, folder)
    assert data == display == (0, 0, 11, 5)
    for (x, y), value in pixels["R"].items():
        assert value == pattern(min(max(x, 2), 9) - 2, min(max(y, 1), 4) - 1), (x, y)


# Scaled content that leaves part of the frame empty: the stretch border fills it with the nearest
# edge pixel of what the transparent border gives for the same call.
@pytest.mark.parametrize("size, args", [
    ((16, 8), (12, 20, "width")),
    ((8, 16), (20, 12, "height")),
    ((16, 8), (24, 24, "fit")),
    ((8, 16), (24, 24, "FIT")),
], ids=["width", "height", "fit to the width", "fit to the height"])
def test_stretch_border_around_scaled_content(tmp_path, size, args):
    folder = str(tmp_path)
    full = (0, 0, size[0] - 1, size[1] - 1)
    transparent = image_from(folder, "t", full, full, pattern)
    transparent.Resize(*args, "transparent")
    (x0, y0, x1, y1), _, content = pixels_of(transparent, folder, "t")
    assert (x0, y0) != (0, 0) or (x1, y1) != (args[0] - 1, args[1] - 1)
    stretched = image_from(folder, "s", full, full, pattern)
    stretched.Resize(*args, "stretch")
    data, display, pixels = pixels_of(stretched, folder, "s")
    assert data == display == (0, 0, args[0] - 1, args[1] - 1)
    for (x, y), value in pixels["G"].items():
        assert value == content["G"][(min(max(x, x0), x1), min(max(y, y0), y1))], (x, y)


def test_scaling_keeps_only_rgba_and_none_keeps_every_channel(tmp_path):
    folder = str(tmp_path)
    scaled = image_from(folder, "a", (0, 0, 7, 3), (0, 0, 7, 3), pattern, channels="RGBAZ")
    scaled.Resize(4, 4, "distort")
    assert [scaled.HasChannel(c) for c in "RGBAZ"] == [True] * 4 + [False]
    shifted = image_from(folder, "b", (0, 0, 7, 3), (0, 0, 7, 3), pattern, channels="RGBAZ")
    shifted.Resize(10, 10, "none")
    assert shifted.HasChannel("Z")


def test_mitchell_scaling_of_a_constant_stays_constant(tmp_path):
    folder = str(tmp_path)
    image = image_from(folder, "in", (0, 0, 15, 9), (0, 0, 15, 9), lambda x, y: 0.25)
    image.Resize(7, 23, "distort")
    _, _, pixels = pixels_of(image, folder)
    assert all(abs(v - 0.25) < 1e-6 for v in pixels["G"].values())


@pytest.mark.parametrize("args, message", [
    ((0, 10), "Resize Error: width must be a strictly positive number"),
    ((10, -1), "Resize Error: height must be a strictly positive number"),
    ((100, 50, "FIT", "Edge"), "Resize Error: Unknown border: 'edge'. Valid border values are:'transparent' and 'stretch'."),
    ((100, 50, "Foo"), "Resize Error: unknown type: 'foo'.  Valid type values: 'none', 'width', 'height', 'fit', "
                       "'fill', and 'distort'."),
    ((2000000000, 2000000000, "distort"),
     "Image: a plane of 2000000000 x 30 elements of 4 bytes needs 240000000000 bytes, more than 2147483647"),
])
def test_resize_refusals_change_nothing(args, message):
    image = Kalvo.Image.CreateImage(40, 30)
    before = copy.deepcopy(image)
    with pytest.raises(RuntimeError) as error:
        image.Resize(*args)
    assert str(error.value) == message
    assert image == before


def test_resize_to_the_same_size_ignores_type_and_border():
    image = Kalvo.Image.CreateImage(40, 30)
    image.Resize(40, 30, "bogus", "bogus")
    image.Resize(width=40, height=30, type="bogus", border="bogus")
    assert (image.width, image.height) == (40, 30)


@pytest.mark.parametrize("args, message", [
    ((5, 5, 5, 10), "Image.Crop() Error: right must be strictly greater than left"),
    ((0, 5, 10, 5), "Image.Crop() Error: top must be strictly greater than bottom"),
    ((-10, -10, 0, 5), "Image.Crop() Error: crop rectangle does not intersect with image"),
    ((40, 0, 50, 5), "Image.Crop() Error: crop rectangle does not intersect with image"),
])
def test_crop_refusals(args, message):
    with pytest.raises(RuntimeError) as error:
        Kalvo.Image.CreateImage(40, 30).Crop(*args)
    assert str(error.value) == message


@pytest.mark.parametrize("bounds, display, data", [
    ((2, 1, 6, 4), (2, 26, 5, 28), (2, 26, 5, 28)),
    ((-5, -5, 4, 3), (0, 27, 3, 29), (0, 27, 3, 29)),
    ((30, 20, 99, 99), (30, 0, 39, 9), (30, 5, 39, 9)),
], ids=["inside", "negative offsets", "past the top right"])
def test_crop_bounds_from_the_bottom_left(tmp_path, bounds, display, data):
    folder = str(tmp_path)
    image = image_from(folder, "in", (0, 5, 39, 29), (0, 0, 39, 29), pattern)
    image.Crop(*bounds)
    got_data, got_display, pixels = pixels_of(image, folder)
    assert (got_data, got_display) == (data, display)
    assert all(v == pattern(x, y) for (x, y), v in pixels["R"].items())


@pytest.mark.parametrize("left, bottom", [(3, 2), (-4, -1), (20, 0), (0, 9)],
                         ids=["inside", "negative offsets", "out of frame", "above the frame"])
def test_copy_places_by_the_bottom_left_corners(tmp_path, left, bottom):
    folder = str(tmp_path)
    dst = image_from(folder, "dst", (0, 0, 9, 7), (0, 0, 9, 7), lambda x, y: -1.0)
    src = image_from(folder, "src", (0, 0, 4, 2), (0, 0, 4, 2), pattern)
    dst.Copy(src, left, bottom)
    data, display, pixels = pixels_of(dst, folder)
    assert data == display == (0, 0, 9, 7)
    for (x, y), value in pixels["R"].items():
        sx, sy = x - left, y - (7 - 2 - bottom)  # source window pixel under (x, y)
        want = pattern(sx, sy) if 0 <= sx <= 4 and 0 <= sy <= 2 else -1.0
        assert value == want, (x, y)


def test_copy_of_chosen_channels_accepts_other_channel_sets(tmp_path):
    folder = str(tmp_path)
    dst = image_from(folder, "dst", (0, 0, 3, 3), (0, 0, 3, 3), lambda x, y: 0.0)
    matte = image_from(folder, "matte", (0, 0, 1, 1), (0, 0, 1, 1), lambda x, y: 1.0, channels="AZ")
    dst.Copy(matte, channels=["A"])
    _, _, pixels = pixels_of(dst, folder)
    assert {p for p, v in pixels["A"].items() if v == 1.0} == {(0, 2), (1, 2), (0, 3), (1, 3)}
    assert set(pixels["R"].values()) == {0.0}


@pytest.mark.parametrize("kwargs, message", [
    ({}, 'Image.Copy() Error: images must have the same channels, but self has an extra channel: "B"'),
    ({"channels": "A"}, "Image.Copy() Error: channels parameter must be of type list, or None"),
    ({"left": 5, "channels": ["A", "B"]},
     'composite_copy Error: the specified channel "B" was not found in the source image'),
])
def test_copy_refusals_change_nothing(kwargs, message):
    dst = Kalvo.Image.CreateImage(4, 4)
    before = copy.deepcopy(dst)
    with pytest.raises(RuntimeError) as error:
        dst.Copy(Kalvo.Image.CreateImage(2, 2, ["A", "G", "R"]), **kwargs)
    assert str(error.value) == message
    assert dst == before
