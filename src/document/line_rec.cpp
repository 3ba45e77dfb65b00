/*
 * Paints one line's piece of an inline element from the inside outwards: it moves the stored
 * content rectangle to window coordinates, fills it, then draws the border around it.
 */
#include "document/line_rec.h"

#include "core/border_painter.h"
#include "document/inline_list.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"

namespace orvane {

LineRec::LineRec(TSectionList* document)
    : HasInlineBorders(document && document->InlineList && !document->InlineList->Empty()) {}

void BorderRec::Paint(TCanvas& canvas, int32_t lineX, int32_t yOffset, bool printing) const {
    const TRect r{SafeAdd(Rect.Left, lineX), SafeSub(Rect.Top, yOffset), SafeAdd(Rect.Right, lineX),
                  SafeSub(Rect.Bottom, yOffset)};
    // A side that continues on another line gets width 0 here and style 0 below, so the outer
    // rectangle meets the content there and no edge is drawn.
    const int32_t leftWidth = OpenStart ? 0 : Box[bxBorderLeftWidth];
    const int32_t rightWidth = OpenEnd ? 0 : Box[bxBorderRightWidth];
    const TColor background = Box[bxBackgroundColor];
    // clNone leaves what lies behind visible. Otherwise the brush is borrowed, and its colour and
    // style are put back for the caller.
    if (background != clNone) {
        const TColor oldColor = canvas.Brush().Color();
        const TBrushStyle oldStyle = canvas.Brush().Style();
        canvas.Brush().SetColor(background | PaletteRelative);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.FillRect(r);
        canvas.Brush().SetColor(oldColor);
        canvas.Brush().SetStyle(oldStyle);
    }
    // Borders grow outwards: a content left of 100 with a left border of 2 gives an outer left of
    // 98.
    const TRect outer{SafeSub(r.Left, leftWidth), SafeSub(r.Top, Box[bxBorderTopWidth]),
                      SafeAdd(r.Right, rightWidth), SafeAdd(r.Bottom, Box[bxBorderBottomWidth])};
    const TSideColors colors = PackSideColors(Box[bxBorderLeftColor], Box[bxBorderTopColor],
                                              Box[bxBorderRightColor], Box[bxBorderBottomColor]);
    const int32_t styles = PackSideStyles(static_cast<uint8_t>(OpenStart ? 0 : Box[bxBorderLeftStyle]),
                                          static_cast<uint8_t>(Box[bxBorderTopStyle]),
                                          static_cast<uint8_t>(OpenEnd ? 0 : Box[bxBorderRightStyle]),
                                          static_cast<uint8_t>(Box[bxBorderBottomStyle]));
    PaintCssBorder(canvas, outer, r, colors, styles, background, printing);
}

} // namespace orvane
