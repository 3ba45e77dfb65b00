// Following links: a click on a link to another file and to an anchor of
// the same file (current file, scroll position, visited list, history and
// OnHistoryChange), the host taking the click, the kinds of files followed,
// a failure passed on from the click, and links chosen from the keyboard.
#include <gtest/gtest.h>

#include "document/font_obj.h"
#include "interaction_test_support.h"
#include "platform/base/exceptions.h"

namespace orvane::test {
namespace {

class FollowTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        viewer->SetHistoryMaxCount(10);
        viewer->OnHistoryChange = [this](TObject* sender) {
            EXPECT_EQ(sender, viewer.get());
            ++historyChanges;
        };
        viewer->OnHotSpotClick = [this](TObject* sender, const std::string& src, bool& handled) {
            EXPECT_EQ(sender, viewer.get());
            clicked.push_back(src);
            handled = takeClicks;
        };
        SetSite(
            {{"a.htm",
              [](PageWriter& page) {
                  page.Text(u"go ").Link("b.htm#part", u"there").Text(u" or ").Link("#sec", u"down").End();
                  page.Band(600).Band(50, "sec").Band(400);
              }},
             {"b.htm", [](PageWriter& page) {
                  page.Text(u"page b").End();
                  page.Band(300).Band(50, "part").Band(600);
              }}});
        Open("a.htm");
    }
    // The document Y of the element named name.
    int32_t AnchorOf(const std::string& name) { return viewer->Document->IDMap->Lookup(name)->AnchorY(); }
    TFontObj* LinkRun(const std::string& url) {
        for (TFontObj* run : *viewer->Document->LinkFonts)
            if (run->GetLinkURL() == url) return run;
        return nullptr;
    }

    int historyChanges = 0;
    std::vector<std::string> clicked;
    bool takeClicks = false;
};

TEST_F(FollowTest, AClickOnALinkToAnotherFileOpensItAtTheAnchor) {
    EXPECT_EQ(historyChanges, 1);
    Click(TextPoint(u"there", 1));
    EXPECT_EQ(clicked, (std::vector<std::string>{"b.htm#part"}));
    EXPECT_TRUE(viewer->LinkClicked);
    EXPECT_EQ(viewer->CurrentFile, dir + "/b.htm");
    EXPECT_EQ(ScrollPos(), AnchorOf("part"));
    EXPECT_GT(ScrollPos(), 0);
    // The full path with the anchor is the most recent visit.
    ASSERT_GE(viewer->VisitedList.Count(), 1);
    EXPECT_EQ(viewer->VisitedList[0], dir + "/b.htm#part");
    ASSERT_EQ(viewer->History.Count(), 2);
    EXPECT_EQ(viewer->History[0], dir + "/b.htm");
    EXPECT_EQ(viewer->History[1], dir + "/a.htm");
    EXPECT_EQ(viewer->HistoryIndex, 0);
    EXPECT_EQ(historyChanges, 2);
}

TEST_F(FollowTest, AClickOnAnAnchorOfTheSameFileJumpsAndRecordsTheHistory) {
    const TScrollAnchor top = viewer->GetScrollAnchor();
    Click(TextPoint(u"down", 1));
    EXPECT_EQ(clicked, (std::vector<std::string>{"#sec"}));
    EXPECT_EQ(viewer->CurrentFile, dir + "/a.htm");
    EXPECT_EQ(ScrollPos(), AnchorOf("SEC"));
    EXPECT_GT(ScrollPos(), 0);
    EXPECT_EQ(viewer->VisitedList[0], dir + "/a.htm#sec");
    // The link now shows as visited.
    ASSERT_NE(LinkRun("#sec"), nullptr);
    EXPECT_TRUE(LinkRun("#sec")->IsVisited());
    EXPECT_FALSE(LinkRun("b.htm#part")->IsVisited());
    // Two entries of the same file: the place left, and the anchor.
    ASSERT_EQ(viewer->History.Count(), 2);
    EXPECT_EQ(viewer->History[0], dir + "/a.htm");
    EXPECT_EQ(viewer->History[1], dir + "/a.htm");
    EXPECT_EQ(viewer->PositionHistory[1]->ScrollAnchor, top);
    EXPECT_EQ(viewer->PositionHistory[0]->ScrollAnchor, viewer->GetScrollAnchor());
    EXPECT_EQ(historyChanges, 2);
}

