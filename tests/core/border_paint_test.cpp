#include <gtest/gtest.h>

#include "core/border_painter.h"
#include "core/document_access.h"
#include "core/text_measure.h"
#include "platform/graphics/font_engine.h"
#include "platform/graphics/raster_context.h"
#include "stub_document.h"

namespace orvane {
namespace {

constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Black = 0x000000;

// Pixels are 0x00RRGGBB.
constexpr uint32_t Px(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }

int32_t AllSides(uint8_t style) { return PackSideStyles(style, style, style, style); }

// A 60 x 60 white raster context.
class BorderPaintTest : public ::testing::Test {
protected:
    BorderPaintTest() : buffer(60, 60), dc(&buffer) {}
    uint32_t At(int x, int y) const { return buffer.At(x, y); }
    // The border of the box (10, 10)-(50, 50) with every side width w.
    void Border(uint8_t style, int w, TColor color, TColor background = clNone, bool printing = false) {
        const TRect outer{10, 10, 50, 50}, inner{10 + w, 10 + w, 50 - w, 50 - w};
        PaintCssBorder(dc, outer, inner, PackSideColors(color, color, color, color), AllSides(style),
                       background, printing);
    }
    // Nothing outside the border box and inside the padding box changed.
    void ExpectOnlyBand(int w) {
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool inBand = x >= 10 && x < 50 && y >= 10 && y < 50 &&
                                    !(x >= 10 + w && x < 50 - w && y >= 10 + w && y < 50 - w);
                if (!inBand) {
                    ASSERT_EQ(At(x, y), White) << x << "," << y;
                }
            }
    }
    PixelBuffer buffer;
    RasterContext dc;
};

const TColor Brown = static_cast<TColor>(RGB(200, 100, 40));
const uint32_t BrownPx = Px(200, 100, 40);
const uint32_t DarkBrownPx = Px(150, 75, 30);

TEST_F(BorderPaintTest, SolidCoversTheWholeBandAtEveryWidth) {
    for (int w = 1; w <= 5; ++w) {
        buffer = PixelBuffer(60, 60);
        Border(bssSolid, w, clBlue);
        ExpectOnlyBand(w);
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 50; ++x) {
                const bool inner = x >= 10 + w && x < 50 - w && y >= 10 + w && y < 50 - w;
                if (!inner) {
                    ASSERT_EQ(At(x, y), Px(0, 0, 255)) << "w=" << w << " " << x << "," << y;
                }
            }
    }
}

TEST_F(BorderPaintTest, OnePixelPrintedLeavesTheBottomRightCorner) {
    Border(bssSolid, 1, clBlack, clNone, true);
    EXPECT_EQ(At(49, 49), White);
    EXPECT_EQ(At(48, 49), Black);
    EXPECT_EQ(At(49, 48), Black);
    EXPECT_EQ(At(10, 10), Black);
    EXPECT_EQ(At(49, 10), Black);
    EXPECT_EQ(At(10, 49), Black);
}

TEST_F(BorderPaintTest, InsetAndOutsetShadeTheirSides) {
    for (int w = 1; w <= 5; ++w) {
        for (uint8_t style : {bssInset, bssOutset}) {
            buffer = PixelBuffer(60, 60);
            Border(style, w, Brown);
            ExpectOnlyBand(w);
            const uint32_t leftTop = style == bssInset ? DarkBrownPx : BrownPx;
            const uint32_t rightBottom = style == bssInset ? BrownPx : DarkBrownPx;
            for (int d = 0; d < w; ++d) {
                EXPECT_EQ(At(10 + d, 30), leftTop) << int(style) << " w=" << w;
                EXPECT_EQ(At(30, 10 + d), leftTop) << int(style) << " w=" << w;
                EXPECT_EQ(At(49 - d, 30), rightBottom) << int(style) << " w=" << w;
                EXPECT_EQ(At(30, 49 - d), rightBottom) << int(style) << " w=" << w;
            }
        }
    }
}

