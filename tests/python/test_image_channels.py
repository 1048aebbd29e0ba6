import subprocess

import numpy as np
import pytest

import Kalvo
from exr_arrays import image_of, pixels_of

RENAME = "Image.RenameChannel() Error: "
NO_MAPPING_FOR_A = ("kalvo_image.set_file_channel_map() Error: There's no mapping for channel named 'A' while the "
                    "image has such a channel.")


def rgba_map(**types):
    image_map = {name: "8" for name in "RGBA"}
    image_map.update(types)
    return image_map


def state_of(image):
    return image.GetChannelNames(), image.GetFileChannelMap()


@pytest.mark.parametrize("name, channels, call, message", [
    ("empty channel name", "RGBA", lambda i: i.SetChannel("", 1.0),
     "Image.SetChannel() Error: The channel name cannot be ''."),
    ("remove a missing channel", "RGBA", lambda i: i.RemoveChannel("Z"),
     "Image.RemoveChannel() Error: The image does not have a channel named 'Z'."),
    ("remove is case-sensitive", "RGBA", lambda i: i.RemoveChannel("r"),
     "Image.RemoveChannel() Error: The image does not have a channel named 'r'."),
    ("rename to the same name, checked first", "GB", lambda i: i.RenameChannel("R", "R"),
     RENAME + "The old channel name and new channel name must be different, but they are both 'R'."),
    ("rename a missing channel", "RGBA", lambda i: i.RenameChannel("W", "Q"),
     RENAME + "The image does not have a channel named 'W'."),
    ("rename onto an existing channel", "RGBA", lambda i: i.RenameChannel("R", "G"),
     RENAME + "The image already has a channel named 'G'."),
    ("rename to an empty name, checked last", "X", lambda i: i.RenameChannel("X", ""),
     RENAME + "The new channel name cannot be ''."),
    ("rename from an empty name", "X", lambda i: i.RenameChannel("", "X"),
     RENAME + "The image does not have a channel named ''."),
])
def test_channel_refusals_check_before_loading_and_change_nothing(name, channels, call, message):
    # Loading this image would fail: every check runs before the pixels are needed.
    image = Kalvo.Image.CreateImage(100000, 100000, list(channels))
    before = state_of(image)
    with pytest.raises(RuntimeError) as error:
        call(image)
    assert str(error.value) == message, name
    assert state_of(image) == before, name


def test_set_remove_and_rename_keep_pixels_and_map_in_step(tmp_path):
    red = np.array([[0.25, -1.5, 3.0], [7.0, 0.0, 1e-20]])
    image = image_of(tmp_path, {"R": red, "G": red * 2})
    image.SetFileChannelMap({"R": "16f", "G": "32ui"})

    image.SetChannel("Z", 0.5)
    assert image.GetFileChannelMap() == {"G": "32ui", "R": "16f", "Z": "8"}
    image.SetChannel("G", 2)
    image.RenameChannel("R", "Q")
    assert image.GetChannelNames() == ["G", "Q", "Z"]
    assert image.GetFileChannelMap() == {"G": "32ui", "Q": "16f", "Z": "8"}
    planes = pixels_of(tmp_path, image)[0]
    np.testing.assert_array_equal(planes["Q"], red.astype(np.float32))
    np.testing.assert_array_equal(planes["G"], np.full((2, 3), 2.0))
    np.testing.assert_array_equal(planes["Z"], np.full((2, 3), 0.5))

    image.RemoveChannel("Q")
    assert state_of(image) == (["G", "Z"], {"G": "32ui", "Z": "8"})
    assert not image.HasChannel("Q")


def test_names_and_map_come_from_the_header_without_reading_pixels(tmp_path):
    image = image_of(tmp_path, {"R": np.ones((2, 2)), "Tiefe-\u00e4": np.ones((2, 2))})
    for path in tmp_path.iterdir():
        path.unlink()
    assert image.GetChannelNames() == ["R", "Tiefe-\u00e4"]
    assert image.GetFileChannelMap() == {"R": "32f", "Tiefe-\u00e4": "32f"}
    image.SetFileChannelMap({"R": "16f", "Tiefe-\u00e4": "8"})
    assert image.GetFileChannelMap() == {"R": "16f", "Tiefe-\u00e4": "8"}
    # The file is gone: only reading the pixels finds that out.
    with pytest.raises(RuntimeError):
        image.SetChannel("R", 1.0)


@pytest.mark.parametrize("text", ["8", "16", "16f", "32f", "32ui"])
def test_map_round_trips_every_data_type_text(text):
    image = Kalvo.Image.CreateImage(100000, 100000)
    image.SetFileChannelMap(fileChannelMap={"R": text, "G": "8", "A": text, "B": "16f"})
    got = image.GetFileChannelMap()
    assert got == {"A": text, "B": "16f", "G": "8", "R": text}
    assert list(got) == ["A", "B", "G", "R"]


