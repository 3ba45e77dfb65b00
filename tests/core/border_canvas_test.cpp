#include <gtest/gtest.h>

#include "core/border_painter.h"
#include "core/text_measure.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/raster_context.h"
#include "stub_document.h"

namespace orvane {
namespace {

TEST(WrapTextLinesTest, Table) {
    // Every character 10 wide, lines 10 high.
    auto measure = [](std::u16string_view s) { return int64_t{10} * static_cast<int64_t>(s.size()); };
    struct C {
        const char16_t* text;
        int64_t width;
        int32_t top, bottom;
        std::vector<std::pair<std::u16string, int32_t>> lines;
    };
    const C cases[] = {
        {u"  AA   AA ", 35, 0, 100, {{u"AA ", 0}, {u"AA ", 10}}},
        {u"a b c d e", 40, 5, 100, {{u"a b ", 5}, {u"c d ", 15}, {u"e ", 25}}},
        {u"WWWWWW", 20, 0, 100, {{u"WWWWWW ", 0}}}, // too wide: alone, first line
        {u"x WWWWWW y", 20, 0, 100, {{u"x ", 0}, {u"WWWWWW ", 10}, {u"y ", 20}}},
        {u"a b c d e", 40, 0, 19, {{u"a b ", 0}}}, // the second line would pass the bottom
        {u"a", 40, 0, 9, {}},                      // lower than one line
        {u" \t ", 40, 0, 100, {}},
        {u"", 40, 0, 100, {}},
        // Trailing blanks and control characters end the text, also after
        // the last blank.
        {u"ab\t \t", 40, 0, 100, {{u"ab ", 0}}},
        {u"a\x01"
         u"b c\r\n",
         40,
         0,
         100,
         {{u"a\x01"
           u"b ",
           0},
          {u"c ", 10}}},
    };
    for (const C& c : cases) {
        auto got = WrapTextLines(c.text, c.width, 10, c.top, c.bottom, measure);
        ASSERT_EQ(got.size(), c.lines.size())
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Text, c.lines[i].first);
            EXPECT_EQ(got[i].Y, c.lines[i].second);
        }
    }
}

TEST(WrapTextLinesTest, ZeroLineHeightStillEnds) {
    auto measure = [](std::u16string_view s) { return int64_t{10} * static_cast<int64_t>(s.size()); };
    std::u16string many;
    for (int i = 0; i < 2000; ++i) many += u"ab ";
    auto lines = WrapTextLines(many, 30, 0, 0, 0, measure);
    EXPECT_EQ(lines.size(), 2000u);
}

TEST(WrapTextLinesTest, LongTextInAHugeBoxStaysLinear) {
    // 400,000 words in a box of 3,000 lines of 1,000 words each: every word
    // is looked at once and measured once.
    int64_t measured = 0;
    auto measure = [&](std::u16string_view s) {
        measured += static_cast<int64_t>(s.size());
        return int64_t{10} * static_cast<int64_t>(s.size());
    };
    std::u16string many;
    for (int i = 0; i < 400000; ++i) many += u"ab ";
    auto lines = WrapTextLines(many, 30000, 10, 0, 30000, measure);
    ASSERT_EQ(lines.size(), 400u);
    EXPECT_EQ(lines[0].Text.size(), 3000u);
    EXPECT_LE(measured, 3 * static_cast<int64_t>(many.size()));
}

class BorderCanvasTest : public ::testing::Test {
protected:
    BorderCanvasTest() : buffer(60, 60), dc(&buffer), canvas(&dc) {}
    PixelBuffer buffer;
    RasterContext dc;
    TCanvas canvas;
};

TEST_F(BorderCanvasTest, ThinFrameUsesAndLeavesTheCanvasPen) {
    canvas.Pen().SetWidth(1);
    DrawThinRaisedRect(canvas, 10, 10, 20, 20, clWhite, clBlue, true);
    EXPECT_EQ(buffer.At(20, 15), 0x0000FFu);
    EXPECT_EQ(buffer.At(15, 20), 0x0000FFu);
    EXPECT_EQ(buffer.At(15, 10), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pen().Color(), clBlue); // the last colour stays
    // Width 1 of the raised/sunken frame is this thin frame.
    DrawRaisedSunkenRect(canvas, 30, 30, 40, 40, clRed, clLime, false, 1);
    EXPECT_EQ(buffer.At(30, 35), 0x00FF00u); // sunken: dark on the left
    EXPECT_EQ(buffer.At(40, 35), 0xFF0000u);
    DrawRaisedSunkenRect(canvas, 30, 30, 40, 40, clRed, clLime, true, 2);
    EXPECT_EQ(buffer.At(29, 35), 0xFF0000u);
    EXPECT_EQ(buffer.At(41, 35), 0x00FF00u);
}

