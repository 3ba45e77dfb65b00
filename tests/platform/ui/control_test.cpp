/*
 * Drives the control layer through its public calls: ownership, layout, focus, keyboard, mouse,
 * painting, scrolling and window messages. Most tests take a form from NewForm, add controls to it
 * and feed input through `headless`; Pump then lets the queued input and painting take effect
 * before the expectations read the result. FocusFixture and MouseFixture prepare controls whose
 * handlers append short strings to a shared log, so one vector comparison checks both which events
 * fired and in what order. Tests that depend on time move a virtual clock instead of waiting.
 * Controls are made with plain new and left to the owner given to their constructor.
 */
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/ui/buttons.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_canvas.h"
#include "ui_test_support.h"

namespace orvane::test {

using ControlTest = UiTest;

namespace {

// A plain control owned by f, on parent at the given bounds.
TCustomControl* PlacedControl(TForm& f, TWinControl* parent, int32_t left, int32_t top, int32_t width,
                              int32_t height) {
    // Owner and parent are separate: f frees the control even when another control is its parent,
    // while the bounds count from the parent's origin.
    auto* c = new TCustomControl(&f);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

} // namespace

// --- components ---

TEST(UiTextTest, Utf8ToU16PairsAstralCharactersAndReplacesBrokenBytes) {
    // The literals are split before "b" because a hex escape takes in every hex digit after it, so
    // "\x80b" would be read as one value. The four bytes encode U+1F600: less 0x10000 that is
    // 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00. A lone
    // 0xC3 announces a second byte that doesn't come, so it turns into U+FFFD.
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"ab", u"ab"},
        {"a\xF0\x9F\x98\x80"
         "b",
         u"a\xD83D\xDE00"
         "b"},
        {"\xC3", u"\xFFFD"},
        {"x\xC3", u"x\xFFFD"},
        {"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToU16(c.in), c.out) << c.in;
    // An encoded surrogate never reaches the font engine as a lone half.
    for (char16_t ch : Utf8ToU16("\xED\xA0\x80z")) EXPECT_FALSE(ch >= 0xD800 && ch <= 0xDFFF);
}

TEST(ComponentTest, OwnerFreesOwnedAndFreedComponentLeavesOwner) {
    // Reports its own destruction by name, which makes both the order of freeing and a double free
    // visible in the log.
    struct Probe : TComponent {
        Probe(TComponent* o, std::vector<std::string>& log, std::string n)
            : TComponent(o), log_(log), n_(std::move(n)) {}
        ~Probe() override { log_.push_back(n_); }
        std::vector<std::string>& log_;
        std::string n_;
    };
    // Declared before the owner so that it is destroyed after it: the probes hold a reference to
    // this vector and write to it from their destructors.
    std::vector<std::string> log;
    auto owner = std::make_unique<TComponent>(nullptr);
    new Probe(owner.get(), log, "a");
    auto* b = new Probe(owner.get(), log, "b");
    new Probe(owner.get(), log, "c");
    // Deleting an owned component by hand has to take it off the owner's list. The count falls
    // from 3 to 2, and the reset below then frees only "c" and "a"; a stale entry would make it
    // free "b" again.
    delete b;
    EXPECT_EQ(owner->ComponentCount(), 2);
    owner.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "a"})) << "last added freed first, nothing twice";
}

TEST(ComponentTest, NamesAreIdentifiersUniquePerOwnerIgnoringCase) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("OkButton");
    EXPECT_EQ(owner.FindComponent("okbutton"), a);
    EXPECT_THROW(b->SetName("OKBUTTON"), EComponentError);
    // One name for each way to fail: a leading digit, a space, a dash and a letter outside ASCII.
    for (const char* bad : {"1st", "has space", "dash-ed", "ü"})
        EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
    b->SetName("_Second2");
    b->SetName(""); // always allowed
    EXPECT_EQ(b->Name(), "");
    TComponent loose(nullptr);
    loose.SetName("OkButton"); // another owner: no clash
    // The clash ignores who came first: the newcomer is turned away and keeps its null owner. That
    // matters here because `loose` lives on the stack, and an owner that had taken it in would try
    // to delete it.
    EXPECT_THROW(owner.InsertComponent(&loose), EComponentError);
    EXPECT_EQ(loose.Owner(), nullptr);
    // The owner holds two components, at indexes 0 and 1, so 5 is out of range and must throw
    // instead of reading past the list.
    EXPECT_THROW(owner.Components(5), EListError);
}

// --- bounds, visibility, alignment ---

TEST_F(ControlTest, BoundsKeepFarPositionsAndHugeSizes) {
    TForm& f = NewForm();
    auto* c = PlacedControl(f, &f, -4000, 10, 35000, 20);
    EXPECT_EQ(c->Left(), -4000);
    EXPECT_EQ(c->Width(), 35000);
    // Right and bottom are sums: -4000 + 35000 = 31000 and 10 + 20 = 30. Neither the position nor
    // the width is cut to 16 bits on the way.
    EXPECT_EQ(c->BoundsRect(), (TRect{-4000, 10, 31000, 30}));
    c->SetBounds(0, 0, -5, -1);
    EXPECT_EQ(c->Width(), 0);
    EXPECT_EQ(c->Height(), 0);
    c->SetBounds(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX); // clamped, no overflow
    EXPECT_LT(c->Left(), 0);
    // Top plus height would overflow with the raw values, and left plus width would come to -1.
    // The exact limits are left open; the test only asks that the rectangle still runs from left
    // to right.
    EXPECT_GT(c->BoundsRect().Right, c->Left());
    f.Show();
    Pump(); // painting a huge control stays inside the window
}

TEST_F(ControlTest, ShowingFollowsParentsAndForm) {
    TForm& f = NewForm();
    auto* panel = new TCustomControl(&f);
    panel->SetParent(&f);
    auto* inner = new TCustomControl(&f);
    inner->SetParent(panel);
    // Visible is the control's own flag, while Showing also needs each parent and the form to be
    // shown. That is why hiding the panel below changes the second answer for `inner` but not the
    // first.
    EXPECT_TRUE(inner->Visible());
    EXPECT_FALSE(inner->Showing()) << "form not shown";
    f.Show();
    EXPECT_TRUE(inner->Showing());
    panel->Hide();
    EXPECT_TRUE(inner->Visible());
    EXPECT_FALSE(inner->Showing());
    panel->Show();
    inner->SetParent(nullptr);
    EXPECT_FALSE(inner->Showing());
}

