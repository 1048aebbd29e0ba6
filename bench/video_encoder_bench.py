"""Encodes 100 frames of 1920x1080 to H.264 three ways with the same libx264 settings: Kalvo's
VideoEncoder from loaded Images, the ffmpeg CLI from raw RGB frames, and PyAV from RGB arrays;
prints the times and their ratios. Usage: video_encoder_bench.py [repeats]"""
import contextlib
import gc
import os
import shutil
import subprocess
import sys
import tempfile

import av
import av.logging
import numpy

from encoder_bench_frames import encode_images, ffmpeg_raw_input, make_frames, quiet_output
from oiio_timing import median_time

WIDTH, HEIGHT, FPS, FRAMES, DISTINCT = 1920, 1080, 24, 100, 10
QUALITY = 85
CRF = 51 - 50.0 * QUALITY / 130  # the module's mapping of its quality

# The module's H.264 settings, as encoder options.
X264 = [
    ("crf", "%.6f" % CRF), ("g", "3"), ("bf", "0"), ("refs", "3"), ("qmin", "4"), ("qmax", "51"),
    ("qcomp", "0.6"), ("b_qfactor", "1.3"), ("i_qfactor", "0.6666667"), ("cmp", "1"), ("sc_threshold", "40"),
    ("slices", "4"), ("flags", "+loop"), ("threads", "0"), ("trellis", "0"), ("direct-pred", "spatial"),
    ("weightp", "0"), ("weightb", "0"), ("aq-mode", "variance"), ("deblock", "0:0"), ("aq-strength", "1.0"),
    ("rc-lookahead", "40"), ("psy-rd", "1.0:0.0"), ("b-pyramid", "normal"), ("mixed-refs", "1"),
    ("fast-pskip", "1"), ("8x8dct", "0"), ("mbtree", "1"), ("psy", "1"), ("chromaoffset", "0"),
    ("color_range", "pc"), ("colorspace", "bt709"), ("color_primaries", "bt709"), ("color_trc", "bt709"),
]


def frame_count(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                          "stream=nb_read_packets", "-of", "csv=p=0", path], capture_output=True, text=True)
    return int(out.stdout.strip())


def main():
    # PyAV routes FFmpeg's log through Python; libx264's worker threads then wait for the
    # interpreter lock that Kalvo holds while it encodes. FFmpeg's own logger has no such wait.
    av.logging.restore_default_callback()
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    folder = tempfile.mkdtemp(prefix="kalvo-encoder-bench-")
    try:
        os.chdir(folder)
        # Moving test pictures with grain, so that the encoder has real work.
        images = make_frames(WIDTH, HEIGHT, FPS, DISTINCT)
        raw = numpy.fromfile("frames.rgb", dtype=numpy.uint8).reshape(DISTINCT, HEIGHT, WIDTH, 3)

        def kalvo():
            encode_images("kalvo.mov", FPS, WIDTH, HEIGHT, images, FRAMES, codec="H264", quality=QUALITY)

        ffmpeg_args = ffmpeg_raw_input(WIDTH, HEIGHT, FPS, FRAMES // DISTINCT) + [
            "-vf", "scale=out_range=full:out_color_matrix=bt709", "-c:v", "libx264", "-pix_fmt", "yuv420p"]
        for key, value in X264:
            ffmpeg_args += ["-" + key, value]
        ffmpeg_args.append("ffmpeg.mov")

        def ffmpeg():
            subprocess.run(ffmpeg_args, check=True)

        def pyav():
            with contextlib.closing(av.open("pyav.mov", "w")) as output:
                stream = output.add_stream("libx264", rate=FPS)
                stream.width, stream.height, stream.pix_fmt = WIDTH, HEIGHT, "yuv420p"
                stream.codec_context.options = dict(X264)
                for i in range(FRAMES):
                    frame = av.VideoFrame.from_ndarray(raw[i % DISTINCT], format="rgb24")
                    for packet in stream.encode(frame):
                        output.mux(packet)
                for packet in stream.encode():
                    output.mux(packet)

        with quiet_output():
            times = {"Kalvo VideoEncoder": median_time(kalvo, repeats),
                     "ffmpeg CLI": median_time(ffmpeg, repeats),
                     "PyAV": median_time(pyav, repeats)}
            gc.collect()  # PyAV's encoders print their statistics when they are freed

        print("H.264, %d frames of %dx%d at %d fps (%d distinct frames cycled), median of %d runs"
              % (FRAMES, WIDTH, HEIGHT, FPS, DISTINCT, repeats))
        print("libx264 settings: " + " ".join("%s=%s" % kv for kv in X264))
        print("RGB to YUV: Kalvo and the ffmpeg CLI full range BT.709; PyAV its default reformat")
        for name, path in [("Kalvo VideoEncoder", "kalvo.mov"), ("ffmpeg CLI", "ffmpeg.mov"), ("PyAV", "pyav.mov")]:
            print("  %-20s %7.3f s  %6.1f frames/s  %5.2f MB  %d frames"
                  % (name, times[name], FRAMES / times[name], os.path.getsize(path) / 1e6, frame_count(path)))
        kalvo_time = times["Kalvo VideoEncoder"]
        print("  Kalvo / ffmpeg CLI: %.2f" % (kalvo_time / times["ffmpeg CLI"]))
        print("  Kalvo / PyAV:       %.2f" % (kalvo_time / times["PyAV"]))
    finally:
        os.chdir("/")
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
