#!/usr/bin/python3
"""Times OpenImageIO on the OpenEXR reads and writes that exr_bench times for Kalvo.

Usage: oiio_exr.py THREADS REPEATS FOLDER
FOLDER holds source-zip.exr and source-piz.exr (4096 x 2160 RGBA half). Prints one line per
operation: its name and the median wall time of REPEATS runs in seconds.
"""
import os
import sys

import OpenImageIO as oiio

from oiio_timing import median_time


def read(path):
    image = oiio.ImageInput.open(path)
    pixels = image.read_image(format="float")
    image.close()
    return pixels


def write(path, pixels, compression):
    spec = oiio.ImageSpec(pixels.shape[1], pixels.shape[0], pixels.shape[2], "half")
    spec.attribute("compression", compression)
    out = oiio.ImageOutput.create(path)
    out.open(path, spec)
    out.write_image(pixels)  # float pixels, converted to half as Kalvo converts them
    out.close()


def main():
    threads, repeats, folder = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    oiio.attribute("threads", threads)
    oiio.attribute("exr_threads", threads)
    for compression in ("zip", "piz"):
        source = os.path.join(folder, "source-%s.exr" % compression)
        pixels = read(source)
        out = os.path.join(folder, "oiio-%s.exr" % compression)
        print("write_" + compression, repr(median_time(lambda: write(out, pixels, compression), repeats)), flush=True)
        print("read_" + compression, repr(median_time(lambda: read(source), repeats)), flush=True)


if __name__ == "__main__":
    main()