TEST_F(ControlTest, AlignTopBottomClient) {
    TForm& f = NewForm();
    f.SetBounds(0, 0, 300, 200);
    // Height and alignment are in place before the control joins the form. Left, top and width are
    // not set here at all, so the rectangles expected below come from the alignment.
    auto make = [&](TAlign a, int h) {
        auto* c = new TCustomControl(&f);
        c->SetHeight(h);
        c->SetAlign(a);
        c->SetParent(&f);
        return c;
    };
    TControl* top = make(alTop, 30);
    // Created between the other two on purpose: the client area is what both edges leave over,
    // whatever the order of creation. Its own height of 5 is given up for the rows from 30 to 200
    // - 20 = 180.
    TControl* client = make(alClient, 5);
    TControl* bottom = make(alBottom, 20);
    EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 300, 30}));
    EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 180, 300, 200}));
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 30, 300, 180}));
    // Resizing the form lays its controls out again without a further call. The bottom strip now
    // starts at 100 - 20 = 80, which ends the client area there.
    f.SetBounds(0, 0, 200, 100);
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 30, 200, 80}));
    // A hidden control gives up its strip, so the client area grows upward from row 30 to row 0.
    top->Hide();
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 0, 200, 80}));
}

TEST_F(ControlTest, ParentFontAndColorFollowUntilSetOwn) {
    TForm& f = NewForm();
    // Only the colour is told to follow the parent. The font is expected to follow without being
    // asked, so the test also fixes that default.
    auto* c = new TCustomControl(&f);
    c->SetParentColor(true);
    c->SetParent(&f);
    f.Font().SetHeight(-20);
    f.SetColor(clYellow);
    EXPECT_EQ(c->Font().Height(), -20);
    EXPECT_EQ(c->Color(), clYellow);
    // Changing the control's own font cuts the tie to the parent, which is why the form's later
    // change to -30 leaves this at -8.
    c->Font().SetHeight(-8);
    EXPECT_FALSE(c->ParentFont());
    f.Font().SetHeight(-30);
    EXPECT_EQ(c->Font().Height(), -8);
}

TEST_F(ControlTest, ShowHintInheritsFromParent) {
    TForm& f = NewForm();
    auto* c = new TCustomControl(&f);
    c->SetParent(&f);
    EXPECT_FALSE(c->ShowHint());
    f.SetShowHint(true);
    EXPECT_TRUE(c->ShowHint());
    // The form still has hints on at this point, so the false answer below can only come from the
    // control's own setting.
    c->SetShowHint(false);
    EXPECT_FALSE(c->ShowHint());
}

TEST_F(ControlTest, ParentCycleRefused) {
    TForm& f = NewForm();
    auto* a = new TCustomControl(&f);
    auto* b = new TCustomControl(&f);
    a->SetParent(&f);
    b->SetParent(a);
    // `b` already sits inside `a`. Accepting this would close a loop, and a walk up the parents
    // would not end. The refusal must also leave the old parent in place, as the last line checks.
    EXPECT_THROW(a->SetParent(b), EInvalidOperation);
    EXPECT_THROW(a->SetParent(a), EInvalidOperation);
    EXPECT_EQ(a->Parent(), &f);
}

// --- tab order and focus ---

struct FocusFixture : UiTest {
    void SetUp() override {
        UiTest::SetUp();
        form = &NewForm();
        // Four focusable controls, 30 apart, whose tab order is their creation order 0 to 3. The
        // form is left hidden, so each test decides when focus begins and can arrange the controls
        // first.
        for (int i = 0; i < 4; ++i) {
            auto* c = new TCustomControl(form);
            c->SetParent(form);
            c->SetTabStop(true);
            c->SetBounds(10, 10 + 30 * i, 100, 25);
            c->SetName("C" + std::to_string(i));
            // `i` is captured by value because the handler runs long after the loop variable is
            // gone.
            c->OnEnter = [this, i](TObject*) { log.push_back("enter" + std::to_string(i)); };
            c->OnExit = [this, i](TObject*) { log.push_back("exit" + std::to_string(i)); };
            c_.push_back(c);
        }
    }
    TForm* form = nullptr;
    std::vector<TWinControl*> c_;
    std::vector<std::string> log;
};

TEST_F(FocusFixture, TabOrderAssignmentMovesToSlot) {
    EXPECT_EQ(c_[3]->TabOrder(), 3);
    // Moving one control shifts the others instead of swapping: 0 1 2 3 becomes 3 0 1 2. Sending
    // control 0 to the end afterwards gives 3 1 2 0, the list compared at the close.
    c_[3]->SetTabOrder(0);
    EXPECT_EQ(c_[3]->TabOrder(), 0);
    EXPECT_EQ(c_[0]->TabOrder(), 1);
    EXPECT_EQ(c_[2]->TabOrder(), 3);
    c_[0]->SetTabOrder(99); // clamped to the last slot
    EXPECT_EQ(c_[0]->TabOrder(), 3);
    EXPECT_EQ(form->TabList(), (std::vector<TWinControl*>{c_[3], c_[1], c_[2], c_[0]}));
}

TEST_F(FocusFixture, TabAndShiftTabWalkTabOrderSkippingUnfocusable) {
    c_[2]->SetTabOrder(0); // order: 2 0 1 3
    c_[1]->SetEnabled(false);
    form->Show();
    EXPECT_EQ(form->ActiveControl(), c_[2]) << "the first in tab order gets the focus";
    EXPECT_TRUE(c_[2]->Focused());
    headless->Key(VK_TAB);
    Pump();
    EXPECT_EQ(form->ActiveControl(), c_[0]);
    headless->Key(VK_TAB);
    Pump();
    EXPECT_EQ(form->ActiveControl(), c_[3]) << "disabled control skipped";
    headless->Key(VK_TAB);
    Pump();
    EXPECT_EQ(form->ActiveControl(), c_[2]) << "wraps around";
    // Control 2 holds the first slot, so going backwards wraps to control 3 in the last one.
    headless->Key(VK_TAB, ssShift);
    Pump();
    EXPECT_EQ(form->ActiveControl(), c_[3]);
    // Each move logs the exit of the old control before the enter of the new one. The disabled
    // control 1 leaves no trace, not even a short enter and exit in passing.
    EXPECT_EQ(log, (std::vector<std::string>{"enter2", "exit2", "enter0", "exit0", "enter3", "exit3",
                                             "enter2", "exit2", "enter3"}));
}

