// Cells and the element interface: layout one below the other, floats and
// the cell's height, the default element obligations, adding elements,
// dropping the last automatic bottom margin, block extents and the
// forwarding of hit tests and position questions.
#include <gtest/gtest.h>

#include "document/block_cell.h"
#include "document/cell.h"
#include "document_dump.h"
#include "document_test_support.h"

namespace orvane::test {
namespace {

// Builds small cells from elements whose heights, widths and character counts are set by hand,
// lays them out, and checks the fields, a text dump or the log of calls the elements received.
// LayoutCell comes before hit tests, selection and position questions, because those are forwarded
// by the tops and character positions that layout stores. The elements write their calls to a
// shared log, so a test clears it after layout and then sees just the calls it is about. A few
// tests work without a laid-out cell, on the indent manager, on adding, on margins or on copying.
class CellTest : public DocumentTest {
protected:
    // Both results are reset on each call, so a test may lay out several cells and characters
    // number from 0 again. The width starts at -1 so that an expected 0 shows that layout really
    // wrote it.
    int32_t LayoutCell(TCellBasic& cell, int32_t y = 0, int32_t width = 600) {
        needed = -1;
        chars = 0;
        return cell.LayoutItems(*canvas, y, width, 400, 0, needed, chars);
    }
    // A new dump object has no page ends and no canvas, so the text holds element lines only.
    std::string Dump(const TCellBasic& cell) { return TDocumentDump().Dump(cell); }

