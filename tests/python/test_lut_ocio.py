"""OpenColorIO tables and the configuration search. The search keeps process-wide state (its own flag
and OpenColorIO's current configuration), so every case runs the module in a fresh interpreter."""
import json
import os
import stat
import subprocess
import sys

import numpy
import pytest

HERE = os.path.dirname(os.path.abspath(__file__))

# Values of the 1D LUT file, sampled at 0, 0.25, 0.5, 0.75 and 1.
CURVE_A = [0.0, 0.5, 0.7, 0.85, 1.0]
CURVE_B = [0.0, 0.1, 0.3, 0.6, 1.0]
VALUES = [0.0, 0.125, 0.3, 0.5, 0.8, 1.0]

CONFIG = """ocio_profile_version: 1
search_path: .
strictparsing: true
roles:
  default: linear
  scene_linear: linear
  compositing_log: Cineon
colorspaces:
  - !<ColorSpace>
    name: linear
    bitdepth: 32f
  - !<ColorSpace>
    name: Cineon
    bitdepth: 32f
    from_reference: !<FileTransform> {src: curve.spi1d, interpolation: linear}
"""

# Runs in the child: applies tables to one row of pixels through float files and prints JSON lines.
PRELUDE = """
import json, os, sys
import numpy
import Kalvo
import float_exr

def values_after(lut, values, alpha=None):
    folder = os.environ["LUT_TEST_DIR"]
    row = numpy.array([values], numpy.float32)
    planes = {"R": row, "G": row * 0.5, "B": row * 0.25}
    if alpha is not None:
        planes["A"] = numpy.array([alpha], numpy.float32)
    float_exr.write(os.path.join(folder, "in.exr"), planes)
    image = Kalvo.Image.ReadFromFile(os.path.join(folder, "in.exr"))
    lut.Apply(image)
    info = Kalvo.ImageInfo()
    info.compression = "none"
    image.WriteToFile(os.path.join(folder, "out.exr"), info)
    out = float_exr.read(os.path.join(folder, "out.exr"))
    return {c: [float(v) for v in out[c][0]] for c in out}

def show(value):
    print("=" + json.dumps(value), flush=True)

def error_of(call):
    try:
        call()
    except RuntimeError as e:
        return str(e)
    return None
"""


def write_spi1d(path, values):
    with open(path, "w") as f:
        f.write("Version 1\nFrom 0.0 1.0\nLength %d\nComponents 1\n{\n" % len(values))
        f.write("".join("    %r\n" % v for v in values))
        f.write("}\n")


def make_config(folder, curve=CURVE_A):
    """A small profile (linear and Cineon, Cineon made with a .spi1d file); returns the config.ocio path."""
    os.makedirs(folder, exist_ok=True)
    write_spi1d(os.path.join(folder, "curve.spi1d"), curve)
    path = os.path.join(folder, "config.ocio")
    with open(path, "w") as f:
        f.write(CONFIG)
    return path


def curve_at(curve, x):
    return float(numpy.interp(x, numpy.linspace(0.0, 1.0, len(curve)), curve))


def curve_inverse_at(curve, y):
    return float(numpy.interp(y, curve, numpy.linspace(0.0, 1.0, len(curve))))


def make_tool(folder, output):
    """A fake render-manager tool on a PATH folder: it reads its standard input to the end (blocking
    unless it is given none), then prints OUTPUT. None makes no tool at all."""
    os.makedirs(folder, exist_ok=True)
    if output is None:
        return folder
    path = os.path.join(folder, "tarnellcommand")
    with open(path, "w") as f:
        f.write("#!/bin/sh\ncat > /dev/null\n[ \"$1\" = -getrepositoryroot ] || exit 1\nprintf '%%s' '%s'\n"
                % output.replace("'", "'\\''"))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return folder


