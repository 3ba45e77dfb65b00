/*
 * Draws frames, borders and wrapped text for callers that hold a canvas. CSS borders, single sides
 * and frames of any width but 1 go straight to the device-context overloads through Handle(). Thin
 * frames, control frames, white fills and wrapped text are drawn here with the canvas's own pen,
 * brush and font, so those objects' state is part of the contract. Both ways share the clamping,
 * wrapping and colour rules of the border code.
 */
#include <algorithm>

#include "core/border_painter.h"
#include "core/document_access.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"

// The border and frame calls on a canvas. The CSS border draws with objects
// of its own and leaves the canvas's selected; the frames and the wrapped
// text work through the canvas's pen, brush and font.

namespace orvane {

namespace {

// Fills the rectangle with a solid brush of color; the canvas brush is left
// as it was.
void FillSolid(TCanvas& canvas, const TRect& rect, TColor color) {
    // The brush is shared with the canvas's other users, so its colour and style are noted first
    // and put back after the fill.
    TBrush& brush = canvas.Brush();
    const TColor oldColor = brush.Color();
    const TBrushStyle oldStyle = brush.Style();
    brush.SetColor(color);
    brush.SetStyle(TBrushStyle::bsSolid);
    canvas.FillRect(rect);
    brush.SetColor(oldColor);
    brush.SetStyle(oldStyle);
}

// The outline of the inclusive rectangle with the canvas pen: in first for
// the left and top sides, then in second for the right and bottom ones.
void DrawTwoToneOutline(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        TColor first, TColor second) {
    // One continuous path: the second pair of sides starts at the top-right corner, where the
    // first pair ended. For 0, 0, 10, 5 it runs (0,5), (0,0), (10,0) in first, then (10,5) and
    // back to (0,5) in second.
    canvas.Pen().SetColor(first);
    canvas.MoveTo(left, bottom);
    canvas.LineTo(left, top);
    canvas.LineTo(right, top);
    canvas.Pen().SetColor(second);
    canvas.LineTo(right, bottom);
    canvas.LineTo(left, bottom);
}

} // namespace

void PaintCssBorder(TCanvas& canvas, const TRect& outer, const TRect& inner, const TSideColors& colors,
                    int32_t packedStyles, TColor background, bool printing) {
    // Passing the handle selects the device-context overload; passing the canvas would make this
    // function call itself.
    PaintCssBorder(canvas.Handle(), outer, inner, colors, packedStyles, background, printing);
}

void PaintBorderSide(TCanvas& canvas, const std::array<TPoint, 4>& points, TColor color, bool printing,
                     int side) {
    PaintBorderSide(canvas.Handle(), points, color, printing, side);
}

void DrawRaisedSunkenBorder(const TDocumentAccess& document, TCanvas& canvas, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, bool raised, int32_t width) {
    const TFrameColors colors = RaisedSunkenColors(document, canvas.Handle());
    // Passes the canvas rather than its handle, so that a frame of width 1 is drawn with the
    // canvas pen.
    DrawRaisedSunkenRect(canvas, left, top, right, bottom, colors.Light, colors.Dark, raised, width);
}

void DrawRaisedSunkenRect(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          TColor light, TColor dark, bool raised, int32_t width) {
    if (width == 1) {
        DrawThinRaisedRect(canvas, left, top, right, bottom, light, dark, raised);
        return;
    }
    DrawRaisedSunkenRect(canvas.Handle(), left, top, right, bottom, light, dark, raised, width);
}

void DrawThinRaisedRect(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        TColor light, TColor dark, bool raised) {
    // Only the vertical extent is cut, to limits outside the clip box, so a very tall frame keeps
    // its visible sides and the cut ends stay out of sight.
    const TVerticalLimits limits = BorderClampLimits(canvas.ClipRect(), 1);
    top = std::max(top, limits.Top);
    bottom = std::min(bottom, limits.Bottom);
    DrawTwoToneOutline(canvas, left, top, right, bottom, raised ? light : dark, raised ? dark : light);
}

void DrawControlFrame3D(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        bool raised, bool honourMonochrome, bool faceFill) {
    const bool mono = honourMonochrome && IsMonochromeContext(canvas.Handle());
    // From exclusive to inclusive edges; the subtraction is done in 64 bits because the lowest
    // int32 value minus 1 would overflow.
    right = ClampToInt32(int64_t{right} - 1);
    bottom = ClampToInt32(int64_t{bottom} - 1);
    // FillRect leaves out the right and bottom edges, which the outline covers. A control of 0, 0,
    // 100, 20 is filled up to column 98 and row 18, and the outline runs along column 99 and row
    // 19.
    FillSolid(canvas, TRect{left, top, right, bottom}, faceFill && !mono ? clBtnFace : clWhite);

    TPen& pen = canvas.Pen();
    const TPenStyle oldStyle = pen.Style();
    const int32_t oldWidth = pen.Width();
    pen.SetStyle(TPenStyle::psInsideFrame);
    pen.SetWidth(mono ? 1 : 2);
    // Monochrome is tested first, so raised makes no difference there: both pairs of sides are
    // black.
    const TColor first = mono ? clBlack : raised ? clSilver : clBtnShadow;
    const TColor second = mono ? clBlack : raised ? clBtnShadow : clSilver;
    DrawTwoToneOutline(canvas, left, top, right, bottom, first, second);
    pen.SetStyle(oldStyle);
    pen.SetWidth(oldWidth);
}

void FillWhiteRect(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    FillSolid(canvas, TRect{left, top, right, bottom}, clWhite);
}

void DrawWrappedText(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     std::u16string_view text) {
    TBrush& brush = canvas.Brush();
    const TBrushStyle oldStyle = brush.Style();
    // A clear brush keeps the text background transparent, so what lies under the letters stays
    // visible.
    brush.SetStyle(TBrushStyle::bsClear);
    canvas.RequiredState();
    canvas.Handle().SetTextAlign(TA_LEFT | TA_TOP);
    const TRect box{left, top, right, bottom};
    auto measure = [&](std::u16string_view s) { return int64_t{canvas.TextWidth(s)}; };
    // The height of one letter serves as the line height for the whole text, so lines are evenly
    // spaced whatever they contain.
    const int64_t h = canvas.TextHeight(std::u16string_view(u"A"));
    for (const TWrappedLine& line : WrapTextLines(text, int64_t{right} - left, h, top, bottom, measure))
        canvas.TextRect(box, left, line.Y, line.Text);
    brush.SetStyle(oldStyle);
}

} // namespace orvane
