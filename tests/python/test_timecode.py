import copy

import pytest

import Kalvo

FORMAT_ERROR = ("Kalvo.TimeCode() Error: Invalid format for timecode. Valid formats are hh:mm:ss:ff for non-drop "
                "frame timecode and hh:mm:ss;ff for drop frame timecode, where hh indicates the hours in the range "
                "[0..23], mm the minutes in the range [0..59], ss the seconds in the range [0..59] and ff the frame "
                "in the range [0..59]. Got ")


@pytest.mark.parametrize("text", ["01:02:03:04", "01:02:03;04", "23:59:59:59", "00:00:00:00", "10:00:00;00"])
def test_str_and_repr_give_the_text_back(text):
    tc = Kalvo.Timecode(text)
    assert str(tc) == text
    assert repr(tc) == text


@pytest.mark.parametrize("text", ["1:02:03:04", "24:00:00:00", "00:00:00:60", "01-02-03-04", " 01:02:03:04",
                                  "01:02:03:04\n", "", "\u00e901:02:03:04"])
def test_malformed_text_raises_the_format_error(text):
    with pytest.raises(RuntimeError) as error:
        Kalvo.Timecode(text)
    assert str(error.value) == FORMAT_ERROR + text + "."


def test_keyword_argument_and_argument_types():
    assert str(Kalvo.Timecode(timecodeString="12:40:10:15")) == "12:40:10:15"
    for args in [(), (5,), (None,)]:
        with pytest.raises(TypeError):
            Kalvo.Timecode(*args)


def test_equality_looks_at_every_field_and_the_drop_frame_flag():
    cases = [
        ("same", "01:02:03:04", "01:02:03:04", True),
        ("drop frame differs", "01:02:03:04", "01:02:03;04", False),
        ("frame differs", "01:02:03:04", "01:02:03:05", False),
        ("hours differ", "11:02:03:04", "01:02:03:04", False),
    ]
    for name, a, b, equal in cases:
        left, right = Kalvo.Timecode(a), Kalvo.Timecode(b)
        assert (left == right) is equal, name
        assert (left != right) is (not equal), name


@pytest.mark.parametrize("other", [None, "01:02:03:04", 5])
def test_comparing_with_another_type_raises_type_error(other):
    tc = Kalvo.Timecode("01:02:03:04")
    with pytest.raises(TypeError):
        tc == other
    with pytest.raises(TypeError):
        tc != other


def test_deep_copy_is_equal_and_distinct():
    tc = Kalvo.Timecode("01:02:03;04")
    clone = copy.deepcopy(tc)
    assert clone is not tc
    assert clone == tc
    assert str(clone) == "01:02:03;04"
    with pytest.raises(TypeError):
        tc.__deepcopy__(None)


def test_docstrings():
    init_doc = " ".join(Kalvo.Timecode.__init__.__doc__.split())
    assert "Create a Timecode object to store a timecode as described in SMPTE standard." in init_doc
    assert "12:40:10:15" in init_doc and "versionadded:: 1.5" in init_doc
    assert "Test for equality (contents identical)." in Kalvo.Timecode.__eq__.__doc__
    assert "Test for inequality (contents not identical)." in Kalvo.Timecode.__ne__.__doc__
    for name in ["__repr__", "__str__"]:
        assert "Return a string representation of the Timecode object." in getattr(Kalvo.Timecode, name).__doc__