TEST_F(BorderPaintTest, GrooveAndRidgeSplitAtTheMiddle) {
    for (int w = 1; w <= 5; ++w) {
        for (uint8_t style : {bssGroove, bssRidge}) {
            buffer = PixelBuffer(60, 60);
            Border(style, w, Brown);
            ExpectOnlyBand(w);
            // The middle rectangle is truncated toward zero, so the outer
            // half is w / 2 wide on the left and (w + 1) / 2 on the right.
            const int leftOuter = w / 2;
            const int rightOuter = (w + 1) / 2;
            for (int d = 0; d < w; ++d) {
                // Groove shades the outer half of the left side, ridge the
                // inner; the right side is shaded the other way round.
                const bool leftShaded = (style == bssGroove) == (d < leftOuter);
                const bool rightShaded = (style == bssGroove) != (d < rightOuter);
                EXPECT_EQ(At(10 + d, 30), leftShaded ? DarkBrownPx : BrownPx)
                    << int(style) << " w=" << w << " d=" << d;
                EXPECT_EQ(At(49 - d, 30), rightShaded ? DarkBrownPx : BrownPx)
                    << int(style) << " w=" << w << " d=" << d;
            }
        }
    }
}

TEST_F(BorderPaintTest, DoubleLeavesTheMiddleThirdOpen) {
    struct C {
        int w;
        const char* columns; // '#' painted, '.' open, from the outer edge in
    };
    // A third is width div 3, one more when the remainder is 2: a 2-pixel
    // double is two touching lines, a 1-pixel one has no line at all.
    const C cases[] = {{1, "."}, {2, "##"}, {3, "#.#"}, {4, "#..#"}, {5, "##.##"}, {6, "##..##"}};
    for (const C& c : cases) {
        for (TColor bg : {clNone, static_cast<TColor>(clYellow)}) {
            buffer = PixelBuffer(60, 60);
            Border(bssDouble, c.w, clBlack, bg);
            ExpectOnlyBand(c.w);
            const uint32_t gap = bg == clNone ? White : Px(255, 255, 0);
            for (int d = 0; d < c.w; ++d) {
                const uint32_t want = c.columns[d] == '#' ? Black : gap;
                EXPECT_EQ(At(10 + d, 30), want) << "w=" << c.w << " d=" << d;
                EXPECT_EQ(At(30, 10 + d), want) << "w=" << c.w << " d=" << d;
                EXPECT_EQ(At(49 - d, 30), want) << "w=" << c.w << " d=" << d;
                EXPECT_EQ(At(30, 49 - d), want) << "w=" << c.w << " d=" << d;
            }
        }
    }
}

TEST_F(BorderPaintTest, DashedAndDottedStayInTheBandAndShowTheBackground) {
    for (int w = 1; w <= 5; ++w) {
        for (uint8_t style : {bssDashed, bssDotted}) {
            for (TColor bg : {clNone, static_cast<TColor>(clYellow)}) {
                buffer = PixelBuffer(60, 60);
                Border(style, w, clBlack, bg);
                ExpectOnlyBand(w);
                int painted = 0, gaps = 0;
                for (int y = 12; y < 48; ++y) {
                    const uint32_t p = At(10, y);
                    if (p == Black)
                        ++painted;
                    else
                        ++gaps;
                    const uint32_t gap = bg != clNone ? Px(255, 255, 0) : White;
                    EXPECT_TRUE(p == Black || p == gap) << w << " y=" << y;
                }
                EXPECT_GT(painted, 0) << int(style) << " w=" << w;
                EXPECT_GT(gaps, 0) << int(style) << " w=" << w;
            }
        }
    }
}

