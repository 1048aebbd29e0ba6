#!/usr/bin/python3
"""Times Pillow on the PNG reads and writes that png_bench times for Kalvo.

Usage: pillow_png.py REPEATS FOLDER
FOLDER holds source-8.png and source-16.png (4096 x 2160 RGBA) and source-16.rgba (the 16-bit
samples, raw, most significant byte first). Prints one line per operation: its name and the
median wall time of REPEATS runs in seconds. Pillow decodes a 16-bit RGBA PNG to 8 bits per
sample and cannot write one: write_16 writes the same samples as a 16-bit grey PNG four times as
wide, the same data to filter and deflate.
"""
import os
import sys

import numpy
from PIL import Image

from oiio_timing import median_time

# ImageMagick's default PNG quality 75 means zlib level 7 with adaptive filtering.
LEVEL = 7


def read(path):
    with Image.open(path) as image:
        image.load()
        return image


def main():
    repeats, folder = int(sys.argv[1]), sys.argv[2]
    for bits in ("8", "16"):
        source = os.path.join(folder, "source-%s.png" % bits)
        out = os.path.join(folder, "pillow-%s.png" % bits)
        pixels = read(source)
        if bits == "16":
            samples = numpy.fromfile(os.path.join(folder, "source-16.rgba"), dtype=">u2")
            pixels = Image.fromarray(samples.reshape(pixels.height, pixels.width * 4).astype(numpy.uint16))
        write = lambda: pixels.save(out, compress_level=LEVEL)
        print("write_" + bits, repr(median_time(write, repeats)), flush=True)
        print("read_" + bits, repr(median_time(lambda: read(source), repeats)), flush=True)


if __name__ == "__main__":
    main()
