// The cairo line caps and joins of a geometric pen's style bits, shared by
// the raster context (wide pens are stroked with cairo) and the vector one.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/graphics/pen_brush.h"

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

} // namespace orvane