TEST_F(BorderPaintTest, NoneSidesAndClNoneColoursAreNotPainted) {
    // Not white underneath: clNone's bits would read as white.
    constexpr uint32_t Under = 0x123456;
    buffer = PixelBuffer(60, 60, Under);
    const TRect outer{10, 10, 50, 50}, inner{13, 13, 47, 47};
    PaintCssBorder(dc, outer, inner, PackSideColors(clNone, clRed, clRed, clRed),
                   PackSideStyles(bssSolid, bssSolid, bssNone, 12), clNone, false);
    EXPECT_EQ(At(11, 30), Under); // clNone
    EXPECT_EQ(At(30, 11), Px(255, 0, 0));
    EXPECT_EQ(At(48, 30), Under); // none
    EXPECT_EQ(At(30, 48), Under); // code above double
    // Every style skips a clNone side, and a lone clNone band is not drawn.
    for (uint8_t style = bssSolid; style <= bssDouble; ++style) {
        buffer = PixelBuffer(60, 60, Under);
        PaintCssBorder(dc, outer, inner, PackSideColors(clNone, clNone, clNone, clNone), AllSides(style),
                       clNone, false);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) ASSERT_EQ(At(x, y), Under) << int(style) << " " << x << "," << y;
    }
    PaintBorderSide(dc, {TPoint{10, 50}, TPoint{10, 10}, TPoint{13, 13}, TPoint{13, 47}}, clNone, false, 0);
    EXPECT_EQ(At(11, 30), Under);
}

TEST_F(BorderPaintTest, TallBorderSeenThroughAnOffsetWindowIsNotCut) {
    // The view shows logical Y 6000 to 6060: below the fixed 5000 that a
    // clamp by numbers would have cut at.
    dc.SetWindowOrgEx(0, 6000);
    const TRect outer{10, 0, 50, 100000}, inner{12, 2, 48, 99998};
    PaintCssBorder(dc, outer, inner, PackSideColors(clBlack, clBlack, clBlack, clBlack), AllSides(bssSolid),
                   clNone, true);
    for (int y = 0; y < 60; ++y) {
        EXPECT_EQ(At(10, y), Black) << y;
        EXPECT_EQ(At(11, y), Black) << y;
        EXPECT_EQ(At(12, y), White) << y;
        EXPECT_EQ(At(49, y), Black) << y;
    }
}

TEST_F(BorderPaintTest, HugeWidthsPaintOnlyWhatIsVisible) {
    const TRect outer{-100000000, -100000000, 100000000, 100000000}, inner{30, 30, 31, 31};
    for (uint8_t style : {bssSolid, bssGroove, bssDouble, bssDotted}) {
        buffer = PixelBuffer(60, 60);
        PaintCssBorder(dc, outer, inner, PackSideColors(clBlack, clBlack, clBlack, clBlack), AllSides(style),
                       clNone, false);
        // The padding box stays open (a dotted stroke's round dots may
        // reach into it).
        if (style != bssDotted) {
            EXPECT_EQ(At(30, 30), White) << int(style);
        }
    }
    buffer = PixelBuffer(60, 60);
    PaintCssBorder(dc, outer, inner, PackSideColors(clBlack, clBlack, clBlack, clBlack), AllSides(bssSolid),
                   clNone, false);
    EXPECT_EQ(At(0, 0), Black);
    EXPECT_EQ(At(59, 59), Black);
    DrawRaisedSunkenRect(dc, 10, 10, 20, 20, clWhite, clBlack, true, INT32_MAX);
    DrawRaisedSunkenRect(dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, clWhite, clBlack, false, 1);
}

TEST_F(BorderPaintTest, ThinFrameOfATallElementIsNotCut) {
    dc.SetWindowOrgEx(0, 6000);
    DrawThinRaisedRect(dc, 10, 0, 40, 100000, clBlack, clBlue, true);
    for (int y = 0; y < 60; ++y) {
        EXPECT_EQ(At(10, y), Black) << y;
        EXPECT_EQ(At(40, y), Px(0, 0, 255)) << y;
        EXPECT_EQ(At(25, y), White) << y;
    }
}

TEST_F(BorderPaintTest, RaisedSunkenFrames) {
    // Width 1: exactly the outline of the inclusive rectangle.
    DrawRaisedSunkenRect(dc, 10, 10, 20, 20, clWhite, clBlack, true, 1);
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 25; ++x) {
            const bool ring =
                x >= 10 && x <= 20 && y >= 10 && y <= 20 && (x == 10 || x == 20 || y == 10 || y == 20);
            const bool darkSide =
                ring && (x == 20 || y == 20) && !(x == 10 && y == 20) && !(x == 20 && y == 10);
            if (!ring) {
                EXPECT_EQ(At(x, y), White) << x << "," << y;
            } else if (darkSide) {
                EXPECT_EQ(At(x, y), Black) << x << "," << y;
            }
        }
    // Width 3, sunken: three rings outward of (30..40), dark left and top.
    DrawRaisedSunkenRect(dc, 32, 32, 40, 40, clYellow, clBlack, false, 3);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(At(32 - d, 36), Black) << d;
        EXPECT_EQ(At(36, 32 - d), Black) << d;
        EXPECT_EQ(At(40 + d, 36), Px(255, 255, 0)) << d;
        EXPECT_EQ(At(36, 40 + d), Px(255, 255, 0)) << d;
    }
    EXPECT_EQ(At(29, 36), White);
    EXPECT_EQ(At(43, 36), White);
    EXPECT_EQ(At(33, 36), White); // inside the innermost ring
}

