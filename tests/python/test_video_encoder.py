import fractions
import json
import os
import subprocess
import sys

import pytest

import Kalvo

W, H = 64, 48


@pytest.fixture(autouse=True)
def in_tmp_path(tmp_path, monkeypatch):
    # The encoder writes its temporary files into the current directory.
    monkeypatch.chdir(tmp_path)


def ffmpeg_png(name, source):
    """A PNG made by ffmpeg from a lavfi source, e.g. "testsrc=size=64x48"."""
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-frames:v", "1", name], check=True)
    return name


def rgb24(path):
    """Every frame of a file (video or image) as packed RGB bytes, decoded by ffmpeg."""
    return subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                          check=True, capture_output=True).stdout


def probe(path):
    """The first video stream's fields, the frame count and the container tags, from ffprobe."""
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_streams",
                          "-show_format", "-of", "json", path], check=True, capture_output=True, text=True).stdout
    info = json.loads(out)
    stream = info["streams"][0]
    stream["format_tags"] = info["format"].get("tags", {})
    stream["format_bit_rate"] = int(info["format"].get("bit_rate", 0))
    return stream


def encode(name, images, *args, **kwargs):
    encoder = Kalvo.VideoEncoder(name, *args, **kwargs)
    for image in images:
        encoder.EncodeNextFrame(image)
    encoder.FinalizeEncoding()
    return name


def black(width=W, height=H, channels=("R", "G", "B")):
    return Kalvo.Image.CreateImage(width, height, list(channels))


def mean_abs_difference(a, b):
    assert len(a) == len(b)
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


# --- constructor and its arguments -------------------------------------------------------------

def test_a_file_name_alone_gives_mjpeg_at_24_fps_640_by_480():
    s = probe(encode("default.avi", [black(640, 480)]))
    assert (s["codec_name"], s["width"], s["height"], s["avg_frame_rate"], s["nb_read_frames"]) == \
        ("mjpeg", 640, 480, "24/1", "1")


@pytest.mark.parametrize("fps, rate", [
    (30, "30/1"), (fractions.Fraction(30000, 1001), "30000/1001"), (23.976, "2997/125"), (29.97, "2997/100"),
    (59.94, "2997/50"), (12.5, "25/2"), (23.976023976, "24000/1001"), (29.97002997, "30000/1001"),
    (0.5, "1/2"),
])
def test_frame_rates_become_exact_fractions(fps, rate):
    # AVI keeps the time base as it was given.
    assert probe(encode("rate.avi", [black()], fps, W, H))["avg_frame_rate"] == rate


def test_arguments_by_position_and_by_keyword_agree():
    by_position = probe(encode("p.avi", [black(32, 16)], 25, 32, 16, None, "MPEG4"))
    by_keyword = probe(encode("k.avi", [black(32, 16)], fps=25, width=32, height=16, codec="mpeg4"))
    for key in ["codec_name", "width", "height", "avg_frame_rate"]:
        assert by_position[key] == by_keyword[key], key


BOTH = " parameter was specified as both a named parameter and in position "


