import pytest

import Kalvo

COMPOSITE_OPERATORS = [
    ("UndefinedCompositeOp", 0), ("OverCompositeOp", 40), ("InCompositeOp", 32), ("OutCompositeOp", 39),
    ("AtopCompositeOp", 3), ("XorCompositeOp", 54), ("PlusCompositeOp", 42), ("MinusCompositeOp", 36),
    ("AddCompositeOp", 2), ("SubtractCompositeOp", 52), ("DifferenceCompositeOp", 26),
    ("MultiplyCompositeOp", 38), ("BumpmapCompositeOp", 5), ("CopyCompositeOp", 13),
    ("CopyRedCompositeOp", 18), ("CopyGreenCompositeOp", 15), ("CopyBlueCompositeOp", 12),
    ("CopyOpacityCompositeOp", 17),
]
POSITIONS = ["NorthWest", "North", "NorthEast", "West", "Center", "East", "SouthWest", "South", "SouthEast"]


@pytest.mark.parametrize("enum_name, values", [
    ("CompositeOperator", COMPOSITE_OPERATORS),
    ("Anchor", [(name, i + 1) for i, name in enumerate(POSITIONS)]),
    ("PositionalGravity", [(name + "Gravity", i + 1) for i, name in enumerate(POSITIONS)]),
])
def test_enumeration_values_and_names(enum_name, values):
    enum = getattr(Kalvo, enum_name)
    for name, number in values:
        value = getattr(enum, name)
        assert isinstance(value, int) and int(value) == number, name
        assert value.name == name
        assert not hasattr(Kalvo, name), name
    assert [name for name, _ in values] == [enum.values[n].name for _, n in values]


def test_enumeration_docstrings():
    assert Kalvo.CompositeOperator.__doc__.startswith(
        "This enum contains all the operators available when compositing\nimages.")
    assert Kalvo.Anchor.__doc__.startswith(
        "This enum contains the different values that can be provided to\n"
        "functions that require positional anchor arguments.")
    assert Kalvo.PositionalGravity.__doc__.startswith(".. deprecated:: beta14")
    assert "Please use :const:`Kalvo.Anchor` instead." in Kalvo.PositionalGravity.__doc__
    assert "functions that require positional gravity arguments." in Kalvo.PositionalGravity.__doc__


def test_color_constructors_and_properties():
    color = Kalvo.ColorRGBA()
    assert (color.R, color.G, color.B, color.A) == (0, 0, 0, 0)
    color = Kalvo.ColorRGBA(R=1.0, G=0.5, B=0.0, A=1.0)
    assert (color.R, color.G, color.B, color.A) == (1.0, 0.5, 0.0, 1.0)
    color = Kalvo.ColorRGBA(2.0, -1.0, 0.0, 1.0)
    assert (color.R, color.G) == (2.0, -1.0)
    color.B = 0.25
    assert color.B == 0.25
    assert Kalvo.ColorRGBA.__doc__.startswith("This class represents a color, in RGBA format.")
    assert Kalvo.ColorRGBA.R.__doc__.startswith("Decimal value representing the red component.")
    with pytest.raises(TypeError):
        Kalvo.ColorRGBA(1, 0, 0)


def test_font_type_metric_is_read_only_and_zero():
    metric = Kalvo.FontTypeMetric()
    names = ["Ascent", "Descent", "TextHeight", "TextWidth", "BaselineOffset", "MaxHorizontalAdvance"]
    assert [getattr(metric, name) for name in names] == [0.0] * 6
    with pytest.raises(AttributeError):
        metric.Ascent = 1
    assert Kalvo.FontTypeMetric.__doc__.startswith("A class to retrieve font and text properties for annotations.")


def test_annotation_info_defaults():
    info = Kalvo.AnnotationInfo()
    assert info.PointSize == 32
    assert info.FontType.endswith("SourceSansPro-Regular.otf")
    assert info.Padding == 0.0
    assert (info.Color.R, info.Color.G, info.Color.B, info.Color.A) == (1, 1, 1, 1)
    background = info.BackgroundColor
    assert (background.R, background.G, background.B, background.A) == (0, 0, 0, 0)
    assert info.DrawShadow is False
    shadow = info.ShadowColor
    assert (shadow.R, shadow.G, shadow.B, shadow.A) == (0, 0, 0, 1)
    metric = info.FontMetric
    assert [metric.Ascent, metric.Descent, metric.TextHeight, metric.TextWidth, metric.BaselineOffset,
            metric.MaxHorizontalAdvance] == [0.0] * 6


def test_annotation_info_colours_by_reference_and_scalars_by_value():
    info = Kalvo.AnnotationInfo()
    colour = info.Color
    del info
    import gc
    gc.collect()
    colour.G = 0.0  # the colour keeps its AnnotationInfo alive
    assert (colour.R, colour.G) == (1.0, 0.0)

    info = Kalvo.AnnotationInfo()
    info.Color.G = 0.0
    assert (info.Color.R, info.Color.G, info.Color.B) == (1.0, 0.0, 1.0)
    size = info.PointSize
    size += 10
    assert info.PointSize == 32
    info.PointSize = 12
    info.FontType = "Other.ttf"
    info.Padding = 0.5
    info.DrawShadow = True
    replacement = Kalvo.ColorRGBA(0.1, 0.2, 0.3, 0.4)
    info.ShadowColor = replacement
    replacement.R = 0.9  # the setter copied the value
    assert (info.PointSize, info.FontType, info.Padding, info.DrawShadow) == (12, "Other.ttf", 0.5, True)
    assert info.ShadowColor.R == pytest.approx(0.1)


@pytest.mark.parametrize("name, begins", [
    ("PointSize", "An integer value denoting the size of the font."),
    ("FontType", "A string value denoting the type of font to use."),
    ("FontMetric", "A :class:`Kalvo.FontTypeMetric` object used to retrieve font and"),
    ("Padding", "A decimal value denoting the padding around the text."),
    ("Color", "A :class:`Kalvo.ColorRGBA` value denoting the color of the text."),
    ("BackgroundColor", "A :class:`Kalvo.ColorRGBA` value denoting the background color."),
    ("DrawShadow", "A boolean value denoting whether or not to draw a shadow around"),
    ("ShadowColor", "A :class:`Kalvo.ColorRGBA` value denoting the color of the"),
])
def test_annotation_info_docstrings(name, begins):
    assert getattr(Kalvo.AnnotationInfo, name).__doc__.startswith(begins)
