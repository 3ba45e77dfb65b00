// Metafiles: recording with fixed bounds, scaled playback into raster and
// vector contexts, clips, blending, sizes and the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/raster_context.h"
#include "platform/graphics/region.h"
#include "platform/print/metafile.h"
#include "platform/print/printer_context.h"
#include "print_test_support.h"

namespace orvane {
namespace {

// Records on mf, a sheet of width x height, one rectangle filled in color
// (reference: the device the recording is made for).
void RecordFill(TMetafile& mf, int32_t width, int32_t height, TColor color, const TRect& rect,
                TDeviceContext* reference = nullptr) {
    mf.SetWidth(width);
    mf.SetHeight(height);
    TMetafileCanvas canvas(mf, reference);
    canvas.Brush().SetColor(color);
    canvas.FillRect(rect);
}

uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }
int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s : {0, 8, 16})
        d = std::max(d, std::abs(static_cast<int>(Channel(a, s)) - static_cast<int>(Channel(b, s))));
    return d;
}

// Pixels of `got` that differ from `want` by more than a little and have no
// matching pixel of `want` within one pixel around them: what an edge moved
// by more than a pixel, or a wrong colour, leaves behind.
int FarOffPixels(const PixelBuffer& want, const PixelBuffer& got, const TRect& area) {
    int bad = 0;
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x) {
            const uint32_t g = got.At(x, y);
            if (Distance(g, want.At(x, y)) <= 24) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const uint32_t w = want.At(x + dx, y + dy);
                    // Either the colour is there next door, or it lies between
                    // two neighbouring colours (a blended edge pixel).
                    near = Distance(g, w) <= 24;
                    for (int ey = -1; ey <= 1 && !near; ++ey)
                        for (int ex = -1; ex <= 1 && !near; ++ex) {
                            const uint32_t v = want.At(x + ex, y + ey);
                            bool between = true;
                            for (int s : {0, 8, 16}) {
                                const uint32_t lo = std::min(Channel(w, s), Channel(v, s));
                                const uint32_t hi = std::max(Channel(w, s), Channel(v, s));
                                between &= Channel(g, s) + 8 >= lo && Channel(g, s) <= hi + 8;
                            }
                            near = between && w != v;
                        }
                }
            if (!near) ++bad;
        }
    return bad;
}

// The box of the pixels in area that are not white.
TRect InkBox(const PixelBuffer& px, const TRect& area) {
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x)
            if (Distance(px.At(x, y), 0xFFFFFF) > 96) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

// One picture, drawn in units of `unit` device pixels.
void DrawScene(TCanvas& c, int unit, TBitmap& image) {
    auto u = [unit](int v) { return v * unit; };
    c.Brush().SetColor(clNavy);
    c.FillRect(Rect(u(10), u(10), u(110), u(60)));
    c.Pen().SetStyle(TPenStyle::psClear);
    c.Brush().SetColor(clRed);
    c.Ellipse(u(130), u(10), u(230), u(90));
    c.Brush().SetColor(clGreen);
    c.Polygon({Point(u(20), u(180)), Point(u(70), u(80)), Point(u(120), u(180))});
    c.StretchDraw(Rect(u(140), u(110), u(220), u(190)), image);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Font().SetName("Arial");
    c.Font().SetColor(clBlack);
    c.Font().SetHeight(-u(24));
    c.TextOut(u(10), u(200), std::u16string(u"Metafile"));
}

void PaintChecker(TBitmap& image) {
    image.SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.SetPixel(x, y, (x / 2 + y / 2) % 2 ? RGB(255, 200, 0) : RGB(0, 128, 128));
}