@pytest.mark.parametrize("args, kwargs, message", [
    (("a.avi", 24), {"fps": 24}, "fps" + BOTH + "2"),
    (("a.avi",), {"filename": "b.avi"}, "filename" + BOTH + "1"),
    ((None,), {}, "Error in filename parameter: value must be of type wstring"),
    (("a.avi",), {"width": None}, "Error in width parameter: value must be of type integer"),
    (("a.avi",), {"height": "480"}, "Error in height parameter: value must be of type integer"),
    (("a.avi",), {"codec": 5}, "Error in codec parameter: value must be of type string"),
    (("a.avi",), {"audioFilename": 1}, "Error in audioFilename parameter: value must be of type wstring"),
    (("a.avi",), {"audioDelay": 1.5}, "Error in audioDelay parameter: value must be of type integer"),
    (("a.avi",), {"quality": "high"}, "Error in quality parameter: value must be of type float"),
    (("a.avi",), {"timecode": None}, "Error in timecode parameter: value must be of type timecode"),
    (("a.avi", fractions.Fraction(-24, 1)), {}, "fps numerator must be positive, but instead it is -24"),
    (("a.avi", 0), {}, "fps numerator must be positive, but instead it is 0"),
    (("a.avi", -5), {}, "fps numerator must be positive, but instead it is -5"),
    (("a.avi", fractions.Fraction(10 ** 12, 7)), {}, "Could not get integer from fps numerator."),
    (("a.avi", fractions.Fraction(1, 10 ** 12)), {}, "Could not get integer from fps denominator."),
    (("a.avi", -1.5), {}, "fps must be positive, but instead it is -1.5"),
    (("a.avi", -23.976), {}, "fps must be positive, but instead it is -23.975999999999999"),
    (("a.avi", 429495.0), {}, "fps is too large.  fps is 429495 but maximum is 429495"),
    (("a.avi", "24"), {}, "Could not interpret fps."),
    (("a.avi", None), {}, "Could not interpret fps."),
    (("a.avi",), {"kbitRate": "5000"}, "Error: kbitRate parameter must be of type integer or None"),
    (("a.avi",), {"kbitRate": 5000, "quality": 70}, "Only one of 'kbitRate' or 'quality' can be specified."),
    (("a.avi", 24, 640, 480, None, "MJPEG", "", 0, Kalvo.Timecode("01:00:00:00"), 1), {},
     "Too many positional arguments at argument number: 10"),
    (("a.avi",), {"bitrate": 1, "Quality": 2}, "Unknown keyword argument: Quality"),
    ((), {"fps": 24}, "Missing required parameter: 'filename'."),
    ((), {"fps": 24, "size": 1}, "Unknown keyword argument: size"),
    (("a.avi",), {"codec": "theora"}, "Unrecognized codec: theora.  See documentation for list of supported codecs."),
    (("a.mxf",), {"codec": "H264"}, "Error: Kalvo only supports creating DNxHD encoded MXF files."),
    (("a.mxf",), {"codec": "MJPEG"}, "Error: Kalvo only supports creating DNxHD encoded MXF files."),
    (("a.avi",), {"codec": "RawVideo", "width": 0}, "could not open codec"),
])
def test_refused_arguments_raise_their_message_and_write_nothing(args, kwargs, message):
    with pytest.raises(RuntimeError) as error:
        Kalvo.VideoEncoder(*args, **kwargs)
    assert str(error.value) == message
    assert os.listdir(".") == []


def test_docstrings_carry_their_signature_lines():
    def words(text):
        return " ".join(text.split())  # Boost.Python indents docstrings
    init = words(Kalvo.VideoEncoder.__init__.__doc__)
    assert "__init__( (object)arg1, (str)filename [, (object)fps=24 [, (int)width=640 " in init
    assert "-> None[, (TimeCode)timecode=None Create a VideoEncoder. Constructor Arguments:" in init
    assert (words("EncodeNextFrame( image )\n\nEncodes a given :class:`Kalvo.Image` as the next frame in the\nvideo.")
            in words(Kalvo.VideoEncoder.EncodeNextFrame.__doc__))
    assert "completing the video.Arguments: (none)" in Kalvo.VideoEncoder.FinalizeEncoding.__doc__


def test_vp8_is_refused_with_its_notice():
    with pytest.raises(RuntimeError) as error:
        Kalvo.VideoEncoder("a.webm", codec="vp8")
    assert str(error.value).startswith(
        "Kalvo no longer supports encoding VP8 video. See documentation for list of supported codecs.\n")


@pytest.mark.parametrize("kwargs", [{"kbitRate": None, "quality": 70}, {"quality": 79.9}, {"kbitRate": 800}])
def test_accepted_rate_settings(kwargs):
    assert probe(encode("r.avi", [black()], 24, W, H, **kwargs))["nb_read_frames"] == "1"


@pytest.mark.parametrize("fps", [0.0, 1e-300])
def test_a_zero_frame_rate_is_refused(fps):
    with pytest.raises(RuntimeError) as error:
        Kalvo.VideoEncoder("zero.avi", fps)
    assert str(error.value) == "fps must be positive, but instead it is 0/1"


@pytest.mark.parametrize("quality", [float("nan"), float("inf"), 1e12])
def test_a_quality_without_an_integer_is_refused(quality):
    with pytest.raises(RuntimeError) as error:
        Kalvo.VideoEncoder("q.avi", quality=quality)
    assert str(error.value).startswith("Error in quality parameter: value ")


# --- codecs, containers and pixels -----------------------------------------------------------

