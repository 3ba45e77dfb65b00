/*
 * Drives the standard controls on a headless form and checks how they react. A test puts controls
 * on the fixture's form, sets state by code or queues mouse and key input through the headless
 * window system, pumps the queue, and then compares state and event counts. Calls from code take
 * effect at once, while input is followed by Pump() before its effect is checked. Pixel positions
 * are worked out from the fixed font cell, 2-pixel borders and 16-pixel bars, so a change to one
 * of these shifts many expected numbers.
 */
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"
#include "platform/ui/lists.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/std_controls.h"
#include "ui_test_support.h"

namespace orvane::test {

// The built-in text renderer gives the default font 6-pixel character cells
// 14 pixels high, which the geometry below relies on.
struct ControlsTest : UiTest {
    // The base fixture is set up first because the form comes from NewForm(). The font is checked
    // here, with "abcd" measuring 4 x 6 = 24 pixels, since with other cells the click positions
    // below would hit the wrong rows and letters. A fatal failure in SetUp keeps the test body
    // from running at all.
    void SetUp() override {
        UiTest::SetUp();
        form = &NewForm();
        ASSERT_EQ(form->UiCanvas().TextWidth("abcd"), 24);
        ASSERT_EQ(form->UiCanvas().TextHeight("X"), 14);
    }
    // The form is passed as the owner and set as the parent, so the control goes away with the
    // form and callers need no delete unless they want it gone early. The bounds come after the
    // parent because they are relative to it.
    template <class T> T* Add(int32_t l, int32_t t, int32_t w, int32_t h) {
        auto* c = new T(form);
        c->SetParent(form);
        c->SetBounds(l, t, w, h);
        return c;
    }
    TForm* form = nullptr;
};

// --- scroll bar ---

TEST_F(ControlsTest, ScrollBarRangeRuleWithPage) {
    auto* sb = Add<TScrollBar>(0, 0, 16, 200);
    sb->SetKind(sbVertical);
    struct Case {
        int32_t min, max, page, asked, expected;
    };
    for (const Case& c : std::vector<Case>{
             {0, 99, 10, 1000, 90}, // Max - Page + 1
             {0, 99, 0, 1000, 99},  // no page: Max itself
             {0, 99, 100, 50, 0},   // page covers everything
             {10, 20, 5, -7, 10},   // below Min
             {-50, 50, 1, 50, 50},  // page 1 reaches Max
             {0, 9, 500, 3, 0},     // a page larger than the range is cut to it
         }) {
        // One bar runs through all the cases, so range, page and position are each set anew. The
        // position goes last because its upper limit depends on the other two: for 0..9 with page
        // 500 the page is first cut to 10, which leaves 9 - 10 + 1 = 0 as the only position, so
        // the request for 3 ends at 0.
        sb->SetParams(0, c.min, c.max);
        sb->SetPageSize(c.page);
        sb->SetPosition(c.asked);
        EXPECT_EQ(sb->Position(), c.expected) << c.min << ".." << c.max << " page " << c.page;
        EXPECT_LE(sb->PageSize(), c.max - c.min + 1);
    }
    // A Max below Min is refused with an exception; the two are not swapped or clamped.
    EXPECT_THROW(sb->SetParams(0, 5, 4), EInvalidOperation);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = 199;
    si.nPage = 50;
    si.nPos = 175;
    // The return value is the position after clamping, not the one asked for: 199 - 50 + 1 = 150
    // is the last reachable position, so 175 becomes 150. The SIF_DISABLENOSCROLL bit of the same
    // call ends up in the DisableNoScroll field.
    EXPECT_EQ(sb->SetScrollInfo(si), 150);
    EXPECT_TRUE(sb->DisableNoScroll);
    SCROLLINFO out;
    out.fMask = SIF_ALL;
    sb->GetScrollInfo(out);
    EXPECT_EQ(out.nMax, 199);
    EXPECT_EQ(out.nPage, 50u);
    EXPECT_EQ(out.nPos, 150);
}

TEST_F(ControlsTest, ScrollInfoByHandleReachesScrollBarControlsOnly) {
    auto* sb = Add<TScrollBar>(0, 0, 16, 200);
    sb->SetKind(sbVertical);
    auto* other = Add<TEdit>(20, 0, 80, 21);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 1000;
    si.nPage = 101;
    si.nPos = 5000;
    // The call by handle clamps as the member function does: 5000 is cut to 1000 - 101 + 1 = 900.
    // With no drag going on, nTrackPos then reads the same as nPos.
    EXPECT_EQ(SetScrollInfo(sb->Handle(), SB_CTL, si), 900) << "Max - Page + 1";
    SCROLLINFO out;
    out.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(sb->Handle(), SB_CTL, out));
    EXPECT_EQ(out.nMax, 1000);
    EXPECT_EQ(out.nPage, 101u);
    EXPECT_EQ(out.nPos, 900);
    EXPECT_EQ(out.nTrackPos, 900);
    // Not a scroll bar, not a control bar, or gone: nothing happens.
    EXPECT_EQ(SetScrollInfo(other->Handle(), SB_CTL, si), 0);
    EXPECT_FALSE(GetScrollInfo(other->Handle(), SB_CTL, out));
    // SB_VERT and SB_HORZ mean the bars a window has at its own edges. A scroll bar control
    // answers to SB_CTL alone, so these calls are turned down although the handle is the right
    // one.
    EXPECT_EQ(SetScrollInfo(sb->Handle(), SB_VERT, si), 0);
    EXPECT_FALSE(GetScrollInfo(sb->Handle(), SB_HORZ, out));
    // The handle has to be read before the delete, as the control can't be asked for it
    // afterwards. Both calls must then find no control behind it and answer 0 and false.
    HWND gone = sb->Handle();
    delete sb;
    EXPECT_EQ(SetScrollInfo(gone, SB_CTL, si), 0);
    EXPECT_FALSE(GetScrollInfo(gone, SB_CTL, out));
}

