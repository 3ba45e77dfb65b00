// CSS blocks, the box model: construction from the computed properties,
// top-margin collapsing, minimum and maximum widths, width resolution,
// clearance, floats, the list indent, relative and absolute positioning,
// the paint order, display: none, hit tests and print copies.
#include <gtest/gtest.h>

#include "block_test_support.h"
#include "core/attributes.h"
#include "document/block_cell.h"
#include "document/cell.h"
#include "document_dump.h"

namespace orvane::test {
namespace {

using Block = BlockTest;

// ---- construction and collapsing -------------------------------------------

TEST_F(Block, ConstructionTakesTheComputedProperties) {
    // MakeProps takes the tag, the CSS pairs and, last, the class. Tag and class come back joined
    // by a dot in ElemKey, here "div.note". The values differ from what a plain DIV would have, so
    // a property that the constructor failed to carry over would show.
    auto props = MakeProps("div",
                           {{"float", "left"},
                            {"clear", "right"},
                            {"border-style", "dashed"},
                            {"position", "relative"},
                            {"z-index", "3"},
                            {"visibility", "hidden"},
                            {"page-break-before", "always"},
                            {"page-break-inside", "avoid"},
                            {"display", "none"}},
                           "note");
    props->ElemTitle = "tip";
    props->EmPixels = 16;
    props->ExPixels = 8;
    TAttributeList attributes;
    // The ID is given as "Here" and looked up below as "here", so the map has to find it whatever
    // the case it was written in.
    attributes.Add(std::make_unique<TAttribute>(symId, 0, "ID", "Here"));
    TBlock block(document.get(), *props, document.get(), &attributes);

    EXPECT_EQ(block.FloatKind, acLeft);
    EXPECT_EQ(block.ClearKind, clrRight);
    // The border style is kept as a number code, not as an enum value; the print copy test relies
    // on the same coding, with 1 for solid.
    EXPECT_EQ(block.BorderStyleCode, 6); // dashed
    EXPECT_EQ(block.PositionKind, posRelative);
    // The key is ten times the z-index, so 3 gives 30. The gap leaves room for keys in between,
    // such as the 1 of an absolute block or a float at z-index 0.
    EXPECT_EQ(block.ZOrderKey, 30);
    EXPECT_EQ(block.VisibilityKind, visHidden);
    EXPECT_TRUE(block.BreakBefore);
    EXPECT_FALSE(block.BreakAfter);
    EXPECT_TRUE(block.AvoidBreakInside);
    EXPECT_TRUE(block.DisplayNone);
    EXPECT_EQ(block.EmSize, 16);
    EXPECT_EQ(block.ExSize, 8);
    EXPECT_EQ(block.Title, "tip");
    EXPECT_EQ(block.ElemKey, "div.note");
    EXPECT_EQ(block.ContentCell->OwnerTag, "div");
    EXPECT_EQ(block.ContentCell->OwnerBlock, &block);
    // The third constructor argument is the cell that holds the block. It is kept as the owner,
    // whereas the content cell is the block's own and points back to it through OwnerBlock.
    EXPECT_EQ(block.OwnerCell, document.get());
    ASSERT_TRUE(document->IDMap);
    EXPECT_EQ(document->IDMap->Lookup("here"), &block);
    // The map refers to a block that lives on this function's stack. The entry has to go before
    // the function returns, or the map would keep a pointer to a destroyed object.
    document->IDMap->ClearEntries();
}

// The key that sorts the paint order is z-index times ten for a positioned block, and 1 for an
// absolute block at 0 or for a static float. A z-index other than 0 on a positioned block
// outweighs the float: relative, -1 and left gives -10, not 1.
TEST_F(Block, ZOrderKeys) {
    struct Case {
        const char* position;
        const char* zIndex;
        const char* floatSide;
        int32_t key;
    } cases[] = {
        {"static", "5", "none", 0},                                    // z-index only for positioned blocks
        {"relative", "0", "none", 0},                                  // relative z 0 paints with the flow
        {"relative", "-2", "none", -20}, {"absolute", "0", "none", 1}, // absolute z 0 paints after the flow
        {"absolute", "4", "none", 40},   {"static", "0", "right", 1},  // floats paint after the flow
        {"relative", "-1", "left", -10},
    };
    for (const Case& c : cases) {
        auto props =
            MakeProps("div", {{"position", c.position}, {"z-index", c.zIndex}, {"float", c.floatSide}});
        // With neither an owner cell nor attributes the block stands alone, so the key can depend
        // on nothing but the properties.
        TBlock block(document.get(), *props, nullptr, nullptr);
        EXPECT_EQ(block.ZOrderKey, c.key) << c.position << " " << c.zIndex << " " << c.floatSide;
    }
}

TEST_F(Block, TopMarginsCollapseWithThePreviousSibling) {
    // Two positive margins give the larger (20 and 10 give 20), two negative ones the one further
    // below zero (-20 and -5 give -20), and mixed signs are added (20 and -5 give 15, -20 and 5
    // give -15).
    struct Case {
        const char* previousBottom;
        const char* top;
        int32_t collapsed;
    } cases[] = {
        {"20px", "10px", 20},  {"10px", "20px", 20},   {"20px", "-5px", 15},
        {"-20px", "5px", -15}, {"-20px", "-5px", -20}, {"0", "0", 0},
    };
    for (const Case& c : cases) {
        TCell cell(document.get());
        TBlock* previous = AddBlock(cell, "p", {{"margin-bottom", c.previousBottom}});
        // Collapsing happens while the second block is being added, with no layout in between. The
        // order of the two calls therefore matters: the later block looks back at the earlier one.
        TBlock* block = AddBlock(cell, "p", {{"margin-top", c.top}});
        EXPECT_EQ(block->BoxValues[bxMarginTop], c.collapsed) << c.previousBottom << " / " << c.top;
        // The whole gap moves into the later block's top margin and the earlier bottom margin
        // becomes 0. If both kept a share, the space between them would be counted twice.
        EXPECT_EQ(previous->BoxValues[bxMarginBottom], 0);
    }
}

TEST_F(Block, SiblingsThatTakeNoPartInCollapsing) {
    TCell cell(document.get());
    TBlock* before = AddBlock(cell, "p", {{"margin-bottom", "30px"}});
    TBlock* absolute = AddBlock(cell, "div", {{"position", "absolute"}, {"margin-bottom", "50px"}});
    TBlock* hidden = AddBlock(cell, "div", {{"display", "none"}, {"margin-bottom", "40px"}});
    TBlock* block = AddBlock(cell, "p", {{"margin-top", "10px"}});
    // Neither the absolute block nor the one not displayed meets the margin:
    // the block collapses with the one before them.
    EXPECT_EQ(block->BoxValues[bxMarginTop], 30);
    // The search back passes over two siblings and changes the third, so max(30, 10) = 30 moves
    // from there to the new block.
    EXPECT_EQ(before->BoxValues[bxMarginBottom], 0);
    // The skipped blocks keep their own bottom margins. Setting them to 0 as well would be a sign
    // that the search had treated them as partners.
    EXPECT_EQ(absolute->BoxValues[bxMarginBottom], 50);
    EXPECT_EQ(hidden->BoxValues[bxMarginBottom], 40);
}

TEST_F(Block, FirstBlocksAndDefaultMargins) {
    // The first block with the default paragraph margin loses it.
    TCell cell(document.get());
    // "default" is not the same as a length: it stands for the paragraph margin of 14 px, and the
    // block has to remember that it was not set explicitly. That is why the top can be dropped
    // while the bottom stays at 14.
    TBlock* first = AddBlock(cell, "p", {{"margin-top", "default"}, {"margin-bottom", "default"}});
    EXPECT_EQ(first->BoxValues[bxMarginTop], 0);
    EXPECT_EQ(first->BoxValues[bxMarginBottom], 14);
    EXPECT_TRUE(first->BottomMarginIsDefault);

    // A first block with a margin of its own keeps it (the document's cell
    // has no owner tag).
    TCell top(document.get());
    EXPECT_EQ(AddBlock(top, "p", {{"margin-top", "30px"}})->BoxValues[bxMarginTop], 30);

    // The first block of BODY: the body's margin is already above it.
    TCell outer(document.get());
    // What decides the case is the owner tag of the cell the paragraph goes into, so the paragraph
    // must be added to the body's ContentCell and not to the outer cell.
    TBlock* body = AddBlock(outer, "body", {{"margin-top", "8px"}});
    EXPECT_EQ(body->ContentCell->OwnerTag, "body");
    // The body's 8 px are taken off the paragraph's 30, which leaves 22 and makes the distance
    // from the top 30 in total.
    EXPECT_EQ(AddBlock(*body->ContentCell, "p", {{"margin-top", "30px"}})->BoxValues[bxMarginTop], 22);
    TBlock* shallow = AddBlock(outer, "body", {{"margin-top", "40px"}});
    // Here the body's 40 px exceed the paragraph's 30. The difference would be -10, but it stops
    // at 0, so the paragraph is not pulled up into the body's margin.
    EXPECT_EQ(AddBlock(*shallow->ContentCell, "p", {{"margin-top", "30px"}})->BoxValues[bxMarginTop], 0);

    // A percentage is of 400 px whatever the width.
    TCell any(document.get());
    // The element ahead has no margin to collapse with, so the result is the bare percentage: 10%
    // of 400 is 40.
    AddFixed(any, 10);
    EXPECT_EQ(AddBlock(any, "p", {{"margin-top", "10%"}})->BoxValues[bxMarginTop], 40);
}

// A list nested in an item follows the item's text without a gap, so its default top margin
// becomes 0. The paragraph added afterwards shows that this hangs on the block being a list, not
// on the cell belonging to an LI.
TEST_F(Block, NestedListAfterTheTextOfAListItem) {
    TCell outer(document.get());
    TBlock* item = AddBlock(outer, "li");
    AddTo<FakeTextRun>(*item->ContentCell, document.get(), 5);
    TBlock* list = AddBlock(*item->ContentCell, "ul", {{"margin-top", "default"}});
    EXPECT_EQ(list->BoxValues[bxMarginTop], 0);
    // Not a list: the default margin stays.
    TBlock* para = AddBlock(*item->ContentCell, "p", {{"margin-top", "default"}});
    EXPECT_EQ(para->BoxValues[bxMarginTop], 14); // collapsed with the list's 0 bottom
}

// A default margin after a floated table is dropped altogether, and the table's 25 px are not
// taken over either. In the second cell the table is in the flow, and the usual rule gives max(25,
// 14) = 25.
TEST_F(Block, DefaultTopMarginAfterAFloatedTable) {
    TCell cell(document.get());
    AddRoleBlock(cell, TBlockRole::Table, {{"float", "left"}, {"margin-bottom", "25px"}});
    EXPECT_EQ(AddBlock(cell, "p", {{"margin-top", "default"}})->BoxValues[bxMarginTop], 0);
    // A table that does not float collapses like any block.
    TCell other(document.get());
    AddRoleBlock(other, TBlockRole::Table, {{"margin-bottom", "25px"}});
    EXPECT_EQ(AddBlock(other, "p", {{"margin-top", "default"}})->BoxValues[bxMarginTop], 25);
}

TEST_F(Block, AbsoluteAndFloatedBlocksDoNotCollapse) {
    TCell cell(document.get());
    TBlock* previous = AddBlock(cell, "p", {{"margin-bottom", "30px"}});
    TBlock* absolute = AddBlock(cell, "div", {{"position", "absolute"}, {"margin-top", "default"}});
    // The default margin of an absolute block becomes 0 rather than 14, since there is no flow
    // above it from which it would need to keep a distance.
    EXPECT_EQ(absolute->BoxValues[bxMarginTop], 0);
    TBlock* floated = AddBlock(cell, "div", {{"float", "left"}, {"margin-top", "10px"}});
    // A float keeps the margin it was given: 10 stays 10 although the paragraph before it has a
    // bottom margin of 30.
    EXPECT_EQ(floated->BoxValues[bxMarginTop], 10);
    // Neither of the two later blocks has taken the paragraph's bottom margin, so it is still
    // there for a following block in the flow to collapse with.
    EXPECT_EQ(previous->BoxValues[bxMarginBottom], 30);
}

// ---- widths -----------------------------------------------------------------

TEST_F(Block, MinAndMaxWidths) {
    // The content answers 100 and 300, and the block adds its own edges to both. In the second
    // case these are 10 margin + 5 padding + 2 + 2 border = 19, giving 119 and 319.
    struct Case {
        CssList css;
        int32_t min, max;
    };
    const Case cases[] = {
        {{}, 100, 300},
        {{{"margin-left", "10px"},
          {"padding-right", "5px"},
          {"border-style", "solid"},
          {"border-width", "2px"}},
         119,
         319},
        {{{"width", "200px"}}, 200, 200},     // a given width is both
        {{{"width", "50px"}}, 100, 100},      // never below the content
        {{{"width", "50%"}}, 100, 300},       // percentages count 0
        {{{"margin-left", "auto"}}, 100, 300} // auto counts 0
    };
    for (const Case& c : cases) {
        TCell cell(document.get());
        TBlock* block = AddBlock(cell, "div", c.css);
        FixedElement* content = AddFixed(*block->ContentCell, 10);
        content->minAnswer = 100;
        content->maxAnswer = 300;
        // Starting from -1 shows that the call writes both results; a value left alone could not
        // pass for a width of 0.
        int32_t mn = -1, mx = -1;
        block->GetMinMaxWidth(*canvas, mn, mx);
        EXPECT_EQ(mn, c.min);
        EXPECT_EQ(mx, c.max);
    }
    TCell cell(document.get());
    // The given width of 200 must not count when the block is not displayed. Otherwise a hidden
    // block could widen whatever is sized by its content.
    TBlock* none = AddBlock(cell, "div", {{"display", "none"}, {"width", "200px"}});
    int32_t mn = -1, mx = -1;
    none->GetMinMaxWidth(*canvas, mn, mx);
    EXPECT_EQ(mn, 0);
    EXPECT_EQ(mx, 0);
}

TEST_F(Block, WidthResolution) {
    // Left margin, left padding and border, width, right padding and border, and right margin
    // should fill the room, with auto values taking what is left. Centring 300 in 711 leaves 411,
    // halved to 205 on either side. With one auto margin it takes the rest: 600 - 20 - 100 = 480.
    struct Case {
        const char* what;
        CssList css;
        int32_t avail;
        int32_t ml, width, mr;
    };
    const Case cases[] = {
        {"margin: 0 auto centres, the odd pixel lost right",
         {{"margin-left", "auto"}, {"margin-right", "auto"}, {"width", "300px"}},
         711,
         205,
         300,
         205},
        {"auto width between auto margins fills the room",
         {{"margin-left", "auto"}, {"margin-right", "auto"}, {"padding-left", "10px"}},
         600,
         0,
         590,
         0},
        {"over-constrained keeps the right margin",
         {{"margin-left", "10px"}, {"margin-right", "10px"}, {"width", "800px"}},
         500,
         10,
         800,
         10},
        {"auto right margin takes the rest",
         {{"margin-left", "20px"}, {"margin-right", "auto"}, {"width", "100px"}},
         600,
         20,
         100,
         480},
        {"auto left margin takes the rest",
         {{"margin-left", "auto"}, {"margin-right", "50px"}, {"width", "100px"}},
         600,
         450,
         100,
         50},
        {"auto width with one auto margin",
         {{"margin-left", "auto"}, {"margin-right", "30px"}},
         600,
         0,
         570,
         30},
        {"auto width", {{"margin-left", "15px"}}, 600, 15, 585, 0},
        {"never narrower than the content", {{"width", "40px"}}, 600, 0, 100, 0},
        {"percentage width capped at the room",
         {{"width", "150%"}, {"margin-left", "20px"}},
         400,
         20,
         380,
         0},
    };
    for (const Case& c : cases) {
        TCell cell(document.get());
        TBlock* block = AddBlock(cell, "div", c.css);
        // The content's minimum of 100 is the floor for the result: the case with a width of 40 px
        // comes out at 100. The other cases end above it or exactly on it, so the floor does not
        // disturb them.
        AddFixed(*block->ContentCell, 10)->minAnswer = 100;
        IndentManager indents;
        // The resolved margins are written back into BoxValues, where auto has no number until a
        // layout has run. The expectations below can therefore be checked only after this call.
        LayoutAt(*block, 0, 0, c.avail, indents);
        EXPECT_EQ(block->BoxValues[bxMarginLeft], c.ml) << c.what;
        EXPECT_EQ(block->ContentWidth, c.width) << c.what;
        EXPECT_EQ(block->BoxValues[bxMarginRight], c.mr) << c.what;
    }
}

// On the screen a block with an auto width is never narrower than its
// content (the view scrolls); on paper it keeps to the room, so that one
// line wider than the page (a long PRE line) does not widen every block
// around it and have all their lines cut at the margin.
TEST_F(Block, AutoWidthKeepsToTheRoomOnPaper) {
    // The content needs 700 in a room of 600. On the screen the auto width grows to 700; on paper
    // it is 600, or 580 with a 20 px margin. A width of 40 px was asked for explicitly, so it
    // still grows to 700 in print.
    struct Case {
        bool printing;
        CssList css;
        int32_t width;
    };
    const Case cases[] = {
        {false, {}, 700},
        {true, {}, 600},
        {true, {{"margin-left", "20px"}}, 580},
        {true, {{"margin-left", "auto"}, {"margin-right", "auto"}}, 600},
        {true, {{"width", "40px"}}, 700}, // a given width still grows to the content
    };
    for (const Case& c : cases) {
        // Printing is a setting of the document, not of the block, and has to be in place before
        // the layout, which is where the width is chosen.
        document->SetPrinting(c.printing);
        TCell cell(document.get());
        TBlock* outer = AddBlock(cell, "div", c.css);
        // The inner paragraph needs just 50 px itself, so its width shows what the outer block
        // passes down. On paper it must not inherit the 700 of the wide element next to it.
        TBlock* inner = AddBlock(*outer->ContentCell, "p");
        AddFixed(*outer->ContentCell, 10)->minAnswer = 700;
        AddFixed(*inner->ContentCell, 10)->minAnswer = 50;
        IndentManager indents;
        LayoutAt(*outer, 0, 0, 600, indents);
        EXPECT_EQ(outer->ContentWidth, c.width) << c.printing << " " << c.css.size();
        // The paragraph beside the wide element takes the block's width.
        EXPECT_EQ(inner->ContentWidth, c.width) << c.printing << " " << c.css.size();
    }
    document->SetPrinting(false);
}

TEST_F(Block, WidthResolutionOfFloatedAndAbsoluteBlocks) {
    TCell cell(document.get());
    TBlock* floated =
        AddBlock(cell, "div", {{"float", "right"}, {"margin-right", "auto"}, {"width", "100px"}});
    IndentManager indents;
    LayoutAt(*floated, 0, 0, 600, indents);
    // An auto margin on a float counts as 0 and does not take up the remaining 500 px, as it would
    // for a block in the flow.
    EXPECT_EQ(floated->BoxValues[bxMarginRight], 0);
    // Against the right side of the area.
    EXPECT_EQ(floated->ContentOffsetX, 500);

    // An absolute block is as wide as its content's maximum, within the room
    // right of its left offset.
    TBlock* absolute = AddBlock(cell, "div", {{"position", "absolute"}, {"left", "50px"}});
    FixedElement* content = AddFixed(*absolute->ContentCell, 10);
    content->minAnswer = 80;
    content->maxAnswer = 200;
    LayoutAt(*absolute, 0, 0, 600, indents);
    // The room is 600 - 50 = 550, more than the content can use, so the content's maximum of 200
    // decides.
    EXPECT_EQ(absolute->ContentWidth, 200);
    LayoutAt(*absolute, 0, 0, 300, indents);
    // The room is now 300 - 50 = 250, still above the maximum of 200, so the conditional
    // expression comes to 200.
    EXPECT_EQ(absolute->ContentWidth, 250 > 200 ? 200 : 250);
    LayoutAt(*absolute, 0, 0, 150, indents);
    EXPECT_EQ(absolute->ContentWidth, 100); // the room (100) within the content's limits
    content->minAnswer = 120;
    LayoutAt(*absolute, 0, 0, 150, indents);
    // The room is still 100, but the content now needs at least 120. The minimum wins over the
    // room and the block sticks out.
    EXPECT_EQ(absolute->ContentWidth, 120);
}

// ---- layout --------------------------------------------------------------

TEST_F(Block, BoxGeometry) {
    TBlock* block = AddBlock(*document, "div",
                             {{"margin-top", "10px"},
                              {"margin-bottom", "7px"},
                              {"margin-left", "5px"},
                              {"padding", "3px"},
                              {"border-style", "solid"},
                              {"border-width", "2px"}});
    AddFixed(*block->ContentCell, 40, 6, "a");
    // The sum runs from top to bottom: margin, border, padding, content, padding, border, margin,
    // in all 67. No margin is lost at the start or the end of the document.
    EXPECT_EQ(LayoutDocument(), 10 + 2 + 3 + 40 + 3 + 2 + 7);
    EXPECT_EQ(block->PaintY, 0);
    // LayoutTop is the top of the content, not of the box: 10 margin + 2 border + 3 padding = 15.
    // PaintY, in contrast, stays at the margin edge, 0.
    EXPECT_EQ(block->LayoutTop, 15);
    EXPECT_EQ(block->ContentOffsetX, 10);
    // The left margin takes 5, and the borders and padding of both sides take 2 × (2 + 3) = 10,
    // which leaves 585.
    EXPECT_EQ(block->ContentWidth, 600 - 5 - 10);
    // Three bottoms have to be told apart: 55 ends the content (15 + 40), 60 ends the border box
    // (55 + 3 + 2), and 67 also includes the bottom margin.
    EXPECT_EQ(block->ContentBoxBottom, 55);
    EXPECT_EQ(block->ContentBottom, 67);
    EXPECT_EQ(block->PaintBottom, 60);
    // With a positive top margin the painted extent still begins at the margin edge, 0, and not at
    // the border, which is at 10.
    EXPECT_EQ(block->PaintTop, 0);
    EXPECT_EQ(block->LaidOutHeight, 67);
    EXPECT_EQ(block->HangingHeight, 67);
    EXPECT_EQ(block->FirstCharIndex, 0);
    EXPECT_EQ(block->CharCount, 6);
    // The width needed adds the left margin and both sides' borders and padding to 600, so it can
    // exceed the width that was given for the layout.
    EXPECT_EQ(needed, 5 + 10 + 600);
    EXPECT_EQ(TDocumentDump().Dump(*document), "TBlock top=15 height=67 bottom=60 chars=0+6\n"
                                               "  FixedElement top=15 height=40 bottom=55 chars=0+6\n");
    // A negative top margin paints from the margin edge up.
    AddFixed(*document, 10);
    // The first block ends at 67 and the fixed element at 77. The margin of -4 pulls this block up
    // to 73, over the element before it, so its painted extent has to start there too.
    TBlock* raised = AddBlock(*document, "div", {{"margin-top", "-4px"}});
    LayoutDocument();
    EXPECT_EQ(raised->PaintTop, 77 - 4);
    EXPECT_EQ(raised->LayoutTop, 77 - 4);
}

TEST_F(Block, HeightIsAMinimum) {
    TBlock* tall = AddBlock(*document, "div", {{"height", "100px"}});
    AddFixed(*tall->ContentCell, 300);
    TBlock* short_ = AddBlock(*document, "div", {{"height", "100px"}});
    AddFixed(*short_->ContentCell, 50);
    TBlock* percent = AddBlock(*document, "div", {{"height", "50%"}, {"padding-top", "10px"}});
    // The first block grows to its content's 300, the second is filled up from 50 to 100, and the
    // third has no content but 10 padding and 190 height, together 600.
    EXPECT_EQ(LayoutDocument(), 300 + 100 + 10 + 190);
    EXPECT_EQ(tall->LaidOutHeight, 300);
    EXPECT_EQ(short_->LaidOutHeight, 100);
    // Half of the container's 400 less the padding.
    EXPECT_EQ(percent->LaidOutHeight, 200);
}

TEST_F(Block, DisplayNoneTakesNothing) {
    AddFixed(*document, 10, 2, "a");
    TBlock* hidden = AddBlock(*document, "div", {{"display", "none"}});
    AddFixed(*hidden->ContentCell, 40, 5, "inside");
    AddFixed(*document, 10, 3, "b");
    EXPECT_EQ(LayoutDocument(), 20);
    // The hidden block's 5 characters do not count: 2 + 3 = 5 comes from its neighbours. Character
    // positions therefore run on across the hidden block without a gap.
    EXPECT_EQ(chars, 5);
    EXPECT_EQ(hidden->LaidOutHeight, 0);
    EXPECT_EQ(hidden->HangingHeight, 0);
    EXPECT_EQ(hidden->PaintBottom, 0);
    EXPECT_EQ(hidden->ContentBottom, 0);
    EXPECT_EQ(hidden->CharCount, 0);

    log.clear();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    EXPECT_EQ(log, (EventLog{"paint a", "paint b"}));
    // Painting is also asked of the block itself, not only through the document, so the check for
    // display: none must sit in the block's own method. The same goes for the hit tests and the
    // search below.
    EXPECT_EQ(hidden->Paint(*canvas, TRect{0, 0, 800, 600}, *document->Indents, 0, 0, 0), 0);

    std::unique_ptr<TUrlTarget> target;
    TImageFormControlObj* control = nullptr;
    std::string title;
    // The control, title and target are output arguments; the 0 says that no link was found, even
    // though the point lies where the block would have been.
    EXPECT_EQ(hidden->LinkAtPoint(*canvas, 5, 15, target, control, title), 0);
    TObject* object = nullptr;
    int32_t ox = 0, oy = 0;
    EXPECT_FALSE(hidden->ObjectAtPoint(5, 15, object, ox, oy));
    EXPECT_EQ(hidden->FindTextForward(0, u"x", false), -1);
}

TEST_F(Block, ClearanceMovesTheBlockBelowTheFloats) {
    struct Case {
        const char* clear;
        int32_t top;
    } cases[] = {{"both", 200}, {"left", 120}, {"right", 200}, {"none", 0}};
    for (const Case& c : cases) {
        // The document is emptied for each case, or the floats of earlier cases would pile up and
        // push the clearance further down.
        document->ClearDocument();
        AddTo<FloatElement>(*document, document.get(), acLeft, 100, 120);
        AddTo<FloatElement>(*document, document.get(), acRight, 100, 200);
        TBlock* block = AddBlock(*document, "div", {{"clear", c.clear}});
        AddFixed(*block->ContentCell, 30);
        LayoutDocument();
        // The left float reaches down to 120 and the right one to 200. "left" waits for the first,
        // while "both" has to wait for the lower of the two, 200. "none" stays at 0, beside the
        // floats.
        EXPECT_EQ(block->ClearanceAdded, c.top) << c.clear;
        EXPECT_EQ(block->LayoutTop, c.top) << c.clear;
        // Clearance belongs to the block's own height, so "both" gives 200 + 30 = 230. The next
        // block in the flow then starts below it without having to know about the clearance.
        EXPECT_EQ(block->LaidOutHeight, c.top + 30) << c.clear;
    }
}

TEST_F(Block, FloatsRegisterTheirEdges) {
    // A left float: its right margin edge, from its top to the bottom of its
    // painted box.
    TBlock* left =
        AddBlock(*document, "div",
                 {{"float", "left"}, {"width", "100px"}, {"margin-right", "7px"}, {"padding", "4px"}});
    AddFixed(*left->ContentCell, 40);
    // A right float: its box width against the right side.
    TBlock* right =
        AddBlock(*document, "div", {{"float", "right"}, {"width", "50px"}, {"margin-left", "10px"}});
    AddFixed(*right->ContentCell, 20);
    FixedElement* after = AddFixed(*document, 10, 0, "after");
    // The flow itself is only 10 px high, from the last element. The left float hangs down to 4 +
    // 40 + 4 = 48, and the cell must reach that far to contain it.
    EXPECT_EQ(LayoutDocument(), 48); // the cell reaches the lowest float
    // A float adds nothing to the flow, so its height there is 0; how far it really reaches is
    // kept apart in HangingHeight. That is why the element after it still starts at 0.
    EXPECT_EQ(left->LaidOutHeight, 0);
    EXPECT_EQ(left->HangingHeight, 48);
    EXPECT_EQ(after->LayoutTop, 0);

    IndentManager& indents = *document->Indents;
    ASSERT_EQ(indents.L.Count(), 1);
    // The edge that text has to keep clear of includes padding on both sides and the right margin:
    // 4 + 100 + 4 + 7 = 115.
    EXPECT_EQ(indents.L[0]->X, 4 + 100 + 4 + 7);
    EXPECT_EQ(indents.L[0]->Top, 0);
    EXPECT_EQ(indents.L[0]->Bottom, 48);
    EXPECT_EQ(indents.L[0]->Owner, nullptr);
    ASSERT_EQ(indents.R.Count(), 1);
    // The right edge is counted from the left of the area: 600 less 50 width and 10 left margin is
    // 540. The content starts after that margin, at 550.
    EXPECT_EQ(indents.R[0]->X, 600 - 60);
    EXPECT_EQ(indents.R[0]->Bottom, 20);
    EXPECT_EQ(right->ContentOffsetX, 550);

    // A later float sits beside the first one.
    TBlock* second = AddBlock(*document, "div", {{"float", "left"}, {"width", "30px"}});
    // The new float comes after the 10 px element, while the first float reaches down to 48, so
    // they share a band and the new one starts at 115.
    LayoutDocument();
    EXPECT_EQ(second->ContentOffsetX, 115);
}

TEST_F(Block, ABlockCoversTheFloatsHangingBelowIt) {
    TBlock* block = AddBlock(*document, "div");
    AddTo<FloatElement>(*block->ContentCell, document.get(), acLeft, 100, 90);
    AddFixed(*block->ContentCell, 30);
    LayoutDocument();
    // The float inside does not stretch the block in the flow, which stays at its 30 px of
    // content. The 90 px reach of the float is reported separately, for whoever has to cover it.
    EXPECT_EQ(block->LaidOutHeight, 30);
    EXPECT_EQ(block->HangingHeight, 90);
}

TEST_F(Block, ListContentKeeps35PixelsForItsMarkers) {
    // At X 20 without floats: the content starts 35 px from the area's left.
    TBlock* outer = AddBlock(*document, "div", {{"margin-left", "20px"}});
    TBlock* list = AddBlock(*outer->ContentCell, "ul");
    list->IsListBlock = true;
    LayoutDocument();
    // ContentOffsetX is relative to the block's X of 20, while the 35 px count from the area's
    // left edge: 35 - 20 = 15. The width shrinks by the same 15.
    EXPECT_EQ(list->ContentOffsetX, 15);
    EXPECT_EQ(list->ContentWidth, 580 - 15);

    // Beside a left float whose edge is at 100: 135, and 115 px narrower.
    document->ClearDocument();
    AddTo<FloatElement>(*document, document.get(), acLeft, 100, 300);
    outer = AddBlock(*document, "div", {{"margin-left", "20px"}});
    list = AddBlock(*outer->ContentCell, "ul");
    list->IsListBlock = true;
    LayoutDocument();
    // The marker room is added to the float's edge: 100 + 35 = 135. Less the block's X of 20 this
    // is an offset of 115, which also comes off the width of 580.
    EXPECT_EQ(20 + list->ContentOffsetX, 135);
    EXPECT_EQ(list->ContentWidth, 580 - 115);

    // A list whose content already starts far enough in keeps its box.
    document->ClearDocument();
    list = AddBlock(*document, "ol", {{"padding-left", "40px"}});
    list->IsListBlock = true;
    LayoutDocument();
    // The padding of 40 already exceeds 35, so the two are not added: the offset is 40 and not 75.
    EXPECT_EQ(list->ContentOffsetX, 40);
    EXPECT_EQ(list->ContentWidth, 560);
}

TEST_F(Block, RelativePositioningShiftsOnlyThePicture) {
    AddFixed(*document, 50);
    TBlock* block = AddBlock(*document, "div", {{"position", "relative"}, {"top", "10px"}, {"left", "5px"}});
    FixedElement* inside = AddFixed(*block->ContentCell, 30);
    FixedElement* after = AddFixed(*document, 10);
    LayoutDocument();
    EXPECT_EQ(block->TopPos, 10);
    EXPECT_EQ(block->LeftPos, 5);
    // In the flow the block starts at 50, and its offset of 10 moves the content to 60. The shift
    // thus reaches the elements inside the block, not just its own box.
    EXPECT_EQ(inside->LayoutTop, 60);
    // The flow is as if the block were not moved.
    EXPECT_EQ(block->LaidOutHeight, 30);
    // The next element starts at 50 + 30 = 80 although the shifted block is painted down to 90, so
    // the two overlap by 10 px.
    EXPECT_EQ(after->LayoutTop, 80);
    EXPECT_EQ(block->PaintBottom, 90);
}

TEST_F(Block, AbsoluteBlocksTakeNoRoomAndArePlacedFromTheirOrigin) {
    TBlock* relative = AddBlock(*document, "div", {{"position", "relative"}, {"margin-top", "10px"}});
    AddFixed(*relative->ContentCell, 40);
    // The absolute block is added after 40 px of content on purpose: its top has to be counted
    // from the origin of the relative block, not from the place it has in the flow.
    TBlock* absolute =
        AddBlock(*relative->ContentCell, "div",
                 {{"position", "absolute"}, {"top", "20px"}, {"left", "30px"}, {"margin-top", "3px"}});
    FixedElement* inside = AddFixed(*absolute->ContentCell, 300);
    FixedElement* after = AddFixed(*relative->ContentCell, 15);
    LayoutDocument();
    EXPECT_EQ(absolute->LaidOutHeight, 0);
    EXPECT_EQ(absolute->HangingHeight, 0);
    EXPECT_EQ(after->LayoutTop, 50);
    // The relative block's content box is the origin; the tall absolute
    // content does not make its parent taller.
    EXPECT_EQ(inside->LayoutTop, 10 + 20 + 3);
    // 40 + 15 = 55 px of content and the margin of 10 make 65. The 300 px inside the absolute
    // block count neither here nor in its HangingHeight, which is 0.
    EXPECT_EQ(relative->LaidOutHeight, 10 + 55);
    EXPECT_EQ(relative->ContentBoxBottom, 65);
}

TEST_F(Block, AbsoluteDescendantOfARelativeBlockWithClearanceAtLayoutAndPaint) {
    AddTo<FloatElement>(*document, document.get(), acLeft, 100, 70);
    TBlock* relative =
        AddBlock(*document, "div",
                 {{"position", "relative"}, {"clear", "left"}, {"top", "5px"}, {"padding-top", "4px"}});
    TBlock* absolute = AddBlock(*relative->ContentCell, "div", {{"position", "absolute"}, {"top", "20px"}});
    AddFixed(*absolute->ContentCell, 30);
    LayoutDocument();
    ASSERT_EQ(relative->ClearanceAdded, 70);
    // Laid out at the relative block's content box (clearance included) plus
    // its own offset.
    EXPECT_EQ(absolute->LayoutTop, 70 + 4 + 5 + 20);

    document->SetScrollTop(10);
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    // Painted where it was laid out.
    EXPECT_EQ(absolute->BorderRect.Top, absolute->LayoutTop - 10);
}

TEST_F(Block, PaintOrderByZIndex) {
    TBlock* outer = AddBlock(*document, "div");
    const char* keys[] = {"-1", "0", "2", "0", "-3"};
    std::vector<TBlock*> blocks;
    for (const char* z : keys)
        blocks.push_back(AddBlock(*outer->ContentCell, "div", {{"position", "relative"}, {"z-index", z}}));
    FakeTextRun* run = AddTo<FakeTextRun>(*outer->ContentCell, document.get(), 3);
    TBlock* absolute = AddBlock(*outer->ContentCell, "div", {{"position", "absolute"}});
    LayoutDocument();
    // The keys are -30, -10, 0, 0, 0, 1 and 20. Elements with equal keys keep their document
    // order, so blocks 1 and 3 come before the run; the absolute block's key of 1 puts it between
    // the flow and z-index 2.
    const std::vector<TSectionBase*> expected{blocks[4], blocks[0], blocks[1], blocks[3],
                                              run,       absolute,  blocks[2]};
    EXPECT_EQ(outer->DrawOrder, expected);
    EXPECT_EQ(run->OwnerBlock, outer);
    // Built once: a later layout keeps it.
    blocks[1]->ZOrderKey = 100;
    LayoutDocument();
    EXPECT_EQ(outer->DrawOrder, expected);
}

// An element that answers object and caret hits wherever it is asked.
class HitElement : public FixedElement {
public:
    using FixedElement::FixedElement;
    // The coordinates are ignored, so which element answers depends solely on which one the block
    // asks first. The log records that order.
    bool ObjectAtPoint(int32_t, int32_t, TObject*& object, int32_t&, int32_t&) override {
        Log("object " + name);
        object = this;
        return true;
    }
    // The answer can be set per element; -1 means no hit and makes the block go on to the next
    // element below.
    int32_t CaretIndexAtPoint(TCanvas&, int32_t, int32_t, int32_t&, int32_t&, int32_t&, bool&) override {
        Log("caret " + name);
        return caret;
    }
    std::string name;
    int32_t caret = 7;
};

TEST_F(Block, HitTestsAskTheTopmostFirst) {
    TBlock* outer = AddBlock(*document, "div");
    auto* lower = AddTo<HitElement>(*outer->ContentCell, document.get(), 40, 0, "", &log);
    auto* upper = AddTo<HitElement>(*outer->ContentCell, document.get(), 40, 0, "", &log);
    lower->name = "lower";
    upper->name = "upper";
    // The key has to be raised before the first layout, since that is when the paint order is
    // built. "lower" is lower in the document but on top in the picture.
    lower->ZOrderKey = 1; // painted last, so asked first
    LayoutDocument();
    // Make the two overlap.
    lower->PaintBottom = 80;
    upper->PaintTop = 0;

    TObject* object = nullptr;
    int32_t ox = 0, oy = 0;
    log.clear();
    EXPECT_TRUE(outer->ObjectAtPoint(5, 50, object, ox, oy));
    EXPECT_EQ(object, lower);
    // With the top element declining, the caret search has to go on to "upper", whose 7 is the
    // result; the log shows both questions in that order.
    lower->caret = -1;
    int32_t cx = 0, cy = 0, ch = 0;
    bool inText = false;
    EXPECT_EQ(outer->CaretIndexAtPoint(*canvas, 5, 50, cx, cy, ch, inText), 7);
    EXPECT_EQ(log, (EventLog{"object lower", "caret lower", "caret upper"}));
    // Only the elements whose painted extent holds the point are asked.
    log.clear();
    EXPECT_EQ(outer->CaretIndexAtPoint(*canvas, 5, 85, cx, cy, ch, inText), -1);
    EXPECT_TRUE(log.empty());
}

TEST_F(Block, TitleHintOverTheBorderBox) {
    TBlock* outer = AddBlock(*document, "div", {{"margin-left", "100px"}});
    outer->Title = "Block title";
    AddFixed(*outer->ContentCell, 40, 0, "inside");
    LayoutDocument();
    document->SetScrollTop(10);
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, 0, 0, 0, 0);
    // The left edge is the margin of 100, and scrolling by 10 moves the 40 px high box to -10 and
    // 30. The hit tests below use these scrolled coordinates, so the document is painted first.
    EXPECT_EQ(outer->BorderRect, (TRect{100, -10, 600, 30}));