CODECS = [
    # codec as a script writes it, file, ffprobe codec name, pixel format
    ("MJPEG", "mjpeg.avi", "mjpeg", "yuvj420p"),
    ("mjpeg", "mjpeg.mov", "mjpeg", "yuvj420p"),
    ("H264", "h264.mov", "h264", "yuvj420p"),
    ("h264", "h264.mp4", "h264", "yuvj420p"),
    ("h264", "h264.mkv", "h264", "yuvj420p"),
    ("MPEG4", "mpeg4.mp4", "mpeg4", "yuv420p"),
    ("mpeg4", "mpeg4.avi", "mpeg4", "yuv420p"),
    ("RAWVIDEO", "raw.avi", "rawvideo", "bgr24"),
    ("raw", "raw.mov", "rawvideo", "bgr24"),
    ("MPEG2", "mpeg2.mpg", "mpeg2video", "yuv420p"),
    ("mpeg2", "mpeg2.unknownext", "mpeg2video", "yuv420p"),
]


@pytest.fixture
def testsrc():
    return ffmpeg_png("testsrc.png", "testsrc=size=%dx%d" % (W, H))


@pytest.mark.parametrize("codec, name, codec_name, pix_fmt", CODECS)
def test_codec_and_container_as_probed(testsrc, codec, name, codec_name, pix_fmt):
    image = Kalvo.Image.ReadFromFile(testsrc)
    s = probe(encode(name, [image] * 3, 25, W, H, codec=codec))
    assert (s["codec_name"], s["pix_fmt"], s["width"], s["height"], s["nb_read_frames"]) == \
        (codec_name, pix_fmt, W, H, "3")
    assert s["avg_frame_rate"] == "25/1" or name.endswith((".mpg", ".unknownext"))


def test_an_unknown_extension_falls_back_to_mpeg_with_a_notice(capfd):
    encode("video.unknownext", [black()], 25, W, H, codec="mpeg2")
    assert "Could not deduce output format from file extension: trying MPEG.\n" in capfd.readouterr().out
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=format_name", "-of", "csv=p=0",
                          "video.unknownext"], capture_output=True, text=True).stdout
    assert out.strip() == "mpeg"


# Mean absolute error per sample allowed on the test picture (sharp edges, 4:2:0 chroma).
@pytest.mark.parametrize("codec, name, tolerance", [
    ("raw", "raw.avi", 0), ("raw", "raw.mov", 0), ("MJPEG", "mjpeg.avi", 12), ("H264", "h264.mov", 16),
    ("MPEG4", "mpeg4.mp4", 12), ("MPEG2", "mpeg2.mpg", 12),
])
def test_pixels_decode_as_written(testsrc, codec, name, tolerance):
    image = Kalvo.Image.ReadFromFile(testsrc)
    decoded = rgb24(encode(name, [image], 24, W, H, codec=codec))
    assert mean_abs_difference(decoded, rgb24(testsrc)) <= tolerance


@pytest.mark.parametrize("codec, name", [("MJPEG", "m.avi"), ("H264", "h.mov"), ("H264", "h.mp4")])
@pytest.mark.parametrize("colour", ["black", "white"])
def test_black_and_white_are_exact(codec, name, colour):
    # H.264 is flagged full range: limited-range samples would decode as 16 and 235.
    image = Kalvo.Image.ReadFromFile(ffmpeg_png("c.png", "color=c=%s:size=%dx%d" % (colour, W, H)))
    decoded = rgb24(encode(name, [image] * 2, 24, W, H, codec=codec))
    assert set(decoded) == {0 if colour == "black" else 255}


