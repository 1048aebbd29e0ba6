import copy
import math

import pytest

import Kalvo

from exr_pixels import image_from, pixels_of

OVER = Kalvo.CompositeOperator.OverCompositeOp
A = Kalvo.Anchor
G = Kalvo.PositionalGravity


def frame(folder):
    """An 8 x 6 destination, 0 everywhere, and a 2 x 1 opaque source holding 1 + x."""
    dst = image_from(folder, "dst", (0, 0, 7, 5), (0, 0, 7, 5), lambda x, y: 0.0)
    src = image_from(folder, "src", (0, 0, 1, 0), (0, 0, 1, 0), lambda x, y: 1.0 + x)
    return dst, src


PLACEMENTS = [
    ("Composite 0, 0", lambda d, s: d.Composite(s, 0, 0, OVER), (0, 5)),
    ("Composite 0.5, 0.5", lambda d, s: d.Composite(s, 0.5, 0.5, OVER), (4, 2)),
    ("Composite by keyword", lambda d, s: d.Composite(image=s, left=0.25, bottom=1.0, operation=OVER), (2, -1)),
    ("CompositeWithAnchor Center", lambda d, s: d.CompositeWithAnchor(s, A.Center, OVER), (3, 3)),
    ("CompositeWithAnchor NorthEast", lambda d, s: d.CompositeWithAnchor(s, A.NorthEast, OVER), (6, 0)),
    ("CompositeWithAnchor SouthWest", lambda d, s: d.CompositeWithAnchor(s, A.SouthWest, OVER), (0, 5)),
    ("CompositeWithPositionAndAnchor 0.5, 0.5 Center",
     lambda d, s: d.CompositeWithPositionAndAnchor(s, 0.5, 0.5, A.Center, OVER), (3, 3)),
    ("CompositeWithPositionAndAnchor 1, 1 NorthEast",
     lambda d, s: d.CompositeWithPositionAndAnchor(s, 1.0, 1.0, A.NorthEast, OVER), (6, 0)),
    ("CompositeWithPositionAndAnchor 0.5, 0 South",
     lambda d, s: d.CompositeWithPositionAndAnchor(s, 0.5, 0.0, A.South, OVER), (3, 5)),
    ("CompositeWithGravity SouthEastGravity",
     lambda d, s: d.CompositeWithGravity(s, G.SouthEastGravity, OVER), (6, 5)),
    ("CompositeWithPositionAndGravity 0, 1 NorthWestGravity",
     lambda d, s: d.CompositeWithPositionAndGravity(s, 0.0, 1.0, G.NorthWestGravity, OVER), (0, 0)),
]


@pytest.mark.parametrize("name, call, at", PLACEMENTS, ids=[p[0] for p in PLACEMENTS])
def test_each_method_places_the_overlay_exactly(tmp_path, name, call, at):
    dst, src = frame(str(tmp_path))
    call(dst, src)
    data, display, pixels = pixels_of(dst, str(tmp_path))
    assert data == display == (0, 0, 7, 5)
    x0, y0 = at  # the source's left pixel, window coordinates (y down); may lie outside
    for (x, y), value in pixels["R"].items():
        want = 1.0 + (x - x0) if y == y0 and x0 <= x <= x0 + 1 else 0.0
        assert value == want, (x, y)
        assert pixels["A"][(x, y)] == want, (x, y)


def test_a_small_data_window_grows_and_keeps_zeros_between(tmp_path):
    folder = str(tmp_path)
    dst = image_from(folder, "dst", (5, 4, 6, 4), (0, 0, 7, 5), lambda x, y: 0.5)
    src = image_from(folder, "src", (0, 0, 1, 0), (0, 0, 1, 0), lambda x, y: 1.0)
    dst.CompositeWithAnchor(src, A.NorthWest, OVER)
    data, display, pixels = pixels_of(dst, folder)
    assert (data, display) == ((0, 0, 6, 4), (0, 0, 7, 5))
    for (x, y), value in pixels["R"].items():
        assert value == (1.0 if y == 0 and x < 2 else 0.5 if y == 4 and x >= 5 else 0.0), (x, y)


