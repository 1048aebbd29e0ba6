"""Pixels in and out of the module through small uncompressed scan-line OpenEXR files."""
import os

import Kalvo

from exr_arrays import read_exr_header, read_exr_samples, write_plain_exr


def read_plain_exr(path, with_pixels=True):
    """(data window, display window, {channel: {(x, y): value}}) of an uncompressed scan-line file;
    the pixels only when with_pixels is set."""
    if not with_pixels:
        with open(path, "rb") as f:
            _, data_window, display_window, _ = read_exr_header(f.read())
        return data_window, display_window, None
    channels, planes, data_window, display_window = read_exr_samples(path)
    xmin, ymin = data_window[0], data_window[1]
    pixels = {name: {} for name, _ in channels}
    for row in range(data_window[3] - ymin + 1):
        for name, _ in channels:
            for x, value in enumerate(planes[name][row].tolist()):
                pixels[name][(xmin + x, ymin + row)] = value
    return data_window, display_window, pixels


def image_from(folder, name, data_window, display_window, value, channels="RGBA"):
    """A Kalvo image read from a float file whose every channel holds value(x, y)."""
    path = os.path.join(folder, name + "-in.exr")
    write_plain_exr(path, data_window, display_window, {c: "float" for c in channels}, value)
    return Kalvo.Image.ReadFromFile(path)


def pixels_of(image, folder, name="out", with_pixels=True):
    """(data window, display window, pixels) of the image as written uncompressed."""
    path = os.path.join(folder, name + ".exr")
    info = Kalvo.ImageInfo()
    info.compression = "none"
    image.WriteToFile(path, info)
    return read_plain_exr(path, with_pixels)
