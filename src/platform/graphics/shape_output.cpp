// Drawing on a device context: lines, polylines and polygons, rectangles,
// ellipses and arcs, region fills, pixels and paths. Everything is mapped to
// device geometry here (rectangles and ellipses become pixel regions, so
// their edges are exact on every kind of context) and handed to the kind of
// context behind.
#include "platform/graphics/device_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"
#include "platform/graphics/call_log.h"

namespace orvane {

using namespace calllog;

// ---- shared by every shape ---------------------------------------------------

void TDeviceContext::FillRegionClipped(RegionObject& region, COLORREF color) {
    // Cuts the region it is given in place, so a caller that still needs the shape passes a copy.
    // The clip is applied in device coordinates, and a region left empty never reaches the context
    // behind.
    region.IntersectRect(DeviceBounds());
    if (state_.Clip) region.Intersect(*state_.Clip);
    if (!region.IsEmpty()) DevFillRegion(region, color);
}

void TDeviceContext::AddToPath(const std::vector<DeviceFigure>& figures) {
    for (const DeviceFigure& f : figures) {
        // Tested before each push, so when this raises, the figures already added stay in the
        // path.
        if (path_.Figures.size() >= 100000) throw EOutOfResources("Path too complex");
        path_.Figures.push_back(f);
    }
}

// The fork between recording and drawing. While a path is open the figures are stored and the pen
// is not even looked up; otherwise they are stroked at once, unless CurrentPen reports that the
// pen draws nothing.
void TDeviceContext::StrokeOrRecord(std::vector<DeviceFigure> figures) {
    if (path_.Open) {
        AddToPath(figures);
        return;
    }
    bool draws = false;
    const DevicePen pen = CurrentPen(draws);
    if (draws) DevStrokeFigures(figures, pen);
}

// ---- lines ----------------------------------------------------------------

bool TDeviceContext::MoveToEx(int32_t x, int32_t y, TPoint* old) {
    if (logging_) Log("MoveToEx", PairArg(x, y));
    // Must come before the position changes, because old receives the previous one.
    if (old) *old = state_.Pos;
    state_.Pos = TPoint{x, y};
    // Inside a path a move starts a new figure of one point, which a following LineTo extends. If
    // nothing follows, StrokePath and FillPath drop it for having too few points.
    if (path_.Open) {
        const TPoint d = LogicalToDevice(x, y);
        path_.Figures.push_back(
            DeviceFigure{{TPointF{static_cast<double>(d.X), static_cast<double>(d.Y)}}, false});
    }
    return true;
}

bool TDeviceContext::LineTo(int32_t x, int32_t y) {
    if (logging_) Log("LineTo", PairArg(x, y));
    // Takes the old position as the start, so it has to run before the next statement moves the
    // position.
    const TPoint pts[2] = {state_.Pos, TPoint{x, y}};
    state_.Pos = TPoint{x, y};
    std::vector<TPointF> dev = DevicePoints(pts, 2);
    if (path_.Open) {
        // After CloseFigure, or at the start of a path, there is no figure to extend, so a new one
        // begins at the previous position.
        if (path_.Figures.empty() || path_.Figures.back().Closed)
            path_.Figures.push_back(DeviceFigure{{dev[0]}, false});
        path_.Figures.back().Points.push_back(dev[1]);
        return true;
    }
    StrokeOrRecord({DeviceFigure{std::move(dev), false}});
    return true;
}

// Leaves the current position alone, unlike PolylineTo, and therefore needs two points of its own.
bool TDeviceContext::Polyline(const TPoint* points, int count) {
    if (logging_ && points && count > 0) Log("Polyline", PointsArg(points, count));
    if (!points || count < 2) return false;
    StrokeOrRecord({DeviceFigure{DevicePoints(points, count), false}});
    return true;
}

bool TDeviceContext::PolylineTo(const TPoint* points, int count) {
    if (logging_ && points && count > 0) Log("PolylineTo", PointsArg(points, count));
    // One point is enough here because the current position goes in front of it: from (0,0), the
    // single point (5,0) gives a line of two points.
    if (!points || count < 1) return false;
    std::vector<TPoint> all;
    all.reserve(static_cast<size_t>(count) + 1);
    all.push_back(state_.Pos);
    all.insert(all.end(), points, points + count);
    state_.Pos = points[count - 1];
    if (path_.Open) {
        std::vector<TPointF> dev = DevicePoints(all.data(), static_cast<int>(all.size()));
        if (path_.Figures.empty() || path_.Figures.back().Closed)
            path_.Figures.push_back(DeviceFigure{{dev[0]}, false});
        // Skips dev[0], the old position, since the figure being extended already has a point to
        // go on from.
        path_.Figures.back().Points.insert(path_.Figures.back().Points.end(), dev.begin() + 1, dev.end());
        return true;
    }
    StrokeOrRecord({DeviceFigure{DevicePoints(all.data(), static_cast<int>(all.size())), false}});
    return true;
}

// The address of the parameter serves as a list holding one count.
bool TDeviceContext::Polygon(const TPoint* points, int count) { return PolyPolygon(points, &count, 1); }

bool TDeviceContext::PolyPolygon(const TPoint* points, const int* counts, int polygons) {
    if (logging_ && points && counts && polygons > 0) {
        std::string a;
        size_t at = 0;
        // Logging runs ahead of the argument checks, so negative counts are read as zero here, and
        // no more than 16 polygons are written out.
        for (int i = 0; i < polygons && i < 16; ++i) {
            if (i) a += " | ";
            a += PointsArg(points + at, std::max(0, counts[i]));
            at += static_cast<size_t>(std::max(0, counts[i]));
        }
        Log("Polygon", a);
    }
    if (!points || !counts || polygons <= 0) return false;
    std::vector<DeviceFigure> figs;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        // One count below 2 refuses the whole call before anything is recorded or drawn: counts of
        // 4 and 1 leave no trace of the first polygon.
        if (counts[i] < 2) return false;
        figs.push_back(DeviceFigure{DevicePoints(points + at, counts[i]), true});
        at += static_cast<size_t>(counts[i]);
    }
    // A path takes the outlines only. The brush is consulted later, by FillPath.
    if (path_.Open) {
        AddToPath(figs);
        return true;
    }
    COLORREF fill;
    if (BrushColor(state_.Brush, fill)) {
        // Fill by pixel centres in device space: vertices at pixel corners
        // give the classic interior that excludes the right and bottom edges.
        DevFillFigures(figs, state_.PolyFillMode, fill);
    }
    // Stroked after the fill so that the outline lies on top; figs is given away here and must not
    // be used afterwards.
    StrokeOrRecord(std::move(figs));
    return true;
}

