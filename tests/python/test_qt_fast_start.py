import os
import struct
import subprocess

import pytest

import Kalvo
from video_fixtures import ffmpeg, make_video, needs_ffmpeg

pytestmark = needs_ffmpeg

MOVED = (" patching stco atom...\n writing ftyp atom...\n writing moov atom...\n copying rest of file...\n")


def atoms(data):
    """(type, offset, size) of each top-level atom."""
    found, at = [], 0
    while at + 8 <= len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        if size == 1:
            size = struct.unpack(">Q", data[at + 8:at + 16])[0]
        found.append((kind.decode("latin-1"), at, size))
        if size < 8:
            break
        at += size
    return found


def shift_stco(moov, delta):
    """The moov atom with every stco entry moved by delta (fixture building only)."""
    moov = bytearray(moov)
    at = moov.find(b"stco")
    while at >= 0:
        count = struct.unpack(">I", moov[at + 8:at + 12])[0]
        for j in range(count):
            pos = at + 12 + 4 * j
            moov[pos:pos + 4] = struct.pack(">I", struct.unpack(">I", moov[pos:pos + 4])[0] + delta)
        at = moov.find(b"stco", at + 4)
    return bytes(moov)


def frames_md5(path, lines=12):
    """The last frames' checksums of every stream, as ffmpeg decodes the file."""
    return subprocess.run(["ffmpeg", "-v", "error", "-i", str(path), "-map", "0", "-f", "framemd5", "-"], check=True,
                          capture_output=True, text=True).stdout.splitlines()[-lines:]


@pytest.fixture
def slow(tmp_path):
    """An MP4 with its index at the end (ftyp, free, mdat, moov) and ffmpeg's fast-start copy of it."""
    path = make_video(tmp_path / "slow.mp4", ["-c:v", "libx264", "-pix_fmt", "yuv420p"], frames=10)
    reference = tmp_path / "reference.mp4"
    ffmpeg("-i", path, "-c", "copy", "-movflags", "faststart", str(reference))
    return path, reference.read_bytes()


def test_result_matches_ffmpeg_fast_start(tmp_path, slow, capfd):
    path, reference = slow
    out = tmp_path / "fast.mp4"
    assert Kalvo.QTFastStart(inputFile=path, outputFile=str(out)) == 0
    assert capfd.readouterr().out == MOVED
    assert [a[0] for a in atoms(out.read_bytes())] == ["ftyp", "moov", "free", "mdat"]
    assert out.read_bytes() == reference
    assert frames_md5(out) == frames_md5(path)


def test_quicktime_with_audio(tmp_path, capfd):
    path = make_video(tmp_path / "slow.mov", ["-c:v", "mjpeg", "-c:a", "aac", "-shortest"], frames=10,
                      extra_inputs=["-f", "lavfi", "-i", "sine=duration=1"])
    reference = tmp_path / "reference.mov"
    ffmpeg("-i", path, "-c", "copy", "-movflags", "faststart", str(reference))
    out = tmp_path / "fast.mov"
    assert Kalvo.QTFastStart(path, str(out)) == 0
    assert capfd.readouterr().out.count(" patching stco atom...\n") == 2
    # ffmpeg writes its own index when it remuxes: the layouts and the decoded streams agree.
    assert [a[0] for a in atoms(out.read_bytes())] == [a[0] for a in atoms(reference.read_bytes())]
    assert frames_md5(out, lines=40) == frames_md5(reference, lines=40)


def test_layouts_ffmpeg_does_not_write(tmp_path, slow, capfd):
    path, reference = slow
    data = open(path, "rb").read()
    (ftyp, _, ftyp_size), (_, free_at, _), (_, mdat_at, mdat_size), (_, moov_at, _) = atoms(data)
    moov = data[moov_at:]
    junk = struct.pack(">I4s", 24, b"junk") + bytes(16)
    big_mdat = struct.pack(">I4sQ", 1, b"mdat", mdat_size + 8)  # replaces free + mdat headers, 16 bytes
    cases = [
        # Bytes before ftyp are dropped; offsets follow the real layout.
        ("ftyp not first", junk + data[:moov_at] + shift_stco(moov, len(junk)), reference),
        ("no ftyp", data[ftyp_size:moov_at] + shift_stco(moov, -ftyp_size), None),
        ("64-bit mdat size", data[:free_at] + big_mdat + data[mdat_at + 8:], None),
    ]
    for name, content, want in cases:
        src, out = tmp_path / "in.mp4", tmp_path / "out.mp4"
        src.write_bytes(content)
        assert Kalvo.QTFastStart(str(src), str(out)) == 0, name
        capfd.readouterr()
        result = out.read_bytes()
        if want is not None:
            assert result == want, name
        assert atoms(result)[1 if "no ftyp" not in name else 0][0] == "moov", name
        assert frames_md5(out) == frames_md5(path), name