TEST_F(FocusFixture, ActiveControlChosenBeforeShowGetsItsEnterOnShow) {
    form->SetActiveControl(c_[0]);
    // The second choice replaces the first while the form is hidden. Showing the form then reports
    // only the final one, with no enter or exit for control 0.
    form->SetActiveControl(c_[2]);
    EXPECT_TRUE(log.empty()) << "nothing fires while the form is hidden";
    form->Show();
    EXPECT_EQ(log, (std::vector<std::string>{"enter2"}));
    EXPECT_TRUE(c_[2]->Focused());
    c_[1]->Hide();
    EXPECT_THROW(form->SetActiveControl(c_[1]), EInvalidOperation) << "a shown form refuses a hidden control";
}

TEST_F(FocusFixture, SetFocusIsRefusedQuietly) {
    c_[1]->Hide();
    EXPECT_FALSE(c_[0]->CanFocus()) << "form not shown yet";
    // SetFocus on a control that can't take the focus returns without effect, whereas
    // SetActiveControl on a shown form throws for a hidden control. Callers of SetFocus have to
    // look at Focused to learn how it went.
    c_[0]->SetFocus();
    EXPECT_EQ(form->ActiveControl(), nullptr);
    form->Show();
    EXPECT_FALSE(c_[1]->CanFocus());
    c_[1]->SetFocus();
    // Showing the form gave the focus to control 0, the first in tab order, and the refused call
    // leaves it there.
    EXPECT_EQ(form->ActiveControl(), c_[0]);
    c_[3]->SetFocus();
    EXPECT_TRUE(c_[3]->Focused());
    EXPECT_FALSE(c_[0]->Focused());
    // Hiding the focused control takes the focus away from it.
    c_[3]->Hide();
    EXPECT_NE(form->ActiveControl(), c_[3]);
}

TEST_F(FocusFixture, ArrowsMoveFocusUnlessControlWantsThem) {
    form->Show();
    headless->Key(VK_DOWN);
    Pump();
    EXPECT_EQ(form->ActiveControl(), c_[1]);
    headless->Key(VK_UP);
    Pump();
    EXPECT_EQ(form->ActiveControl(), c_[0]);
    // From here on the arrow is delivered to the control as an ordinary key instead of moving the
    // focus. `got` starts at 0, so the last check also proves that the handler ran.
    c_[0]->SetWantsArrows(true);
    uint16_t got = 0;
    c_[0]->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { got = key; };
    headless->Key(VK_DOWN);
    Pump();
    EXPECT_EQ(form->ActiveControl(), c_[0]);
    EXPECT_EQ(got, VK_DOWN);
}

TEST_F(FocusFixture, EnterAndExitFollowNestedContainers) {
    // The box is not a tab stop itself. Its enter and exit fire when the focus crosses its border,
    // through the controls inside it.
    auto* box = new TCustomControl(form);
    box->SetParent(form);
    box->SetBounds(200, 0, 100, 100);
    box->OnEnter = [this](TObject*) { log.push_back("enterBox"); };
    box->OnExit = [this](TObject*) { log.push_back("exitBox"); };
    auto* in1 = new TCustomControl(form);
    in1->SetParent(box);
    in1->SetTabStop(true);
    auto* in2 = new TCustomControl(form);
    in2->SetParent(box);
    in2->SetTabStop(true);
    form->Show();
    // Drops the "enter0" that showing the form produced, so the comparison covers only the three
    // SetFocus calls.
    log.clear();
    in1->SetFocus();
    in2->SetFocus(); // inside the same box: the box is not left
    c_[0]->SetFocus();
    // `in1` and `in2` have no handlers of their own, so the move between them would show only if
    // the box wrongly reported an exit and a new enter. The old control is left before the box is
    // entered.
    EXPECT_EQ(log, (std::vector<std::string>{"exit0", "enterBox", "exitBox", "enter0"}));
}

TEST_F(FocusFixture, KeyDownSwallowedAndKeyPreview) {
    form->Show();
    std::vector<std::string> seen;
    // Key codes arrive by reference, and setting one to 0 swallows it for the control's OnKeyDown.
    // The handler is installed from the start, but it is called only once KeyPreview is on.
    form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        seen.push_back("form");
        if (key == 'X') key = 0;
    };
    c_[0]->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState shift) {
        seen.push_back("ctl" + std::to_string(key) + ((shift & ssCtrl) ? "c" : ""));
    };
    c_[0]->OnKeyPress = [&](TObject*, char16_t& ch) {
        seen.push_back(std::string("ch") + static_cast<char>(ch));
    };
    headless->Key('A', ssCtrl);
    Pump();
    // The Ctrl key itself goes down first, then the key with Ctrl held.
    EXPECT_EQ(seen, (std::vector<std::string>{"ctl17c", "ctl65c"}))
        << "without KeyPreview the form sees nothing";
    seen.clear();
    form->KeyPreview = true;
    // The third argument is the character that goes with the key. With 'X' zeroed by the form,
    // "ctl88" is absent from the log but "chx" still arrives: swallowing the key down does not
    // swallow the character. 'B' passes through all three handlers as "form", "ctl66", "chb".
    headless->Key('X', 0, u'x');
    headless->Key('B', 0, u'b');
    Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"form", "chx", "form", "ctl66", "chb"}));
}

