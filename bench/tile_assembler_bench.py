#!/usr/bin/python3
"""Times TileAssembler on a 4096 x 2160 RGBA OpenEXR frame put together from 64 tile files of
512 x 270 beside reading every tile and writing the frame in one Image.WriteToFile.

Usage: tile_assembler_bench.py [REPEATS]
Each run is a process of its own; the figures are the median wall time of the timed part and
the process's peak resident memory (getrusage of that child). The fixtures are made in a child
too: a child's peak counts the memory of its parent at the fork. The one-write reference cannot
paint the tiles into a frame from Python, so it writes a frame file of the same picture, read
beforehand; the time of that read is left out of its figure, its memory is not (a script
holding the tiles and the frame needs both).
"""
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 4096, 2160
TILE_WIDTH, TILE_HEIGHT = 512, 270
CHANNELS = "ABGR"  # the order of the channels in an OpenEXR file


def plain_exr(width, height, planes):
    """An uncompressed scan-line OpenEXR file of half samples; planes maps names to height x width arrays."""
    import numpy
    def attribute(name, type_name, data):
        return name.encode() + b"\0" + type_name.encode() + b"\0" + struct.pack("<i", len(data)) + data

    window = struct.pack("<4i", 0, 0, width - 1, height - 1)
    chlist = b"".join(n.encode() + b"\0" + struct.pack("<iB3xii", 1, 0, 1, 1) for n in CHANNELS) + b"\0"
    header = (b"\x76\x2f\x31\x01" + struct.pack("<i", 2) + attribute("channels", "chlist", chlist)
              + attribute("compression", "compression", b"\0") + attribute("dataWindow", "box2i", window)
              + attribute("displayWindow", "box2i", window) + attribute("lineOrder", "lineOrder", b"\0")
              + attribute("pixelAspectRatio", "float", struct.pack("<f", 1.0))
              + attribute("screenWindowCenter", "v2f", struct.pack("<2f", 0.0, 0.0))
              + attribute("screenWindowWidth", "float", struct.pack("<f", 1.0)) + b"\0")
    line = 8 + 2 * width * len(CHANNELS)
    offsets = len(header) + 8 * height + line * numpy.arange(height, dtype="<u8")
    rows = numpy.empty((height, line), dtype=numpy.uint8)
    rows[:, 0:4] = numpy.arange(height, dtype="<i4").view(numpy.uint8).reshape(height, 4)
    rows[:, 4:8] = numpy.frombuffer(struct.pack("<i", line - 8), dtype=numpy.uint8)
    for i, name in enumerate(CHANNELS):
        rows[:, 8 + 2 * width * i:8 + 2 * width * (i + 1)] = planes[name].astype("<f2").view(numpy.uint8)
    return header + offsets.tobytes() + rows.tobytes()


