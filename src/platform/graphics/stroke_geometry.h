// The geometry of strokes in device space, shared by every kind of context:
// the figures and the pen a stroke is made of, the pen styles' dash tables,
// and the clipping that keeps a stroke's cost to what can be seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/pen_brush.h"
#include "platform/graphics/region.h"
#include "platform/graphics/types.h"

namespace orvane {

// Device geometry handed to the kind of context: figures of points in
// device pixels (vertices at pixel centres when integral).
struct DeviceFigure {
    std::vector<TPointF> Points;
    bool Closed = false;
    bool IncludeEnd = false; // thin lines draw the last point too (arcs)
};

// A pen as the device draws it: Width in device pixels (at least 1), the
// style word of PS_ flags, the dash pattern in device pixels (empty: solid).
struct DevicePen {
    COLORREF Color = 0;
    double Width = 1;
    uint32_t Style = PS_SOLID;
    bool Cosmetic = true;       // thin pixel lines with pixel styles
    std::vector<double> Dashes; // on, off, on, off...
};

// The dash pattern of a pen's line style (PS_DASH, ...; empty for the
// solid ones): for cosmetic pens in device pixels, for geometric pens in
// multiples of the width.
std::vector<double> CosmeticDashes(uint32_t lineStyle);
std::vector<double> GeometricDashes(uint32_t lineStyle);

// A box with fractional edges, all four inclusive.
struct TBoxF {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Liang-Barsky: the part of the segment a + t (b - a), 0 <= t <= 1, that
// lies in box. False when no part does; else t0 <= t1 bound it.
bool ClipSegment(TPointF a, TPointF b, const TBoxF& box, double& t0, double& t1);

// How far beyond the visible box a stroke is still drawn before it is cut:
// a miter reaches five widths past its corner, and a few pixels more keep
// the cut's own ends out of sight.
constexpr double StrokeClipMargin(double penWidth) { return penWidth * 6 + 4; }

// Pieces of figures that a stroke can show inside box: each piece keeps its
// place in the dash pattern (DashOffset, modulo period). Segments far
// outside are dropped and crossing ones cut a margin beyond the box, so a
// stroke costs what can be seen, whatever its length.
struct StrokeRun {
    DeviceFigure Figure;
    double DashOffset = 0;
};
std::vector<StrokeRun> ClipStrokeFigures(const std::vector<DeviceFigure>& figures, const TRect& box,
                                         double margin, double period);

// The pen's dash pattern as a stroke with caps lays it: a dot with round or
// square caps is a spot as long as the pen is wide, the caps making up the
// length.
std::vector<double> CappedDashes(const DevicePen& pen, bool capped);
// Whether piece k of runs ends a path stroked on its own: the last piece,
// one before a piece at another place in the dash pattern, and every dashed
// piece that does not start the pattern.
bool EndsStrokePath(const std::vector<StrokeRun>& runs, std::size_t k, bool dashed);

} // namespace orvane
