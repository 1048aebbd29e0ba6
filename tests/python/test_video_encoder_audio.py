"""Audio tracks of VideoEncoder, checked against ffprobe and ffmpeg's own decoding."""
import os
import subprocess

import numpy
import pytest

import Kalvo
from test_video_encoder import W, H, black, encode, in_tmp_path  # noqa: F401 (in_tmp_path is autouse)
from video_fixtures import ffmpeg, make_video, needs_ffmpeg, probe

pytestmark = needs_ffmpeg

FPS = 24
FRAMES = 12  # half a second of video
VIDEO_SECONDS = FRAMES / FPS

# Raw sample formats ffmpeg decodes to, with their numpy types; 24-bit PCM decodes to 32 bits.
DTYPES = {"s16le": "<i2", "s32le": "<i4", "u8": "u1", "f32le": "<f4"}


def sine(name, codec, rate=48000, channels=1, seconds=1.0, frequency=440):
    ffmpeg("-f", "lavfi", "-i", "sine=f=%d:r=%d" % (frequency, rate), "-t", str(seconds), "-ac", str(channels),
           "-c:a", codec, name)
    return name


def samples(path, fmt, stream=0):
    """One audio stream decoded by ffmpeg as an array of samples by channels."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a:%d" % stream, "-f", fmt, "-"],
                         check=True, capture_output=True).stdout
    channels = int(probe(path, "channels", "a:%d" % stream)[0])
    return numpy.frombuffer(raw, dtype=DTYPES[fmt]).reshape(-1, channels)


def audio_packets(path, stream="a:0", seconds=True):
    """(pts, duration) of every packet of a stream, in seconds or in the stream's time base."""
    entries = "packet=pts_time,duration_time" if seconds else "packet=pts,duration"
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", entries,
                          "-of", "csv=p=0", path], check=True, capture_output=True, text=True).stdout
    number = float if seconds else int
    return [tuple(None if v == "N/A" else number(v) for v in line.split(",")[:2]) for line in out.split()]


def video_end(path):
    return float(audio_packets(path, "v:0")[0][0]) + VIDEO_SECONDS


def encode_with_audio(name, audio, delay=0, frames=FRAMES):
    return encode(name, [black()] * frames, FPS, W, H, audioFilename=audio, audioDelay=delay)


def audio_stream(path, stream="a:0"):
    codec, rate, channels = probe(path, "codec_name,sample_rate,channels", stream)
    return codec, int(rate), int(channels)


def video_with_pcm(name="clip.mov"):
    """A video file that carries 16-bit PCM at 44.1 kHz beside its frames."""
    return make_video(name, ["-c:v", "mjpeg", "-c:a", "pcm_s16le"], frames=25,
                      extra_inputs=["-f", "lavfi", "-i", "sine=f=300:r=44100:d=1"])


# --- PCM: decoded and re-encoded -------------------------------------------------------------

PCM_CASES = [
    # name, fixture maker, output, raw format, codec, sample rate, channels
    ("wav 16-bit stereo", lambda: sine("s16.wav", "pcm_s16le", channels=2), "out.mov", "s16le", "pcm_s16le",
     48000, 2),
    ("wav 24-bit", lambda: sine("s24.wav", "pcm_s24le"), "out.mkv", "s32le", "pcm_s24le", 48000, 1),
    ("wav 8-bit unsigned", lambda: sine("u8.wav", "pcm_u8", rate=22050), "out.avi", "u8", "pcm_u8", 22050, 1),
    ("float big-endian in mov", lambda: sine("f32.mov", "pcm_f32be"), "out.mov", "f32le", "pcm_f32be", 48000, 1),
    ("video file", video_with_pcm, "out.avi", "s16le", "pcm_s16le", 44100, 1),
]