    int32_t needed = 0;
    int32_t chars = 0;
};

TEST_F(CellTest, EmptyCellIsZeroHighAndPaintsNothing) {
    TCell cell(document.get());
    EXPECT_EQ(LayoutCell(cell, 40), 0);
    EXPECT_EQ(needed, 0);
    // With no element to paint, the 77 passed in comes back unchanged. The layout above ran at 40,
    // so the answer is not taken from the stored layout position.
    EXPECT_EQ(cell.PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 77, 0, 0), 77);
    // Nothing empties the list of calls in between, so this covers the layout as well as the
    // painting.
    EXPECT_TRUE(context->Calls().empty());
}

TEST_F(CellTest, ElementsStackAndTheCellGrowsToItsLowestFloat) {
    TCell cell(document.get());
    AddFixed(cell, 20, 4, "a");
    AddTo<FloatElement>(cell, document.get(), acLeft, 50, 100);
    AddFixed(cell, 30, 2, "b");

    // Content is 50 high; the float hangs from 20 to 120, so the cell is
    // as tall as the float reaches below its top.
    EXPECT_EQ(LayoutCell(cell, 10), 120);
    // The float takes no height in the flow, so "b" starts at the same 30 where the float hangs,
    // while the float's own bottom is 30 + 100 = 130. It spans no characters either, so the
    // numbering goes on from "a": 0+4, then 4+2.
    EXPECT_EQ(Dump(cell), "FixedElement top=10 height=20 bottom=30 chars=0+4\n"
                          "FloatElement top=30 height=0 bottom=130\n"
                          "FixedElement top=30 height=30 bottom=60 chars=4+2\n");
    EXPECT_EQ(cell.CharCount, 6);
    // The caller's running counter has moved by the same 6 that the cell stores as its own count.
    // This is how whatever follows a cell gets its first position.
    EXPECT_EQ(chars, 6);
    EXPECT_EQ(cell.LayoutY, 10);

    // Without the float the content decides.
    TCell plain(document.get());
    AddFixed(plain, 20);
    AddFixed(plain, 30);
    // The answer is a height, 20 + 30, and does not include the starting 10.
    EXPECT_EQ(LayoutCell(plain, 10), 50);
}

// The float hangs from 20, below the first element, to 20 + 100 = 120, and moves the right edge
// from 600 to 600 - 50 = 550. The top belongs to the float and the bottom does not: 119 is still
// narrowed and 120 is free again.
TEST_F(CellTest, AFloatNarrowsTheLinesOnlyFromItsTopToItsBottom) {
    TCell cell(document.get());
    AddFixed(cell, 20);
    AddTo<FloatElement>(cell, document.get(), acRight, 50, 100);
    LayoutCell(cell);
    const IndentManager& indents = *cell.Indents;
    EXPECT_EQ(indents.RightEdgeAt(19), 600);
    EXPECT_EQ(indents.RightEdgeAt(20), 550);
    EXPECT_EQ(indents.RightEdgeAt(119), 550);
    EXPECT_EQ(indents.RightEdgeAt(120), 600);
    // The cell's own open edges are gone after its layout.
    EXPECT_EQ(indents.L.Count(), 0);
    // The one edge left belongs to the float. It has to outlast the layout, or the questions above
    // would get 600 at every height.
    EXPECT_EQ(indents.R.Count(), 1);
}

// With its spacing the image is 3 + 40 + 3 = 46 wide and 2 + 30 + 2 = 34 high. FloatX is where the
// picture itself starts, inside the spacing, while the registered edge is the outer side: 13 and
// 56 on the left, 557 and 554 on the right.
TEST_F(CellTest, ImageFloatsRegisterWithTheirSpacing) {
    struct Case {
        uint8_t align;
        bool registers;
        int32_t floatX;   // expected FloatX
        int32_t edgeAt20; // the side's edge inside the float
    };
    const Case cases[] = {
        {acLeft, true, 3 + 10, 10 + 46},
        {acRight, true, 600 - 46 + 3, 600 - 46},
        {acBaseline, false, -7, 0},
        {acMiddle, false, -7, 0},
    };
    for (const Case& c : cases) {
        IndentManager indents;
        indents.SetFrame(0, 600);
        // An edge already at 10 shows that a left float goes beside what is there and not at the
        // frame's 0. It is also the single edge counted below for images that do not register.
        indents.AddLeftEdge(10, 0);
        FakeImage image("f");
        image.Align = c.align;
        image.ObjWidth = 40;
        image.ObjHeight = 30;
        image.HSpaceLeft = image.HSpaceRight = 3;
        image.VSpaceTop = image.VSpaceBottom = 2;
        // No case expects -7 from a float, so finding it afterwards proves that an image which is
        // not aligned to a side was left untouched.
        image.FloatX = -7;
        indents.AddImageFloat(20, &image);
        EXPECT_EQ(image.FloatX, c.floatX) << int(c.align);
        if (!c.registers) {
            EXPECT_EQ(indents.L.Count() + indents.R.Count(), 1) << int(c.align);
            continue;
        }
        const bool left = c.align == acLeft;
        // The float is asked for at 20, and its first row is already narrowed.
        EXPECT_EQ(left ? indents.LeftEdgeAt(20) : indents.RightEdgeAt(20), c.edgeAt20);
        // From its top to its top plus the full height with spacing (34).
        EXPECT_EQ(left ? indents.LeftEdgeAt(53) : indents.RightEdgeAt(53), c.edgeAt20);
        // 20 + 34 = 54 is the first row below the float, where the side falls back to the earlier
        // edge at 10 or to the frame's 600.
        EXPECT_EQ(left ? indents.LeftEdgeAt(54) : indents.RightEdgeAt(54), left ? 10 : 600);
        EXPECT_EQ(left ? indents.LeftEdgeAt(19) : indents.RightEdgeAt(19), left ? 10 : 600);
    }
    IndentManager indents;
    // A null image and an alignment that is neither left nor right are both ignored without adding
    // an edge.
    indents.AddImageFloat(0, nullptr);
    indents.AddBlockFloat(0, 10, acBaseline, 10);
    EXPECT_EQ(indents.L.Count() + indents.R.Count(), 0);
}

// Calls the base class's Layout and Paint by qualified name, past the overrides of the element, to
// pin down which fields the default fills in. An element kind that replaces Layout has to keep
// these fields right itself, since painting and position questions read them.
TEST_F(CellTest, DefaultLayoutKeepsEveryObligation) {
    TCell cell(document.get());
    FixedElement* e = AddFixed(cell, 25, 3);
    // Before any layout the top holds a special value, and AnchorY passes it on instead of hiding
    // it.
    EXPECT_EQ(e->LayoutTop, NotLaidOutTop);
    EXPECT_EQ(e->AnchorY(), NotLaidOutTop);

    int32_t charIndex = 7;
    int32_t neededWidth = -1;
    // 321 differs from the 600 passed to the layout, so the check below can tell that the needed
    // width comes from the indent manager.
    cell.Indents->Width = 321;
    const int32_t h =
        e->TSectionBase::Layout(*canvas, 0, 40, 0, 0, 600, 0, 0, *cell.Indents, neededWidth, charIndex);
    EXPECT_EQ(h, 25);
    EXPECT_EQ(e->FirstCharIndex, 7);
    EXPECT_EQ(charIndex, 7); // the default spans nothing
    EXPECT_EQ(e->LayoutTop, 40);
    EXPECT_EQ(e->PaintTop, 40);
    EXPECT_EQ(e->PaintY, 40);
    EXPECT_EQ(e->HangingHeight, 25);
    // Both bottoms are the top plus the height, 40 + 25. They are document positions and not
    // heights.
    EXPECT_EQ(e->ContentBottom, 65);
    EXPECT_EQ(e->PaintBottom, 65);
    EXPECT_EQ(neededWidth, 321);
    EXPECT_EQ(e->AnchorY(), 40);
    // Paint answers with the bottom position, 65, and not with the height of 25.
    EXPECT_EQ(e->TSectionBase::Paint(*canvas, TRect{}, *cell.Indents, 0, 0, 0), 65);
}

// Each figure is a maximum over the elements, not a sum: 700 and not 1000. The minimum and maximum
// are taken separately, so 9 comes from one element and 50 from the other.
TEST_F(CellTest, NeededWidthIsTheWidestElementsAndMinMaxTheLargest) {
    TCell cell(document.get());
    FixedElement* a = AddFixed(cell, 10);
    FixedElement* b = AddFixed(cell, 10);
    a->neededWidthAnswer = 700;
    b->neededWidthAnswer = 300;
    a->minAnswer = 5;
    a->maxAnswer = 50;
    b->minAnswer = 9;
    b->maxAnswer = 40;
    LayoutCell(cell);
    EXPECT_EQ(needed, 700);
    int32_t mn = -1, mx = -1;
    cell.GetMinMaxWidth(*canvas, mn, mx);
    EXPECT_EQ(mn, 9);
    EXPECT_EQ(mx, 50);
}

// Add takes ownership and answers with the element it kept, or null when it refused. An empty run
// is kept only if something still depends on it, such as an anchor or a clear, because dropping it
// would lose that effect.
TEST_F(CellTest, AddFinishesFreshRunsAndRefusesEmptyOnes) {
    TCell cell(document.get());
    EXPECT_EQ(cell.Add(nullptr), nullptr);

    struct Case {
        const char* what;
        int32_t length;
        bool anchor;
        uint8_t clear;
        bool kept;
    };
    const Case cases[] = {
        {"text", 5, false, 0, true},
        {"only white space", 0, false, 0, false},
        {"empty with an anchor", 0, true, 0, true},
        {"empty with clear", 0, false, 3, true},
    };
    for (const Case& c : cases) {
        auto run = std::make_unique<FakeTextRun>(document.get(), c.length);
        run->HasAnchor = c.anchor;
        run->ClearSide = c.clear;
        // A fresh run holds its source offsets even when they came to nothing.
        run->SourcePositions.assign(3, 0);
        // Taken before the move, and read only when Add kept the run, since a refused run does not
        // live on in the cell.
        FakeTextRun* raw = run.get();
        TSectionBase* kept = cell.Add(std::move(run));
        EXPECT_EQ(kept != nullptr, c.kept) << c.what;
        if (kept) {
            EXPECT_EQ(raw->finished, 1) << c.what;
            EXPECT_EQ(raw->CharCount, c.length) << c.what;
            EXPECT_EQ(raw->Document, document.get());
        }
    }
    // Three of the four runs stay; the one with nothing but white space is gone.
    EXPECT_EQ(cell.Count(), 3);
    // Only the run with text took a number.
    EXPECT_EQ(document->SectionCount, 1);

    // A preformatted run stays although it is empty; a run without source
    // offsets (a copy) is not finished again.
    auto pre = std::make_unique<FakePreformatted>(document.get());
    EXPECT_NE(cell.Add(std::move(pre)), nullptr);
    auto copy = std::make_unique<FakeTextRun>(document.get(), 4);
    // Source offsets are what mark a run as fresh. Without them Add must not finish the run, so
    // its character count is set by hand here.
    copy->SourcePositions.clear();
    copy->CharCount = 4;
    FakeTextRun* rawCopy = copy.get();
    cell.Add(std::move(copy));
    EXPECT_EQ(rawCopy->finished, 0);
}

// The document's link fonts and id map hold plain pointers and own nothing. A refused run
// therefore has to be taken out of both, or they would point at freed memory.
TEST_F(CellTest, ARefusedRunLeavesTheLinkFontsAndTheIdMap) {
    TCell cell(document.get());
    auto kept = std::make_unique<FakeTextRun>(document.get(), 3);
    TFontObj* keptLink = kept->AddLinkRun(20);
    cell.Add(std::move(kept));

    auto run = std::make_unique<FakeTextRun>(document.get(), 0);
    run->SourcePositions.assign(2, 0);
    run->AddLinkRun(21);
    run->IdName = "gone";
    // The name is registered before the run is added, so the refusal has an entry to take back.
    document->IDMap->AddEntry("gone", run.get());
    EXPECT_EQ(cell.Add(std::move(run)), nullptr);
    ASSERT_EQ(document->LinkFonts->size(), 1u);
    EXPECT_EQ((*document->LinkFonts)[0], keptLink);
    EXPECT_EQ(document->IDMap->Lookup("gone"), nullptr);

    // A name that a later element took over is not the refused run's to
    // remove.
    auto second = std::make_unique<FakeTextRun>(document.get(), 0);
    second->SourcePositions.assign(1, 0);
    second->IdName = "taken";
    // The map already points "taken" at another element. Add must compare the pointer and not just
    // the name, or it would remove a valid entry.
    document->IDMap->AddEntry("taken", cell.Items(0));
    cell.Add(std::move(second));
    EXPECT_EQ(document->IDMap->Lookup("taken"), cell.Items(0));
    document->IDMap->Remove("taken"); // the cell goes before the document
}

// The search runs from the end of the cell back to the last block that counts and sets its bottom
// margin to 0 if that margin is the default. The answer tells whether a margin was dropped. Text
// after the block does not stop the search.
TEST_F(CellTest, DropLastAutoBottomMargin) {
    enum Shape { TextAfterBlock, FixedMargin, AbsoluteLast, NoBlock, ListItemInner, ListItemInnerFixed };
    struct Case {
        const char* what;
        Shape shape;
        bool result;
    };
    const Case cases[] = {
        {"text after a block", TextAfterBlock, true},
        {"a margin that is not the default", FixedMargin, false},
        {"an absolute last block is passed over", AbsoluteLast, true},
        {"no block at all", NoBlock, false},
        {"a list item answers for its content", ListItemInner, true},
        {"a list item whose content has no default margin", ListItemInnerFixed, false},
    };
    for (const Case& c : cases) {
        TCell cell(document.get());
        // These stay null unless the shape creates the element, and the checks at the end skip
        // whatever is null.
        FakeBlock* block = nullptr;
        FakeBlock* inner = nullptr;
        FakeBlockLI* item = nullptr;
        FakeBlock* absolute = nullptr;
        switch (c.shape) {
        case TextAfterBlock:
        case FixedMargin:
        case AbsoluteLast:
            block = AddTo<FakeBlock>(cell, document.get());
            block->BottomMarginIsDefault = c.shape != FixedMargin;
            block->BoxValues[bxMarginBottom] = 14;
            if (c.shape == AbsoluteLast) {
                absolute = AddTo<FakeBlock>(cell, document.get());
                // A position kind of 1 makes the block absolute. It has a default margin too, so
                // only its position can be the reason it is passed over.
                absolute->PositionKind = 1;
                absolute->BottomMarginIsDefault = true;
                absolute->BoxValues[bxMarginBottom] = 14;
            }
            AddTo<FakeTextRun>(cell, document.get(), 3);
            break;
        case NoBlock: AddTo<FakeTextRun>(cell, document.get(), 3); break;
        case ListItemInner:
        case ListItemInnerFixed:
            item = AddTo<FakeBlockLI>(cell, document.get());
            item->BottomMarginIsDefault = true;
            item->BoxValues[bxMarginBottom] = 14;
            // The inner block goes into the item's own content cell, so the call has to descend
            // one level to find it.
            inner = AddTo<FakeBlock>(*item->ContentCell, document.get());
            inner->BottomMarginIsDefault = c.shape == ListItemInner;
            inner->BoxValues[bxMarginBottom] = 14;
            break;
        }
        EXPECT_EQ(cell.DropLastAutoBottomMargin(), c.result) << c.what;
        if (block) {
            EXPECT_EQ(block->BoxValues[bxMarginBottom], c.shape == FixedMargin ? 14 : 0) << c.what;
        }
        if (absolute) {
            EXPECT_EQ(absolute->BoxValues[bxMarginBottom], 14) << c.what;
        }
        if (item) {
            // The item's own default margin goes to 0 in both shapes, but the answer follows the
            // content. With a fixed inner margin the item ends at 0, the inner block keeps 14 and
            // the result is false.
            EXPECT_EQ(item->BoxValues[bxMarginBottom], 0) << c.what;
            EXPECT_EQ(inner->BoxValues[bxMarginBottom], c.result ? 0 : 14) << c.what;
        }
    }
}

// From 100 the first element reaches 120. The absolute block hangs from there to 420 without
// moving the flow, so the last element also starts at 120 and ends at 130. The content bottom
// follows the flow, and the paint bottom follows the lowest element.
TEST_F(CellTest, BlockCellExtentsLeaveAbsoluteBlocksOutOfTheContent) {
    TBlockCell cell(document.get());
    IndentManager indents;
    indents.SetFrame(0, 600);
    cell.Indents = &indents;
    AddFixed(cell, 20, 2);
    FakeBlock* absolute = AddTo<FakeBlock>(cell, document.get(), 300);
    absolute->PositionKind = 1;
    AddFixed(cell, 10, 3);
    int32_t neededWidth = 0;
    int32_t charIndex = 5;
    cell.LayoutWithExtents(*canvas, 8, 100, 0, 0, 600, 0, 0, neededWidth, charIndex);
    EXPECT_EQ(cell.ContentBottom, 130);
    EXPECT_EQ(cell.PaintBottom, 420);
    EXPECT_EQ(cell.FirstCharIndex, 5);
    // Numbering starts at the caller's 5 and gives 5+2 and 7+3, so the cell spans 5 characters
    // however far into the document it begins.
    EXPECT_EQ(cell.CharCount, 5);
    EXPECT_EQ(TDocumentDump().Dump(cell), "FixedElement top=100 height=20 bottom=120 chars=5+2\n"
                                          "FakeBlock top=120 height=300 bottom=420\n"
                                          "FixedElement top=120 height=10 bottom=130 chars=7+3\n");

    // A block cell gets its indent manager from outside. Laying it out before one is set throws.
    TBlockCell orphan(document.get());
    EXPECT_THROW(orphan.LayoutWithExtents(*canvas, 0, 0, 0, 0, 600, 0, 0, neededWidth, charIndex), Exception);
}

// The elements cover 0 to 20, 20 to 40 and 40 to 60, each without its bottom row. The third would
// answer with a title, so asking it by mistake would show in the result.
TEST_F(CellTest, HitTestsAskOnlyTheElementsUnderThePoint) {
    TCell cell(document.get());
    FixedElement* a = AddFixed(cell, 20, 0, "a");
    FixedElement* b = AddFixed(cell, 20, 0, "b");
    FixedElement* c = AddFixed(cell, 20, 0, "c");
    LayoutCell(cell);
    log.clear();
    b->onLinkAtPoint = [](std::unique_ptr<TUrlTarget>& target, std::string& title) -> LinkHitSet {
        target = std::make_unique<TUrlTarget>();
        target->Url = "b.html";
        title = "B";
        return HitLink | HitTitle;
    };
    c->onLinkAtPoint = [](std::unique_ptr<TUrlTarget>&, std::string&) -> LinkHitSet { return HitTitle; };
    (void)a;

    auto target = std::make_unique<TUrlTarget>();
    // Only a non-null pointer to start from, to see that a miss resets it. It is compared and not
    // used as an object.
    TImageFormControlObj* control = reinterpret_cast<TImageFormControlObj*>(&log);
    std::string title = "kept";
    EXPECT_EQ(cell.LinkAtPoint(*canvas, 0, 5, target, control, title), 0);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(control, nullptr);
    // A miss clears the target and the control but leaves the caller's title as it was.
    EXPECT_EQ(title, "kept");
    EXPECT_EQ(cell.LinkAtPoint(*canvas, 0, 20, target, control, title), HitLink | HitTitle);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Url, "b.html");
    // The log covers both calls. At 20 the first element is not asked again, because its bottom
    // row belongs to the next one.
    EXPECT_EQ(log, (EventLog{"link a", "link b"}));
    // Below everything nothing is asked.
    log.clear();
    EXPECT_EQ(cell.LinkAtPoint(*canvas, 0, 60, target, control, title), 0);
    EXPECT_TRUE(log.empty());
}

