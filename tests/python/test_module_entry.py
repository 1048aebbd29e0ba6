import subprocess
import sys

import pytest

import Kalvo


def test_import_prints_exactly_the_banner():
    out = subprocess.run([sys.executable, "-c", "import Kalvo"], capture_output=True, text=True, check=True)
    assert out.stdout == "Kalvo 1.8.0\n"


def test_library_info_answers():
    info = Kalvo.LibraryInfo
    assert info.Version() == "1.8.0"
    assert info.Revision() == "0"
    assert info.Description() == "Orvane Kalvo: Basic image and video operations for Python scripts"
    assert Kalvo.LibraryInfo().Version() == "1.8.0"


def test_about_text_layout():
    about = Kalvo.LibraryInfo.About()
    assert about.startswith("Kalvo 1.8.0\n\nKalvo provides basic compositing functionality for Python scripts, "
                            "and is designed for tight integration with the Tarnell Render Management System.\n\n")
    lines = about.rstrip("\n").split("\n")
    notices = lines[-8:]
    for notice, name in zip(notices, ["FFmpeg", "ImageMagick", "FreeType", "Independent JPEG Group",
                                      "Source Sans Pro", "Radiance", "zlib", "libpng"]):
        assert name in notice
    assert about.endswith("\n") and not about.endswith("\n\n")


def test_docstrings():
    assert Kalvo.LibraryInfo.__doc__ == "These functions provide information about the Kalvo library itself."
    for name, first in [("Version", "Returns a string containing the version of the Kalvo library\nbeing used."),
                        ("Revision", "Returns a string containing the revision of the Kalvo library\nbeing used."),
                        ("Description", "Returns a string containing a brief description of Kalvo."),
                        ("About", "Returns a string containing information about Kalvo, and its\ncontributors.")]:
        # Boost.Python indents every docstring line under the signature it adds.
        doc = " ".join(getattr(Kalvo.LibraryInfo, name).__doc__.split())
        assert " ".join(first.split()) in doc, name
        assert "print Kalvo.LibraryInfo.%s()" % name in doc, name


def test_runtime_errors_reach_python_as_runtime_error_with_their_message():
    cases = [
        ("raised in a binding", lambda: Kalvo.Image.CreateImage(0, 10),
         "Image.CreateImage() Error: width must be positive"),
        ("raised in the image core", lambda: Kalvo.Image.ReadFromFile("clip.mov"),
         'The provided filename "clip.mov" cannot have a movie-type extension, please use the '
         'Kalvo.VideoDecoder class instead.'),
    ]
    for name, call, message in cases:
        with pytest.raises(RuntimeError) as error:
            call()
        assert type(error.value) is RuntimeError, name
        assert str(error.value) == message, name
