"""Video fixtures made at test time with the ffmpeg command-line tools."""
import shutil
import subprocess

import pytest

needs_ffmpeg = pytest.mark.skipif(shutil.which("ffmpeg") is None or shutil.which("ffprobe") is None,
                                  reason="the ffmpeg and ffprobe tools make and check the fixtures")


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", *args], check=True)


def make_video(path, codec_args, frames=10, size="64x48", rate="25", extra_inputs=()):
    """A lavfi test pattern written with the given encoder arguments."""
    ffmpeg("-f", "lavfi", "-i", f"testsrc=size={size}:rate={rate}", *extra_inputs, "-frames:v", str(frames),
           *codec_args, str(path))
    return str(path)


def probe(path, entries, stream="v:0", count=False):
    """ffprobe's values of the given stream entries, as text."""
    args = ["ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", "stream=" + entries,
            "-of", "default=noprint_wrappers=1:nokey=1"]
    if count:
        args.append("-count_frames")
    return subprocess.run(args + [str(path)], check=True, capture_output=True, text=True).stdout.split()


def frame_count(path):
    return int(probe(path, "nb_read_frames", count=True)[0])


# The codecs the decoder takes, each as (file name, encoder arguments, frame size).
DECODABLE = [
    ("mpeg4.avi", ["-c:v", "mpeg4", "-q:v", "2"], "64x48"),
    ("mjpeg.avi", ["-c:v", "mjpeg", "-q:v", "2"], "64x48"),
    ("h264.mp4", ["-c:v", "libx264", "-bf", "3", "-pix_fmt", "yuv420p"], "64x48"),
    ("dnxhd.mov", ["-c:v", "dnxhd", "-profile:v", "dnxhr_lb", "-pix_fmt", "yuv422p"], "256x120"),
    ("raw.avi", ["-c:v", "rawvideo", "-pix_fmt", "bgr24"], "64x48"),
    ("mpeg2.mpg", ["-c:v", "mpeg2video", "-q:v", "2"], "64x48"),
    ("vp8.webm", ["-c:v", "libvpx"], "64x48"),
]
