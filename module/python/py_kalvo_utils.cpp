// Python enumerations CompositeOperator, Anchor and PositionalGravity and the value classes
// ColorRGBA, FontTypeMetric and AnnotationInfo.
#include <boost/python.hpp>

#include <Magick++.h>

#include "QuelmarImageLibrary/src/color_rgba_f.h"
#include "QuelmarImageLibrary/src/font_type_metric.h"
#include "module/image/anchor_type.h"
#include "module/image/annotation_info.h"
#include "module/python/py_kalvo_exports.h"

namespace bp = boost::python;

using py_kalvo_utils::annotation_info;
using quelmar_image::color_rgba_f;
using quelmar_image::imagemagick::font_type_metric;

namespace {

const char* const anchor_sentence =
    "This enum contains the different values that can be provided to\n"
    "functions that require positional anchor arguments.";

// The indented line is the body of the reStructuredText deprecation note and the blank line after
// it ends that note, so the text below reads as the ordinary description.
const char* const gravity_doc =
    ".. deprecated:: beta14\n"
    "    Please use :const:`Kalvo.Anchor` instead.\n\n"
    "This enum contains the different values that can be provided to\n"
    "functions that require positional gravity arguments.";

// Each enum_ creates a Python type in the current scope and registers conversions both ways, so a
// wrapped function with such a parameter accepts members of that type and refuses a plain int. A
// C++ enumerator that is not listed still converts to Python, but without a name, so a value that
// scripts must be able to name needs its own line here.
void export_enumerations() {
    using namespace MagickCore;
    // The values stay inside their enumeration: Kalvo.Anchor.Center, never Kalvo.Center.
    bp::enum_<CompositeOperator>("CompositeOperator",
                                 "This enum contains all the operators available when compositing\nimages.")
        .value("UndefinedCompositeOp", UndefinedCompositeOp)
        .value("OverCompositeOp", OverCompositeOp)
        .value("InCompositeOp", InCompositeOp)
        .value("OutCompositeOp", OutCompositeOp)
        .value("AtopCompositeOp", AtopCompositeOp)
        .value("XorCompositeOp", XorCompositeOp)
        .value("PlusCompositeOp", PlusCompositeOp)
        .value("MinusCompositeOp", MinusCompositeOp)
        .value("AddCompositeOp", AddCompositeOp)
        .value("SubtractCompositeOp", SubtractCompositeOp)
        .value("DifferenceCompositeOp", DifferenceCompositeOp)
        .value("MultiplyCompositeOp", MultiplyCompositeOp)
        .value("BumpmapCompositeOp", BumpmapCompositeOp)
        .value("CopyCompositeOp", CopyCompositeOp)
        .value("CopyRedCompositeOp", CopyRedCompositeOp)
        .value("CopyGreenCompositeOp", CopyGreenCompositeOp)
        .value("CopyBlueCompositeOp", CopyBlueCompositeOp)
        .value("CopyOpacityCompositeOp", CopyOpacityCompositeOp);

    using namespace py_kalvo_utils;
    // Both namespaces are open from here on, because the first using directive lasts to the end of
    // the function. An enumerator name declared in both would be ambiguous and would not compile.
    bp::enum_<AnchorType>("Anchor", anchor_sentence)
        .value("NorthWest", NorthWest)
        .value("North", North)
        .value("NorthEast", NorthEast)
        .value("West", West)
        .value("Center", Center)
        .value("East", East)
        .value("SouthWest", SouthWest)
        .value("South", South)
        .value("SouthEast", SouthEast);

    // The nine values stand for the same nine positions as those of Anchor, but the two are
    // separate Python types: a wrapped parameter of one type does not accept a member of the
    // other.
    bp::enum_<GravityType>("PositionalGravity", gravity_doc)
        .value("NorthWestGravity", NorthWestGravity)
        .value("NorthGravity", NorthGravity)
        .value("NorthEastGravity", NorthEastGravity)
        .value("WestGravity", WestGravity)
        .value("CenterGravity", CenterGravity)
        .value("EastGravity", EastGravity)
        .value("SouthWestGravity", SouthWestGravity)
        .value("SouthGravity", SouthGravity)
        .value("SouthEastGravity", SouthEastGravity);
}

// Python can construct a color with no arguments or with all four. The four may be given by name,
// as in ColorRGBA(R=1.0, G=0.5, B=0.0, A=1.0), but they have no defaults, so ColorRGBA(1.0, 0.5,
// 0.0) matches neither form and raises an error.
void export_color() {
    // The second template argument makes Python hold the object through a boost::shared_ptr, so
    // wrapped functions can take or return that pointer type as well as a plain reference.
    bp::class_<color_rgba_f, boost::shared_ptr<color_rgba_f>>(
        "ColorRGBA", "This class represents a color, in RGBA format.",
        bp::init<>("Creates a color whose four components are 0.0."))
        .def(bp::init<float, float, float, float>((bp::arg("R"), bp::arg("G"), bp::arg("B"), bp::arg("A")),
                                                  "Creates a color from its red, green, blue and alpha\n"
                                                  "components."))
        .add_property("R", &color_rgba_f::get_r, &color_rgba_f::set_r,
                      "Decimal value representing the red component. Normally between\n0.0 and 1.0.")
        .add_property("G", &color_rgba_f::get_g, &color_rgba_f::set_g,
                      "Decimal value representing the green component. Normally between\n0.0 and 1.0.")
        .add_property("B", &color_rgba_f::get_b, &color_rgba_f::set_b,
                      "Decimal value representing the blue component. Normally between\n0.0 and 1.0.")
        .add_property("A", &color_rgba_f::get_a, &color_rgba_f::set_a,
                      "Decimal value representing the alpha component. Normally between\n0.0 (transparent) "
                      "and 1.0 (opaque).");
}

// The properties have a getter and no setter, so assigning to one from Python raises
// AttributeError. The numbers are copied out: a value read earlier does not follow a later change
// of the metric.
void export_font_type_metric() {
    bp::class_<font_type_metric, boost::shared_ptr<font_type_metric>>(
        "FontTypeMetric", "A class to retrieve font and text properties for annotations.",
        bp::init<>("Creates a metric whose six values are 0.0."))
        .add_property("Ascent", bp::make_getter(&font_type_metric::ascent),
                      "The distance in pixels from the text baseline to the\n"
                      "highest grid coordinate used to place an outline point.")
        .add_property("Descent", bp::make_getter(&font_type_metric::descent),
                      "The distance in pixels from the baseline to the lowest grid\n"
                      "coordinate used to place an outline point. Always a negative\nvalue.")
        .add_property("TextHeight", bp::make_getter(&font_type_metric::text_height),
                      "The height in pixels of the text written, this does not include\nany padding.")
        .add_property("TextWidth", bp::make_getter(&font_type_metric::text_width),
                      "The width in pixels of the text written, this does not include\nany padding.")
        .add_property("BaselineOffset", bp::make_getter(&font_type_metric::baseline_offset),
                      "Offset in pixels from the bottom of the image to the baseline\n"
                      "used to write the text. Useful to align texts of different sizes\nand fonts.")
        .add_property("MaxHorizontalAdvance", bp::make_getter(&font_type_metric::max_horizontal_advance),
                      "Maximum horizontal advance in pixels.");
}

// Fields got by reference keep their AnnotationInfo alive and change it when changed.
template <class Field>
bp::object by_reference(Field annotation_info::*field) {
    // The result refers to the member itself, so info.Color.R = 0.5 changes the color inside info;
    // with a copy, the assignment would be lost with the temporary. It also means that after c =
    // info.Color, assigning another color to info.Color overwrites the object c refers to, and c
    // shows the new components.
    return bp::make_getter(field, bp::return_internal_reference<>());
}

// For fields whose type has no Python class of its own, such as numbers, booleans and strings.
template <class Field>
bp::object by_value(Field annotation_info::*field) {
    // The policy has to be spelled out for a class type such as std::string: the default of
    // make_getter would return an internal reference, which needs a registered Python class, and
    // reading the attribute would raise TypeError.
    return bp::make_getter(field, bp::return_value_policy<bp::return_by_value>());
}

// Fields whose type is exported above as a class (FontMetric, Color, BackgroundColor, ShadowColor)
// go through by_reference, the others through by_value; a new field should follow the same split.
// The setters assign to the member, so the object given by the script is not itself stored in the
// AnnotationInfo.
void export_annotation_info() {
    // The constructor without arguments is the sole one offered, so a script creates the defaults
    // first and then assigns the properties it wants changed; AnnotationInfo(PointSize=40) raises
    // an error.
    bp::class_<annotation_info, boost::shared_ptr<annotation_info>>(
        "AnnotationInfo", "A class that contains properties used for textual annotations.",
        bp::init<>("Creates the default settings: 32 points, the default font, no\n"
                   "padding, white text on a transparent background, no shadow."))
        .add_property("PointSize", by_value(&annotation_info::point_size),
                      bp::make_setter(&annotation_info::point_size),
                      "An integer value denoting the size of the font. Defaults to 32.")
        .add_property("FontType", by_value(&annotation_info::font_type), bp::make_setter(&annotation_info::font_type),
                      "A string value denoting the type of font to use. A font file\n"
                      "name or path. Defaults to Adobe's Source Sans Pro\n"
                      "(SourceSansPro-Regular.otf), found in MAGICK_FONT_PATH or\n"
                      "MAGICK_CONFIGURE_PATH, else through ImageMagick's own font list.")
        .add_property("FontMetric", by_reference(&annotation_info::font_metric),
                      bp::make_setter(&annotation_info::font_metric),
                      "A :class:`Kalvo.FontTypeMetric` object used to retrieve font and\n"
                      "text properties. Set when the annotation is created.")
        .add_property("Padding", by_value(&annotation_info::padding), bp::make_setter(&annotation_info::padding),
                      "A decimal value denoting the padding around the text. A fraction\n"
                      "of the point size; defaults to 0.0.")
        .add_property("Color", by_reference(&annotation_info::color), bp::make_setter(&annotation_info::color),
                      "A :class:`Kalvo.ColorRGBA` value denoting the color of the text.\nDefaults to white.")
        .add_property("BackgroundColor", by_reference(&annotation_info::background_color),
                      bp::make_setter(&annotation_info::background_color),
                      "A :class:`Kalvo.ColorRGBA` value denoting the background color.\n"
                      "Defaults to transparent.")
        .add_property("DrawShadow", by_value(&annotation_info::draw_shadow),
                      bp::make_setter(&annotation_info::draw_shadow),
                      "A boolean value denoting whether or not to draw a shadow around\n"
                      "the text. Defaults to False.")
        .add_property("ShadowColor", by_reference(&annotation_info::shadow_color),
                      bp::make_setter(&annotation_info::shadow_color),
                      "A :class:`Kalvo.ColorRGBA` value denoting the color of the\nshadow. Defaults to black.");
}

}  // namespace

// Must run while the module being initialised is the current Boost.Python scope, because the
// enumerations and classes are added to that scope. One call is enough: registering a type again
// makes Boost.Python warn about a duplicate converter.
void export_utils() {
    export_enumerations();
    export_color();
    export_font_type_metric();
    // Reading FontMetric or a color property looks up the Python class at that moment, so the two
    // exports before this one must also have run by the time a script reads them.
    export_annotation_info();
}