TEST_F(ControlsTest, DisableNoScrollHoldsOnlyForTheCallThatAsksForIt) {
    form->Show();
    auto* sb = Add<TScrollBar>(0, 0, 16, 116);
    sb->SetKind(sbVertical);
    // The bounds are given again after SetKind, so that the bar is 16 wide and 116 high whatever
    // the change of kind did to them. The click positions depend on this.
    sb->SetBounds(0, 0, 16, 116);
    int notes = 0;
    // This handler takes the place of the bar's own handling of the notification, so a click is
    // counted without moving the position, and the cases don't affect each other that way.
    sb->SetMessageHandler(CN_VSCROLL, [&](TMessage&) { ++notes; });
    auto setRange = [&](int32_t max, UINT page, bool disableNoScroll) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (disableNoScroll ? SIF_DISABLENOSCROLL : 0u);
        si.nMax = max;
        si.nPage = page;
        sb->SetScrollInfo(si);
    };
    struct Case {
        int32_t max;
        UINT page;
        bool flag;
        bool disabled; // shown disabled: a press on an arrow does nothing
    };
    for (const Case& c : std::vector<Case>{
             {100, 200, true, true},   // nothing to scroll, asked to disable
             {100, 200, false, false}, // the same range without the flag: arrows live again
             {500, 200, true, false},  // scrollable: the flag changes nothing
             {50, 51, true, true},
         }) {
        // The bar counts as scrollable when more than one position is reachable. 0..50 holds 51
        // values, so page 51 just covers it (50 - 51 + 1 = 0) and the flag disables the bar, while
        // 0..500 with page 200 leaves positions up to 301 and the flag has no effect.
        setRange(c.max, c.page, c.flag);
        EXPECT_EQ(sb->DisableNoScroll, c.flag) << c.max << "/" << c.page;
        notes = 0;
        // Four pixels down is inside the 16-pixel up arrow. A live arrow must notify even when the
        // position can't move, as with 0..100 and page 200 without the flag; only the disabled bar
        // stays silent.
        headless->Click(*sb, TPoint{8, 4});
        Pump();
        EXPECT_EQ(notes > 0, !c.disabled) << c.max << "/" << c.page;
    }
    // A position-only call keeps what the last range call said.
    SCROLLINFO pos;
    // This mask has neither SIF_RANGE nor SIF_DISABLENOSCROLL. The last range call had the flag
    // set, and leaving it out here must not clear it.
    pos.fMask = SIF_POS;
    sb->SetScrollInfo(pos);
    EXPECT_TRUE(sb->DisableNoScroll);
}

TEST_F(ControlsTest, ScrollBarCodesFromMouseAndKeys) {
    form->Show();
    auto* sb = Add<TScrollBar>(0, 0, 16, 116); // arrows 16, track 84
    sb->SetKind(sbVertical);
    sb->SetBounds(0, 0, 16, 116);
    sb->SetParams(50, 0, 100);
    sb->SetPageSize(10); // reachable 0..91
    sb->SmallChange = 1;
    sb->LargeChange = 10;
    std::vector<std::pair<int, int32_t>> codes;
    // The handler receives the position the bar is about to take, by reference, and leaves it
    // unchanged here. Each recorded pair is therefore the code and the new position, for example
    // SB_LINEUP with 49 when the bar stood at 50.
    sb->OnScroll = [&](TObject*, int code, int32_t& pos) { codes.emplace_back(code, pos); };
    auto click = [&](int y) {
        headless->MouseDown(*sb, mbLeft, TPoint{8, y});
        headless->MouseUp(*sb, mbLeft, TPoint{8, y});
        Pump();
    };
    // The bar is 116 long with 16-pixel arrows, so 0 to 15 is the up arrow, 16 to 99 the track and
    // 100 to 115 the down arrow. The four clicks take the position from 50 to 49, 50, 40 and 50,
    // and each release adds an SB_ENDSCROLL with the position reached.
    click(5);   // up arrow
    click(110); // down arrow
    click(18);  // track above the thumb
    click(95);  // track below the thumb
    EXPECT_EQ(codes, (std::vector<std::pair<int, int32_t>>{{SB_LINEUP, 49},
                                                           {SB_ENDSCROLL, 49},
                                                           {SB_LINEDOWN, 50},
                                                           {SB_ENDSCROLL, 50},
                                                           {SB_PAGEUP, 40},
                                                           {SB_ENDSCROLL, 40},
                                                           {SB_PAGEDOWN, 50},
                                                           {SB_ENDSCROLL, 50}}));
    codes.clear();
    sb->SetFocus();
    // End goes to the last reachable position, 100 - 10 + 1 = 91, and not to Max.
    headless->Key(VK_END);
    headless->Key(VK_HOME);
    Pump();
    EXPECT_EQ(codes, (std::vector<std::pair<int, int32_t>>{
                         {SB_BOTTOM, 91}, {SB_ENDSCROLL, 91}, {SB_TOP, 0}, {SB_ENDSCROLL, 0}}));
    // Dragging the thumb tracks and then sets the position once.
    codes.clear();
    int32_t start, size;
    // The thumb's place is asked from the bar's own range, given the bar length and the arrow
    // length, so the press at start + 1 hits the thumb wherever the clicks and keys above left it.
    // The start counts from the top of the bar, arrow included.
    sb->Range().ThumbGeometry(116, 16, start, size);
    headless->MouseDown(*sb, mbLeft, TPoint{8, start + 1});
    // The move goes 200 pixels down, far past the end of the bar, so the tracked position has to
    // be held at 91.
    headless->MouseMove(*sb, TPoint{8, start + 1 + 200}, 0);
    Pump();
    EXPECT_EQ(sb->Position(), 91) << "the position follows the tracked thumb";
    headless->MouseUp(*sb, mbLeft, TPoint{8, start + 201});
    Pump();
    // How many SB_THUMBTRACK notes a drag gives is left open; the first must be one, and the last
    // two must be the final position and the end. The size is asserted because the checks below
    // index from the end of the vector.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front().first, SB_THUMBTRACK);
    EXPECT_EQ(codes[codes.size() - 2], (std::pair<int, int32_t>{SB_THUMBPOSITION, 91}));
    EXPECT_EQ(codes.back().first, SB_ENDSCROLL);
    EXPECT_EQ(sb->Position(), 91);
}