TEST_F(FocusFixture, GetKeyStateSeesTabWhileItIsHandled) {
    form->Show();
    int16_t during = 0;
    // Runs in the middle of the Tab handling, as the focus moves from control 0 to control 1, so
    // it samples the key state at that moment. GetKeyState sets the high bit for a key that is
    // down, which makes the 16-bit result negative.
    c_[1]->OnEnter = [&](TObject*) { during = GetKeyState(VK_TAB); };
    headless->Key(VK_TAB);
    Pump();
    EXPECT_LT(during, 0);
    EXPECT_EQ(GetKeyState(VK_TAB), 0);
}

// --- mouse ---

struct MouseFixture : UiTest {
    struct Probe : TCustomControl {
        using TCustomControl::TCustomControl;
    };
    void SetUp() override {
        UiTest::SetUp();
        form = &NewForm();
        target = new Probe(form);
        target->SetParent(form);
        target->SetBounds(50, 50, 100, 100);
        // Writes a press as button, shift state and position, for example "down0[LS]@5,6" for the
        // left button with Shift at (5, 6) in the target's own coordinates.
        target->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            log.push_back("down" + std::to_string(b) + Shift(s) + "@" + std::to_string(x) + "," +
                          std::to_string(y));
        };
        target->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int, int) {
            log.push_back("up" + std::to_string(b) + Shift(s));
        };
        target->OnClick = [this](TObject*) { log.push_back("click"); };
        target->OnDblClick = [this](TObject*) { log.push_back("dbl"); };
        // Shown and pumped here so that each test starts with the first painting done and the
        // target ready for input.
        form->Show();
        Pump();
    }
    // Spells the state in the fixed order L, R, S, D, whatever the values of the bits. Flags not
    // listed, such as Ctrl, are left out, so a test that needs one has to extend this first.
    static std::string Shift(TShiftState s) {
        std::string r = "[";
        if (s & ssLeft) r += "L";
        if (s & ssRight) r += "R";
        if (s & ssShift) r += "S";
        if (s & ssDouble) r += "D";
        return r + "]";
    }
    TForm* form = nullptr;
    Probe* target = nullptr;
    std::vector<std::string> log;
};

TEST_F(MouseFixture, ShiftRuleAndClick) {
    // A press reports the state with its own button included, a release with it already gone. So
    // the left press gives [LS], the right one on top of it [LR], the right release [L] and the
    // last release []. The click comes just before the left button's "up0", and the right button
    // yields none.
    headless->MouseDown(*target, mbLeft, TPoint{5, 6}, ssShift);
    headless->MouseDown(*target, mbRight, TPoint{5, 6});
    headless->MouseUp(*target, mbRight, TPoint{5, 6});
    headless->MouseUp(*target, mbLeft, TPoint{5, 6});
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"down0[LS]@5,6", "down1[LR]@5,6", "up1[L]", "click", "up0[]"}));
}

TEST_F(MouseFixture, CaptureKeepsMouseUntilRelease) {
    // The point (300, 250) on the form, less the target's origin (50, 50), is (250, 200), while
    // the target is only 100 by 100.
    TPoint outside{300 - 50, 250 - 50}; // in target coordinates, beyond its bounds
    std::vector<TPoint> moves;
    target->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { moves.push_back(TPoint{x, y}); };
    headless->MouseDown(*target, mbLeft, TPoint{10, 10});
    headless->MouseMove(*target, outside);
    Pump();
    // The press alone took the capture; no handler asked for it. The release gives it back,
    // wherever the pointer is by then.
    EXPECT_TRUE(target->MouseCapture());
    headless->MouseUp(*target, mbLeft, outside);
    Pump();
    EXPECT_FALSE(target->MouseCapture());
    // Stops the test here if no move arrived, since the next line reads the first element.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], outside) << "captured moves arrive in the target's coordinates";
    EXPECT_EQ(std::count(log.begin(), log.end(), "click"), 0) << "released outside: no click";
    moves.clear();
    headless->MouseMove(*target, outside);
    Pump();
    EXPECT_TRUE(moves.empty()) << "after release the form gets the move";
}

TEST_F(MouseFixture, DoubleClickReplacesSecondPress) {
    headless->Click(*target, TPoint{20, 20});
    Pump();
    AdvanceVirtualClock(100);
    headless->Click(*target, TPoint{21, 20});
    Pump();
    // The second press counts as double although the pointer slid by one pixel. "dbl" is logged
    // ahead of its "down0[LD]", and releasing the button still gives an ordinary click.
    EXPECT_EQ(log, (std::vector<std::string>{"down0[L]@20,20", "click", "up0[]", "dbl", "down0[LD]@21,20",
                                             "click", "up0[]"}));
    log.clear();
    // Too slow or too far: two single presses.
    AdvanceVirtualClock(GetDoubleClickTime() + 1);
    headless->MouseDown(*target, mbLeft, TPoint{21, 20});
    headless->MouseUp(*target, mbLeft, TPoint{21, 20});
    Pump();
    // One past the limit, so the next press at the same point is too late to be a double.
    AdvanceVirtualClock(GetDoubleClickTime() + 1);
    headless->MouseDown(*target, mbLeft, TPoint{21, 20});
    headless->MouseUp(*target, mbLeft, TPoint{21, 20});
    AdvanceVirtualClock(10);
    // Only 10 after the last press, but 19 pixels away from it (21 to 40), so here the distance
    // alone rules out the double click.
    headless->MouseDown(*target, mbLeft, TPoint{40, 20});
    Pump();
    EXPECT_EQ(std::count(log.begin(), log.end(), "dbl"), 0);
}

