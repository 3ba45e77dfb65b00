// Painting: the buffered paint at the scroll position (also after the bar
// moved pixels), no paint while laying out, background placement and tiling
// (scrolling and fixed, masked, one pixel high), a failed off-screen bitmap,
// an empty area, the focus frame and the repaint that hides controls.
#include <gtest/gtest.h>

#include <climits>

#include "document/html_form.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "platform/ui/edits.h"
#include "viewer/background_tiles.h"
#include "viewer_test_support.h"

namespace orvane::test {
namespace {

// --- where tiles go ---

struct PlaceCase {
    const char* name;
    BackgroundPosition x, y;
    TRect rect;
    int32_t xOff, yOff, areaW, areaH, imageW, imageH;
    int32_t x0, y0, xEnd, yEnd;
};

BackgroundPosition At(BackgroundPosition::TKind kind, int32_t value = 0, bool repeat = true) {
    BackgroundPosition p;
    p.Kind = kind;
    p.Value = value;
    p.Repeat = repeat;
    return p;
}

using K = BackgroundPosition::TKind;

const std::vector<PlaceCase> PlaceCases = {
    // Scrolled by 1000: the last tile start at or above the area's top.
    {"scrolled", At(K::kLeft), At(K::kTop), {0, 0, 300, 200}, 0, 1000, 300, 1200, 30, 30, 0, -10, 300, 200},
    {"scrolled to a multiple",
     At(K::kLeft),
     At(K::kTop),
     {0, 50, 300, 200},
     0,
     1000,
     300,
     1200,
     30,
     30,
     0,
     50,
     300,
     200},
    // Right and bottom without repeat on a document shorter than the view:
    // one tile in the area's lower right corner.
    {"lower right",
     At(K::kRight, 0, false),
     At(K::kBottom, 0, false),
     {0, 0, 300, 200},
     0,
     0,
     300,
     200,
     40,
     30,
     260,
     170,
     261,
     171},
    {"center",
     At(K::kCenter, 0, false),
     At(K::kCenter, 0, false),
     {0, 0, 300, 200},
     0,
     0,
     300,
     200,
     41,
     31,
     130,
     85,
     131,
     86},
    {"percent",
     At(K::kPercent, 50, false),
     At(K::kPercent, 100, false),
     {0, 0, 300, 200},
     0,
     0,
     300,
     200,
     40,
     30,
     130,
     170,
     131,
     171},
    // A start below the area's top goes back by whole tiles.
    {"pixels below the top",
     At(K::kPixels, 25),
     At(K::kPixels, 25),
     {0, 0, 100, 100},
     0,
     0,
     300,
     200,
     10,
     10,
     -5,
     -5,
     100,
     100},
    {"single tile outside",
     At(K::kPixels, 0, false),
     At(K::kPixels, 500, false),
     {0, 0, 300, 200},
     0,
     0,
     300,
     200,
     10,
     10,
     0,
     500,
     1,
     500},
    {"empty image", At(K::kLeft), At(K::kTop), {0, 0, 300, 200}, 0, 0, 300, 200, 0, 10, 0, 0, 0, 0},
    // Document values at the ends of the range do not overflow.
    {"huge values",
     At(K::kPixels, INT32_MAX, false),
     At(K::kPercent, INT32_MAX, false),
     {0, 0, 300, 200},
     INT32_MIN,
     0,
     INT32_MAX,
     200,
     10,
     10,
     INT32_MAX,
     INT32_MAX,
     INT32_MAX,
     INT32_MAX},
};

class PlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, TilesStartAndEnd) {
    const PlaceCase& c = GetParam();
    const BackgroundPosition placement[2] = {c.x, c.y};
    int32_t x0 = -1, y0 = -1, xEnd = -1, yEnd = -1;
    PlaceBackgroundImage(placement, c.rect, c.xOff, c.yOff, c.areaW, c.areaH, c.imageW, c.imageH, x0, y0,
                         xEnd, yEnd);
    EXPECT_EQ(x0, c.x0);
    EXPECT_EQ(y0, c.y0);
    EXPECT_EQ(xEnd, c.xEnd);
    EXPECT_EQ(yEnd, c.yEnd);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceTest, ::testing::ValuesIn(PlaceCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// --- painting on the screen ---

class ViewerPaintTest : public ViewerTest {
protected:
    // The colour at a point of the paint panel in the form's backing store,
    // once the queue has painted what waits (pixels moved by scrolling stay
    // as they were moved).
    COLORREF At(int32_t x, int32_t y) {
        Pump();
        const TPoint origin = viewer->PaintPanel()->WindowOrigin();
        return form->BackingStore().GetPixel(origin.X + x, origin.Y + y) & 0xFFFFFF;
    }
    static COLORREF Rgb(TColor c) { return ColorToRGB(c) & 0xFFFFFF; }
    // Bands of 100 in turn red, green, blue, as wide as the view.
    void LoadStripes(int count) {
        Load("stripes.htm", [count](TSectionList& document, TDocViewer&) {
            const TColor colors[] = {clRed, clLime, clBlue};
            for (int i = 0; i < count; ++i)
                document.Add(std::make_unique<BandElement>(&document, 100, 0, colors[i % 3]));
        });
    }
    // A background picture: rows 0-9 yellow and 10-19 navy, 20 x 20.
    void SetBackground(bool fixed) {
        background = std::make_unique<TBitmap>(20, 20, pf24bit);
        TCanvas& c = background->Canvas();
        c.Brush().SetColor(clYellow);
        c.FillRect(TRect{0, 0, 20, 10});
        c.Brush().SetColor(clNavy);
        c.FillRect(TRect{0, 10, 20, 20});
        TSectionList& d = *viewer->Document;
        d.BackgroundBitmap = background.get();
        d.BackgroundMask = nullptr;
        d.BackgroundPosition[0] = BackgroundPosition{};
        d.BackgroundPosition[1] = BackgroundPosition{};
        d.BackgroundPosition[0].Fixed = fixed;
        viewer->PaintPanel()->Invalidate();
    }
    void TearDown() override {
        if (viewer) viewer->Document->BackgroundBitmap = nullptr;
        ViewerTest::TearDown();
    }
    std::unique_ptr<TBitmap> background;
    std::unique_ptr<TBitmap> mask;
};

TEST_F(ViewerPaintTest, TheDocumentIsPaintedAtItsScrollPosition) {
    MakeViewer(300, 200);
    LoadStripes(6);
    EXPECT_EQ(At(10, 50), Rgb(clRed));
    EXPECT_EQ(At(10, 150), Rgb(clLime));
    viewer->ScrollToY(120);
    EXPECT_EQ(At(10, 10), Rgb(clLime));
    EXPECT_EQ(At(10, 90), Rgb(clBlue));

    // The bar moves the painted pixels and paints the strip it uncovers.
    viewer->ScrollToY(0);
    EXPECT_EQ(At(10, 90), Rgb(clRed));
    viewer->VScrollBar->Perform(CN_VSCROLL, MakeWParam(SB_LINEDOWN, 0));
    EXPECT_EQ(viewer->Document->ScrollTop, 16);
    EXPECT_EQ(At(10, 80), Rgb(clRed));
    EXPECT_EQ(At(10, 90), Rgb(clLime));
    EXPECT_EQ(At(10, 190), Rgb(clBlue));
}

TEST_F(ViewerPaintTest, BelowTheDocumentThePanelsColourShows) {
    MakeViewer(300, 200);
    viewer->SetDefBackground(clAqua);
    LoadStripes(1);
    EXPECT_EQ(At(10, 150), Rgb(clAqua));
    // The document's background colour becomes the panel's.
    viewer->Document->SetBackgroundColor(clFuchsia);
    EXPECT_EQ(At(10, 150), Rgb(clFuchsia));
}

TEST_F(ViewerPaintTest, NothingIsPaintedWhileLayingOut) {
    MakeViewer(300, 200);
    LoadStripes(3);
    EXPECT_EQ(At(10, 50), Rgb(clRed));
    viewer->LayingOut = true;
    viewer->Document->SetScrollTop(100);
    viewer->PaintPanel()->Invalidate();
    // The panel gives up its paint: what lies under it shows, never the
    // document being laid out.
    EXPECT_NE(At(10, 50), Rgb(clLime));
    EXPECT_NE(At(10, 50), Rgb(clRed));
    viewer->LayingOut = false;
    viewer->PaintPanel()->Invalidate();
    EXPECT_EQ(At(10, 50), Rgb(clLime));
}

TEST_F(ViewerPaintTest, AScrollingBackgroundMovesWithTheDocument) {
    MakeViewer(300, 200);
    Load("a.htm", Bands(std::vector<int32_t>(10, 100)));
    SetBackground(false);
    EXPECT_EQ(At(5, 5), Rgb(clYellow));
    EXPECT_EQ(At(5, 15), Rgb(clNavy));
    EXPECT_EQ(At(5, 25), Rgb(clYellow));
    EXPECT_FALSE(viewer->BackgroundFixed);
    viewer->ScrollToY(5);
    EXPECT_EQ(At(5, 1), Rgb(clYellow));
    EXPECT_EQ(At(5, 5), Rgb(clNavy));
    // Scrolled far down, the tiles still line up with the document.
    viewer->ScrollToY(700);
    EXPECT_EQ(At(5, 0), Rgb(clYellow));
    EXPECT_EQ(At(5, 12), Rgb(clNavy));
}

TEST_F(ViewerPaintTest, AFixedBackgroundStaysWhileScrolling) {
    MakeViewer(300, 200);
    Load("a.htm", Bands(std::vector<int32_t>(10, 100)));
    SetBackground(true);
    EXPECT_EQ(At(5, 12), Rgb(clNavy));
    EXPECT_TRUE(viewer->BackgroundFixed);
    // A line step repaints the whole view instead of moving its pixels.
    viewer->VScrollBar->Perform(CN_VSCROLL, MakeWParam(SB_LINEDOWN, 0));
    EXPECT_EQ(viewer->Document->ScrollTop, 16);
    EXPECT_EQ(At(5, 12), Rgb(clNavy));
    EXPECT_EQ(At(5, 5), Rgb(clYellow));
    viewer->ScrollToY(333);
    EXPECT_EQ(At(5, 12), Rgb(clNavy));
}

TEST_F(ViewerPaintTest, AMaskedBackgroundShowsThePanelWhereTransparent) {
    MakeViewer(300, 200);
    viewer->SetDefBackground(clWhite);
    Load("a.htm", Bands({100}));
    // Transparent pixels are black in the picture and white in the mask.
    background = std::make_unique<TBitmap>(10, 10, pf24bit);
    background->Canvas().Brush().SetColor(clBlack);
    background->Canvas().FillRect(TRect{0, 0, 5, 10});
    background->Canvas().Brush().SetColor(clRed);
    background->Canvas().FillRect(TRect{5, 0, 10, 10});
    mask = std::make_unique<TBitmap>(10, 10, pf1bit);
    mask->Canvas().Brush().SetColor(clWhite);
    mask->Canvas().FillRect(TRect{0, 0, 5, 10});
    mask->Canvas().Brush().SetColor(clBlack);
    mask->Canvas().FillRect(TRect{5, 0, 10, 10});
    viewer->Document->BackgroundBitmap = background.get();
    viewer->Document->BackgroundMask = mask.get();
    viewer->PaintPanel()->Invalidate();
    EXPECT_EQ(At(2, 3), Rgb(clWhite));
    EXPECT_EQ(At(7, 3), Rgb(clRed));
    EXPECT_EQ(At(12, 33), Rgb(clWhite));
    EXPECT_EQ(At(17, 33), Rgb(clRed));
    viewer->Document->BackgroundMask = nullptr;
}

TEST_F(ViewerPaintTest, AOnePixelHighBackgroundIsTiledInStrips) {
    MakeViewer(300, 200);
    Load("a.htm", Bands({100}));
    background = std::make_unique<TBitmap>(300, 1, pf24bit);
    background->Canvas().Brush().SetColor(clRed);
    background->Canvas().FillRect(TRect{0, 0, 150, 1});
    background->Canvas().Brush().SetColor(clBlue);
    background->Canvas().FillRect(TRect{150, 0, 300, 1});
    viewer->Document->BackgroundBitmap = background.get();
    viewer->PaintPanel()->Invalidate();
    for (int32_t y : {0, 57, 150, 197}) {
        EXPECT_EQ(At(10, y), Rgb(clRed)) << y;
        EXPECT_EQ(At(200, y), Rgb(clBlue)) << y;
    }
}

TEST_F(ViewerPaintTest, NoOffScreenBitmapSkipsThePaintWithoutAnErrorBox) {
    MakeViewer(300, 200);
    LoadStripes(3);
    EXPECT_EQ(At(10, 50), Rgb(clRed));
    struct Limit {
        Limit() { SetMaxBitmapPixels(1); }
        ~Limit() { SetMaxBitmapPixels(DefaultMaxBitmapPixels); }
    };
    {
        Limit limit;
        viewer->ScrollToY(100);
        EXPECT_NO_THROW(Pump());
        viewer->PaintPanel()->Invalidate();
        EXPECT_NO_THROW(Pump());
    }
    EXPECT_GE(viewer->PaintPanel()->SkippedPaints(), 2);
    EXPECT_TRUE(headless->MessageBoxTexts.empty());
    // The next paint that can have its bitmap shows the document again.
    viewer->PaintPanel()->Invalidate();
    EXPECT_EQ(At(10, 50), Rgb(clLime));
}

TEST_F(ViewerPaintTest, AnEmptyAreaPaintsWithoutFailing) {
    MakeViewer(2, 2);
    LoadStripes(1);
    EXPECT_EQ(viewer->PaintPanel()->Width(), 0);
    viewer->PaintPanel()->Invalidate();
    EXPECT_NO_THROW(Pump());
    TBitmap target(4, 4, pf32bit);
    EXPECT_NO_THROW(viewer->PaintPanel()->PaintTo(target, 0, 0));
    EXPECT_EQ(viewer->PaintPanel()->SkippedPaints(), 0);
    EXPECT_TRUE(headless->MessageBoxTexts.empty());
}

TEST_F(ViewerPaintTest, TheFrameFollowsTheFocus) {
    MakeViewer(300, 200);
    TEdit* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(350, 10, 80, 20);
    LoadStripes(1);
    Pump();
    EXPECT_EQ(viewer->BorderPanel->BorderStyle(), bsNone);
    viewer->SetFocus();
    Pump();
    ASSERT_TRUE(viewer->Focused());
    EXPECT_EQ(viewer->BorderPanel->BorderStyle(), bsSingle);
    // The frame is the border panel's single line around the view.
    EXPECT_EQ(At(-1, 50), ColorToRGB(clWindowFrame) & 0xFFFFFF);
    other->SetFocus();
    Pump();
    EXPECT_EQ(viewer->BorderPanel->BorderStyle(), bsNone);

    viewer->SetBorderStyle(htSingle);
    EXPECT_EQ(viewer->BorderPanel->BorderStyle(), bsSingle);
    viewer->SetBorderStyle(htNone);
    EXPECT_EQ(viewer->BorderPanel->BorderStyle(), bsNone);
    viewer->Relayout();
    EXPECT_EQ(viewer->PaintPanel()->Left(), 0);
    EXPECT_EQ(viewer->PaintPanel()->Top(), 0);
    EXPECT_FALSE(viewer->BorderPanel->Visible());
}

TEST_F(ViewerPaintTest, RepaintHidesTheDocumentsControls) {
    MakeViewer(300, 200);
    WindowedControl* control = nullptr;
    Load("form.htm", [&](TSectionList& document, TDocViewer&) {
        auto htmlForm = std::make_unique<ThtmlForm>(&document);
        auto c = std::make_unique<WindowedControl>(&document, htmlForm.get());
        control = c.get();
        htmlForm->AddControl(std::move(c));
        document.Forms.Add(std::move(htmlForm));
        document.Add(std::make_unique<BandElement>(&document, 100));
    });
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->Control);
    EXPECT_EQ(control->Control->Parent(), viewer->PaintPanel());
    control->Control->Show();
    // Painting would show it again at once: no paint while laying out.
    viewer->LayingOut = true;
    viewer->Repaint();
    EXPECT_FALSE(control->Control->Visible());
    EXPECT_EQ(viewer->BorderPanel->BorderStyle(), bsNone);
    viewer->LayingOut = false;
}

} // namespace
} // namespace orvane::test