@pytest.mark.parametrize("codec, name", [("H264", "h.mov"), ("MJPEG", "m.avi"), ("MPEG4", "m.mp4")])
def test_flat_colours_keep_their_hue(codec, name):
    # The H.264 stream is flagged BT.709: its samples must be made with that matrix.
    colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (48, 128, 192)]
    for r, g, b in colours:
        png = ffmpeg_png("c.png", "color=c=0x%02X%02X%02X:size=%dx%d" % (r, g, b, W, H))
        decoded = rgb24(encode(name, [Kalvo.Image.ReadFromFile(png)], 24, W, H, codec=codec))
        centre = (H // 2 * W + W // 2) * 3
        assert max(abs(x - y) for x, y in zip(decoded[centre:centre + 3], (r, g, b))) <= 6, (r, g, b)


def test_an_image_of_another_size_is_scaled_to_the_encoder_size(testsrc):
    image = Kalvo.Image.ReadFromFile(ffmpeg_png("big.png", "testsrc=size=800x600"))
    s = probe(encode("scaled.avi", [image], 24, 640, 480, codec="raw"))
    assert (s["width"], s["height"]) == (640, 480)


def test_missing_channels_are_encoded_as_zero_and_the_image_is_left_alone():
    image = black(W, H, ["R"])
    decoded = rgb24(encode("r.avi", [image], 24, W, H, codec="raw"))
    assert set(decoded) == {0}
    assert not image.HasChannel("G") and not image.HasChannel("B")


def test_frames_of_an_exr_with_out_of_range_values_clamp(tmp_path):
    # Float samples: NaN and below 0 give 0, 1 and above (infinity included) give 255.
    values = [float("nan"), float("-inf"), -0.1, 0.0, 0.5, 1.0, 1.2, float("inf"), 1e30]
    expected = [0, 0, 0, 0, 127, 255, 255, 255, 255]
    import numpy
    plane = numpy.array([values] * 3, dtype=numpy.float32)  # 9 x 3 pixels, grey
    raw = numpy.repeat(plane[:, :, None], 3, axis=2).tobytes()
    (tmp_path / "plane.raw").write_bytes(raw)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "gbrpf32le", "-s", "9x3", "-i",
                    "-", "-c:v", "exr", "-pix_fmt", "gbrpf32le", "-compression", "none", "values.exr"],
                   input=numpy.repeat(plane[None, :, :], 3, axis=0).tobytes(), check=True)
    image = Kalvo.Image.ReadFromFile("values.exr")
    decoded = rgb24(encode("values.avi", [image], 24, 9, 3, codec="raw"))
    assert list(decoded[:27:3]) == expected


# --- rate control ---------------------------------------------------------------------------

@pytest.fixture
def noise_frames():
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240",
                    "-vf", "noise=alls=20:allf=t", "-frames:v", "24", "noise%02d.png"], check=True)
    return [Kalvo.Image.ReadFromFile("noise%02d.png" % i) for i in range(1, 25)]


# libx264's average rate control needs a few seconds to settle.
@pytest.mark.parametrize("codec, name, kbit, repeats", [("MPEG4", "m.mp4", 6000, 1), ("MPEG2", "m.mkv", 8000, 1),
                                                        ("MJPEG", "j.avi", 8000, 1),
                                                        ("H264", "h.mp4", 1000, 4)])
def test_a_kbit_rate_is_met_within_a_third(noise_frames, codec, name, kbit, repeats):
    s = probe(encode(name, noise_frames * repeats, 24, 320, 240, kbitRate=kbit, codec=codec))
    assert abs(s["format_bit_rate"] / 1000.0 - kbit) <= kbit / 3.0, s["format_bit_rate"]


def test_quality_orders_the_file_size(noise_frames):
    sizes = [os.path.getsize(encode("q%d.avi" % q, noise_frames[:4], 24, 320, 240, codec="MJPEG", quality=q))
             for q in (10, 50, 95)]
    assert sizes[0] < sizes[1] < sizes[2]


def test_a_kbit_rate_beyond_32_bits_of_bit_per_second_is_kept():
    # 2 200 000 kbit/s is 2.2e9 bit/s: its product in 32 bits would be negative.
    s = probe(encode("big.mp4", [black()], 24, W, H, kbitRate=2200000, codec="MPEG4"))
    assert s["nb_read_frames"] == "1"


@pytest.mark.parametrize("size, fps", [
    ((1920, 1080), 24), ((1920, 1080), fractions.Fraction(24000, 1001)), ((1920, 1080), 25),
    ((1920, 1080), fractions.Fraction(30000, 1001)), ((1920, 1080), 30), ((1920, 1080), 50),
    ((1920, 1080), fractions.Fraction(60000, 1001)), ((1920, 1080), 60),
    ((1280, 720), 24), ((1280, 720), 25), ((1280, 720), fractions.Fraction(30000, 1001)), ((1280, 720), 30),
    ((1280, 720), 50), ((1280, 720), fractions.Fraction(60000, 1001)), ((1280, 720), 60),
])
@pytest.mark.parametrize("quality", [90, 75, 50])
def test_every_dnxhd_table_entry_opens_in_ffmpegs_encoder(size, fps, quality):
    encoder = Kalvo.VideoEncoder("d.mov", fps, size[0], size[1], codec="DNxHD", quality=quality)
    encoder.FinalizeEncoding()