@pytest.mark.parametrize("name, make, output, fmt, codec, rate, channels", PCM_CASES, ids=[c[0] for c in PCM_CASES])
@pytest.mark.parametrize("delay", [0, 8, -4])  # whole samples at every rate
def test_pcm_is_reencoded_sample_exact_up_to_the_end_of_the_video(name, make, output, fmt, codec, rate, channels,
                                                                   delay):
    source = make()
    encode_with_audio(output, source, delay)
    assert audio_stream(output) == (codec, rate, channels)
    got = samples(output, fmt)
    want = samples(source, fmt)
    shift = delay * rate // FPS
    silence = 128 if fmt == "u8" else 0
    # Audio longer than the video: the last packet is cut at the video's end.
    assert len(got) == VIDEO_SECONDS * rate
    if shift >= 0:
        assert (got[:shift] == silence).all()
        assert (got[shift:] == want[:len(got) - shift]).all()
    else:
        assert (got == want[-shift:len(got) - shift]).all()


def test_reencoded_packets_carry_their_sample_positions():
    # The ".mov" audio time base is 1/sample rate.
    encode_with_audio("out.mov", sine("s16.wav", "pcm_s16le"), delay=6)
    packets = audio_packets("out.mov", seconds=False)
    assert packets[0][0] == 0
    for (pts, duration), (next_pts, _) in zip(packets, packets[1:]):
        assert next_pts == pts + duration
    assert packets[-1][0] + packets[-1][1] == VIDEO_SECONDS * 48000


def test_an_input_that_starts_late_begins_with_silence():
    source = sine("s16.wav", "pcm_s16le")
    ffmpeg("-itsoffset", "0.25", "-i", source, "-c", "copy", "late.mkv")
    encode_with_audio("out.mov", "late.mkv")
    got = samples("out.mov", "s16le")
    assert len(got) == VIDEO_SECONDS * 48000
    assert not got[:12000].any() and (got[12000:] == samples(source, "s16le")[:len(got) - 12000]).all()


# The WAV reader's packets hold 2048 samples here, which become the frame size; an input without
# samples gets 2048 too.
@pytest.mark.parametrize("seconds, padded", [(0.2, 10240), (0, 2048)])
def test_audio_shorter_than_the_video_ends_with_one_frame_padded_by_silence(seconds, padded):
    source = sine("short.wav", "pcm_s16le", seconds=seconds)
    encode_with_audio("out.mov", source)
    got, want = samples("out.mov", "s16le"), samples(source, "s16le")
    assert len(got) == padded
    assert (got[:len(want)] == want).all() and not got[len(want):].any()


# --- other codecs: stream-copied ---------------------------------------------------------------

def packet_hashes(path, stream=0):
    """Size and MD5 of every packet of an AAC stream, as ffmpeg copies them out without ADTS headers."""
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a:%d" % stream, "-c", "copy",
                          "-bsf:a", "aac_adtstoasc", "-f", "framemd5", "-"],
                         check=True, capture_output=True, text=True).stdout
    return [tuple(f.strip() for f in line.split(",")[4:6]) for line in out.splitlines() if not line.startswith("#")]


def dominant_frequency(path, rate, stream=0):
    mono = samples(path, "f32le", stream)[:, 0]
    spectrum = numpy.abs(numpy.fft.rfft(mono * numpy.hanning(len(mono))))
    return numpy.argmax(spectrum) * rate / len(mono)


def aac(name):
    return sine(name, "aac", rate=44100, frequency=1000)


@pytest.fixture
def aac_mp4():
    return aac("aac.mp4")


# ".mov" and ".mp4" take the packets through aac_adtstoasc, Matroska as they are. A ".aac" file
# holds ADTS, whose demuxer gives no extra data.
@pytest.mark.parametrize("output", ["out.mov", "out.mp4", "out.mkv"])
@pytest.mark.parametrize("source", ["aac.mp4", "aac.aac"])
def test_aac_is_copied_packet_for_packet_up_to_the_end_of_the_video(source, output):
    encode_with_audio(output, aac(source))
    assert audio_stream(output) == ("aac", 44100, 1)
    decoded = subprocess.run(["ffmpeg", "-v", "error", "-i", output, "-f", "null", "-"], capture_output=True,
                             text=True)
    assert (decoded.returncode, decoded.stdout + decoded.stderr) == (0, "")
    copied = packet_hashes(output)
    assert copied == packet_hashes(source)[:len(copied)]
    frame = 1024 / 44100
    pts, duration = audio_packets(output)[-1]
    assert abs(pts + frame - video_end(output)) <= frame
    assert dominant_frequency(output, 44100) == pytest.approx(1000, abs=5)


