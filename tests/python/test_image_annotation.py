import math
import os
import subprocess
import sys

import pytest

import Kalvo

from exr_pixels import pixels_of, read_plain_exr

FONT_DIR = "/usr/share/fonts/opentype/source-sans-pro"
FONT_NAME = "SourceSansPro-Regular.otf"


def metrics(info):
    m = info.FontMetric
    return (m.Ascent, m.Descent, m.TextHeight, m.TextWidth, m.MaxHorizontalAdvance, m.BaselineOffset)


def test_default_font_sizes_and_metrics():
    info = Kalvo.AnnotationInfo()
    kept = info.FontMetric
    image = Kalvo.Image.CreateAnnotation("Hello, Kalvo", info)
    # Source Sans Pro at 32 points: fixed by the font file the set-up installs.
    assert metrics(info) == (33.0, -13.0, 46.0, 159.0, 70.0, -15.0)
    # Margin o = 6, shadow offset t = 1, padding 0: H = 1.
    assert (image.width, image.height) == (159 + 14, 46 + 2)
    assert kept.TextWidth == 159.0  # the metric got earlier shows the new values
    assert kept.BaselineOffset == kept.Ascent - kept.TextHeight - 2


def test_padding_lines_and_point_size_shape_the_image():
    info = Kalvo.AnnotationInfo()
    info.Padding = 0.5  # F = 16, H = 17
    one = Kalvo.Image.CreateAnnotation("Hello, Kalvo", info)
    width, height, ascent = info.FontMetric.TextWidth, info.FontMetric.TextHeight, info.FontMetric.Ascent
    assert (one.width, one.height) == (int(width + 34 + 12), int(height + 34))
    assert info.FontMetric.BaselineOffset == ascent - height - 18

    two = Kalvo.Image.CreateAnnotation("Hi\nHello, Kalvo\nHo", info)
    assert info.FontMetric.TextWidth == width  # the widest line's metrics
    assert (two.width, two.height) == (one.width, int(3 * height + 34))

    info = Kalvo.AnnotationInfo()
    info.PointSize = 100  # o = 16, t = 5
    big = Kalvo.Image.CreateAnnotation("Hello, Kalvo", info)
    assert big.width == int(info.FontMetric.TextWidth + 2 * 5 + 2 * math.ceil(0.16 * 100))


@pytest.mark.parametrize("field, value, message", [
    ("PointSize", 0, "Image.CreateAnnotation() Error: PointSize must be at least 1, got 0"),
    ("PointSize", -32, "Image.CreateAnnotation() Error: PointSize must be at least 1, got -32"),
    ("Padding", -0.5, "Image.CreateAnnotation() Error: Padding must be a finite number of at least 0, got -0.5"),
    ("Padding", math.nan, "Image.CreateAnnotation() Error: Padding must be a finite number of at least 0, got nan"),
    ("Padding", math.inf, "Image.CreateAnnotation() Error: Padding must be a finite number of at least 0, got inf"),
    # A canvas of 300,000 x 160,000 pixels: refused before ImageMagick makes a pixel cache of it.
    ("PointSize", 100000, "Image: a plane of 600000 x 160000 elements of 4 bytes needs 384000000000 bytes, "
                          "more than 2147483647"),
])
def test_sizes_that_give_no_canvas_are_refused(field, value, message):
    info = Kalvo.AnnotationInfo()
    setattr(info, field, value)
    with pytest.raises(RuntimeError) as error:
        Kalvo.Image.CreateAnnotation("Text", info)
    assert str(error.value) == message
    assert metrics(info) == (0.0,) * 6


def test_the_shadow_is_the_text_moved_left_and_down(tmp_path):
    """A black copy of the white text, t pixels left of and below it, shows where the text is not."""
    folder = str(tmp_path)
    plain = Kalvo.AnnotationInfo()
    plain.PointSize = 60  # t = 3
    shadowed = Kalvo.AnnotationInfo()
    shadowed.PointSize = 60
    shadowed.DrawShadow = True
    _, _, text = pixels_of(Kalvo.Image.CreateAnnotation("Kalvo", plain), folder, "text")
    _, _, both = pixels_of(Kalvo.Image.CreateAnnotation("Kalvo", shadowed), folder, "both")
    shadow_only = 0
    for (x, y), alpha in text["A"].items():
        if alpha == 1.0:
            assert both["R"][(x, y)] == 1.0 and both["A"][(x, y)] == 1.0, (x, y)
        elif alpha == 0.0 and text["A"].get((x + 3, y - 3)) == 1.0:
            assert both["R"][(x, y)] == 0.0 and both["A"][(x, y)] == 1.0, (x, y)
            shadow_only += 1
    assert shadow_only > 100


