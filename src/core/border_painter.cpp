#include "core/border_painter.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/document_access.h"
#include "core/wide_strings.h"
#include "platform/graphics/device_context.h"
#include "platform/graphics/pen_brush.h"

namespace orvane {

namespace {

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// x * 0.75 rounded half to even, exactly.
uint8_t ShadeComponent(uint8_t x) {
    const int v = 3 * x;
    int q = v / 4;
    const int rem = v % 4;
    if (rem > 2 || (rem == 2 && (q & 1))) ++q;
    return static_cast<uint8_t>(q);
}

COLORREF PaletteRelativeRGB(COLORREF rgb) { return (rgb & 0x00FFFFFFu) | static_cast<COLORREF>(PaletteRelative); }

COLORREF PlainRGB(TColor c) { return ColorToRGB(c) & 0x00FFFFFFu; }

TRect ShrunkBy(const TRect& r, int32_t l, int32_t t, int32_t rt, int32_t b) {
    return TRect{Clamp32(int64_t{r.Left} + l), Clamp32(int64_t{r.Top} + t), Clamp32(int64_t{r.Right} - rt),
                 Clamp32(int64_t{r.Bottom} - b)};
}

std::array<TPoint, 4> Quad(const TRect& a, const TRect& b, int side) {
    const int next = (side + 1) % 4;
    return {RectCorner(a, side), RectCorner(a, next), RectCorner(b, next), RectCorner(b, side)};
}

int32_t Third(int32_t width) { return width / 3 + (width % 3 == 2 ? 1 : 0); }

} // namespace

int32_t PackSideStyles(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    const uint32_t packed = uint32_t{left} | uint32_t{top} << 8 | uint32_t{right} << 16 | uint32_t{bottom} << 24;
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
    return RGB(ShadeComponent(GetRValue(rgb)), ShadeComponent(GetGValue(rgb)), ShadeComponent(GetBValue(rgb)));
}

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
    return TVerticalLimits{Clamp32(int64_t{clipBox.Top} - margin), Clamp32(int64_t{clipBox.Bottom} + margin)};
}

TBorderStep PlanBorderSide(const std::array<TPoint, 4>& p, COLORREF color, bool printing, int side) {
    TBorderStep step;
    step.side = side;
    step.Color = color;
    const bool vertical = side == 0 || side == 2;
    const int64_t thickness = vertical ? std::llabs(int64_t{p[2].X} - p[1].X) : std::llabs(int64_t{p[1].Y} - p[2].Y);
    if (thickness != 1) {
        step.kind = TBorderStep::Band;
        step.Points = p;
        return step;
    }
    // (a, b, c, d): the line runs from (X of Pa, Y of Pb) to (X of Pc, Y of Pd).
    static constexpr int Screen[4][4] = {{0, 1, 0, 3}, {0, 1, 1, 1}, {2, 0, 2, 1}, {1, 3, 3, 3}};
    static constexpr int Print[4][4] = {{0, 1, 0, 3}, {0, 1, 2, 1}, {2, 0, 2, 2}, {1, 3, 3, 3}};
    const int(&t)[4] = printing ? Print[side & 3] : Screen[side & 3];
    step.kind = TBorderStep::Line;
    step.Points = {TPoint{p[static_cast<size_t>(t[0])].X, p[static_cast<size_t>(t[1])].Y},
                   TPoint{p[static_cast<size_t>(t[2])].X, p[static_cast<size_t>(t[3])].Y}, TPoint{}, TPoint{}};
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
    outer.Top = std::max(outer.Top, limits.Top);
    inner.Top = std::max(inner.Top, limits.Top);
    outer.Bottom = std::min(outer.Bottom, limits.Bottom);
    inner.Bottom = std::min(inner.Bottom, limits.Bottom);

    const int32_t width[4] = {Clamp32(int64_t{inner.Left} - outer.Left), Clamp32(int64_t{inner.Top} - outer.Top),
                              Clamp32(int64_t{outer.Right} - inner.Right),
                              Clamp32(int64_t{outer.Bottom} - inner.Bottom)};
    uint8_t style[4];
    bool occurs[16] = {};
    for (int i = 0; i < 4; ++i) {
        style[i] = SideStyle(packedStyles, i);
        if (style[i] < 16) occurs[style[i]] = true;
    }

    TRect middle{};
    if (occurs[bssGroove] || occurs[bssRidge] || occurs[bssDashed] || occurs[bssDotted])
        middle = TRect{Clamp32((int64_t{outer.Left} + inner.Left) / 2), Clamp32((int64_t{outer.Top} + inner.Top) / 2),
                       Clamp32((int64_t{outer.Right} + inner.Right) / 2),
                       Clamp32((int64_t{outer.Bottom} + inner.Bottom) / 2)};
    TRect shrunkOuter{};
    TRect grownInner{};
    if (occurs[bssDouble]) {
        const int32_t t[4] = {Third(width[0]), Third(width[1]), Third(width[2]), Third(width[3])};
        shrunkOuter = ShrunkBy(outer, t[0], t[1], t[2], t[3]);
        grownInner = ShrunkBy(inner, -t[0], -t[1], -t[2], -t[3]);
    }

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
            const bool outerShaded = s == bssGroove ? leftTop : !leftTop;
            steps.push_back(PlanBorderSide(Quad(outer, middle, i), outerShaded ? shaded : plain, printing, i));
            steps.push_back(PlanBorderSide(Quad(middle, inner, i), outerShaded ? plain : shaded, printing, i));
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
            while (j < 3 && style[j + 1] == s && colors[static_cast<size_t>(j + 1)] == colors[static_cast<size_t>(i)] &&
                   width[j + 1] == width[i]) {
                ++j;
                run.Path.push_back(RectCorner(middle, j + 1));
            }
            run.Closed = i == 0 && j == 3;
            steps.push_back(std::move(run));
            i = j;
            break;
        }
        default: break; // none, and codes above double
        }
    }
    return steps;
}

} // namespace orvane

