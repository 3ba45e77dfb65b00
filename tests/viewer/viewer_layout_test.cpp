// Layout with scroll-bar fitting (a table of documents and settings: the
// widths laid out at, the bars, the paint panel), page steps, size changes,
// scrolling and its clamps, the vertical bar's scroll codes, the horizontal
// clamp, and scroll anchors beyond 16 bits.
#include <gtest/gtest.h>

#include "core/engine_basics.h"
#include "document/section_list.h"
#include "platform/ui/application.h"
#include "viewer_test_support.h"

namespace orvane::test {
namespace {

// Runs a 300 x 200 viewer over documents made of bands of known height, so that every expected
// width, bar and scroll position can be worked out by hand. A load lays the document out, and the
// fixture's widths list collects the widths used. The tests then resize, scroll, send bar messages
// or change band heights, and read the position back from the viewer, its bar or the document.
// Tests that look at the layouts of a later step clear widths first, since the load has already
// filled it.
struct FitCase {
    const char* name;
    TScrollStyle bars;
    bool showV;
    THTMLBorderStyle border;
    // Only the length of the source counts here. In the table 10000 characters start the layout at
    // 282, with room for the bar, while 9999 start it at 298.
    size_t sourceLength;
    int32_t docHeight;
    int32_t neededWidth;
    // One entry for each layout pass, in order: {298, 282} means the document was too tall at the
    // full width and was laid out again beside the bar.
    std::vector<int32_t> widths;
    int32_t docWidth;
    // vEnabled is compared only when vVisible is true, so its value in the other rows has no
    // effect.
    bool vVisible, vEnabled, hVisible;
    TRect panel;
};

// A 300 x 200 viewer with a 16-pixel bar: 298 x 198 inside the frame.
const std::vector<FitCase> FitCases = {
    {"short", ssBoth, false, htFocused, 10, 100, 100, {298}, 100, false, true, false, {1, 1, 299, 199}},
    {"tall", ssBoth, false, htFocused, 10, 500, 100, {298, 282}, 100, true, true, false, {1, 1, 283, 199}},
    // Slightly shorter than the view and wider: the horizontal bar would
    // cover its last lines, so both bars come.
    {"wide and nearly full",
     ssBoth,
     false,
     htFocused,
     10,
     190,
     320,
     {298, 282},
     320,
     true,
     true,
     true,
     {1, 1, 283, 183}},
    // Exactly as tall as the view: laid out at the full width, and it fits.
    {"exactly full",
     ssBoth,
     false,
     htFocused,
     10,
     198,
     100,
     {298},
     100,
     false,
     true,
     false,
     {1, 1, 299, 199}},
    {"wider than 6000",
     ssBoth,
     false,
     htFocused,
     10,
     100,
     8000,
     {298},
     6000,
     false,
     true,
     true,
     {1, 1, 299, 183}},
    // The bar stays, disabled, and the layout is always the narrower one.
    {"kept bar", ssBoth, true, htFocused, 10, 100, 100, {282}, 100, true, false, false, {1, 1, 283, 199}},
    {"long source",
     ssBoth,
     false,
     htFocused,
     10000,
     100,
     100,
     {282},
     100,
     false,
     true,
     false,
     {1, 1, 299, 199}},
    {"source just short",
     ssBoth,
     false,
     htFocused,
     9999,
     100,
     100,
     {298},
     100,
     false,
     true,
     false,
     {1, 1, 299, 199}},
    {"no bars", ssNone, false, htFocused, 10, 500, 400, {298}, 400, false, true, false, {1, 1, 299, 199}},
    {"horizontal only",
     ssHorizontal,
     false,
     htFocused,
     10,
     500,
     400,
     {298},
     400,
     false,
     true,
     true,
     {1, 1, 299, 183}},
    {"vertical only",
     ssVertical,
     false,
     htFocused,
     10,
     500,
     400,
     {298, 282},
     400,
     true,
     true,
     false,
     {1, 1, 283, 199}},
    {"no frame", ssBoth, false, htNone, 10, 500, 100, {300, 284}, 100, true, true, false, {0, 0, 284, 200}},
};

class FitTest : public ViewerTest, public ::testing::WithParamInterface<FitCase> {};

// The settings go in before the load, because its layout is the one being measured. In the "tall"
// row, 300 less the frame of 2 gives 298; 500 is more than the 198 visible, so a second pass runs
// at 298 - 16 = 282.
TEST_P(FitTest, LaysOutAndArrangesTheBars) {
    const FitCase& c = GetParam();
    MakeViewer(300, 200);
    ASSERT_EQ(viewer->VScrollBarWidth, 16);
    viewer->SetScrollBars(c.bars);
    viewer->SetBorderStyle(c.border);
    if (c.showV) viewer->SethtOptions(viewer->htOptions().With(htShowVScroll));
    Load("doc.htm", Bands({c.docHeight}, c.neededWidth), std::string(c.sourceLength, 'x'));
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(viewer->DocHeight, c.docHeight);
    EXPECT_EQ(viewer->DocWidth, c.docWidth);
    EXPECT_EQ(viewer->VScrollBar->Visible(), c.vVisible);
    if (c.vVisible) EXPECT_EQ(viewer->VScrollBar->Enabled(), c.vEnabled);
    EXPECT_EQ(viewer->HScrollBar->Visible(), c.hVisible);
    EXPECT_EQ(viewer->PaintPanel()->BoundsRect(), c.panel);
    EXPECT_EQ(viewer->BorderPanel->Visible(), c.border != htNone);

    // The bars follow the view: the vertical one beside it, the horizontal
    // one below it, over the document's extents.
    const TRect& p = c.panel;
    const int32_t b = c.border == htNone ? 0 : 1;
    // The bounds are checked even for a hidden bar. Its height is the panel's, so a horizontal bar
    // shortens it: "wide and nearly full" gives {283, 1, 299, 183}.
    EXPECT_EQ(viewer->VScrollBar->BoundsRect(), (TRect{300 - 16 - b, b, 300 - b, b + p.Height()}));
    EXPECT_EQ(viewer->VScrollBar->Max32(), c.docHeight);
    // The page is one more than the visible height, capped by the document: 199 for the "tall"
    // row, 101 for the "short" one.
    EXPECT_EQ(viewer->VScrollBar->Page32(), std::min(p.Height() + 1, c.docHeight + 1));
    if (c.hVisible) {
        EXPECT_EQ(viewer->HScrollBar->Top(), 200 - 16 - b);
        EXPECT_EQ(viewer->HScrollBar->Max(), std::max(c.docWidth, p.Width()));
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "no frame" becomes
// "no_frame". Names in the table must still differ after this replacement.
INSTANTIATE_TEST_SUITE_P(Cases, FitTest, ::testing::ValuesIn(FitCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

class ViewerLayoutTest : public ViewerTest {};

TEST_F(ViewerLayoutTest, PageStepsAreAtLeastOnePixel) {
    MakeViewer(300, 200);
    Load("a.htm", Bands({1000}));
    EXPECT_EQ(viewer->VScrollBar->LargeChange, viewer->PaintPanel()->Height() - 16);
    // The width here is 300 - 16 = 284, without the frame taken off, unlike the panel's 282.
    EXPECT_EQ(viewer->HScrollBar->LargeChange, 284 - 20);

    // A view no taller than a line pages by one pixel, not backwards.
    viewer->SetHeight(12);
    EXPECT_EQ(viewer->PaintPanel()->Height(), 10);
    // 10 - 16 would be -6, and a negative step would make a page down move up.
    EXPECT_EQ(viewer->VScrollBar->LargeChange, 1);
    viewer->ScrollToY(50);
    viewer->VScrollBar->Perform(CN_VSCROLL, MakeWParam(SB_PAGEDOWN, 0));
    EXPECT_EQ(viewer->GetVScrollPos(), 51);
    viewer->SetWidth(30);
    // 30 - 16 - 20 is again -6, so the lower limit of 1 applies here too.
    EXPECT_EQ(viewer->HScrollBar->LargeChange, 1);
}

TEST_F(ViewerLayoutTest, SizeChangesReLayOutKeepingThePlace) {
    MakeViewer(300, 200);
    Load("a.htm", Bands(std::vector<int32_t>(10, 100)));
    viewer->ScrollToY(450);
    widths.clear();
    viewer->SetWidth(250);
    ASSERT_FALSE(widths.empty());
    // The last entry counts, since a pass at the full 248 may come before the one beside the bar.
    EXPECT_EQ(widths.back(), 250 - 2 - 16);
    EXPECT_EQ(viewer->GetVScrollPos(), 450);
    EXPECT_FALSE(viewer->Processing);

    // Two size changes while processing only arrange the bars; the next
    // one afterwards lays out again.
    widths.clear();
    {
        // The viewer counts as processing until this object goes out of scope at the closing
        // brace.
        TDocViewer::TProcessingScope busy(*viewer);
        viewer->SetWidth(240);
        viewer->SetWidth(230);
    }
    EXPECT_TRUE(widths.empty());
    EXPECT_EQ(viewer->PaintPanel()->Width(), 230 - 2 - 16);
    viewer->SetWidth(220);
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths.back(), 220 - 2 - 16);

    // A view taller than the document goes to the top.
    viewer->SetHeight(1200);
    EXPECT_EQ(viewer->GetVScrollPos(), 0);
}

TEST_F(ViewerLayoutTest, ScrollingIsClampedToTheDocument) {
    MakeViewer(300, 200);
    Load("a.htm", Bands(std::vector<int32_t>(10, 100)));
    const int32_t last = 1000 - viewer->PaintPanel()->Height();
    viewer->ScrollToY(5000);
    EXPECT_EQ(viewer->GetVScrollPos(), last);
    // The bar and the document each hold a position, and both must be clamped alike or the text
    // shown would not match the thumb.
    EXPECT_EQ(viewer->Document->ScrollTop, last);
    viewer->ScrollToY(-20);
    EXPECT_EQ(viewer->GetVScrollPos(), 0);
    viewer->ScrollTo(-20);
    EXPECT_EQ(viewer->GetVScrollPos(), 0);
    viewer->ScrollTo(300);
    EXPECT_EQ(viewer->Document->ScrollTop, 300);

    // A document shorter than the view never scrolls.
    Load("b.htm", Bands({50}));
    // The furthest position would be 50 - 198 = -148, so the lower limit of 0 has to win.
    viewer->ScrollToY(30);
    EXPECT_EQ(viewer->GetVScrollPos(), 0);
}

TEST_F(ViewerLayoutTest, TheVerticalBarsCodes) {
    MakeViewer(300, 200);
    Load("a.htm", Bands(std::vector<int32_t>(10, 100)));
    const int32_t page = 198 - 16;
    const int32_t last = 1000 - 198;
    struct Code {
        int code;
        int32_t from, to;
    };
    const std::vector<Code> codes = {
        {SB_LINEUP, 300, 284},          {SB_LINEDOWN, 300, 316},   {SB_PAGEUP, 300, 300 - page},
        {SB_PAGEDOWN, 300, 300 + page}, {SB_TOP, 300, 0},          {SB_BOTTOM, 300, last},
        {SB_THUMBPOSITION, 300, 300},   {SB_ENDSCROLL, 300, 300},  {SB_LINEUP, 5, 0},
        {SB_PAGEDOWN, last - 10, last}, {SB_LINEDOWN, last, last},
    };
    for (const Code& c : codes) {
        viewer->ScrollToY(c.from);
        // The position in the message is 0, yet SB_THUMBPOSITION is expected to stay at 300, so
        // the place must not be taken from there. Results outside the range are clamped: a line up
        // from 5 gives -11, hence 0.
        viewer->VScrollBar->Perform(CN_VSCROLL, MakeWParam(c.code, 0));
        EXPECT_EQ(viewer->GetVScrollPos(), c.to) << "code " << c.code << " from " << c.from;
        EXPECT_EQ(viewer->Document->ScrollTop, c.to) << "code " << c.code;
        EXPECT_EQ(viewer->VScrollBar->Position(), c.to);
    }

    // Dragging the thumb follows the track position.
    viewer->ScrollToY(0);
    Pump();
    TScrollBar& bar = *viewer->VScrollBar;
    int32_t start = 0, size = 0;
    bar.Range().ThumbGeometry(bar.Height(), bar.Width(), start, size);
    // The middle of the thumb is gripped, so the press starts a drag and does not land on the
    // track.
    const TPoint grip{bar.Width() / 2, start + size / 2};
    headless->MouseDown(bar, mbLeft, grip);
    headless->MouseMove(bar, TPoint{grip.X, grip.Y + 40});
    Pump();
    // Without this check the comparisons below would also pass if nothing had moved and both sides
    // were 0.
    EXPECT_GT(viewer->GetVScrollPos(), 0);
    EXPECT_EQ(viewer->GetVScrollPos(), bar.TrackPosition());
    EXPECT_EQ(viewer->Document->ScrollTop, bar.TrackPosition());
    headless->MouseUp(bar, mbLeft, TPoint{grip.X, grip.Y + 40});
    Pump();
}

TEST_F(ViewerLayoutTest, TheHorizontalPositionStopsAtTheDocumentsEdge) {
    MakeViewer(300, 200);
    Load("a.htm", Bands({100}, 1000));
    int32_t pos = 900;
    // The position is passed by reference and corrected in place. The document fits in height, so
    // the panel is 298 wide and 900 becomes 702.
    viewer->HorzScrollChanged(viewer->HScrollBar, SB_THUMBPOSITION, pos);
    EXPECT_EQ(pos, 1000 - viewer->PaintPanel()->Width());
    pos = 10;
    viewer->HorzScrollChanged(viewer->HScrollBar, SB_LINEDOWN, pos);
    EXPECT_EQ(pos, 10);
}

TEST_F(ViewerLayoutTest, AnchorsHoldInsideElementsTallerThan16Bits) {
    MakeViewer(300, 200);
    std::vector<BandElement*> bands;
    Load("a.htm", [&](TSectionList& document, TDocViewer&) {
        for (int32_t h : {100, 100000, 100})
            bands.push_back(
                static_cast<BandElement*>(document.Add(std::make_unique<BandElement>(&document, h))));
    });
    viewer->ScrollToY(70000);
    const TScrollAnchor anchor = viewer->GetScrollAnchor();
    // Element 1 starts at 100, so the offset is 70000 - 100 = 69900, more than 16 bits can hold.
    EXPECT_EQ(anchor, EncodeScrollAnchor(1, 69900));
    bands[0]->SetHeight(300);
    viewer->Relayout();
    // The first band grew by 200, so the same spot is now at 300 + 69900.
    EXPECT_EQ(viewer->GetVScrollPos(), 70200);
}

TEST_F(ViewerLayoutTest, AnchorsHoldBeyond65535Elements) {
    MakeViewer(300, 200);
    std::vector<BandElement*> bands;
    Load("a.htm", [&](TSectionList& document, TDocViewer&) {
        for (int i = 0; i < 70000; ++i)
            bands.push_back(
                static_cast<BandElement*>(document.Add(std::make_unique<BandElement>(&document, 1))));
    });
    viewer->ScrollToY(68000);
    // Each band is one pixel high, so position and index are equal; the furthest position is
    // 69802, which leaves 68000 unclamped.
    EXPECT_EQ(viewer->GetScrollAnchor(), EncodeScrollAnchor(68000, 0));
    bands[0]->SetHeight(11);
    viewer->Relayout();
    // The first band grew from 1 to 11, which moves everything after it down by 10.
    EXPECT_EQ(viewer->GetVScrollPos(), 68010);
}

TEST_F(ViewerLayoutTest, AnAnchorBeyondTheDocumentLeavesTheView) {
    MakeViewer(300, 200);
    Load("a.htm", Bands(std::vector<int32_t>(10, 100)));
    viewer->ScrollToY(250);
    // Ten elements have the indexes 0 to 9, so 10 is the first one that names nothing.
    viewer->RestoreScrollAnchor(EncodeScrollAnchor(10, 0));
    EXPECT_EQ(viewer->GetVScrollPos(), 250);
    viewer->RestoreScrollAnchor(EncodeScrollAnchor(9, 20));
    // Element 9 at offset 20 is 920, past the furthest position of 802. A valid anchor is
    // therefore clamped, where an unknown one is ignored.
    EXPECT_EQ(viewer->GetVScrollPos(), 1000 - 198);
    // A plain anchor carries a pixel position and no element, so 120 is used as it is.
    viewer->RestoreScrollAnchor(PlainScrollAnchor(120));
    EXPECT_EQ(viewer->GetVScrollPos(), 120);
}

TEST_F(ViewerLayoutTest, TheEnginesIBeamTakesThePlatformsPlace) {
    MakeViewer(300, 200);
    viewer->SetCursor(crIBeam);
    Load("a.htm", Bands({10}));
    EXPECT_EQ(viewer->Cursor(), ThickIBeamCursor);
}

} // namespace
} // namespace orvane::test
