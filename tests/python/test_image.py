import copy
import os
import shutil
import subprocess
import sys
import tempfile

import pytest

import Kalvo

UNSUPPORTED = " files are not supported in this build"


def movie_error(name, video_class):
    return ('The provided filename "%s" cannot have a movie-type extension, please use the Kalvo.%s class instead.'
            % (name, video_class))


@pytest.fixture
def tmp_dir():
    path = tempfile.mkdtemp(prefix="kalvo-image-")
    yield path
    shutil.rmtree(path, ignore_errors=True)


def test_empty_image_is_one_pixel_without_channels():
    image = Kalvo.Image()
    assert (image.width, image.height) == (1, 1)
    assert not image.HasChannel("R")
    assert Kalvo.Image() == Kalvo.Image()
    assert not Kalvo.Image() != Kalvo.Image()


def test_create_image_sizes_and_channels():
    cases = [
        ("default RGBA", (800, 600), ["A", "B", "G", "R"]),
        ("given channels", (3, 2, ["Z", "R", "Z"]), ["R", "Z"]),
        ("no channels", (10, 10, []), []),
        ("non-ASCII name", (1, 1, ["Tiefe-\u00e4"]), ["Tiefe-\u00e4"]),
    ]
    for name, args, channels in cases:
        image = Kalvo.Image.CreateImage(*args)
        assert (image.width, image.height) == args[:2], name
        for channel in ["A", "B", "G", "R", "Z", "Tiefe-\u00e4"]:
            assert image.HasChannel(channel) == (channel in channels), (name, channel)
    assert not Kalvo.Image.CreateImage(2, 2).HasChannel("r")


def test_create_image_refusals_in_order():
    empty = "Image.CreateImage() Error: list of channels cannot contain an empty string"
    cases = [
        ("width 0", (0, 10), "Image.CreateImage() Error: width must be positive"),
        ("width before height", (0, -1, [""]), "Image.CreateImage() Error: width must be positive"),
        ("height -1", (10, -1), "Image.CreateImage() Error: height must be positive"),
        ("empty name", (10, 10, ["R", ""]), empty),
        ("empty name before a number", (10, 10, [3, "R", ""]), empty),
        ("a number", (10, 10, ["R", "G", 3]),
         "python_list_to_vector() Error: was not able to extract value of type std::string for at least one "
         "element in the list. "),
    ]
    for name, args, message in cases:
        with pytest.raises(RuntimeError) as error:
            Kalvo.Image.CreateImage(*args)
        assert str(error.value) == message, name


def test_argument_types_are_checked_by_the_binding():
    cases = [
        ("width as text", lambda: Kalvo.Image.CreateImage("10", 10)),
        ("channels as a tuple", lambda: Kalvo.Image.CreateImage(10, 10, ("R",))),
        ("info of another class", lambda: Kalvo.Image().WriteToFile("a.png", Kalvo.Image())),
        ("channel as a number", lambda: Kalvo.Image().HasChannel(1)),
        ("== with a number", lambda: Kalvo.Image() == 3),
        ("== with None", lambda: Kalvo.Image() == None),  # noqa: E711
        ("!= with a number", lambda: Kalvo.Image() != 3),
        ("!= with a string", lambda: Kalvo.Image() != "R"),
    ]
    for name, call in cases:
        try:
            call()
        except TypeError:
            continue
        pytest.fail(name)


def test_keyword_names():
    image = Kalvo.Image.CreateImage(width=3, height=2, channels=["R"])
    assert (image.width, image.height) == (3, 2)
    assert image.HasChannel(channel="R")
    assert image.__eq__(other=image) and not image.__ne__(other=image)
    assert image.__deepcopy__(memo={}) == image
    info = Kalvo.ImageInfo()
    for call, video_class in [(lambda: Kalvo.Image.ReadFromFile(filename="a.mov", imageInfo=info), "VideoDecoder"),
                              (lambda: image.WriteToFile(filename="a.mov", imageInfo=info), "VideoEncoder")]:
        with pytest.raises(RuntimeError) as error:
            call()
        assert str(error.value) == movie_error("a.mov", video_class)