TEST_F(BorderPaintTest, RaisedSunkenBorderColoursFromTheDocument) {
    TStubDocument doc;
    const uint32_t shadow = GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
    const uint32_t highlight = GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF;
    auto toPx = [](uint32_t c) { return Px(GetRValue(c), GetGValue(c), GetBValue(c)); };
    struct C {
        bool printing;
        bool mono;
        TColor background;
        int bits;
        uint32_t light;
        uint32_t dark;
    };
    const C cases[] = {
        {false, false, clWhite, 32, toPx(0xC0C0C0), toPx(shadow)},
        {false, false, clWindow, 32, toPx(0xC0C0C0), toPx(shadow)},
        {false, false, static_cast<TColor>(RGB(0, 0, 128)), 32, toPx(highlight), toPx(shadow)},
        {true, false, static_cast<TColor>(RGB(0, 0, 128)), 32, toPx(0xC0C0C0), toPx(shadow)},
        {true, true, clWhite, 1, Black, Black},
        {true, true, clWhite, 32, toPx(0xC0C0C0), toPx(shadow)}, // not a monochrome canvas
    };
    for (const C& c : cases) {
        buffer = PixelBuffer(60, 60);
        RasterContext ctx(&buffer);
        TDeviceCaps caps = ctx.DeviceCaps();
        caps.BitsPixel = c.bits;
        caps.Planes = 1;
        ctx.SetDeviceCaps(caps);
        doc.printing = c.printing;
        doc.mono = c.mono;
        doc.background = c.background;
        DrawRaisedSunkenBorder(doc, ctx, 20, 20, 40, 40, true, 2);
        EXPECT_EQ(At(19, 30), c.light);
        EXPECT_EQ(At(41, 30), c.dark);
    }
}

TEST_F(BorderPaintTest, ControlFrame) {
    // Monochrome printer canvas: a black 1-pixel frame and a white face.
    TDeviceCaps caps = dc.DeviceCaps();
    caps.BitsPixel = 1;
    caps.Planes = 1;
    dc.SetDeviceCaps(caps);
    buffer = PixelBuffer(60, 60, 0x123456);
    DrawControlFrame3D(dc, 10, 10, 30, 30, true, true, true);
    EXPECT_EQ(At(10, 20), Black);
    EXPECT_EQ(At(20, 10), Black);
    EXPECT_EQ(At(29, 20), Black);
    EXPECT_EQ(At(20, 29), Black);
    EXPECT_EQ(At(11, 20), White);
    EXPECT_EQ(At(28, 28), White);
    EXPECT_EQ(At(30, 20), 0x123456u);
    // Colour: button face inside a 2-pixel silver and shadow frame.
    caps.BitsPixel = 32;
    dc.SetDeviceCaps(caps);
    buffer = PixelBuffer(60, 60, 0x123456);
    DrawControlFrame3D(dc, 10, 10, 30, 30, true, true, true);
    const uint32_t face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
    EXPECT_EQ(At(20, 20), Px(GetRValue(face), GetGValue(face), GetBValue(face)));
    EXPECT_EQ(At(10, 20), Px(192, 192, 192));
    EXPECT_EQ(At(11, 20), Px(192, 192, 192));
    EXPECT_EQ(At(30, 20), 0x123456u);
    FillWhiteRect(dc, 0, 0, 5, 5);
    EXPECT_EQ(At(4, 4), White);
    EXPECT_EQ(At(5, 5), 0x123456u);
}

