import copy
import math
import os
import subprocess
import sys

import numpy
import pytest

import Kalvo
import float_exr

POINTS = [0.0, 0.001, 0.0031308, 0.01, 0.018, 0.05, 0.18, 0.5, 0.9, 1.0]


def apply_to_planes(lut, planes, folder):
    """Applies the table to an image holding the planes (read from a float file) and returns the planes after."""
    source, result = os.path.join(folder, "in.exr"), os.path.join(folder, "out.exr")
    float_exr.write(source, planes)
    image = Kalvo.Image.ReadFromFile(source)
    lut.Apply(image)
    info = Kalvo.ImageInfo()
    info.compression = "none"
    image.WriteToFile(result, info)
    return float_exr.read(result)


def apply_to_values(lut, values, folder):
    """The table's R, G and B results for a list of values (one pixel each, the same value in all three)."""
    row = numpy.array([values], numpy.float32)
    out = apply_to_planes(lut, {"R": row, "G": row, "B": row}, folder)
    return out["R"][0], out["G"][0], out["B"][0]


def srgb(x):
    return 12.92 * x if x <= 0.0031308 else 1.055 * x ** (1 / 2.4) - 0.055


def rec709(x):
    return 4.5 * x if x <= 0.018 else 1.099 * x ** 0.45 - 0.099


def log_c(x):
    return 0.24719 * math.log10(5.555556 * x + 0.052272) + 0.385537 if x > 0.010591 else 5.367655 * x + 0.092809


def cineon(black, white):
    offset = 10 ** ((black - white) * 0.002 / 0.6)
    return lambda x: (white + math.log10(x * (1 - offset) + offset) * 0.6 / 0.002) / 1023


def gamma(g):
    return lambda x: x ** (1 / g)


# Tolerances allow for the linear interpolation between samples.
FACTORY_CASES = [
    ("sRGB", Kalvo.LUT.CreateSRGB, srgb, 5e-4),
    ("Rec. 709", Kalvo.LUT.CreateRec709, rec709, 5e-4),
    ("LogC", Kalvo.LUT.CreateAlexaV3LogC, log_c, 5e-4),
    ("Cineon", Kalvo.LUT.CreateCineon, cineon(95, 685), 1e-3),
    ("Cineon 64..940", lambda: Kalvo.LUT.CreateCineon(64, 940), cineon(64, 940), 1e-3),
    ("gamma 2.2", lambda: Kalvo.LUT.CreateGamma(2.2), gamma(2.2), 2e-3),
    ("gamma 0.45", lambda: Kalvo.LUT.CreateGamma(0.45), gamma(0.45), 2e-3),
    ("gamma 1", lambda: Kalvo.LUT.CreateGamma(1.0), gamma(1.0), 1e-7),
]


@pytest.mark.parametrize("name,factory,curve,tolerance", FACTORY_CASES, ids=[c[0] for c in FACTORY_CASES])
def test_factories_follow_their_curves(tmp_path, name, factory, curve, tolerance):
    for channel in apply_to_values(factory(), POINTS, str(tmp_path)):
        want = numpy.array([curve(x) for x in POINTS])
        assert numpy.abs(channel - want).max() <= tolerance, name


def test_spot_values(tmp_path):
    r, _, _ = apply_to_values(Kalvo.LUT.CreateSRGB(), [0.0031308, 1.0, 2.0], str(tmp_path))
    assert r[0] == pytest.approx(0.0404499, abs=1e-6)
    assert r[1] == pytest.approx(1.0, abs=1e-6)
    # Beyond the samples the last segment is extended, not clamped.
    slope = (srgb(1.0) - srgb(1.0 - 0.9968692 / 1023)) / (0.9968692 / 1023)
    assert r[2] == pytest.approx(1.0 + slope, abs=1e-3)
    r, _, _ = apply_to_values(Kalvo.LUT.CreateAlexaV3LogC(), [0.0, 0.18], str(tmp_path))
    assert r[0] == pytest.approx(0.092809, abs=1e-6)
    assert r[1] == pytest.approx(0.391, abs=1e-3)
    r, _, _ = apply_to_values(Kalvo.LUT.CreateGamma(0), [0.0, 0.3, 1.0], str(tmp_path))
    assert list(r) == [0.0, 0.0, 0.0]