TEST(MetafileTest, RecordedAt600DpiAndPlayedAtAQuarterMatchesDirectDrawing) {
    TBitmap image(8, 8, pf24bit);
    PaintChecker(image);
    // 600 dpi recording of a 240 x 240 unit page, 4 device pixels per unit.
    RecordingContext reference(4960, 7016, 600);
    TMetafile mf;
    mf.SetWidth(960);
    mf.SetHeight(960);
    {
        TMetafileCanvas canvas(mf, &reference);
        DrawScene(canvas, 4, image);
    }
    EXPECT_EQ(mf.PixelsPerInchX(), 600);

    PixelBuffer direct(240, 240), played(240, 240);
    {
        RasterContext dc(&direct);
        TCanvas canvas(&dc);
        DrawScene(canvas, 1, image);
    }
    RasterContext dc(&played);
    ASSERT_TRUE(mf.Play(dc, Rect(0, 0, 240, 240)));

    // Shapes and the image: within one pixel at the edges.
    EXPECT_EQ(FarOffPixels(direct, played, Rect(0, 0, 240, 195)), 0);
    EXPECT_EQ(played.At(60, 35), 0x000080u);  // navy inside the rectangle
    EXPECT_EQ(played.At(180, 50), 0xFF0000u); // red inside the ellipse
    EXPECT_EQ(played.At(5, 5), 0xFFFFFFu);    // untouched paper
    // The text: its ink lies where the direct text's does, within a pixel.
    const TRect want = InkBox(direct, Rect(0, 195, 240, 240));
    const TRect got = InkBox(played, Rect(0, 195, 240, 240));
    ASSERT_LT(want.Left, want.Right) << "the direct text shows";
    EXPECT_NEAR(got.Left, want.Left, 1);
    EXPECT_NEAR(got.Right, want.Right, 2);
    EXPECT_NEAR(got.Top, want.Top, 1);
    EXPECT_NEAR(got.Bottom, want.Bottom, 1);
}

TEST(MetafileTest, BoundsAreThePageNotTheDrawing) {
    TMetafile mf;
    RecordFill(mf, 1000, 500, clBlack, Rect(100, 100, 200, 200));
    EXPECT_EQ(mf.Width(), 1000);
    EXPECT_EQ(mf.Height(), 500);
    PixelBuffer px(500, 250);
    RasterContext dc(&px);
    ASSERT_TRUE(mf.Play(dc, Rect(0, 0, 500, 250))); // half size
    EXPECT_EQ(InkBox(px, Rect(0, 0, 500, 250)), Rect(50, 50, 100, 100));
}

TEST(MetafileTest, SizeComesFromTheReferenceWhenNotSet) {
    struct Case {
        const char* name;
        bool reference;
        int32_t width, height, ppi, mmWidth;
    };
    const Case cases[] = {
        {"printer page", true, 2550, 3300, 300, 21590},
        {"screen A4", false, 794, 1123, 96, 21008},
    };
    RecordingContext printer(2550, 3300, 300);
    for (const Case& c : cases) {
        TMetafile mf;
        { TMetafileCanvas canvas(mf, c.reference ? &printer : nullptr); }
        EXPECT_EQ(mf.Width(), c.width) << c.name;
        EXPECT_EQ(mf.Height(), c.height) << c.name;
        EXPECT_EQ(mf.PixelsPerInchY(), c.ppi) << c.name;
        EXPECT_EQ(mf.MMWidth(), c.mmWidth) << c.name;
        EXPECT_FALSE(mf.Empty()) << c.name;
    }
}

TEST(MetafileTest, SizesInHundredthsOfMillimetres) {
    TMetafile mf;
    mf.SetPixelsPerInch(600, 600);
    mf.SetMMWidth(21000);
    mf.SetMMHeight(29700);
    EXPECT_EQ(mf.Width(), 4961);
    EXPECT_EQ(mf.Height(), 7016);
    EXPECT_EQ(mf.MMWidth(), 21002); // 4961 pixels, rounded back
    mf.SetWidth(-5);
    EXPECT_EQ(mf.Width(), 0);
    mf.SetHeight(INT32_MAX);
    EXPECT_EQ(mf.Height(), 200000);
    mf.SetPixelsPerInch(0, -3);
    EXPECT_EQ(mf.PixelsPerInchX(), 1);
}

TEST(MetafileTest, ClipsOfTheRecordingAndOfTheTargetApply) {
    TMetafile mf;
    mf.SetWidth(100);
    mf.SetHeight(100);
    {
        TMetafileCanvas canvas(mf, nullptr);
        canvas.Handle().IntersectClipRect(0, 0, 50, 100); // only the left half
        canvas.Brush().SetColor(clBlack);
        canvas.FillRect(Rect(0, 0, 100, 100));
    }
    PixelBuffer px(100, 100);
    RasterContext dc(&px);
    HRGN clip = CreateRectRgn(0, 0, 100, 40); // the target shows only the top
    dc.SelectClipRgn(clip);
    DeleteObject(clip);
    ASSERT_TRUE(mf.Play(dc, Rect(0, 0, 100, 100)));
    EXPECT_EQ(InkBox(px, Rect(0, 0, 100, 100)), Rect(0, 0, 50, 40));
}

