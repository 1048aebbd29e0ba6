#!/usr/bin/python3
"""Times Image.SetToColor, Premultiply, ApplyGamma and ToBytes on a 4096 x 2160 RGBA float image
through the Python API, beside numpy doing the same work on four float32 planes, in one run.

Usage: pixel_ops_bench.py [REPEATS]   (Kalvo from KALVO_PYTHON_DIR, else build/release/python)
Prints, per operation, the median wall time of REPEATS runs of each and Kalvo's time over numpy's.
"""
import os
import sys

import numpy as np

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.environ.get("KALVO_PYTHON_DIR", os.path.join(ROOT, "build", "release", "python")))
import Kalvo  # noqa: E402
from oiio_timing import median_time  # noqa: E402

WIDTH, HEIGHT = 4096, 2160
COLOR = (0.37, 0.52, 0.81, 0.6)
GAMMA = 2.2


def kalvo_ops():
    image = Kalvo.Image.CreateImage(WIDTH, HEIGHT)
    color = Kalvo.ColorRGBA(*COLOR)

    def fill():
        image.SetToColor(color)

    return image, {
        "SetToColor": (fill, lambda: None),
        "Premultiply": (image.Premultiply, fill),
        "ApplyGamma": (lambda: image.ApplyGamma(GAMMA), fill),
        "ToBytes": (image.ToBytes, fill),
    }


def numpy_ops():
    # Planar like Kalvo's buffer: one array per channel, rows bottom-up.
    r, g, b, a = planes = [np.empty((HEIGHT, WIDTH), dtype=np.float32) for _ in range(4)]
    gamma = np.float32(GAMMA)
    scratch = np.empty((HEIGHT, WIDTH), dtype=np.float32)

    def fill():
        for plane, value in zip(planes, COLOR):
            plane.fill(value)

    def premultiply():
        for plane in (r, g, b):
            np.multiply(plane, a, out=plane)

    def apply_gamma():
        for plane in (r, g, b):
            np.power(plane, gamma, out=plane)

    def to_bytes():
        # B, G, R, A bytes per pixel, rows top-down, clamped to [0, 1] and truncated.
        out = np.empty((HEIGHT, WIDTH, 4), dtype=np.uint8)
        for index, plane in enumerate((b, g, r, a)):
            np.clip(plane, 0.0, 1.0, out=scratch)
            np.multiply(scratch, np.float32(255.0), out=scratch)
            out[:, :, index] = scratch[::-1]
        return out.tobytes()

    return {
        "SetToColor": (fill, lambda: None),
        "Premultiply": (premultiply, fill),
        "ApplyGamma": (apply_gamma, fill),
        "ToBytes": (to_bytes, fill),
    }


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 9
    _, kalvo = kalvo_ops()
    numpy = numpy_ops()
    print("%d x %d RGBA float, median of %d runs, numpy %s" % (WIDTH, HEIGHT, repeats, np.__version__))
    print("%-12s %12s %12s %8s" % ("operation", "Kalvo ms", "numpy ms", "ratio"))
    for name in kalvo:
        k = median_time(kalvo[name][0], repeats, kalvo[name][1])
        n = median_time(numpy[name][0], repeats, numpy[name][1])
        print("%-12s %12.2f %12.2f %8.3f" % (name, k * 1e3, n * 1e3, k / n), flush=True)


if __name__ == "__main__":
    main()