def asc_cdl(slope, offset, power, saturation):
    def pixel(rgb):
        sop = [min(max(s * x + o, 0.0), 1.0) ** p for x, s, o, p in zip(rgb, slope, offset, power)]
        luma = 0.2126 * sop[0] + 0.7152 * sop[1] + 0.0722 * sop[2]
        return [min(max((c - luma) * saturation + luma, 0.0), 1.0) for c in sop]
    return pixel


CDL_CASES = [
    ("identity", [1, 1, 1], [0, 0, 0], [1, 1, 1], 1, 1e-6),
    ("grade", [1.2, 0.9, 1.05], [0.02, -0.01, 0.0], [1.1, 0.9, 1.3], 0.7, 2e-3),
    ("saturation 0 gives the luma", (0.8, 1.0, 1.1), (0.0, 0.05, 0.0), (1.0, 1.0, 1.0), 0, 1e-5),
    ("over-saturated, clamped", [1, 1, 1], [0, 0, 0], [1, 1, 1], 3.5, 1e-5),
]


def test_asc_cdl_identity_clamps_values_outside_the_unit_range(tmp_path):
    values = [-1.0, -0.2, 0.0, 0.25, 0.5, 1.0, 1.5, 40.0]
    for channel in apply_to_values(Kalvo.LUT.CreateASCCDL([1, 1, 1], [0, 0, 0], [1, 1, 1], 1), values,
                                   str(tmp_path)):
        assert channel == pytest.approx([min(max(v, 0.0), 1.0) for v in values], abs=1e-6)


@pytest.mark.parametrize("name,slope,offset,power,saturation,tolerance", CDL_CASES, ids=[c[0] for c in CDL_CASES])
def test_asc_cdl_follows_slope_offset_power_and_saturation(tmp_path, name, slope, offset, power, saturation,
                                                           tolerance):
    rng = numpy.random.default_rng(7)
    # Inside [0, 1], where the curves are sampled; beyond it they are extended along their end segments.
    pixels = rng.uniform(0.0, 1.0, (3, 40)).astype(numpy.float32)
    planes = {"R": pixels[0:1], "G": pixels[1:2], "B": pixels[2:3]}
    out = apply_to_planes(Kalvo.LUT.CreateASCCDL(slope, offset, power, saturation), planes, str(tmp_path))
    want = numpy.array([asc_cdl(slope, offset, power, saturation)([float(v) for v in pixels[:, i]])
                        for i in range(pixels.shape[1])]).T
    got = numpy.stack([out["R"][0], out["G"][0], out["B"][0]])
    assert numpy.abs(got - want).max() <= tolerance, name
    assert got.min() >= 0.0 and got.max() <= 1.0, name


def test_asc_cdl_lets_nan_through_all_three_channels(tmp_path):
    planes = {"R": numpy.array([[numpy.nan, 0.5]], numpy.float32),
              "G": numpy.array([[0.5, 0.5]], numpy.float32),
              "B": numpy.array([[0.5, 0.5]], numpy.float32)}
    out = apply_to_planes(Kalvo.LUT.CreateASCCDL([1, 1, 1], [0, 0, 0], [1, 1, 1], 0.5), planes, str(tmp_path))
    assert all(numpy.isnan(out[c][0][0]) for c in "RGB")
    assert all(out[c][0][1] == pytest.approx(0.5, abs=1e-6) for c in "RGB")


CDL_ERRORS = [
    ("short slope", ([1, 1], [0, 0, 0], [1, 1, 1], 1),
     "The slope has the wrong number of elements.  Got 2, but expected 3 instead."),
    ("long offset", ([1, 1, 1], [0, 0, 0, 0], [1, 1, 1], 1),
     "The offset has the wrong number of elements.  Got 4, but expected 3 instead."),
    ("empty power", ([1, 1, 1], [0, 0, 0], [], 1),
     "The power has the wrong number of elements.  Got 0, but expected 3 instead."),
    ("lengths before elements", ([1, "x", 1], [0, 0], [1, 1, 1], 1),
     "The offset has the wrong number of elements.  Got 2, but expected 3 instead."),
    ("zero power", ([1, 1, 1], [0, 0, 0], [1, 0, 1], 1),
     "The three parameters that define the power need to be strictly greater than 0."),
    ("slope before power", ([1, -0.1, 1], [0, 0, 0], [1, 0, 1], 1),
     "The three parameters that define the slope need to be greater than or equal to 0."),
    ("negative saturation", ([1, 1, 1], [0, 0, 0], [1, 1, 1], -1),
     "The saturation parameter needs to be greater than or equal to."),
]


