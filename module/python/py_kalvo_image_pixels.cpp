/*
 * Exports an image's pixels as a Python bytes object and holds the help texts of the pixel and
 * anaglyph calls. The export lends image_argb32::write a callback that allocates the bytes object
 * once the size is known, so the pixels go straight into Python's memory with no buffer in
 * between. The other operations appear here as text alone.
 */
#include "module/python/py_kalvo_image_pixels.h"

#include <cstdint>

#include "module/image/image_argb32.h"

namespace bp = boost::python;

namespace py_kalvo_image {

bp::object to_bytes(const kalvo_image& image) {
    // Declared outside the callback so that it owns the buffer while write fills it through a raw
    // pointer. If write throws, its destructor releases the bytes object.
    bp::object bytes;
    image_argb32::write(image, [&bytes](std::size_t size) {
        // Below 2^62 bytes (two int sides), so the length fits Py_ssize_t.
        PyObject* made = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size));
        // A null result means Python has already set MemoryError; this throws a C++ exception that
        // leaves through write and carries that error to the caller.
        if (made == nullptr) bp::throw_error_already_set();
        // The handle takes over the new reference, so no extra decref is needed.
        bytes = bp::object(bp::handle<>(made));
        // Bytes are immutable once shared; writing into them is allowed here because no other code
        // has seen the object yet. Its contents start uninitialised.
        return reinterpret_cast<uint8_t*>(PyBytes_AS_STRING(made));
    });
    return bytes;
}

// For 'PS', a left pixel (0.8, 0.2, 0.1) and a right pixel (0.3, 0.5, 0.6) give (0.8, 0.5, 0.6).
const char* const anaglyph_doc =
    "Returns an anaglyph of the specified type created from the two\n"
    "left/right input images.\n\n"
    "The result is a red-cyan image over both images' data windows, with\n"
    "the left image's windows and file channel map. Its alpha is the\n"
    "larger of the two alphas, 1 when only one image has alpha, and absent\n"
    "when neither has.\n\n"
    ":param leftImage: the left-eye Kalvo.Image, with R, G and B channels.\n"
    ":param rightImage: the right-eye Kalvo.Image, with R, G and B channels\n"
    "    and the same display window as leftImage.\n"
    ":param anaglyphType: a string, 'LSA' (least-squares projection of\n"
    "    both eyes' colours) or 'PS' (red from the left image, green and\n"
    "    blue from the right), in any letter case.\n"
    ":returns: a new Kalvo.Image.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    left = Kalvo.Image.ReadFromFile('/path/to/left.exr')\n"
    "    right = Kalvo.Image.ReadFromFile('/path/to/right.exr')\n"
    "    stereo = Kalvo.Image.Anaglyph(left, right, 'LSA')\n"
    "    print stereo.width\n";

// With gamma 2.2, 0.5 becomes about 0.218 and -0.5 about -0.218; taking the power of the magnitude
// avoids a fractional power of a negative number.
const char* const apply_gamma_doc =
    "Apply the specified gamma correction to the image.\n\n"
    "Each value v of the R, G and B channels becomes v ** gamma (a negative\n"
    "value -(-v) ** gamma); channels the image lacks are skipped, alpha and\n"
    "other channels are not changed. The exponent is gamma itself: 2.2\n"
    "darkens mid-tones, 1 / 2.2 brightens them.\n\n"
    ":param gamma: the exponent, a float of at least 0.\n"
    ":returns: None\n\n"
    ".. versionadded:: 1.1\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.ReadFromFile('/path/to/image.exr')\n"
    "    image.ApplyGamma(1.0 / 2.2)\n"
    "    print 'done'\n";

// (0.8, 0.4, 0.2) with alpha 0.5 becomes (0.4, 0.2, 0.1).
const char* const premultiply_doc =
    "Premultiply the image's R, G, and B channels by the A (alpha)\n"
    "channel.\n\n"
    "The image needs R, G and B channels; without an A channel nothing\n"
    "changes. Values are not clamped.\n\n"
    ":returns: None\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.ReadFromFile('/path/to/image.png')\n"
    "    image.Premultiply()\n"
    "    print 'done'\n";

// Alpha 0 is left out because it cannot be divided by. Premultiplying has already turned such a
// colour to 0, so a round trip does not bring it back.
const char* const unpremultiply_doc =
    "Reverse the effects of Premultiply:  unpremultiply the image's\n"
    "R, G, and B channels by the A (alpha) channel.\n\n"
    "Pixels whose alpha is 0 keep their colour. The image needs R, G and B\n"
    "channels; without an A channel nothing changes.\n\n"
    ":returns: None\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.ReadFromFile('/path/to/image.exr')\n"
    "    image.Unpremultiply()\n"
    "    print 'done'\n";

// Truncation makes 0.5 into 127, from 127.5. Opaque (1.0, 0.5, 0.0) is stored as the bytes 0, 127,
// 255, 255. The 4x2 example prints 32.
const char* const to_bytes_doc =
    "Get an ARGB32 string representing the image.\n\n"
    "The display window is exported as width * height * 4 bytes, rows from\n"
    "the top down, each pixel as the bytes blue, green, red, alpha (a\n"
    "32-bit ARGB value in little-endian order), as user-interface toolkits\n"
    "take it. Values are clamped to [0, 1] and scaled by 255 with\n"
    "truncation; pixels outside the data window are 0, and without an A\n"
    "channel every alpha byte is 255. The image needs R, G and B channels.\n\n"
    ":returns: a new bytes object.\n\n"
    ".. versionadded:: 1.5\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(4, 2)\n"
    "    print len(image.ToBytes())\n";

}  // namespace py_kalvo_image