// ---- rectangles and ellipses ------------------------------------------------

void TDeviceContext::ShapeFillAndRing(const RegionObject& inside, const RegionObject* ring,
                                      COLORREF ringColor) {
    // Both parts are copied because FillRegionClipped cuts its argument. A hollow brush skips the
    // inside but not the ring, and a null ring means no outline, in which case ringColor is not
    // read.
    COLORREF fill;
    if (BrushColor(state_.Brush, fill)) {
        RegionObject r(inside);
        FillRegionClipped(r, fill);
    }
    if (ring) {
        RegionObject r(*ring);
        FillRegionClipped(r, ringColor);
    }
}

bool TDeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (logging_) Log("Rectangle", QuadArg(left, top, right, bottom));
    const TRect box = LogicalToDeviceRect(TRect{left, top, right, bottom});
    if (path_.Open) {
        // The outline runs through the last pixels inside the box, since right and bottom are
        // excluded: a box from 0 to 10 gives corners at 0 and 9.
        const double l = box.Left, t = box.Top, r = box.Right - 1, b = box.Bottom - 1;
        AddToPath({DeviceFigure{{{l, t}, {r, t}, {r, b}, {l, b}}, true}});
        return true;
    }
    if (box.IsEmpty()) return true;
    bool draws = false;
    const DevicePen pen = CurrentPen(draws);
    // Off the clip nothing is done; a wide pen reaches past the box.
    const int64_t reach = draws ? static_cast<int64_t>(std::ceil(pen.Width)) + 1 : 0;
    // reach is 64-bit, so widening a box near the integer limits cannot overflow before
    // NormalizedRect clamps it.
    if (!VisibleIntersects(
            NormalizedRect(box.Left - reach, box.Top - reach, box.Right + reach, box.Bottom + reach)))
        return true;
    const uint32_t line = state_.Pen->LineStyle();
    // Tells whether the outline can be painted as the difference of two rectangles. That needs an
    // unbroken line with square corners; dashes, or a geometric pen with round or bevelled joins,
    // have to be stroked instead.
    const bool plainPen =
        draws && pen.Dashes.empty() && (line == PS_SOLID || line == PS_INSIDEFRAME) &&
        (pen.Cosmetic || (pen.Style & PS_JOIN_MASK) == PS_JOIN_MITER || !state_.Pen->IsGeometric());
    if (!draws || plainPen) {
        // Without a pen the width is 0, so inner below equals the whole box and the brush reaches
        // its edges.
        const int32_t w = draws ? static_cast<int32_t>(std::lround(pen.Width)) : 0;
        TRect outer = box;
        if (w > 1 && line != PS_INSIDEFRAME) {
            // The pen is centred on the outline of the box's edge pixels.
            const int32_t grow = (w - 1) / 2;
            outer = NormalizedRect(int64_t{box.Left} - grow, int64_t{box.Top} - grow,
                                   int64_t{box.Right} + grow, int64_t{box.Bottom} + grow);
        }
        RegionObject all(outer);
        const TRect in = NormalizedRect(int64_t{outer.Left} + w, int64_t{outer.Top} + w,
                                        int64_t{outer.Right} - w, int64_t{outer.Bottom} - w);
        RegionObject inner;
        // Guards against NormalizedRect swapping crossed edges. With an outer width of 4 and a pen
        // of 3, the edges 3 and 1 would become a hole from 1 to 3; here inner stays empty and the
        // ring is the whole rectangle.
        if (outer.Width() > 2 * w && outer.Height() > 2 * w) inner.SetRect(in);
        RegionObject ring(all);
        ring.Subtract(inner);
        ShapeFillAndRing(inner.IsEmpty() && !draws ? all : inner, draws ? &ring : nullptr, pen.Color);
        return true;
    }
    // Styled or geometric pens: fill the interior, stroke the outline.
    RegionObject inner(NormalizedRect(int64_t{box.Left} + 1, int64_t{box.Top} + 1, int64_t{box.Right} - 1,
                                      int64_t{box.Bottom} - 1));
    // Filled first so that the stroke below lies over it. With no ring, the colour 0 goes unused.
    ShapeFillAndRing(inner, nullptr, 0);
    const double l = box.Left, t = box.Top, r = box.Right - 1, b = box.Bottom - 1;
    DevStrokeFigures({DeviceFigure{{{l, t}, {r, t}, {r, b}, {l, b}}, true}}, pen);
    return true;
}

