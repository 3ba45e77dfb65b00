/*
 * Works in device pixels first and derives the logical units from them. The device's answers are
 * brought into range, the margins are reduced by the strips the printer cannot reach, and the
 * content size is what remains; only then are lengths scaled by S. The clip rectangles stay in
 * device pixels.
 */
#include "viewer/print_page_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/base/numeric.h"
#include "platform/print/printer.h"

namespace orvane {

namespace {

int32_t Pixels(int64_t value) { return ClampCoord(value, MaxPageDevicePixels); }

// trunc(cm / 2.54 x dpi): a margin in device pixels.
int32_t MarginPixels(double cm, int32_t dpi) {
    const double px = cm / 2.54 * dpi;
    // This test has to precede the clamp and the cast: std::clamp passes a NaN through, and
    // converting one to an integer is undefined. One centimetre at 600 dpi is 236.2, giving 236.
    if (!std::isfinite(px)) return 0;
    return Pixels(
        static_cast<int64_t>(std::clamp(px, -double(MaxPageDevicePixels), double(MaxPageDevicePixels))));
}

} // namespace

TPrintPageGeometry ComputePrintPageGeometry(const TPrintDeviceValues& device, double marginLeftCm,
                                            double marginRightCm, double marginTopCm, double marginBottomCm,
                                            double printScale, int32_t screenPixelsPerInch, bool cutToPage) {
    TPrintPageGeometry g;
    // With these bounds every MulDiv below stays far inside 32 bits, and so
    // do sums of a few of its results.
    g.LPX = std::clamp(device.PixelsPerInchX, MinPrinterResolution, MaxPrinterResolution);
    g.LPY = std::clamp(device.PixelsPerInchY, MinPrinterResolution, MaxPrinterResolution);
    g.S = std::clamp(Round(static_cast<double>(screenPixelsPerInch) * printScale), 1, MaxLogicalUnitsPerInch);

    const int32_t pageW = std::clamp(device.PrintableWidth, 1, MaxPageDevicePixels);
    const int32_t pageH = std::clamp(device.PrintableHeight, 1, MaxPageDevicePixels);
    g.OffX = Pixels(device.OffsetX);
    g.OffY = Pixels(device.OffsetY);
    // Paper reported smaller than its printable area, or as 0, counts as having no unprintable
    // strip.
    const int32_t unprintableRight =
        Pixels(std::max<int64_t>(0, int64_t{device.PhysicalWidth} - pageW - g.OffX));
    const int32_t unprintableBottom =
        Pixels(std::max<int64_t>(0, int64_t{device.PhysicalHeight} - pageH - g.OffY));

    // A margin narrower than the unprintable strip gives a negative value: 0 cm with an offset of
    // 100 puts the content's left edge at -100, outside the printable area.
    g.LeftPx = Pixels(int64_t{MarginPixels(marginLeftCm, g.LPX)} - g.OffX);
    g.RightPx = Pixels(int64_t{MarginPixels(marginRightCm, g.LPX)} - unprintableRight);
    g.WidthPx = std::max(1, Pixels(int64_t{pageW} - g.LeftPx - g.RightPx));
    g.TopPx = Pixels(int64_t{MarginPixels(marginTopCm, g.LPY)} - g.OffY);
    g.BottomPx = Pixels(int64_t{MarginPixels(marginBottomCm, g.LPY)} - unprintableBottom);
    g.HeightPx = std::max(1, Pixels(int64_t{pageH} - g.TopPx - g.BottomPx));

    g.L = MulDiv(g.LeftPx, g.S, g.LPX);
    g.W = std::max(1, MulDiv(g.WidthPx, g.S, g.LPX));
    g.T = MulDiv(g.TopPx, g.S, g.LPY);
    g.H = std::max(1, MulDiv(g.HeightPx, g.S, g.LPY));
    g.FullW = std::max(1, MulDiv(pageW, g.S, g.LPX));
    g.FullH = std::max(1, MulDiv(pageH, g.S, g.LPY));
    // The right and bottom edges are sums of rounded values, so they can differ by a unit from the
    // rounded device edge.
    g.PageRect = TRect{g.L, g.T, g.L + g.W, g.T + g.H};

    g.ContentClip = TRect{g.LeftPx, g.TopPx - 1, g.LeftPx + g.WidthPx + 2, g.TopPx + g.HeightPx + 2};
    if (cutToPage) {
        g.ContentClip.Top = std::max(0, g.ContentClip.Top);
        g.ContentClip.Right = std::min(pageW, g.ContentClip.Right);
        g.ContentClip.Bottom = std::min(pageH, g.ContentClip.Bottom);
    }
    g.PageClip = TRect{0, 0, pageW, pageH};
    return g;
}

} // namespace orvane