TEST_F(ControlsTest, ScrollNotificationIsReflectedToTheBarAndCanBeTakenOver) {
    form->Show();
    auto* sb = Add<TScrollBar>(0, 0, 16, 116);
    sb->SetKind(sbVertical);
    sb->SetBounds(0, 0, 16, 116);
    sb->SetParams(10, 0, 100000); // beyond 16 bits
    std::vector<std::pair<int, int32_t>> seen;
    // The message's wParam holds the code in its low word and has no room for a position above
    // 65535, so the handler reads the track position from GetScrollInfo instead. Since it does
    // nothing else, the bar's own response never happens.
    sb->SetMessageHandler(CN_VSCROLL, [&](TMessage& m) {
        SCROLLINFO si;
        si.fMask = SIF_POS | SIF_TRACKPOS;
        sb->GetScrollInfo(si);
        seen.emplace_back(LoWord(m.WParam), si.nTrackPos);
        EXPECT_EQ(m.LParam, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(sb->Handle())));
    });
    headless->MouseDown(*sb, mbLeft, TPoint{8, 110});
    headless->MouseUp(*sb, mbLeft, TPoint{8, 110});
    Pump();
    // The track position stays at 10 for the arrow press, because outside a drag it equals the
    // position, and the position wasn't moved.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int32_t>>{{SB_LINEDOWN, 10}, {SB_ENDSCROLL, 10}}));
    EXPECT_EQ(sb->Position(), 10) << "the handler took the notification over";
    int32_t start, size;
    sb->Range().ThumbGeometry(116, 16, start, size);
    seen.clear();
    headless->MouseDown(*sb, mbLeft, TPoint{8, start + 1});
    headless->MouseMove(*sb, TPoint{8, 1000}, 0);
    headless->MouseUp(*sb, mbLeft, TPoint{8, 1000});
    Pump();
    // The press on the thumb sends nothing by itself. One move gives one SB_THUMBTRACK, and the
    // release gives SB_THUMBPOSITION and SB_ENDSCROLL, which makes three.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::pair<int, int32_t>{SB_THUMBTRACK, 100000})) << "32-bit track position";
    EXPECT_EQ(seen[1].first, SB_THUMBPOSITION);
    EXPECT_EQ(seen[2].first, SB_ENDSCROLL);
}

TEST_F(ControlsTest, OnScrollMayChangeThePosition) {
    auto* sb = Add<TScrollBar>(0, 0, 200, 16);
    sb->SetParams(0, 0, 100);
    sb->LargeChange = 30;
    sb->OnScroll = [](TObject*, int, int32_t& pos) { pos = pos / 25 * 25; };
    // Page down from 0 proposes 30. The handler rounds it down to a multiple of 25, 30 / 25 * 25 =
    // 25, and the bar takes the changed value. Scroll() runs at once, so neither a shown form nor
    // a pump is needed.
    sb->Scroll(SB_PAGEDOWN);
    EXPECT_EQ(sb->Position(), 25);
}

// --- scroll box ---

TEST_F(ControlsTest, ScrollBoxWheelStepsByLinesAndStaysInRange) {
    form->Show();
    auto* box = Add<TScrollBox>(0, 0, 104, 104);
    auto* child = new TPanel(form);
    child->SetParent(box);
    child->SetBounds(0, 0, 50, 1000); // reachable 0 .. 1000 - 100
    box->SetFocus();
    struct Case {
        int32_t increment, start, delta, expected;
    };
    // One wheel notch moves three times Increment, and a negative delta moves down: 100 + 3 x 8 =
    // 124, and two notches up give 100 - 48 = 52. With INT32_MAX the product doesn't fit in 32
    // bits; the box must still stop at 900 or 0 and not wrap round.
    for (const Case& c : std::vector<Case>{
             {8, 100, -WHEEL_DELTA, 124}, // three lines of 8 down
             {8, 100, WHEEL_DELTA, 76},
             {8, 100, 2 * WHEEL_DELTA, 52},
             {8, 100, WHEEL_DELTA / 2, 100}, // half a notch moves nothing
             {INT32_MAX, 100, -WHEEL_DELTA, 1000 - 100},
             {INT32_MAX, 100, WHEEL_DELTA, 0},
         }) {
        box->VertScrollBar().Increment = c.increment;
        box->VertScrollBar().SetPosition(c.start);
        // The start is asserted because the expected ends are counted from it. Setting it for each
        // case also keeps the result of one case out of the next.
        ASSERT_EQ(box->VertScrollBar().Position(), c.start);
        headless->Wheel(*box, TPoint{5, 5}, c.delta);
        Pump();
        EXPECT_EQ(box->VertScrollBar().Position(), c.expected) << c.increment << " " << c.delta;
    }
}

TEST_F(ControlsTest, ScrollBoxRangeBarsAndClampedPosition) {
    auto* box = Add<TScrollBox>(0, 0, 104, 104); // client 100 x 100 inside a 2-pixel border
    auto* child = new TPanel(form);
    child->SetParent(box);
    child->SetBounds(0, 0, 50, 300);
    EXPECT_EQ(box->VertScrollBar().Range(), 300);
    EXPECT_TRUE(box->VertScrollBar().IsScrollBarVisible());
    EXPECT_FALSE(box->HorzScrollBar().IsScrollBarVisible());
    // The visible bar takes its width from the client area, so the client is narrower than the 100
    // pixels inside the border. This is what lets one bar bring on the other further down.
    EXPECT_EQ(box->ClientWidth(), 100 - TScrollBox::BarSize);
    box->VertScrollBar().SetPosition(1000);
    EXPECT_EQ(box->VertScrollBar().Position(), 200) << "clamped to range - visible extent";
    EXPECT_EQ(child->Top(), -200) << "children move with the position";
    box->VertScrollBar().SetPosition(-5);
    EXPECT_EQ(child->Top(), 0);
    // A wide child brings the other bar, which narrows the height in turn.
    child->SetBounds(0, 0, 300, 80);
    EXPECT_TRUE(box->HorzScrollBar().IsScrollBarVisible());
    EXPECT_FALSE(box->VertScrollBar().IsScrollBarVisible()) << "80 fits above the horizontal bar";
    child->SetBounds(0, 0, 300, 95);
    EXPECT_TRUE(box->VertScrollBar().IsScrollBarVisible()) << "95 fits 100 but not 84 above the bar";
    // By now 95 pixels of content stand over 84 visible ones, which leaves 11 to scroll, so the
    // 100 asked for can't be reached. The panel added next at 120 lies below the view, and
    // ScrollInView has to move the contents until all of it shows.
    box->VertScrollBar().SetPosition(100);
    auto* other = new TPanel(form);
    other->SetParent(box);
    other->SetBounds(0, 120, 10, 10);
    box->ScrollInView(other);
    EXPECT_GE(other->Top(), 0);
    EXPECT_LE(other->BoundsRect().Bottom, box->ClientHeight());
}