std::vector<DeviceFigure> TDeviceContext::EllipseFigure(const TRect& box) const {
    // Through the centres of the box's edge pixels.
    const double cx = (box.Left + box.Right - 1) / 2.0, cy = (box.Top + box.Bottom - 1) / 2.0;
    // Half the distance between the first and last pixel: a box from 0 to 11 has its centre at 5
    // and a half axis of 5, so the points span 0 to 10.
    const double a = (box.Width() - 1) / 2.0, b = (box.Height() - 1) / 2.0;
    // Larger ellipses get more points, within fixed limits: an 11 by 11 box gives (5 + 5) * 2 =
    // 20.
    const int n = std::clamp(static_cast<int>((a + b) * 2), 8, 720);
    DeviceFigure f;
    f.Closed = true;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        // The sine is subtracted because y grows downwards, so the points run counter-clockwise on
        // screen from the rightmost one. The first is not repeated; Closed joins the ends.
        f.Points.push_back(TPointF{cx + a * std::cos(t), cy - b * std::sin(t)});
    }
    return {f};
}

bool TDeviceContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (logging_) Log("Ellipse", QuadArg(left, top, right, bottom));
    const TRect box = LogicalToDeviceRect(TRect{left, top, right, bottom});
    if (path_.Open) {
        AddToPath(EllipseFigure(box));
        return true;
    }
    if (box.IsEmpty()) return true;
    bool draws = false;
    const DevicePen pen = CurrentPen(draws);
    const TRect bounds = DeviceBounds();
    const int32_t w = draws ? static_cast<int32_t>(std::lround(pen.Width)) : 0;
    TRect outer = box;
    // Same growth as in Rectangle: the pen is centred on the edge pixels, except that
    // PS_INSIDEFRAME keeps it within the box.
    if (w > 1 && state_.Pen->LineStyle() != PS_INSIDEFRAME) {
        const int32_t grow = (w - 1) / 2;
        outer = NormalizedRect(int64_t{box.Left} - grow, int64_t{box.Top} - grow, int64_t{box.Right} + grow,
                               int64_t{box.Bottom} + grow);
    }
    if (!VisibleIntersects(outer)) return true;
    RegionObject all, inner;
    EllipseRegionWithin(all, outer, &bounds);
    if (!draws) {
        ShapeFillAndRing(all, nullptr, 0);
        return true;
    }
    EllipseRegionWithin(inner,
                        NormalizedRect(int64_t{outer.Left} + w, int64_t{outer.Top} + w,
                                       int64_t{outer.Right} - w, int64_t{outer.Bottom} - w),
                        &bounds);
    // A dashed outline cannot be a solid ring, so only the interior is painted as a region and the
    // line is stroked along the original box, not the grown one.
    if (!pen.Dashes.empty()) {
        ShapeFillAndRing(inner, nullptr, 0);
        DevStrokeFigures(EllipseFigure(box), pen);
        return true;
    }
    RegionObject ring(all);
    // Taking inner out of the ring means that brush and pen never paint the same pixel.
    ring.Subtract(inner);
    ShapeFillAndRing(inner, &ring, pen.Color);
    return true;
}

