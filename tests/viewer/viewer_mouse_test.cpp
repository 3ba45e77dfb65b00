// The mouse on the viewer: selection by dragging, shift-click and double
// click, hover feedback and the hover timer, image click and over events,
// right-click parameters, and the focus taken by a press.
#include <gtest/gtest.h>

#include "core/engine_basics.h"
#include "document/font_obj.h"
#include "interaction_test_support.h"
#include "platform/ui/edits.h"
#include "platform/ui/timer.h"

namespace orvane::test {
namespace {

class MouseTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        LoadPage("a.htm", [](PageWriter& page) {
            page.Text(u"alpha beta gamma ").Link("b.htm", u"linked").Text(u" delta").End();
            page.Band(40);
            page.Text(u"second paragraph").End();
        });
    }
};

TEST_F(MouseTest, DraggingSelectsFromThePressToThePointer) {
    const int32_t from = IndexOf(u"beta");
    const int32_t to = IndexOf(u"gamma") + 2;
    headless->MouseDown(*panel, mbLeft, CharPoint(from));
    headless->MouseMove(*panel, CharPoint(to));
    Pump();
    EXPECT_EQ(Selection(), std::make_pair(from, to));
    EXPECT_TRUE(viewer->Selecting);
    // Back before the anchor: the range turns round.
    const int32_t before = IndexOf(u"alpha") + 1;
    headless->MouseMove(*panel, CharPoint(before));
    headless->MouseUp(*panel, mbLeft, CharPoint(before));
    Pump();
    EXPECT_EQ(Selection(), std::make_pair(before, from));
    EXPECT_EQ(viewer->CaretPos, before);
    EXPECT_FALSE(viewer->Selecting);
    EXPECT_FALSE(viewer->LeftButtonDown);
}

TEST_F(MouseTest, AShiftClickSelectsFromTheCaretToTheClick) {
    const int32_t caret = IndexOf(u"beta");
    Click(CharPoint(caret));
    EXPECT_EQ(viewer->CaretPos, caret);
    EXPECT_EQ(Selection(), std::make_pair(caret, caret));
    const int32_t other = IndexOf(u"paragraph");
    Click(CharPoint(other), mbLeft, ssShift);
    EXPECT_EQ(Selection(), std::make_pair(caret, other));
    // The caret stays where the selection started; a shift-click before it
    // selects backwards from there.
    EXPECT_EQ(viewer->CaretPos, caret);
    Click(CharPoint(1), mbLeft, ssShift);
    EXPECT_EQ(Selection(), std::make_pair(1, caret));
}

TEST_F(MouseTest, ADoubleClickSelectsTheWordUnderThePointer) {
    int doubles = 0;
    viewer->OnMouseDouble = [&](TObject* sender, TMouseButton button, TShiftState, int, int) {
        EXPECT_EQ(sender, viewer.get());
        EXPECT_EQ(button, mbLeft);
        ++doubles;
    };
    const int32_t beta = IndexOf(u"beta");
    Click(CharPoint(beta + 2));
    Click(CharPoint(beta + 2));
    EXPECT_EQ(Selection(), std::make_pair(beta, beta + 4));
    EXPECT_EQ(viewer->CaretPos, beta);
    EXPECT_EQ(doubles, 1);

    // A word ends where its text run ends: the next paragraph's first word
    // is not joined to it.
    Wait(1000);
    const int32_t second = IndexOf(u"second");
    Click(CharPoint(second + 1));
    Click(CharPoint(second + 1));
    EXPECT_EQ(Selection(), std::make_pair(second, second + 6));
}

TEST_F(MouseTest, ADoubleClickOnASpaceOrWithNoSelectSelectsNothing) {
    const int32_t space = IndexOf(u" beta");
    Click(CharPoint(space));
    Click(CharPoint(space));
    EXPECT_EQ(Selection(), std::make_pair(space, space));

    Wait(1000);
    viewer->SetNoSelect(true);
    const int32_t gamma = IndexOf(u"gamma");
    Click(CharPoint(gamma + 1));
    Click(CharPoint(gamma + 1));
    // The press still places the caret; no text is selected.
    EXPECT_EQ(Selection(), std::make_pair(gamma + 1, gamma + 1));
}

