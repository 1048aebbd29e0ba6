"""A short tour of Kalvo's main job."""
import Kalvo

print(Kalvo.LibraryInfo.Description())
print(Kalvo.LibraryInfo.About())