@pytest.mark.parametrize("name, image_map, message", [
    ("empty dict", {}, NO_MAPPING_FOR_A),
    ("a channel missing", {"R": "8", "G": "8", "B": "8"}, NO_MAPPING_FOR_A),
    ("an extra channel", rgba_map(Z="8"),
     "kalvo_image.set_file_channel_map() Error: The image does not have a channel named 'Z' while the file "
     "channel map has a mapping for that channel."),
    ("a text that does not parse", rgba_map(B="16x"), "kalvo_data_type() Error: Unrecognized data type 16x.\n"),
    ("a depth of 0", rgba_map(R="0f"), "kalvo_data_type() Error: Bit depth must be strictly positive. Got: 0.\n"),
    ("a number for a text", {"R": "8", "G": 16},
     "python_list_to_map() Error: was not able to extract value of type std::string for at least one element in "
     "the tuple at position 1."),
    ("a number for a name", {1: "8"},
     "python_list_to_map() Error: was not able to extract value of type std::string for at least one element in "
     "the tuple at position 0."),
])
def test_refused_maps_leave_the_map_unchanged(name, image_map, message):
    image = Kalvo.Image.CreateImage(4, 4)
    image.SetFileChannelMap(rgba_map(R="16f"))
    with pytest.raises(RuntimeError) as error:
        image.SetFileChannelMap(image_map)
    assert str(error.value) == message, name
    assert image.GetFileChannelMap() == rgba_map(R="16f"), name


def test_empty_map_on_an_image_without_channels():
    image = Kalvo.Image()
    image.SetFileChannelMap({})
    assert state_of(image) == ([], {})
    with pytest.raises(TypeError):
        image.SetFileChannelMap([("R", "8")])


def test_channel_fills_and_new_channels_enter_the_map_as_8bit():
    image = Kalvo.Image.CreateImage(3, 2, ["R", "G", "B"])
    image.SetFileChannelMap({"R": "16f", "G": "16f", "B": "32f"})
    image.SetChannel(channel="Z", value=0.5)
    assert image.GetFileChannelMap() == {"B": "32f", "G": "16f", "R": "16f", "Z": "8"}
    image.RenameChannel(oldChannel="Z", newChannel="Y")
    image.RemoveChannel(channel="Y")
    assert image.GetFileChannelMap() == {"B": "32f", "G": "16f", "R": "16f"}


def exr_channel_types(path):
    header = subprocess.run(["exrheader", path], capture_output=True, text=True, check=True).stdout
    lines = header.split("channels (type chlist):\n")[1].splitlines()
    return [line.strip() for line in lines if line.startswith("    ")]


def test_map_set_from_python_decides_the_written_exr_types(tmp_path):
    image = Kalvo.Image.CreateImage(8, 4, ["R", "G", "B", "id"])
    image.SetFileChannelMap({"R": "16f", "G": "32f", "B": "16f", "id": "32ui"})
    path = str(tmp_path / "typed.exr")
    image.WriteToFile(path)
    assert exr_channel_types(path) == [
        "B, 16-bit floating-point, sampling 1 1",
        "G, 32-bit floating-point, sampling 1 1",
        "R, 16-bit floating-point, sampling 1 1",
        "id, 32-bit unsigned integer, sampling 1 1",
    ]
    assert Kalvo.Image.ReadFromFile(path).GetFileChannelMap() == {"B": "16f", "G": "32f", "R": "16f", "id": "32ui"}


@pytest.mark.parametrize("text, depth", [("8", "8"), ("16", "16")])
def test_map_set_from_python_decides_the_written_png_depth(tmp_path, text, depth):
    image = Kalvo.Image.CreateImage(8, 4)
    # A value that 8 bits cannot hold, so ImageMagick keeps a 16-bit depth when asked for one.
    for channel in "RGBA":
        image.SetChannel(channel, 0.3)
    image.SetFileChannelMap({name: text for name in "RGBA"})
    path = str(tmp_path / "typed.png")
    image.WriteToFile(path)
    out = subprocess.run(["identify", "-format", "%z", path], capture_output=True, text=True, check=True).stdout
    assert out == depth
    assert Kalvo.Image.ReadFromFile(path).GetFileChannelMap() == {name: text for name in "RGBA"}



def test_set_to_color_fills_rgba_and_adds_what_is_missing(tmp_path):
    image = image_of(tmp_path, {name: np.full((2, 3), 0.75) for name in ["R", "G", "B", "Z"]})
    image.SetFileChannelMap({"R": "16f", "G": "16f", "B": "32f", "Z": "16"})
    image.SetToColor(color=Kalvo.ColorRGBA(0.1, -0.2, 3.5, 0.4))
    # The new A enters as 8 bits; the others keep their types.
    assert image.GetFileChannelMap() == {"A": "8", "B": "32f", "G": "16f", "R": "16f", "Z": "16"}
    planes = pixels_of(tmp_path, image)[0]
    for name, value in zip("RGBAZ", [0.1, -0.2, 3.5, 0.4, 0.75]):
        np.testing.assert_array_equal(planes[name], np.full((2, 3), value, dtype=np.float32), err_msg=name)


def test_set_to_color_refuses_other_types():
    image = Kalvo.Image.CreateImage(2, 2)
    for other in [None, (1.0, 1.0, 1.0, 1.0), Kalvo.Image()]:
        with pytest.raises(TypeError):
            image.SetToColor(other)