TEST_F(ControlsTest, ScrollBoxThumbTrackingOnlyWhenAsked) {
    form->Show();
    auto* box = Add<TScrollBox>(0, 0, 104, 104);
    auto* child = new TPanel(form);
    child->SetParent(box);
    child->SetBounds(0, 0, 50, 1000);
    Pump();
    for (bool tracking : {false, true}) {
        box->VertScrollBar().SetPosition(0);
        box->VertScrollBar().Tracking = tracking;
        // The range is read after the position was put back to 0, so the geometry fits a thumb at
        // the top. The second pass needs this, because the first one ends with the box scrolled.
        TScrollRange r = box->VertScrollBar().RangeInfo();
        int32_t start, size;
        r.ThumbGeometry(100, TScrollBox::BarSize, start, size);
        // The client width stops where the bar begins, so 8 more pixels land inside the 16-pixel
        // bar.
        int32_t x = box->ClientWidth() + 8;
        headless->MouseDown(*box, mbLeft, TPoint{x, start + 2});
        headless->MouseMove(*box, TPoint{x, start + 42}, 0);
        Pump();
        // Without Tracking the contents stay at 0 while the thumb is held and move on release;
        // with it they follow the move. After the release the position must be above 0 in both
        // cases.
        EXPECT_EQ(box->VertScrollBar().Position() > 0, tracking);
        headless->MouseUp(*box, mbLeft, TPoint{x, start + 42});
        Pump();
        EXPECT_GT(box->VertScrollBar().Position(), 0);
    }
}

// --- check boxes and radio buttons ---

TEST_F(ControlsTest, CheckBoxClicksFromCodeAndUser) {
    form->Show();
    auto* cb = Add<TCheckBox>(10, 10, 100, 17);
    EXPECT_EQ(cb->BoxRect().Width(), 13);
    EXPECT_EQ(cb->BoxRect().Height(), 13);
    int clicks = 0;
    cb->OnClick = [&](TObject*) { ++clicks; };
    cb->SetChecked(true);
    EXPECT_EQ(clicks, 1) << "a change from code fires OnClick";
    cb->SetChecked(true);
    EXPECT_EQ(clicks, 1) << "no change, no click";
    // The click is the change from checked to unchecked, and it also gives the box the focus,
    // which the space key below needs to reach it.
    headless->Click(*cb, TPoint{5, 5});
    Pump();
    EXPECT_FALSE(cb->Checked());
    EXPECT_EQ(clicks, 2) << "a user click toggles and fires once";
    EXPECT_TRUE(cb->Focused());
    headless->Key(VK_SPACE, 0, u' ');
    Pump();
    EXPECT_TRUE(cb->Checked());
    EXPECT_EQ(clicks, 3);
    // With AllowGrayed set, a click on an unchecked box goes to the grayed state first. The box is
    // unchecked from code beforehand to make that the starting point.
    cb->AllowGrayed = true;
    cb->SetChecked(false);
    headless->Click(*cb);
    Pump();
    EXPECT_EQ(cb->State(), cbGrayed);
}

TEST_F(ControlsTest, RadioButtonsDoNotUncheckSiblings) {
    form->Show();
    auto* a = Add<TRadioButton>(10, 10, 100, 17);
    auto* b = Add<TRadioButton>(10, 30, 100, 17);
    std::vector<std::string> log;
    a->OnClick = [&](TObject*) { log.push_back("a"); };
    b->OnClick = [&](TObject*) { log.push_back("b"); };
    a->SetChecked(true);
    headless->Click(*b);
    Pump();
    EXPECT_TRUE(a->Checked()) << "grouping is the engine's job";
    EXPECT_TRUE(b->Checked());
    headless->Click(*b); // already checked: nothing
    Pump();
    // The log holds one entry for a, from SetChecked(true) in code, and one for b, from the first
    // click. The second click on b adds none, as the state didn't change.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    a->SetChecked(false);
    EXPECT_EQ(log.size(), 2u) << "unchecking does not click";
    // ClicksDisabled lets code check the button without running OnClick. The log still has its two
    // entries although a goes from unchecked to checked.
    a->ClicksDisabled = true;
    a->SetChecked(true);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ControlsTest, KeyboardFocusOnUncheckedRadioClicksIt) {
    auto* first = Add<TButton>(10, 10, 75, 25);
    auto* a = Add<TRadioButton>(10, 40, 100, 17);
    auto* b = Add<TRadioButton>(10, 60, 100, 17);
    a->SetChecked(true);
    int bClicks = 0;
    b->OnClick = [&](TObject*) { ++bClicks; };
    // The button is created first, so it is the control that gets the focus when the form is
    // shown. The form is shown only after the controls exist for this reason.
    form->Show();
    ASSERT_TRUE(first->Focused());
    b->SetFocus(); // by code: not a keyboard move
    EXPECT_FALSE(b->Checked());
    first->SetFocus();
    // Tab moves from the button to a, which is already checked, and Down moves on to b. Arriving
    // there by key checks b and fires its OnClick once, unlike the SetFocus call above.
    headless->Key(VK_TAB);
    headless->Key(VK_DOWN);
    Pump();
    EXPECT_TRUE(b->Focused());
    EXPECT_TRUE(b->Checked());
    EXPECT_EQ(bClicks, 1);
}

// --- edit ---

