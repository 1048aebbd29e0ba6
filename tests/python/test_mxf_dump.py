"""The KLV dump helper of the MXF tests, over files written by FFmpeg's MXF muxers."""
import shutil
import struct
import subprocess

import pytest

import mxf_dump

pytestmark = pytest.mark.skipif(shutil.which("ffmpeg") is None, reason="ffmpeg is needed")


def ffmpeg_mxf(path, muxer):
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25",
                    "-frames:v", "2", "-pix_fmt", "yuv422p", "-c:v", "dnxhd", "-b:v", "90M", "-f", muxer, str(path)],
                   check=True)
    return path.read_bytes()


@pytest.mark.parametrize("muxer", ["mxf_opatom", "mxf"])
def test_walk_finds_partitions_that_the_rip_lists(tmp_path, muxer):
    data = ffmpeg_mxf(tmp_path / "clip.mxf", muxer)
    klvs = mxf_dump.walk(data)
    assert klvs[-1].end == len(data)
    partitions = {}
    for klv in klvs:
        if klv.key[:13] == mxf_dump.PARTITION_PREFIX and klv.key[13] in (2, 3, 4):
            partitions[klv.offset] = mxf_dump.parse_partition(data[klv.value_offset:klv.end])
    assert klvs[-1].key == mxf_dump.RIP_KEY
    entries, overall = mxf_dump.parse_rip(data[klvs[-1].value_offset:klvs[-1].end])
    assert overall == klvs[-1].end - klvs[-1].offset
    assert [offset for _, offset in entries] == sorted(partitions)
    for body_sid, offset in entries:
        assert partitions[offset]["this"] == offset
        assert partitions[offset]["body_sid"] == body_sid
    header = partitions[0]
    assert header["op"] == bytes.fromhex("060e2b34040101020d01020110030000" if muxer == "mxf_opatom"
                                         else "060e2b34040101010d01020101010900")


def test_primer_and_sets_decode(tmp_path):
    data = ffmpeg_mxf(tmp_path / "clip.mxf", "mxf_opatom")
    klvs = mxf_dump.walk(data)
    primer_klv = next(k for k in klvs if k.key == mxf_dump.PRIMER_KEY)
    primer = mxf_dump.parse_primer(data[primer_klv.value_offset:primer_klv.end])
    assert primer[0x3c0a] == bytes.fromhex("060e2b34010101010101150200000000")  # InstanceUID
    preface = next(k for k in klvs if k.key == bytes.fromhex("060e2b34025301010d01010101012f00"))
    items = dict(mxf_dump.parse_local_set(data[preface.value_offset:preface.end]))
    assert items[0x3b09] == bytes.fromhex("060e2b34040101020d01020110030000")


def test_ber_forms_and_damage():
    assert mxf_dump.read_ber(bytes([0x05]), 0) == (5, 1)
    assert mxf_dump.read_ber(bytes([0x83, 0, 1, 0]), 0) == (256, 4)
    assert mxf_dump.read_ber(b"\x88" + struct.pack(">Q", 1 << 40), 0) == (1 << 40, 9)
    for bad in (b"\x80", b"\x89" + bytes(9), b"\x84\x01"):
        with pytest.raises(ValueError):
            mxf_dump.read_ber(bad, 0)
    with pytest.raises(ValueError):
        mxf_dump.walk(bytes.fromhex("060e2b34020501010d01020101020400") + b"\x83\x00\x10\x00")


def test_opatom_check_refuses_another_layout(tmp_path):
    data = ffmpeg_mxf(tmp_path / "clip.mxf", "mxf_opatom")
    with pytest.raises(mxf_dump.CheckError, match="header partition pack"):
        mxf_dump.check_opatom(data, 2, 303104)
