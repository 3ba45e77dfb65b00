/*
 * Prepares outlines for stroking: it supplies dash patterns, cuts figures to a box and fits dashes
 * to pen caps. ClipStrokeFigures passes segments through ClipSegment and joins the visible pieces
 * into runs, each with the dash phase at its start, so that the pattern falls where it would on
 * the uncut outline. EndsStrokePath compares those phases to decide which runs can share a path.
 * The functions keep no state between calls.
 */
#include "platform/graphics/stroke_geometry.h"

#include <algorithm>
#include <cmath>

namespace orvane {

// Lengths alternate between drawn and blank, starting with drawn; an empty list means an unbroken
// line.
std::vector<double> CosmeticDashes(uint32_t lineStyle) {
    switch (lineStyle) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

std::vector<double> GeometricDashes(uint32_t lineStyle) {
    switch (lineStyle) {
    case PS_DASH: return {3, 1};
    case PS_DOT: return {1, 1};
    case PS_DASHDOT: return {3, 1, 1, 1};
    case PS_DASHDOTDOT: return {3, 1, 1, 1, 1, 1};
    default: return {};
    }
}

bool ClipSegment(TPointF a, TPointF b, const TBoxF& box, double& t0, double& t1) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    t0 = 0;
    t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.X - box.Left, box.Right - a.X, a.Y - box.Top, box.Bottom - a.Y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false; // parallel to this edge and outside it
            continue;
        }
        const double u = q[k] / p[k];
        // A negative p enters through this edge and raises t0; a positive one leaves and lowers
        // t1. From x = -10 to 10 against a left edge at 0, u is -10 / -20 = 0.5, so the second
        // half remains.
        if (p[k] < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
    }
    return t0 <= t1;
}

std::vector<StrokeRun> ClipStrokeFigures(const std::vector<DeviceFigure>& figures, const TRect& box,
                                         double margin, double period) {
    const TBoxF widened{box.Left - margin, box.Top - margin, box.Right + margin, box.Bottom + margin};
    auto inside = [&](const TPointF& p) {
        return p.X >= widened.Left && p.X <= widened.Right && p.Y >= widened.Top && p.Y <= widened.Bottom;
    };
    auto phase = [&](double length) { return period > 0 ? std::fmod(length, period) : 0.0; };
    std::vector<StrokeRun> runs;
    for (const DeviceFigure& f : figures) {
        const size_t n = f.Points.size();
        if (n < 2) continue;
        // A figure wholly inside is kept as it is, including Closed; cut figures become open runs.
        if (std::all_of(f.Points.begin(), f.Points.end(), inside)) {
            runs.push_back(StrokeRun{f, 0});
            continue;
        }
        const size_t segments = f.Closed ? n : n - 1;
        double along = 0;
        bool open = false; // the last run goes on from the last segment's end
        for (size_t i = 0; i < segments; ++i) {
            const TPointF a = f.Points[i], z = f.Points[(i + 1) % n];
            const double dx = z.X - a.X, dy = z.Y - a.Y;
            const double len = std::hypot(dx, dy);
            double t0 = 0, t1 = 1;
            if (ClipSegment(a, z, widened, t0, t1)) {
                const TPointF from{a.X + dx * t0, a.Y + dy * t0}, to{a.X + dx * t1, a.Y + dy * t1};
                // A run continues only if the last piece reached its segment's end and this one
                // begins at its start. Otherwise a new run takes its phase from the distance
                // covered: 50 along a period of 24 gives 2.
                if (!(open && t0 == 0)) {
                    runs.push_back(
                        StrokeRun{DeviceFigure{{from}, false, f.IncludeEnd}, phase(along + len * t0)});
                }
                runs.back().Figure.Points.push_back(to);
                open = t1 == 1;
            } else {
                open = false;
            }
            // Hidden segments count too, or later dashes would shift.
            along += len;
        }
    }
    return runs;
}

std::vector<double> CappedDashes(const DevicePen& pen, bool capped) {
    std::vector<double> dashes = pen.Dashes;
    // Caps lengthen each dash by the pen width, so gaps take up the difference: 18 and 6 at width
    // 4 become 14 and 10.
    if (capped)
        for (size_t i = 0; i < dashes.size(); ++i)
            dashes[i] = i % 2 == 0 ? std::max(0.0, dashes[i] - pen.Width) : dashes[i] + pen.Width;
    return dashes;
}

bool EndsStrokePath(const std::vector<StrokeRun>& runs, size_t k, bool dashed) {
    // The first test also keeps runs[k + 1] within range.
    return k + 1 == runs.size() || runs[k + 1].DashOffset != runs[k].DashOffset ||
           (dashed && runs[k].DashOffset != 0);
}

} // namespace orvane