TEST_F(ControlsTest, EditTypingMaxLengthSelectionAndPassword) {
    form->Show();
    auto* e = Add<TEdit>(10, 10, 121, 21);
    EXPECT_EQ(e->Height(), 14 + 8) << "a bordered edit follows its font";
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    e->SetMaxLength(5);
    e->SetFocus();
    headless->Type(u"abcdefg");
    Pump();
    EXPECT_EQ(e->Text(), "abcde") << "typing stops at MaxLength";
    EXPECT_EQ(changes, 5);
    e->SetText("longer than five"); // code is not limited
    EXPECT_EQ(e->Text(), "longer than five");
    // The 16 letters from SetText exceed MaxLength 5, yet typing works because the first letter
    // replaces the whole selection.
    e->SelectAll();
    headless->Type(u"xy");
    Pump();
    EXPECT_EQ(e->Text(), "xy");
    // Shift+Left selects the "y", and the Backspace character 8 then deletes that selection,
    // leaving "x". Had the caret only moved, Backspace would have removed the "x" and left "y".
    headless->Key(VK_LEFT, ssShift);
    headless->Char(8);
    Pump();
    EXPECT_EQ(e->Text(), "x");
    e->SetText("héllo");
    // Positions count characters, not bytes. The é takes two bytes in UTF-8, but start 1 and
    // length 3 still give "éll", and replacing that with two letters leaves the four characters
    // the password display shows as stars.
    e->SetSelStart(1);
    e->SetSelLength(3);
    EXPECT_EQ(e->SelText(), "éll");
    e->SetSelText("EL");
    EXPECT_EQ(e->Text(), "hELo");
    e->SetPasswordChar(u'*');
    EXPECT_EQ(e->DisplayChars(), U"****");
    // Changing the font from code resizes the edit again: the new text height plus the same 8
    // pixels that gave 14 + 8 = 22 above.
    e->Font().SetHeight(-20);
    EXPECT_EQ(e->Height(), e->UiCanvas().TextHeight("X") + 8);
}

TEST_F(ControlsTest, EditClickPlacesCaret) {
    form->Show();
    auto* e = Add<TEdit>(10, 10, 121, 21);
    e->SetText("abcdef");
    // The sum is 16, one pixel into the third cell, whose left edge is nearer, so the caret goes
    // before the "c" at index 2.
    headless->Click(*e, TPoint{3 + 6 * 2 + 1, 5}); // border 2, margin 1, then two cells
    Pump();
    EXPECT_TRUE(e->Focused());
    EXPECT_EQ(e->SelStart(), 2);
}

TEST_F(ControlsTest, EditLongTextScrollsJustEnoughToShowTheCaret) {
    form->Show();
    auto* e = Add<TEdit>(10, 10, 121, 21); // text area 115 pixels: the caret plus 19 cells
    e->SetText(std::string(5000, 'a'));
    e->SetSelStart(5000);
    // With the caret at 5000, the text is scrolled until the caret pixel and 19 cells of 6 fill
    // the width: 19 x 6 + 1 = 115. The first cell shown is therefore letter 4981, and clicking it
    // puts the caret there.
    headless->Click(*e, TPoint{4, 5}); // the first cell shown
    Pump();
    EXPECT_EQ(e->SelStart(), 5000 - 19);
}

// --- memo ---

TEST_F(ControlsTest, MemoSoftWrapsDisplayLines) {
    auto* m = Add<TMemo>(0, 0, 66, 200); // text area 60 pixels: ten cells
    m->SetText("aaa bbb ccc dddddddddddddd\r\nsecond\r\n\r\nend");
    // A line breaks after the last space that fits, and the space stays on the upper line. The
    // word of 14 letters is longer than ten cells, so it starts a line of its own and is cut into
    // 10 and 4. An empty line counts as one.
    EXPECT_EQ(m->Lines(),
              (std::vector<std::string>{"aaa bbb ", "ccc ", "dddddddddd", "dddd", "second", "", "end"}));
    EXPECT_EQ(m->Text(), "aaa bbb ccc dddddddddddddd\r\nsecond\r\n\r\nend")
        << "soft breaks never enter the text";
    m->SetWordWrap(false);
    // Without wrapping, the four lines are those ended by CR LF in the text, the empty one
    // included.
    EXPECT_EQ(m->LineCount(), 4);
    m->SetWordWrap(true);
    // 60 - 16 = 44 pixels remain, and 44 / 6 gives seven whole cells.
    m->SetScrollBars(ssVertical); // the bar narrows the text to seven cells
    EXPECT_EQ(m->Lines()[2], "ddddddd");
    m->SetScrollBars(ssBoth); // a horizontal bar turns wrapping off
    EXPECT_EQ(m->LineCount(), 4);
    m->SetScrollBars(ssNone);
    m->SetLines({"one", "two"});
    EXPECT_EQ(m->Text(), "one\r\ntwo");
}

TEST_F(ControlsTest, MemoEnterTypesLineBreakAndArrowsMoveByLine) {
    auto* ok = Add<TButton>(200, 10, 75, 25);
    ok->SetDefault(true);
    int okClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    auto* m = Add<TMemo>(0, 0, 66, 200);
    form->Show();
    m->SetFocus();
    headless->Type(u"ab");
    headless->Key(VK_RETURN, 0, u'\r');
    headless->Type(u"cd");
    Pump();
    EXPECT_EQ(m->Text(), "ab\r\ncd");
    EXPECT_EQ(okClicks, 0) << "the memo keeps Enter";
    headless->Key(VK_UP);
    Pump();
    // Positions count CR and LF separately: a is 0, b is 1, CR is 2, LF is 3 and c is 4. Up from
    // the end of "cd" keeps column 2 and lands at 2, before the CR.
    EXPECT_EQ(m->SelStart(), 2);
    headless->Key(VK_RIGHT);
    Pump();
    EXPECT_EQ(m->SelStart(), 4) << "CR LF is stepped over as one";
    // Backspace at 4 removes CR and LF together, which joins the lines to "abcd". Taking only one
    // of them would leave a stray half of the line break in the text.
    headless->Char(8);
    Pump();
    EXPECT_EQ(m->Text(), "abcd");
    // With WantReturns off, the memo passes Enter on, so it presses the form's default button and
    // adds no line break.
    m->WantReturns = false;
    headless->Key(VK_RETURN, 0, u'\r');
    Pump();
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(m->Text(), "abcd");
    m->WantReturns = true;
    auto* cancel = Add<TButton>(200, 40, 75, 25);
    cancel->SetCancel(true);
    int cancels = 0;
    cancel->OnClick = [&](TObject*) { ++cancels; };
    headless->Key(VK_ESCAPE, 0, 27);
    Pump();
    EXPECT_EQ(cancels, 1) << "Escape in a memo still cancels";
    EXPECT_EQ(m->Text(), "abcd");
}

