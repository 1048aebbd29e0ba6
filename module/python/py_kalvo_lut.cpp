// Python class LUT over the colour look-up tables.
#include <boost/python.hpp>

#include <array>
#include <stdexcept>
#include <string>

#include "module/colour/kalvo_asc_cdl_lut.h"
#include "module/colour/kalvo_base_ocio_lut.h"
#include "module/colour/kalvo_ocio_file_lut.h"
#include "module/colour/kalvo_ocio_lut.h"
#include "module/colour/kalvo_triple_lut.h"
#include "module/colour/lut_factories.h"
#include "module/image/kalvo_image.h"
#include "module/python/py_kalvo_exports.h"

namespace bp = boost::python;

namespace py_kalvo_lut {

// The clone is a new object whose ownership passes to Python through the manage_new_object policy
// in export_lut. The memo dict comes from copy.deepcopy and is not used.
kalvo_base_lut* deep_copy(const kalvo_base_lut& lut, const bp::dict&) { return lut.clone(); }

// Taking a reference lets the binding refuse None with its TypeError.
void apply(kalvo_base_lut& lut, kalvo_image& image) { lut.apply_lut(&image); }

// Hands a new object to Python, as deep_copy does. An exception from create_inverse passes through
// and reaches Python as an error, as the note on the ASC CDL table describes.
kalvo_base_lut* inverse(kalvo_base_lut& lut) { return lut.create_inverse(); }

// Like the other creators here, returns a pointer to the base class, which is the type registered
// as LUT; a derived pointer type would have no Python class of its own to wrap it. CreateCineon()
// without arguments arrives with 95 and 685 converted to float.
kalvo_base_lut* create_cineon_lut(float black_level, float white_level) {
    return kalvo_lut_factories::create_cineon_lut(black_level, white_level);
}
kalvo_base_lut* create_alexa_v3_log_c() { return kalvo_lut_factories::create_alexa_v3_log_c(); }
kalvo_base_lut* create_srgb_lut() { return kalvo_lut_factories::create_srgb_lut(); }
kalvo_base_lut* create_rec709_lut() { return kalvo_lut_factories::create_rec709_lut(); }
// Unlike the Cineon levels, gamma is registered without a default, so a call that leaves it out is
// refused before reaching this function.
kalvo_base_lut* create_gamma_lut(float gamma) { return kalvo_lut_factories::create_gamma_lut(gamma); }

// The length of slope, offset or power, which must be 3.
void check_three(const bp::object& values, const char* name) {
    // An object without a length, such as a number or a generator, raises TypeError here. Only the
    // length is looked at: the string 'abc' passes and fails later, in three_floats.
    const Py_ssize_t count = bp::len(values);
    if (count != 3) {
        // Two slope values give "The slope has the wrong number of elements.  Got 2, but expected
        // 3 instead.", which Boost.Python turns into a RuntimeError.
        throw std::runtime_error(std::string("The ") + name + " has the wrong number of elements.  Got " +
                                 std::to_string(count) + ", but expected 3 instead.");
    }
}

// Three floats from any object with a length of 3 and integer indexing.
std::array<float, 3> three_floats(const bp::object& values) {
    // The trailing () does the conversion and raises TypeError for an element that is not a
    // number; integers are accepted. Braces evaluate from left to right, so the first bad element
    // is the one reported. A set has a length but no indexing, and so fails here.
    return {bp::extract<float>(values[0])(), bp::extract<float>(values[1])(), bp::extract<float>(values[2])()};
}

// Every length is checked before any element is read.
kalvo_base_lut* create_asc_cdl_lut(const bp::object& slope, const bp::object& offset, const bp::object& power,
                                   float saturation) {
    // When several lengths are wrong, the first in this order is reported. CreateASCCDL([1, 1],
    // ['a', 0, 0], [1, 1, 1]) complains of the slope's count, not of the 'a'.
    check_three(slope, "slope");
    check_three(offset, "offset");
    check_three(power, "power");
    // From here on the values are C++ floats, so changing the Python lists later has no effect on
    // the LUT.
    const std::array<float, 3> s = three_floats(slope);
    const std::array<float, 3> o = three_floats(offset);
    const std::array<float, 3> p = three_floats(power);
    return kalvo_lut_factories::create_asc_cdl_lut(s, o, p, saturation);
}

// Both parameters are strings, so swapped names still bind and ask for the opposite conversion.
kalvo_base_lut* create_ocio_lut(const std::string& color_space_in, const std::string& color_space_out) {
    return kalvo_ocio_lut::create_ocio_lut(color_space_in, color_space_out);
}

kalvo_base_lut* create_ocio_lut_from_file(const std::string& filename) {
    // The Python call takes a filename alone, so the direction is fixed here and a script cannot
    // choose it.
    return kalvo_ocio_file_lut::create_ocio_lut_from_file(filename, kalvo_lut_direction::unknown);
}

}  // namespace py_kalvo_lut

