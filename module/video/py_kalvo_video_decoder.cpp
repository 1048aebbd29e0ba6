// Python class VideoDecoder over video_decoder.
#include <boost/python.hpp>

#include <cstdint>
#include <mutex>
#include <string>

#include "base/utf8.h"
#include "module/image/kalvo_image.h"
#include "module/python/gil_release.h"
#include "module/video/py_kalvo_video_exports.h"
#include "module/video/video_decoder.h"

namespace bp = boost::python;

namespace {

// The decoder of a Python VideoDecoder. Its calls run without the interpreter lock, since FFmpeg's
// threads may take it to log; the mutex lets one Python thread at a time in.
class py_video_decoder : public video_decoder {
public:
    // Runs the base constructor, which new_decoder calls with the interpreter lock released.
    explicit py_video_decoder(const std::string& filename) : video_decoder(filename) {}
    // Public because the free functions below pass it to call_without_gil.
    std::mutex mutex;
};

boost::shared_ptr<py_video_decoder> new_decoder(const std::wstring& filename) {
    // Converted while the interpreter lock is still held, so that the block below works on a plain
    // C++ string.
    const std::string name = quelmar::strings::to_utf8(filename);
    // Carries the decoder out of the block: the lock is released only for the construction, and is
    // held again when the shared_ptr is made. If the constructor throws, this stays null and the
    // exception leaves through the end of the block.
    py_video_decoder* decoder = nullptr;
    {
        const gil_release released;
        decoder = new py_video_decoder(name);
    }
    // Python drops its last reference with the interpreter lock held, so the deleter releases the
    // lock around the destruction. The shared_ptr also calls it if its own allocation fails, so
    // the decoder has an owner from here on.
    return boost::shared_ptr<py_video_decoder>(decoder, &delete_without_gil<py_video_decoder>);
}

int width(py_video_decoder& decoder) {
    // Even a plain property read takes the mutex, so it waits while another Python thread is
    // decoding with the same decoder. The lambda may capture by reference because its result is
    // returned from this very call.
    return call_without_gil(decoder.mutex, [&] { return decoder.get_width(); });
}

int height(py_video_decoder& decoder) {
    return call_without_gil(decoder.mutex, [&] { return decoder.get_height(); });
}

double fps(py_video_decoder& decoder) {
    return call_without_gil(decoder.mutex, [&] { return decoder.get_fps(); });
}

bp::object timecode(py_video_decoder& decoder) {
    // Held as a C++ value first: the Python object is made on the next line, after the call has
    // returned with the interpreter lock held again.
    const boost::optional<kalvo_timecode> value =
        call_without_gil(decoder.mutex, [&] { return decoder.get_timecode(); });
    // A video without a timecode gives None.
    return value ? bp::object(*value) : bp::object();
}

bool decode_next_frame(py_video_decoder& decoder, kalvo_image& image) {
    // The image is filled in place through the reference; the bool goes back to Python, where
    // false ends a loop such as the one in the docstring.
    return call_without_gil(decoder.mutex, [&] { return decoder.decode_next_frame(image); });
}

bool decode_frame(py_video_decoder& decoder, uint64_t frame_number, kalvo_image& image) {
    // The frame number is unsigned, so a negative Python int already fails in the argument
    // conversion and never gets here.
    return call_without_gil(decoder.mutex, [&] { return decoder.decode_frame(frame_number, image); });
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

    // The holder type matches what new_decoder returns, which keeps its special deleter with the
    // instance. The class is noncopyable since a mutex cannot be copied. no_init stops
    // Boost.Python from generating a constructor, leaving the __init__ below, and the properties
    // have getters only, so assigning to them fails in Python.
    bp::class_<py_video_decoder, boost::shared_ptr<py_video_decoder>, boost::noncopyable>("VideoDecoder", class_doc,
                                                                                          bp::no_init)
        .def("__init__", bp::make_constructor(&new_decoder, bp::default_call_policies(), (bp::arg("filename"))),
             init_doc)
        .add_property("width", &width, "The width of a video frame.")
        .add_property("height", &height, "The height of a video frame.")
        .add_property("fps", &fps, "The average frame rate of the video.")
        .add_property("timecode", &timecode, "The timecode embedded in the video.")
        .def("DecodeNextFrame", &decode_next_frame, (bp::arg("image")), next_doc)
        .def("DecodeFrame", &decode_frame, (bp::arg("frameNumber"), bp::arg("image")), frame_doc);
}
