// Scrolling by the wheel and the keys, the middle-button pan mode, and the
// auto-scroll steps on the virtual clock: while a selection drag leaves the
// view and while the pan is away from its start, until the pointer comes
// back, the button is released, the capture is lost or the viewer goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/engine_basics.h"
#include "interaction_test_support.h"
#include "platform/ui/timer.h"

namespace orvane::test {
namespace {

// The bar keeps its own bound (its maximum less its page), which may end a
// few pixels before the view's.
constexpr int32_t HLineStepSlack = 15;

class ScrollingTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        // Lines of text all the way down, so that a drag selects wherever
        // it goes.
        LoadPage("long.htm", [](PageWriter& page) {
            for (int i = 0; i < 250; ++i) page.Text(u"many words on a line").End();
        });
        ASSERT_GT(viewer->DocHeight, 3000);
        viewer->SetFocus();
        ASSERT_TRUE(viewer->Focused());
    }
    int32_t MaxPos() const { return viewer->DocHeight - panel->Height(); }
};

TEST_F(ScrollingTest, TheWheelScrollsThreeLinesANotch) {
    headless->Wheel(*panel, TPoint{20, 20}, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(ScrollPos(), 48);
    headless->Wheel(*panel, TPoint{20, 20}, -WHEEL_DELTA);
    headless->Wheel(*panel, TPoint{20, 20}, WHEEL_DELTA);
    headless->Wheel(*panel, TPoint{20, 20}, WHEEL_DELTA);
    headless->Wheel(*panel, TPoint{20, 20}, WHEEL_DELTA);
    Pump();
    EXPECT_EQ(ScrollPos(), 0);
}

TEST_F(ScrollingTest, WithPageScrollingTheWheelScrollsHalfItsDelta) {
    SetWheelScrollLines(0);
    headless->Wheel(*panel, TPoint{20, 20}, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(ScrollPos(), 60);
    headless->Wheel(*panel, TPoint{20, 20}, WHEEL_DELTA / 2);
    Pump();
    EXPECT_EQ(ScrollPos(), 30);
}

TEST_F(ScrollingTest, TheWheelIsLeftAloneWhenTheHostTakesItOrWheelScrollingIsOff) {
    int wheels = 0;
    viewer->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        ++wheels;
        handled = true;
    };
    headless->Wheel(*panel, TPoint{20, 20}, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(wheels, 1);
    EXPECT_EQ(ScrollPos(), 0);
    viewer->OnMouseWheel = nullptr;
    viewer->SethtOptions(viewer->htOptions().With(htNoWheelMouse));
    headless->Wheel(*panel, TPoint{20, 20}, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(ScrollPos(), 0);
}

struct KeyCase {
    const char* name;
    uint16_t key;
    int32_t start; // -1: the end
    // The expected position: a number, or one of the named values below.
    enum Target { Number, Page, PageBack, End, Zero } target;
    int32_t number;
};

class KeyScrollTest : public ScrollingTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyScrollTest, MovesTheView) {
    const KeyCase& c = GetParam();
    const int32_t page = panel->Height() - 16;
    viewer->ScrollToY(c.start < 0 ? MaxPos() : c.start);
    const int32_t start = ScrollPos();
    headless->Key(c.key);
    Pump();
    int32_t expected = c.number;
    switch (c.target) {
    case KeyCase::Page: expected = start + page; break;
    case KeyCase::PageBack: expected = start - page; break;
    case KeyCase::End: expected = MaxPos(); break;
    case KeyCase::Zero: expected = 0; break;
    default: break;
    }
    EXPECT_EQ(ScrollPos(), expected) << c.name;
    EXPECT_EQ(viewer->Document->ScrollTop, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyScrollTest,
                         ::testing::Values(KeyCase{"page down", VK_NEXT, 0, KeyCase::Page, 0},
                                           KeyCase{"page up", VK_PRIOR, 1000, KeyCase::PageBack, 0},
                                           KeyCase{"page up at the top", VK_PRIOR, 50, KeyCase::Zero, 0},
                                           KeyCase{"page down at the end", VK_NEXT, -1, KeyCase::End, 0},
                                           KeyCase{"down", VK_DOWN, 0, KeyCase::Number, 16},
                                           KeyCase{"up", VK_UP, 100, KeyCase::Number, 84},
                                           KeyCase{"up at the top", VK_UP, 0, KeyCase::Zero, 0},
                                           KeyCase{"home", VK_HOME, 1000, KeyCase::Zero, 0},
                                           KeyCase{"end", VK_END, 0, KeyCase::End, 0}));

TEST_F(ScrollingTest, PageDownIsThePanelHeightLessOneLine) {
    headless->Key(VK_NEXT);
    Pump();
    EXPECT_EQ(ScrollPos(), panel->Height() - 16);
}

TEST_F(ScrollingTest, KeysWithAShiftStateDoNotScroll) {
    std::vector<uint16_t> keys;
    viewer->OnKeyDown = [&](TObject* sender, uint16_t& key, TShiftState) {
        EXPECT_EQ(sender, viewer.get());
        keys.push_back(key);
    };
    headless->Key(VK_NEXT, ssCtrl);
    headless->Key(VK_DOWN, ssShift);
    Pump();
    // The host still hears them.
    EXPECT_NE(std::find(keys.begin(), keys.end(), VK_NEXT), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), VK_DOWN), keys.end());
    EXPECT_EQ(ScrollPos(), 0);
}

TEST_F(ScrollingTest, ArrowsLeftAndRightScrollAWideDocument) {
    Load("wide.htm", Bands({3000}, 1000));
    Pump();
    ASSERT_TRUE(viewer->HScrollBar->Visible());
    viewer->SetFocus();
    headless->Key(VK_RIGHT);
    headless->Key(VK_RIGHT);
    Pump();
    EXPECT_EQ(viewer->GetHScrollPos(), 30);
    headless->Key(VK_LEFT);
    Pump();
    EXPECT_EQ(viewer->GetHScrollPos(), 15);
    // To the right end and no further.
    for (int i = 0; i < 100; ++i) headless->Key(VK_RIGHT);
    Pump();
    const int32_t end = viewer->GetHScrollPos();
    EXPECT_GT(end, 1000 - panel->Width() - HLineStepSlack);
    EXPECT_LE(end, viewer->HScrollBar->Max() - panel->Width());
    headless->Key(VK_RIGHT);
    Pump();
    EXPECT_EQ(viewer->GetHScrollPos(), end);
    for (int i = 0; i < 100; ++i) headless->Key(VK_LEFT);
    Pump();
    EXPECT_EQ(viewer->GetHScrollPos(), 0);
}

// --- pan mode ---

TEST_F(ScrollingTest, AMiddleClickPansUntilTheNextClick) {
    const TPoint start{100, 100};
    Click(start, mbMiddle);
    EXPECT_TRUE(viewer->Panning);
    EXPECT_EQ(panel->Cursor(), UpDownCursor);
    // Within 20 pixels nothing moves.
    MoveTo(TPoint{100, 120});
    Wait(300);
    EXPECT_EQ(ScrollPos(), 0);
    EXPECT_FALSE(viewer->AutoScrolling);

    // 21 pixels below: 8 pixels at once, then 8 every 100 ms.
    MoveTo(TPoint{100, 121});
    EXPECT_TRUE(viewer->AutoScrolling);
    EXPECT_EQ(ScrollPos(), 8);
    EXPECT_EQ(panel->Cursor(), DownOnlyCursor);
    Wait(90);
    EXPECT_EQ(ScrollPos(), 8);
    Wait(10);
    EXPECT_EQ(ScrollPos(), 16);
    Wait(200);
    EXPECT_EQ(ScrollPos(), 32);
    // Beyond 60 pixels: 32 a step.
    MoveTo(TPoint{100, 161});
    Wait(100);
    EXPECT_EQ(ScrollPos(), 64);
    // Above the start: upwards, with the up cursor.
    MoveTo(TPoint{100, 70});
    Wait(100);
    EXPECT_EQ(ScrollPos(), 56);
    EXPECT_EQ(panel->Cursor(), UpOnlyCursor);
    MoveTo(TPoint{100, 30});
    Wait(100);
    EXPECT_EQ(ScrollPos(), 24);

    // Back within 20 pixels: the steps end, the pan goes on.
    MoveTo(TPoint{100, 90});
    Wait(100);
    EXPECT_FALSE(viewer->AutoScrolling);
    EXPECT_TRUE(viewer->Panning);
    EXPECT_EQ(panel->Cursor(), UpDownCursor);
    Wait(300);
    EXPECT_EQ(ScrollPos(), 24);

    // The next click ends pan mode.
    Click(TPoint{100, 90});
    EXPECT_FALSE(viewer->Panning);
    EXPECT_EQ(panel->Cursor(), viewer->Cursor());
    MoveTo(TPoint{100, 190});
    Wait(300);
    EXPECT_EQ(ScrollPos(), 24);
}

TEST_F(ScrollingTest, APressWhilePanningEndsItAndItsSteps) {
    Click(TPoint{100, 50}, mbMiddle);
    MoveTo(TPoint{100, 150});
    EXPECT_EQ(ScrollPos(), 32);
    headless->MouseDown(*panel, mbLeft, TPoint{100, 150});
    Pump();
    EXPECT_FALSE(viewer->Panning);
    EXPECT_FALSE(viewer->AutoScrolling);
    Wait(300);
    EXPECT_EQ(ScrollPos(), 32);
    headless->MouseUp(*panel, mbLeft, TPoint{100, 150});
    Pump();
}

TEST_F(ScrollingTest, AKeyOrAReleaseAwayFromTheStartEndsPanMode) {
    Click(TPoint{100, 50}, mbMiddle);
    headless->Key(VK_NEXT);
    Pump();
    EXPECT_FALSE(viewer->Panning);
    // The key only ended pan mode.
    EXPECT_EQ(ScrollPos(), 0);

    // Pressed, moved and released elsewhere: pan mode ends with the release.
    headless->MouseDown(*panel, mbMiddle, TPoint{100, 50});
    headless->MouseUp(*panel, mbMiddle, TPoint{100, 60});
    Pump();
    EXPECT_FALSE(viewer->Panning);

    // Without wheel scrolling the middle button does not pan.
    viewer->SethtOptions(viewer->htOptions().With(htNoWheelMouse));
    Click(TPoint{100, 50}, mbMiddle);
    EXPECT_FALSE(viewer->Panning);
}

// --- selection drag ---

class DragScrollTest : public ScrollingTest {
protected:
    void SetUp() override {
        ScrollingTest::SetUp();
        anchor = IndexOf(u"words");
        headless->MouseDown(*panel, mbLeft, CharPoint(anchor));
        Pump();
        ASSERT_TRUE(viewer->LeftButtonDown);
    }
    void TearDown() override {
        if (viewer) {
            headless->MouseUp(*panel, mbLeft, TPoint{10, 10});
            Pump();
        }
        ScrollingTest::TearDown();
    }
    int32_t anchor = 0;
};

TEST_F(DragScrollTest, BelowTheViewItScrollsALinePerStepAndEightFurtherDown) {
    const int32_t h = viewer->Height();
    MoveTo(TPoint{40, h + 5});
    EXPECT_TRUE(viewer->AutoScrolling);
    EXPECT_EQ(ScrollPos(), 16);
    Wait(100);
    EXPECT_EQ(ScrollPos(), 32);
    Wait(50);
    EXPECT_EQ(ScrollPos(), 32);
    Wait(50);
    EXPECT_EQ(ScrollPos(), 48);
    // The selection follows the view.
    EXPECT_EQ(viewer->Document->SelStart, anchor);
    EXPECT_GT(viewer->Document->SelEnd, anchor);

    // More than 15 pixels below: eight lines a step.
    MoveTo(TPoint{40, h + 16});
    Wait(100);
    EXPECT_EQ(ScrollPos(), 48 + 128);
    Wait(100);
    EXPECT_EQ(ScrollPos(), 48 + 256);

    // Back inside: the steps end.
    MoveTo(TPoint{40, h / 2});
    Wait(100);
    EXPECT_FALSE(viewer->AutoScrolling);
    Wait(500);
    EXPECT_EQ(ScrollPos(), 48 + 256);
}

TEST_F(DragScrollTest, AboveTheViewItScrollsUp) {
    viewer->ScrollToY(1000);
    MoveTo(TPoint{40, 0});
    EXPECT_EQ(ScrollPos(), 1000 - 16);
    MoveTo(TPoint{40, -16});
    Wait(100);
    EXPECT_EQ(ScrollPos(), 1000 - 16 - 128);
}

TEST_F(DragScrollTest, TheReleaseEndsTheSteps) {
    MoveTo(TPoint{40, viewer->Height() + 5});
    Wait(100);
    const int32_t pos = ScrollPos();
    headless->MouseUp(*panel, mbLeft, TPoint{40, viewer->Height() + 5});
    Pump();
    EXPECT_FALSE(viewer->AutoScrolling);
    EXPECT_FALSE(viewer->Selecting);
    Wait(500);
    EXPECT_EQ(ScrollPos(), pos);
}

TEST_F(DragScrollTest, LosingTheMouseCaptureEndsTheSteps) {
    MoveTo(TPoint{40, viewer->Height() + 5});
    Wait(100);
    const int32_t pos = ScrollPos();
    ASSERT_TRUE(panel->MouseCapture());
    // Something else takes the mouse (a window that pops up, say); the
    // release will never reach the panel.
    panel->SetMouseCapture(false);
    Wait(100);
    EXPECT_FALSE(viewer->AutoScrolling);
    EXPECT_FALSE(viewer->LeftButtonDown);
    EXPECT_FALSE(viewer->Selecting);
    Wait(500);
    EXPECT_EQ(ScrollPos(), pos);
}

TEST_F(DragScrollTest, TheStepsEndWithTheViewer) {
    MoveTo(TPoint{40, viewer->Height() + 5});
    Wait(100);
    ASSERT_TRUE(viewer->AutoScrolling);
    viewer.reset();
    // The ticks and messages that were due find no viewer.
    Wait(300);
}

TEST_F(DragScrollTest, AStartMessageWhileTheStepsRunTakesNoExtraStep) {
    MoveTo(TPoint{40, viewer->Height() + 5});
    EXPECT_EQ(ScrollPos(), 16);
    PostMessage(viewer->Handle(), WM_AUTO_SCROLL);
    Pump();
    EXPECT_EQ(ScrollPos(), 16);
    Wait(100);
    EXPECT_EQ(ScrollPos(), 32);
}

} // namespace
} // namespace orvane::test