def make_fixtures(folder):
    """Tile files, compressed as Kalvo writes them by default, and the frame they make."""
    import numpy
    import Kalvo
    y, x = numpy.mgrid[0:HEIGHT, 0:WIDTH].astype(numpy.float32)
    rng = numpy.random.default_rng(1)
    frame = {"R": x / WIDTH, "G": y / HEIGHT,
             "B": 0.5 + 0.25 * numpy.sin(x / 37.0) * numpy.cos(y / 23.0) + 0.01 * rng.random((HEIGHT, WIDTH)),
             "A": numpy.ones((HEIGHT, WIDTH), numpy.float32)}
    tiles = []
    for row in range(HEIGHT // TILE_HEIGHT):
        for column in range(WIDTH // TILE_WIDTH):
            top, left = row * TILE_HEIGHT, column * TILE_WIDTH
            planes = {n: p[top:top + TILE_HEIGHT, left:left + TILE_WIDTH] for n, p in frame.items()}
            raw = os.path.join(folder, "raw.exr")
            with open(raw, "wb") as f:
                f.write(plain_exr(TILE_WIDTH, TILE_HEIGHT, planes))
            path = os.path.join(folder, "tile-%02d-%02d.exr" % (row, column))
            Kalvo.Image.ReadFromFile(raw).WriteToFile(path)
            tiles.append((path, left, HEIGHT - top - TILE_HEIGHT))
    with open(os.path.join(folder, "raw.exr"), "wb") as f:
        f.write(plain_exr(WIDTH, HEIGHT, frame))
    Kalvo.Image.ReadFromFile(os.path.join(folder, "raw.exr")).WriteToFile(os.path.join(folder, "frame.exr"))
    os.remove(os.path.join(folder, "raw.exr"))
    with open(os.path.join(folder, "tiles.txt"), "w") as f:
        f.writelines("%s %d %d\n" % t for t in tiles)


def tile_list(folder):
    with open(os.path.join(folder, "tiles.txt")) as f:
        return [(p, int(left), int(bottom)) for p, left, bottom in (line.split() for line in f)]


def assemble(folder):
    import Kalvo
    start = time.perf_counter()
    assembler = Kalvo.TileAssembler()
    assembler.SetSize(WIDTH, HEIGHT)
    assembler.SetChannels(["R", "G", "B", "A"])
    for path, left, bottom in tile_list(folder):
        assembler.AddTile(Kalvo.Image.ReadFromFile(path), left, bottom)
    assembler.AssembleToFile(os.path.join(folder, "assembled.exr"))
    return time.perf_counter() - start


def one_write(folder):
    import Kalvo
    frame = Kalvo.Image.ReadFromFile(os.path.join(folder, "frame.exr"))
    assert frame == frame  # loads the pixels, outside the timed part
    start = time.perf_counter()
    tiles = [Kalvo.Image.ReadFromFile(path) for path, _, _ in tile_list(folder)]
    for tile in tiles:
        assert tile == tile
    frame.WriteToFile(os.path.join(folder, "written.exr"))
    return time.perf_counter() - start


def check(folder):
    """1.0 when the assembled frame equals the frame file, pixels and windows."""
    import Kalvo
    read = lambda name: Kalvo.Image.ReadFromFile(os.path.join(folder, name))
    return float(read("assembled.exr") == read("frame.exr"))


def baseline(folder):
    import Kalvo  # noqa: F401  the memory of the interpreter and the module alone
    return 0.0


def run_child(mode, folder):
    """(seconds of the timed part, peak resident megabytes) of one run in a fresh process."""
    child = subprocess.Popen([sys.executable, __file__, "--child", mode, folder], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise RuntimeError("%s run failed: %s" % (mode, out))
    return float(out.split()[-1]), usage.ru_maxrss / 1024.0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--child":
        # The figure is the last word of the output, after the assembler's progress lines.
        print(repr({"assemble": assemble, "one_write": one_write, "baseline": baseline,
                     "check": check, "make": make_fixtures}[sys.argv[2]](sys.argv[3])))
        return
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    folder = tempfile.mkdtemp(prefix="kalvo-tile-bench-")
    try:
        subprocess.run([sys.executable, __file__, "--child", "make", folder], check=True, stdout=subprocess.DEVNULL)
        print("4096 x 2160 RGBA half OpenEXR from 64 tiles of 512 x 270, median of %d runs" % repeats)
        results = {}
        for mode in ("assemble", "one_write"):
            runs = [run_child(mode, folder) for _ in range(repeats)]
            results[mode] = (statistics.median(r[0] for r in runs), max(r[1] for r in runs))
            print("%-10s %8.3f s %8.1f MB peak" % (mode, results[mode][0], results[mode][1]))
        print("%-10s %8s   %8.1f MB peak (import Kalvo alone)" % ("baseline", "", run_child("baseline", folder)[1]))
        if run_child("check", folder)[0] != 1.0:
            raise RuntimeError("the assembled frame differs from the frame file")
        print("time ratio assemble / one_write: %.2f, peak memory ratio: %.2f" % (
            results["assemble"][0] / results["one_write"][0], results["assemble"][1] / results["one_write"][1]))
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