@pytest.mark.parametrize("kwargs, mbits", [({"kbitRate": 115000}, 115), ({"quality": 90}, 175),
                                           ({"quality": 50}, 36)])
def test_dnxhd_takes_a_kbit_rate_before_its_table(kwargs, mbits):
    s = probe(encode("d.mov", [black(1920, 1080)] * 2, 24, 1920, 1080, codec="DNxHD", **kwargs))
    assert abs(int(s["bit_rate"]) / 1e6 - mbits) < mbits * 0.05


def test_a_kbit_rate_is_multiplied_in_64_bits():
    # In 32 bits 537045912 kbit/s would wrap to exactly 175 Mbit/s, a DNxHD rate that opens.
    with pytest.raises(RuntimeError) as error:
        Kalvo.VideoEncoder("d.mov", 24, 1920, 1080, codec="DNxHD", kbitRate=537045912)
    assert str(error.value) == "could not open codec"
    Kalvo.VideoEncoder("d.mov", 24, 1920, 1080, codec="DNxHD", kbitRate=175000).FinalizeEncoding()


def test_dnxhd_without_a_table_prints_its_warning(capfd):
    with pytest.raises(RuntimeError):
        # FFmpeg has no DNxHD profile at 220 Mbit/s for this size.
        Kalvo.VideoEncoder("d.mov", 24, 1024, 768, codec="DNxHD")
    assert ("Warning: No bit rate table for encoder parameters (width=1024, height=768, fps=24/1).\n"
            in capfd.readouterr().out)


# --- timecode -----------------------------------------------------------------------------

@pytest.mark.parametrize("name", ["t.mov", "t.mp4"])
@pytest.mark.parametrize("fps, text", [
    (24, "01:00:00:00"), (25, "10:20:30:24"), (fractions.Fraction(30000, 1001), "01:00:00;00"),
    (29.97, "00:59:59;29"), (fractions.Fraction(60000, 1001), "12:00:00:00"), (50, "23:59:59:49"),
])
def test_a_timecode_is_stored_in_the_container(name, fps, text):
    s = probe(encode(name, [black()], fps, W, H, codec="H264", timecode=Kalvo.Timecode(text)))
    assert s["tags"]["timecode"] == text


@pytest.mark.parametrize("fps, text, kind, rate", [
    (30, "01:00:00;00", "drop frame", "30"), (23.976, "01:00:00:00", "non-drop frame", "23.976"),
    (12, "01:00:00:00", "non-drop frame", "12"),
])
def test_a_timecode_the_frame_rate_cannot_carry_is_ignored_with_a_warning(capfd, fps, text, kind, rate):
    s = probe(encode("t.mov", [black()], fps, W, H, codec="MJPEG", timecode=Kalvo.Timecode(text)))
    assert "timecode" not in s.get("tags", {}) and "timecode" not in s["format_tags"]
    out = capfd.readouterr().out
    assert "Warning: Invalid fps of %s for %s timecode %s. " % (rate, kind, text) in out
    assert "The requested timecode will be ignored.\n" in out


# --- lifecycle and failures ---------------------------------------------------------------

def test_finalize_twice_then_a_frame_raises_already_closed():
    encoder = Kalvo.VideoEncoder("twice.avi", 24, W, H)
    encoder.EncodeNextFrame(black())
    encoder.FinalizeEncoding()
    encoder.FinalizeEncoding()
    with pytest.raises(RuntimeError) as error:
        encoder.EncodeNextFrame(black())
    assert str(error.value) == "Cannot encode frame, because the video is already closed."
    assert probe("twice.avi")["nb_read_frames"] == "1"


@pytest.mark.parametrize("codec, name", [("H264", "forgot.mov"), ("MJPEG", "forgot.mp4")])
def test_an_encoder_dropped_without_finalize_still_writes_a_playable_file(codec, name):
    encoder = Kalvo.VideoEncoder(name, 24, W, H, codec=codec)
    for _ in range(4):
        encoder.EncodeNextFrame(black())
    del encoder
    assert probe(name)["nb_read_frames"] == "4"


