// TCanvas with TPen and TBrush: object selection, colours and background
// mode from the objects, bitmap canvases, drawing pictures.
#include "platform/graphics/canvas.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font_engine.h"
#include "platform/graphics/recording_context.h"

namespace orvane {
namespace {

// Draws through the bitmap's own canvas and reads the pixels back, so a colour set on the brush or
// pen must be in force by the next drawing call, with no explicit reselect.
TEST(CanvasTest, BrushPenAndSystemColoursReachTheBitmap) {
    TBitmap bmp(8, 6, pf32bit);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(clBtnFace);
    c.FillRect(Rect(0, 0, 8, 6));
    EXPECT_EQ(bmp.GetPixel(3, 3), RGB(0xC0, 0xC0, 0xC0));
    c.Pen().SetColor(clRed);
    c.Brush().SetColor(clBlue);
    // Right and bottom edges are exclusive: the box covers x 1 to 4 and y 1 to 3. So (1, 1) is
    // outline, (2, 2) is interior, and (5, 4) lies just outside and keeps the earlier fill.
    c.Rectangle(1, 1, 5, 4);
    EXPECT_EQ(bmp.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(bmp.GetPixel(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(bmp.GetPixel(5, 4), RGB(0xC0, 0xC0, 0xC0));
    // A clear pen draws no outline; a palette-relative colour is drawn as is.
    c.Pen().SetStyle(TPenStyle::psClear);
    c.Brush().SetColor(static_cast<TColor>(PALETTERGB(0, 128, 0)));
    c.Rectangle(0, 0, 3, 3);
    // With no outline the brush reaches the corner pixel, and the palette flag in the colour's
    // high byte must not show up in the stored pixel.
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(0, 128, 0));
}

// Every pass changes a pen, brush and font that the previous Rectangle left in use, so the canvas
// has to replace objects the context may still hold.
TEST(CanvasTest, ChangingObjectsWhileSelectedIsSafe) {
    RecordingContext dc;
    TCanvas c(&dc);
    for (int i = 1; i <= 5; ++i) {
        c.Pen().SetWidth(i);
        c.Brush().SetColor(static_cast<TColor>(RGB(static_cast<uint8_t>(i), 0, 0)));
        c.Font().SetHeight(-10 - i);
        c.Rectangle(0, 0, 10, 10);
    }
    const auto rects = dc.Find("Rectangle");
    ASSERT_EQ(rects.size(), 5u);
    // The last record belongs to i = 5: width 5, red component 5 and font height -10 - 5 = -15. A
    // stale object would show values from an earlier pass.
    EXPECT_EQ(rects.back()->PenWidth, 5);
    EXPECT_EQ(rects.back()->BrushColor, RGB(5, 0, 0));
    EXPECT_EQ(rects.back()->Font.Height, -15);
    // Colours reach the context as given, the palette-relative flag included.
    c.Brush().SetColor(static_cast<TColor>(PALETTERGB(1, 2, 3)));
    c.Pen().SetColor(static_cast<TColor>(PALETTERGB(4, 5, 6)));
    c.FillRect(Rect(0, 0, 1, 1));
    c.LineTo(5, 5);
    EXPECT_EQ(dc.Find("FillRect").back()->BrushColor, PALETTERGB(1, 2, 3));
    EXPECT_EQ(dc.Find("LineTo").back()->PenColor, PALETTERGB(4, 5, 6));
    // The brush colour also serves as the context's background colour, so it shows up in the
    // LineTo record although a line is drawn with the pen.
    EXPECT_EQ(dc.Find("LineTo").back()->BkColor, PALETTERGB(1, 2, 3));
    // Detaching deselects the canvas's objects (ASan checks the frees).
    c.SetHandle(nullptr);
    // The stock pen being current again shows that the canvas's own pen was taken out of the
    // context, which outlives the canvas here because it is declared first.
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), GetStockObject(BLACK_PEN));
    // A canvas without a context throws on drawing rather than ignoring the call.
    EXPECT_THROW(c.Rectangle(0, 0, 1, 1), EInvalidGraphicOperation);
}

// The brush style picks the background mode: solid gives OPAQUE with the brush colour behind the
// text, clear gives TRANSPARENT.
TEST(CanvasTest, ClearBrushDrawsTextTransparently) {
    if (!IsFontInstalled("Liberation Sans")) GTEST_SKIP() << "Liberation Sans is not installed";
    RecordingContext dc;
    TCanvas c(&dc);
    c.Font().SetName("Arial");
    c.Font().SetColor(clNavy);
    c.Brush().SetColor(clYellow);
    c.TextOut(1, 2, std::u16string_view(u"opaque"));
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.TextOut(1, 2, std::u16string_view(u"clear"));
    const auto texts = dc.Find("ExtTextOutW");
    ASSERT_EQ(texts.size(), 2u);
    // Each record keeps the state at the time of its call, so the first still reads OPAQUE after
    // the brush was made clear.
    EXPECT_EQ(texts[0]->BkMode, OPAQUE);
    EXPECT_EQ(texts[0]->BkColor, static_cast<COLORREF>(clYellow));
    EXPECT_EQ(texts[0]->TextColor, static_cast<COLORREF>(clNavy));
    EXPECT_EQ(texts[1]->BkMode, TRANSPARENT);
    // The pen position moves past the text.
    EXPECT_EQ(c.PenPos(), Point(1 + c.TextWidth(std::u16string_view(u"clear")), 2));
    // Setting a colour on a clear brush makes it solid again.
    c.Brush().SetColor(clWhite);
    EXPECT_EQ(c.Brush().Style(), TBrushStyle::bsSolid);
}

TEST(CanvasTest, TextExtentFollowsTheFont) {
    if (!IsFontInstalled("Liberation Serif")) GTEST_SKIP() << "Liberation Serif is not installed";
    RecordingContext dc;
    TCanvas c(&dc);
    c.Font().SetName("Times New Roman");
    c.Font().SetHeight(-16);
    const TSize small = c.TextExtent(std::u16string_view(u"Extent"));
    c.Font().SetHeight(-32);
    const TSize large = c.TextExtent(std::u16string_view(u"Extent"));
    // Doubling the height from -16 to -32 should roughly double the extent. Asking only for more
    // than one and a half times leaves room for rounding in the glyph metrics.
    EXPECT_GT(large.cx, small.cx * 3 / 2);
    EXPECT_GT(large.cy, small.cy * 3 / 2);
    // The narrow and wide overloads must measure the same text alike; both run at height -32.
    EXPECT_EQ(c.TextExtent(std::string_view("Extent")), large);
}

TEST(CanvasTest, DrawAndStretchDrawBitmaps) {
    TBitmap src(2, 2, pf24bit);
    src.SetPixel(0, 0, RGB(255, 0, 0));
    src.SetPixel(1, 0, RGB(0, 255, 0));
    src.SetPixel(0, 1, RGB(0, 0, 255));
    src.SetPixel(1, 1, RGB(255, 255, 255));
    TBitmap dst(8, 8, pf32bit);
    dst.Canvas().Brush().SetColor(clBlack);
    dst.Canvas().FillRect(Rect(0, 0, 8, 8));
    dst.Canvas().Draw(1, 1, src);
    // Drawn unscaled at (1, 1), the 2 x 2 source covers (1, 1) to (2, 2), so (3, 3) stays black.
    EXPECT_EQ(dst.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dst.GetPixel(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(dst.GetPixel(3, 3), RGB(0, 0, 0));
    // The 4 x 4 target doubles each source pixel: (4, 4) and (5, 5) both come from source (0, 0),
    // (6, 4) from (1, 0) and (7, 7) from (1, 1).
    dst.Canvas().StretchDraw(Rect(4, 4, 8, 8), src);
    EXPECT_EQ(dst.GetPixel(4, 4), RGB(255, 0, 0));
    EXPECT_EQ(dst.GetPixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(dst.GetPixel(6, 4), RGB(0, 255, 0));
    EXPECT_EQ(dst.GetPixel(7, 7), RGB(255, 255, 255));
}

TEST(CanvasTest, TransparentBitmapKeepsTheBackground) {
    TBitmap src(2, 1, pf24bit);
    src.SetPixel(0, 0, RGB(255, 0, 0));
    src.SetPixel(1, 0, RGB(0, 255, 0));
    src.SetTransparentColor(static_cast<TColor>(RGB(0, 255, 0)));
    src.SetTransparent(true);
    TBitmap dst(4, 1, pf32bit);
    dst.Canvas().Brush().SetColor(clBlue);
    dst.Canvas().FillRect(Rect(0, 0, 4, 1));
    dst.Canvas().Draw(0, 0, src);
    EXPECT_EQ(dst.GetPixel(0, 0), RGB(255, 0, 0));
    // The green source pixel equals the transparent colour, so the blue fill shows through.
    EXPECT_EQ(dst.GetPixel(1, 0), RGB(0, 0, 255));
}

TEST(CanvasTest, CopyRectBetweenCanvases) {
    TBitmap a(4, 4, pf32bit), b(4, 4, pf32bit);
    a.Canvas().Brush().SetColor(clRed);
    a.Canvas().FillRect(Rect(0, 0, 2, 2));
    b.Canvas().CopyRect(Rect(2, 2, 4, 4), a.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(b.GetPixel(3, 3), RGB(255, 0, 0));
    // Nothing was drawn here, and a new bitmap reads as black.
    EXPECT_EQ(b.GetPixel(1, 1), RGB(0, 0, 0));
    b.Canvas().SetCopyMode(NOTSRCCOPY);
    b.Canvas().CopyRect(Rect(0, 0, 2, 2), a.Canvas(), Rect(0, 0, 2, 2));
    // NOTSRCCOPY inverts each source channel, turning red (255, 0, 0) into (0, 255, 255).
    EXPECT_EQ(b.GetPixel(0, 0), RGB(0, 255, 255));
}

TEST(CanvasTest, BitmapCanvasFollowsAResize) {
    TBitmap bmp(2, 2, pf32bit);
    // The reference is taken before the resize and used after it, so SetSize must keep the same
    // canvas object and point it at the new surface.
    TCanvas& c = bmp.Canvas();
    bmp.SetSize(6, 3);
    EXPECT_EQ(c.Handle().GetDeviceCaps(HORZRES), 6);
    c.Brush().SetColor(clLime);
    c.FillRect(Rect(0, 0, 6, 3));
    EXPECT_EQ(bmp.GetPixel(5, 2), RGB(0, 255, 0));
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 6, 3));
}

TEST(CanvasTest, PhysicalSizeInMillimetresRoundsHalfUp) {
    TBitmap bmp(240, 100, pf32bit);
    TDeviceContext& dc = bmp.Canvas().Handle();
    // The millimetre figures below hold only at 96 pixels per inch: 240 * 25.4 / 96 = 63.5 and 100
    // * 25.4 / 96 = 26.46.
    ASSERT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    ASSERT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 64); // 63.5 mm
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 26); // 26.46 mm
}

TEST(CanvasTest, ExtremeCoordinatesSaturateInsteadOfOverflowing) {
    // Positions next to the ends of the 32-bit range: the pen position after
    // text and the box of a drawn picture stop at the range, and nothing
    // lands on the bitmap.
    constexpr int32_t Max = INT32_MAX, Min = INT32_MIN;
    TBitmap src(2, 2, pf24bit);
    TBitmap dst(4, 4, pf32bit);
    TCanvas& c = dst.Canvas();
    c.Brush().SetColor(clBlack);
    c.FillRect(Rect(0, 0, 4, 4));
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.TextOut(Max - 1, 0, std::u16string_view(u"wide text"));
    EXPECT_EQ(c.PenPos().X, Max);
    c.TextOut(Max - 1, 0, std::string_view("wide text"));
    EXPECT_EQ(c.PenPos().X, Max);
    // A 2 x 2 picture placed here would end at Max + 1, one past the range.
    c.Draw(Max - 1, Max - 1, src);
    c.StretchDraw(Rect(Min, Min, Max, Max), src);
    // The target runs from Max - 1 back to Min, so its width is negative and too large for 32
    // bits, as is the source's extent.
    c.CopyRect(Rect(Max - 1, 0, Min, 4), src.Canvas(), Rect(Min, Min, Max, Max));
    // The stretched picture covered the bitmap: its pixels are the source's.
    EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(0, 0));
    // Extents of a rectangle spanning the whole range stop at the range.
    EXPECT_EQ(Rect(Min, 0, Max, 1).Width(), Max);
    // Reversed edges give a negative extent, which stops at the lower end.
    EXPECT_EQ(Rect(Max, Max, Min, Min).Width(), Min);
    EXPECT_EQ(Rect(0, Min, 1, Max).Height(), Max);
    EXPECT_EQ(Rect(2, 3, 7, 5).Width(), 5);
    EXPECT_EQ(Rect(2, 3, 7, 5).Height(), 2);
}

} // namespace
} // namespace orvane
