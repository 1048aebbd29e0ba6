// Python class VideoDecoder over video_decoder.
#include <boost/python.hpp>

#include <boost/make_shared.hpp>

#include "base/utf8.h"
#include "module/image/kalvo_image.h"
#include "module/video/py_kalvo_video_exports.h"
#include "module/video/video_decoder.h"

namespace bp = boost::python;

namespace {

boost::shared_ptr<video_decoder> new_decoder(const std::wstring& filename) {
    return boost::make_shared<video_decoder>(quelmar::strings::to_utf8(filename));
}

bp::object timecode(const video_decoder& decoder) {
    const boost::optional<kalvo_timecode> value = decoder.get_timecode();
    return value ? bp::object(*value) : bp::object();
}

}  // namespace

void export_video_decoder() {
    const char* const class_doc = "Decodes the frames of the first video stream of a file into images.";
    const char* const init_doc =
        "Create a VideoDecoder to decode the specified file.\n\n"
        ":param filename: The path of the video to decode.\n"
        ":type filename: str\n\n"
        "Example::\n\n"
        "    decoder = Kalvo.VideoDecoder(\"movie.mov\")\n";
    const char* const next_doc =
        "Decodes a frame from the video and returns it by reference\nthrough the image argument.\n\n"
        "The image is resized to the size of the video frame. A boolean\n"
        "is returned to tell whether decoding succeeded.\n\n"
        ":param image: The image that receives the decoded frame.\n"
        ":type image: Kalvo.Image\n\n"
        "Example::\n\n"
        "    decoder = Kalvo.VideoDecoder(\"movie.mov\")\n"
        "    image = Kalvo.Image()\n"
        "    while decoder.DecodeNextFrame(image):\n"
        "        pass\n";
    const char* const frame_doc =
        "Decodes a specified frame from the video and returns it by\nreference through the image argument.\n\n"
        "The image is resized to the size of the video frame. A boolean\n"
        "is returned to tell whether decoding succeeded.\n\n"
        ":param frameNumber: The frame to decode.\n"
        ":type frameNumber: int\n"
        ":param image: The image that receives the decoded frame.\n"
        ":type image: Kalvo.Image\n\n"
        "Example::\n\n"
        "    decoder = Kalvo.VideoDecoder(\"movie.mov\")\n"
        "    image = Kalvo.Image()\n"
        "    decoder.DecodeFrame(0, image)\n";

    bp::class_<video_decoder, boost::shared_ptr<video_decoder>, boost::noncopyable>("VideoDecoder", class_doc,
                                                                                    bp::no_init)
        .def("__init__", bp::make_constructor(&new_decoder, bp::default_call_policies(), (bp::arg("filename"))),
             init_doc)
        .add_property("width", &video_decoder::get_width, "The width of a video frame.")
        .add_property("height", &video_decoder::get_height, "The height of a video frame.")
        .add_property("fps", &video_decoder::get_fps, "The average frame rate of the video.")
        .add_property("timecode", &timecode, "The timecode embedded in the video.")
        .def("DecodeNextFrame", &video_decoder::decode_next_frame, (bp::arg("image")), next_doc)
        .def("DecodeFrame", &video_decoder::decode_frame, (bp::arg("frameNumber"), bp::arg("image")), frame_doc);
}