def run(tmp_path, script, path_dirs=(), ocio=None):
    """Runs PRELUDE + script in a fresh interpreter whose standard input stays open; returns
    (banner-free stdout lines, the JSON values shown)."""
    env = dict(os.environ)
    env.pop("OCIO", None)
    if ocio is not None:
        env["OCIO"] = ocio
    env["PATH"] = os.pathsep.join(list(path_dirs) + ["/usr/bin", "/bin"])
    env["PYTHONPATH"] = os.pathsep.join([HERE, env.get("PYTHONPATH", "")])
    env["LUT_TEST_DIR"] = str(tmp_path)
    out_path = tmp_path / "stdout.txt"
    with open(out_path, "w") as out:
        child = subprocess.Popen([sys.executable, "-u", "-c", PRELUDE + script], stdin=subprocess.PIPE,
                                 stdout=out, stderr=subprocess.PIPE, env=env, cwd=str(tmp_path))
        try:
            child.wait(timeout=60)
        finally:
            if child.poll() is None:
                child.kill()
            child.stdin.close()
            err = child.stderr.read().decode()
            child.stderr.close()
    assert child.returncode == 0, err
    lines = out_path.read_text().splitlines()
    assert lines[0] == "Kalvo 1.8.0"
    text = [line for line in lines[1:] if not line.startswith("=")]
    shown = [json.loads(line[1:]) for line in lines[1:] if line.startswith("=")]
    return text, shown


def quoted(path):
    return '"' + path.replace("&", "&&").replace('"', '&"') + '"'


def test_ocio_variable_is_announced_once_and_set_config_is_silent(tmp_path):
    config = make_config(str(tmp_path / "cfg"))
    text, shown = run(tmp_path, """
first = Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon")
print("after first")
Kalvo.LUT.CreateOCIOProcessor("scene_linear", "compositing_log")
print("after second")
Kalvo.LUT.SetOCIOConfig()
show(values_after(Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon"), %r))
""" % VALUES, ocio=config)
    assert text == ["Using " + config, "after first", "after second"]
    for channel, scale in (("R", 1.0), ("G", 0.5), ("B", 0.25)):
        want = [curve_at(CURVE_A, v * scale) for v in VALUES]
        assert shown[0][channel] == pytest.approx(want, abs=1e-5), channel


def test_repository_configuration_is_found_through_the_tool(tmp_path):
    root = tmp_path / 'repo & "roots"'
    config = make_config(str(root / "kalvo" / "ocio-configs"))
    tools = make_tool(str(tmp_path / "bin"), str(root) + "\n  \t\n")
    text, shown = run(tmp_path, """
show(values_after(Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon"), [0.125]))
""", path_dirs=[tools])
    assert text == ["Using " + quoted(config)]
    assert shown[0]["R"] == pytest.approx([0.25], abs=1e-6)


def test_first_listed_subfolder_with_a_configuration_wins(tmp_path):
    folder = tmp_path / "root" / "kalvo" / "ocio-configs"
    os.makedirs(str(folder / "empty"))
    for name in ("one", "two", "three"):
        make_config(str(folder / name))
    first = [n for n in os.listdir(str(folder)) if n != "empty"][0]
    tools = make_tool(str(tmp_path / "bin"), str(tmp_path / "root"))
    text, _ = run(tmp_path, 'Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon")', path_dirs=[tools])
    assert text == ["Using " + quoted(str(folder / first / "config.ocio"))]


@pytest.mark.parametrize("name,tool_output", [
    ("no tool", None),
    ("empty answer", ""),
    ("white space only", " \n"),
    ("missing root", "/nonexistent/repository/root"),
    ("root without configurations", "ROOT"),
])
def test_search_goes_on_with_path(tmp_path, name, tool_output):
    root = tmp_path / "root"
    os.makedirs(str(root / "kalvo"))
    tools = make_tool(str(tmp_path / "bin"), None if tool_output is None else tool_output.replace("ROOT", str(root)))
    config = make_config(str(tmp_path / "on-path"))
    text, _ = run(tmp_path, 'Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon")',
                  path_dirs=[tools, str(tmp_path / "empty-dir"), str(tmp_path / "on-path")])
    assert text == ["Using " + quoted(config)], name


def test_nothing_found(tmp_path):
    lut_file = str(tmp_path / "curve.spi1d")
    write_spi1d(lut_file, CURVE_B)
    text, shown = run(tmp_path, """
show(error_of(lambda: Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon")))
show(error_of(lambda: Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon")))
lut = Kalvo.LUT.CreateOCIOProcessorFromFile(%r)
show(values_after(lut, %r))
show(values_after(lut.Inverse(), %r))
show(values_after(lut.Inverse().Inverse(), %r))
""" % (lut_file, VALUES, VALUES, VALUES), path_dirs=[make_tool(str(tmp_path / "bin"), "")])
    assert text == []
    assert shown[0] == shown[1] == "Failed to find config.ocio."
    forward = [curve_at(CURVE_B, v) for v in VALUES]
    assert shown[2]["R"] == pytest.approx(forward, abs=1e-5)
    assert shown[3]["R"] == pytest.approx([curve_inverse_at(CURVE_B, v) for v in VALUES], abs=1e-4)
    assert shown[4]["R"] == pytest.approx(forward, abs=1e-5)