    std::unique_ptr<TUrlTarget> target;
    TImageFormControlObj* control = nullptr;
    std::string title;
    log.clear();
    // The point lies in the box but on no link, so the result is 0. The title is filled in all the
    // same: a hint does not need a link under the pointer.
    EXPECT_EQ(outer->LinkAtPoint(*canvas, 150, 20, target, control, title), 0);
    EXPECT_EQ(title, "Block title");
    EXPECT_EQ(log, (EventLog{"link inside"})); // the answer is the content's
    title.clear();
    // The title was emptied before this call, so an empty string here shows that nothing was
    // written for a point 50 px left of the border.
    outer->LinkAtPoint(*canvas, 50, 20, target, control, title);
    EXPECT_EQ(title, ""); // left of the border box
}

TEST_F(Block, ForwardingToTheContent) {
    TBlock* block = AddBlock(*document, "div");
    AddFixed(*block->ContentCell, 10, 4, "a");
    AddFixed(*block->ContentCell, 10, 3, "b");
    LayoutDocument();
    int32_t x = -1, y = -1;
    EXPECT_TRUE(block->CaretPosToPoint(nullptr, 5, x, y));
    // Position 5 lies in the second element, which starts after the 4 characters of the first. It
    // is therefore character 1 there, at the second element's top of 10.
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(block->SourceToDocPos(1006, false), 6);
    char16_t ch = 0;
    TObject* object = nullptr;
    EXPECT_TRUE(block->CharAtPos(2, ch, object));
    EXPECT_EQ(ch, u'x');
    log.clear();
    // The list and the log are emptied first, so that the two entries come from this one call, in
    // document order.
    document->FlatList->clear();
    block->AddToFlatList();
    EXPECT_EQ(log, (EventLog{"flat a", "flat b"}));
}

TEST_F(Block, PrintCopyOwnsItsContent) {
    // The setting is read when the copy is made, so it has to be on before cloning; the end of the
    // test turns it off and gets a copy without a picture.
    document->PrintBackgrounds = true;
    TBlock* block = AddBlock(*document, "div",
                             {{"margin-left", "12px"},
                              {"float", "left"},
                              {"border-style", "solid"},
                              {"page-break-after", "always"},
                              {"background-image", "url(bg.gif)"},
                              {"background-position", "right 7px"},
                              {"background-repeat", "no-repeat"},
                              {"position", "relative"},
                              {"z-index", "2"}});
    block->IsListBlock = true;
    block->Title = "title";
    AddFixed(*block->ContentCell, 20, 3, "a");
    LayoutDocument();

    auto copy = TSectionList::CloneForPrinting(*document);
    ASSERT_EQ(copy->Count(), 1);
    auto* cloned = dynamic_cast<TBlock*>(copy->Items(0));
    ASSERT_TRUE(cloned);
    EXPECT_NE(cloned->ContentCell.get(), block->ContentCell.get());
    // The copied cell must point back to the copied block. A pointer to the source would tie the
    // copy's layout to a block of another document.
    EXPECT_EQ(cloned->ContentCell->OwnerBlock, cloned);
    EXPECT_EQ(cloned->ContentCell->OwnerTag, "div");
    ASSERT_EQ(cloned->ContentCell->Count(), 1);
    EXPECT_NE(cloned->ContentCell->Items(0), block->ContentCell->Items(0));
    // The children are copied as well and belong to the new list, which is what lets the copy be
    // laid out with settings of its own, such as printing.
    EXPECT_EQ(cloned->ContentCell->Items(0)->Document, copy.get());
    EXPECT_EQ(cloned->BoxValues, block->BoxValues);
    EXPECT_EQ(cloned->BoxVariants, block->BoxVariants);
    EXPECT_EQ(cloned->FloatKind, acLeft);
    EXPECT_EQ(cloned->BorderStyleCode, 1); // solid
    EXPECT_TRUE(cloned->BreakAfter);
    EXPECT_TRUE(cloned->IsListBlock);
    EXPECT_EQ(cloned->PositionKind, posRelative);
    EXPECT_EQ(cloned->ZOrderKey, 20);
    EXPECT_EQ(cloned->LaidOutHeight, block->LaidOutHeight);
    EXPECT_EQ(cloned->ElemKey, "div.");
    // Owner, title and paint order are not carried over. The paint order holds pointers to the
    // source's elements, so it has to start out empty and be built again from the copied ones.
    EXPECT_EQ(cloned->OwnerCell, nullptr);
    EXPECT_EQ(cloned->Title, "");
    EXPECT_TRUE(cloned->DrawOrder.empty());
    ASSERT_TRUE(cloned->BackgroundImage());
    EXPECT_TRUE(dynamic_cast<FakePicture&>(*cloned->BackgroundImage()).IsCopy);
    // The picture's placement comes along with it.
    ASSERT_TRUE(block->Background);
    EXPECT_EQ(block->Background->Placement[0].Kind, BackgroundPosition::kRight);
    EXPECT_FALSE(block->Background->Placement[0].Repeat);
    EXPECT_EQ(block->Background->Placement[1].Value, 7);
    for (int axis : {0, 1}) {
        const BackgroundPosition& own = block->Background->Placement[axis];
        const BackgroundPosition& copied = cloned->Background->Placement[axis];
        EXPECT_EQ(copied.Kind, own.Kind) << axis;
        EXPECT_EQ(copied.Value, own.Value) << axis;
        EXPECT_EQ(copied.Repeat, own.Repeat) << axis;
        EXPECT_EQ(copied.Fixed, own.Fixed) << axis;
    }

    // Laying the copy out leaves the source alone.
    copy->SetPrinting(true);
    int32_t n = 0, c = 0;
    // The copy gets 300 px where the source was laid out in the document's 600. If both shared
    // their content cell or values, this layout would change the source and the widths would come
    // out equal.
    copy->LayoutItems(*canvas, 0, 300, 400, 0, n, c);
    EXPECT_NE(cloned->ContentWidth, block->ContentWidth);

    // Without printed backgrounds the copy has no picture.
    document->PrintBackgrounds = false;
    auto plain = TSectionList::CloneForPrinting(*document);
    EXPECT_FALSE(dynamic_cast<TBlock*>(plain->Items(0))->BackgroundImage());
    EXPECT_FALSE(dynamic_cast<TBlock*>(plain->Items(0))->Background) << "nor a record for one";
}

// A block without a background picture or a title (most blocks) has no
// record for them, and neither has its copy; both lay out and paint.
TEST_F(Block, ABlockWithoutRareValuesHasNoRecordOfThemAndPaintsLikeAnyOther) {
    document->PrintBackgrounds = true;
    TBlock* block = AddBlock(*document, "div", {{"background-color", "#ff0000"}, {"border-style", "solid"}});
    AddFixed(*block->ContentCell, 20, 3, "a");
    EXPECT_FALSE(block->Background);
    EXPECT_TRUE(block->Title.empty());
    EXPECT_EQ(block->Title.str(), "");
    // The source is laid out in 300 px, the same room that the copy gets below, so the two widths
    // can be compared at the end.
    LayoutDocument(300);
    auto copy = TSectionList::CloneForPrinting(*document);
    auto* cloned = dynamic_cast<TBlock*>(copy->Items(0));
    ASSERT_TRUE(cloned);
    EXPECT_FALSE(cloned->Background);
    copy->SetPrinting(true);
    int32_t n = 0, c = 0;
    copy->LayoutItems(*canvas, 0, 300, 400, 0, n, c);
    // A background colour and a border are painted here, which must work with Background being
    // null and must not create the record on the way.
    copy->PaintItems(*canvas, TRect{0, 0, 300, 400}, 300, 0, 0, 0, 0);
    EXPECT_FALSE(cloned->Background) << "painting a colour needs no picture record";
    EXPECT_EQ(cloned->ContentWidth, block->ContentWidth);
}

TEST_F(Block, BackgroundPictureIsFetchedAtLayout) {
    document->ShowImages = true;
    // The outcome for this name is fixed before the blocks are built; bg.gif has no entry and so
    // gets the fake's standard behaviour.
    pictures.States["missing.gif"] = TPictureAccess::TFetchState::Failed;
    TBlock* shown = AddBlock(*document, "div", {{"background-image", "url(bg.gif)"}});
    TBlock* failed = AddBlock(*document, "div", {{"background-image", "url(missing.gif)"}});
    TBlock* body = AddRoleBlock(*document, TBlockRole::Body, {{"background-image", "url(body.gif)"}});
    ASSERT_TRUE(shown->BackgroundImage());
    ASSERT_TRUE(failed->BackgroundImage());
    // A block with the body role does not hold the picture itself, and so it does not appear among
    // the size requests below either.
    EXPECT_FALSE(body->BackgroundImage());
    // What was logged while the blocks were built is thrown away, so the expected entries stem
    // from the layout alone.
    log.clear();
    LayoutDocument();
    // Width basis 0, height basis 100, no font run.
    EXPECT_EQ(log, (EventLog{"size bg.gif doc=yes font=none basis=0,100",
                             "size missing.gif doc=yes font=none basis=0,100"}));
    ASSERT_TRUE(shown->BackgroundImage());
    EXPECT_TRUE(dynamic_cast<FakePicture&>(*shown->BackgroundImage()).Settled);
    EXPECT_TRUE(shown->Background->Pending);
    EXPECT_FALSE(failed->BackgroundImage()); // the error picture is dropped
    // A failed fetch ends the wait: the picture is gone and Pending is cleared, while the record
    // itself stays. For bg.gif the picture is kept and Pending remains set.
    EXPECT_FALSE(failed->Background->Pending);

    // Without images shown nothing is fetched.
    document->ShowImages = false;
    log.clear();
    LayoutDocument();
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace orvane::test
