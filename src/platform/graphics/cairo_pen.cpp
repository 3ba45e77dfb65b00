/*
 * Cuts the figures to the box, gathers the resulting runs into a cairo path and strokes it each
 * time EndsStrokePath reports that a group is complete.
 */
#include "platform/graphics/cairo_pen.h"

#include <algorithm>

namespace orvane {

void StrokeFiguresWithCairo(cairo_t* cr, const std::vector<DeviceFigure>& figures, const DevicePen& pen,
                            cairo_line_cap_t cap, const TRect& box) {
    double period = 0;
    for (double d : pen.Dashes) period += d;
    const std::vector<double> dashes = CappedDashes(pen, cap != CAIRO_LINE_CAP_BUTT);
    const std::vector<StrokeRun> runs = ClipStrokeFigures(figures, box, StrokeClipMargin(pen.Width), period);
    cairo_new_path(cr);
    for (size_t k = 0; k < runs.size(); ++k) {
        const DeviceFigure& f = runs[k].Figure;
        // Half a pixel is added so the line runs through pixel centres: device point 3 becomes
        // 3.5.
        cairo_move_to(cr, f.Points[0].X + 0.5, f.Points[0].Y + 0.5);
        for (size_t i = 1; i < f.Points.size(); ++i)
            cairo_line_to(cr, f.Points[i].X + 0.5, f.Points[i].Y + 0.5);
        if (f.Closed) cairo_close_path(cr);
        if (!EndsStrokePath(runs, k, !dashes.empty())) continue;
        if (!dashes.empty())
            cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), runs[k].DashOffset);
        // cairo_stroke also clears the path, so the next run starts a fresh group.
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
}

} // namespace orvane