bool TDeviceContext::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                         int32_t yStart, int32_t xEnd, int32_t yEnd) {
    if (logging_)
        Log("Arc",
            QuadArg(left, top, right, bottom) + " " + PairArg(xStart, yStart) + " " + PairArg(xEnd, yEnd));
    const TRect box = LogicalToDeviceRect(TRect{left, top, right, bottom});
    if (box.IsEmpty()) return true;
    const TPoint s = LogicalToDevice(xStart, yStart), e = LogicalToDevice(xEnd, yEnd);
    const double cx = (box.Left + box.Right - 1) / 2.0, cy = (box.Top + box.Bottom - 1) / 2.0;
    const double a = (box.Width() - 1) / 2.0, b = (box.Height() - 1) / 2.0;
    // Angles as seen on the device (y down): counter-clockwise on screen.
    const bool flip = (ScaleX() < 0) != (ScaleY() < 0);
    // Turns the direction of the given point into the ellipse's own parameter, so the point need
    // not lie on the curve. With a = 10 and b = 5, an offset of (10,-5) gives atan2(50, 50), or 45
    // degrees, whose curve point (7.07,-3.54) lies on the same ray. The fallback to 1 keeps a flat
    // ellipse from zeroing an argument.
    double t0 = std::atan2(-(s.Y - cy) * (a > 0 ? a : 1), (s.X - cx) * (b > 0 ? b : 1));
    double t1 = std::atan2(-(e.Y - cy) * (a > 0 ? a : 1), (e.X - cx) * (b > 0 ? b : 1));
    // Mirroring one axis reverses the sense of turning. The ends are swapped so that the sweep
    // below can still run upwards, and the points are reversed afterwards to lead from start to
    // end again.
    if (flip) std::swap(t0, t1);
    // Makes the sweep positive: a start at 90 degrees and an end at 0 cover 270. Equal angles give
    // the full ellipse. One turn is enough because atan2 stays within half a turn either way.
    if (t1 <= t0) t1 += 2 * std::numbers::pi;
    const int n = std::clamp(static_cast<int>((a + b) * (t1 - t0) / std::numbers::pi), 2, 720);
    DeviceFigure f;
    // Runs up to and including n, so n segments have n + 1 points and both ends are exact.
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + (t1 - t0) * i / n;
        f.Points.push_back(TPointF{cx + a * std::cos(t), cy - b * std::sin(t)});
    }
    if (flip) std::reverse(f.Points.begin(), f.Points.end());
    if (path_.Open) {
        AddToPath({f});
        return true;
    }
    // The arc's own last point is drawn: it is not the start of a next line.
    f.IncludeEnd = true;
    StrokeOrRecord({f});
    return true;
}