TEST_F(ControlsTest, MemoWithoutWrappingScrollsSidewaysToTheCaret) {
    auto* m = Add<TMemo>(0, 0, 100, 100); // text area 100 - 4 - 16 - 2 = 78 pixels
    m->SetScrollBars(ssBoth);
    form->Show();
    m->SetFocus();
    headless->Type(std::u16string(30, u'w')); // 180 pixels
    Pump();
    EXPECT_EQ(m->LineCount(), 1);
    // Thirty letters are 180 pixels wide, and the caret after them needs one more, so the view
    // moves 180 + 1 - 78 = 103 pixels. The same number is the upper limit when SetScrollX is asked
    // for too much.
    EXPECT_EQ(m->ScrollX(), 180 - 78 + 1) << "the caret stays in view";
    headless->Key(VK_HOME);
    Pump();
    EXPECT_EQ(m->ScrollX(), 0);
    m->SetScrollX(100000);
    EXPECT_EQ(m->ScrollX(), 180 - 78 + 1) << "room for the caret after the widest line";
}

TEST_F(ControlsTest, ListBoxThumbDrag) {
    form->Show();
    auto* lb = Add<TListBox>(0, 0, 100, 4 + 5 * 14); // five rows, bar 70 pixels long
    std::vector<std::string> items;
    for (int i = 0; i < 100; ++i) items.push_back("item " + std::to_string(i));
    lb->SetItems(items);
    // This range is built to match the list: items 0 to 99, five rows to a page, position at the
    // top. It only serves to find the thumb on a bar 70 pixels long; the list works with its own.
    TScrollRange r;
    r.Max = 99;
    r.Page = 5;
    int32_t start, size;
    r.ThumbGeometry(70, TScrollBox::BarSize, start, size);
    int32_t x = 100 - 2 - 8;
    // The y value adds the 2-pixel border to the thumb's start, since the geometry counts from the
    // top of the bar. The moves to 500 and -500 leave the list on purpose, as a drag must go on
    // outside it and stop at 100 - 5 = 95 and at 0.
    headless->MouseDown(*lb, mbLeft, TPoint{x, 2 + start + 1});
    headless->MouseMove(*lb, TPoint{x, 500}, ssLeft);
    Pump();
    EXPECT_EQ(lb->TopIndex(), 95) << "dragged to the end";
    headless->MouseMove(*lb, TPoint{x, -500}, ssLeft);
    headless->MouseUp(*lb, mbLeft, TPoint{x, -500});
    Pump();
    EXPECT_EQ(lb->TopIndex(), 0);
    EXPECT_EQ(lb->ItemIndex(), -1) << "dragging the bar selects nothing";
}

TEST_F(ControlsTest, MemoWheelScrollsThreeLines) {
    auto* m = Add<TMemo>(0, 0, 200, 4 + 5 * 14);
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) lines.push_back("line " + std::to_string(i));
    m->SetLines(lines);
    form->Show();
    m->SetFocus();
    headless->Wheel(*m, TPoint{5, 5}, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(m->TopLine(), 3);
    m->SetTopLine(1000);
    EXPECT_EQ(m->TopLine(), 40 - 5);
}

// --- spin edit ---

TEST_F(ControlsTest, SpinEditValueClampAndKeys) {
    form->Show();
    auto* s = Add<TSpinEdit>(0, 0, 80, 21);
    s->SetMinValue(1);
    s->SetMaxValue(10);
    s->SetValue(50);
    EXPECT_EQ(s->Value(), 10);
    EXPECT_EQ(s->Text(), "10");
    // SetText takes the text as it is, and Value reads it as a number on demand. Text that is no
    // number counts as the lower bound, 1, and not as 0.
    s->SetText("abc");
    EXPECT_EQ(s->Value(), 1) << "not a number: MinValue";
    s->SetValue(5);
    s->SetFocus();
    headless->Key(VK_UP);
    headless->Key(VK_UP);
    headless->Key(VK_DOWN);
    Pump();
    EXPECT_EQ(s->Value(), 6);
    s->SelectAll();
    headless->Type(u"7x");
    Pump();
    EXPECT_EQ(s->Text(), "7") << "only digits and signs are typed";
    // The x value is 73, inside the buttons at the right edge, and 3 is in the upper one. The step
    // starts from the typed "7", so the result is 8.
    headless->Click(*s, TPoint{80 - 2 - 5, 3}); // the up button
    Pump();
    EXPECT_EQ(s->Value(), 8);
    s->SetMinValue(0);
    s->SetMaxValue(0); // equal bounds: no clamping
    s->SetValue(-12345);
    EXPECT_EQ(s->Value(), -12345);
    // One step up from the largest 32-bit value must stay there and not wrap to a negative number.
    s->SetValue(INT32_MAX);
    s->Up();
    EXPECT_EQ(s->Value(), INT32_MAX);
}

// --- list box ---

TEST_F(ControlsTest, ListBoxSingleSelection) {
    form->Show();
    auto* lb = Add<TListBox>(0, 0, 100, 4 + 4 * 14);
    lb->SetItems({"zero", "one", "two", "three", "four", "five"});
    int clicks = 0;
    lb->OnClick = [&](TObject*) { ++clicks; };
    lb->SetItemIndex(2);
    EXPECT_EQ(clicks, 0) << "code does not click";
    // The border takes 2 pixels and each row 14, so y = 19 is in the second row, item 1.
    headless->Click(*lb, TPoint{10, 2 + 14 + 3});
    Pump();
    EXPECT_EQ(lb->ItemIndex(), 1);
    EXPECT_TRUE(lb->Selected(1));
    EXPECT_FALSE(lb->Selected(2));
    EXPECT_EQ(clicks, 1);
    headless->Key(VK_END);
    Pump();
    EXPECT_EQ(lb->ItemIndex(), 5);
    // Four rows are visible. To show item 5 at the bottom, the top has to be 5 - 4 + 1 = 2, which
    // is also the limit for SetTopIndex(100) below.
    EXPECT_EQ(lb->TopIndex(), 2) << "the caret is scrolled into view";
    EXPECT_THROW(lb->Selected(6), EListError);
    lb->SetTopIndex(100);
    EXPECT_EQ(lb->TopIndex(), 2);
}