def test_background_colour_fills_around_the_text(tmp_path):
    info = Kalvo.AnnotationInfo()
    info.BackgroundColor = Kalvo.ColorRGBA(0.25, 0.5, 0.75, 1.0)
    info.Padding = 0.25
    _, _, pixels = pixels_of(Kalvo.Image.CreateAnnotation("Kalvo", info), str(tmp_path))
    corner = tuple(pixels[c][(0, 0)] for c in "RGBA")
    assert corner == (0.25, 0.5, 0.75, 1.0)
    assert max(pixels["G"].values()) == 1.0  # white text over it


@pytest.mark.parametrize("colour, same_as", [
    ((2.0, 0.5, -1.0, 2.0), (1.0, 0.5, 0.0, 1.0)),
    ((0.5, math.nan, 0.5, 1.0), (0.5, 0.0, 0.5, 1.0)),
    ((1.0, 1.0, 1.0, -1.0), (1.0, 1.0, 1.0, 0.0)),
])
def test_text_colours_outside_the_unit_range_draw_as_clamped(tmp_path, colour, same_as):
    drawn = []
    for name, components in (("outside", colour), ("clamped", same_as)):
        info = Kalvo.AnnotationInfo()
        info.Color = Kalvo.ColorRGBA(*components)
        drawn.append(pixels_of(Kalvo.Image.CreateAnnotation("Kalvo", info), str(tmp_path), name))
    assert drawn[0] == drawn[1]


def test_font_search_in_the_environment(monkeypatch, tmp_path):
    monkeypatch.delenv("MAGICK_FONT_PATH", raising=False)
    monkeypatch.delenv("MAGICK_CONFIGURE_PATH", raising=False)
    assert Kalvo.AnnotationInfo().FontType == FONT_NAME
    monkeypatch.setenv("MAGICK_FONT_PATH", str(tmp_path) + ":" + FONT_DIR)
    assert Kalvo.AnnotationInfo().FontType == os.path.join(FONT_DIR, FONT_NAME)
    monkeypatch.setenv("MAGICK_FONT_PATH", str(tmp_path))
    monkeypatch.setenv("MAGICK_CONFIGURE_PATH", FONT_DIR + "/")
    assert Kalvo.AnnotationInfo().FontType == os.path.join(FONT_DIR, FONT_NAME)


RENDER = """
import sys, Kalvo
info = Kalvo.ImageInfo()
info.compression = "none"
annotation = Kalvo.AnnotationInfo()
print(annotation.FontType)
Kalvo.Image.CreateAnnotation("Fresh machine", annotation).WriteToFile(sys.argv[1], info)
"""


def render_in(environment, path):
    env = {k: v for k, v in os.environ.items() if k not in ("MAGICK_FONT_PATH", "MAGICK_CONFIGURE_PATH")}
    env.update(environment)
    out = subprocess.run([sys.executable, "-c", RENDER, path], env=env, capture_output=True, text=True)
    assert out.returncode == 0, out.stderr
    return out.stdout.splitlines()[-1]


def test_the_default_font_draws_on_a_fresh_machine(tmp_path):
    """With neither variable set ImageMagick finds the font by name through the set-up's type map,
    and draws the same pixels as with MAGICK_FONT_PATH pointing at the font's folder."""
    bare, found = str(tmp_path / "bare.exr"), str(tmp_path / "found.exr")
    assert render_in({}, bare) == FONT_NAME
    assert render_in({"MAGICK_FONT_PATH": FONT_DIR}, found) == os.path.join(FONT_DIR, FONT_NAME)
    bare_pixels, found_pixels = read_plain_exr(bare), read_plain_exr(found)
    assert bare_pixels == found_pixels
    assert max(bare_pixels[2]["A"].values()) == 1.0


def test_empty_and_unconvertible_texts():
    info = Kalvo.AnnotationInfo()
    empty = Kalvo.Image.CreateAnnotation("", info)
    assert (empty.width, info.FontMetric.TextWidth) == (14, 0.0)  # the margins alone
    with pytest.raises(RuntimeError) as error:
        Kalvo.Image.CreateAnnotation("lone \ud800 surrogate", info)
    assert str(error.value) == "Invalid code point"