def test_huge_image_stays_unloaded_until_pixels_are_needed():
    image = Kalvo.Image.CreateImage(100000, 100000, ["R"])
    assert (image.width, image.height) == (100000, 100000)
    assert image.HasChannel("R")
    with pytest.raises(RuntimeError) as error:
        image == image
    assert str(error.value).startswith("Image: a plane of 100000 x 100000 elements of 4 bytes needs 40000000000 bytes")


def test_equality_compares_size_and_channels():
    cases = [
        ("same", Kalvo.Image.CreateImage(4, 3), Kalvo.Image.CreateImage(4, 3), True),
        ("other width", Kalvo.Image.CreateImage(4, 3), Kalvo.Image.CreateImage(5, 3), False),
        ("other channels", Kalvo.Image.CreateImage(4, 3, ["R"]), Kalvo.Image.CreateImage(4, 3, ["G"]), False),
        ("empty and 1 x 1", Kalvo.Image(), Kalvo.Image.CreateImage(1, 1, []), False),
    ]
    for name, a, b, equal in cases:
        assert (a == b) == equal, name
        assert (a != b) == (not equal), name


def test_deep_copy_is_equal_and_independent():
    image = Kalvo.Image.CreateImage(6, 4, ["R", "G"])
    duplicate = copy.deepcopy(image)
    assert duplicate is not image
    assert duplicate == image
    assert duplicate.HasChannel("G") and duplicate.width == 6
    assert image.__deepcopy__({}) == image
    with pytest.raises(TypeError):
        image.__deepcopy__(None)


def test_movie_names_are_refused_before_anything_else():
    huge = Kalvo.Image.CreateImage(100000, 100000)
    for name in ["clip.MOV", "clip.Mp4", "a/b.avi", "x.mpeg", "x.mpg", "x.m2v", "x.M4V", "x.wmv"]:
        with pytest.raises(RuntimeError) as error:
            Kalvo.Image.ReadFromFile(name)
        assert str(error.value) == movie_error(name, "VideoDecoder"), name
        # Refused before the image is loaded: loading this one would fail.
        with pytest.raises(RuntimeError) as error:
            huge.WriteToFile(name)
        assert str(error.value) == movie_error(name, "VideoEncoder"), name
    for name in ["clip.mov.png", "clip.mp", "clip"]:
        with pytest.raises(RuntimeError) as error:
            Kalvo.Image.ReadFromFile(name)
        assert "movie-type" not in str(error.value), name


def test_file_names_are_utf8_whatever_the_locale(tmp_dir):
    name = "Bild-\u00e4\u4e2d"
    script = """
import os, sys
import Kalvo
folder, name = sys.argv[1], sys.argv[2]
try:
    Kalvo.Image.ReadFromFile(name + ".mov")
except RuntimeError as e:
    print(str(e))
for extension in ["png", "exr"]:
    path = os.path.join(folder, name + "." + extension)
    image = Kalvo.Image.CreateImage(3, 2, ["R", "G", "B"])
    try:
        image.WriteToFile(path)
    except RuntimeError as e:
        if not str(e).endswith("%s"):
            raise
        print(extension, "not built")
        continue
    print(extension, os.path.exists(path), Kalvo.Image.ReadFromFile(path) == image)
""" % UNSUPPORTED
    env = dict(os.environ, LANG="C", LC_ALL="C", PYTHONIOENCODING="utf-8")
    out = subprocess.run([sys.executable, "-c", script, tmp_dir, name], capture_output=True, env=env)
    assert out.returncode == 0, out.stderr.decode("utf-8", "replace")
    lines = out.stdout.decode("utf-8").splitlines()
    assert lines[:2] == ["Kalvo 1.8.0", movie_error(name + ".mov", "VideoDecoder")]
    for extension, line in zip(["png", "exr"], lines[2:]):
        assert line in (extension + " not built", extension + " True True"), line
    assert len(lines) == 4


