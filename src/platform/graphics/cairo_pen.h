// Strokes through cairo, shared by the raster context (wide pens are stroked
// with cairo into a mask) and the vector one: the line caps and joins of a
// geometric pen's style bits, and the dashed stroke of device figures.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/pen_brush.h"
#include "platform/graphics/stroke_geometry.h"
#include "platform/graphics/types.h"

namespace orvane {

// Round unless the style asks for square or flat ends.
inline cairo_line_cap_t CairoLineCap(uint32_t penStyle) {
    switch (penStyle & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: return CAIRO_LINE_CAP_SQUARE;
    case PS_ENDCAP_FLAT: return CAIRO_LINE_CAP_BUTT;
    default: return CAIRO_LINE_CAP_ROUND;
    }
}

// Round unless the style asks for bevelled or mitred joins.
inline cairo_line_join_t CairoLineJoin(uint32_t penStyle) {
    switch (penStyle & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: return CAIRO_LINE_JOIN_BEVEL;
    case PS_JOIN_MITER: return CAIRO_LINE_JOIN_MITER;
    default: return CAIRO_LINE_JOIN_ROUND;
    }
}

// Strokes figures on cr with the pen's width and dashes and the given cap,
// cut to box (StrokeClipMargin beyond it) with the dash pattern carried
// across the cuts. Pieces in the same dash phase stroke together, so their
// joins stay joins. The source colour, the joins and the miter limit are the
// caller's; the dash is reset afterwards.
void StrokeFiguresWithCairo(cairo_t* cr, const std::vector<DeviceFigure>& figures, const DevicePen& pen,
                            cairo_line_cap_t cap, const TRect& box);

} // namespace orvane
