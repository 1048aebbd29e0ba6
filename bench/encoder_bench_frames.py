"""Source frames shared by the encoder benchmarks: moving test pictures with grain as PNG files,
loaded Kalvo Images and one raw RGB file for the ffmpeg CLI, and a quiet run of the timings."""
import contextlib
import copy
import os
import subprocess

import Kalvo


def make_frames(width, height, fps, count):
    """Writes src01.png ... and frames.rgb in the current folder; returns the Images, loaded."""
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=%dx%d:rate=%d" % (width, height, fps),
                    "-vf", "noise=alls=12:allf=t", "-frames:v", str(count), "src%02d.png"], check=True)
    subprocess.run(["ffmpeg", "-v", "error", "-i", "src%02d.png", "-f", "rawvideo", "-pix_fmt", "rgb24",
                    "frames.rgb"], check=True)
    images = []
    for i in range(1, count + 1):
        image = Kalvo.Image.ReadFromFile("src%02d.png" % i)
        copy.deepcopy(image)  # loads the pixels before the clock starts
        images.append(image)
    return images


def encode_images(name, fps, width, height, images, frames, **settings):
    """VideoEncoder writing `frames` frames that cycle through the images."""
    encoder = Kalvo.VideoEncoder(name, fps, width, height, **settings)
    for i in range(frames):
        encoder.EncodeNextFrame(images[i % len(images)])
    encoder.FinalizeEncoding()


def ffmpeg_raw_input(width, height, fps, loops):
    """The ffmpeg CLI's arguments up to its input: frames.rgb read `loops` times."""
    return ["ffmpeg", "-v", "error", "-y", "-stream_loop", str(loops - 1), "-f", "rawvideo", "-pix_fmt", "rgb24",
            "-s", "%dx%d" % (width, height), "-r", str(fps), "-i", "frames.rgb"]


@contextlib.contextmanager
def quiet_output():
    """Standard output and error to /dev/null: Kalvo prints FFmpeg's stream description there."""
    with open(os.devnull, "w") as quiet:
        saved = os.dup(1), os.dup(2)
        os.dup2(quiet.fileno(), 1)
        os.dup2(quiet.fileno(), 2)
        try:
            yield
        finally:
            os.dup2(saved[0], 1)
            os.dup2(saved[1], 2)
