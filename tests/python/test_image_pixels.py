import os
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import Kalvo
from exr_arrays import image_of, pixels_of

f32 = np.float32
MISSING_RGB = "Missing one or more of R, G, B channels."
NAN = float("nan")


def planes_of(**planes):
    return {name: np.asarray(values, dtype=f32) for name, values in planes.items()}


# Two rows of three pixels; alpha 0, NaN and values above 1 included.
COLOUR = planes_of(R=[[0.5, 1.0, -2.0], [3.0, 0.125, 0.7]],
                   G=[[0.25, 0.0, 4.0], [0.1, 0.9, 2.5]],
                   B=[[1.0, 0.3, 0.0], [-0.5, 0.6, 1e-30]],
                   A=[[0.0, 0.5, 1.0], [0.25, NAN, 2.0]],
                   Z=[[9.0, 9.0, 9.0], [9.0, 9.0, 9.0]])


def test_premultiply_then_unpremultiply(tmp_path):
    image = image_of(tmp_path, COLOUR)
    a = COLOUR["A"]
    image.Premultiply()
    planes = pixels_of(tmp_path, image)[0]
    for name in "RGB":
        np.testing.assert_array_equal(planes[name], COLOUR[name] * a, err_msg=name)
    np.testing.assert_array_equal(planes["A"], a)
    np.testing.assert_array_equal(planes["Z"], COLOUR["Z"])

    image.Unpremultiply()
    planes = pixels_of(tmp_path, image)[0]
    for name in "RGB":
        # Alpha 0 keeps the premultiplied black; a NaN alpha divides.
        with np.errstate(invalid="ignore", divide="ignore"):
            want = np.where(a != 0, (COLOUR[name] * a) / a, COLOUR[name] * a)
        np.testing.assert_array_equal(planes[name], want, err_msg=name)
        np.testing.assert_array_equal(planes[name][:, 1:][a[:, 1:] > 0], COLOUR[name][:, 1:][a[:, 1:] > 0])
    assert planes["R"][0, 0] == 0.0


@pytest.mark.parametrize("operation", ["Premultiply", "Unpremultiply"])
def test_premultiply_needs_colour_and_skips_without_alpha(tmp_path, operation):
    rgb = {name: COLOUR[name] for name in "RGBZ"}
    image = image_of(tmp_path, rgb)
    getattr(image, operation)()
    planes = pixels_of(tmp_path, image)[0]
    for name in "RGBZ":
        np.testing.assert_array_equal(planes[name], rgb[name], err_msg=name)

    no_blue = image_of(tmp_path, {name: COLOUR[name] for name in "RGA"})
    with pytest.raises(RuntimeError) as error:
        getattr(no_blue, operation)()
    assert str(error.value) == MISSING_RGB


def expected_gamma(values, gamma):
    v = np.asarray(values, dtype=np.float64)
    g = np.float64(f32(gamma))
    with np.errstate(invalid="ignore"):
        return np.where(v >= 0, np.power(v, g).astype(f32), -np.power(-v, g).astype(f32))


@pytest.mark.parametrize("gamma", [2.2, 1 / 2.2, 1.0, 0.0, 3.0, NAN])
def test_gamma_on_known_values(tmp_path, gamma):
    values = planes_of(R=[[0.5, 0.0, 1.0, -0.5], [2.0, 1e-8, -3.0, NAN]])["R"]
    image = image_of(tmp_path, {"R": values, "G": values * 2, "B": values[::-1], "A": values})
    image.SetFileChannelMap({"R": "16f", "G": "16f", "B": "32f", "A": "8"})
    image.ApplyGamma(gamma)
    planes = pixels_of(tmp_path, image)[0]
    np.testing.assert_array_equal(planes["R"], expected_gamma(values, gamma))
    np.testing.assert_array_equal(planes["G"], expected_gamma(values * 2, gamma))
    np.testing.assert_array_equal(planes["B"], expected_gamma(values[::-1], gamma))
    np.testing.assert_array_equal(planes["A"], values)
    assert image.GetFileChannelMap() == {"R": "16f", "G": "16f", "B": "32f", "A": "8"}


def test_gamma_examples():
    assert abs(expected_gamma([0.5], 2.2)[0] - 0.2176) < 1e-4
    assert list(expected_gamma([0.0, -4.0, NAN], 0.0)) == [1.0, -1.0, -1.0]


