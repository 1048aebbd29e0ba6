#!/usr/bin/python3
"""Times OpenImageIO on the image operations that image_ops_bench times for Kalvo.

Usage: oiio_image_ops.py THREADS REPEATS
Prints one line per operation: its name and the median wall time of REPEATS runs in seconds.
"""
import sys

import OpenImageIO as oiio
from OpenImageIO import ImageBuf, ImageBufAlgo, ImageSpec

from oiio_timing import median_time

WIDTH, HEIGHT = 4096, 2160


def main():
    threads, repeats = int(sys.argv[1]), int(sys.argv[2])
    oiio.attribute("threads", threads)
    spec = ImageSpec(WIDTH, HEIGHT, 4, "float")
    spec.alpha_channel = 3
    src = ImageBuf(spec)
    overlay = ImageBuf(spec)
    ImageBufAlgo.noise(src, "uniform", 0.0, 1.0, False, 1)
    ImageBufAlgo.noise(overlay, "uniform", 0.0, 1.0, False, 2)

    def into(width, height):
        s = ImageSpec(width, height, 4, "float")
        s.alpha_channel = 3
        return ImageBuf(s)

    half, double, full = into(WIDTH // 2, HEIGHT // 2), into(WIDTH * 2, HEIGHT * 2), into(WIDTH, HEIGHT)
    ops = [
        ("resize_half", lambda: ImageBufAlgo.resize(half, src, filtername="mitchell")),
        ("resize_double", lambda: ImageBufAlgo.resize(double, src, filtername="mitchell")),
        ("composite_over", lambda: ImageBufAlgo.over(full, overlay, src)),
        ("composite_multiply", lambda: ImageBufAlgo.mul(full, overlay, src)),
        ("scale_bilinear", lambda: ImageBufAlgo.resample(half, src, interpolate=True)),
    ]
    for name, run in ops:
        print(name, repr(median_time(run, repeats)), flush=True)


if __name__ == "__main__":
    main()