def test_a_delay_shifts_the_copied_packets(aac_mp4):
    encode_with_audio("out.mkv", aac_mp4, delay=6)
    first = audio_packets("out.mkv")[0][0]
    assert first == pytest.approx(audio_packets(aac_mp4)[0][0] + 6 / FPS, abs=0.001)


# A delay of a whole second: as many silent samples as the rate, or copied packets a second later.
def test_a_one_second_delay():
    frames = FPS + FPS // 2
    pcm = sine("s16.wav", "pcm_s16le", seconds=2)
    encode_with_audio("pcm.mov", pcm, delay=FPS, frames=frames)
    got = samples("pcm.mov", "s16le")
    assert len(got) == frames * 48000 // FPS
    assert not got[:48000].any() and (got[48000:] == samples(pcm, "s16le")[:len(got) - 48000]).all()
    aac = sine("aac.mp4", "aac", rate=44100, seconds=2)
    encode_with_audio("aac.mkv", aac, delay=FPS, frames=frames)
    assert audio_packets("aac.mkv")[0][0] == pytest.approx(audio_packets(aac)[0][0] + 1, abs=0.001)
    assert packet_hashes("aac.mkv") == packet_hashes(aac)[:len(packet_hashes("aac.mkv"))]


# --- tracks and failures ------------------------------------------------------------------------

def test_every_audio_stream_becomes_a_track_in_stream_order(capfd):
    ffmpeg("-f", "lavfi", "-i", "sine=f=440:r=48000:d=1", "-f", "lavfi", "-i", "sine=f=1000:r=44100:d=1",
           "-map", "0", "-map", "1", "-c:a:0", "pcm_s16le", "-c:a:1", "aac", "two.mov")
    encode_with_audio("out.mkv", "two.mov")
    assert "audio track count: 2\n" in capfd.readouterr().out
    assert probe("out.mkv", "codec_name", "a") == ["pcm_s16le", "aac"]
    assert (samples("out.mkv", "s16le") == samples("two.mov", "s16le")[:int(VIDEO_SECONDS * 48000)]).all()
    assert dominant_frequency("out.mkv", 44100, stream=1) == pytest.approx(1000, abs=5)


def test_a_file_without_audio_gives_no_track(capfd):
    silent = make_video("silent.avi", ["-c:v", "mjpeg"])
    encode_with_audio("out.mov", silent)
    assert "audio track count: 0\n" in capfd.readouterr().out
    assert probe("out.mov", "codec_name", "a") == []


@pytest.mark.parametrize("output, audio, message", [
    ("out.mov", "nosuch.wav", 'Failed to open audio input file: "nosuch.wav".'),
    ("out.mov", "junk.wav", 'Failed to open audio input file: "junk.wav".'),
    ("out.mp4", "s16.wav", 'Audio codec pcm_s16le of audio stream 1 in "s16.wav" cannot be stored in the mp4 '
                           'container.'),
    ("out.mxf", "s16.wav", 'Audio codec pcm_s16le of audio stream 1 in "s16.wav" cannot be stored in the mxf '
                           'container.'),
])
def test_an_audio_file_that_cannot_be_used_is_refused_at_set_up_and_writes_nothing(output, audio, message):
    sine("s16.wav", "pcm_s16le")
    with open("junk.wav", "w") as junk:
        junk.write("not audio\n")
    with pytest.raises(RuntimeError) as error:
        Kalvo.VideoEncoder(output, FPS, 1280, 720, codec="DNxHD" if output.endswith(".mxf") else "MJPEG",
                           audioFilename=audio)
    assert str(error.value) == message
    assert sorted(os.listdir(".")) == ["junk.wav", "s16.wav"]