def test_gamma_changes_only_the_colour_channels_present(tmp_path):
    values = planes_of(R=[[0.25, 0.5]], A=[[0.25, 0.5]])
    image = image_of(tmp_path, values)
    image.ApplyGamma(gamma=2.0)
    planes = pixels_of(tmp_path, image)[0]
    np.testing.assert_array_equal(planes["R"], [[0.0625, 0.25]])
    np.testing.assert_array_equal(planes["A"], values["A"])
    assert sorted(planes) == ["A", "R"]


@pytest.mark.parametrize("gamma, text", [(-1.0, "-1"), (-2.2, "-2.20000005"), (-0.1, "-0.100000001"),
                                         (-3e-30, "-3.00000001e-30"),
                                         (-float("inf"), "-inf")])
def test_negative_gamma_is_refused(tmp_path, gamma, text):
    values = planes_of(R=[[0.25, 0.5]])
    image = image_of(tmp_path, values)
    with pytest.raises(RuntimeError) as error:
        image.ApplyGamma(gamma)
    assert str(error.value) == "Image.ApplyGamma() Error: gamma cannot be negative: gamma = " + text
    np.testing.assert_array_equal(pixels_of(tmp_path, image)[0]["R"], values["R"])


def test_to_bytes_of_two_pixels():
    image = Kalvo.Image.CreateImage(2, 1, ["R", "G", "B", "A"])
    for name, value in zip("RGBA", [1.0, 0.5, 0.0, 1.0]):
        image.SetChannel(name, value)
    assert list(image.ToBytes()) == [0, 127, 255, 255, 0, 127, 255, 255]


def test_to_bytes_rows_top_down_in_bgra_order(tmp_path):
    planes = planes_of(R=[[1.0, 0.5], [0.0, 0.999]],
                       G=[[0.5, 0.0], [NAN, 1.0]],
                       B=[[0.0, 1.5], [-0.0, 2.0]],
                       A=[[1.0, -0.2], [0.002, 1e-9]])
    image = image_of(tmp_path, planes)
    data = image.ToBytes()
    assert isinstance(data, bytes)
    assert list(data) == [0, 127, 255, 255, 255, 0, 127, 0,
                          0, 0, 0, 0, 255, 255, 254, 0]


def test_to_bytes_without_alpha_and_outside_the_data_window(tmp_path):
    ones = np.ones((2, 3))
    # Data window columns 1..3, rows 1..2 of a 5 x 4 display window.
    windows = ((1, 1, 3, 2), (0, 0, 4, 3))
    with_alpha = image_of(tmp_path, {"R": ones, "G": ones * 0.5, "B": ones * 0.25, "A": ones}, *windows)
    without = image_of(tmp_path, {"R": ones, "G": ones * 0.5, "B": ones * 0.25}, *windows)
    inside = np.zeros((4, 5), dtype=bool)
    inside[1:3, 1:4] = True
    for image, outside_alpha in [(with_alpha, 0), (without, 255)]:
        pixels = np.frombuffer(image.ToBytes(), dtype=np.uint8).reshape(4, 5, 4)
        np.testing.assert_array_equal(pixels[inside], [[63, 127, 255, 255]] * 6)
        np.testing.assert_array_equal(pixels[~inside], [[0, 0, 0, outside_alpha]] * 14)
    assert len(Kalvo.Image.CreateImage(7, 3, ["R", "G", "B"]).ToBytes()) == 7 * 3 * 4


@pytest.mark.parametrize("channels", [[], ["R", "G"], ["R", "B", "A"]])
def test_to_bytes_needs_colour(channels):
    with pytest.raises(RuntimeError) as error:
        Kalvo.Image.CreateImage(2, 2, channels).ToBytes()
    assert str(error.value) == MISSING_RGB


def test_to_bytes_that_cannot_be_allocated_raise_memory_error():
    # The address space is capped just above what the process holds: the float image fits, its
    # 64 MB of bytes do not.
    script = textwrap.dedent("""
        import resource
        import Kalvo
        image = Kalvo.Image.CreateImage(4096, 4096, ["R", "G", "B"])
        image.SetChannel("R", 0.5)
        with open("/proc/self/statm") as f:
            size = int(f.read().split()[0]) * resource.getpagesize()
        hard = resource.getrlimit(resource.RLIMIT_AS)[1]
        resource.setrlimit(resource.RLIMIT_AS, (size + (16 << 20), hard))
        try:
            image.ToBytes()
        except MemoryError:
            print("MemoryError")
    """)
    env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":allocator_may_return_null=1")
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env)
    assert out.returncode == 0, out.stderr
    assert out.stdout.splitlines()[-1] == "MemoryError"


