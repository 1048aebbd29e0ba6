import os
import subprocess

import pytest

import Kalvo
from video_fixtures import frame_count, make_video, needs_ffmpeg, probe

pytestmark = needs_ffmpeg

MJPEG = ["-c:v", "mjpeg", "-q:v", "3"]


@pytest.fixture(autouse=True)
def in_tmp_path(tmp_path, monkeypatch):
    """The module writes its temporary files to the current directory; each test checks it is left clean."""
    monkeypatch.chdir(tmp_path)
    before = set(os.listdir(tmp_path))
    yield
    leftovers = [n for n in set(os.listdir(tmp_path)) - before if n.startswith("Kalvo-")]
    assert leftovers == []


def packet_sizes(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=size",
                          "-of", "csv=p=0", path], check=True, capture_output=True, text=True).stdout
    return out.split()


def test_two_ten_frame_files_give_twenty_frames_copied_unchanged(tmp_path):
    first = make_video(tmp_path / "a.avi", MJPEG)
    second = make_video(tmp_path / "b.avi", MJPEG, size="64x48", rate="25")
    Kalvo.ConcatenateVideoFiles(inputFiles=[first, second], outputFile="joined.avi")
    assert frame_count("joined.avi") == 20
    assert packet_sizes("joined.avi") == packet_sizes(first) + packet_sizes(second)
    assert probe("joined.avi", "codec_name") == ["mjpeg"]


def test_timestamps_follow_the_time_base_the_muxer_chooses(tmp_path):
    # The inputs count in 1/25 s; the QuickTime muxer writes a finer time base of its own.
    parts = [make_video(tmp_path / f"{n}.mov", MJPEG + ["-video_track_timescale", "25"]) for n in "ab"]
    Kalvo.ConcatenateVideoFiles(parts, "joined.mov")
    assert frame_count("joined.mov") == 20
    duration = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                               "joined.mov"], check=True, capture_output=True, text=True).stdout
    assert float(duration) == pytest.approx(0.8, abs=0.05)


@pytest.mark.parametrize("name", ["with blank.avi", "back\\slash.avi", "it's.avi", "tab\there.avi",
                                  "caf\u00e9 'quoted'.avi"])
def test_special_characters_in_names_reach_the_demuxer_whole(tmp_path, name):
    odd = make_video(tmp_path / name, MJPEG, frames=3)
    plain = make_video(tmp_path / "plain.avi", MJPEG, frames=2)
    Kalvo.ConcatenateVideoFiles([odd, name, plain], "joined.avi")
    assert frame_count("joined.avi") == 8


def test_audio_streams_are_refused(tmp_path):
    parts = [make_video(tmp_path / f"{n}.mov", MJPEG + ["-c:a", "pcm_s16le", "-shortest"],
                        extra_inputs=["-f", "lavfi", "-i", "sine=duration=1"]) for n in "ab"]
    with pytest.raises(RuntimeError) as error:
        Kalvo.ConcatenateVideoFiles(parts, "joined.mov")
    assert str(error.value) == "Only files containing only video streams, with one codec in common, can be concatenated"


def test_argument_errors(tmp_path):
    a = make_video(tmp_path / "a.mov", MJPEG, frames=2)
    upper = make_video(tmp_path / "b.MOV", MJPEG, frames=2)
    cases = [
        ("one path", [a], "x.mov", "The inputFiles list must contain at least two paths"),
        ("empty list", [], "x.mov", "The inputFiles list must contain at least two paths"),
        ("not a string", [a, 5], "x.mov", "Each path in the inputFiles list must be a string"),
        ("extension case", [a, upper], "x.mov",
         "Input files must all share the same file extension with the output file: /'.mov/'"),
        ("mxf inputs must match exactly", ["a.mxf", "b.mxf"], "x.MXF",
         "Input files must all share the same file extension with the output file: /'.MXF/'"),
        ("line break", [a, "two\nlines.mov"], "x.mov",
         "Paths in the inputFiles list cannot hold a line break: two\nlines.mov"),
        ("carriage return", [a, "two\rlines.mov"], "x.mov",
         "Paths in the inputFiles list cannot hold a line break: two\rlines.mov"),
        ("mxf input missing", ["a.mxf", "b.mxf"], "x.mxf", "Failed to read essence info from file: a.mxf"),
    ]
    for name, inputs, output, message in cases:
        with pytest.raises(RuntimeError) as error:
            Kalvo.ConcatenateVideoFiles(inputs, output)
        assert str(error.value) == message, name
        assert not os.path.exists(output), name
    with pytest.raises(TypeError):
        Kalvo.ConcatenateVideoFiles((a, a), "x.mov")


def test_output_on_an_input_is_refused(tmp_path):
    first = make_video(tmp_path / "a.avi", MJPEG)
    second = make_video(tmp_path / "b.avi", MJPEG)
    before = open(second, "rb").read()
    for output in [second, "b.avi", "./b.avi"]:
        with pytest.raises(RuntimeError) as error:
            Kalvo.ConcatenateVideoFiles([first, second], output)
        assert str(error.value) == "The output file cannot be one of the input files: " + second
        assert open(second, "rb").read() == before


def test_an_input_that_cannot_be_read_fails_instead_of_ending_the_copy(tmp_path):
    good = make_video(tmp_path / "good.avi", MJPEG)
    with open("text.avi", "w") as f:
        f.write("not a video\n")
    cases = [("missing", "missing.avi", "No such file or directory"),
             ("not a video", "text.avi", "Invalid data found when processing input"),
             ("other protocol", "http://127.0.0.1:9/remote.avi", "Invalid argument")]
    for name, second, reason in cases:
        with pytest.raises(RuntimeError) as error:
            Kalvo.ConcatenateVideoFiles([good, second], "joined.avi")
        assert str(error.value) == f"Error reading packet from the input files ({reason}): {good}, {second}", name


def test_a_first_input_that_cannot_be_opened(tmp_path):
    good = make_video(tmp_path / "good.avi", MJPEG)
    with pytest.raises(RuntimeError) as error:
        Kalvo.ConcatenateVideoFiles(["missing.avi", good], "joined.avi")
    assert str(error.value).startswith("Failed while attempting to process concatenation file and its contents: Kalvo-")
    assert str(error.value).endswith(".txt")


def test_a_later_input_with_another_stream_or_codec_is_refused(tmp_path):
    # The demuxer takes its streams from the first input; each later one must match them as well.
    first = make_video(tmp_path / "first.avi", MJPEG)
    cases = [
        ("audio stream", make_video(tmp_path / "audio.avi", MJPEG + ["-c:a", "pcm_s16le", "-shortest"],
                                    extra_inputs=["-f", "lavfi", "-i", "sine=duration=1"])),
        ("other codec", make_video(tmp_path / "mpeg4.avi", ["-c:v", "mpeg4"])),
    ]
    for name, second in cases:
        with pytest.raises(RuntimeError) as error:
            Kalvo.ConcatenateVideoFiles([first, second], "joined.avi")
        assert str(error.value) == ("Only files containing only video streams, with one codec in common, "
                                    "can be concatenated"), name
        assert not os.path.exists("joined.avi"), name