TEST_F(MouseTest, WordCharacters) {
    for (char16_t c : std::u16string(u"09AZaz\u00C0\u4E00")) EXPECT_TRUE(IsWordCharacter(c)) << int(c);
    for (char16_t c : std::u16string(u" -_.@/\u00BF")) EXPECT_FALSE(IsWordCharacter(c)) << int(c);
}

TEST_F(MouseTest, HoveringALinkShowsTheHandAndReportsItOnce) {
    std::vector<std::string> covered;
    viewer->OnHotSpotCovered = [&](TObject* sender, const std::string& src) {
        EXPECT_EQ(sender, viewer.get());
        covered.push_back(src);
    };
    MoveTo(TextPoint(u"linked", 1));
    MoveTo(TextPoint(u"linked", 3));
    EXPECT_EQ(covered, (std::vector<std::string>{"b.htm"}));
    EXPECT_EQ(viewer->LinkURL, "b.htm");
    EXPECT_EQ(panel->Cursor(), HandCursor);
    EXPECT_TRUE(viewer->HoverTimer->Enabled());

    // Over text the cursor is the viewer's own (the engine's I-beam); off
    // the link the URL is reported empty and the timer stops.
    MoveTo(TextPoint(u"delta", 1));
    EXPECT_EQ(covered, (std::vector<std::string>{"b.htm", ""}));
    EXPECT_EQ(panel->Cursor(), viewer->Cursor());
    EXPECT_FALSE(viewer->HoverTimer->Enabled());
}

TEST_F(MouseTest, TheHoverTimerNoticesTheMouseLeavingTheView) {
    std::vector<std::string> covered;
    viewer->OnHotSpotCovered = [&](TObject*, const std::string& src) { covered.push_back(src); };
    MoveTo(TextPoint(u"linked", 1));
    ASSERT_EQ(covered.size(), 1u);
    TFontObj* link = viewer->Document->HoverLinkFont;
    ASSERT_NE(link, nullptr);

    // The mouse goes straight onto the form beside the viewer: the panel
    // sees no move, the next tick of the timer does.
    headless->MouseMove(*form, TPoint{500, 400});
    Pump();
    EXPECT_EQ(covered.size(), 1u);
    Wait(190);
    EXPECT_EQ(covered.size(), 1u);
    Wait(20);
    EXPECT_EQ(covered, (std::vector<std::string>{"b.htm", ""}));
    EXPECT_EQ(viewer->LinkURL, "");
    EXPECT_EQ(viewer->Document->HoverLinkFont, nullptr);
    EXPECT_FALSE(viewer->HoverTimer->Enabled());
}

TEST_F(MouseTest, ThePressGivesTheViewerTheFocusOnlyWhenItCanTakeIt) {
    TEdit& other = *new TEdit(form);
    other.SetParent(form);
    other.SetBounds(400, 10, 80, 20);
    other.SetFocus();
    ASSERT_TRUE(other.Focused());
    Click(TextPoint(u"alpha"));
    EXPECT_TRUE(viewer->Focused());

    // Hidden, the viewer cannot take the focus: the press still places the
    // caret, and the focus stays where it was.
    other.SetFocus();
    viewer->Hide();
    const int32_t gamma = IndexOf(u"gamma");
    const TPoint p = CharPoint(gamma);
    viewer->PanelMouseDown(panel, mbLeft, 0, p.X, p.Y);
    viewer->PanelMouseUp(panel, mbLeft, 0, p.X, p.Y);
    EXPECT_TRUE(other.Focused());
    EXPECT_EQ(viewer->CaretPos, gamma);
}

} // namespace
} // namespace orvane::test
