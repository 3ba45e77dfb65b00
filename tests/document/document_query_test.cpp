// The document's questions and hover bookkeeping: the hovered link and
// image, SectionAtY, the clamped position lookups, the inline-border ranges
// and the form data.
#include <gtest/gtest.h>

#include <limits>

#include "core/property_set.h"
#include "document_test_support.h"

namespace orvane::test {
namespace {

// Asks a laid-out document what lies at a point, a Y or a text position, and follows the hover
// state those questions change. Hit tests go through HitAt, whose lasting effect is in the
// document: the hovered link run, the active image and the repaints of the panel. Position lookups
// rely on the character indices that layout assigns, so the tests lay out first. The inline-border
// tests add a text of known length, whose source offsets convert by subtracting 1000.
class DocumentQueryTest : public DocumentTest {
protected:
    LinkHitSet HitAt(int32_t y) {
        std::unique_ptr<TUrlTarget> target;
        TImageFormControlObj* control = nullptr;
        std::string title;
        return document->LinkAtPoint(*canvas, 5, y, target, control, title);
    }
    std::vector<bool> HoverOf(std::initializer_list<TFontObj*> runs) {
        std::vector<bool> result;
        for (TFontObj* run : runs) result.push_back(run->IsHover());
        return result;
    }
};

TEST_F(DocumentQueryTest, HoveringOneRunOfALinkHoversEveryRunOfThatLinkOnly) {
    // One link (serial 7) over two text runs and three font runs, then
    // another link (serial 8) in the second run.
    auto* first = AddTo<FakeTextRun>(*document, document.get(), 4);
    TFontObj* a = first->AddLinkRun(7);
    TFontObj* b = first->AddLinkRun(7);
    auto* second = AddTo<FakeTextRun>(*document, document.get(), 4);
    TFontObj* c = second->AddLinkRun(7);
    TFontObj* other = second->AddLinkRun(8);
    // The heights stack the first run at Y 0 to 20 and the second at 20 to 40, so the Y passed to
    // HitAt picks the run.
    first->LaidOutHeight = second->LaidOutHeight = 20;
    AddFixed(*document, 20); // no link: y 40 to 60
    // The fake reports this run as hovered whatever the X. Marking the other runs of the link is
    // left to the document, which has them in LinkFonts.
    first->linkRun = b;
    second->linkRun = other;
    Layout(*document);
    document->SetLinksActive(true);
    CountingPanel& panel = *viewer->panel;

    EXPECT_EQ(HitAt(5), HitLink);
    EXPECT_EQ(document->HoverLinkFont, b);
    // The run c lies in another text run but shares serial 7, so it changes too. All three changes
    // cost one repaint.
    EXPECT_EQ(HoverOf({a, b, c, other}), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(panel.invalidations, 1);

    // Over the same run again: nothing changes, nothing is repainted.
    HitAt(6);
    EXPECT_EQ(panel.invalidations, 1);

    // Onto the other link: the first leaves its hover font.
    HitAt(25);
    EXPECT_EQ(HoverOf({a, b, c, other}), (std::vector<bool>{false, false, false, true}));
    // Leaving one link and entering another is a single change, with one repaint for both.
    EXPECT_EQ(panel.invalidations, 2);

    // Off every link.
    EXPECT_EQ(HitAt(45), 0);
    EXPECT_EQ(document->HoverLinkFont, nullptr);
    EXPECT_EQ(HoverOf({a, b, c, other}), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(panel.invalidations, 3);

    // Without active links the hovered run is still known, its font stays.
    document->SetLinksActive(false);
    // The fake still stores the hovered run, but no font changes, and so no repaint is needed.
    HitAt(5);
    EXPECT_EQ(document->HoverLinkFont, b);
    EXPECT_FALSE(b->IsHover());
    EXPECT_EQ(panel.invalidations, 3);
}

TEST_F(DocumentQueryTest, ClearingTheHoverStateLetsGoOfRunAndImage) {
    auto* run = AddTo<FakeTextRun>(*document, document.get(), 4);
    run->linkRun = run->AddLinkRun(9);
    run->LaidOutHeight = 20;
    Layout(*document);
    document->SetLinksActive(true);
    HitAt(5);
    FakeImage image("i");
    // Set directly, without a hit test, so the state of 0 logged below can only come from
    // ClearHoverState.
    document->ActiveImage = &image;
    const int before = viewer->panel->invalidations;

    document->ClearHoverState();
    EXPECT_EQ(viewer->panel->invalidations, before + 1);
    EXPECT_FALSE(run->linkRun->IsHover());
    EXPECT_EQ(image.states, (std::vector<int>{0}));
    EXPECT_EQ(document->HoverLinkFont, nullptr);
    EXPECT_EQ(document->ActiveImage, nullptr);

    document->ClearHoverState(); // nothing hovered: no repaint
    EXPECT_EQ(viewer->panel->invalidations, before + 1);
}

TEST_F(DocumentQueryTest, TheImageUnderTheMouseTakesOverAndPressedStates) {
    FakeImage image("i");
    FixedElement* e = AddFixed(*document, 20);
    e->onLinkAtPoint = [&](std::unique_ptr<TUrlTarget>&, std::string& title) -> LinkHitSet {
        // The element names its image on each hit test. The second element names none, so moving
        // there must clear the active image and set the old one to state 0.
        document->ActiveImage = &image;
        title = "alt";
        return HitTitle;
    };
    AddFixed(*document, 20);
    Layout(*document);

    EXPECT_EQ(HitAt(5), HitTitle);
    HitAt(6);
    EXPECT_EQ(image.states, (std::vector<int>{1, 1})); // on every call
    document->SetActiveImagePressed(true);
    // State 2 is pressed and 1 is over: releasing the button returns the image to over, because
    // the mouse has not left it.
    EXPECT_EQ(image.HoverState, 2);
    document->SetActiveImagePressed(false);
    EXPECT_EQ(image.HoverState, 1);
    HitAt(25);
    EXPECT_EQ(image.HoverState, 0);
    EXPECT_EQ(document->ActiveImage, nullptr);
    document->SetActiveImagePressed(true); // no image: nothing
    EXPECT_EQ(image.HoverState, 0);
}

TEST_F(DocumentQueryTest, SectionAtYFindsTheLastElementAtOrAboveY) {
    AddFixed(*document, 20);
    AddFixed(*document, 30);
    AddFixed(*document, 10);
    int32_t elementY = -5;
    int32_t index = -5;
    EXPECT_EQ(document->SectionAtY(0, elementY, index), nullptr); // not laid out: no flat list yet
    document->SetScrollTop(0);
    int32_t needed = 0, chars = 0;
    // Called directly because the fixture's Layout starts at Y 0. With a start of 15 the tops are
    // 15, 35 and 65, which leaves room above the first element.
    document->LayoutItems(*canvas, 15, 600, 400, 0, needed, chars);

    // Above the first element the answer is null and both outputs keep their old values, so a
    // caller must check the result before using them.
    EXPECT_EQ(document->SectionAtY(14, elementY, index), nullptr);
    EXPECT_EQ(elementY, -5);
    EXPECT_EQ(index, -5);
    struct Case {
        int32_t y;
        int32_t elementY;
        int32_t index;
    };
    // An element's range includes its top and ends before the next top: 34 still belongs to the
    // first, 35 to the second. Below the last element, which ends at 75, the last one is still the
    // answer.
    for (const Case& c : {Case{15, 15, 0}, Case{34, 15, 0}, Case{35, 35, 1}, Case{64, 35, 1}, Case{65, 65, 2},
                          Case{100000, 65, 2}}) {
        TSectionBase* found = document->SectionAtY(c.y, elementY, index);
        ASSERT_NE(found, nullptr) << c.y;
        EXPECT_EQ(found, document->Items(c.index)) << c.y;
        EXPECT_EQ(elementY, c.elementY) << c.y;
        EXPECT_EQ(index, c.index) << c.y;
    }
}

TEST_F(DocumentQueryTest, ClampedCaretPositionsMoveRightOnlyWhenFound) {
    AddFixed(*document, 20, 5);
    AddFixed(*document, 20, 3);
    Layout(*document);
    ASSERT_EQ(document->CharCount, 8);
    int x = -1, y = -1;
    EXPECT_TRUE(document->CaretPosToPointClamped(canvas.get(), 2, x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
    // Positions 5 to 7 lie in the second element. From 8, the character count, onwards the lookup
    // falls back to 7, where X is 7 - 5 = 2.
    for (int pos : {8, 9, 100000}) {
        // Reset each time, so that a result left from the previous position cannot pass.
        x = y = -1;
        EXPECT_TRUE(document->CaretPosToPointClamped(nullptr, pos, x, y)) << pos;
        EXPECT_EQ(x, 2 + 15) << pos; // the last character, 15 pixels further
        EXPECT_EQ(y, 20) << pos;
    }

    // An empty document places nothing, and X is not moved.
    TSectionList empty(viewer.get());
    Layout(empty);
    x = 40;
    y = 41;
    EXPECT_FALSE(empty.CaretPosToPointClamped(nullptr, 0, x, y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 41);
}

TEST_F(DocumentQueryTest, SourcePositionsClampToTheDocumentsLength) {
    AddFixed(*document, 20, 5);
    AddFixed(*document, 20, 3);
    Layout(*document);
    // Source offset 1006 is position 6, in the second element. An offset that no element knows
    // gives the character count of 8, even when it lies before the text, as 5 does.
    EXPECT_EQ(document->SourceToDocPosClamped(1006, false), 6);
    EXPECT_EQ(document->SourceToDocPosClamped(5, false), 8);
    EXPECT_EQ(document->SourceToDocPosClamped(5000, true), 8);
}

// Holds one element of 50 characters, source offsets 1000 to 1049 for positions 0 to 49. It is
// laid out in SetUp because the ranges convert through the character indices of the layout.
class InlineRangeTest : public DocumentQueryTest {
protected:
    // Source offsets are document indices plus 1000 (FixedElement).
    void SetUp() override {
        DocumentQueryTest::SetUp();
        AddFixed(*document, 20, length);
        Layout(*document);
    }
    int32_t length = 50;
    TProperties outer;
    TProperties inner;
};

TEST_F(InlineRangeTest, RangesConvertToDocumentPositionsOnce) {
    outer.SetPropertyByName("padding-left", "4px");
    outer.SetPropertyByName("padding-right", "10%"); // of 200 pixels
    // The ranges are registered in source order and nest. Each end has to find the start with the
    // same properties, so the inner one closes at 1010 while the outer one stays open.
    document->RegisterInlineBorder(1002, outer, true);
    document->RegisterInlineBorder(1004, inner, true);
    document->RegisterInlineBorder(1010, inner, false);
    document->RegisterInlineBorder(1020, outer, false);
    TInlineList& list = *document->InlineList;
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->PropsID, outer.Serial);
    EXPECT_EQ(list.Items(0)->Box[bxPaddingLeft], 4);
    EXPECT_EQ(list.Items(0)->Box[bxPaddingRight], 20);
    EXPECT_TRUE(list.NeedsConverting);

    // The first question converts the whole list and clears NeedsConverting; the answers after it
    // use the stored positions.
    EXPECT_EQ(list.StartOf(0), 2);
    EXPECT_FALSE(list.NeedsConverting);
    EXPECT_EQ(list.EndOf(0), 20);
    EXPECT_EQ(list.StartOf(1), 4);
    EXPECT_EQ(list.EndOf(1), 10);
    // With two ranges, index 2 is just past the end. It and -1 give the marker value instead of
    // reading outside the list.
    EXPECT_EQ(list.StartOf(2), NoInlinePosition);
    EXPECT_EQ(list.EndOf(-1), NoInlinePosition);

    list.ClearAll();
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.NeedsConverting);
}

TEST_F(InlineRangeTest, AnElementAroundOneObjectCoversThatPosition) {
    document->RegisterInlineBorder(1007, outer, true);
    document->RegisterInlineBorder(1007, outer, false);
    // Start and end share an offset and would both convert to 7, an empty range. The start moves
    // back by one so that one position is covered.
    EXPECT_EQ(document->InlineList->StartOf(0), 6);
    EXPECT_EQ(document->InlineList->EndOf(0), 7);
}

TEST_F(InlineRangeTest, AnElementNeverClosedReachesTheEndEvenInLongSources) {
    // A source of two megabytes: an open range must not end at a fixed
    // offset such as 999999, which is a real character here.
    document->ClearDocument();
    AddFixed(*document, 20, 2000000);
    Layout(*document);
    document->RegisterInlineBorder(1500000, outer, true);
    // Until an end is registered the range holds the largest value, which lies past any source
    // offset.
    EXPECT_EQ(document->InlineList->Items(0)->EndPos, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(document->InlineList->StartOf(0), 1499000);
    // That open end matches no element and so falls back to the character count, here 2000000.
    EXPECT_EQ(document->InlineList->EndOf(0), 2000000);

    // An end that finds no start changes nothing.
    document->RegisterInlineBorder(1600000, inner, false);
    EXPECT_EQ(document->InlineList->EndOf(0), 2000000);
}

TEST_F(DocumentQueryTest, FormDataHasOneListPerForm) {
    EXPECT_EQ(document->CollectFormData(), nullptr);
    ThtmlForm* first = AddForm();
    // The empty string in the middle is left out of the list without ending the control's values,
    // so x=1 still follows. The space and the ampersand stay as they are.
    AddControl(first)->values = {"q=a b&c", "", "x=1"};
    AddControl(first)->values = {"go=Search"};
    // A form without controls still gets a list, an empty one, so the lists keep the same indexes
    // as the forms.
    AddForm();
    auto data = document->CollectFormData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->Count(), 2);
    EXPECT_EQ(data->Items(0)->Text(), "q=a b&c\r\nx=1\r\ngo=Search\r\n");
    EXPECT_EQ(data->Items(1)->Count(), 0);
}

} // namespace
} // namespace orvane::test
