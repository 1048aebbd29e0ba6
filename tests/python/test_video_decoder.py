import copy
import os

import pytest

import Kalvo
from video_fixtures import DECODABLE, frame_count, make_video, needs_ffmpeg, probe

pytestmark = needs_ffmpeg


def decode_all(decoder):
    image = Kalvo.Image()
    frames = []
    while decoder.DecodeNextFrame(image):
        frames.append(copy.deepcopy(image))
    return frames


@pytest.mark.parametrize("name,codec_args,size", DECODABLE, ids=[row[0] for row in DECODABLE])
def test_every_frame_ffprobe_counts_is_decoded(tmp_path, name, codec_args, size):
    path = make_video(tmp_path / name, codec_args, frames=10, size=size)
    decoder = Kalvo.VideoDecoder(path)
    width, height = (int(v) for v in size.split("x"))
    assert (decoder.width, decoder.height, decoder.fps) == (width, height, 25.0)
    frames = decode_all(decoder)
    assert len(frames) == frame_count(path) == 10
    assert all((f.width, f.height) == (width, height) for f in frames)
    assert [decoder.DecodeNextFrame(Kalvo.Image()) for _ in range(3)] == [False] * 3


def test_image_takes_the_frame_size_and_only_rgb_channels(tmp_path):
    path = make_video(tmp_path / "clip.avi", ["-c:v", "mjpeg"], frames=2)
    image = Kalvo.Image.CreateImage(7, 5, ["R", "G", "B", "A", "Z"])
    assert Kalvo.VideoDecoder(filename=path).DecodeNextFrame(image=image)
    assert (image.width, image.height) == (64, 48)
    assert [image.HasChannel(c) for c in ["R", "G", "B", "A", "Z"]] == [True] * 3 + [False] * 2


def test_decode_frame_flushes_the_decoder_after_the_seek(tmp_path):
    # H.264 with B-frames: the decoder holds frames back, and the end of the file ends its stream.
    path = make_video(tmp_path / "clip.mp4", ["-c:v", "libx264", "-bf", "3", "-g", "100"], frames=10)
    decoder = Kalvo.VideoDecoder(path)
    frames = decode_all(decoder)
    image = Kalvo.Image()
    assert decoder.DecodeFrame(0, image) and image == frames[0], "after the end of the file"
    for _ in range(4):
        decoder.DecodeNextFrame(image)
    assert decoder.DecodeFrame(frameNumber=0, image=image) and image == frames[0], "in mid-file"
    assert decoder.DecodeNextFrame(image) and image == frames[1]
    assert len(decode_all(decoder)) == 8


def test_decode_frame_reads_the_number_as_a_timestamp(tmp_path):
    # A time base of 1/90000 (MPEG program stream): 100 is near the start, not frame 100.
    path = make_video(tmp_path / "clip.mpg", ["-c:v", "mpeg2video", "-g", "1"], frames=10)
    decoder = Kalvo.VideoDecoder(path)
    first = decode_all(decoder)[0]
    image = Kalvo.Image()
    assert decoder.DecodeFrame(100, image) and image == first
    with pytest.raises(OverflowError):
        decoder.DecodeFrame(-1, image)


@pytest.mark.parametrize("name,args,want", [
    ("mkv stream tag", ["-metadata:s:v:0", "timecode=01:00:00;00"], "01:00:00;00"),
    ("mov timecode track", ["-timecode", "01:00:00:00"], "01:00:00:00"),
    ("none", [], None),
])
def test_timecode_from_the_stream_metadata(tmp_path, name, args, want):
    ext = ".mov" if "mov" in name else ".mkv"
    path = make_video(tmp_path / ("clip" + ext), ["-c:v", "mjpeg", *args], frames=2)
    timecode = Kalvo.VideoDecoder(path).timecode
    if want is None:
        assert timecode is None
    else:
        assert timecode == Kalvo.Timecode(want)
        assert timecode.__class__ is Kalvo.Timecode


def test_invalid_timecode_is_reported_and_gives_none(tmp_path, capfd):
    path = make_video(tmp_path / "clip.mkv", ["-c:v", "mjpeg", "-metadata:s:v:0", "timecode=garbage"], frames=2)
    decoder = Kalvo.VideoDecoder(path)
    capfd.readouterr()
    assert decoder.timecode is None
    assert capfd.readouterr().out == ("Invalid embedded timecode: garbage in movie " + path + ".\n"
                                      "The timecode will be set to null.\n")


def test_ntsc_frame_rate(tmp_path):
    path = make_video(tmp_path / "clip.avi", ["-c:v", "mjpeg"], frames=2, rate="30000/1001")
    assert Kalvo.VideoDecoder(path).fps == pytest.approx(30000 / 1001)


def test_a_stream_without_an_average_rate_gives_its_base_rate(tmp_path):
    # A raw MJPEG stream has no average rate (0/0); its base rate is the demuxer's 25/1.
    path = make_video(tmp_path / "clip.mjpeg", ["-c:v", "mjpeg", "-f", "mjpeg"], frames=3)
    assert probe(path, "r_frame_rate,avg_frame_rate") == ["25/1", "0/0"]  # in ffprobe's order: base, average
    assert Kalvo.VideoDecoder(path).fps == 25.0


def test_decode_errors_carry_their_call_and_leave_the_decoder_usable(tmp_path):
    path = make_video(tmp_path / "clip.avi", ["-c:v", "mjpeg"], frames=3)
    data = bytearray(open(path, "rb").read())
    starts = [i for i in range(len(data) - 1) if data[i:i + 2] == b"\xff\xd8"]
    assert len(starts) == 3
    for start in starts[1:]:  # frames 1 and 2 lose their headers
        data[start + 2:start + 402] = b"\x00\xff" * 200
    damaged = tmp_path / "damaged.avi"
    damaged.write_bytes(bytes(data))
    decoder, image = Kalvo.VideoDecoder(str(damaged)), Kalvo.Image()
    assert decoder.DecodeNextFrame(image)
    with pytest.raises(RuntimeError) as error:
        decoder.DecodeNextFrame(image)
    assert str(error.value) == "read_next_frame(): Error sending video packet."
    with pytest.raises(RuntimeError) as error:
        decoder.DecodeFrame(1, image)
    assert str(error.value) == "read_frame(): read_next_frame(): Error sending video packet."
    assert decoder.DecodeFrame(0, image) and (image.width, image.height) == (64, 48)


def test_refused_files(tmp_path):
    prores = make_video(tmp_path / "prores.mov", ["-c:v", "prores_ks"], frames=2)
    ffv1 = make_video(tmp_path / "ffv1.mkv", ["-c:v", "ffv1"], frames=2)
    audio = str(tmp_path / "audio.wav")
    os.system(f"ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=0.2 {audio}")
    text = str(tmp_path / "notes.avi")
    with open(text, "w") as f:
        f.write("not a video\n")
    missing = str(tmp_path / "missing.mov")
    cases = [
        (prores, "Unsupported video codec: ProRes in file: " + prores),
        (ffv1, "Unsupported video codec: unknown in file: " + ffv1),
        (audio, "No video stream found in file: " + audio),
        (text, "Failed to open input file: " + text),
        (missing, "Failed to open input file: " + missing),
    ]
    for path, message in cases:
        with pytest.raises(RuntimeError) as error:
            Kalvo.VideoDecoder(path)
        assert str(error.value) == "VideoDecoder: " + message


def test_non_ascii_file_name(tmp_path):
    path = make_video(tmp_path / "caf\u00e9 clip.avi", ["-c:v", "mjpeg"], frames=3)
    assert len(decode_all(Kalvo.VideoDecoder(path))) == 3