TEST_F(FollowTest, AClickTheHostTakesFollowsNothing) {
    takeClicks = true;
    Click(TextPoint(u"there", 1));
    EXPECT_EQ(clicked, (std::vector<std::string>{"b.htm#part"}));
    EXPECT_EQ(viewer->CurrentFile, dir + "/a.htm");
    EXPECT_EQ(viewer->History.Count(), 1);
    EXPECT_EQ(historyChanges, 1);
}

TEST_F(FollowTest, AClickedLinkTakesTheFocusWithoutMovingTheView) {
    takeClicks = true;
    // The link's line is partly above the view; focusing it from the
    // keyboard would bring it down into view, a click leaves the view be.
    viewer->ScrollToY(5);
    Pump();
    Click(TextPoint(u"there", 1));
    TFontObj* run = LinkRun("b.htm#part");
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->GetTabStop()->Focused());
    EXPECT_TRUE(run->IsFocused());
    EXPECT_FALSE(viewer->FocusingLink);
    EXPECT_EQ(ScrollPos(), 5);
}

TEST_F(FollowTest, APressThatSelectsTextFollowsNothing) {
    const int32_t from = IndexOf(u"there");
    headless->MouseDown(*panel, mbLeft, CharPoint(from));
    headless->MouseMove(*panel, CharPoint(from + 3));
    headless->MouseUp(*panel, mbLeft, CharPoint(from + 3));
    Pump();
    EXPECT_EQ(Selection(), std::make_pair(from, from + 3));
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(viewer->CurrentFile, dir + "/a.htm");
}

TEST_F(FollowTest, ADoubleClickOnALinkFollowsItOnceAndSelectsNothing) {
    // The host takes the click, so the second press lands on the link too.
    takeClicks = true;
    const TPoint p = TextPoint(u"there", 1);
    Click(p);
    Click(p);
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_TRUE(viewer->LinkClicked);
    EXPECT_EQ(Selection().first, Selection().second);
}

struct FollowCase {
    const char* link;
    const char* file;   // written before following ("" none)
    const char* opened; // the current file afterwards, relative ("" unchanged)
    uint8_t docType;
};

class FollowKindTest : public FollowTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowKindTest, TheExtensionDecides) {
    const FollowCase& c = GetParam();
    if (*c.file) WriteFile(c.file, "<p>x</p>");
    viewer->LinkURL = c.link;
    viewer->FollowLink();
    EXPECT_EQ(viewer->CurrentFile, dir + "/" + (*c.opened ? c.opened : "a.htm")) << c.link;
    EXPECT_EQ(viewer->DocType, c.docType) << c.link;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FollowKindTest,
                         ::testing::Values(FollowCase{"c.htm", "c.htm", "c.htm", TDocViewer::HTMLType},
                                           // Five characters of the extension are compared.
                                           FollowCase{"c.htmlx", "c.htmlx", "c.htmlx", TDocViewer::HTMLType},
                                           FollowCase{"C.HTML#x", "C.HTML", "C.HTML", TDocViewer::HTMLType},
                                           FollowCase{"c.txt", "c.txt", "", TDocViewer::HTMLType},
                                           FollowCase{"c", "c", "", TDocViewer::HTMLType},
                                           // Images open as an image page; the anchor is dropped.
                                           FollowCase{"p.gif#x", "p.gif", "p.gif", TDocViewer::ImgType},
                                           FollowCase{"p.JPEG", "p.JPEG", "p.JPEG", TDocViewer::ImgType},
                                           // An anchor that the same file lacks does nothing.
                                           FollowCase{"a.htm#nowhere", "", "", TDocViewer::HTMLType}));