namespace {

// The class is registered without a constructor, so LUT() raises and the static functions
// described here are the way to get an instance.
const char* const lut_doc =
    "The Kalvo.LUT class contains Kalvo's methods for working with Color\n"
    "Look-Up Tables (LUT).\n\n"
    "Static functions are called on the class itself and create new LUT\n"
    "instances (for example Kalvo.LUT.CreateSRGB). Member functions are\n"
    "called on a LUT instance (for example Apply or Inverse).\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    lut = Kalvo.LUT.CreateSRGB()\n"
    "    image = Kalvo.Image.ReadFromFile('/path/to/image.exr')\n"
    "    lut.Apply(image)\n";

// As the image is changed in place, a second Apply works on values that are already transformed; a
// script that needs the original pixels has to keep a copy first.
const char* const apply_doc =
    "Transform a :class:`Kalvo.Image`'s color using this LUT.\n\n"
    "The R, G and B channels of the image are transformed in place; the\n"
    "other channels are left as they are.\n\n"
    ":param image: the Kalvo.Image to transform.\n"
    ":returns: None\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.ReadFromFile('/path/to/image.exr')\n"
    "    lut = Kalvo.LUT.CreateSRGB()\n"
    "    lut.Apply(image)\n";

// Chaining as in the example is the way to a Cineon-to-linear table, since CreateCineon itself
// builds the linear-to-Cineon direction.
const char* const inverse_doc =
    "Return a new LUT that performs the inverse operation of this\nLUT.\n\n"
    ":returns: a new Kalvo.LUT.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    cineonToLinear = Kalvo.LUT.CreateCineon().Inverse()\n";

// The defaults named here repeat the bp::arg values in export_lut; the two places must be changed
// together.
const char* const cineon_doc =
    "Return a new linear-to-Cineon LUT.\n\n"
    ":param blackLevel: optional integer in the range [0..1023], the Cineon\n"
    "    code value of black; defaults to 95.\n"
    ":param whiteLevel: optional integer in the range [0..1023], the Cineon\n"
    "    code value of white; defaults to 685.\n"
    ":returns: a new Kalvo.LUT.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    lut = Kalvo.LUT.CreateCineon(95, 685)\n";

const char* const alexa_doc =
    "Return a new linear-to-ALEXA V3 Log C LUT.\n\n"
    ":returns: a new Kalvo.LUT.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    lut = Kalvo.LUT.CreateAlexaV3LogC()\n";

const char* const srgb_doc =
    "Return a new linear-to-sRGB LUT.\n\n"
    ":returns: a new Kalvo.LUT.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    lut = Kalvo.LUT.CreateSRGB()\n";

const char* const rec709_doc =
    "Return a new linear-to-Rec. 709 LUT.\n\n"
    ":returns: a new Kalvo.LUT.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    lut = Kalvo.LUT.CreateRec709()\n";

const char* const gamma_doc =
    "Return a new linear-to-Gamma LUT.\n\n"
    ":param gamma: a float, the gamma to apply.\n"
    ":returns: a new Kalvo.LUT.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    lut = Kalvo.LUT.CreateGamma(2.2)\n";

// In the ASC CDL standard a channel becomes (in * slope + offset) ** power, and saturation
// follows. With the example's numbers and an input of 0.5, red gives 0.5 * 1.1 + 0.01 = 0.56,
// green 0.5 ** 1.2, about 0.435, and blue 0.45 - 0.01 = 0.44; the saturation of 0.8 then pulls the
// three towards their luma. A saturation of 1 leaves them as they are.
const char* const asc_cdl_doc =
    "Return a new linear-to-ASC-CDL LUT.\n\n"
    ".. versionadded:: 1.2\n\n"
    ":param slope: three floats greater than or equal to 0, for R, G and B.\n"
    ":param offset: three floats, for R, G and B.\n"
    ":param power: three floats strictly greater than 0, for R, G and B.\n"
    ":param saturation: optional float greater than or equal to 0; defaults\n"
    "    to 1.\n"
    ":returns: a new Kalvo.LUT.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    lut = Kalvo.LUT.CreateASCCDL([1.1, 1.0, 0.9], [0.01, 0.0, -0.01], [1.0, 1.2, 1.0], 0.8)\n\n"
    ".. note:: The inverse of an ASC CDL LUT is not computed: Inverse()\n"
    "    raises a RuntimeError.\n";

// The order decides between several configurations: with the OCIO variable set, a config.ocio in a
// directory of PATH is not reached.
const char* const set_config_doc =
    "Initialize OCIO to use the config.ocio file specified by path.\n\n"
    "Without a path, the OCIO environment variable is checked first, then\n"
    "the configurations distributed with Kalvo, and finally the directories\n"
    "of PATH are searched for one holding a config.ocio.\n\n"
    ".. versionadded:: 1.2\n\n"
    ":param path: optional path of a config.ocio file.\n"
    ":returns: None\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    Kalvo.LUT.SetOCIOConfig('/path/to/config.ocio')\n";

// Called on the class, not on an instance: the caches belong to OCIO rather than to one LUT.
const char* const clear_caches_doc =
    "Flush OCIO's cached contents of LUTs on disk, intermediate\nresults, etc.\n\n"
    ".. versionadded:: 1.2\n\n"
    ":returns: None\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    Kalvo.LUT.ClearOCIOCaches()\n\n"
    ".. note:: Calling this is normally not necessary.\n";

// The order of the names sets the direction: ('linear', 'Cineon') encodes, and the swapped pair
// decodes.
const char* const ocio_doc =
    "Return a new OCIO LUT for converting images from colorSpaceIn to\ncolorSpaceOut.\n\n"
    "Role names of the OCIO configuration may be used in place of color\n"
    "space names.\n\n"
    ".. versionadded:: 1.2\n\n"
    ":param colorSpaceIn: the name of the input color space, a string.\n"
    ":param colorSpaceOut: the name of the output color space, a string.\n"
    ":returns: a new Kalvo.LUT.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    lut = Kalvo.LUT.CreateOCIOProcessor('linear', 'Cineon')\n";

// A relative name depends on the OCIO configuration in use, so a script that relies on one should
// call SetOCIOConfig before this function.
const char* const ocio_file_doc =
    "Return a new OCIO LUT based on the specified file.\n\n"
    ".. versionadded:: 1.2\n\n"
    ":param filename: the LUT file with its path, absolute or relative to\n"
    "    the search paths of the OCIO configuration.\n"
    ":returns: a new Kalvo.LUT.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    lut = Kalvo.LUT.CreateOCIOProcessorFromFile('/path/to/lut.spi1d')\n\n"
    ".. note:: OpenColorIO's documentation lists the supported LUT file\n"
    "    formats.\n";

}  // namespace

