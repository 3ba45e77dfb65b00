// Border and frame painting: the four-sided CSS border of blocks, table
// cells and inline elements (style and colour per side), the raised and
// sunken frames of HTML BORDER attributes, the 3-D frames of printed form
// controls and the word-wrapped ALT text of a missing image. This file is
// also where the border-style codes are defined.
//
// Sides are numbered 0 left, 1 top, 2 right, 3 bottom. Corners of a
// rectangle (exclusive right and bottom) are numbered 0 bottom-left,
// 1 top-left, 2 top-right, 3 bottom-right; side i runs from corner i to
// corner i + 1.
//
// A CSS border is first planned as a list of drawing steps (pure geometry,
// no context), then the steps are drawn; the plan is what the tests read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/types.h"

namespace orvane {

class TCanvas;
class TDeviceContext;
class TDocumentAccess;

// One byte per side. Codes above bssDouble paint nothing.
enum TBorderStyle : uint8_t {
    bssNone = 0,
    bssSolid = 1,
    bssInset = 2,  // left and top shaded darker
    bssOutset = 3, // right and bottom shaded darker
    bssGroove = 4, // outer half: left and top darker; inner half: right and bottom
    bssRidge = 5,  // outer half: right and bottom darker; inner half: left and top
    bssDashed = 6, // a dashed stroke along the middle of the band
    bssDotted = 7, // a dotted stroke along the middle of the band
    bssDouble = 8, // outer and inner third, the middle third open
};

// The CSS keywords of the codes, in code order.
constexpr const char* BorderStyleNames[9] = {"none",  "solid",  "inset",  "outset", "groove",
                                             "ridge", "dashed", "dotted", "double"};

// Side 0 in the lowest byte, side 3 in the highest.
int32_t PackSideStyles(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
uint8_t SideStyle(int32_t packed, int side);
using TSideColors = std::array<TColor, 4>;
TSideColors PackSideColors(TColor left, TColor top, TColor right, TColor bottom);

// Three quarters as bright: a system colour is resolved first, then each of
// red, green and blue times 0.75, rounded half to even (2 -> 2, 6 -> 4).
COLORREF ShadeColor(TColor color);

// Corner i of r, in the numbering above.
TPoint RectCorner(const TRect& r, int corner);

// How far beyond the clip a border may be cut: tall borders (a long page
// printed at a large scale) are clamped to the clip box grown by this much
// plus the widest side, never to fixed numbers, so no visible part is lost
// and coordinates stay small enough for the drawing calls.
constexpr int32_t BorderClipMargin = 200;
struct TVerticalLimits {
    int32_t Top;
    int32_t Bottom;
};
TVerticalLimits BorderClampLimits(const TRect& clipBox, int64_t widestSide);

// One drawing step of a border.
struct TBorderStep {
    enum Kind : uint8_t {
        FillBetween, // fill Outer minus Inner with Color
        Band,        // fill the polygon Points[0..3] with Color (alternate)
        Line,        // a 1-pixel solid line Points[0] -> Points[1], end excluded
        Stroke,      // stroke Path with a geometric pen of PenWidth, PenStyle
    };
    Kind kind = Band;
    int side = 0;
    COLORREF Color = 0; // palette-relative
    std::array<TPoint, 4> Points{};
    TRect Outer{};
    TRect Inner{};
    std::vector<TPoint> Path;
    bool Closed = false;
    int32_t PenWidth = 0;
    uint32_t PenStyle = 0;
};

// The band of one side: a polygon, or a 1-pixel line when it is exactly
// one pixel thick (endpoints from the side's table; printing moves the
// top and right line ends in by one so the bottom-right corner pixel is
// left to no side).
TBorderStep PlanBorderSide(const std::array<TPoint, 4>& points, COLORREF color, bool printing, int side);

// The steps of a CSS border between outer (border edge) and inner (padding
// edge). A side whose colour is clNone is not painted; a background colour
// other than clNone fills the band first when a dashed, dotted or double
// side needs its gaps filled. clipBox is the context's clip in the same
// units (see BorderClampLimits).
std::vector<TBorderStep> PlanCssBorder(const TRect& outer, const TRect& inner, const TSideColors& colors,
                                       int32_t packedStyles, TColor background, bool printing,
                                       const TRect& clipBox);

// The lines of word-wrapped text in a box from top to bottom that is width
// wide, each with its Y: words are cut at blanks, a line is kept while the
// next word still fits (measure answers a text's width), a word wider than
// the box stands on a line of its own, and a line whose lineHeight would
// pass bottom is dropped. Every line keeps the blank after its last word.
// measure must add up (a text is as wide as its pieces together), as the
// platform's per-character advances do: a line's width is summed word by
// word rather than measured again for every word.
struct TWrappedLine {
    std::u16string Text;
    int32_t Y = 0;
};
std::vector<TWrappedLine> WrapTextLines(std::u16string_view text, int64_t width, int64_t lineHeight,
                                        int32_t top, int32_t bottom,
                                        const std::function<int64_t(std::u16string_view)>& measure);

// ---- drawing on a device context (the handle of a canvas) ----------------
// Each call leaves the context's selected pen and brush as they were.

// PlanCssBorder with the context's clip box, drawn.
void PaintCssBorder(TDeviceContext& dc, const TRect& outer, const TRect& inner, const TSideColors& colors,
                    int32_t packedStyles, TColor background, bool printing);
// One band as PlanBorderSide plans it, drawn.
void PaintBorderSide(TDeviceContext& dc, const std::array<TPoint, 4>& points, TColor color, bool printing,
                     int side);

// The frame of a table, cell or image with an HTML BORDER attribute: black
// on a monochrome printer when the document asks for it, else button shadow
// and (printing or on a white background: silver, else button highlight).
void DrawRaisedSunkenBorder(const TDocumentAccess& document, TDeviceContext& dc, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, bool raised, int32_t width);
// The light and dark colours of that frame on dc.
struct TFrameColors {
    TColor Light;
    TColor Dark;
};
TFrameColors RaisedSunkenColors(const TDocumentAccess& document, const TDeviceContext& dc);
// One bit per pixel in one plane: the contexts that get black frames.
bool IsMonochromeContext(const TDeviceContext& dc);
// left..right and top..bottom are the inclusive pixels of the innermost
// ring; the frame grows outward by width pixels. Width 1 is the thin frame.
void DrawRaisedSunkenRect(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          TColor light, TColor dark, bool raised, int32_t width);
// The one-pixel outline of the inclusive rectangle: left and top in light
// (raised) or dark, right and bottom in the other, with the width and style
// of the pen selected at the time.
void DrawThinRaisedRect(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        TColor light, TColor dark, bool raised);
// The 3-D frame of a printed form control (right and bottom exclusive): the
// face filled with button face (faceFill, not monochrome) or white, then a
// 2-pixel inside-frame outline, silver and button shadow; a monochrome
// context (honourMonochrome) gets a black 1-pixel outline.
void DrawControlFrame3D(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        bool raised, bool honourMonochrome, bool faceFill);
void FillWhiteRect(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Word-wrapped text inside the rectangle in the selected font, with a
// transparent background; every line is clipped to the rectangle, a word
// wider than it stands alone on its line, and lines that do not fit
// vertically are not drawn.
void DrawWrappedText(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     std::u16string_view text);

// ---- the same on a canvas ---------------------------------------------------
// The forms the elements call. Pen, brush and font state follow the canvas
// rules: the thin frame and the control frame draw with the canvas pen and
// leave its colour at the last one used (the control frame restores the
// pen's style and width, every call restores the brush), and the wrapped
// text is measured and drawn in the canvas font.

void PaintCssBorder(TCanvas& canvas, const TRect& outer, const TRect& inner, const TSideColors& colors,
                    int32_t packedStyles, TColor background, bool printing);
void PaintBorderSide(TCanvas& canvas, const std::array<TPoint, 4>& points, TColor color, bool printing,
                     int side);
void DrawRaisedSunkenBorder(const TDocumentAccess& document, TCanvas& canvas, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, bool raised, int32_t width);
void DrawRaisedSunkenRect(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          TColor light, TColor dark, bool raised, int32_t width);
void DrawThinRaisedRect(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        TColor light, TColor dark, bool raised);
void DrawControlFrame3D(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        bool raised, bool honourMonochrome, bool faceFill);
void FillWhiteRect(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom);
void DrawWrappedText(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     std::u16string_view text);

} // namespace orvane