// ---- fills ----------------------------------------------------------------

int TDeviceContext::FillRect(const TRect& rect, HBRUSH brush) {
    if (logging_) Log("FillRect", RectArg(rect) + " brush=" + BrushArg(brush));
    COLORREF c;
    // A null brush is a failure, while a hollow one counts as success with nothing painted.
    if (!brush) return 0;
    if (!BrushColor(brush, c)) return 1;
    const TRect d = LogicalToDeviceRect(rect);
    // Pages are painted off the clip to find where they end: a fill that
    // misses the clip's box must cost no region work.
    auto overlaps = [](const TRect& a, const TRect& b) {
        // Strict comparisons suit excluded right and bottom edges: 0 to 10 and 10 to 20 only touch
        // and do not overlap.
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    // Only a quick rejection by bounding boxes. A rectangle may pass and still miss the clip, for
    // instance in a gap between its parts; FillRegionClipped then finds nothing left.
    if (d.IsEmpty() || !overlaps(d, DeviceBounds()) || (state_.Clip && !overlaps(d, state_.Clip->Box())))
        return 1;
    RegionObject r(d);
    FillRegionClipped(r, c);
    return 1;
}

int TDeviceContext::FrameRect(const TRect& rect, HBRUSH brush) {
    if (logging_) Log("FrameRect", RectArg(rect) + " brush=" + BrushArg(brush));
    COLORREF c;
    if (!brush) return 0;
    if (!BrushColor(brush, c)) return 1;
    const TRect d = LogicalToDeviceRect(rect);
    if (d.IsEmpty()) return 1;
    // The frame is made after mapping, so it is one device pixel thick at any scale.
    RegionObject ring(d);
    RegionObject in(
        NormalizedRect(int64_t{d.Left} + 1, int64_t{d.Top} + 1, int64_t{d.Right} - 1, int64_t{d.Bottom} - 1));
    // At a width or height of 2 or less the frame is the whole rectangle. The test also matters
    // because in has its edges swapped back for a width of 1 and would remove the pixels that
    // should be painted.
    if (d.Width() > 2 && d.Height() > 2) ring.Subtract(in);
    FillRegionClipped(ring, c);
    return 1;
}

RegionObject TDeviceContext::MappedRegion(const RegionObject& logical) const {
    // Every rectangle mapped, then banded once (uniting them one by one
    // would cost the square of their number).
    std::vector<TRect> rects = logical.Rects();
    for (TRect& q : rects) q = LogicalToDeviceRect(q);
    RegionObject out;
    // The new region belongs to this method, so it is copied out and then deleted. If none could
    // be made, the answer is an empty region.
    if (HRGN made = ExtCreateRegion(nullptr, rects.data(), static_cast<int>(rects.size()))) {
        out = *made;
        DeleteObject(made);
    }
    return out;
}

bool TDeviceContext::FillRgn(HRGN rgn, HBRUSH brush) {
    if (logging_) Log("FillRgn", BrushArg(brush));
    if (!rgn || !brush) return false;
    COLORREF c;
    if (!BrushColor(brush, c)) return true;
    // Regions are in logical units: offset (and scale) them to the device.
    RegionObject r;
    const TPoint o = LogicalToDevice(0, 0);
    // At unit scale the mapping is a plain shift by the device position of logical (0,0), so the
    // region moves as a whole without being banded again. Both branches leave the caller's region
    // as it was.
    if (ScaleX() == 1 && ScaleY() == 1) {
        r = *rgn;
        r.Offset(o.X, o.Y);
    } else {
        r = MappedRegion(*rgn);
    }
    FillRegionClipped(r, c);
    return true;
}

bool TDeviceContext::FrameRgn(HRGN rgn, HBRUSH brush, int32_t width, int32_t height) {
    if (logging_) Log("FrameRgn", PairArg(width, height));
    if (!rgn || !brush || width < 0 || height < 0) return false;
    COLORREF c;
    if (!BrushColor(brush, c)) return true;
    width = std::min(width, 1 << 16);
    height = std::min(height, 1 << 16);
    // The frame is the region minus the region shrunk by the frame sizes
    // (an erosion done with four shifted copies).
    RegionObject eroded(*rgn);
    // A pixel survives only if the pixels width to its left and right and height above and below
    // are in the region too. A square from 0 to 10 with width 2 and height 1 erodes to 2..8 by
    // 1..9, leaving sides 2 thick and a top and bottom 1 thick.
    for (auto [dx, dy] :
         {std::pair{width, 0}, std::pair{-width, 0}, std::pair{0, height}, std::pair{0, -height}}) {
        RegionObject shifted(*rgn);
        shifted.Offset(dx, dy);
        eroded.Intersect(shifted);
    }
    RegionObject frame(*rgn);
    frame.Subtract(eroded);
    // Mapped only now, so the frame sizes are in logical units and scale with the region.
    RegionObject r = MappedRegion(frame);
    FillRegionClipped(r, c);
    return true;
}

bool TDeviceContext::PaintRgn(HRGN rgn) { return FillRgn(rgn, state_.Brush); }

bool TDeviceContext::InvertRect(const TRect& rect) {
    if (logging_) Log("InvertRect", RectArg(rect));
    const TRect d = LogicalToDeviceRect(rect);
    // DSTINVERT reads the destination alone, so the pattern colour 0 has no effect.
    DevPatBlt(d, DSTINVERT, 0);
    return true;
}

bool TDeviceContext::PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
    if (logging_) Log("PatBlt", QuadArg(x, y, width, height) + " rop=" + std::to_string(rop));
    // The far edges are added in 64 bits and clamped, so a large x plus width stops at the integer
    // limit instead of wrapping round.
    const TRect d =
        LogicalToDeviceRect(TRect{x, y, ClampToInt32(int64_t{x} + width), ClampToInt32(int64_t{y} + height)});
    if (d.IsEmpty()) return true;
    COLORREF brush = 0;
    if (RopUsesPattern(rop) && !BrushColor(state_.Brush, brush)) {
        // A hollow brush paints nothing where the pattern matters.
        if (rop == PATCOPY) return true;
    }
    DevPatBlt(d, rop, brush);
    return true;
}