void export_lut() {
    using new_lut = bp::return_value_policy<bp::manage_new_object>;
    using namespace py_kalvo_lut;

    // noncopyable keeps Boost.Python from registering a by-value conversion, so copies go through
    // clone. Python deletes instances through the base pointer, so derived tables rely on a
    // virtual destructor. Each staticmethod call must follow the def of the same name, because it
    // looks that name up in the class and rewraps it. SetOCIOConfig and ClearOCIOCaches create no
    // LUT and so carry no return policy.
    bp::class_<kalvo_base_lut, boost::noncopyable>("LUT", lut_doc, bp::no_init)
        .def("__deepcopy__", &deep_copy, new_lut(), (bp::arg("self"), bp::arg("memo")))
        .def("Apply", &apply, (bp::arg("self"), bp::arg("image")), apply_doc)
        .def("Inverse", &inverse, new_lut(), (bp::arg("self")), inverse_doc)
        .def("CreateCineon", &create_cineon_lut, new_lut(), (bp::arg("blackLevel") = 95, bp::arg("whiteLevel") = 685),
             cineon_doc)
        .staticmethod("CreateCineon")
        .def("CreateAlexaV3LogC", &create_alexa_v3_log_c, new_lut(), alexa_doc)
        .staticmethod("CreateAlexaV3LogC")
        .def("CreateSRGB", &create_srgb_lut, new_lut(), srgb_doc)
        .staticmethod("CreateSRGB")
        .def("CreateRec709", &create_rec709_lut, new_lut(), rec709_doc)
        .staticmethod("CreateRec709")
        .def("CreateGamma", &create_gamma_lut, new_lut(), (bp::arg("gamma")), gamma_doc)
        .staticmethod("CreateGamma")
        .def("CreateASCCDL", &create_asc_cdl_lut, new_lut(),
             (bp::arg("slope"), bp::arg("offset"), bp::arg("power"), bp::arg("saturation") = 1), asc_cdl_doc)
        .staticmethod("CreateASCCDL")
        .def("SetOCIOConfig", &kalvo_base_ocio_lut::set_ocio_config, (bp::arg("path") = std::wstring()), set_config_doc)
        .staticmethod("SetOCIOConfig")
        .def("ClearOCIOCaches", &kalvo_base_ocio_lut::clear_all_caches, clear_caches_doc)
        .staticmethod("ClearOCIOCaches")
        .def("CreateOCIOProcessor", &create_ocio_lut, new_lut(), (bp::arg("colorSpaceIn"), bp::arg("colorSpaceOut")),
             ocio_doc)
        .staticmethod("CreateOCIOProcessor")
        .def("CreateOCIOProcessorFromFile", &create_ocio_lut_from_file, new_lut(), (bp::arg("filename")), ocio_file_doc)
        .staticmethod("CreateOCIOProcessorFromFile");
}