def test_gravity_forms_match_the_anchor_forms_and_warn(capfd):
    base = Kalvo.Image.CreateImage(40, 30)
    overlay = Kalvo.Image.CreateImage(10, 5)
    for gravity, anchor in [(G.NorthWestGravity, A.NorthWest), (G.CenterGravity, A.Center),
                            (G.SouthEastGravity, A.SouthEast)]:
        by_anchor, by_gravity = copy.deepcopy(base), copy.deepcopy(base)
        by_anchor.CompositeWithPositionAndAnchor(overlay, 0.3, 0.6, anchor, OVER)
        by_gravity.CompositeWithPositionAndGravity(overlay, 0.3, 0.6, gravity, OVER)
        assert by_anchor == by_gravity
    capfd.readouterr()
    base.CompositeWithGravity(overlay, G.NorthGravity, OVER)
    with pytest.raises(RuntimeError) as error:
        base.CompositeWithGravity(overlay, G(0), OVER)
    assert str(error.value) == "Unknown PositionalGravity."
    with pytest.raises(RuntimeError) as error:
        base.CompositeWithPositionAndGravity(overlay, 0.5, 0.5, G(10), OVER)
    assert str(error.value) == "Unknown PositionalGravity."
    notice = "Warning:  Deprecated!  CompositeWithGravity has been replaced by CompositeWithAnchor.\n"
    assert capfd.readouterr().err == notice * 2 + (
        "Warning:  Deprecated!  CompositeWithPositionAndGravity has been replaced by "
        "CompositeWithPositionAndAnchor.\n")


REFUSALS = [
    ("unknown anchor", lambda d, s: d.CompositeWithAnchor(s, A(0), OVER), "Unknown Anchor/PositionalGravity."),
    ("overlay without A and G", lambda d, s: d.Composite(Kalvo.Image.CreateImage(3, 3, ["R", "B"]), 0.9, 0.9, OVER),
     'composite Error: the overlay image is missing channel "G"'),
    ("destination operator unknown",
     lambda d, s: d.Composite(s, 0.9, 0.9, Kalvo.CompositeOperator(7)), "Unknown composite operator: 7"),
    ("NaN position", lambda d, s: d.Composite(s, math.nan, 0.0, OVER),
     "Image composite Error: x position nan gives no pixel position in the 32-bit range"),
    ("infinite position", lambda d, s: d.CompositeWithPositionAndAnchor(s, 0.0, math.inf, A.Center, OVER),
     "Image composite Error: y position inf gives no pixel position in the 32-bit range"),
    ("position past the int range", lambda d, s: d.Composite(s, 1e300, 0.0, OVER),
     "Image composite Error: x position inf gives no pixel position in the 32-bit range"),
    ("itself", lambda d, s: d.Composite(d, 0.5, 0.5, OVER), "composite Error: cannot composite an image with itself"),
]


@pytest.mark.parametrize("name, call, message", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_refusals_leave_the_image_as_it_was(tmp_path, name, call, message):
    folder = str(tmp_path)
    dst = image_from(folder, "dst", (2, 2, 5, 4), (0, 0, 7, 5), lambda x, y: x + 10 * y)
    before = copy.deepcopy(dst)
    src = Kalvo.Image.CreateImage(4, 4)
    with pytest.raises(RuntimeError) as error:
        call(dst, src)
    assert str(error.value) == message
    assert dst == before


FAR_AWAY = [
    ("Composite far right", lambda d, s: d.Composite(s, 1.5e7, 0.5, OVER)),
    ("CompositeWithPositionAndAnchor far below", lambda d, s: d.CompositeWithPositionAndAnchor(s, 0.5, -3e7, A.North, OVER)),
    ("Copy far left", lambda d, s: d.Copy(s, -10 ** 8, 2)),
    ("Copy far above", lambda d, s: d.Copy(s, 3, 4 * 10 ** 8)),
]


@pytest.mark.parametrize("data_window", [(0, 0, 7, 5), (-2, -3, 9, 7)])
@pytest.mark.parametrize("name, call", FAR_AWAY, ids=[f[0] for f in FAR_AWAY])
def test_a_source_far_outside_the_frame_changes_nothing_inside_it(tmp_path, name, call, data_window):
    """The window grown to reach the source would hold gigabytes; only the frame is kept."""
    folder = str(tmp_path)
    dst = image_from(folder, "dst", data_window, (0, 0, 7, 5), lambda x, y: x + 10 * y)
    src = image_from(folder, "src", (0, 0, 1, 0), (0, 0, 1, 0), lambda x, y: 1.0)
    call(dst, src)
    data, display, pixels = pixels_of(dst, folder)
    assert data == display == (0, 0, 7, 5)
    assert pixels["R"] == {(x, y): float(x + 10 * y) for x in range(8) for y in range(6)}


def test_enumeration_arguments_refuse_plain_integers():
    image, overlay = Kalvo.Image.CreateImage(4, 4), Kalvo.Image.CreateImage(2, 2)
    for call in [lambda: image.Composite(overlay, 0, 0, 40),
                 lambda: image.CompositeWithAnchor(overlay, 5, OVER),
                 lambda: image.CompositeWithAnchor(overlay, G.CenterGravity, OVER),
                 lambda: image.CompositeWithGravity(overlay, A.Center, OVER)]:
        with pytest.raises(TypeError):
            call()