TEST_F(ControlsTest, ListBoxExtendedAndPlainMultiSelect) {
    form->Show();
    auto* lb = Add<TListBox>(0, 0, 100, 4 + 6 * 14);
    lb->SetItems({"a", "b", "c", "d", "e", "f"});
    lb->SetMultiSelect(true);
    auto at = [](int i) { return TPoint{10, 2 + 14 * i + 3}; };
    headless->Click(*lb, at(1));
    headless->MouseDown(*lb, mbLeft, at(3), ssShift);
    headless->MouseUp(*lb, mbLeft, at(3), ssShift);
    Pump();
    // The plain click selects row 1 and makes it the anchor, and the Shift press at row 3 selects
    // 1 to 3. The Ctrl press at row 5 then adds one row and keeps the three.
    EXPECT_EQ(lb->SelCount(), 3);
    EXPECT_EQ(lb->ItemIndex(), 3) << "the caret in multi-select";
    AdvanceVirtualClock(1000);
    headless->MouseDown(*lb, mbLeft, at(5), ssCtrl);
    headless->MouseUp(*lb, mbLeft, at(5), ssCtrl);
    Pump();
    EXPECT_EQ(lb->SelCount(), 4);
    AdvanceVirtualClock(1000);
    headless->Click(*lb, at(0));
    Pump();
    EXPECT_EQ(lb->SelCount(), 1) << "a plain click selects one";
    // Without ExtendedSelect a plain click toggles its own row and leaves the others alone. Row 0
    // is still selected from the click before, so clicking 2 and then 0 leaves only 2.
    lb->ExtendedSelect = false;
    AdvanceVirtualClock(1000);
    headless->Click(*lb, at(2));
    AdvanceVirtualClock(1000);
    headless->Click(*lb, at(0));
    Pump();
    EXPECT_FALSE(lb->Selected(0)) << "each click toggles";
    EXPECT_TRUE(lb->Selected(2));
}

// --- combo box ---

TEST_F(ControlsTest, ComboBoxChangeOnlyOnUserChoice) {
    form->Show();
    auto* cb = Add<TComboBox>(10, 10, 120, 22);
    cb->SetItems({"Letter", "Legal", "A4"});
    int changes = 0;
    cb->OnChange = [&](TObject*) { ++changes; };
    cb->SetItemIndex(0);
    EXPECT_EQ(changes, 0);
    cb->SetFocus();
    headless->Key(VK_DOWN);
    Pump();
    EXPECT_EQ(cb->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    // Down went from 0 to 1. The first Up goes back to 0 and counts, while the second has nowhere
    // to go, so the total rises from 1 to 2.
    headless->Key(VK_UP);
    headless->Key(VK_UP); // already first: no change
    Pump();
    EXPECT_EQ(changes, 2);
    // The popup: open by mouse, pick by mouse.
    headless->Click(*cb);
    Pump();
    ASSERT_TRUE(cb->DroppedDown());
    TListBox* list = cb->PopupList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(cb->Focused()) << "the popup does not take the focus";
    // Row 2 of the popup starts at 2 + 28 pixels. Choosing it closes the popup and fires OnChange
    // once.
    headless->Click(*list, TPoint{10, 2 + 14 * 2 + 3});
    Pump();
    EXPECT_FALSE(cb->DroppedDown());
    EXPECT_EQ(cb->SelectedText(), "A4");
    EXPECT_EQ(changes, 3);
    // Keys in the popup, Escape dismisses without change.
    headless->Key(VK_F4);
    // In the open popup Up moves only the popup's own selection. Escape drops it, so ItemIndex
    // stays 2, while Enter in the next round takes it over and counts as a change.
    headless->Key(VK_UP);
    headless->Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(cb->DroppedDown());
    EXPECT_EQ(cb->ItemIndex(), 2);
    headless->Key(VK_F4);
    headless->Key(VK_UP);
    headless->Key(VK_RETURN);
    Pump();
    EXPECT_EQ(cb->ItemIndex(), 1);
    EXPECT_EQ(changes, 4);
    // A press elsewhere closes the popup.
    headless->Key(VK_F4);
    Pump();
    ASSERT_TRUE(cb->DroppedDown());
    // The press is given in coordinates of the form, well away from the combo box and its popup.
    // The choice stays as it was.
    headless->MouseAt(*form, TInputEvent::Kind::MouseDown, mbLeft, TPoint{300, 250});
    headless->MouseAt(*form, TInputEvent::Kind::MouseUp, mbLeft, TPoint{300, 250});
    Pump();
    EXPECT_FALSE(cb->DroppedDown());
    EXPECT_EQ(changes, 4);
}

TEST_F(ControlsTest, ComboBoxInsideModalDialogUsesItsPopup) {
    TForm dialog(nullptr);
    auto* cb = new TComboBox(&dialog);
    cb->SetParent(&dialog);
    cb->SetItems({"x", "y"});
    cb->SetItemIndex(0);
    // The script only starts things off and returns mrNone, so the run goes on. Two pumps later
    // the popup exists and its second row is clicked, and after four more the dialog gets its
    // result. Closing earlier would end the run before the click on the popup is handled.
    headless->ScriptModal("TForm", [&](TCustomForm& f) {
        headless->Click(*cb);
        headless->AtPump(2, [&] {
            ASSERT_NE(cb->PopupList(), nullptr);
            headless->Click(*cb->PopupList(), TPoint{10, 2 + 14 + 3});
            // Three pumps for the click's move, press and release.
            headless->AtPump(4, [&f] { f.SetModalResult(mrOk); });
        });
        return mrNone;
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(cb->ItemIndex(), 1);
}

// --- buttons ---

TEST_F(ControlsTest, SpeedButtonGroupsAndMouseUpBeforeClick) {
    form->Show();
    auto* a = Add<TSpeedButton>(0, 0, 23, 22);
    auto* b = Add<TSpeedButton>(30, 0, 23, 22);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    std::vector<std::string> log;
    b->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
    b->OnClick = [&](TObject*) { log.push_back(b->Down() ? "click down" : "click up"); };
    // a is pressed from code first, so that the click on b has something to release: within group
    // 1 only one button is down. The log also shows that Down() has its new value by the time
    // OnClick runs.
    a->SetDown(true);
    headless->Click(*b);
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"up", "click down"}));
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(b->Down());
    headless->Click(*b);
    Pump();
    EXPECT_TRUE(b->Down()) << "without AllowAllUp the last one stays down";
    b->SetAllowAllUp(true);
    AdvanceVirtualClock(1000);
    headless->Click(*b);
    Pump();
    EXPECT_FALSE(b->Down());
    auto* plain = Add<TSpeedButton>(60, 0, 23, 22);
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down()) << "group 0 never stays down";
    // Not focusable: the focus stays where it was.
    auto* e = Add<TEdit>(0, 40, 80, 21);
    e->SetFocus();
    AdvanceVirtualClock(1000);
    headless->Click(*a);
    Pump();
    EXPECT_TRUE(e->Focused());
}

