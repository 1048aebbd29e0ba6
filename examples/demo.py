"""A short tour of Kalvo's main job."""
import copy

import Kalvo

print(Kalvo.LibraryInfo.Description())
print(Kalvo.LibraryInfo.About())

# Images are created lazily: no pixel memory is taken until an operation needs the pixels.
image = Kalvo.Image.CreateImage(1920, 1080, ["R", "G", "B", "A"])
print("Created a %d x %d image with alpha: %s" % (image.width, image.height, image.HasChannel("A")))
duplicate = copy.deepcopy(image)
print("Its deep copy is equal: %s" % (duplicate == image))