// The canvas form picks the frame colours the context form picks, also on a
// monochrome printer where the document asks for black frames.
TEST_F(BorderCanvasTest, RaisedSunkenBorderDrawsWhatTheContextFormDraws) {
    struct Case {
        bool printing;
        bool mono;
        TColor background;
        int bits;
    };
    const Case cases[] = {
        {false, false, clWhite, 32},
        {false, false, static_cast<TColor>(RGB(0, 0, 128)), 32},
        {true, false, static_cast<TColor>(RGB(0, 0, 128)), 32},
        {true, true, clWhite, 1},
        {true, true, clWhite, 32},
        {false, true, clWhite, 1},
    };
    for (const Case& c : cases)
        for (int width : {1, 2}) {
            TStubDocument doc;
            doc.printing = c.printing;
            doc.mono = c.mono;
            doc.background = c.background;
            PixelBuffer expected(60, 60);
            RasterContext expectedDc(&expected);
            buffer = PixelBuffer(60, 60);
            for (RasterContext* context : {&dc, &expectedDc}) {
                TDeviceCaps caps = context->DeviceCaps();
                caps.BitsPixel = c.bits;
                caps.Planes = 1;
                context->SetDeviceCaps(caps);
            }
            DrawRaisedSunkenBorder(doc, canvas, 20, 20, 40, 40, false, width);
            DrawRaisedSunkenBorder(doc, expectedDc, 20, 20, 40, 40, false, width);
            const bool blackFrame = c.printing && c.mono && c.bits == 1;
            EXPECT_EQ(buffer.At(20, 30) == 0, blackFrame) << "case " << (&c - cases) << " width " << width;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x)
                    ASSERT_EQ(buffer.At(x, y), expected.At(x, y))
                        << "case " << (&c - cases) << " width " << width << " at " << x << "," << y;
        }
}

TEST_F(BorderCanvasTest, ControlFrameRestoresPenStyleWidthAndBrush) {
    canvas.Pen().SetStyle(TPenStyle::psDot);
    canvas.Pen().SetWidth(3);
    canvas.Brush().SetColor(clRed);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    DrawControlFrame3D(canvas, 10, 10, 30, 30, false, true, true);
    EXPECT_EQ(canvas.Pen().Style(), TPenStyle::psDot);
    EXPECT_EQ(canvas.Pen().Width(), 3);
    EXPECT_EQ(canvas.Pen().Color(), clSilver); // sunken: silver comes last
    EXPECT_EQ(canvas.Brush().Color(), clRed);
    EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsClear);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(buffer.At(20, 20),
              static_cast<uint32_t>(GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face)));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(buffer.At(10, 20),
              static_cast<uint32_t>(GetRValue(shadow) << 16 | GetGValue(shadow) << 8 | GetBValue(shadow)));

    FillWhiteRect(canvas, 0, 0, 5, 5);
    EXPECT_EQ(buffer.At(2, 2), 0xFFFFFFu);
    EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsClear);
    EXPECT_EQ(canvas.Brush().Color(), clRed);
}

TEST_F(BorderCanvasTest, WrappedTextInTheCanvasFontRestoresTheBrush) {
    canvas.Brush().SetColor(clYellow);
    DrawWrappedText(canvas, 5, 5, 15, 50, u"WWWWWWWW WWWWWWWW");
    EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsSolid);
    int ink = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool in = x >= 5 && x < 15 && y >= 5 && y < 50;
            const uint32_t p = buffer.At(x, y);
            if (!in) {
                ASSERT_EQ(p, 0xFFFFFFu) << x << "," << y;
            } else {
                EXPECT_NE(p, 0xFFFF00u); // transparent background
                ink += p != 0xFFFFFFu;
            }
        }
    EXPECT_GT(ink, 0);
}

TEST_F(BorderCanvasTest, MeasuringUsesTheCanvasFont) {
    const std::u16string text = u"measure me";
    const int normal = WideTextWidth(canvas, text.data(), static_cast<int>(text.size()));
    canvas.Font().SetSize(canvas.Font().Size() * 3);
    const int large = WideTextWidth(canvas, text.data(), static_cast<int>(text.size()));
    EXPECT_GT(large, 2 * normal);
    TFit fit = FitWideTextInExtent(canvas, text.data(), static_cast<int>(text.size()), large);
    EXPECT_EQ(fit.Count, static_cast<int>(text.size()));
    EXPECT_EQ(fit.Width, large);
}

TEST_F(BorderCanvasTest, CssBorderOnACanvasLeavesItsObjects) {
    canvas.Pen().SetColor(clRed);
    canvas.RequiredState();
    HGDIOBJ pen = dc.GetCurrentObject(OBJ_PEN);
    HGDIOBJ brush = dc.GetCurrentObject(OBJ_BRUSH);
    PaintCssBorder(canvas, TRect{10, 10, 50, 50}, TRect{13, 13, 47, 47},
                   PackSideColors(clBlack, clBlack, clBlack, clBlack),
                   PackSideStyles(bssDotted, bssDouble, bssSolid, bssGroove), clYellow, false);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), pen);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), brush);
    EXPECT_EQ(buffer.At(48, 30), 0x000000u);
    PaintBorderSide(canvas, {TPoint{0, 5}, TPoint{0, 0}, TPoint{1, 1}, TPoint{1, 4}}, clBlue, false, 0);
    EXPECT_EQ(buffer.At(0, 2), 0x0000FFu);
}

} // namespace
} // namespace orvane