bool TDeviceContext::DrawFocusRect(const TRect& rect) {
    if (logging_) Log("DrawFocusRect", RectArg(rect));
    const TRect d = LogicalToDeviceRect(rect);
    if (d.IsEmpty()) return true;
    DevFocusRect(d);
    return true;
}

COLORREF TDeviceContext::SetPixel(int32_t x, int32_t y, COLORREF color) {
    if (logging_)
        Log("SetPixel", std::to_string(x) + "," + std::to_string(y) + " color=" + std::to_string(color));
    const TPoint d = LogicalToDevice(x, y);
    // The all-ones value marks a point that is not visible and cannot be painted.
    if (!VisibleContains(d.X, d.Y)) return 0xFFFFFFFF;
    // The answer is the colour that DrawColor made of the argument, which is the one handed on for
    // drawing.
    const COLORREF c = DrawColor(color);
    DevSetPixel(d.X, d.Y, c);
    return c;
}

COLORREF TDeviceContext::GetPixel(int32_t x, int32_t y) const {
    const TPoint d = LogicalToDevice(x, y);
    if (!VisibleContains(d.X, d.Y)) return 0xFFFFFFFF;
    return DevGetPixel(d.X, d.Y);
}

// ---- paths ----------------------------------------------------------------

bool TDeviceContext::BeginPath() {
    if (logging_) Log("BeginPath", "");
    // Discards any earlier path, whether open or finished. From here until EndPath the shape
    // methods record instead of drawing.
    path_ = PathState{};
    path_.Open = true;
    return true;
}

