/*
 * Plans how a CSS border is drawn, as a list of steps, and wraps text into lines that fit a box;
 * it draws nothing itself. PlanCssBorder cuts the border rectangles to the neighbourhood of the
 * clip, derives the half and third rectangles some styles need, then walks the sides left, top,
 * right, bottom. Quad takes a side out of two nested rectangles and PlanBorderSide makes it a band
 * or a line. Sides, corners, packed styles and colours share this numbering, so their orders must
 * change together. WrapTextLines is independent of the border code.
 */
#include "core/border_painter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/numeric.h"
#include "platform/graphics/pen_brush.h"

namespace orvane {

namespace {

// x * 0.75 rounded half to even, exactly.
uint8_t ShadeComponent(uint8_t x) {
    // Integer arithmetic keeps ties exact: 2 gives 6/4 = 1.5 and goes up to the even 2, while 6
    // gives 18/4 = 4.5 and stays at 4.
    const int v = 3 * x;
    int q = v / 4;
    const int rem = v % 4;
    if (rem > 2 || (rem == 2 && (q & 1))) ++q;
    return static_cast<uint8_t>(q);
}

COLORREF PaletteRelativeRGB(COLORREF rgb) {
    return (rgb & 0x00FFFFFFu) | static_cast<COLORREF>(PaletteRelative);
}

COLORREF PlainRGB(TColor c) { return ColorToRGB(c) & 0x00FFFFFFu; }

// Computed in 64 bits so that a coordinate near the int32 limit clamps instead of wrapping.
// Negative amounts move the edges outwards, which the double style uses to grow its inner
// rectangle.
TRect ShrunkBy(const TRect& r, int32_t l, int32_t t, int32_t rt, int32_t b) {
    return TRect{ClampToInt32(int64_t{r.Left} + l), ClampToInt32(int64_t{r.Top} + t),
                 ClampToInt32(int64_t{r.Right} - rt), ClampToInt32(int64_t{r.Bottom} - b)};
}

// The points run along a from corner side to the next corner, then back along b, so the two
// connecting edges are the mitres. For side 3 the next corner wraps to 0. PlanBorderSide depends
// on this point order.
std::array<TPoint, 4> Quad(const TRect& a, const TRect& b, int side) {
    const int next = (side + 1) % 4;
    return {RectCorner(a, side), RectCorner(a, next), RectCorner(b, next), RectCorner(b, side)};
}

// Rounds to the nearest whole: 4 gives 1 and 5 gives 2, so a double border 5 wide becomes a line
// of 2, a gap of 1 and a line of 2.
int32_t Third(int32_t width) { return width / 3 + (width % 3 == 2 ? 1 : 0); }

} // namespace

int32_t PackSideStyles(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    // Left takes the lowest byte, so the byte index equals the side number. The shifts are
    // unsigned because a bottom style of 128 or more reaches the sign bit.
    const uint32_t packed =
        uint32_t{left} | uint32_t{top} << 8 | uint32_t{right} << 16 | uint32_t{bottom} << 24;
    return static_cast<int32_t>(packed);
}

uint8_t SideStyle(int32_t packed, int side) {
    return static_cast<uint8_t>((static_cast<uint32_t>(packed) >> (8 * (side & 3))) & 0xFF);
}

TSideColors PackSideColors(TColor left, TColor top, TColor right, TColor bottom) {
    return TSideColors{left, top, right, bottom};
}

COLORREF ShadeColor(TColor color) {
    const COLORREF rgb = PlainRGB(color);
    return RGB(ShadeComponent(GetRValue(rgb)), ShadeComponent(GetGValue(rgb)),
               ShadeComponent(GetBValue(rgb)));
}

// Corner i is where side i starts: 0 bottom left, 1 top left, 2 top right, 3 bottom right. The
// mask lets callers pass 4 and get back to corner 0.
TPoint RectCorner(const TRect& r, int corner) {
    switch (corner & 3) {
    case 0: return TPoint{r.Left, r.Bottom};
    case 1: return TPoint{r.Left, r.Top};
    case 2: return TPoint{r.Right, r.Top};
    default: return TPoint{r.Right, r.Bottom};
    }
}

TVerticalLimits BorderClampLimits(const TRect& clipBox, int64_t widestSide) {
    // Beyond the clip by more than any side is wide, a clamped corner's
    // mitre lies wholly outside the clip too.
    const int64_t margin = BorderClipMargin + std::clamp<int64_t>(widestSide, 0, int64_t{1} << 30);
    return TVerticalLimits{ClampToInt32(int64_t{clipBox.Top} - margin),
                           ClampToInt32(int64_t{clipBox.Bottom} + margin)};
}

TBorderStep PlanBorderSide(const std::array<TPoint, 4>& p, COLORREF color, bool printing, int side) {
    TBorderStep step;
    step.side = side;
    step.Color = color;
    const bool vertical = side == 0 || side == 2;
    const int64_t thickness =
        vertical ? std::llabs(int64_t{p[2].X} - p[1].X) : std::llabs(int64_t{p[1].Y} - p[2].Y);
    if (thickness != 1) {
        step.kind = TBorderStep::Band;
        step.Points = p;
        return step;
    }
    // (a, b, c, d): the line runs from (X of Pa, Y of Pb) to (X of Pc, Y of Pd).
    static constexpr int Screen[4][4] = {{0, 1, 0, 3}, {0, 1, 1, 1}, {2, 0, 2, 1}, {1, 3, 3, 3}};
    // Only the top and right rows differ from the screen: the line ends at the inner corner, point
    // 2, instead of the outer one, point 1.
    static constexpr int Print[4][4] = {{0, 1, 0, 3}, {0, 1, 2, 1}, {2, 0, 2, 2}, {1, 3, 3, 3}};
    const int(&t)[4] = printing ? Print[side & 3] : Screen[side & 3];
    step.kind = TBorderStep::Line;
    step.Points = {TPoint{p[static_cast<size_t>(t[0])].X, p[static_cast<size_t>(t[1])].Y},
                   TPoint{p[static_cast<size_t>(t[2])].X, p[static_cast<size_t>(t[3])].Y}, TPoint{},
                   TPoint{}};
    return step;
}

std::vector<TBorderStep> PlanCssBorder(const TRect& outerIn, const TRect& innerIn, const TSideColors& colors,
                                       int32_t packedStyles, TColor background, bool printing,
                                       const TRect& clipBox) {
    std::vector<TBorderStep> steps;
    TRect outer = outerIn;
    TRect inner = innerIn;
    const int64_t widest = std::max({std::llabs(int64_t{innerIn.Left} - outerIn.Left),
                                     std::llabs(int64_t{innerIn.Top} - outerIn.Top),
                                     std::llabs(int64_t{outerIn.Right} - innerIn.Right),
                                     std::llabs(int64_t{outerIn.Bottom} - innerIn.Bottom)});
    const TVerticalLimits limits = BorderClampLimits(clipBox, widest);
    // Only vertical coordinates are cut. When both tops lie above the limit they become equal, and
    // the top side gets width 0.
    outer.Top = std::max(outer.Top, limits.Top);
    inner.Top = std::max(inner.Top, limits.Top);
    outer.Bottom = std::min(outer.Bottom, limits.Bottom);
    inner.Bottom = std::min(inner.Bottom, limits.Bottom);

    const int32_t width[4] = {
        ClampToInt32(int64_t{inner.Left} - outer.Left), ClampToInt32(int64_t{inner.Top} - outer.Top),
        ClampToInt32(int64_t{outer.Right} - inner.Right), ClampToInt32(int64_t{outer.Bottom} - inner.Bottom)};
    uint8_t style[4];
    bool occurs[16] = {};
    for (int i = 0; i < 4; ++i) {
        style[i] = SideStyle(packedStyles, i);
        if (style[i] < 16) occurs[style[i]] = true;
    }

    TRect middle{};
    // The rectangle halfway between outer and inner: groove and ridge change colour along it, and
    // dashed and dotted strokes are centred on it. Odd widths split unevenly: 10 and 13 meet at
    // 11.
    if (occurs[bssGroove] || occurs[bssRidge] || occurs[bssDashed] || occurs[bssDotted])
        middle = TRect{ClampToInt32((int64_t{outer.Left} + inner.Left) / 2),
                       ClampToInt32((int64_t{outer.Top} + inner.Top) / 2),
                       ClampToInt32((int64_t{outer.Right} + inner.Right) / 2),
                       ClampToInt32((int64_t{outer.Bottom} + inner.Bottom) / 2)};
    TRect shrunkOuter{};
    TRect grownInner{};
    if (occurs[bssDouble]) {
        const int32_t t[4] = {Third(width[0]), Third(width[1]), Third(width[2]), Third(width[3])};
        shrunkOuter = ShrunkBy(outer, t[0], t[1], t[2], t[3]);
        grownInner = ShrunkBy(inner, -t[0], -t[1], -t[2], -t[3]);
    }

    // These are the styles that leave gaps. The fill is pushed first so that the sides follow it
    // in the list.
    if (background != clNone && (occurs[bssDashed] || occurs[bssDotted] || occurs[bssDouble])) {
        TBorderStep fill;
        fill.kind = TBorderStep::FillBetween;
        fill.Color = PaletteRelativeRGB(PlainRGB(background));
        fill.Outer = outer;
        fill.Inner = inner;
        steps.push_back(fill);
    }

    for (int i = 0; i < 4; ++i) {
        const uint8_t s = style[i];
        if (colors[static_cast<size_t>(i)] == clNone) continue;
        const COLORREF plain = PaletteRelativeRGB(PlainRGB(colors[static_cast<size_t>(i)]));
        const COLORREF shaded = PaletteRelativeRGB(ShadeColor(colors[static_cast<size_t>(i)]));
        const bool leftTop = i == 0 || i == 1;
        switch (s) {
        case bssSolid:
        case bssInset:
        case bssOutset: {
            const bool shade = (s == bssInset && leftTop) || (s == bssOutset && !leftTop);
            steps.push_back(PlanBorderSide(Quad(outer, inner, i), shade ? shaded : plain, printing, i));
            break;
        }
        case bssGroove:
        case bssRidge: {
            // The two halves of a side get opposite shades, and ridge is groove with the shades
            // swapped.
            const bool outerShaded = s == bssGroove ? leftTop : !leftTop;
            steps.push_back(
                PlanBorderSide(Quad(outer, middle, i), outerShaded ? shaded : plain, printing, i));
            steps.push_back(
                PlanBorderSide(Quad(middle, inner, i), outerShaded ? plain : shaded, printing, i));
            break;
        }
        case bssDouble:
            steps.push_back(PlanBorderSide(Quad(outer, shrunkOuter, i), plain, printing, i));
            steps.push_back(PlanBorderSide(Quad(grownInner, inner, i), plain, printing, i));
            break;
        case bssDashed:
        case bssDotted: {
            // One stroked run over the following sides of the same style,
            // colour and width; closed (mitred all round) when it takes all
            // four sides from side 0.
            TBorderStep run;
            run.kind = TBorderStep::Stroke;
            run.side = i;
            run.Color = plain;
            run.PenWidth = width[i];
            run.PenStyle = PS_GEOMETRIC | PS_JOIN_MITER |
                           (s == bssDotted ? PS_DOT | PS_ENDCAP_ROUND : PS_DASH | PS_ENDCAP_SQUARE);
            run.Path.push_back(RectCorner(middle, i));
            int j = i;
            run.Path.push_back(RectCorner(middle, j + 1));
            // Colours are compared as given, unresolved. If left and top match but right differs,
            // the path is corners 0, 1, 2. The search stops at side 3, so bottom and left share a
            // stroke only when it covers all four sides.
            while (j < 3 && style[j + 1] == s &&
                   colors[static_cast<size_t>(j + 1)] == colors[static_cast<size_t>(i)] &&
                   width[j + 1] == width[i]) {
                ++j;
                run.Path.push_back(RectCorner(middle, j + 1));
            }
            run.Closed = i == 0 && j == 3;
            steps.push_back(std::move(run));
            // Resumes after the last side taken, so no side is stroked twice.
            i = j;
            break;
        }
        default: break; // none, and codes above double
        }
    }
    return steps;
}

// Fills lines greedily. A word wider than the box is not split but gets a line of its own, and
// lines that would reach below bottom are left out, so the text may be cut short.
std::vector<TWrappedLine> WrapTextLines(std::u16string_view text, int64_t width, int64_t lineHeight,
                                        int32_t top, int32_t bottom,
                                        const std::function<int64_t(std::u16string_view)>& measure) {
    std::vector<TWrappedLine> lines;
    // The trailing blanks and control characters never belong to a word.
    size_t end = text.size();
    while (end > 0 && text[end - 1] < 33) --end;
    text = text.substr(0, end);
    // One pass over the text, and widths summed word by word: an ALT text
    // of a megabyte in a huge box must not cost a copy of the rest or a
    // measure of the whole line per word.
    const int64_t blankWidth = measure(u" ");
    int64_t y = top;
    size_t at = 0;
    std::u16string pending;
    int64_t pendingWidth = 0;
    while (at < text.size() && bottom >= y + lineHeight) {
        while (at < text.size() && text[at] < 33) ++at;
        if (at == text.size()) break;
        const size_t blank = text.find(u' ', at);
        const size_t stop = blank == std::u16string_view::npos ? text.size() : blank;
        const std::u16string_view word = text.substr(at, stop - at);
        at = stop;
        const int64_t wordWidth = measure(word);
        // pendingWidth already counts the blank after the last word, but none is added for the new
        // one. With a blank of 5 and a width of 75, words of 30 and 40 fit, since 35 + 40 does not
        // exceed 75.
        if (pendingWidth + wordWidth > width) {
            if (!pending.empty()) {
                lines.push_back(TWrappedLine{pending, ClampToInt32(y)});
                y += lineHeight;
            }
            pending.assign(word);
            pendingWidth = 0;
        } else {
            pending.append(word);
        }
        pending.push_back(u' ');
        pendingWidth += wordWidth + blankWidth;
    }
    if (!pending.empty() && bottom >= y + lineHeight) lines.push_back(TWrappedLine{pending, ClampToInt32(y)});
    return lines;
}

} // namespace orvane
