// Python class VideoEncoder over video_encoder, with its raw constructor.
#include <boost/python.hpp>
#include <boost/python/raw_function.hpp>

#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "module/image/kalvo_image.h"
#include "module/python/gil_release.h"
#include "module/video/frame_rate_conversion.h"
#include "module/video/py_kalvo_raw_parameter_parser.h"
#include "module/video/py_kalvo_video_encoder.h"
#include "module/video/video_encoder.h"

namespace bp = boost::python;

namespace {

// The encoder of a Python VideoEncoder. Its calls run without the interpreter lock, since FFmpeg's
// threads may take it to log; the mutex lets one Python thread at a time in.
class py_video_encoder : public video_encoder {
public:
    // Shared by the encode and finalize functions below, so a finalize from one thread waits for a
    // frame being encoded by another.
    std::mutex mutex;
};

// An int of a Python object, none when it is no int or does not fit.
boost::optional<int> int_of(const bp::object& value) {
    const bp::extract<int> converted(value);
    // Looks at the type only; the range shows up in the conversion below.
    if (!converted.check()) return boost::none;
    try {
        return converted();
    } catch (const bp::error_already_set&) {
        // Called for its side effect: it clears the pending Python error, which would otherwise
        // surface in a later, unrelated call. The text is dropped because the callers have
        // messages of their own.
        take_python_error_text();
        return boost::none;
    } catch (const std::exception&) {
        return boost::none;  // out of the int range
    }
}

int fraction_part(const bp::object& fps, const char* name) {
    const boost::optional<int> part = int_of(fps.attr(name));
    // Also reached when the attribute is an integer too large for an int, as in Fraction(2**40,
    // 3).
    if (!part) throw std::runtime_error(std::string("Could not get integer from fps ") + name + ".");
    return *part;
}

// A Fraction or int (both have numerator and denominator), another integer-like object, or a float.
boost::rational<int> fps_from_python(const bp::object& fps) {
    // The attributes are tested instead of the type: a Fraction(30000, 1001) gives 30000/1001 and
    // a plain 25 gives 25/1. A Python float has neither attribute and goes on to the tests below.
    if (PyObject_HasAttrString(fps.ptr(), "numerator") && PyObject_HasAttrString(fps.ptr(), "denominator")) {
        const int numerator = fraction_part(fps, "numerator");
        const int denominator = fraction_part(fps, "denominator");
        return frame_rate_conversion::from_fraction(numerator, denominator);
    }
    // Tried before the float conversion so that a whole number stays exact and does not pass
    // through the approximation.
    if (const auto whole = int_of(fps)) return frame_rate_conversion::from_integer(*whole);
    const bp::extract<double> real(fps);
    if (!real.check()) throw std::runtime_error("Could not interpret fps.");
    return frame_rate_conversion::from_double(real());
}

boost::optional<int> kbit_rate_from_python(const boost::optional<bp::object>& value) {
    // An explicit None means the same as leaving the parameter out, which is why the caller reads
    // it with get and not with get_cvt<int>.
    if (!value || value->is_none()) return boost::none;
    const boost::optional<int> rate = int_of(*value);
    if (!rate) throw std::runtime_error("Error: kbitRate parameter must be of type integer or None");
    return rate;
}

// Truncated toward zero; a value without an int (NaN, infinities, beyond 32 bits) is refused.
boost::optional<int> quality_from_python(const boost::optional<double>& value) {
    if (!value) return boost::none;
    // Written as a negated "less than" so that NaN, for which every comparison is false, is
    // refused too. The cast below is undefined for values an int cannot hold; 85.9 becomes 85.
    if (!(std::fabs(*value) < 2147483648.0))
        throw std::runtime_error("Error in quality parameter: value " + std::to_string(*value) +
                                 " is out of range, must be within 0 to 100");
    return static_cast<int>(*value);
}

// Reads the parameters in their fixed order, refuses leftovers and missing or conflicting ones,
// then opens the encoder.
boost::shared_ptr<py_video_encoder> py_create_general(const bp::tuple& args, const bp::dict& kwargs) {
    // The tuple comes without self, so position 0 is the filename.
    raw_parameter_parser parser(args, kwargs);
    const auto filename = parser.get_cvt<std::wstring>(0, "filename");
    boost::rational<int> fps(24, 1);
    // Read as a raw object because several Python types are accepted. Only a missing argument
    // keeps 24/1; an explicit None reaches fps_from_python and is refused there.
    if (const auto value = parser.get(1, "fps")) fps = fps_from_python(*value);
    const auto width = parser.get_cvt<int>(2, "width");
    const auto height = parser.get_cvt<int>(3, "height");
    const boost::optional<int> kbit_rate = kbit_rate_from_python(parser.get(4, "kbitRate"));
    const auto codec = parser.get_cvt<std::string>(5, "codec");
    const auto audio_filename = parser.get_cvt<std::wstring>(6, "audioFilename");
    const auto audio_delay = parser.get_cvt<int>(7, "audioDelay");
    // Position -1 makes quality keyword-only, so the ninth positional argument, index 8, is the
    // timecode and not the quality.
    boost::optional<int> quality = quality_from_python(parser.get_cvt<double>(-1, "quality"));
    const auto timecode = parser.get_cvt<kalvo_timecode>(8, "timecode");

    // Must follow the last read above, since whatever is still pending now counts as unknown. With
    // ten positional arguments, indexes 0 to 8 have been read and index 9 is reported as argument
    // number 10.
    if (const auto position = parser.first_pending_position())
        throw std::runtime_error("Too many positional arguments at argument number: " + std::to_string(*position + 1));
    if (const auto keyword = parser.first_pending_keyword())
        throw std::runtime_error("Unknown keyword argument: " + *keyword);
    // Comes after the leftover tests, so a misspelt filename keyword is reported as unknown and
    // not as missing.
    if (!filename) throw std::runtime_error("Missing required parameter: 'filename'.");
    if (kbit_rate && quality) throw std::runtime_error("Only one of 'kbitRate' or 'quality' can be specified.");
    // From here on exactly one of the two is set: the line above refused both, and this fills in a
    // quality when neither was given.
    if (!kbit_rate && !quality) quality = 85;

    // Takes the finished encoder out of the block, as the interpreter lock is held again once the
    // block ends.
    py_video_encoder* opened = nullptr;
    {
        // A failed set-up destroys the encoder here too, still without the lock.
        const gil_release released;
        // Declared after the lock release, so when an exception unwinds the block the encoder is
        // destroyed first and the lock is taken back afterwards.
        auto encoder = std::make_unique<py_video_encoder>();
        // The arguments are C++ values converted above, so no Python object is touched here except
        // through them being copies already. Absent ones get the defaults that the docstring
        // lists; an empty audio filename stands for no audio.
        encoder->initialize_encoder(*filename, fps, width.value_or(640), height.value_or(480), kbit_rate, quality,
                                    codec.value_or("MJPEG"), audio_filename.value_or(L""), audio_delay.value_or(0),
                                    timecode);
        // Gives up ownership only after the set-up succeeded; the shared_ptr below takes over.
        opened = encoder.release();
    }
    // The deleter releases the interpreter lock again when Python drops the encoder.
    return boost::shared_ptr<py_video_encoder>(opened, &delete_without_gil<py_video_encoder>);
}

void encode_next_frame(py_video_encoder& encoder, const kalvo_image& image) {
    // An exception thrown by the encoder passes through to Boost.Python, which raises it as a
    // Python error.
    call_without_gil(encoder.mutex, [&] { encoder.encode_next_frame(image); });
}

void finalize_encoding(py_video_encoder& encoder) {
    call_without_gil(encoder.mutex, [&] { encoder.finalize_encoding(); });
}

// __init__(self, *args, **kwargs): hands the arguments without self to the constructor that
// installs the encoder in the instance.
struct raw_constructor {
    // The Python callable made from py_create_general, which expects self, a tuple and a dict.
    bp::object constructor;
    bp::object operator()(const bp::tuple& args, const bp::dict& kwargs) const {
        // VideoEncoder("a.mov", 25) arrives as (self, "a.mov", 25) and is passed on as self,
        // ("a.mov", 25) and the keywords. The tuple and dict go in as two ordinary arguments and
        // are not unpacked, so the parser can see them whole.
        return constructor(bp::object(args[0]), bp::tuple(args.slice(1, bp::_)), kwargs);
    }
};

const char* const init_doc =
    "__init__( (object)arg1, (str)filename [, (object)fps=24 [, (int)width=640 [, (int)height=480 "
    "[, (int)kbitRate=None [, (str)codec='MJPEG' [, (str)audioFilename='' [, (int)audioDelay=0]]]]]]] ) -> None"
    "[, (TimeCode)timecode=None\n\n"
    "Create a VideoEncoder.\n\n"
    "Constructor Arguments:\n\n"
    "    filename: where the video file is saved.\n"
    "    fps: the frame rate, an integer, float or Fraction (default 24).\n"
    "    width: the width of the video (default 640).\n"
    "    height: the height of the video (default 480).\n"
    "    kbitRate: the bit rate in kbit per second (default None, which corresponds to\n"
    "        quality = 85). Only one of kbitRate or quality can be specified.\n"
    "    codec: the video codec (default 'MJPEG'). Valid values are 'MPEG4', 'MJPEG', 'H264',\n"
    "        'DNxHD', 'RAWVIDEO'.\n"
    "    audioFilename: an audio file, or a video file with an audio track; an empty string\n"
    "        for none (default '').\n"
    "    audioDelay: the delay applied to the audio, in frames (default 0).\n"
    "    timecode: a :class:`Kalvo.Timecode` embedded in the video (default None).\n\n"
    "Named arguments:\n\n"
    "    quality: an integer in [0..100], greater is better. Only one of quality or kbitRate\n"
    "        can be specified.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    from fractions import Fraction\n"
    "    encoder = Kalvo.VideoEncoder('/path/to/video.mov')\n"
    "    encoder = Kalvo.VideoEncoder('/path/to/video.mov', 25, 1920, 1080)\n"
    "    encoder = Kalvo.VideoEncoder('/path/to/video.mov', audioFilename='/path/to/audio.wav')\n"
    "    encoder = Kalvo.VideoEncoder('/path/to/video.mov', quality=80, codec='H264')\n"
    "    encoder = Kalvo.VideoEncoder('/path/to/video.avi', Fraction(30000, 1001), 800, 600, 5120, \"MJPEG\")\n";

const char* const encode_doc =
    "EncodeNextFrame( image )\n\n"
    "Encodes a given :class:`Kalvo.Image` as the next frame in the\nvideo.\n\n"
    ":param image: the image to encode.\n"
    ":type image: :class:`Kalvo.Image`\n\n"
    "Example::\n\n"
    "    encoder.EncodeNextFrame(image)\n";

const char* const finalize_doc =
    "Finalizes the encoding process, completing the video."
    "Arguments: (none)\n\n"
    "Example::\n\n"
    "    encoder.FinalizeEncoding()\n";

}  // namespace

void export_video_encoder() {
    // no_init keeps Boost.Python from generating a constructor; the __init__ defined below is the
    // one that scripts reach.
    bp::class_<py_video_encoder, boost::noncopyable> encoder("VideoEncoder", bp::no_init);
    {
        // The raw constructor's generated signature (tuple, dict) says nothing: its docstring has its own.
        const bp::docstring_options own_signature(true, false, false);
        // raw_function collects the arguments into a tuple and a dict without checking them, which
        // leaves names, types and counts to py_create_general. make_constructor makes the returned
        // shared_ptr the holder inside the instance.
        encoder.def("__init__", bp::raw_function(raw_constructor{bp::make_constructor(&py_create_general)}),
                    init_doc);
    }
    // Defined after the block, where the destroyed docstring_options has restored the previous
    // settings, so these two get their docstrings in the usual form.
    encoder.def("EncodeNextFrame", &encode_next_frame, (bp::arg("image")), encode_doc)
        .def("FinalizeEncoding", &finalize_encoding, finalize_doc);
}
