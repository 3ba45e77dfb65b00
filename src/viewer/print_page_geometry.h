// Where the content of a printed or recorded page goes: the page loops of
// the viewer compute it once per job from the device's resolution, paper
// and printable area, the four print margins (centimetres, measured from
// the paper's edge) and the print scale.
//
// Logical units: S per inch, S = round(screen pixels per inch x scale), so
// one unit is one screen pixel at scale 1 and larger scales print smaller.
// The mapping puts S logical units on LPX (LPY) device pixels; device (0, 0)
// is the corner of the printable area, so the printer's unprintable offsets
// are subtracted from the margins.
//
// Every result is usable whatever the inputs: resolutions are held to the
// printer range, the scale to 1 .. MaxLogicalUnitsPerInch units per inch,
// device lengths to +-MaxPageDevicePixels (a margin that is not a finite
// number counts as 0), and a content width or height that margins leave at
// 0 or less becomes 1 (device pixel and logical unit), so a page loop never
// divides by nothing or pages by nothing.
#pragma once

#include <cstdint>

#include "platform/graphics/types.h"

namespace orvane {

// What a page's device answers (GetDeviceCaps, device pixels).
struct TPrintDeviceValues {
    int32_t PixelsPerInchX = 600; // LOGPIXELSX
    int32_t PixelsPerInchY = 600; // LOGPIXELSY
    int32_t PhysicalWidth = 0;    // PHYSICALWIDTH: the paper
    int32_t PhysicalHeight = 0;   // PHYSICALHEIGHT
    int32_t OffsetX = 0;          // PHYSICALOFFSETX: the unprintable left edge
    int32_t OffsetY = 0;          // PHYSICALOFFSETY: the unprintable top edge
    int32_t PrintableWidth = 1;   // HORZRES
    int32_t PrintableHeight = 1;  // VERTRES
};

constexpr int32_t MaxLogicalUnitsPerInch = 9600;
constexpr int32_t MaxPageDevicePixels = 1 << 20;

struct TPrintPageGeometry {
    // Device pixels per inch and logical units per inch.
    int32_t LPX = 600, LPY = 600, S = 96;
    int32_t OffX = 0, OffY = 0;
    // Device pixels from the printable corner.
    int32_t LeftPx = 0, RightPx = 0, WidthPx = 1;
    int32_t TopPx = 0, BottomPx = 0, HeightPx = 1;
    // Logical units: the content area (PageRect) and the printable page.
    int32_t L = 0, W = 1, T = 0, H = 1;
    int32_t FullW = 1, FullH = 1;
    TRect PageRect;
    // Device pixels: where the document may show (a little wider than the
    // content area, so that nothing at its edge is cut by rounding), and
    // the whole printable page.
    TRect ContentClip;
    TRect PageClip;
};

// cutToPage: the content clip is cut to the printable page (recording: a
// metafile keeps whatever is drawn, a printer cuts it itself).
TPrintPageGeometry ComputePrintPageGeometry(const TPrintDeviceValues& device, double marginLeftCm,
                                            double marginRightCm, double marginTopCm, double marginBottomCm,
                                            double printScale, int32_t screenPixelsPerInch, bool cutToPage);

} // namespace orvane
