/*
 * Adapts two Image calls from Python to C++ and holds the help texts of the geometry, compositing
 * and annotation calls. The copy adapter turns its Python channel argument into a pointer, null or
 * to a vector of names, and hands the work to py_kalvo_image; the annotation adapter passes its
 * arguments straight on. The texts are constant strings that the preprocessor and compiler join
 * from adjacent literals, with two macros supplying the paragraphs that several compositing texts
 * share. Nothing here keeps state between calls.
 */
#include "module/python/py_kalvo_image_operations.h"

#include <stdexcept>
#include <vector>

#include "module/image/image_annotation.h"
#include "module/image/image_copy.h"
#include "module/python/py_type_conversion.h"

namespace bp = boost::python;

namespace py_kalvo_image_operations {

// Reduces `channels` to the pointer that py_kalvo_image::copy takes: null for None, otherwise the
// address of a vector. An empty list therefore arrives as a non-null pointer to an empty vector,
// which is not the same request as None.
void copy(kalvo_image& self, const kalvo_image& image, int left, int bottom, const bp::object& channels) {
    if (channels.is_none()) {
        py_kalvo_image::copy(self, image, left, bottom, nullptr);
        return;
    }
    // Checked by hand because the parameter is a plain object, which Boost.Python lets through
    // whatever its type. A list subclass passes; a tuple ('A',) or the string 'A' raises
    // RuntimeError.
    if (!PyList_Check(channels.ptr())) {
        throw std::runtime_error("Image.Copy() Error: channels parameter must be of type list, or None");
    }
    // Lives in this frame, so the pointer passed below is valid for the length of that call and
    // must not be kept.
    std::vector<std::string> names;
    // bp::list(channels) builds a new list holding the same elements, so the conversion reads a
    // copy and the caller's list is not touched.
    py_type_conversion::python_list_to_vector(bp::list(channels), names);
    py_kalvo_image::copy(self, image, left, bottom, &names);
}

// `info` is a non-const reference because it is also an output: the font metrics of the widest
// line go back to the caller through it.
boost::shared_ptr<kalvo_image> create_annotation(const std::wstring& text, py_kalvo_utils::annotation_info& info) {
    return py_kalvo_image::create_text_image(text, info);
}

// A const at namespace scope has internal linkage by default. The extern declarations in the
// header give these pointers external linkage, so a new text needs its declaration there before
// other files can link to it. For the example's PointSize of 48 the margin is ceil(7.68) = 8
// pixels, which makes the image 16 pixels wider than its widest line before padding.
const char* const create_annotation_doc =
    "Returns a new image consisting of the specified text.\n\n"
    "The image is RGBA, rendered with the settings of textInfo. The text may hold several lines separated by line feeds. The image\n"
    "is as wide as the widest line plus a margin of math.ceil(0.16 *\n"
    "PointSize) pixels on each side against glyph overhang, and as high as\n"
    "the line height times the line count; the padding (a fraction of the\n"
    "point size) is added on every side. The font metrics of the widest\n"
    "line are written into textInfo.FontMetric.\n\n"
    ":param text: the text to render, a string.\n"
    ":param textInfo: a Kalvo.AnnotationInfo with the font, point size,\n"
    "    padding, colours and shadow to use; its FontMetric is updated.\n"
    ":returns: a new Kalvo.Image.\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    info = Kalvo.AnnotationInfo()\n"
    "    info.PointSize = 48\n"
    "    caption = Kalvo.Image.CreateAnnotation('Shot 010', info)\n"
    "    print caption.width, info.FontMetric.TextWidth\n";

// With right and top exclusive, the new size is a plain difference: the example keeps columns 0 to
// 959 and rows 0 to 539, giving 960 by 540. A right bound of 2500 on this image would be clamped
// to 1920.
const char* const crop_doc =
    "Crops the image to the given bounds.\n\n"
    "The bounds are in pixels from the bottom-left corner of the image,\n"
    "left and bottom inclusive, right and top exclusive; the rectangle is\n"
    "clamped to the image. The pixels are not loaded.\n\n"
    ":param left: the first column kept, an integer.\n"
    ":param bottom: the first row kept, counted from the bottom.\n"
    ":param right: the column after the last one kept.\n"
    ":param top: the row after the last one kept.\n"
    ":returns: None\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(1920, 1080)\n"
    "    image.Crop(0, 0, 960, 540)\n"
    "    print image.width, image.height\n";

// The example goes from 800x600 to 1920x1080, ratios 2.4 and 1.8. 'fit' takes the smaller: the
// picture becomes 1440x1080 and 240 columns on each side are left for the border. 'fill' takes the
// larger: 1920x1440, with 360 rows too many. As 'fill' and 'distort' cover the frame, there is no
// rest for 'stretch' to fill.
const char* const resize_doc =
    "Resizes the image to the given size.\n\n"
    "The top-left corner of the frame stays where it is. The type says how\n"
    "the picture fits the new frame:\n\n"
    "- 'none': not scaled, centred in the new frame.\n"
    "- 'width': scaled to the new width, centred vertically.\n"
    "- 'height': scaled to the new height, centred horizontally.\n"
    "- 'fit': scaled to lie wholly inside the frame.\n"
    "- 'fill': scaled to cover the whole frame.\n"
    "- 'distort': scaled to the frame in each direction.\n\n"
    "The border says what the rest of the frame holds: 'transparent'\n"
    "(nothing, read as zero) or 'stretch' (the edge pixels repeated; not\n"
    "with 'fill' and 'distort'). Both texts may be in any case. Scaling\n"
    "uses a Mitchell filter and keeps only the R, G, B and A channels.\n\n"
    ":param width: the new width, an integer of at least 1.\n"
    ":param height: the new height, an integer of at least 1.\n"
    ":param type: the fitting rule, defaults to 'fit'.\n"
    ":param border: the border, defaults to 'transparent'.\n"
    ":returns: None\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(800, 600)\n"
    "    image.Resize(1920, 1080, 'fit', 'stretch')\n"
    "    print image.width, image.height\n";

// In the example the 960x540 matte lands on columns 480 to 1439 and rows 270 to 809, the middle of
// the frame. The list ['A'] matters there: the matte was created with that channel alone, and None
// asks for the same channels in both images.
const char* const copy_doc =
    "Copy the other image onto self, with the specified offset\n"
    "applied to the bottom left corner of image.\n\n"
    "The bottom-left corner of the other image lands left pixels right of\n"
    "and bottom pixels above the bottom-left corner of this image; nothing\n"
    "is blended. What falls outside this image's frame is dropped.\n\n"
    ":param image: the Kalvo.Image to copy from.\n"
    ":param left: the horizontal offset in pixels, defaults to 0.\n"
    ":param bottom: the vertical offset in pixels, upwards, defaults to 0.\n"
    ":param channels: a list of the channel names to copy, or None\n"
    "    (the default) for every channel; then both images must have the\n"
    "    same channels.\n"
    ":returns: None\n\n"
    ".. versionadded:: 1.1\n\n"
    "Example::\n\n"
    "    import Kalvo\n"
    "    image = Kalvo.Image.CreateImage(1920, 1080)\n"
    "    matte = Kalvo.Image.CreateImage(960, 540, ['A'])\n"
    "    image.Copy(matte, 480, 270, ['A'])\n"
    "    print image.width\n";

// These have to be macros, since adjacent string literals are joined by the compiler but const
// char* variables are not. Each expansion must follow a literal that ends its line with \n, and
// each line of a macro but the last needs its backslash.
#define KALVO_OPERATION_PARAM                                                            \
    ":param operation: the Kalvo.CompositeOperator to blend with, for\n"                  \
    "    example Kalvo.CompositeOperator.OverCompositeOp. The image's R, G,\n"            \
    "    B and A channels are blended; a missing alpha counts as opaque.\n"

// The start of the compositing examples: a frame and a logo to put on it.
#define KALVO_LOGO_EXAMPLE                                    \
    ":returns: None\n\n"                                      \
    "Example::\n\n"                                           \
    "    import Kalvo\n"                                      \
    "    image = Kalvo.Image.CreateImage(1920, 1080)\n"       \
    "    logo = Kalvo.Image.CreateImage(100, 50)\n"

// The position is a fraction of this image's size, not of the room left beside the logo. For the
// example, 0.05 * 1920 = 96 and 0.05 * 1080 = 54, so the 100x50 logo covers columns 96 to 195 and
// rows 54 to 103.
const char* const composite_doc =
    "Composites an image with the current image at the given location\n"
    "using the specified compositing operation.\n\n"
    "The bottom-left corner of the other image lands at the position; the\n"
    "image's data window grows to hold it and what falls outside the\n"
    "frame is dropped.\n\n"
    ":param image: the Kalvo.Image to composite.\n"
    ":param left: the position from the left edge, a fraction of the\n"
    "    width (0.0 the left edge, 1.0 the right edge).\n"
    ":param bottom: the position from the bottom edge, a fraction of the\n"
    "    height.\n" KALVO_OPERATION_PARAM
    KALVO_LOGO_EXAMPLE
    "    image.Composite(logo, 0.05, 0.05, Kalvo.CompositeOperator.OverCompositeOp)\n"
    "    print image.width\n";

// For the 100x50 logo on the 1920x1080 frame, Center puts its bottom-left corner at ((1920 - 100)
// / 2, (1080 - 50) / 2) = (910, 515), and SouthEast puts it at (1820, 0).
const char* const composite_with_anchor_doc =
    "Composites an image with the current image using the specified\n"
    "positional anchor to determine the location of the image being\n"
    "composited.\n\n"
    "The two frames are aligned at the anchor's edge or centre: NorthWest\n"
    "puts the top-left corners together, Center the centres, SouthEast the\n"
    "bottom-right corners.\n\n"
    ":param image: the Kalvo.Image to composite.\n"
    ":param anchor: a Kalvo.Anchor value.\n" KALVO_OPERATION_PARAM
    KALVO_LOGO_EXAMPLE
    "    image.CompositeWithAnchor(logo, Kalvo.Anchor.Center,\n"
    "                              Kalvo.CompositeOperator.OverCompositeOp)\n"
    "    print image.width\n";

// The example's position is (0.95 * 1920, 0.05 * 1080) = (1824, 54). SouthEast lands the logo's
// bottom-right corner there, so it covers columns 1724 to 1823. Anchoring its bottom-left corner
// instead would give the placement of Composite.
const char* const composite_with_position_and_anchor_doc =
    "Composites an image with the current image at the given location\n"
    "using the specified compositing operation and positional anchor.\n\n"
    "The anchor names the point of the other image (a corner, the middle\n"
    "of an edge or the centre) that lands at the position.\n\n"
    ":param image: the Kalvo.Image to composite.\n"
    ":param x: the position from the left edge, a fraction of the width.\n"
    ":param y: the position from the bottom edge, a fraction of the\n"
    "    height.\n"
    ":param anchor: a Kalvo.Anchor value.\n" KALVO_OPERATION_PARAM
    KALVO_LOGO_EXAMPLE
    "    image.CompositeWithPositionAndAnchor(logo, 0.95, 0.05, Kalvo.Anchor.SouthEast,\n"
    "                                         Kalvo.CompositeOperator.OverCompositeOp)\n"
    "    print image.width\n";

// Spells out its own returns line, because that line otherwise comes from KALVO_LOGO_EXAMPLE,
// which the two deprecated entries leave out along with the example.
const char* const composite_with_gravity_doc =
    ".. deprecated:: beta14\n"
    "    Please use :meth:`Kalvo.Image.CompositeWithAnchor` instead.\n\n"
    "Composites an image with the current image using the specified\n"
    "positional gravity to determine the location of the image being\n"
    "composited.\n\n"
    "The same as CompositeWithAnchor with the anchor of the same name.\n\n"
    ":param image: the Kalvo.Image to composite.\n"
    ":param gravity: a Kalvo.PositionalGravity value.\n" KALVO_OPERATION_PARAM
    ":returns: None\n";

// The last user of the shared paragraphs: both macros are undefined right below, so a new text
// that needs them belongs above that point.
const char* const composite_with_position_and_gravity_doc =
    ".. deprecated:: beta14\n"
    "    Please use :meth:`Kalvo.Image.CompositeWithPositionAndAnchor` instead.\n\n"
    "Composites an image with the current image at the given location\n"
    "using the specified compositing operation and positional\n"
    "gravity.\n\n"
    "The same as CompositeWithPositionAndAnchor with the anchor of the\n"
    "same name.\n\n"
    ":param image: the Kalvo.Image to composite.\n"
    ":param x: the position from the left edge, a fraction of the width.\n"
    ":param y: the position from the bottom edge, a fraction of the\n"
    "    height.\n"
    ":param gravity: a Kalvo.PositionalGravity value.\n" KALVO_OPERATION_PARAM
    ":returns: None\n";

#undef KALVO_OPERATION_PARAM
#undef KALVO_LOGO_EXAMPLE

}  // namespace py_kalvo_image_operations