# Least-squares weights of the left and the right eye's R, G, B for each output channel.
LSA = {"R": ([0.4155, 0.4710, 0.1670], [-0.0109, -0.0365, -0.0060]),
       "G": ([-0.0458, -0.0484, -0.0258], [0.3756, 0.7333, 0.0111]),
       "B": ([-0.0545, -0.0614, 0.0128], [-0.0651, -0.1286, 1.2968])}


def lsa_channel(name, left, right):
    # Summed left to right in single precision, then clamped.
    wl, wr = LSA[name]
    terms = [(f32(w), left[c]) for w, c in zip(wl, "RGB")] + [(f32(w), right[c]) for w, c in zip(wr, "RGB")]
    s = terms[0][0] * terms[0][1]
    for w, v in terms[1:]:
        s = s + w * v
    return np.clip(s, 0, 1)


LEFT = planes_of(R=[[1.0, 0.2, 0.0], [1.0, 0.6, 0.3]], G=[[1.0, 0.0, 0.5], [0.0, 0.4, 0.9]],
                 B=[[1.0, 0.0, 0.25], [0.0, 0.1, 0.7]], A=[[0.5, 1.0, NAN], [0.0, 0.3, 0.5]],
                 Z=[[7.0] * 3] * 2)
RIGHT = planes_of(R=[[1.0, 0.9, 0.0], [0.0, 0.1, 0.8]], G=[[1.0, 0.8, 0.0], [0.0, 0.5, 0.2]],
                  B=[[1.0, 0.7, 0.0], [0.0, 1.0, 0.3]], A=[[0.25, 0.5, 0.5], [NAN, 0.6, 0.5]])


@pytest.mark.parametrize("kind", ["PS", "ps", "Ps", "LSA", "lsa", "lSa"])
def test_anaglyph_values(tmp_path, kind):
    left, right = image_of(tmp_path, LEFT), image_of(tmp_path, RIGHT)
    planes, data_window, display_window = pixels_of(tmp_path, Kalvo.Image.Anaglyph(left, right, kind))
    if kind.upper() == "PS":
        want = {"R": LEFT["R"], "G": RIGHT["G"], "B": RIGHT["B"]}
    else:
        want = {name: lsa_channel(name, LEFT, RIGHT) for name in "RGB"}
    # The larger alpha; a NaN on either side gives the left value.
    want["A"] = np.where(RIGHT["A"] > LEFT["A"], RIGHT["A"], LEFT["A"])
    assert sorted(planes) == ["A", "B", "G", "R"]
    for name in "RGBA":
        np.testing.assert_array_equal(planes[name], want[name], err_msg=name)
    assert (data_window, display_window) == ((0, 0, 2, 1), (0, 0, 2, 1))
    for image, eye in [(left, LEFT), (right, RIGHT)]:
        unchanged = pixels_of(tmp_path, image)[0]
        for name in eye:
            np.testing.assert_array_equal(unchanged[name], eye[name], err_msg=name)


def test_lsa_of_white_is_capped_at_one(tmp_path):
    white = planes_of(R=[[1.0]], G=[[1.0]], B=[[1.0]])
    planes = pixels_of(tmp_path, Kalvo.Image.Anaglyph(image_of(tmp_path, white), image_of(tmp_path, white), "LSA"))[0]
    assert planes["R"][0, 0] == 1.0
    assert 1.0 - 2 ** -23 <= planes["G"][0, 0] <= 1.0 and 1.0 - 2 ** -23 <= planes["B"][0, 0] <= 1.0
    assert "A" not in planes


@pytest.mark.parametrize("left_alpha, right_alpha, want", [(False, False, None), (True, False, 1.0),
                                                           (False, True, 1.0)])
