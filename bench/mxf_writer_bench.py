"""Writes 250 frames of 1920x1080 DNxHD 1237 into an Avid OP-Atom MXF file two ways: Kalvo's
VideoEncoder to a .mxf name from loaded Images (DNxHD encoding, then the module's OP-Atom writer),
and the ffmpeg CLI from raw RGB frames with -c:v dnxhd -f mxf_opatom; prints the times and their
ratio. Usage: mxf_writer_bench.py [repeats]"""
import os
import shutil
import subprocess
import sys
import tempfile

from encoder_bench_frames import encode_images, ffmpeg_raw_input, make_frames, quiet_output
from oiio_timing import median_time

WIDTH, HEIGHT, FPS, FRAMES, DISTINCT = 1920, 1080, 25, 250, 10
KBIT = 120000  # DNxHD 1237 at 25 fps


def frame_count(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                          "stream=nb_read_packets", "-of", "csv=p=0", path], capture_output=True, text=True)
    return int(out.stdout.strip())


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    folder = tempfile.mkdtemp(prefix="kalvo-mxf-bench-")
    try:
        os.chdir(folder)
        images = make_frames(WIDTH, HEIGHT, FPS, DISTINCT)

        def kalvo():
            encode_images("kalvo.mxf", FPS, WIDTH, HEIGHT, images, FRAMES, codec="DNxHD", kbitRate=KBIT)

        ffmpeg_args = ffmpeg_raw_input(WIDTH, HEIGHT, FPS, FRAMES // DISTINCT) + [
            "-c:v", "dnxhd", "-b:v", "%dk" % KBIT, "-pix_fmt", "yuv422p", "-f", "mxf_opatom", "ffmpeg.mxf"]

        def ffmpeg():
            subprocess.run(ffmpeg_args, check=True)

        with quiet_output():
            times = {"Kalvo VideoEncoder": median_time(kalvo, repeats), "ffmpeg CLI": median_time(ffmpeg, repeats)}

        print("DNxHD 1237 into OP-Atom MXF, %d frames of %dx%d at %d fps (%d distinct frames cycled), median of %d runs"
              % (FRAMES, WIDTH, HEIGHT, FPS, DISTINCT, repeats))
        for name, path in [("Kalvo VideoEncoder", "kalvo.mxf"), ("ffmpeg CLI", "ffmpeg.mxf")]:
            print("  %-20s %7.3f s  %6.1f frames/s  %6.1f MB  %d frames"
                  % (name, times[name], FRAMES / times[name], os.path.getsize(path) / 1e6, frame_count(path)))
        print("  Kalvo / ffmpeg CLI: %.2f" % (times["Kalvo VideoEncoder"] / times["ffmpeg CLI"]))
    finally:
        os.chdir("/")
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