TEST_F(FollowTest, AMissingFileFailsFromTheClickAndLeavesThePage) {
    viewer->LinkURL = "gone.htm";
    EXPECT_THROW(viewer->FollowLink(), EInOutError);

    SetSite({{"a.htm", [](PageWriter& page) { page.Text(u"to ").Link("gone.htm", u"nowhere").End(); }}});
    Open("a.htm");
    Click(TextPoint(u"nowhere", 1));
    ASSERT_FALSE(headless->MessageBoxTexts.empty());
    EXPECT_EQ(headless->MessageBoxTexts.back(), "Can't locate file: " + dir + "/gone.htm.");
    EXPECT_EQ(viewer->CurrentFile, dir + "/a.htm");
}

TEST_F(FollowTest, EnterOnALinksTabStopFollowsItLaterEvenWhenTheMouseMovedOnMeanwhile) {
    TFontObj* run = LinkRun("b.htm#part");
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->GetTabStop(), nullptr);
    run->GetTabStop()->SetFocus();
    ASSERT_TRUE(run->GetTabStop()->Focused());
    headless->KeyDown(VK_RETURN);
    // A move over plain text arrives before the follow message.
    headless->MouseMove(*panel, TextPoint(u"go"));
    headless->KeyUp(VK_RETURN);
    Pump();
    EXPECT_EQ(clicked, (std::vector<std::string>{"b.htm#part"}));
    EXPECT_EQ(viewer->CurrentFile, dir + "/b.htm");
    EXPECT_EQ(ScrollPos(), AnchorOf("part"));
}

TEST_F(FollowTest, TwoLinksChosenBeforeTheFirstIsFollowedAreFollowedInTurn) {
    viewer->PostFollowLink("#sec", "");
    viewer->PostFollowLink("b.htm", "_top");
    EXPECT_EQ(viewer->LinkURL, "b.htm");
    EXPECT_EQ(viewer->LinkTarget, "_top");
    Pump();
    EXPECT_EQ(clicked, (std::vector<std::string>{"#sec", "b.htm"}));
    EXPECT_EQ(viewer->CurrentFile, dir + "/b.htm");
    EXPECT_EQ(viewer->History.Count(), 3);
}

// A results list that says when it is freed.
class WatchedList : public TStringList {
public:
    explicit WatchedList(bool& freed) : freed_(freed) {}
    ~WatchedList() override { freed_ = true; }

private:
    bool& freed_;
};

TEST_F(FollowTest, AHistoryEntrysFormStateIsFreedWhenItIsReplaced) {
    SetSite({{"a.htm", [](PageWriter& page) { page.Text(u"a").End(); }},
             {"b.htm",
              [](PageWriter& page) {
                  page.Form({});
                  page.Input({{symType, "text"}, {symName, "q"}, {symValue, "bee"}});
                  page.EndForm().End();
              }},
             {"c.htm", [](PageWriter& page) { page.Text(u"c").End(); }}});
    Open("a.htm");
    Open("b.htm");
    ASSERT_EQ(viewer->History.Count(), 2);
    // The host went back one page (the library itself never moves in the
    // history); that entry still holds an older state of its forms.
    bool freed = false;
    auto old = std::make_unique<TFreeList<TStringList>>();
    old->Add(std::make_unique<WatchedList>(freed));
    viewer->PositionHistory[1]->SavedFormState = std::move(old);
    viewer->HistoryIndex = 1;
    Open("c.htm");
    EXPECT_TRUE(freed);
    // The entry now describes b as it was left, with its form; the page
    // before it in the history is gone.
    ASSERT_EQ(viewer->History.Count(), 2);
    EXPECT_EQ(viewer->History[0], dir + "/c.htm");
    EXPECT_EQ(viewer->History[1], dir + "/b.htm");
    const auto& state = viewer->PositionHistory[1]->SavedFormState;
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->Count(), 1);
    ASSERT_EQ((*state)[0]->Count(), 1);
    EXPECT_EQ((*state)[0]->Strings(0), "q=bee");
}

} // namespace
} // namespace orvane::test
