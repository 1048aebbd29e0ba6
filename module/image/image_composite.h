#pragma once

#include <cassert>  // before Magick++, which includes assert.h inside its namespace

#include <Magick++/Include.h>

#include "module/image/anchor_type.h"
#include "module/image/kalvo_image.h"

// Blending one image onto another at a place given by a position, an anchor or both. Positions
// are fractions of the destination's display width and height, from its left and bottom edges.
// The destination's data window grows to hold the source, then is cut to the display window;
// every check runs before the destination changes.
namespace py_kalvo_image {

// The source's bottom-left corner at (left, bottom).
void composite(kalvo_image& dst, const kalvo_image& src, float left, float bottom, MagickCore::CompositeOperator op);

// The source's display window aligned with the destination's at the anchor's edge or centre.
void composite_with_anchor(kalvo_image& dst, const kalvo_image& src, py_kalvo_utils::AnchorType anchor,
                           MagickCore::CompositeOperator op);

// The source's anchor point (corner, edge middle or centre of its display window) at (x, y).
void composite_with_position_and_anchor(kalvo_image& dst, const kalvo_image& src, float x, float y,
                                        py_kalvo_utils::AnchorType anchor, MagickCore::CompositeOperator op);

// The deprecated gravity forms: a notice on standard error, then the anchor forms.
void composite_with_gravity(kalvo_image& dst, const kalvo_image& src, MagickCore::GravityType gravity,
                            MagickCore::CompositeOperator op);
void composite_with_position_and_gravity(kalvo_image& dst, const kalvo_image& src, float x, float y,
                                         MagickCore::GravityType gravity, MagickCore::CompositeOperator op);

// The anchor of the same number; throws "Unknown PositionalGravity." outside 1 to 9.
py_kalvo_utils::AnchorType convert_gravity_to_anchor(MagickCore::GravityType gravity);

}  // namespace py_kalvo_image
