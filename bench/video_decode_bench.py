#!/usr/bin/python3
"""Times Kalvo's VideoDecoder beside PyAV on one H.264 file, in one run.

Usage: video_decode_bench.py MOVIE [REPEATS]
Kalvo decodes every frame into an Image (float R, G, B planes); PyAV decodes every frame to an
RGB24 array (frame.to_ndarray). Both with their default decoder settings. Prints the median wall
time of REPEATS full decodes for each, the frames per second, and Kalvo's time over PyAV's.
"""
import sys

import av

import Kalvo
from oiio_timing import median_time


def kalvo_decode(path):
    decoder = Kalvo.VideoDecoder(path)
    image = Kalvo.Image()
    frames = 0
    while decoder.DecodeNextFrame(image):
        frames += 1
    return frames


def pyav_decode(path):
    with av.open(path) as container:
        frames = 0
        for frame in container.decode(video=0):
            frame.to_ndarray(format="rgb24")
            frames += 1
    return frames


def main():
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    counts = {kalvo_decode(path), pyav_decode(path)}
    if len(counts) != 1:
        sys.exit("frame counts differ: %s" % sorted(counts))
    frames = counts.pop()
    kalvo = median_time(lambda: kalvo_decode(path), repeats)
    pyav = median_time(lambda: pyav_decode(path), repeats)
    print("frames %d, median of %d runs" % (frames, repeats))
    print("Kalvo VideoDecoder -> Image      %.3f s  %6.1f frames/s" % (kalvo, frames / kalvo))
    print("PyAV decode -> RGB24 ndarray     %.3f s  %6.1f frames/s" % (pyav, frames / pyav))
    print("ratio Kalvo / PyAV               %.2f" % (kalvo / pyav))


if __name__ == "__main__":
    main()
