// The document's layout and paint: their order of work, layout progress,
// the tab order, the animation timer, window controls and panels, the page
// fields, deferred images and the palette.
#include <gtest/gtest.h>

#include "core/engine_basics.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"
#include "document_dump.h"
#include "document_test_support.h"
#include "images/gif_image.h"
#include "platform/base/clock.h"
#include "platform/graphics/palette.h"
#include "platform/ui/timer.h"

namespace orvane::test {
namespace {

// Drives layout and paint of a document through the fixture's fakes and checks the side effects
// around them. Layout sizes the controls, places the elements, reports progress, hands out the tab
// order and sets up the animation timer; paint works on the positions layout left and also settles
// panels, page fields, queued images and the palette. Most tests therefore lay out before they
// paint. Print copies made by CloneForPrinting run through the same calls to show which of these
// effects they leave out.
class DocumentLayoutTest : public DocumentTest {};

TEST_F(DocumentLayoutTest, LayoutSizesControlsFirstAndBuildsTheFlatListOnceAfterwards) {
    AddControl(AddForm());
    auto block = std::make_unique<FakeBlock>(document.get(), 10);
    // FakeBlock does not lay out its content cell, so this element logs no layout event and keeps
    // the top of 999999999 it shows in the dump. It still enters the flat list through the block.
    AddFixed(*block->ContentCell, 5, 0, "inner");
    document->Add(std::move(block));
    AddFixed(*document, 20, 0, "a");
    AddFixed(*document, 30, 0, "b");

    EXPECT_EQ(Layout(*document), 60);
    EXPECT_EQ(log,
              (EventLog{"size control", "layout a y=10", "layout b y=30", "flat inner", "flat a", "flat b"}));
    EXPECT_EQ(TDocumentDump().Dump(*document), "FakeBlock top=0 height=10 bottom=10\n"
                                               "  FixedElement top=999999999 height=5 bottom=0\n"
                                               "FixedElement top=10 height=20 bottom=30\n"
                                               "FixedElement top=30 height=30 bottom=60\n");
    EXPECT_EQ(document->CycleNumber, 1);
    // The flat list holds the leaves: a block lists its content instead of
    // itself.
    ASSERT_EQ(document->FlatList->size(), 3u);

    log.clear();
    Layout(*document);
    // A second layout sizes and places everything again but logs no flat event, because the list
    // from the first one is kept.
    EXPECT_EQ(log, (EventLog{"size control", "layout a y=10", "layout b y=30"}));
    EXPECT_EQ(document->CycleNumber, 2);
    EXPECT_EQ(document->FlatList->size(), 3u);
}

TEST_F(DocumentLayoutTest, ProgressIsReportedEveryFiftyRunsOncePerLayout) {
    // Each run needs at least one character: FinishText gives a number only to runs with text,
    // here 1 to 150.
    for (int i = 0; i < 150; ++i) AddTo<FakeTextRun>(*document, document.get(), 2);
    ASSERT_EQ(document->SectionCount, 150);

    document->ProgressStart = 75; // after a load: layout is the last quarter
    Layout(*document);
    // The start value leaves 25 percent to share out, in whole numbers: run 50 gives 75 + 1250 /
    // 150 = 83, run 100 gives 75 + 2500 / 150 = 91.
    EXPECT_EQ(viewer->progress, (std::vector<int32_t>{75 + 50 * 25 / 150, 75 + 100 * 25 / 150, 100}));

    viewer->progress.clear();
    document->ProgressStart = 0; // a re-layout
    Layout(*document);
    // From a start of 0 the full hundred is shared out, so run 50 of 150 gives 33 and run 100
    // gives 66.
    EXPECT_EQ(viewer->progress, (std::vector<int32_t>{33, 66, 100}));

    // A run laid out twice in one cycle (a table's second pass) reports once.
    viewer->progress.clear();
    // Numbers start at 1, so item 49 is run 50, one that does report. Its LastProgressCycle was
    // set during the layout above, which is what keeps this call silent.
    auto* run = static_cast<FakeTextRun*>(document->Items(49));
    document->ReportLayoutProgress(run->SectionNumber, run->LastProgressCycle);
    EXPECT_TRUE(viewer->progress.empty());

    // A print copy reports nothing (its runs are not numbered either).
    auto copy = TSectionList::CloneForPrinting(*document);
    // The clones keep their character count and so still call ReportLayoutProgress. With a number
    // that would report on each of them, the silence must come from the document being a copy.
    for (int i = 0; i < copy->Count(); ++i) static_cast<FakeTextRun*>(copy->Items(i))->SectionNumber = 50;
    copy->SectionCount = 150;
    Layout(*copy);
    EXPECT_TRUE(viewer->progress.empty());
}

TEST_F(DocumentLayoutTest, TabOrderFollowsTabIndexThenArrivalAsNumbers) {
    ThtmlForm* form = AddForm();
    FakeControl* plain = AddControl(form); // no TABINDEX: keeps its creation slot
    struct Wanted {
        int32_t tabIndex;
        FakeControl* control;
    };
    std::vector<Wanted> wanted;
    // As text keys these would sort 100000 before 99999 and the 1000th
    // arrival before the 999th.
    for (int32_t tabIndex : {10, 2, 100000, 99999, 2, 1}) wanted.push_back({tabIndex, AddControl(form)});
    for (int i = 0; i < 1001; ++i) wanted.push_back({3, AddControl(form)});
    for (const Wanted& w : wanted) document->TabOrderList->AddControl(w.tabIndex, *w.control);
    // Below 1 nothing is entered.
    document->TabOrderList->AddControl(0, *plain);
    EXPECT_EQ(document->TabOrderList->Count(), static_cast<int>(wanted.size()));

    // A stable sort keeps arrival order among equal indexes, which is the order expected of the
    // list: 1, the two 2s, the 1001 3s, then 10, 99999 and 100000.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted& a, const Wanted& b) { return a.tabIndex < b.tabIndex; });
    Layout(*document);
    for (size_t i = 0; i < wanted.size(); ++i)
        ASSERT_EQ(wanted[i].control->Control->TabOrder(), static_cast<int>(i)) << i;
    // The control without an index was created first, yet it ends behind the 1007 entered ones,
    // which take the orders 0 to 1006.
    EXPECT_EQ(plain->Control->TabOrder(), static_cast<int>(wanted.size()));
    EXPECT_TRUE(document->TabOrderList->Empty());

    // Handed out once: a second layout changes nothing.
    wanted.front().control->Control->SetTabOrder(5);
    Layout(*document);
    EXPECT_EQ(wanted.front().control->Control->TabOrder(), 5);
}

TEST_F(DocumentLayoutTest, FreedLinksAndControlsLeaveTheTabOrder) {
    // A white-space-only link with TABINDEX: its run is refused by the cell
    // and freed with its font run, tab stop and all.
    auto run = std::make_unique<FakeTextRun>(document.get(), 0);
    // FinishText drops this source position and sets the character count to the length of 0, so
    // the run ends up without text.
    run->SourcePositions.assign(1, 0);
    TFontObj* link = run->AddLinkRun(30);
    link->LinkData().TabStop = std::make_unique<ThtTabcontrol>(nullptr);
    link->GetTabStop()->SetParent(viewer->PaintPanel());
    document->TabOrderList->AddFontRun(1, *link);
    EXPECT_EQ(document->Add(std::move(run)), nullptr);
    EXPECT_TRUE(document->TabOrderList->Empty());

    // A link that stays, and a control whose form goes before the layout.
    auto kept = std::make_unique<FakeTextRun>(document.get(), 4);
    // The raw pointer stays usable after the move below, since the document then owns the run and
    // with it the font run.
    TFontObj* keptLink = kept->AddLinkRun(31);
    keptLink->LinkData().TabStop = std::make_unique<ThtTabcontrol>(nullptr);
    keptLink->GetTabStop()->SetParent(viewer->PaintPanel());
    document->TabOrderList->AddFontRun(2, *keptLink);
    document->Add(std::move(kept));
    ThtmlForm* form = AddForm();
    document->TabOrderList->AddControl(1, *AddControl(form));
    // Deleting the form frees its control, which must take itself out of both lists. Otherwise the
    // layout below would follow a dangling pointer.
    document->Forms.Delete(document->Forms.IndexOf(form));
    EXPECT_EQ(document->TabOrderList->Count(), 1);
    EXPECT_TRUE(document->FormControls->empty());

    Layout(*document); // only the live entry is seen
    // The entry was made with index 2 but gets order 0: the index only sorts, and the order counts
    // the entries still there.
    EXPECT_EQ(keptLink->GetTabStop()->TabOrder(), 0);
}

TEST_F(DocumentLayoutTest, AnimationTimerStartsAtFiftyThenStepsEveryForty) {
    auto makeGif = [] {
        auto gif = std::make_unique<TGIFImage>();
        gif->FrameTotal = 3;
        gif->PassLimit = 0;
        for (int i = 0; i < 3; ++i) {
            gif->FrameList.push_back(std::make_unique<TgfFrame>());
            // A delay of 30 is shorter than both timer intervals, so one tick is enough to move a
            // painted image by one frame.
            gif->FrameList.back()->DelayMs = 30;
        }
        return gif;
    };
    auto shown = makeGif();
    auto hidden = makeGif();
    // The list holds plain pointers and the images belong to this test, so it is emptied further
    // down before they are destroyed.
    document->AnimatedImages = {shown.get(), hidden.get()};
    // The hook marks the image as painted, as an element showing it would. Nothing marks the
    // second image, so it stays on frame 1.
    AddFixed(*document, 20)->onPaint = [&] { shown->Painted = true; };

    Layout(*document);
    ASSERT_NE(document->AnimationTimer, nullptr);
    EXPECT_EQ(document->AnimationTimer->Interval(), 50u);
    EXPECT_TRUE(document->AnimationTimer->Enabled());
    EXPECT_EQ(document->AnimationTimer->Owner(), &viewer->timerOwner);
    EXPECT_TRUE(shown->Running);
    Paint(*document);
    EXPECT_TRUE(document->AnimationTimer->Enabled());
    EXPECT_FALSE(hidden->Painted);

    // One millisecond short of the interval nothing may move. The tick at 50 shows frame 2 and
    // changes the interval to 40, so frame 3 comes at 90.
    AdvanceVirtualClock(49);
    Pump();
    EXPECT_EQ(shown->FrameIndex, 1);
    AdvanceVirtualClock(1);
    Pump();
    EXPECT_EQ(shown->FrameIndex, 2); // only what the last paint showed
    EXPECT_EQ(hidden->FrameIndex, 1);
    EXPECT_EQ(document->AnimationTimer->Interval(), 40u);
    AdvanceVirtualClock(39);
    Pump();
    EXPECT_EQ(shown->FrameIndex, 2);
    AdvanceVirtualClock(1);
    Pump();
    EXPECT_EQ(shown->FrameIndex, 3);

    // Without animated images the timer stays, disabled.
    document->AnimatedImages.clear();
    Layout(*document);
    ASSERT_NE(document->AnimationTimer, nullptr);
    EXPECT_FALSE(document->AnimationTimer->Enabled());
    Paint(*document);
    EXPECT_FALSE(document->AnimationTimer->Enabled());
    document->ClearDocument(); // the timer goes with the document's content
    EXPECT_EQ(document->AnimationTimer, nullptr);
}

TEST_F(DocumentLayoutTest, APrintCopyNeverAnimates) {
    TGIFImage gif;
    gif.FrameTotal = 2;
    AddFixed(*document, 20);
    auto copy = TSectionList::CloneForPrinting(*document);
    copy->AnimatedImages.push_back(&gif);
    // Set beforehand, so that finding it false after the layout proves that the layout stopped the
    // image.
    gif.Running = true;
    Layout(*copy);
    EXPECT_EQ(copy->AnimationTimer, nullptr);
    EXPECT_FALSE(gif.Running); // stopped and not restarted
    // Even an image marked as painted stays on frame 1 when the copy's tick is called directly.
    gif.Painted = true;
    copy->AnimationTick();
    EXPECT_EQ(gif.FrameIndex, 1);
}

TEST_F(DocumentLayoutTest, ControlsNotYetShownAreShownParkedOnlyWhenTheViewerIsVisible) {
    ThtmlForm* form = AddForm();
    FakeControl* waiting = AddControl(form);
    FakeControl* placed = AddControl(form);
    // Its Control is null, so the layout has to pass over it when it shows windows.
    FakeControl* hidden = AddControl(form, false); // a hidden input has no window
    placed->Shown = true;
    (void)hidden;

    viewer->visible = false;
    Layout(*document);
    EXPECT_FALSE(waiting->Control->Visible());

    viewer->visible = true;
    Layout(*document);
    EXPECT_TRUE(waiting->Control->Visible());
    // The window is visible but far left of the view, so it does not appear at a wrong place
    // before a paint positions it.
    EXPECT_EQ(waiting->Control->Left(), -4000);
    // With Shown already set the layout leaves the window alone, and FakeControl created it
    // hidden.
    EXPECT_FALSE(placed->Control->Visible());

    // A copy shares the controls but never shows them.
    waiting->Control->Hide();
    auto copy = TSectionList::CloneForPrinting(*document);
    Layout(*copy);
    EXPECT_FALSE(waiting->Control->Visible());
}

TEST_F(DocumentLayoutTest, APaintAfterAScrollHidesThePanelsItDidNotPlace) {
    FakePanel placed;
    FakePanel away;
    document->Panels = {&placed, &away};
    AddFixed(*document, 20)->onPaint = [&] { placed.Shown = true; };
    Layout(*document);
    placed.Panel->Show();
    away.Panel->Show();
    // Both flags start as set. SetScrollTop clears them, so after the paint only the panel whose
    // hook ran has its flag back, and the other one's window is hidden.
    placed.Shown = away.Shown = true;

    document->SetScrollTop(300);
    EXPECT_FALSE(placed.Shown);
    EXPECT_FALSE(away.Shown);
    Paint(*document);
    EXPECT_TRUE(placed.Panel->Visible());
    EXPECT_FALSE(away.Panel->Visible());
    // The paint resets this flag, so the next paint without a scroll skips the hiding even though
    // the second panel's Shown is still false.
    EXPECT_FALSE(document->ScrollTopChanged);

    // Without a scroll nothing is hidden.
    away.Panel->Show();
    Paint(*document);
    EXPECT_TRUE(away.Panel->Visible());
    // The panels are locals and the document outlives them, so its pointers to them have to go
    // first.
    document->Panels.clear();
}

TEST_F(DocumentLayoutTest, PaintStartsThePageAndPaintsQueuedImagesLast) {
    FakeImage image("float", &log);
    FixedElement* a = AddFixed(*document, 20, 0, "a");
    AddFixed(*document, 20, 0, "b");
    // Queued while the first element paints, the image must still come after the second one, which
    // would otherwise cover it.
    a->onPaint = [&] { document->DrawList.QueueImage(&image, canvas.get(), 5, 6, 7, nullptr); };
    Layout(*document);
    log.clear();
    document->SetScrollTop(40);
    // These three fields get values a fresh page would not have, so the checks below show that the
    // paint itself sets them.
    document->PageBottom = 1;
    document->PageShortened = true;
    document->AtPageTop = false;

    EXPECT_EQ(Paint(*document, TRect{0, 10, 800, 300}), 40);
    // The page bottom is the scroll top plus the clip's bottom edge, 40 + 300. The clip's top of
    // 10 is not subtracted.
    EXPECT_EQ(document->PageBottom, 340);
    EXPECT_FALSE(document->PageShortened);
    EXPECT_TRUE(document->AtPageTop);
    EXPECT_EQ(log, (EventLog{"paint a", "paint b", "image float 5,6,7"}));
    EXPECT_TRUE(document->DrawList.Empty());
}

TEST_F(DocumentLayoutTest, APaintThatFailsStillSelectsThePaletteBack) {
    struct EightBitDisplay {
        // The destructor sets the display back even when an assertion leaves the test early, so
        // later tests do not run with 8 bits.
        EightBitDisplay() { InitEngineBasics(8); }
        ~EightBitDisplay() { InitEngineBasics(); }
    } display;
    ASSERT_NE(DisplayPalette(), nullptr);
    HPALETTE own = CreatePalette(DefaultPaletteEntries().data(), 20);
    SelectPalette(*context, own, false);
    FixedElement* e = AddFixed(*document, 20);
    Layout(*document);
    e->throwOnPaint = true;
    EXPECT_THROW(Paint(*document), Exception);
    // SelectPalette returns the palette selected before, so selecting the same one again reads the
    // current state without changing it.
    EXPECT_EQ(SelectPalette(*context, own, false), own);

    e->throwOnPaint = false;
    HPALETTE during = nullptr;
    e->onPaint = [&] { during = SelectPalette(*context, DisplayPalette(), false); };
    Paint(*document);
    EXPECT_EQ(during, DisplayPalette());
    EXPECT_EQ(SelectPalette(*context, own, false), own);
    // The palette is taken out of the context before it is deleted, since a selected object must
    // not be deleted.
    SelectPalette(*context, nullptr, false);
    DeleteObject(own);
}

TEST_F(DocumentLayoutTest, DefaultsAndTheBackgroundColour) {
    std::vector<TSectionList*> senders;
    document->OnBackgroundChange = [&](TSectionList* sender) { senders.push_back(sender); };
    document->SetDefaults("Arial", "Courier New", 10, clBlack, clBlue, clPurple, clRed, clAqua, true, true, 0,
                          5, 10);
    EXPECT_EQ(senders, (std::vector<TSectionList*>{document.get()}));
    EXPECT_EQ(document->BackgroundColor, clAqua);
    EXPECT_EQ(document->Background(), clAqua);
    EXPECT_TRUE(document->LinksActive());
    EXPECT_NE(document->StyleSheet->DefaultEntry(), nullptr);
    // The base size of 10 passed to SetDefaults lands in entry 3 of the size table.
    EXPECT_DOUBLE_EQ(FontSizeTable[3], 10.0);

    document->SetBackgroundColor(clWhite);
    EXPECT_EQ(senders.size(), 2u);
    // The size table outlives this document, so the test does not leave it at the sizes for 10.
    SetFontSizeTables(12);
}

} // namespace
} // namespace orvane::test