TEST(MetafileTest, PlaybackFollowsTheTargetMappingAndBlendsOverIt) {
    TMetafile mf;
    RecordFill(mf, 200, 200, clRed, Rect(0, 0, 100, 100)); // the rest stays unpainted
    PixelBuffer px(100, 100, 0x00FF00);
    RasterContext dc(&px);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExtEx(10, 10);
    dc.SetViewportExtEx(1, 1);
    TCanvas canvas(&dc);
    canvas.StretchDraw(Rect(200, 200, 600, 600), mf);                  // device (20,20)-(60,60)
    EXPECT_EQ(InkBox(px, Rect(0, 0, 100, 100)), Rect(0, 0, 100, 100)); // green all over, so check colours
    EXPECT_EQ(px.At(30, 30), 0xFF0000u);
    EXPECT_EQ(px.At(50, 50), 0x00FF00u); // unpainted: the green shows through
    EXPECT_EQ(px.At(10, 10), 0x00FF00u);
    // The last row and column of the red square may be blended with the
    // paper below it (a downscaled recording), never more than one pixel.
    EXPECT_LE(Distance(px.At(39, 39), 0xFF0000u), 48);
    EXPECT_EQ(px.At(38, 38), 0xFF0000u);
    EXPECT_EQ(px.At(40, 40), 0x00FF00u);
    EXPECT_EQ(px.At(19, 19), 0x00FF00u);
}

TEST(MetafileTest, PlayedIntoAPrinterPage) {
    InstallTestPrinters({MakeTestPrinter("P", 300, 1000, 1000)});
    TMetafile mf;
    RecordFill(mf, 100, 100, clBlue, Rect(0, 0, 50, 50));
    std::unique_ptr<TDeviceContext, bool (*)(TDeviceContext*)> dc(CreateDCA("", "P", "", nullptr), &DeleteDC);
    DOCINFOA di;
    di.lpszDocName = "mf";
    StartDocA(dc.get(), &di);
    StartPage(dc.get());
    ASSERT_TRUE(mf.Play(*dc, Rect(100, 100, 500, 500))); // four times larger
    EndPage(dc.get());
    EndDoc(dc.get());
    const TMetafile& sheet = *TestPrintJobs().at(0).Sheets.at(0).Picture;
    PixelBuffer px(1000, 1000);
    RasterContext out(&px);
    sheet.Play(out, Rect(0, 0, 1000, 1000));
    EXPECT_EQ(InkBox(px, Rect(0, 0, 1000, 1000)), Rect(100, 100, 300, 300));
    RemoveTestPrinters();
}

TEST(MetafileTest, EmptyClearAssignAndStreams) {
    TMetafile mf;
    EXPECT_TRUE(mf.Empty());
    PixelBuffer px(10, 10);
    RasterContext dc(&px);
    EXPECT_FALSE(mf.Play(dc, Rect(0, 0, 10, 10)));
    mf.SetWidth(10);
    mf.SetHeight(10);
    {
        TMetafileCanvas canvas(mf, nullptr);
        canvas.Brush().SetColor(clBlack);
        canvas.FillRect(Rect(0, 0, 10, 10));
    }
    TMetafile copy;
    copy.Assign(mf);
    mf.Clear();
    EXPECT_TRUE(mf.Empty());
    EXPECT_EQ(mf.Width(), 10); // the size stays
    ASSERT_FALSE(copy.Empty());
    EXPECT_TRUE(copy.Play(dc, Rect(0, 0, 10, 10))); // the copy keeps the recording
    EXPECT_EQ(px.At(5, 5), 0u);
    // A context that cannot show pictures answers false.
    RecordingContext log(10, 10);
    EXPECT_FALSE(copy.Play(log, Rect(0, 0, 10, 10)));
    // An empty target rectangle draws nothing.
    EXPECT_FALSE(copy.Play(dc, Rect(5, 5, 5, 9)));
    TMemoryStream stream;
    EXPECT_THROW(copy.SaveToStream(stream), EInvalidGraphicOperation);
    EXPECT_THROW(copy.LoadFromStream(stream), EInvalidGraphicOperation);
    TBitmap bmp(2, 2);
    EXPECT_THROW(copy.Assign(bmp), Exception);
}

