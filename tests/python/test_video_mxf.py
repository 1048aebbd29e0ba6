"""Avid OP-Atom MXF files from VideoEncoder and ConcatenateVideoFiles, checked with ffprobe and mediainfo."""
import fractions
import json
import os
import shutil
import subprocess
import tempfile

import pytest

import Kalvo
from video_fixtures import needs_ffmpeg

pytestmark = [needs_ffmpeg, pytest.mark.skipif(shutil.which("mediainfo") is None, reason="mediainfo checks the files")]

OP_ATOM = "060e2b34.04010102.0d010201.10030000"
# The peers run without the module's sanitizer preload (mediainfo hangs under it).
PEER_ENV = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}


@pytest.fixture(autouse=True)
def in_tmp_path(tmp_path, monkeypatch):
    """The module writes its temporary files to the current directory; none may be left behind."""
    monkeypatch.chdir(tmp_path)
    yield
    assert [n for n in os.listdir(tmp_path) if n.startswith("Kalvo-")] == []


def grey(width, height):
    image = Kalvo.Image.CreateImage(width, height, ["R", "G", "B"])
    return image


def encode_mxf(path, fps, width, height, frames=2, **kwargs):
    encoder = Kalvo.VideoEncoder(str(path), fps, width, height, codec="dnxhd", **kwargs)
    image = grey(width, height)
    for _ in range(frames):
        encoder.EncodeNextFrame(image)
    encoder.FinalizeEncoding()
    del encoder
    return str(path)


def ffprobe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_streams",
                          "-show_format", "-of", "json", path], check=True, capture_output=True, text=True,
                         env=PEER_ENV).stdout
    info = json.loads(out)
    return info["streams"][0], info["format"]


def mediainfo(path):
    out = subprocess.run(["mediainfo", "--Output=JSON", path], check=True, capture_output=True, text=True,
                         env=PEER_ENV).stdout
    tracks = json.loads(out)["media"]["track"]
    return {track["@type"]: track for track in reversed(tracks)}


# (fps given, ffprobe's rate, size, timecode text, ffprobe's timecode)
RATES = [
    (25, "25/1", (1920, 1080), "01:00:00:00", "01:00:00:00"),
    (fractions.Fraction(24000, 1001), "24000/1001", (1280, 720), "00:59:59:00", "00:59:59:00"),
    (50, "50/1", (1280, 720), "10:00:00:00", "10:00:00:00"),
    (25, "25/1", (1280, 720), "00:00:10:00", "00:00:10:00"),
    (fractions.Fraction(30000, 1001), "30000/1001", (1920, 1080), "01:00:00;00", "01:00:00;00"),
    (fractions.Fraction(60000, 1001), "60000/1001", (1280, 720), "01:00:00;00", "01:00:00;00"),
]


@pytest.mark.parametrize("fps, rate, size, timecode, shown", RATES)
def test_encoder_writes_op_atom_dnxhd_with_its_timecode_and_frame_count(fps, rate, size, timecode, shown):
    path = encode_mxf("clip.mxf", float(fps), *size, frames=2, quality=75, timecode=Kalvo.Timecode(timecode))
    stream, container = ffprobe(path)
    assert (stream["codec_name"], stream["width"], stream["height"]) == ("dnxhd", size[0], size[1])
    assert stream["r_frame_rate"] == rate and stream["nb_read_frames"] == "2"
    assert stream["tags"]["timecode"] == shown
    assert container["tags"]["operational_pattern_ul"] == OP_ATOM
    assert container["tags"]["material_package_name"] == "clip"
    info = mediainfo(path)
    assert info["General"]["Format"] == "MXF" and info["General"]["Format_Profile"] == "OP-Atom"
    assert info["Video"]["Format"] == "VC-3" and info["Video"]["FrameCount"] == "2"
    assert sorted(os.listdir(".")) == ["clip.mxf"]


def test_a_rate_the_writer_does_not_take_is_refused(capfd):
    encoder = Kalvo.VideoEncoder("thirty.mxf", 30, 1920, 1080, codec="dnxhd", quality=75)
    encoder.EncodeNextFrame(grey(1920, 1080))
    with pytest.raises(RuntimeError) as error:
        encoder.FinalizeEncoding()
    assert str(error.value) == "Error creating mxf file: thirty.mxf"
    assert "Invalid value '30.000000' for option '--fps'\n" in capfd.readouterr().err
    del encoder
    assert os.listdir(".") == []


def test_an_existing_file_is_replaced_and_a_directory_refused():
    with open("old.mxf", "w") as f:
        f.write("an older file")
    encode_mxf("old.mxf", 25, 1280, 720, frames=1, quality=75)
    assert ffprobe("old.mxf")[0]["nb_read_frames"] == "1"
    os.mkdir("folder.mxf")
    encoder = Kalvo.VideoEncoder("folder.mxf", 25, 1280, 720, codec="dnxhd", quality=75)
    encoder.EncodeNextFrame(grey(1280, 720))
    with pytest.raises(RuntimeError) as error:
        encoder.FinalizeEncoding()
    del encoder
    assert str(error.value) == "Error: Unable to remove existing output file: folder.mxf"
    assert sorted(os.listdir(".")) == ["folder.mxf", "old.mxf"] and os.listdir("folder.mxf") == []


def test_an_output_on_another_file_system_is_written_next_to_it():
    if os.stat("/dev/shm").st_dev == os.stat(".").st_dev:
        pytest.skip("/dev/shm is on the file system of the test folder")
    folder = tempfile.mkdtemp(dir="/dev/shm")
    try:
        path = encode_mxf(os.path.join(folder, "shm clip.mxf"), 25, 1920, 1080, frames=2, kbitRate=120000)
        stream, container = ffprobe(path)
        assert stream["nb_read_frames"] == "2" and container["tags"]["material_package_name"] == "shm clip"
        assert subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"], capture_output=True,
                              text=True).stderr == ""
        assert os.listdir(folder) == ["shm clip.mxf"] and os.listdir(".") == []
    finally:
        shutil.rmtree(folder)


def test_concatenated_mxf_files_sum_their_frames():
    encode_mxf("a.mxf", 25, 1920, 1080, frames=2, quality=75)
    encode_mxf("b.mxf", 25, 1920, 1080, frames=3, quality=75)
    Kalvo.ConcatenateVideoFiles(["a.mxf", "b.mxf"], "joined.mxf")
    stream, container = ffprobe("joined.mxf")
    assert (stream["codec_name"], stream["nb_read_frames"], stream["r_frame_rate"]) == ("dnxhd", "5", "25/1")
    assert container["tags"]["operational_pattern_ul"] == OP_ATOM
    assert container["tags"]["material_package_name"] == "joined"
    assert mediainfo("joined.mxf")["Video"]["FrameCount"] == "5"
    assert sorted(os.listdir(".")) == ["a.mxf", "b.mxf", "joined.mxf"]


def test_concatenating_mxf_files_of_two_profiles_is_refused():
    encode_mxf("a.mxf", 25, 1920, 1080, frames=1, quality=75)
    encode_mxf("b.mxf", 25, 1920, 1080, frames=1, quality=90)
    with pytest.raises(RuntimeError) as error:
        Kalvo.ConcatenateVideoFiles(["a.mxf", "b.mxf"], "joined.mxf")
    assert str(error.value) == "Failed to find the same Avid essence type as in other input file(s) in file: b.mxf"
    assert sorted(os.listdir(".")) == ["a.mxf", "b.mxf"]
