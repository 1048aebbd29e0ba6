"""Uncompressed scan-line OpenEXR files of 32-bit float channels, made and read byte by byte."""
from exr_arrays import read_exr_samples, write_exr


def write(path, planes):
    """planes maps each channel name to a 2-D float32 array (rows top-down, all the same shape)."""
    write_exr(path, planes)


def read(path):
    """The float planes of an uncompressed scan-line file: {name: 2-D float32 array, rows top-down}."""
    channels, planes, _, _ = read_exr_samples(path)
    assert all(kind == "float" for _, kind in channels), "only float channels are read"
    return planes