def test_set_config_with_a_missing_file_fails_and_the_next_factory_searches_again(tmp_path):
    config = make_config(str(tmp_path / "cfg"))
    missing = str(tmp_path / "missing" / "config.ocio")
    text, shown = run(tmp_path, """
Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon")
show(error_of(lambda: Kalvo.LUT.SetOCIOConfig(%r)))
print("searching again")
Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon")
""" % missing, ocio=config)
    assert text == ["Using " + config, "searching again", "Using " + config]
    assert shown[0] is not None and missing in shown[0]


def test_inverse_is_built_from_the_configuration_current_then(tmp_path):
    config_a = make_config(str(tmp_path / "a"), CURVE_A)
    config_b = make_config(str(tmp_path / "b"), CURVE_B)
    text, shown = run(tmp_path, """
Kalvo.LUT.SetOCIOConfig(%r)
lut = Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon")
Kalvo.LUT.SetOCIOConfig(%r)
show(values_after(lut, %r))
show(values_after(lut.Inverse(), %r))
""" % (config_a, config_b, VALUES, VALUES))
    assert text == []
    assert shown[0]["R"] == pytest.approx([curve_at(CURVE_A, v) for v in VALUES], abs=1e-5)
    assert shown[1]["R"] == pytest.approx([curve_inverse_at(CURVE_B, v) for v in VALUES], abs=1e-4)


def test_planes_alpha_and_refusals(tmp_path):
    config = make_config(str(tmp_path / "cfg"))
    alpha = [-0.0, 1e-40, 0.5, 2.0, -3.0, 7.0]
    text, shown = run(tmp_path, """
import copy
Kalvo.LUT.ClearOCIOCaches()
Kalvo.LUT.SetOCIOConfig(%r)
lut = Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon")
show(values_after(lut, %r, alpha=%r))
show(values_after(copy.deepcopy(lut), %r))
show(error_of(lambda: lut.Apply(Kalvo.Image.CreateImage(3, 2, ["r", "g", "b"]))))
lut.Apply(Kalvo.Image())
Kalvo.LUT.ClearOCIOCaches()
show(error_of(lambda: Kalvo.LUT.CreateOCIOProcessor("linear", "nowhere")))
show(error_of(lambda: Kalvo.LUT.CreateOCIOProcessorFromFile(%r)))
""" % (config, VALUES, alpha, VALUES, str(tmp_path / "missing.spi1d")))
    assert text == []
    assert shown[0]["R"] == pytest.approx([curve_at(CURVE_A, v) for v in VALUES], abs=1e-5)
    assert numpy.array(shown[0]["A"], numpy.float32).tobytes() == numpy.array(alpha, numpy.float32).tobytes()
    assert shown[1]["R"] == shown[0]["R"] and "A" not in shown[1]
    assert shown[2] == "Missing one or more of R, G, B channels."
    assert "nowhere" in shown[3]
    assert "missing.spi1d" in shown[4]


def test_matches_pyopencolorio_on_the_same_config(tmp_path):
    import PyOpenColorIO as ocio
    config = make_config(str(tmp_path / "cfg"), [0.0, 0.2, 0.45, 0.62, 0.71, 0.8, 0.88, 0.95, 1.0])
    values = list(numpy.random.default_rng(3).uniform(0.0, 1.0, 64))
    _, shown = run(tmp_path, """
Kalvo.LUT.SetOCIOConfig(%r)
show(values_after(Kalvo.LUT.CreateOCIOProcessor("linear", "Cineon"), %r))
""" % (config, values))
    cpu = ocio.Config.CreateFromFile(config).getProcessor("linear", "Cineon").getDefaultCPUProcessor()
    for channel, scale in (("R", 1.0), ("G", 0.5), ("B", 0.25)):
        want = [cpu.applyRGB([float(numpy.float32(v * scale))] * 3)[0] for v in values]
        assert shown[0][channel] == pytest.approx(want, abs=1e-6), channel