def format_available(call):
    """Runs a file call; False (after checking the build's refusal) when the format is not built in."""
    try:
        call()
    except RuntimeError as error:
        if str(error).endswith(UNSUPPORTED):
            return False
        raise
    return True


def test_round_trip_through_files(tmp_dir):
    for extension in ["png", "exr"]:
        image = Kalvo.Image.CreateImage(7, 5, ["R", "G", "B", "A"])
        path = os.path.join(tmp_dir, "Bild-\u00e4." + extension)
        if not format_available(lambda: image.WriteToFile(path)):
            continue
        info = Kalvo.ImageInfo()
        info.tileSize = (8, 8)
        back = Kalvo.Image.ReadFromFile(path, info)
        assert info.tileSize is None, extension
        assert (back.width, back.height) == (7, 5), extension
        assert back == image, extension


def test_file_changed_before_the_first_pixel_access(tmp_dir):
    prefix = "kalvo_file_reader() Error: "
    modified = " been modified in the file while processing the file."
    cases = [
        ("png", "other size", (6, 5, ["R", "G", "B"]), prefix + "the image dimensions have" + modified),
        ("exr", "other size", (6, 5, ["R", "G", "B"]), prefix + "the data window has" + modified),
        ("png", "alpha added", (7, 5, ["R", "G", "B", "A"]), prefix + "the channels have" + modified),
        ("exr", "channel added", (7, 5, ["R", "G", "B", "Z"]), prefix + "the channels have" + modified),
    ]
    for extension, name, replacement, message in cases:
        path = os.path.join(tmp_dir, "changing." + extension)
        if not format_available(lambda: Kalvo.Image.CreateImage(7, 5, ["R", "G", "B"]).WriteToFile(path)):
            continue
        image = Kalvo.Image.ReadFromFile(path)
        Kalvo.Image.CreateImage(*replacement).WriteToFile(path)
        with pytest.raises(RuntimeError) as error:
            image == image
        assert str(error.value) == message, (extension, name)


def test_deleted_file_fails_on_access_and_a_later_access_retries(tmp_dir):
    for extension in ["png", "exr"]:
        path = os.path.join(tmp_dir, "gone." + extension)
        original = Kalvo.Image.CreateImage(3, 2, ["R", "G", "B"])
        if not format_available(lambda: original.WriteToFile(path)):
            continue
        image = Kalvo.Image.ReadFromFile(path)
        os.remove(path)
        # The size comes from the header, read when the image was made.
        assert (image.width, image.height) == (3, 2), extension
        with pytest.raises(RuntimeError):
            image == original
        original.WriteToFile(path)
        assert image == original, extension


@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="no /dev/full")
def test_write_to_a_full_disk_is_never_reported_as_success(tmp_dir):
    # One pixel: the data reaches the disk only when the file is flushed and closed.
    image = Kalvo.Image.CreateImage(1, 1, ["R", "G", "B"])
    for extension in ["png", "dpx", "tif", "jpg"]:
        path = os.path.join(tmp_dir, "full." + extension)
        os.symlink("/dev/full", path)
        with pytest.raises(RuntimeError):
            image.WriteToFile(path)


def test_read_and_write_defaults_are_separate_image_infos(tmp_dir):
    image = Kalvo.Image.CreateImage(40, 30, ["R"])
    tiled = os.path.join(tmp_dir, "tiled.exr")
    info = Kalvo.ImageInfo()
    info.tileSize = (16, 16)
    if not format_available(lambda: image.WriteToFile(tiled, info)):
        return
    # Fills the default ImageInfo of ReadFromFile with the tile size; that of WriteToFile stays untiled.
    Kalvo.Image.ReadFromFile(tiled)
    plain = os.path.join(tmp_dir, "plain.exr")
    image.WriteToFile(plain)
    Kalvo.Image.ReadFromFile(plain, info)
    assert info.tileSize is None