@pytest.mark.parametrize("name,args,message", CDL_ERRORS, ids=[c[0] for c in CDL_ERRORS])
def test_asc_cdl_refusals(name, args, message):
    with pytest.raises(RuntimeError) as error:
        Kalvo.LUT.CreateASCCDL(*args)
    assert str(error.value) == message, name


def test_asc_cdl_argument_types():
    Kalvo.LUT.CreateASCCDL((1, 1, 1), range(3), numpy.array([1.0, 2.0, 0.5]), saturation=0.5)
    with pytest.raises(TypeError):
        Kalvo.LUT.CreateASCCDL(1.0, [0, 0, 0], [1, 1, 1])
    with pytest.raises(TypeError):
        Kalvo.LUT.CreateASCCDL(["a", 1, 1], [0, 0, 0], [1, 1, 1])
    with pytest.raises(RuntimeError) as error:
        Kalvo.LUT.CreateASCCDL([1, 1, 1], [0, 0, 0], [1, 1, 1]).Inverse()
    assert str(error.value) == "An ASC CDL LUT can't be inverted."


INVERSE_CASES = [
    ("sRGB", Kalvo.LUT.CreateSRGB, 1e-4),
    ("Rec. 709", Kalvo.LUT.CreateRec709, 1e-4),
    ("LogC", Kalvo.LUT.CreateAlexaV3LogC, 1e-4),
    ("Cineon", Kalvo.LUT.CreateCineon, 1e-4),
    ("gamma 2.2", lambda: Kalvo.LUT.CreateGamma(2.2), 1e-4),
    ("gamma 0.5", lambda: Kalvo.LUT.CreateGamma(0.5), 1e-4),
]


@pytest.mark.parametrize("name,factory,tolerance", INVERSE_CASES, ids=[c[0] for c in INVERSE_CASES])
def test_inverse_gives_the_input_back(tmp_path, name, factory, tolerance):
    values = numpy.linspace(0.0, 1.0, 101, dtype=numpy.float32)
    row = values.reshape(1, -1)
    lut = factory()
    forward = apply_to_planes(lut, {"R": row, "G": row, "B": row}, str(tmp_path))
    back = apply_to_planes(lut.Inverse(), forward, str(tmp_path))
    for c in "RGB":
        assert numpy.abs(back[c][0] - values).max() <= tolerance, (name, c)
    again = apply_to_planes(lut.Inverse().Inverse(), {"R": row, "G": row, "B": row}, str(tmp_path))
    for c in "RGB":
        assert numpy.array_equal(again[c], forward[c]), (name, c)


UNTOUCHED = numpy.array([[-0.0, 1e-40, 65504.5, -7.25, numpy.inf, 3.0e38]], numpy.float32)


@pytest.mark.parametrize("name,factory", [
    ("sRGB", Kalvo.LUT.CreateSRGB),
    ("ASC CDL", lambda: Kalvo.LUT.CreateASCCDL([1.1, 1, 1], [0, 0.1, 0], [1, 1, 2], 0.5)),
])
def test_alpha_and_other_channels_keep_their_bits(tmp_path, name, factory):
    colour = numpy.linspace(0.0, 1.0, UNTOUCHED.shape[1], dtype=numpy.float32).reshape(1, -1)
    planes = {"R": colour, "G": colour, "B": colour, "A": UNTOUCHED, "Z": UNTOUCHED[:, ::-1].copy()}
    out = apply_to_planes(factory(), planes, str(tmp_path))
    assert out["A"].tobytes() == planes["A"].tobytes(), name
    assert out["Z"].tobytes() == planes["Z"].tobytes(), name
    assert not numpy.array_equal(out["R"], colour), name


def test_missing_colour_channels_are_refused_and_empty_images_pass():
    factories = [Kalvo.LUT.CreateSRGB, lambda: Kalvo.LUT.CreateASCCDL([1, 1, 1], [0, 0, 0], [1, 1, 1])]
    for factory in factories:
        for channels in (["r", "g", "b"], ["R", "G", "A"], ["G", "B"]):
            image = Kalvo.Image.CreateImage(4, 2, channels)
            with pytest.raises(RuntimeError) as error:
                factory().Apply(image)
            assert str(error.value) == "Image is missing one or more of the required R, G, B channels."
        factory().Apply(Kalvo.Image())  # an empty data window: nothing to do, no channels needed


