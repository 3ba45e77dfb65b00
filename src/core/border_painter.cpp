/*
 * Turns border plans into device-context calls and draws the simpler frames directly. A CSS border
 * goes from PaintCssBorder through PlanCssBorder, which is given the current clip box, to DrawStep
 * once for each step. Frames wider than one pixel are rephrased as solid CSS borders and take the
 * same path, while thin frames and control frames are two-colour pen outlines. Pens, brushes and
 * regions are held by small guards, so the context gets its earlier objects back and nothing
 * created here outlives its step.
 */
#include "core/border_painter.h"

#include <algorithm>
#include <cstdint>

#include "core/document_access.h"
#include "platform/base/numeric.h"
#include "platform/graphics/device_context.h"
#include "platform/graphics/pen_brush.h"

// Drawing the planned borders and the frames on a device context; the
// geometry is in border_plan.cpp.

namespace orvane {

namespace {

// Selects a drawing object for the guard's lifetime; on the way out, also
// after a failure, the previous object comes back and ours is deleted.
class TSelected {
public:
    // A null object, as a failed create call returns, is neither selected nor deleted; the context
    // then keeps the object it had.
    TSelected(TDeviceContext& dc, HGDIOBJ object) : dc_(dc), object_(object) {
        if (object_) old_ = dc_.SelectObject(object_);
    }
    ~TSelected() {
        if (!object_) return;
        // The old object must go back first, because GDI does not delete a pen or brush properly
        // while it is selected in a context.
        if (old_) dc_.SelectObject(old_);
        DeleteObject(object_);
    }
    // A copy would restore and delete the same object a second time.
    TSelected(const TSelected&) = delete;
    TSelected& operator=(const TSelected&) = delete;

private:
    TDeviceContext& dc_;
    HGDIOBJ object_;
    HGDIOBJ old_ = nullptr;
};

// Selects a stock object for the guard's lifetime; stock objects are never
// deleted.
class TStockSelected {
public:
    TStockSelected(TDeviceContext& dc, HGDIOBJ object) : dc_(dc), old_(dc.SelectObject(object)) {}
    ~TStockSelected() {
        if (old_) dc_.SelectObject(old_);
    }
    TStockSelected(const TStockSelected&) = delete;
    TStockSelected& operator=(const TStockSelected&) = delete;

private:
    TDeviceContext& dc_;
    HGDIOBJ old_;
};

// A region or brush that is not selected anywhere.
struct TOwned {
    explicit TOwned(HGDIOBJ o) : object(o) {}
    ~TOwned() {
        if (object) DeleteObject(object);
    }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;
    HGDIOBJ object;
};

void FillRegionWith(TDeviceContext& dc, HRGN region, COLORREF color) {
    // Takes over the region: it is deleted on return, so the caller must not delete it or use it
    // again.
    TOwned r(region);
    if (!region) return;
    TOwned brush(CreateSolidBrush(color));
    dc.FillRgn(region, static_cast<HBRUSH>(brush.object));
}

void DrawStep(TDeviceContext& dc, const TBorderStep& step) {
    switch (step.kind) {
    case TBorderStep::FillBetween: {
        // Held without a guard because FillRegionWith takes ownership below. CombineRgn may write
        // its result into one of its sources, so outer itself becomes the ring: 0, 0, 100, 50
        // minus 2, 2, 98, 48 leaves a band two pixels wide on each side.
        HRGN outer = CreateRectRgnIndirect(step.Outer);
        TOwned inner(CreateRectRgnIndirect(step.Inner));
        if (outer && inner.object) CombineRgn(outer, outer, static_cast<HRGN>(inner.object), RGN_DIFF);
        FillRegionWith(dc, outer, step.Color);
        break;
    }
    case TBorderStep::Band: {
        // Filled as a polygon with no outline rather than through a region:
        // the context cuts it to what it can show, so a band millions of
        // pixels long costs no more than the visible part, and a scaled
        // mapping keeps the mitred edges straight.
        const int oldMode = dc.SetPolyFillMode(ALTERNATE);
        {
            TSelected brush(dc, CreateSolidBrush(step.Color));
            // Polygon also outlines with the selected pen, so without the null pen each band would
            // get an edge in whatever pen the context holds.
            TStockSelected noPen(dc, GetStockObject(NULL_PEN));
            dc.Polygon(step.Points.data(), 4);
        }
        dc.SetPolyFillMode(oldMode);
        break;
    }
    case TBorderStep::Line: {
        TSelected pen(dc, CreatePen(PS_SOLID, 1, step.Color));
        dc.MoveToEx(step.Points[0].X, step.Points[0].Y);
        dc.LineTo(step.Points[1].X, step.Points[1].Y);
        break;
    }
    case TBorderStep::Stroke: {
        // Path[0] is read below, so an empty path has to stop here.
        if (step.Path.empty()) break;
        TLogBrush brush;
        brush.lbStyle = BS_SOLID;
        brush.lbColor = step.Color;
        // A negative width cast straight to unsigned would become enormous, -1 turning into
        // 4294967295; such widths become 0 instead.
        const uint32_t width = step.PenWidth > 0 ? static_cast<uint32_t>(step.PenWidth) : 0;
        TSelected pen(dc, ExtCreatePen(step.PenStyle, width, brush, 0, nullptr));
        // Collecting the segments in a path and stroking them once lets the pen join them at the
        // corners and carry its dash pattern along, where separate lines would each start afresh.
        dc.BeginPath();
        dc.MoveToEx(step.Path[0].X, step.Path[0].Y);
        for (size_t i = 1; i < step.Path.size(); ++i) dc.LineTo(step.Path[i].X, step.Path[i].Y);
        // Joins the last point to the first as a real corner; merely drawing back to the start
        // would leave two line ends there.
        if (step.Closed) dc.CloseFigure();
        dc.EndPath();
        dc.StrokePath();
        break;
    }
    }
}

TRect ClipBoxOf(const TDeviceContext& dc) {
    // Zeroed first, so the box has defined values even if the call writes nothing.
    TRect box{};
    dc.GetClipBox(&box);
    return box;
}

// Resolves system colours, then keeps the red, green and blue bytes only. The top byte is
// therefore zero, and PaintBorderSide can put its palette flag there.
COLORREF Rgb(TColor c) { return ColorToRGB(c) & 0x00FFFFFFu; }

void FillSolid(TDeviceContext& dc, const TRect& rect, COLORREF color) {
    TOwned brush(CreateSolidBrush(color));
    dc.FillRect(rect, static_cast<HBRUSH>(brush.object));
}

// The outline of the inclusive rectangle in pens of style and width: first
// for the left and top sides, second for the right and bottom ones.
void DrawTwoToneOutline(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        uint32_t style, int32_t width, COLORREF first, COLORREF second) {
    {
        // The inner scope puts the old pen back and deletes this one before the second is created.
        // The current position survives the change of pens, so the second half goes on from the
        // top-right corner. LineTo leaves out its end point, so with a one-pixel pen that corner
        // pixel takes the second colour.
        TSelected pen(dc, CreatePen(style, width, first));
        dc.MoveToEx(left, bottom);
        dc.LineTo(left, top);
        dc.LineTo(right, top);
    }
    TSelected pen(dc, CreatePen(style, width, second));
    dc.LineTo(right, bottom);
    dc.LineTo(left, bottom);
}

} // namespace

void PaintCssBorder(TDeviceContext& dc, const TRect& outer, const TRect& inner, const TSideColors& colors,
                    int32_t packedStyles, TColor background, bool printing) {
    // Steps are drawn in plan order, because a background fill has to lie beneath the strokes that
    // follow it.
    for (const TBorderStep& step :
         PlanCssBorder(outer, inner, colors, packedStyles, background, printing, ClipBoxOf(dc)))
        DrawStep(dc, step);
}

void PaintBorderSide(TDeviceContext& dc, const std::array<TPoint, 4>& points, TColor color, bool printing,
                     int side) {
    // Must be tested before Rgb, whose mask would turn clNone into an ordinary colour and paint
    // the side.
    if (color == clNone) return;
    DrawStep(dc, PlanBorderSide(points, Rgb(color) | static_cast<COLORREF>(PaletteRelative), printing, side));
}

bool IsMonochromeContext(const TDeviceContext& dc) {
    // Both values count: one bit per pixel in four planes still makes 16 colours.
    return dc.GetDeviceCaps(BITSPIXEL) == 1 && dc.GetDeviceCaps(PLANES) == 1;
}

TFrameColors RaisedSunkenColors(const TDocumentAccess& document, const TDeviceContext& dc) {
    if (document.Printing() && document.PrintMonochromeBlack() && IsMonochromeContext(dc))
        return TFrameColors{clBlack, clBlack};
    const TColor bg = document.Background();
    // clWindow is a system colour code, not an RGB value, so it needs its own test against the
    // colour the system currently uses.
    const bool white = (bg & 0x00FFFFFF) == 0xFFFFFF ||
                       (bg == clWindow && (GetSysColor(COLOR_WINDOW) & 0x00FFFFFFu) == 0xFFFFFFu);
    // The condition groups as (printing or white) ? silver : highlight. Silver keeps the light
    // sides visible on white, where a highlight that is itself white would vanish.
    return TFrameColors{document.Printing() || white ? clSilver : clBtnHighlight, clBtnShadow};
}

void DrawRaisedSunkenBorder(const TDocumentAccess& document, TDeviceContext& dc, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, bool raised, int32_t width) {
    const TFrameColors colors = RaisedSunkenColors(document, dc);
    DrawRaisedSunkenRect(dc, left, top, right, bottom, colors.Light, colors.Dark, raised, width);
}

void DrawRaisedSunkenRect(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          TColor light, TColor dark, bool raised, int32_t width) {
    if (width == 1) {
        DrawThinRaisedRect(dc, left, top, right, bottom, light, dark, raised);
        return;
    }
    const TSideColors colors =
        raised ? PackSideColors(light, light, dark, dark) : PackSideColors(dark, dark, light, light);
    // 64-bit arithmetic keeps wide frames near the int32 limits from wrapping before the clamp.
    // With 10, 10, 20, 20 and width 3, outer is 8, 8, 23, 23 and inner is 11, 11, 20, 20, so the
    // left band covers columns 8 to 10 and the right one 20 to 22.
    const int64_t w = width;
    const TRect outer{ClampToInt32(left - w + 1), ClampToInt32(top - w + 1), ClampToInt32(right + w),
                      ClampToInt32(bottom + w)};
    // Right and bottom stay as they are, since the first pixel of the ring is also the exclusive
    // end of the area inside it. At width 0 outer and inner coincide.
    const TRect inner{ClampToInt32(int64_t{left} + 1), ClampToInt32(int64_t{top} + 1), right, bottom};
    PaintCssBorder(dc, outer, inner, colors, PackSideStyles(bssSolid, bssSolid, bssSolid, bssSolid), clNone,
                   false);
}

void DrawThinRaisedRect(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        TColor light, TColor dark, bool raised) {
    const TVerticalLimits limits = BorderClampLimits(ClipBoxOf(dc), 1);
    top = std::max(top, limits.Top);
    bottom = std::min(bottom, limits.Bottom);
    uint32_t style = PS_SOLID;
    int32_t penWidth = 0;
    // Style and width come from the pen the caller has selected, read before the outline selects
    // its own; the colour is not taken over. Without a current pen the outline is solid with width
    // 0, which GDI draws one pixel wide at any scale.
    if (auto* current = static_cast<PenObject*>(dc.GetCurrentObject(OBJ_PEN))) {
        style = current->LineStyle();
        penWidth = current->Width;
    }
    DrawTwoToneOutline(dc, left, top, right, bottom, style, penWidth, Rgb(raised ? light : dark),
                       Rgb(raised ? dark : light));
}

void DrawControlFrame3D(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        bool raised, bool honourMonochrome, bool faceFill) {
    const bool mono = honourMonochrome && IsMonochromeContext(dc);
    right = ClampToInt32(int64_t{right} - 1);
    bottom = ClampToInt32(int64_t{bottom} - 1);
    // The shortened rectangle is filled before the outline, which then draws over the fill where
    // its two-pixel pen reaches inward.
    FillSolid(dc, TRect{left, top, right, bottom}, faceFill && !mono ? Rgb(clBtnFace) : RGB(255, 255, 255));
    const COLORREF first = mono ? RGB(0, 0, 0) : raised ? Rgb(clSilver) : Rgb(clBtnShadow);
    const COLORREF second = mono ? RGB(0, 0, 0) : raised ? Rgb(clBtnShadow) : Rgb(clSilver);
    DrawTwoToneOutline(dc, left, top, right, bottom, PS_INSIDEFRAME, mono ? 1 : 2, first, second);
}

void FillWhiteRect(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    FillSolid(dc, TRect{left, top, right, bottom}, RGB(255, 255, 255));
}

void DrawWrappedText(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     std::u16string_view text) {
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const uint32_t oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    TSize letter{};
    dc.GetTextExtentPoint32W(u"A", 1, &letter);
    // Widths are widened to 64 bits because WrapTextLines adds them up word by word, and a long
    // text could exceed 32 bits.
    auto measure = [&](std::u16string_view s) {
        TSize size{};
        dc.GetTextExtentPoint32W(s.data(), static_cast<int>(s.size()), &size);
        return int64_t{size.cx};
    };
    const TRect box{left, top, right, bottom};
    // Clipping to the box cuts a word that is too wide at the right edge instead of letting it run
    // into neighbouring content.
    for (const TWrappedLine& line :
         WrapTextLines(text, int64_t{right} - left, letter.cy, top, bottom, measure))
        dc.ExtTextOutW(left, line.Y, ETO_CLIPPED, &box, line.Text.data(), static_cast<int>(line.Text.size()));
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
}

} // namespace orvane