TEST(MetafileTest, TargetRectanglesAcrossTheWholeCoordinateRange) {
    TMetafile mf;
    RecordFill(mf, 100, 100, clBlack, Rect(0, 0, 100, 100));
    PixelBuffer px(20, 20);
    RasterContext dc(&px);
    // A page scaled beyond what cairo can place shows nothing; the point is
    // that nothing overflows or breaks on the way.
    EXPECT_TRUE(mf.Play(dc, Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)));
    EXPECT_TRUE(mf.Play(dc, Rect(-1000, -1000, 1020, 1020))); // large but placeable
    EXPECT_EQ(px.At(10, 10), 0u);
    // The same with a visible part that does not start at the corner.
    HRGN clip = CreateRectRgn(5, 5, 15, 15);
    dc.SelectClipRgn(clip);
    DeleteObject(clip);
    EXPECT_TRUE(mf.Play(dc, Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)));
    EXPECT_TRUE(mf.Play(dc, Rect(INT32_MIN, INT32_MIN, 10, 10)));
    RecordingContext reference(100, 100, 96);
    TMetafile outer;
    outer.SetWidth(50);
    outer.SetHeight(50);
    {
        TMetafileCanvas canvas(outer, &reference);
        EXPECT_TRUE(mf.Play(canvas.Handle(), Rect(INT32_MIN, 0, INT32_MAX, 50))); // a vector target
    }
    EXPECT_FALSE(outer.Empty());
}

// The way a page preview shows a recorded sheet: the paper fills the box,
// logical (0, 0) is the printable corner, the metafile drawn there at its
// recorded size.
TEST(MetafileTest, DrawnAtItsSizeThroughAPreviewMapping) {
    const int32_t paperW = 2400, paperH = 3000, offX = 120, offY = 240;
    RecordingContext printer(paperW, paperH, 300);
    TMetafile mf;
    // The printable area's top-left quarter.
    RecordFill(mf, paperW, paperH, clBlack, Rect(0, 0, 1200, 1500), &printer);
    PixelBuffer box(240, 300); // a tenth of the paper
    RasterContext dc(&box);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExtEx(paperW, paperH);
    dc.SetViewportExtEx(240, 300);
    dc.SetWindowOrgEx(-offX, -offY);
    TCanvas canvas(&dc);
    canvas.Draw(0, 0, mf);
    // Printable (0, 0) lands at (12, 24); the quarter ends at (132, 174).
    EXPECT_EQ(InkBox(box, Rect(0, 0, 240, 300)), Rect(12, 24, 132, 174));

    // Played at a tenth into another recording, and that at its own size:
    // the same place.
    TMetafile small;
    small.SetWidth(240);
    small.SetHeight(300);
    {
        TMetafileCanvas canvas2(small, nullptr);
        canvas2.StretchDraw(Rect(0, 0, 240, 300), mf);
    }
    PixelBuffer again(240, 300);
    RasterContext dc2(&again);
    ASSERT_TRUE(small.Play(dc2, Rect(0, 0, 240, 300)));
    EXPECT_EQ(InkBox(again, Rect(0, 0, 240, 300)), Rect(0, 0, 120, 150));
}

// Shrinking by factors that are no power of two keeps every edge in place.
TEST(MetafileTest, EdgesStayInPlaceAtAnyScale) {
    TMetafile mf;
    RecordFill(mf, 1200, 1200, clBlack, Rect(240, 120, 960, 1080));
    for (int divisor : {3, 5, 6, 10, 12, 15, 24}) {
        const int32_t side = 1200 / divisor;
        PixelBuffer px(side, side);
        RasterContext dc(&px);
        ASSERT_TRUE(mf.Play(dc, Rect(0, 0, side, side)));
        EXPECT_EQ(InkBox(px, Rect(0, 0, side, side)),
                  Rect(240 / divisor, 120 / divisor, 960 / divisor, 1080 / divisor))
            << "shrunk by " << divisor;
    }
}

TEST(MetafileTest, CallsAreKeptWhenAskedFor) {
    SetMetafileCallLogging(true);
    TMetafile mf;
    mf.SetWidth(100);
    mf.SetHeight(100);
    {
        TMetafileCanvas canvas(mf, nullptr);
        canvas.TextOut(1, 2, std::u16string(u"logged"));
    }
    SetMetafileCallLogging(false);
    bool found = false;
    for (const RecordedCall& c : mf.Calls()) found |= c.Text == u"logged";
    EXPECT_TRUE(found);
    TMetafile quiet;
    quiet.SetWidth(10);
    quiet.SetHeight(10);
    {
        TMetafileCanvas canvas(quiet, nullptr);
        canvas.TextOut(1, 2, std::u16string(u"x"));
    }
    EXPECT_TRUE(quiet.Calls().empty());
}

} // namespace
} // namespace orvane
