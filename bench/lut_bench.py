#!/usr/bin/python3
"""Times Kalvo's LUTs through its Python API beside OpenImageIO on a 4096x2160 RGBA float image:
the sRGB curve LUT against colorconvert to an sRGB colour space, an ASC CDL against ociofiletransform
of the same grade in a .cc file, and one OpenColorIO colour-space conversion against colorconvert,
all with one configuration. Prints the median times, the ratios and the fraction of memcpy bandwidth.

Usage: lut_bench.py [REPEATS]   (Kalvo on PYTHONPATH)
"""
import copy
import os
import shutil
import sys
import tempfile

import numpy
import OpenImageIO as oiio
from OpenImageIO import ImageBuf, ImageBufAlgo, ImageSpec

import Kalvo
from oiio_timing import median_time

WIDTH, HEIGHT = 4096, 2160
SLOPE, OFFSET, POWER, SATURATION = (1.1, 1.0, 0.9), (0.02, 0.0, -0.01), (1.2, 1.0, 0.8), 0.85

CONFIG = """ocio_profile_version: 2
search_path: .
roles:
  default: linear
  scene_linear: linear
file_rules:
  - !<Rule> {name: Default, colorspace: linear}
colorspaces:
  - !<ColorSpace>
    name: linear
  - !<ColorSpace>
    name: sRGB
    from_scene_reference: !<ExponentWithLinearTransform> {gamma: 2.4, offset: 0.055, direction: inverse}
  - !<ColorSpace>
    name: Cineon
    from_scene_reference: !<FileTransform> {src: lin_to_cineon.spi1d, interpolation: linear}
"""

GRADE = """<ColorCorrection id="bench">
  <SOPNode><Slope>%s</Slope><Offset>%s</Offset><Power>%s</Power></SOPNode>
  <SatNode><Saturation>%s</Saturation></SatNode>
</ColorCorrection>
""" % (" ".join(map(str, SLOPE)), " ".join(map(str, OFFSET)), " ".join(map(str, POWER)), SATURATION)


def write_config(folder):
    # Linear light to Cineon code value / 1023 (black 95, white 685), sampled on [0, 1].
    offset = 10 ** ((95 - 685) * 0.002 / 0.6)
    x = numpy.linspace(0.0, 1.0, 4096)
    code = (685 + numpy.log10(x * (1 - offset) + offset) * 0.6 / 0.002) / 1023
    with open(os.path.join(folder, "lin_to_cineon.spi1d"), "w") as f:
        f.write("Version 1\nFrom 0.0 1.0\nLength %d\nComponents 1\n{\n" % len(code))
        f.write("".join("  %.9g\n" % v for v in code) + "}\n")
    with open(os.path.join(folder, "grade.cc"), "w") as f:
        f.write(GRADE)
    path = os.path.join(folder, "config.ocio")
    with open(path, "w") as f:
        f.write(CONFIG)
    return path


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    folder = tempfile.mkdtemp(prefix="kalvo-lut-bench-")
    try:
        config = write_config(folder)
        spec = ImageSpec(WIDTH, HEIGHT, 4, "float")
        spec.alpha_channel = 3
        src = ImageBuf(spec)
        ImageBufAlgo.noise(src, "uniform", 0.0, 1.0, False, 1)
        frame = os.path.join(folder, "frame.exr")
        src.set_write_format("float")
        src.write(frame)
        dst = ImageBuf(spec)
        image = Kalvo.Image.ReadFromFile(frame)
        Kalvo.Image.__eq__(image, image)  # loads the pixels once, outside the timings
        Kalvo.LUT.SetOCIOConfig(config)

        # Each Kalvo run transforms a fresh copy in place, made before the timing.
        def kalvo(lut):
            pool = [copy.deepcopy(image) for _ in range(repeats + 1)]
            return median_time(lambda: lut.Apply(pool.pop()), repeats)

        srgb = Kalvo.LUT.CreateSRGB()
        cdl = Kalvo.LUT.CreateASCCDL(SLOPE, OFFSET, POWER, SATURATION)
        cineon = Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon")
        grade = os.path.join(folder, "grade.cc")
        cases = [
            ("sRGB curve LUT", srgb, lambda: ImageBufAlgo.colorconvert(dst, src, "linear", "sRGB", unpremult=False,
                                                                     colorconfig=config)),
            ("ASC CDL", cdl, lambda: ImageBufAlgo.ociofiletransform(dst, src, grade, unpremult=False,
                                                                    colorconfig=config)),
            ("OCIO linear->Cineon", cineon, lambda: ImageBufAlgo.colorconvert(dst, src, "linear", "Cineon",
                                                                             unpremult=False, colorconfig=config)),
        ]
        # memcpy reference: the bytes a LUT reads and writes, three float planes each way.
        plane_bytes = WIDTH * HEIGHT * 4 * 3
        a, b = numpy.ones(plane_bytes, numpy.uint8), numpy.empty(plane_bytes, numpy.uint8)
        memcpy_time = median_time(lambda: numpy.copyto(b, a), repeats)
        memcpy_rate = plane_bytes / memcpy_time
        print("image %dx%d RGBA float, %d repeats, median seconds; memcpy %.2f GB/s"
              % (WIDTH, HEIGHT, repeats, memcpy_rate / 1e9))
        print("%-22s %10s %10s %12s %14s" % ("operation", "Kalvo", "OIIO", "Kalvo/OIIO", "memcpy frac"))
        for name, lut, reference in cases:
            ours = kalvo(lut)
            theirs = median_time(reference, repeats)
            fraction = (2 * plane_bytes / ours) / memcpy_rate
            print("%-22s %10.4f %10.4f %12.2f %14.2f" % (name, ours, theirs, ours / theirs, fraction), flush=True)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