TEST_F(MouseFixture, HitTestChildrenWinAndTopmostFirst) {
    auto* child = new TCustomControl(form);
    child->SetParent(target);
    child->SetBounds(10, 10, 20, 20);
    auto* sibling = new TCustomControl(form);
    sibling->SetParent(form);
    // The target covers 50 to 150 both ways, so (145, 145) lies in both controls and only their
    // stacking decides who gets the press.
    sibling->SetBounds(140, 140, 50, 50); // overlaps the target's corner, added later: on top
    int childDowns = 0, siblingDowns = 0;
    child->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        ++childDowns;
        EXPECT_EQ(x, 5);
        EXPECT_EQ(y, 5);
    };
    sibling->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++siblingDowns; };
    // On the form's scale (65, 65) is (15, 15) in the target and (5, 5) in the child. The empty
    // log at the end shows that the target is not told of a press its child received.
    headless->MouseAt(*form, TInputEvent::Kind::MouseDown, mbLeft, TPoint{65, 65});
    headless->MouseAt(*form, TInputEvent::Kind::MouseUp, mbLeft, TPoint{65, 65});
    headless->MouseAt(*form, TInputEvent::Kind::MouseDown, mbLeft, TPoint{145, 145});
    headless->MouseAt(*form, TInputEvent::Kind::MouseUp, mbLeft, TPoint{145, 145});
    Pump();
    EXPECT_EQ(childDowns, 1);
    EXPECT_EQ(siblingDowns, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(MouseFixture, WheelGoesToFocusedControlThenParents) {
    target->SetTabStop(true);
    target->SetFocus();
    std::vector<int> deltas;
    // Decides whether the target claims the wheel. The first turn is declined and travels on to
    // the form; the second is accepted and must stop at the target, so `formSaw` remains 1 while
    // `deltas` holds both.
    bool handleIt = false;
    target->OnMouseWheel = [&](TObject*, TShiftState, int d, TPoint, bool& handled) {
        deltas.push_back(d);
        handled = handleIt;
    };
    int formSaw = 0;
    form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        ++formSaw;
        handled = true;
    };
    headless->Wheel(*target, TPoint{1, 1}, -WHEEL_DELTA);
    Pump();
    handleIt = true;
    headless->Wheel(*target, TPoint{1, 1}, WHEEL_DELTA);
    Pump();
    EXPECT_EQ(deltas, (std::vector<int>{-120, 120}));
    EXPECT_EQ(formSaw, 1);
    EXPECT_EQ(WheelScrollLines(), 3);
}

TEST_F(MouseFixture, DisabledControlGetsNoMouse) {
    // The log records the target only, so this test says nothing about whether the form receives
    // the press in its place.
    target->SetEnabled(false);
    headless->Click(*target);
    Pump();
    EXPECT_TRUE(log.empty());
}

TEST_F(MouseFixture, HintAndCursorFollowMouseWithGlobalOverride) {
    target->SetHint("Target hint");
    target->SetCursor(crHandPoint);
    headless->MouseMove(*target, TPoint{3, 3});
    Pump();
    EXPECT_EQ(app->Hint(), "Target hint");
    EXPECT_EQ(headless->CursorShape(), crHandPoint);
    EXPECT_EQ(app->MouseControl(), target);
    // The screen's cursor overrides that of the control under the mouse at once, without a mouse
    // move or a Pump. Setting crDefault lifts the override and brings the control's own cursor
    // back.
    Screen()->SetCursor(crHourGlass);
    EXPECT_EQ(headless->CursorShape(), crHourGlass);
    Screen()->SetCursor(crDefault);
    EXPECT_EQ(headless->CursorShape(), crHandPoint);
    headless->MouseAt(*form, TInputEvent::Kind::MouseMove, mbLeft, TPoint{5, 5});
    Pump();
    EXPECT_EQ(app->Hint(), "");
    EXPECT_EQ(headless->CursorShape(), crArrow);
    // Mouse positions are handed in relative to the form, while GetCursorPos answers in screen
    // coordinates, hence the form's origin is added.
    EXPECT_EQ(GetCursorPos(), (TPoint{form->Left() + 5, form->Top() + 5}));
}

TEST_F(MouseFixture, HintWindowAfterPauseOnlyWithShowHint) {
    target->SetHint("Zoom in");
    headless->MouseMove(*target, TPoint{3, 3});
    Pump();
    AdvanceVirtualClock(1000);
    Pump();
    EXPECT_EQ(app->HintWindow(), nullptr) << "ShowHint is off";
    // Leads the pointer off the target first, so that the next move enters it anew and starts a
    // fresh pause with ShowHint now on.
    headless->MouseAt(*form, TInputEvent::Kind::MouseMove, mbLeft, TPoint{1, 1});
    Pump();
    form->SetShowHint(true); // the target follows its parent
    headless->MouseMove(*target, TPoint{4, 4});
    Pump();
    // Stops one step short of the pause and then adds that step, which pins the moment the window
    // appears exactly.
    AdvanceVirtualClock(app->HintPause - 1);
    Pump();
    EXPECT_EQ(app->HintWindow(), nullptr);
    AdvanceVirtualClock(1);
    Pump();
    ASSERT_NE(app->HintWindow(), nullptr);
    EXPECT_EQ(app->HintWindow()->Caption(), "Zoom in");
    // The target's top of 50 plus the pointer's 4 gives the pointer's row on the form; the window
    // opens 20 below that.
    EXPECT_EQ(app->HintWindow()->Top(), form->Top() + 50 + 4 + 20) << "below the pointer";
    EXPECT_TRUE(form->Active()) << "the hint takes no activation";
    AdvanceVirtualClock(app->HintHidePause);
    Pump();
    EXPECT_EQ(app->HintWindow(), nullptr) << "gone after the hide pause";
    // A press takes a showing hint away.
    headless->MouseAt(*form, TInputEvent::Kind::MouseMove, mbLeft, TPoint{1, 1});
    headless->MouseMove(*target, TPoint{4, 4});
    Pump();
    AdvanceVirtualClock(app->HintPause);
    Pump();
    ASSERT_NE(app->HintWindow(), nullptr);
    headless->MouseDown(*target, mbLeft, TPoint{4, 4});
    headless->MouseUp(*target, mbLeft, TPoint{4, 4});
    Pump();
    EXPECT_EQ(app->HintWindow(), nullptr);
}