// ---- drawing --------------------------------------------------------------

namespace orvane {

namespace {

// Selects a drawing object for the guard's lifetime; on the way out, also
// after a failure, the previous object comes back and ours is deleted.
class TSelected {
public:
    TSelected(TDeviceContext& dc, HGDIOBJ object) : dc_(dc), object_(object) {
        if (object_) old_ = dc_.SelectObject(object_);
    }
    ~TSelected() {
        if (!object_) return;
        if (old_) dc_.SelectObject(old_);
        DeleteObject(object_);
    }
    TSelected(const TSelected&) = delete;
    TSelected& operator=(const TSelected&) = delete;

private:
    TDeviceContext& dc_;
    HGDIOBJ object_;
    HGDIOBJ old_ = nullptr;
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
    TOwned r(region);
    if (!region) return;
    TOwned brush(CreateSolidBrush(color));
    dc.FillRgn(region, static_cast<HBRUSH>(brush.object));
}

void DrawStep(TDeviceContext& dc, const TBorderStep& step) {
    switch (step.kind) {
    case TBorderStep::FillBetween: {
        HRGN outer = CreateRectRgnIndirect(step.Outer);
        TOwned inner(CreateRectRgnIndirect(step.Inner));
        if (outer && inner.object) CombineRgn(outer, outer, static_cast<HRGN>(inner.object), RGN_DIFF);
        FillRegionWith(dc, outer, step.Color);
        break;
    }
    case TBorderStep::Band:
        FillRegionWith(dc, CreatePolygonRgn(step.Points.data(), 4, ALTERNATE), step.Color);
        break;
    case TBorderStep::Line: {
        TSelected pen(dc, CreatePen(PS_SOLID, 1, step.Color));
        dc.MoveToEx(step.Points[0].X, step.Points[0].Y);
        dc.LineTo(step.Points[1].X, step.Points[1].Y);
        break;
    }
    case TBorderStep::Stroke: {
        if (step.Path.empty()) break;
        TLogBrush brush;
        brush.lbStyle = BS_SOLID;
        brush.lbColor = step.Color;
        const uint32_t width = step.PenWidth > 0 ? static_cast<uint32_t>(step.PenWidth) : 0;
        TSelected pen(dc, ExtCreatePen(step.PenStyle, width, brush, 0, nullptr));
        dc.BeginPath();
        dc.MoveToEx(step.Path[0].X, step.Path[0].Y);
        for (size_t i = 1; i < step.Path.size(); ++i) dc.LineTo(step.Path[i].X, step.Path[i].Y);
        if (step.Closed) dc.CloseFigure();
        dc.EndPath();
        dc.StrokePath();
        break;
    }
    }
}

TRect ClipBoxOf(const TDeviceContext& dc) {
    TRect box{};
    dc.GetClipBox(&box);
    return box;
}

COLORREF Rgb(TColor c) { return ColorToRGB(c) & 0x00FFFFFFu; }

} // namespace

void PaintCssBorder(TDeviceContext& dc, const TRect& outer, const TRect& inner, const TSideColors& colors,
                    int32_t packedStyles, TColor background, bool printing) {
    for (const TBorderStep& step :
         PlanCssBorder(outer, inner, colors, packedStyles, background, printing, ClipBoxOf(dc)))
        DrawStep(dc, step);
}

void PaintBorderSide(TDeviceContext& dc, const std::array<TPoint, 4>& points, TColor color, bool printing,
                     int side) {
    if (color == clNone) return;
    DrawStep(dc, PlanBorderSide(points, Rgb(color) | static_cast<COLORREF>(PaletteRelative), printing, side));
}

void DrawRaisedSunkenBorder(const TDocumentAccess& document, TDeviceContext& dc, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, bool raised, int32_t width) {
    TColor light;
    TColor dark;
    if (document.Printing() && document.PrintMonochromeBlack() && dc.GetDeviceCaps(BITSPIXEL) == 1 &&
        dc.GetDeviceCaps(PLANES) == 1) {
        light = clBlack;
        dark = clBlack;
    } else {
        dark = clBtnShadow;
        const TColor bg = document.Background();
        const bool white = (bg & 0x00FFFFFF) == 0xFFFFFF ||
                           (bg == clWindow && (GetSysColor(COLOR_WINDOW) & 0x00FFFFFFu) == 0xFFFFFFu);
        light = document.Printing() || white ? clSilver : clBtnHighlight;
    }
    DrawRaisedSunkenRect(dc, left, top, right, bottom, light, dark, raised, width);
}

void DrawRaisedSunkenRect(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          TColor light, TColor dark, bool raised, int32_t width) {
    if (width == 1) {
        DrawThinRaisedRect(dc, left, top, right, bottom, light, dark, raised);
        return;
    }
    const TSideColors colors = raised ? PackSideColors(light, light, dark, dark) : PackSideColors(dark, dark, light, light);
    const int64_t w = width;
    const TRect outer{Clamp32(left - w + 1), Clamp32(top - w + 1), Clamp32(right + w), Clamp32(bottom + w)};
    const TRect inner{Clamp32(int64_t{left} + 1), Clamp32(int64_t{top} + 1), right, bottom};
    PaintCssBorder(dc, outer, inner, colors, PackSideStyles(bssSolid, bssSolid, bssSolid, bssSolid), clNone, false);
}

void DrawThinRaisedRect(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, TColor light,
                        TColor dark, bool raised) {
    const TVerticalLimits limits = BorderClampLimits(ClipBoxOf(dc), 1);
    top = std::max(top, limits.Top);
    bottom = std::min(bottom, limits.Bottom);
    uint32_t style = PS_SOLID;
    int32_t penWidth = 0;
    if (auto* current = static_cast<PenObject*>(dc.GetCurrentObject(OBJ_PEN))) {
        style = current->LineStyle();
        penWidth = current->Width;
    }
    {
        TSelected pen(dc, CreatePen(style, penWidth, Rgb(raised ? light : dark)));
        dc.MoveToEx(left, bottom);
        dc.LineTo(left, top);
        dc.LineTo(right, top);
    }
    TSelected pen(dc, CreatePen(style, penWidth, Rgb(raised ? dark : light)));
    dc.LineTo(right, bottom);
    dc.LineTo(left, bottom);
}

void DrawControlFrame3D(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, bool raised,
                        bool honourMonochrome, bool faceFill) {
    const bool mono = honourMonochrome && dc.GetDeviceCaps(BITSPIXEL) == 1 && dc.GetDeviceCaps(PLANES) == 1;
    right = Clamp32(int64_t{right} - 1);
    bottom = Clamp32(int64_t{bottom} - 1);
    {
        TOwned brush(CreateSolidBrush(faceFill && !mono ? Rgb(clBtnFace) : RGB(255, 255, 255)));
        dc.FillRect(TRect{left, top, right, bottom}, static_cast<HBRUSH>(brush.object));
    }
    const int32_t width = mono ? 1 : 2;
    const COLORREF first = mono ? RGB(0, 0, 0) : raised ? Rgb(clSilver) : Rgb(clBtnShadow);
    const COLORREF second = mono ? RGB(0, 0, 0) : raised ? Rgb(clBtnShadow) : Rgb(clSilver);
    {
        TSelected pen(dc, CreatePen(PS_INSIDEFRAME, width, first));
        dc.MoveToEx(left, bottom);
        dc.LineTo(left, top);
        dc.LineTo(right, top);
    }
    TSelected pen(dc, CreatePen(PS_INSIDEFRAME, width, second));
    dc.LineTo(right, bottom);
    dc.LineTo(left, bottom);
}

void FillWhiteRect(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TOwned brush(CreateSolidBrush(RGB(255, 255, 255)));
    dc.FillRect(TRect{left, top, right, bottom}, static_cast<HBRUSH>(brush.object));
}

void DrawWrappedText(TDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     std::u16string_view textIn) {
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const uint32_t oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    const TRect box{left, top, right, bottom};
    auto width = [&](const std::u16string& s) {
        TSize size{};
        dc.GetTextExtentPoint32W(s.data(), static_cast<int>(s.size()), &size);
        return int64_t{size.cx};
    };
    auto draw = [&](const std::u16string& s, int64_t y) {
        dc.ExtTextOutW(left, Clamp32(y), ETO_CLIPPED, &box, s.data(), static_cast<int>(s.size()));
    };
    TSize letter{};
    dc.GetTextExtentPoint32W(u"A", 1, &letter);
    const int64_t h = letter.cy;
    const int64_t w = int64_t{right} - left;
    int64_t y = top;
    std::u16string text(textIn);
    std::u16string pending;
    // Every turn removes at least the blank or word it looks at, so the loop
    // ends with the text.
    while (!text.empty() && bottom >= y + h) {
        text = WideTrim(text);
        if (text.empty()) break;
        const size_t blank = text.find(u' ');
        const std::u16string word = text.substr(0, blank);
        text.erase(0, blank == std::u16string::npos ? text.size() : blank);
        if (width(pending + word) > w) {
            if (!pending.empty()) {
                draw(pending, y);
                y += h;
            }
            pending = word + u" ";
        } else {
            pending += word + u" ";
        }
    }
    if (!pending.empty() && bottom >= y + h) draw(pending, y);
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
}

} // namespace orvane