def test_apply_refuses_none_and_lut_cannot_be_constructed():
    with pytest.raises(TypeError):
        Kalvo.LUT.CreateSRGB().Apply(None)
    with pytest.raises(RuntimeError):
        Kalvo.LUT()


def test_deep_copy_applies_like_its_source_and_outlives_it(tmp_path):
    values = list(numpy.linspace(0.0, 1.2, 25))
    for factory in (Kalvo.LUT.CreateRec709, lambda: Kalvo.LUT.CreateASCCDL([1.3, 1, 1], [0, 0, 0], [1, 2, 1], 0.4)):
        source = factory()
        want = apply_to_values(source, values, str(tmp_path))
        duplicate = copy.deepcopy(source)
        del source
        got = apply_to_values(duplicate, values, str(tmp_path))
        for a, b in zip(want, got):
            assert numpy.array_equal(a, b)


def test_cineon_warns_when_black_is_not_below_white(tmp_path, capfd):
    Kalvo.LUT.CreateCineon()
    assert capfd.readouterr().out == ""
    lut = Kalvo.LUT.CreateCineon(700, 685)
    assert capfd.readouterr().out == ("Warning: When creating a linear-to-Cineon LUT, the black level should be "
                                      "strictly lower than the white level.\n")
    apply_to_values(lut, [0.0, 0.5, 1.0], str(tmp_path))


GAMMA_SCRIPT = """
import math, sys
import Kalvo
try:
    lut = Kalvo.LUT.CreateGamma(float(sys.argv[1]))
except RuntimeError as e:
    print("error:", e)
else:
    lut.Apply(Kalvo.Image.CreateImage(8, 8))
    print("table")
"""


@pytest.mark.parametrize("value,outcome", [
    ("inf", "error: get_gamma_curve_mapping: gamma inf, must be finite with a finite inverse"),
    ("-inf", "error: get_gamma_curve_mapping: gamma -inf, must be finite with a finite inverse"),
    ("nan", "table"),
    ("1e16", "table"),
    ("1e30", "table"),
    ("3.4e38", "table"),
    ("1e-16", "table"),
    ("1e-38", "table"),
    ("1e-45", "error: get_gamma_curve_mapping: gamma 1.4013e-45, must be finite with a finite inverse"),
])
def test_extreme_gammas_end(value, outcome):
    run = subprocess.run([sys.executable, "-c", GAMMA_SCRIPT, value], capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    assert run.stdout.splitlines()[-1] == outcome


def test_docstrings():
    docs = {
        "Apply": "Transform a :class:`Kalvo.Image`'s color using this LUT.",
        "Inverse": "Return a new LUT that performs the inverse operation of this\nLUT.",
        "CreateCineon": "Return a new linear-to-Cineon LUT.",
        "CreateAlexaV3LogC": "Return a new linear-to-ALEXA V3 Log C LUT.",
        "CreateSRGB": "Return a new linear-to-sRGB LUT.",
        "CreateRec709": "Return a new linear-to-Rec. 709 LUT.",
        "CreateGamma": "Return a new linear-to-Gamma LUT.",
        "CreateASCCDL": "Return a new linear-to-ASC-CDL LUT.",
        "SetOCIOConfig": "Initialize OCIO to use the config.ocio file specified by path.",
        "ClearOCIOCaches": "Flush OCIO's cached contents of LUTs on disk, intermediate\nresults, etc.",
        "CreateOCIOProcessor": "Return a new OCIO LUT for converting images from colorSpaceIn to\ncolorSpaceOut.",
        "CreateOCIOProcessorFromFile": "Return a new OCIO LUT based on the specified file.",
    }
    assert Kalvo.LUT.__doc__.startswith(
        "The Kalvo.LUT class contains Kalvo's methods for working with Color\nLook-Up Tables (LUT).")
    for name, first in docs.items():
        assert " ".join(first.split()) in " ".join(getattr(Kalvo.LUT, name).__doc__.split()), name
    assert Kalvo.LUT.__deepcopy__.__doc__.strip().startswith("__deepcopy__(")
