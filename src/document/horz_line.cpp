/*
 * Turns an HR element's attributes and CSS into a rule, places it between floats and draws it as a
 * bar or a groove. The constructor writes the attributes into the property set and then reads
 * colour and alignment back, so the style sheet has the last word. Layout stores the position and
 * width that Paint later uses, so it must run first. Thickness is shared with the enclosing block,
 * which may replace it before layout.
 */
#include "document/horz_line.h"

#include <algorithm>

#include "core/attributes.h"
#include "core/css_values.h"
#include "core/property_set.h"
#include "document/indent_manager.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"

namespace orvane {

THorzLine::THorzLine(TSectionList* document, TProperties& properties, TAttributeList* attributes)
    : TSectionBase(document) {
    if (attributes) {
        for (const auto& attribute : *attributes) {
            if (!attribute) continue;
            switch (attribute->Sym) {
            case symAlign: {
                // Other values, "center" included, leave the default of 2.
                const std::string value = LowerAsciiLetters(attribute->Value);
                if (value == "left")
                    Align = 1;
                else if (value == "right")
                    Align = 3;
                break;
            }
            case symWidth:
                // A percentage is passed on as text and a pixel width as a number: "50%" stays
                // "50%", 300 becomes 300. Zero, negative numbers and percentages above 100 set no
                // width.
                if (attribute->Number > 0) {
                    if (attribute->Value.find('%') == std::string::npos)
                        properties.AssignFromAttribute(Variant(attribute->Number), piWidth);
                    else if (attribute->Number <= 100)
                        properties.AssignFromAttribute(Variant(std::to_string(attribute->Number) + "%"),
                                                       piWidth);
                }
                break;
            case symSize:
                // A SIZE outside the range is dropped, not clamped: 30 leaves the thickness at 2.
                if (attribute->Number >= 1 && attribute->Number <= 20) Thickness = attribute->Number;
                break;
            case symColor: {
                TColor colour = 0;
                // Text that doesn't parse leaves Color at clNone, and with it the shaded groove.
                if (ParseColorText(attribute->Value, false, colour)) {
                    Color = colour;
                    properties.AssignFromAttribute(Variant(colour), piColor);
                }
                break;
            }
            case symNoshade: NoShade = true; break;
            default: break;
            }
        }
    }
    // The block's box reads the thickness as its height; a style sheet's
    // height wins and becomes the thickness at layout.
    properties.AssignFromAttribute(Variant(Thickness), piHeight);
    // Must come after the attributes are written, since this reads the combined result; clNone
    // keeps the colour found above.
    if (const TColor colour = properties.ExplicitTextColor(); colour != clNone) Color = colour;
    const Variant& align = properties.Values[piTextAlign];
    // Only an alignment set by a rule overrides ALIGN; the type test comes first because the value
    // is read as a string.
    if (properties.SetByRule[piTextAlign] && align.VarType() == TVarType::varString) {
        const std::string value = align.AsString();
        if (value == "left")
            Align = 1;
        else if (value == "right")
            Align = 3;
        else if (value == "center")
            Align = 2;
    }
}

// The copy takes over what attributes and CSS decided; RuleLeft and RuleWidth stay 0 until the
// copy has its own layout.
THorzLine::THorzLine(TSectionList* document, const THorzLine& source)
    : TSectionBase(document, source), Thickness(source.Thickness), Color(source.Color), Align(source.Align),
      NoShade(source.NoShade) {}

std::unique_ptr<TSectionBase> THorzLine::CloneFrom(TSectionList* document) const {
    return std::unique_ptr<TSectionBase>(new THorzLine(document, *this));
}

int32_t THorzLine::Layout(TCanvas&, int32_t x, int32_t y, int32_t, int32_t, int32_t availWidth, int32_t,
                          int32_t, IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) {
    PaintY = y;
    LayoutTop = y;
    PaintTop = y;
    FirstCharIndex = charIndex;
    // The rule shrinks to the gap between floats. With x 0, availWidth 500 and edges at 120 and
    // 450, it starts at 120 and is min(380, 330) = 330 wide.
    RuleLeft = std::max(x, indents.LeftEdgeAt(y));
    RuleWidth = ClampToInt32(
        std::min(int64_t{x} + availWidth - RuleLeft, int64_t{indents.RightEdgeAt(y)} - RuleLeft));
    neededWidth = RuleWidth;
    // A CSS height of 0 or less takes no room.
    const int32_t thickness = std::max(0, Thickness);
    LaidOutHeight = thickness;
    HangingHeight = thickness;
    ContentBottom = SafeAdd(y, thickness);
    PaintBottom = ContentBottom;
    return thickness;
}

int32_t THorzLine::Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t, int32_t,
                         int32_t) {
    // Computed before the early returns, so the caller gets the rule's bottom even when nothing is
    // drawn.
    const int32_t result = SafeAdd(PaintY, LaidOutHeight);
    if (!Document) return result;
    TSectionList& doc = *Document;
    // However thin the CSS makes it, a rule shows.
    const int32_t thickness = std::max(1, Thickness);
    const int64_t vy = int64_t{PaintY} - doc.ScrollTop;
    // Both tests use 64-bit window coordinates, so a far scroll position can't wrap around and
    // make a distant rule look visible.
    if (vy + thickness < clipRect.Top || vy >= clipRect.Bottom) return result;
    if (doc.Printing() && PaintY >= doc.PageBottom) return result; // it belongs to a later page
    const int32_t top = static_cast<int32_t>(vy);
    const int32_t bottom = ClampToInt32(vy + thickness);
    const int32_t left = SafeAdd(indents.LeftOrigin, RuleLeft);
    // The last pixel column, not the edge after it: left 10 and width 100 give 109. The fill below
    // adds 1 again because a rectangle excludes its right side.
    const int32_t right = ClampToInt32(int64_t{left} + RuleWidth - 1);

    if (Color != clNone) {
        TBrush& brush = canvas.Brush();
        brush.SetColor(Color | PaletteRelative);
        brush.SetStyle(TBrushStyle::bsSolid);
        canvas.FillRect(TRect{left, top, SafeAdd(right, 1), bottom});
    } else {
        TDeviceContext& dc = canvas.Handle();
        const TColor background = doc.BackgroundColor;
        // clWindow is a system colour code, not an RGB value, so it has to be resolved before it
        // can be compared with white.
        const bool lightBackground =
            doc.Printing() || (background & 0xFFFFFF) == 0xFFFFFF ||
            (background == clWindow && (ColorToRGB(clWindow) & 0xFFFFFF) == 0xFFFFFF);
        const bool monochrome =
            NoShade || (doc.Printing() && dc.GetDeviceCaps(BITSPIXEL) == 1 && dc.GetDeviceCaps(PLANES) == 1);
        TPen& pen = canvas.Pen();
        pen.SetStyle(TPenStyle::psSolid);
        pen.SetColor(monochrome ? clBlack : lightBackground ? clSilver : clBtnHighlight);
        // Light right and bottom edges, dark left and top ones.
        canvas.MoveTo(right, top);
        canvas.LineTo(right, bottom - 1);
        canvas.LineTo(left, bottom - 1);
        pen.SetColor(monochrome ? clBlack : clBtnShadow);
        canvas.LineTo(left, top);
        canvas.LineTo(right, top);
    }
    // The early returns skip this, so a rule left for a later page doesn't mark the current one as
    // used.
    doc.AtPageTop = false; // something is on the page now
    return result;
}

} // namespace orvane
