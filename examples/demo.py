"""A short tour of Kalvo's main job."""
import copy
import os
import shutil
import tempfile

import Kalvo

print(Kalvo.LibraryInfo.Description())
print(Kalvo.LibraryInfo.About())

# Images are created lazily: no pixel memory is taken until an operation needs the pixels.
image = Kalvo.Image.CreateImage(1920, 1080, ["R", "G", "B", "A"])
print("Created a %d x %d image with alpha: %s" % (image.width, image.height, image.HasChannel("A")))
duplicate = copy.deepcopy(image)
print("Its deep copy is equal: %s" % (duplicate == image))

# Write it and read it back; the file format follows the extension.
folder = tempfile.mkdtemp(prefix="kalvo-demo-")
written = Kalvo.ImageInfo()
written.compression = "zip"
written.timecode = Kalvo.Timecode("10:00:00:00")
try:
    for name in ["frame.exr", "frame.png"]:
        path = os.path.join(folder, name)
        image.WriteToFile(path, written)
        info = Kalvo.ImageInfo()
        back = Kalvo.Image.ReadFromFile(path, info)
        print("Read %s back: %d x %d, compression %s, timecode %s, equal: %s"
              % (name, back.width, back.height, info.compression, info.timecode, back == image))

    # Resize to a new frame, put a caption made from text in its bottom-left corner, write it.
    image.Resize(1280, 720, "fit")
    caption = Kalvo.Image.CreateAnnotation("Shot 010  v003", Kalvo.AnnotationInfo())
    image.CompositeWithPositionAndAnchor(caption, 0.02, 0.02, Kalvo.Anchor.SouthWest,
                                         Kalvo.CompositeOperator.OverCompositeOp)
    path = os.path.join(folder, "captioned.png")
    image.WriteToFile(path)
    print("Wrote a %d x %d frame with a %d x %d caption to %s"
          % (image.width, image.height, caption.width, caption.height, os.path.basename(path)))
finally:
    shutil.rmtree(folder)

# The end of the main road: a few frames encoded to an H.264 QuickTime movie with a start
# timecode, then read back by the module's own decoder.
folder = tempfile.mkdtemp(prefix="kalvo-demo-video-")
try:
    movie = os.path.join(folder, "shot.mov")
    encoder = Kalvo.VideoEncoder(movie, 25, 640, 360, codec="H264", quality=85,
                                 timecode=Kalvo.Timecode("10:00:00:00"))
    for _ in range(5):
        encoder.EncodeNextFrame(Kalvo.Image.CreateImage(640, 360, ["R", "G", "B"]))
    encoder.FinalizeEncoding()
    decoder = Kalvo.VideoDecoder(movie)
    frame = Kalvo.Image.CreateImage(1, 1)
    frames = 0
    while decoder.DecodeNextFrame(frame):
        frames += 1
    print("Read shot.mov back: %d x %d at %s fps, timecode %s, %d frames"
          % (decoder.width, decoder.height, decoder.fps, decoder.timecode, frames))
finally:
    shutil.rmtree(folder)