TEST_F(BorderPaintTest, WrappedTextClipsEveryLine) {
    buffer = PixelBuffer(60, 60);
    TSize a{};
    ASSERT_TRUE(dc.GetTextExtentPoint32W(u"A", 1, &a));
    ASSERT_GT(a.cy, 0);
    // A long word in a narrow box: drawn clipped on the first line.
    DrawWrappedText(dc, 10, 5, 20, 5 + 3 * a.cy, u"WWWWWWWWWWWWWWWWWWWW");
    int inside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool in = x >= 10 && x < 20 && y >= 5 && y < 5 + 3 * a.cy;
            if (!in) {
                ASSERT_EQ(At(x, y), White) << x << "," << y;
            } else {
                inside += At(x, y) != White;
            }
        }
    EXPECT_GT(inside, 0);
    // A box lower than one line draws nothing.
    buffer = PixelBuffer(60, 60);
    DrawWrappedText(dc, 0, 0, 60, a.cy - 1, u"A B C");
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(At(x, y), White);
}

TEST_F(BorderPaintTest, WrappedTextBreaksAtBlanks) {
    TSize a{};
    ASSERT_TRUE(dc.GetTextExtentPoint32W(u"A", 1, &a));
    // Room for one word and its blank, not for two words: two lines.
    buffer = PixelBuffer(200, 200);
    RasterContext big(&buffer);
    TSize one{};
    big.GetTextExtentPoint32W(u"AA ", 3, &one);
    DrawWrappedText(big, 0, 0, one.cx + 1, 3 * a.cy, u"  AA   AA ");
    auto inkInRows = [&](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x) ink += buffer.At(x, y) != White;
        return ink;
    };
    EXPECT_GT(inkInRows(0, a.cy), 0);
    EXPECT_GT(inkInRows(a.cy, 2 * a.cy), 0);
    EXPECT_EQ(inkInRows(2 * a.cy, 200), 0);
    // Only room for one line: the second word is not drawn.
    buffer = PixelBuffer(200, 200);
    DrawWrappedText(big, 0, 0, one.cx + 1, a.cy + a.cy / 2, u"AA AA");
    EXPECT_GT(inkInRows(0, a.cy), 0);
    EXPECT_EQ(inkInRows(a.cy, 200), 0);
}

TEST_F(BorderPaintTest, WrappedTextWidthsAddUpWordByWord) {
    // The wrapped text sums its line widths word by word; that is exact only
    // while a text is as wide as its pieces together.
    auto width = [&](std::u16string_view s) {
        TSize size{};
        dc.GetTextExtentPoint32W(s.data(), static_cast<int>(s.size()), &size);
        return size.cx;
    };
    for (int height : {13, 17, 40}) {
        TLogFont lf;
        lf.Height = -height;
        lf.FaceName = "Times New Roman";
        HFONT font = CreateFontIndirect(lf);
        HGDIOBJ old = dc.SelectObject(font);
        EXPECT_EQ(width(u"Wave To AVA "), width(u"Wave") + width(u"To") + width(u"AVA") + 3 * width(u" "))
            << height;
        dc.SelectObject(old);
        DeleteObject(font);
    }
}

TEST_F(BorderPaintTest, FitInExtent) {
    const std::u16string text = u"abcdef";
    const int whole = WideTextWidth(dc, text.data(), 6);
    ASSERT_GT(whole, 0);
    TFit f = FitWideTextInExtent(dc, text.data(), 6, whole + 10);
    EXPECT_EQ(f.Count, 6);
    EXPECT_EQ(f.Width, whole);
    const int two = WideTextWidth(dc, text.data(), 2);
    f = FitWideTextInExtent(dc, text.data(), 6, two);
    EXPECT_EQ(f.Count, 2);
    EXPECT_EQ(f.Width, two);
    for (int max : {0, -5}) {
        f = FitWideTextInExtent(dc, text.data(), 6, max);
        EXPECT_EQ(f.Count, 0);
        EXPECT_EQ(f.Width, 0);
    }
    EXPECT_EQ(WideTextWidth(dc, text.data(), 0), 0);
}

} // namespace
} // namespace orvane