def test_docstrings():
    doc = Kalvo.Image.__doc__
    assert doc.startswith("The Kalvo.Image class contains all of Kalvo's image-related\nfunctionality.")
    cases = [
        ("width", "An integer value indicating the width of the image.", None),
        ("height", "An integer value indicating the height of the image.", None),
        ("CreateImage", "Returns a new image of the specified size with the specified\nchannels (RGBA channels by "
                        "default).", ".. versionchanged:: 1.1"),
        ("ReadFromFile", "Returns a new image from a file on disk.", ".. versionchanged:: 1.1"),
        ("__eq__", "Test for equality (contents identical)", None),
        ("__ne__", "Test for inequality (contents not identical)", None),
        ("WriteToFile", "Writes the image to a file on disk.", ".. versionchanged:: 1.1"),
        ("HasChannel", "Determine whether a channel exists in the image.", ".. versionadded:: 1.1"),
        ("CreateAnnotation", "Returns a new image consisting of the specified text.", None),
        ("Anaglyph", "Returns an anaglyph of the specified type created from the two\nleft/right input images.", None),
        ("Crop", "Crops the image to the given bounds.", None),
        ("Resize", "Resizes the image to the given size.", None),
        ("Copy", "Copy the other image onto self, with the specified offset\napplied to the bottom left corner of "
                 "image.", ".. versionadded:: 1.1"),
        ("Composite", "Composites an image with the current image at the given location\nusing the specified "
                      "compositing operation.", None),
        ("CompositeWithAnchor", "Composites an image with the current image using the specified\npositional anchor "
                                "to determine the location of the image being\ncomposited.", None),
        ("CompositeWithPositionAndAnchor", "Composites an image with the current image at the given location\nusing "
                                           "the specified compositing operation and positional anchor.", None),
        ("CompositeWithGravity", "Composites an image with the current image using the specified\npositional "
                                 "gravity to determine the location of the image being\ncomposited.",
         ".. deprecated:: beta14"),
        ("CompositeWithPositionAndGravity", "Composites an image with the current image at the given location\n"
                                            "using the specified compositing operation and positional\ngravity.",
         ".. deprecated:: beta14"),
        ("SetChannel", "Set the channel to the given value.", None),
        ("RemoveChannel", "Remove an existing channel from the image.", ".. versionadded:: 1.1"),
        ("RenameChannel", "Rename the existing specified channel in the image.", ".. versionadded:: 1.1"),
        ("GetChannelNames", "Get a list of all the channels in the image.", ".. versionadded:: 1.1"),
        ("SetToColor", "Set the image to the given color.", None),
        ("GetFileChannelMap", "Return a dictionary representing the image's file channel map.",
         ".. versionadded:: 1.5"),
        ("SetFileChannelMap", "Set the image's file channel map using a dictionary.", ".. versionadded:: 1.5"),
        ("ApplyGamma", "Apply the specified gamma correction to the image.", ".. versionadded:: 1.1"),
        ("Premultiply", "Premultiply the image's R, G, and B channels by the A (alpha)\nchannel.", None),
        ("Unpremultiply", "Reverse the effects of Premultiply:  unpremultiply the image's\nR, G, and B channels by "
                          "the A (alpha) channel.", None),
        ("ToBytes", "Get an ARGB32 string representing the image.", ".. versionadded:: 1.5"),
    ]
    for name, first, note in cases:
        text = getattr(Kalvo.Image, name).__doc__
        flat = " ".join(text.split())
        assert " ".join(first.split()) in flat, name
        if note:
            assert note in text, name
    for name in ["ReadFromFile", "WriteToFile"]:
        flat = " ".join(getattr(Kalvo.Image, name).__doc__.split())
        assert "will be populated with properties from the image file" in flat, name
    signature = Kalvo.Image.CreateImage.__doc__.splitlines()[1]
    assert "channels=['R', 'G', 'B', 'A']" in signature