def run_script(source):
    return subprocess.run([sys.executable, "-c", "import Kalvo\n" + source], capture_output=True, text=True)


@pytest.mark.parametrize("source, message", [
    ("Kalvo.VideoEncoder('/nonexistent/x.mov')", "Could not open output file: '/nonexistent/x.mov'."),
    ("Kalvo.VideoEncoder('raw.mp4', codec='raw')", "Unable to write header"),
])
def test_a_failed_set_up_raises_and_the_interpreter_survives(source, message):
    # The half-built encoder must not write a trailer when it is destroyed.
    out = run_script("try:\n    " + source + "\nexcept RuntimeError as e:\n    print('raised:', e)\n"
                     "import gc\ngc.collect()\nprint('alive')\n")
    assert out.returncode == 0, out.stderr
    assert out.stdout.endswith("raised: %s\nalive\n" % message)


def test_a_full_disk_makes_finalize_raise():
    # The small frames stay in FFmpeg's write buffer until the trailer.
    os.symlink("/dev/full", "full.avi")
    encoder = Kalvo.VideoEncoder("full.avi", 24, 16, 16)
    encoder.EncodeNextFrame(black(16, 16))
    with pytest.raises(RuntimeError) as error:
        encoder.FinalizeEncoding()
    assert str(error.value) == "Could not write the trailer of output file: 'full.avi': No space left on device"
    encoder.FinalizeEncoding()


def test_an_mxf_output_writes_its_raw_dnxhd_file_then_the_mxf_file():
    encoder = Kalvo.VideoEncoder("clip.mxf", 24, 1280, 720, codec="dnxhd")
    temporary = [n for n in os.listdir(".") if n.endswith(".dnxhd")]
    assert len(temporary) == 1 and len(temporary[0]) == len("Kalvo-0000-0000-0000-0000.dnxhd")
    assert temporary[0].startswith("Kalvo-")
    encoder.FinalizeEncoding()
    assert sorted(os.listdir(".")) == sorted(["clip.mxf"] + temporary)
    encoder.FinalizeEncoding()
    del encoder
    assert os.listdir(".") == ["clip.mxf"]


# --- read back by the module's own decoder ----------------------------------------------------

def make_testsrc_frames(count):
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=%dx%d:rate=25" % (W, H),
                    "-frames:v", str(count), "src%02d.png"], check=True)
    return ["src%02d.png" % i for i in range(1, count + 1)]


def decode_all(name, count):
    decoder = Kalvo.VideoDecoder(name)
    frames = []
    for _ in range(count):
        image = Kalvo.Image.CreateImage(1, 1)
        assert decoder.DecodeNextFrame(image)
        frames.append(image)
    assert not decoder.DecodeNextFrame(Kalvo.Image.CreateImage(1, 1))
    return decoder, frames


@pytest.mark.parametrize("codec, name", [("raw", "raw.avi"), ("raw", "raw.mov"), ("raw", "raw.nut")])
def test_frames_written_are_the_frames_our_decoder_reads(codec, name):
    pngs = make_testsrc_frames(4)
    encode(name, [Kalvo.Image.ReadFromFile(p) for p in pngs], 25, W, H, codec=codec,
           timecode=Kalvo.Timecode("01:02:03:04"))
    decoder, frames = decode_all(name, len(pngs))
    assert (decoder.width, decoder.height, float(decoder.fps)) == (W, H, 25.0)
    if name.endswith(".mov"):
        assert str(decoder.timecode) == "01:02:03:04"
    # Our decoded frames, written again as raw video, give the source pixels.
    assert rgb24(encode("again.avi", frames, 25, W, H, codec="raw")) == b"".join(rgb24(p) for p in pngs)


@pytest.mark.parametrize("colour, value", [("black", 0), ("white", 255)])
def test_h264_black_and_white_read_back_exactly_by_our_decoder(colour, value):
    image = Kalvo.Image.ReadFromFile(ffmpeg_png("c.png", "color=c=%s:size=%dx%d" % (colour, W, H)))
    encode("bw.mov", [image] * 3, 24, W, H, codec="H264", timecode=Kalvo.Timecode("10:00:00:00"))
    decoder, frames = decode_all("bw.mov", 3)
    assert str(decoder.timecode) == "10:00:00:00"
    assert set(rgb24(encode("again.avi", frames, 24, W, H, codec="raw"))) == {value}
