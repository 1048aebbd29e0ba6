#!/usr/bin/python3
"""Times Kalvo's Image.Resize and Image.Composite through the Python API, as a script calls them,
beside the OpenImageIO Python calls a script would write for the same work, in one run.

Usage: python_image_ops.py [REPEATS]   (Kalvo is imported from PYTHONPATH, e.g. build/release/python)
Prints, per operation, the median wall time of REPEATS runs of each and the ratio Kalvo / OpenImageIO.
"""
import copy
import os
import sys
import tempfile
import time
import statistics

import OpenImageIO as oiio
from OpenImageIO import ImageBuf, ImageBufAlgo, ImageSpec

import Kalvo

WIDTH, HEIGHT = 4096, 2160


def median_time(prepare, run, repeats):
    """Median of REPEATS timed runs after one warm-up; prepare() makes each run's input, untimed."""
    run(prepare())
    times = []
    for _ in range(repeats):
        argument = prepare()
        start = time.perf_counter()
        run(argument)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def noise_file(folder, name, seed):
    spec = ImageSpec(WIDTH, HEIGHT, 4, "float")
    spec.alpha_channel = 3
    spec.attribute("compression", "none")
    buf = ImageBuf(spec)
    ImageBufAlgo.noise(buf, "uniform", 0.0, 1.0, False, seed)
    path = os.path.join(folder, name)
    buf.write(path)
    return path, ImageBuf(path)


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    over = Kalvo.CompositeOperator.OverCompositeOp
    with tempfile.TemporaryDirectory(prefix="kalvo-bench-") as folder:
        src_path, src_buf = noise_file(folder, "src.exr", 1)
        over_path, over_buf = noise_file(folder, "overlay.exr", 2)
        src_buf.read(force=True)
        over_buf.read(force=True)
        src = Kalvo.Image.ReadFromFile(src_path)
        overlay = Kalvo.Image.ReadFromFile(over_path)
        copy.deepcopy(src), copy.deepcopy(overlay)  # loads both

        def fresh():
            return copy.deepcopy(src)

        ops = [
            ("resize_half", lambda img: img.Resize(WIDTH // 2, HEIGHT // 2),
             lambda: ImageBufAlgo.resize(src_buf, filtername="mitchell",
                                         roi=oiio.ROI(0, WIDTH // 2, 0, HEIGHT // 2, 0, 1, 0, 4))),
            ("resize_double", lambda img: img.Resize(WIDTH * 2, HEIGHT * 2),
             lambda: ImageBufAlgo.resize(src_buf, filtername="mitchell",
                                         roi=oiio.ROI(0, WIDTH * 2, 0, HEIGHT * 2, 0, 1, 0, 4))),
            ("composite_over", lambda img: img.Composite(overlay, 0, 0, over),
             lambda: ImageBufAlgo.over(over_buf, src_buf)),
        ]
        print("%d x %d float RGBA, %d threads, median of %d runs" % (WIDTH, HEIGHT, os.cpu_count(), repeats))
        print("%-16s %12s %14s %8s" % ("operation", "Kalvo (s)", "OpenImageIO (s)", "ratio"))
        for name, kalvo_run, oiio_run in ops:
            kalvo = median_time(fresh, kalvo_run, repeats)
            reference = median_time(lambda: None, lambda _: oiio_run(), repeats)
            print("%-16s %12.4f %14.4f %8.2f" % (name, kalvo, reference, kalvo / reference), flush=True)


if __name__ == "__main__":
    main()