def test_anaglyph_alpha_from_one_or_no_eye(tmp_path, left_alpha, right_alpha, want):
    def eye(planes, alpha):
        return image_of(tmp_path, {name: planes[name] for name in ("RGBA" if alpha else "RGB")})
    result = Kalvo.Image.Anaglyph(eye(LEFT, left_alpha), eye(RIGHT, right_alpha), "PS")
    planes = pixels_of(tmp_path, result)[0]
    if want is None:
        assert "A" not in planes
    else:
        np.testing.assert_array_equal(planes["A"], np.full((2, 3), want))
    assert ("A" in result.GetFileChannelMap()) == (want is not None)


def test_anaglyph_over_differing_data_windows_and_maps(tmp_path):
    ones = np.ones((2, 2))
    display = (0, 0, 3, 3)
    left = image_of(tmp_path, {"R": ones, "G": ones * 0.5, "B": ones * 0.25, "Z": ones}, (0, 0, 1, 1), display)
    right = image_of(tmp_path, {"R": ones * 0.75, "G": ones * 0.125, "B": ones * 0.375, "A": ones},
                     (1, 1, 2, 2), display)
    left.SetFileChannelMap({"R": "16f", "G": "8", "B": "32f", "Z": "8"})
    right.SetFileChannelMap({"R": "32f", "G": "16", "B": "16f", "A": "16"})
    result = Kalvo.Image.Anaglyph(left, right, "PS")
    # Left's types, each raised to the right image's depth; the new A is 8 bits raised to 16.
    assert result.GetFileChannelMap() == {"A": "16", "B": "32f", "G": "16", "R": "32f"}
    assert (result.width, result.height) == (4, 4)
    planes, data_window, display_window = pixels_of(tmp_path, result)
    assert (data_window, display_window) == ((0, 0, 2, 2), display)
    np.testing.assert_array_equal(planes["R"], [[1, 1, 0], [1, 1, 0], [0, 0, 0]])
    np.testing.assert_array_equal(planes["G"], [[0, 0, 0], [0, 0.125, 0.125], [0, 0.125, 0.125]])
    np.testing.assert_array_equal(planes["B"], [[0, 0, 0], [0, 0.375, 0.375], [0, 0.375, 0.375]])
    np.testing.assert_array_equal(planes["A"], np.ones((3, 3)))


UNKNOWN_TYPE = "anaglyph() - Unknown anaglyph type.  Valid anaglyph types are: 'LSA' and 'PS'"
WINDOWS_DIFFER = "anaglyph() - Left and Right display window dimensions must match."


@pytest.mark.parametrize("name, left, right, kind, message", [
    ("unknown type", "rgb", "rgb", "LS", UNKNOWN_TYPE),
    ("empty type", "rgb", "rgb", "", UNKNOWN_TYPE),
    ("type with a blank", "rgb", "rgb", "PS ", UNKNOWN_TYPE),
    ("display windows differ", "rgb", "wide", "PS", WINDOWS_DIFFER),
    ("display windows differ, left empty", "empty", "rgb", "nonsense", WINDOWS_DIFFER),
    ("left without G", "rb", "rgb", "LSA", "Image: Failed to access G channel.  It does not exist. \n"),
    ("right without B", "rgb", "rg", "PS", "Image: Failed to access B channel.  It does not exist. \n"),
])
def test_anaglyph_refusals_leave_the_inputs_unchanged(name, left, right, kind, message):
    images = {"rgb": lambda: Kalvo.Image.CreateImage(2, 2, ["R", "G", "B"]),
              "rb": lambda: Kalvo.Image.CreateImage(2, 2, ["R", "B"]),
              "rg": lambda: Kalvo.Image.CreateImage(2, 2, ["R", "G"]),
              "wide": lambda: Kalvo.Image.CreateImage(3, 2, ["R", "G", "B"]),
              "empty": Kalvo.Image}
    left_image, right_image = images[left](), images[right]()
    with pytest.raises(RuntimeError) as error:
        Kalvo.Image.Anaglyph(leftImage=left_image, rightImage=right_image, anaglyphType=kind)
    assert str(error.value) == message, name
    assert left_image == images[left]() and right_image == images[right](), name


def test_anaglyph_of_two_empty_images_copies_the_left_one():
    result = Kalvo.Image.Anaglyph(Kalvo.Image(), Kalvo.Image(), "not examined")
    assert result == Kalvo.Image()
    assert result.GetChannelNames() == []