// With 5 characters the valid positions are 0 to 4, yet 5 is still passed on to the element, which
// answers false. Beyond that, and below 0, the cell answers false by itself and the log stays
// empty.
TEST_F(CellTest, CharAtPosAsksUpToAndIncludingTheEnd) {
    TCell cell(document.get());
    AddFixed(cell, 10, 5, "a");
    LayoutCell(cell);
    char16_t ch = 0;
    TObject* object = nullptr;
    log.clear();
    EXPECT_FALSE(cell.CharAtPos(5, ch, object));
    EXPECT_EQ(log, (EventLog{"char a 5"}));
    log.clear();
    EXPECT_FALSE(cell.CharAtPos(6, ch, object));
    EXPECT_FALSE(cell.CharAtPos(-1, ch, object));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(cell.CharAtPos(4, ch, object));
    EXPECT_EQ(ch, u'x');
}

// The elements span 0 to 5, 5 to 10, 10 to 15 and 15 to 20. A selection from 5 to 12 only touches
// the end of "a", which does not count, and ends inside "c".
TEST_F(CellTest, SelectionCopiesOnlyTheElementsItReaches) {
    TCell cell(document.get());
    for (const char* name : {"a", "b", "c", "d"}) AddFixed(cell, 10, 5, name);
    LayoutCell(cell);
    log.clear();
    document->SelStart = 5;
    document->SelEnd = 12;
    cell.CopySelectedText();
    EXPECT_EQ(log, (EventLog{"copy b", "copy c"}));
    log.clear();
    // An empty selection lies inside "b" but still copies nothing.
    document->SelStart = document->SelEnd = 7;
    cell.CopySelectedText();
    EXPECT_TRUE(log.empty());
}