bool TDeviceContext::EndPath() {
    if (logging_) Log("EndPath", "");
    if (!path_.Open) return false;
    path_.Open = false;
    // StrokePath and FillPath insist on this flag, so a path that is still open cannot be drawn.
    path_.Done = true;
    return true;
}

bool TDeviceContext::CloseFigure() {
    if (logging_) Log("CloseFigure", "");
    if (!path_.Open || path_.Figures.empty()) return false;
    // The next LineTo sees the closed figure and starts another one from the current position.
    path_.Figures.back().Closed = true;
    return true;
}

bool TDeviceContext::AbortPath() {
    path_ = PathState{};
    return true;
}

bool TDeviceContext::StrokePath() {
    if (logging_) Log("StrokePath", "");
    if (!path_.Done) return false;
    std::vector<DeviceFigure> figs = std::move(path_.Figures);
    // The path is used up before the pen is looked up, so it is gone even when nothing is drawn.
    path_ = PathState{};
    std::erase_if(figs, [](const DeviceFigure& f) { return f.Points.size() < 2; });
    bool draws = false;
    DevicePen pen = CurrentPen(draws);
    if (draws && !figs.empty()) {
        // A path is stroked whole: the last point belongs to it.
        DevStrokeFigures(figs, pen);
    }
    return true;
}

bool TDeviceContext::FillPath() {
    if (logging_) Log("FillPath", "");
    if (!path_.Done) return false;
    std::vector<DeviceFigure> figs = std::move(path_.Figures);
    path_ = PathState{};
    // An area needs a boundary that meets itself, so open figures are closed here; those with
    // fewer than three points enclose nothing and are removed.
    for (DeviceFigure& f : figs) f.Closed = true;
    std::erase_if(figs, [](const DeviceFigure& f) { return f.Points.size() < 3; });
    COLORREF c;
    if (!figs.empty() && BrushColor(state_.Brush, c)) DevFillFigures(figs, state_.PolyFillMode, c);
    return true;
}

bool TDeviceContext::StrokeAndFillPath() {
    if (!path_.Done) return false;
    // A copy, because FillPath consumes the path and closes its figures. Putting the copy back
    // lets StrokePath leave open figures open, and the outline lands over the fill.
    std::vector<DeviceFigure> figs = path_.Figures;
    FillPath();
    path_.Figures = std::move(figs);
    path_.Done = true;
    return StrokePath();
}

} // namespace orvane