TEST_F(ControlsTest, BitBtnKindsSetCaptionResultAndKeys) {
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
        bool isDefault, isCancel;
    };
    for (const Case& c : std::vector<Case>{
             {bkOK, "OK", mrOk, true, false},
             {bkCancel, "Cancel", mrCancel, false, true},
             {bkYes, "&Yes", mrYes, true, false},
             {bkNo, "&No", mrNo, false, true},
             {bkRetry, "&Retry", mrRetry, false, false},
             {bkClose, "&Close", mrNone, false, false},
         }) {
        auto* b = Add<TBitBtn>(0, 0, 75, 25);
        b->SetKind(c.kind);
        EXPECT_EQ(b->Caption(), c.caption);
        EXPECT_EQ(b->ModalResult(), c.result) << c.caption;
        EXPECT_EQ(b->Default(), c.isDefault) << c.caption;
        EXPECT_EQ(b->Cancel(), c.isCancel) << c.caption;
        // The button is deleted after its case, so that the next one doesn't share the form with
        // an earlier default or cancel button.
        delete b;
    }
    auto* custom = Add<TBitBtn>(0, 0, 75, 25);
    custom->SetCaption("Mine");
    custom->SetKind(bkCustom);
    EXPECT_EQ(custom->Caption(), "Mine") << "a custom kind keeps the caption";
    // A kind past the last one is refused before anything changes, so the button is still bkCustom
    // afterwards.
    EXPECT_THROW(custom->SetKind(static_cast<TBitBtnKind>(bkAll + 1)), EInvalidOperation);
    EXPECT_EQ(custom->Kind(), bkCustom);
}

TEST_F(ControlsTest, ButtonAcceleratorStrippingAndBitBtnLayout) {
    char16_t acc = 0;
    // A single ampersand is removed and the letter after it is returned in lower case, "P" giving
    // 'p'. A double one stands for a literal ampersand and marks no letter, so "Save && &Close"
    // answers 'c'. One at the very end has no letter to mark and is dropped.
    EXPECT_EQ(StripAccelerator("&Print", &acc), "Print");
    EXPECT_EQ(acc, u'p');
    EXPECT_EQ(StripAccelerator("Save && &Close", &acc), "Save & Close");
    EXPECT_EQ(acc, u'c');
    EXPECT_EQ(StripAccelerator("Trailing&", &acc), "Trailing");
    auto* bb = Add<TBitBtn>(0, 0, 100, 30);
    bb->SetCaption("Go");           // 12 pixels of text
    TBitmap glyph(16, 16, pf24bit); // a bitmap as the glyph
    bb->SetGlyph(glyph);
    EXPECT_EQ(bb->Glyph().Pixels.Width(), 16);
    TRect g;
    TPoint t;
    TRect face{0, 0, 100, 30};
    bb->LayoutFace(face, g, t);
    // Glyph, gap and text are centred as one block: 16 + 4 + 12 = 32, so the glyph starts at (100
    // - 32) / 2 = 34 and the text at 54. With blGlyphRight the order turns round and the glyph
    // follows the text after the same gap.
    EXPECT_EQ(g.Left, (100 - (16 + 4 + 12)) / 2);
    EXPECT_EQ(t.X, g.Right + 4);
    bb->SetLayout(blGlyphRight);
    bb->LayoutFace(face, g, t);
    EXPECT_EQ(g.Left, t.X + 12 + 4);
    bb->SetKind(bkCancel);
    EXPECT_EQ(bb->ModalResult(), mrCancel);
    EXPECT_TRUE(bb->Cancel());
}

// --- labels, panels, focus window ---

TEST_F(ControlsTest, LabelAutoSizeAndPanelAlignInsideBevels) {
    auto* l = Add<TLabel>(0, 0, 10, 10);
    // Setting the caption resizes the label from the 10 x 10 it was given. The ampersand isn't
    // shown and so adds no width: nine letters of 6 pixels make 54.
    l->SetCaption("&File name");
    EXPECT_EQ(l->DisplayText(), "File name");
    EXPECT_EQ(l->Width(), 9 * 6);
    EXPECT_EQ(l->Height(), 14);
    auto* p = Add<TPanel>(0, 50, 200, 100);
    p->SetBevelInner(bvLowered);
    p->SetBorderWidth(3); // 1 + 3 + 1 inside each edge
    auto* inner = new TPanel(form);
    inner->SetParent(p);
    inner->SetAlign(alClient);
    EXPECT_EQ(inner->BoundsRect(), (TRect{5, 5, 195, 95}));
}

TEST_F(ControlsTest, FocusWindowIsOnePixelTabStop) {
    auto* b = Add<TButton>(0, 0, 75, 25);
    // Built without Add() because that would set bounds, and the test is about the size the
    // control has by itself.
    auto* fw = new TFocusWindow(form);
    fw->SetParent(form);
    EXPECT_EQ(fw->Width(), 1);
    EXPECT_EQ(fw->Height(), 1);
    form->Show();
    EXPECT_TRUE(b->Focused());
    headless->Key(VK_TAB);
    Pump();
    EXPECT_TRUE(fw->Focused());
}

} // namespace orvane::test