TEST_F(CellTest, SourcePositionsAreSearchedInTheAskedDirection) {
    TCell cell(document.get());
    AddFixed(cell, 10, 5);
    AddFixed(cell, 10, 5);
    LayoutCell(cell);
    // Position 7 lies in the second element, after the first one's 5 characters. Both directions
    // have to arrive at it.
    EXPECT_EQ(cell.SourceToDocPos(1007, false), 7);
    EXPECT_EQ(cell.SourceToDocPos(1007, true), 7);
    // -1 means that no element had an answer, for all three kinds of question.
    EXPECT_EQ(cell.SourceToDocPos(5, false), -1);
    EXPECT_EQ(cell.DocToSourcePos(3), -1);
    EXPECT_EQ(cell.FindTextForward(0, u"x", false), -1);
}

// Copying makes new elements and carries over only a few of their fields, among them the height
// and the z-order. A copy has no position yet, so it must be laid out before it is asked about
// positions.
TEST_F(CellTest, ACopiedCellHasCopiesOfItsElements) {
    TCell cell(document.get());
    cell.OwnerTag = "li";
    FixedElement* e = AddFixed(cell, 33);
    e->ZOrderKey = -2;
    e->CharCount = 9;
    TCell copy(document.get(), cell);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_NE(copy.Items(0), e);
    EXPECT_EQ(copy.Items(0)->LaidOutHeight, 33);
    EXPECT_EQ(copy.Items(0)->ZOrderKey, -2);
    EXPECT_EQ(copy.Items(0)->CharCount, 0); // every other field starts empty
    EXPECT_EQ(copy.Items(0)->LayoutTop, NotLaidOutTop);
    EXPECT_EQ(copy.OwnerTag, "li");
    // Each cell has its own indent manager, so laying out the copy does not disturb the floats of
    // the source.
    EXPECT_NE(copy.Indents, cell.Indents);
}

} // namespace
} // namespace orvane::test