def test_files_left_alone(tmp_path, slow, capfd):
    path, reference = slow
    (tmp_path / "fast.mp4").write_bytes(reference)
    odd = tmp_path / "odd.mp4"
    odd.write_bytes(struct.pack(">I4s", 16, b"abcd") + bytes(8) + reference)
    cases = [("already fast", tmp_path / "fast.mp4", "last atom in file was not a moov atom\n"),
             ("not QuickTime", odd, "encountered non-QT top-level atom (is this a Quicktime file?)\n"
                                    "last atom in file was not a moov atom\n")]
    # A top-level size that would not move the walk forward ends it there.
    data = open(path, "rb").read()
    kind, second, _ = atoms(data)[1]
    for name, head in [("size 0", struct.pack(">I", 0)), ("size 7", struct.pack(">I", 7)),
                       ("64-bit size 0", struct.pack(">I4sQ", 1, kind.encode(), 0)),
                       ("64-bit size 15", struct.pack(">I4sQ", 1, kind.encode(), 15))]:
        stuck = tmp_path / (name.replace(" ", "_") + ".mp4")
        stuck.write_bytes(data[:second] + head + data[second + len(head):])
        cases.append((name, stuck, "last atom in file was not a moov atom\n"))
    for name, src, lines in cases:
        out = tmp_path / "out.mp4"
        assert Kalvo.QTFastStart(str(src), str(out)) == 0, name
        assert capfd.readouterr().out == lines, name
        assert not out.exists(), name


def test_malformed_index_returns_the_error_status(tmp_path, slow, capfd):
    path, _ = slow
    data = open(path, "rb").read()
    moov_at = atoms(data)[-1][1]
    stco = data.find(b"stco", moov_at)
    moov_child = moov_at + 12

    def patched(at, value):
        return data[:at] + value + data[at + len(value):]

    cases = [
        ("table past moov", patched(stco - 4, struct.pack(">I", 1 << 20)), " patching stco atom...\n bad atom size\n"),
        ("table smaller than its head", patched(stco - 4, struct.pack(">I", 8)),
         " patching stco atom...\n bad atom size\n"),
        ("entries past the table", patched(stco + 8, struct.pack(">I", 1000)),
         " patching stco atom...\n bad atom size\n"),
        ("offset outside the media", patched(stco + 12, struct.pack(">I", len(data) + 5)),
         " patching stco atom...\n chunk offset outside the media data\n"),
        ("compressed", patched(moov_child, b"cmov"), "this utility does not support compressed moov atoms yet\n"),
        ("moov past the end", data[:-1], " bad moov atom size\n"),
    ]
    for name, content, lines in cases:
        src, out = tmp_path / "in.mp4", tmp_path / "out.mp4"
        src.write_bytes(content)
        assert Kalvo.QTFastStart(str(src), str(out)) == 1, name
        assert capfd.readouterr().out == lines, name
        assert not out.exists(), name


def test_system_errors_name_the_file(tmp_path, slow, capfd):
    path, _ = slow
    missing = str(tmp_path / "missing.mp4")
    no_dir = str(tmp_path / "no" / "out.mp4")
    assert Kalvo.QTFastStart(missing, str(tmp_path / "out.mp4")) == 1
    assert capfd.readouterr().err == missing + ": No such file or directory\n"
    assert Kalvo.QTFastStart(path, no_dir) == 1
    assert capfd.readouterr().err == no_dir + ": No such file or directory\n"
    # An ftyp size beyond the file is a short read, found before any memory is taken.
    huge = tmp_path / "huge.mp4"
    huge.write_bytes(struct.pack(">I4s", 0xFFFFFFF0, b"ftyp") + open(path, "rb").read()[8:])
    assert Kalvo.QTFastStart(str(huge), str(tmp_path / "out.mp4")) == 1
    assert capfd.readouterr().err == str(huge) + ": unexpected end of file\n"


def test_output_on_the_input_is_refused(tmp_path, slow, capfd):
    path, _ = slow
    before = open(path, "rb").read()
    link = tmp_path / "link.mp4"
    os.symlink(path, link)
    for out in [path, str(link)]:
        assert Kalvo.QTFastStart(path, out) == 1
        assert capfd.readouterr().out.endswith("the output file is the input file\n")
        assert open(path, "rb").read() == before
