"""Decoding and encoding while FFmpeg logs through a Python callback, as PyAV sets one up."""
import json
import os
import subprocess
import sys

import pytest

from video_fixtures import frame_count, make_video, needs_ffmpeg

pytestmark = needs_ffmpeg

FRAMES = 25

# Installs a Python log callback into the libavutil the module loaded; the callback takes the
# interpreter lock in whichever thread logs, FFmpeg's worker threads included.
CHILD = r"""
import copy, ctypes, json, sys, threading
import Kalvo

avutil = ctypes.CDLL(next(line.split()[-1] for line in open("/proc/self/maps") if "/libavutil.so" in line))
logging_threads = set()

@ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p)
def log(avclass, level, fmt, args):
    logging_threads.add(threading.get_ident())

avutil.av_log_set_callback(log)
avutil.av_log_set_level(48)  # AV_LOG_DEBUG

def decode_all(decoder):
    image, frames = Kalvo.Image(), []
    while decoder.DecodeNextFrame(image):
        frames.append(copy.deepcopy(image))
    return frames

movie = sys.argv[1]
decoder = Kalvo.VideoDecoder(movie)
frames = decode_all(decoder)
image = Kalvo.Image()
seek_at_end = decoder.DecodeFrame(0, image) and image == frames[0]
for _ in range(4):
    decoder.DecodeNextFrame(image)
seek_in_mid_file = decoder.DecodeFrame(0, image) and image == frames[0]
after_seek = len(decode_all(decoder))

# Decoders dropped while their threads may still be decoding.
for _ in range(20):
    dropped = Kalvo.VideoDecoder(movie)
    for _ in range(3):
        dropped.DecodeNextFrame(image)
    del dropped

# Two Python threads draining one decoder.
shared = Kalvo.VideoDecoder(movie)
counts = []
workers = [threading.Thread(target=lambda: counts.append(len(decode_all(shared)))) for _ in range(2)]
for worker in workers:
    worker.start()
for worker in workers:
    worker.join()

frame = Kalvo.Image.CreateImage(64, 48, ["R", "G", "B"])
encoder = Kalvo.VideoEncoder("encoded.mov", 25, 64, 48, codec="H264")
for _ in range(5):
    encoder.EncodeNextFrame(frame)
encoder.FinalizeEncoding()
unfinished = Kalvo.VideoEncoder("unfinished.mov", 25, 64, 48, codec="H264")
for _ in range(3):
    unfinished.EncodeNextFrame(frame)
del unfinished

avutil.av_log_set_callback(avutil.av_log_default_callback)
print(json.dumps({"frames": len(frames), "seek_at_end": seek_at_end, "seek_in_mid_file": seek_in_mid_file,
                  "after_seek": after_seek, "shared": sum(counts), "logging_threads": len(logging_threads)}))
"""


def run_child(code, movie, cwd):
    try:
        return subprocess.run([sys.executable, "-c", code, movie], cwd=cwd, capture_output=True, text=True,
                              timeout=60)
    except subprocess.TimeoutExpired as hung:
        raise AssertionError("the child interpreter hung for %d s" % hung.timeout) from None


def test_ffmpeg_threads_logging_through_python_do_not_hang_the_calls(tmp_path):
    movie = make_video(tmp_path / "clip.mp4", ["-c:v", "libx264", "-bf", "3", "-pix_fmt", "yuv420p"], frames=FRAMES)
    out = run_child(CHILD, movie, tmp_path)
    assert out.returncode == 0, out.stderr
    result = json.loads(out.stdout.splitlines()[-1])
    assert result.pop("logging_threads") > 1 or os.cpu_count() == 1, "FFmpeg's worker threads never logged"
    assert result == {"frames": FRAMES, "seek_at_end": True, "seek_in_mid_file": True, "after_seek": FRAMES - 1,
                      "shared": FRAMES}
    assert [frame_count(tmp_path / name) for name in ("encoded.mov", "unfinished.mov")] == [5, 3]


# A daemon thread still inside a call when the interpreter exits: the exit goes on undisturbed.
DAEMON = r"""
import sys, threading, time
import Kalvo

def decode():
    decoder = Kalvo.VideoDecoder(sys.argv[1])
    while True:
        decoder.DecodeFrame(0, Kalvo.Image())
        decoder.DecodeNextFrame(Kalvo.Image())

def encode():
    encoder = Kalvo.VideoEncoder("daemon.mov", 25, 640, 480, codec="H264")
    frame = Kalvo.Image.CreateImage(640, 480, ["R", "G", "B"])
    while True:
        encoder.EncodeNextFrame(frame)

threading.Thread(target={work}, daemon=True).start()
time.sleep(0.3)
print("main thread done")
"""


@pytest.mark.parametrize("work", ["decode", "encode"])
def test_the_interpreter_exits_while_a_daemon_thread_is_in_a_call(tmp_path, work):
    movie = make_video(tmp_path / "clip.mp4", ["-c:v", "libx264", "-pix_fmt", "yuv420p"], frames=FRAMES)
    out = run_child(DAEMON.replace("{work}", work), movie, tmp_path)
    assert (out.returncode, out.stdout.splitlines()[-1:]) == (0, ["main thread done"]), out.stderr