TEST_F(MouseFixture, CursorTableHasEngineSlots) {
    for (TCursor id : {1, 2, 3, 4, 5, 40, 41}) {
        EXPECT_EQ(Screen()->Cursors(id)->Stock, crArrow) << "an empty slot answers the arrow";
        Screen()->SetCursors(id, CreateCursorImage(2, 2, TPoint{1, 1}, {0xFF000000u, 0, 0, 0xFF000000u}));
        EXPECT_EQ(Screen()->Cursors(id)->Width, 2);
    }
    EXPECT_EQ(Screen()->Cursors(crIBeam)->Stock, crIBeam);
    EXPECT_THROW(CreateCursorImage(100000, 2, TPoint{}, {}), EInvalidOperation);
    // A picture needs width times height pixels: 2 by 2 asks for four and gets three.
    EXPECT_THROW(CreateCursorImage(2, 2, TPoint{}, {1, 2, 3}), EInvalidOperation);
}

TEST_F(MouseFixture, HandedOverPicturesBecomeCursorsInTheirOrder) {
    const TCursorPicture dot{2, 2, TPoint{1, 1}, {0xFF000000u, 0, 0, 0xFF000000u}};
    // The hot spot's row 5 lies below the last row of a picture three pixels high. It is accepted
    // and moved to row 2, as checked further down, rather than refused.
    const TCursorPicture bar{1, 3, TPoint{0, 5}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    HandOverCursorPicture(42, dot);
    // A picture handed over waits until the cursor is looked up. This read collects it, which is
    // why nothing is pending a few lines later.
    HCURSOR c = Screen()->Cursors(42);
    EXPECT_EQ(c->Stock, crNone);
    EXPECT_EQ(c->Width, 2);
    EXPECT_EQ(c->HotSpot, (TPoint{1, 1}));
    EXPECT_EQ(c->Pixels, dot.Pixels);
    EXPECT_FALSE(HasHandedOverCursorPictures()) << "taken once";

    // Whatever came last holds, a picture handed over or an entry set.
    HandOverCursorPicture(42, bar);
    // The bar has not been collected yet when the entry is set. The later call has to win, so the
    // waiting picture must not come back and replace the I-beam on the next read.
    Screen()->SetCursors(42, StockCursor(crIBeam));
    EXPECT_EQ(Screen()->Cursors(42)->Stock, crIBeam);
    HandOverCursorPicture(42, bar);
    c = Screen()->Cursors(42);
    EXPECT_EQ(c->Height, 3);
    EXPECT_EQ(c->HotSpot, (TPoint{0, 2})) << "kept on the picture";
    HandOverCursorPicture(42, dot);
    // Clearing the entry also discards the dot handed over just before. The slot then counts as
    // empty and answers the arrow.
    Screen()->SetCursors(42, nullptr);
    EXPECT_EQ(Screen()->Cursors(42)->Stock, crArrow);

    // A picture that is no cursor is refused when it is handed over.
    EXPECT_THROW(HandOverCursorPicture(43, TCursorPicture{300, 2, TPoint{}, {}}), EInvalidOperation);
    EXPECT_THROW(HandOverCursorPicture(43, TCursorPicture{2, 2, TPoint{}, {1, 2, 3}}), EInvalidOperation);
    // A refused picture must not stay behind as pending, or a later lookup would pick up pixels
    // that don't fit its size.
    EXPECT_FALSE(HasHandedOverCursorPictures());
}

TEST(ScreenTest, ResolutionIsTheDisplays) {
    // The resolution is shared by the whole process, so it is put back at the end to keep other
    // tests from measuring in a different one.
    const int saved = Screen()->PixelsPerInch();
    Screen()->SetPixelsPerInch(120);
    EXPECT_EQ(DisplayPixelsPerInch(), 120);
    SetDisplayPixelsPerInch(144);
    EXPECT_EQ(Screen()->PixelsPerInch(), 144);
    // Zero can't serve as a resolution; it selects the default of 96.
    Screen()->SetPixelsPerInch(0);
    EXPECT_EQ(DisplayPixelsPerInch(), 96);
    Screen()->SetPixelsPerInch(saved);
}

// --- painting ---

TEST_F(ControlTest, InvalidateUpdateRepaintAreSynchronous) {
    TForm& f = NewForm();
    // Counts its paints and reads `fill` only while painting, so a new colour reaches the screen
    // no sooner than the next paint.
    struct Painter : TCustomControl {
        using TCustomControl::TCustomControl;
        void Paint(TUiCanvas& c) override {
            ++paints;
            c.FillRect(ClientRect(), fill);
        }
        int paints = 0;
        TColor fill = clRed;
    };
    auto* p = new Painter(&f);
    p->SetParent(&f);
    p->SetBounds(10, 10, 20, 20);
    f.Show();
    Pump();
    EXPECT_EQ(p->paints, 1);
    EXPECT_EQ(f.BackingStore().GetPixel(15, 15), static_cast<COLORREF>(clRed));
    p->fill = clBlue;
    p->Invalidate();
    EXPECT_EQ(p->paints, 1) << "Invalidate only queues";
    // Paints what is pending right away, with no Pump in between.
    p->Update();
    EXPECT_EQ(p->paints, 2);
    EXPECT_EQ(f.BackingStore().GetPixel(15, 15), static_cast<COLORREF>(clBlue));
    // Invalidates and paints in one call: nothing was pending before it, yet the count goes up.
    // The Pump below finds no work left over from either call.
    p->Repaint();
    EXPECT_EQ(p->paints, 3);
    Pump();
    EXPECT_EQ(p->paints, 3) << "nothing left to paint";
    // A canvas outside painting measures but does not draw.
    EXPECT_GT(p->UiCanvas().TextWidth("abc"), 0);
    EXPECT_FALSE(p->UiCanvas().CanDraw());
    EXPECT_GT(p->Canvas().TextWidth(std::u16string_view(u"abc")), 0) << "the drawing canvas measures too";
}

TEST_F(ControlTest, OwnRepaintHidesChildrenBeforeThePaint) {
    // A container whose repaint hides its children first, so that its paint
    // decides again which of them show.
    struct Container : TCustomControl {
        using TCustomControl::TCustomControl;
        void Repaint() override {
            ++ownRepaints;
            // Hides the children before the base class paints. The other way round, the paint
            // would still run with the old children in place.
            for (int i = 0; i < ControlCount(); ++i) Controls(i)->Hide();
            TCustomControl::Repaint();
        }
        int ownRepaints = 0;
    };
    TForm& f = NewForm();
    auto* box = new Container(&f);
    box->SetParent(&f);
    box->SetBounds(0, 0, 100, 100);
    auto* child = PlacedControl(f, box, 10, 10, 20, 20);
    f.Show();
    Pump();
    // Calls through the base type on purpose: if Repaint were not virtual there, the container's
    // own version would be passed by and the children would stay visible.
    TControl& asControl = *box;
    asControl.Repaint();
    EXPECT_EQ(box->ownRepaints, 1) << "the control's own repaint runs through a base reference";
    EXPECT_FALSE(child->Visible());
    // Brings the child back so that the second check can fail: without this it would still be
    // hidden from the first repaint.
    child->Show();
    asControl.Refresh();
    EXPECT_EQ(box->ownRepaints, 2) << "Refresh is the control's repaint";
    EXPECT_FALSE(child->Visible());
}

TEST_F(ControlTest, ScrollWindowByHugeAmountsRepaintsAllAndKeepsChildrenInRange) {
    TForm& f = NewForm();
    f.Show();
    auto* box = PlacedControl(f, &f, 0, 0, 100, 100);
    auto* child = PlacedControl(f, box, -4000, 20, 35000, 10);
    struct Case {
        int32_t dx, dy;
    };
    // The extremes are the values where plain 32-bit arithmetic breaks: INT32_MIN has no positive
    // counterpart, and adding it to the child's -4000 overflows. The last case moves by exactly
    // the size of the box, the smallest shift that leaves nothing of the old picture.
    for (const Case& c : std::vector<Case>{{INT32_MAX, 0},
                                           {INT32_MIN, 0},
                                           {0, INT32_MAX},
                                           {0, INT32_MIN},
                                           {INT32_MIN, INT32_MAX},
                                           {100, -100}}) {
        // Paints away what the case before invalidated, so the area read below belongs to this
        // case alone. The child is not put back, so its position carries over from one case to the
        // next.
        Pump();
        box->InvalidateRect(TRect{10, 10, 20, 20}); // something pending inside as well
        ASSERT_TRUE(ScrollWindow(box->Handle(), c.dx, c.dy));
        EXPECT_EQ(f.InvalidArea(), (TRect{0, 0, 100, 100})) << c.dx << "," << c.dy << ": all of it uncovered";
        // Positions stay within 2 to the power of 24 either way, far enough from the 32-bit limits
        // to leave room for adding the child's width of 35000.
        EXPECT_GE(child->Left(), -(1 << 24));
        EXPECT_LE(child->Left(), 1 << 24);
        EXPECT_GE(child->Top(), -(1 << 24));
        EXPECT_LE(child->Top(), 1 << 24);
        EXPECT_EQ(child->Width(), 35000);
    }
}

TEST_F(ControlTest, ScrollWindowMovesPixelsAndChildrenAndInvalidatesStrip) {
    TForm& f = NewForm();
    f.Show();
    auto* box = PlacedControl(f, &f, 0, 0, 100, 100);
    auto* child = PlacedControl(f, box, 10, 50, 10, 10);
    Pump();
    // Has to hold before scrolling, or the exact rectangles below would include leftovers of
    // earlier painting.
    ASSERT_TRUE(f.InvalidArea().IsEmpty());
    // A negative dy moves the contents up: the child goes from 50 to 30, and the rows from 100 -
    // 20 = 80 to 100 are uncovered at the bottom.
    EXPECT_TRUE(ScrollWindow(box->Handle(), 0, -20));
    EXPECT_EQ(child->Top(), 30);
    EXPECT_EQ(f.InvalidArea(), (TRect{0, 80, 100, 100}));
    // A control lying on top of the scrolled one is painted again.
    PlacedControl(f, &f, 50, 10, 20, 20);
    Pump();
    box->ScrollBy(0, 5);
    // Moving down by 5 uncovers rows 0 to 5. The overlay reaches down to row 30, and the one
    // rectangle that encloses both is (0, 0, 100, 30).
    EXPECT_EQ(f.InvalidArea(), (TRect{0, 0, 100, 30})) << "the strip and the overlay";
    // A handle that belongs to no window is answered with false instead of being followed as a
    // pointer.
    EXPECT_FALSE(ScrollWindow(reinterpret_cast<HWND>(uintptr_t{0x7FFFFFFF}), 1, 1));
}

TEST_F(ControlTest, SnapshotAndPaintToWhileHidden) {
    TForm& f = NewForm();
    f.SetColor(clWhite);
    auto* b = new TButton(&f);
    b->SetParent(&f);
    b->SetBounds(10, 10, 75, 25);
    b->SetCaption("OK");
    // The form was never shown: the button still paints itself.
    TBackingStore bmp(75, 25);
    // The bitmap has just the button's size, so (0, 0) and (74, 24) are the button's own opposite
    // corners.
    b->PaintTo(bmp, 0, 0);
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(255, 255, 255)) << "raised edge highlight";
    EXPECT_EQ(bmp.GetPixel(74, 24), RGB(0, 0, 0)) << "dark shadow";
    // Into a bitmap of another depth as well.
    for (TPixelFormat pf : {pf24bit, pf32bit, pf8bit}) {
        TBitmap bitmap(75, 25, pf);
        b->PaintTo(bitmap, 0, 0);
        EXPECT_EQ(bitmap.GetPixel(0, 0), RGB(255, 255, 255)) << pf;
        EXPECT_EQ(bitmap.GetPixel(74, 24), RGB(0, 0, 0)) << pf;
        // A point on the button's face, inside the edges, so this colour has to survive the change
        // of depth as well as black and white do.
        EXPECT_EQ(bitmap.GetPixel(10, 3), RGB(192, 192, 192)) << pf;
    }
    std::unique_ptr<TBitmap> picture = headless->SnapshotBitmap(f);
    EXPECT_EQ(picture->Width(), 400);
    // The button stands at (10, 10) on the form, so its lower right pixel is (10 + 74, 10 + 24).
    EXPECT_EQ(picture->GetPixel(84, 34), RGB(0, 0, 0));
    TBackingStore shot = headless->Snapshot(f);
    EXPECT_EQ(shot.Width(), 400);
    EXPECT_EQ(shot.GetPixel(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(shot.GetPixel(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(shot.GetPixel(84, 34), RGB(0, 0, 0));
}

} // namespace orvane::test

namespace orvane::test {

TEST_F(ControlTest, DrawingCanvasPaintsAtClientOriginClippedToControl) {
    TForm& f = NewForm();
    f.SetColor(clWhite);
    auto* panel = PlacedControl(f, &f, 20, 30, 50, 40);
    panel->SetColor(clWhite);
    auto* box = new TPaintBox(&f);
    box->SetParent(panel);
    // Inside a panel at (20, 30), so on the form the box covers (25, 35) up to but not including
    // (35, 45). The pixel checks below sit on both sides of that border.
    box->SetBounds(5, 5, 10, 10);
    box->OnPaint = [box](TObject*) {
        TCanvas& c = box->Canvas();
        c.Brush().SetColor(clRed);
        c.FillRect(TRect{-100, -100, 100, 100}); // far beyond the box: clipped to it
        c.Brush().SetColor(clBlue);
        c.FillRect(TRect{0, 0, 1, 1});
    };
    f.Show();
    Pump();
    const TBackingStore& s = f.BackingStore();
    EXPECT_EQ(s.GetPixel(25, 35), RGB(0, 0, 255)) << "(0, 0) of the paint box";
    EXPECT_EQ(s.GetPixel(34, 44), RGB(255, 0, 0));
    EXPECT_EQ(s.GetPixel(35, 45), RGB(255, 255, 255)) << "outside the box";
    EXPECT_EQ(s.GetPixel(24, 35), RGB(255, 255, 255));
    // Outside painting the canvas draws nowhere and still measures.
    EXPECT_NO_THROW(box->Canvas().FillRect(TRect{0, 0, 5, 5}));
    // The brush was last set to blue, and this pixel is inside the area just filled. It is still
    // red, so the call outside painting reached nothing.
    EXPECT_EQ(s.GetPixel(26, 36), RGB(255, 0, 0));
}

TEST_F(ControlTest, FontRendererDrawsGlyphs) {
    // With no renderer set, text still has to be measured and drawn, and as real letter shapes.
    SetUiTextRenderer(nullptr);
    TForm& f = NewForm();
    f.SetColor(clWhite);
    auto* label = new TLabel(&f);
    label->SetParent(&f);
    label->SetCaption("Hello");
    // No size is given anywhere: the label takes it from its caption.
    EXPECT_GT(label->Width(), 10);
    EXPECT_GT(label->Height(), 8);
    TBackingStore shot = headless->Snapshot(f);
    int dark = 0;
    for (int32_t y = 0; y < label->Height(); ++y) {
        for (int32_t x = 0; x < label->Width(); ++x) {
            // Looks at the red channel alone, which is enough to tell dark text from the white
            // form.
            if (GetRValue(shot.GetPixel(x, y)) < 128) ++dark;
        }
    }
    EXPECT_GT(dark, 10);
    // The lower bound proves that something was drawn. The upper one tells letters from filled
    // rectangles, which would darken most of the label.
    EXPECT_LT(dark, label->Width() * label->Height() / 2) << "glyphs, not blocks";
}

} // namespace orvane::test

namespace orvane::test {

TEST_F(ControlTest, WindowMessagesCanBeTakenOverByHandlers) {
    TForm& f = NewForm();
    auto* c = new TCustomControl(&f);
    c->SetParent(&f);
    c->SetTabStop(true);
    c->SetBounds(0, 0, 100, 100);
    auto* other = new TCustomControl(&f);
    other->SetParent(&f);
    other->SetTabStop(true);
    other->SetBounds(0, 120, 100, 20);
    std::vector<std::string> log;
    // A handler takes the place of the normal treatment, so it has to call DefaultHandler itself
    // if the message should keep its usual effect. Without that call, OnResize would not fire
    // here. The size travels in LParam, read back as width and height.
    c->SetMessageHandler(WM_SIZE, [&](TMessage& m) {
        log.push_back("size " + std::to_string(GetXLParam(m.LParam)) + "x" +
                      std::to_string(GetYLParam(m.LParam)));
        c->DefaultHandler(m);
    });
    int resized = 0;
    c->OnResize = [&](TObject*) { ++resized; };
    // Answers for the control that it wants the arrows, to the same effect as SetWantsArrows;
    // without it the Down key below would move the focus to `other`.
    c->SetMessageHandler(WM_GETDLGCODE, [](TMessage& m) { m.Result = DLGC_WANTARROWS; });
    c->SetMessageHandler(WM_SETFOCUS, [&](TMessage& m) {
        log.push_back("setfocus");
        c->DefaultHandler(m);
    });
    c->SetMessageHandler(WM_KILLFOCUS, [&](TMessage&) { log.push_back("killfocus"); });
    c->SetMessageHandler(WM_LBUTTONDBLCLK, [&](TMessage& m) {
        log.push_back(std::string("dbl") + ((m.WParam & MK_LBUTTON) ? " left" : "") +
                      ((m.WParam & MK_SHIFT) ? " shift" : ""));
    });
    // The earlier SetBounds ran before the handler was installed, so this is the only size in the
    // log.
    c->SetBounds(0, 0, 120, 90);
    EXPECT_EQ(resized, 1) << "the default handling of WM_SIZE resizes";
    f.Show();
    headless->Key(VK_DOWN); // wanted by the handler's answer: no focus move
    Pump();
    EXPECT_TRUE(c->Focused());
    headless->MouseDown(*c, mbLeft, TPoint{5, 5});
    headless->MouseUp(*c, mbLeft, TPoint{5, 5});
    // No time passes between the two presses at the same point, so this one arrives as a double
    // click with both the button and Shift set in WParam. The first press is not logged, since
    // only the double-click message has a handler.
    headless->MouseDown(*c, mbLeft, TPoint{5, 5}, ssShift);
    headless->MouseUp(*c, mbLeft, TPoint{5, 5});
    Pump();
    other->SetFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"size 120x90", "setfocus", "dbl left shift", "killfocus"}));
}

} // namespace orvane::test
