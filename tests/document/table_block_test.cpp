// Table blocks: the width of a table block (natural, percent, pixels, CSS,
// never below the table's minimum), floats with HSPACE and VSPACE, centring
// and right alignment, room beside a float, the HTML border and the
// backgrounds; caption wrappers: width, centring, auto margins, and the
// position, z-index and page-break flags that only the wrapper keeps.
#include <gtest/gtest.h>

#include "document/table_and_caption_block.h"
#include "document/table_block.h"
#include "table_test_support.h"

namespace orvane::test {
namespace {

class TableBlockTest : public TableTest {
protected:
    // A table block with one row of two cells (content minimum 50, maximum
    // 200, no padding): the table's minimum is 106 and its maximum 406.
    TTableBlock* AddTableBlock(TCellBasic& cell, std::vector<TAttr> attrs = {}, CssList css = {},
                               int32_t level = 1) {
        attrs.push_back({symCellpadding, "0"});
        auto props = MakeProps("table", css);
        auto list = MakeAttrs(attrs);
        auto table = std::make_unique<ThtmlTable>(document.get(), props.get(), list.get());
        TCellList* row = AddRow(*table);
        AddCell(*row, 10, 50, 200);
        AddCell(*row, 10, 50, 200);
        auto block =
            std::make_unique<TTableBlock>(document.get(), *props, &cell, std::move(table), list.get(), level);
        TTableBlock* raw = block.get();
        cell.Add(std::move(block));
        return raw;
    }
    // A caption block whose content has the given minimum and maximum.
    std::unique_ptr<TBlock> Caption(int32_t minWidth, int32_t maxWidth, TCellBasic* owner) {
        auto props = MakeProps("caption");
        auto caption = std::make_unique<TBlock>(document.get(), *props, owner, nullptr);
        FixedElement* text = AddFixed(*caption->ContentCell, 20, 0, "caption");
        text->minAnswer = minWidth;
        text->maxAnswer = maxWidth;
        return caption;
    }
    // A table block (made for the wrapper's cell) wrapped with a caption on
    // top, as the reader assembles them.
    TTableAndCaptionBlock* AddCaptioned(std::vector<TAttr> attrs, CssList css, int32_t captionMin,
                                        TTableBlock** inner = nullptr) {
        auto props = MakeProps("table", css);
        auto list = MakeAttrs(attrs);
        TCell scratch(document.get());
        AddTableBlock(scratch, attrs, css);
        std::unique_ptr<TSectionBase> tableBlock = scratch.Extract(0);
        auto* tb = static_cast<TTableBlock*>(tableBlock.get());
        auto wrapper =
            std::make_unique<TTableAndCaptionBlock>(document.get(), *props, document.get(), list.get(), tb);
        wrapper->CaptionOnTop = 1;
        auto caption = Caption(captionMin, captionMin + 100, wrapper->ContentCell.get());
        wrapper->SetCaption(caption.get());
        wrapper->ContentCell->Add(std::move(caption));
        wrapper->ContentCell->Add(std::move(tableBlock));
        tb->OwnerCell = wrapper->ContentCell.get();
        if (inner) *inner = tb;
        TTableAndCaptionBlock* raw = wrapper.get();
        document->Add(std::move(wrapper));
        return raw;
    }
};

TEST_F(TableBlockTest, WidthsOfTableBlocks) {
    struct Case {
        const char* what;
        std::vector<TAttr> attrs;
        CssList css;
        int32_t room;
        int32_t width, marginLeft, marginRight;
    };
    const Case cases[] = {
        {"natural", {}, {}, 600, 406, 0, 0},
        {"natural, narrowed to the room", {}, {}, 300, 300, 0, 0},
        {"natural, never below the minimum", {}, {}, 80, 106, 0, 0},
        {"percent of the room", {{symWidth, "50%"}}, {}, 600, 300, 0, 0},
        {"WIDTH=150% is no width", {{symWidth, "150%"}}, {}, 600, 406, 0, 0},
        {"pixels", {{symWidth, "250"}}, {}, 600, 250, 0, 0},
        {"pixels, never below the minimum", {{symWidth, "50"}}, {}, 600, 106, 0, 0},
        {"CSS pixels replace WIDTH", {{symWidth, "250"}}, {{"width", "320px"}}, 600, 320, 0, 0},
        {"CSS percent replaces WIDTH", {{symWidth, "250"}}, {{"width", "25%"}}, 600, 150, 0, 0},
        {"BORDER takes its width from the box", {{symWidth, "300"}, {symBorder, "2"}}, {}, 600, 296, 0, 0},
        {"centred", {{symAlign, "CENTER"}, {symWidth, "300"}}, {}, 700, 300, 200, 0},
        {"centred by the margins: auto margins count 0",
         {{symWidth, "300"}},
         {{"margin-left", "auto"}, {"margin-right", "auto"}},
         700,
         300,
         0,
         0},
        {"a percent width less the margins", {{symWidth, "50%"}}, {{"margin-left", "20px"}}, 600, 280, 20, 0},
    };
    for (const Case& c : cases) {
        TTableBlock* block = AddTableBlock(*document, c.attrs, c.css);
        LayoutDoc(c.room);
        EXPECT_EQ(block->ContentWidth, c.width) << c.what;
        EXPECT_EQ(block->Table->TableWidth, c.width) << c.what;
        EXPECT_EQ(block->BoxValues[bxMarginLeft], c.marginLeft) << c.what;
        EXPECT_EQ(block->BoxValues[bxMarginRight], c.marginRight) << c.what;
        document->ClearDocument();
    }
}

TEST_F(TableBlockTest, RightAlignmentFromTheReader) {
    TTableBlock* block = AddTableBlock(*document, {{symWidth, "300"}});
    block->Justify = 3;
    LayoutDoc(700);
    EXPECT_EQ(block->BoxValues[bxMarginLeft], 400);
}

// ALIGN=right WIDTH=50% HSPACE=100: the table floats right with margins of
// 40 (HSPACE's limit) and is half the room less them.
TEST_F(TableBlockTest, FloatsTakeHspaceAndVspaceAsMargins) {
    TTableBlock* block = AddTableBlock(
        *document, {{symAlign, "right"}, {symWidth, "50%"}, {symHspace, "100"}, {symVspace, "-8"}});
    AddFixed(*document, 30, 0, "after");
    EXPECT_EQ(block->FloatKind, acRight);
    EXPECT_EQ(block->ZOrderKey, 1);
    EXPECT_EQ(block->HSpace, 40);
    EXPECT_EQ(block->VSpace, 8);
    LayoutDoc(600);
    EXPECT_EQ(block->BoxValues[bxMarginLeft], 40);
    EXPECT_EQ(block->BoxValues[bxMarginRight], 40);
    EXPECT_EQ(block->BoxValues[bxMarginTop], 8);
    EXPECT_EQ(block->BoxValues[bxMarginBottom], 8);
    EXPECT_EQ(block->ContentWidth, 220);
    EXPECT_EQ(block->ContentOffsetX, 600 - 40 - 220);
    EXPECT_EQ(block->LaidOutHeight, 0);
    // The float narrows the room of what follows by its box.
    EXPECT_EQ(document->Indents->RightEdgeAt(10), 600 - 300);

    document->ClearDocument();
    block = AddTableBlock(*document, {{symAlign, "left"}, {symHspace, "12"}});
    LayoutDoc(600);
    EXPECT_EQ(block->FloatKind, acLeft);
    EXPECT_EQ(block->BoxValues[bxMarginLeft], 12);
    EXPECT_EQ(block->ContentOffsetX, 12);
    // CSS float wins over ALIGN.
    document->ClearDocument();
    block = AddTableBlock(*document, {{symAlign, "right"}}, {{"float", "left"}});
    EXPECT_EQ(block->FloatKind, acLeft);
}

TEST_F(TableBlockTest, ATableBesideALeftFloatStartsRightOfIt) {
    AddTo<FloatElement>(*document, document.get(), acLeft, 150, 100);
    TTableBlock* block = AddTableBlock(*document, {{symWidth, "100%"}});
    LayoutDoc(600);
    EXPECT_EQ(block->TableOffsetX, 150);
    EXPECT_EQ(block->ContentWidth, 450);
    Paint(*document);
    EXPECT_EQ(block->Table->PaintX, 150);
}

TEST_F(TableBlockTest, MinimumAndMaximumWidths) {
    TTableBlock* block = AddTableBlock(*document, {{symWidth, "500"}});
    int32_t mn = 0, mx = 0;
    block->GetMinMaxWidth(*canvas, mn, mx);
    EXPECT_EQ(mn, 500);
    EXPECT_EQ(mx, 500);
    block = AddTableBlock(*document, {{symWidth, "40%"}});
    block->GetMinMaxWidth(*canvas, mn, mx);
    EXPECT_EQ(mn, 106);
    EXPECT_EQ(mx, 406);
}

TEST_F(TableBlockTest, BordersAndBackgrounds) {
    TTableBlock* block = AddTableBlock(*document, {{symBorder, "2"}, {symBgcolor, "#00ff00"}});
    EXPECT_TRUE(block->UsesHtmlBorder);
    TColor green = clNone;
    ParseColorText("#00ff00", false, green);
    LayoutDoc();
    EXPECT_EQ(block->BoxValues[bxBorderLeftWidth], 2);
    EXPECT_EQ(block->BoxValues[bxBorderTopStyle], 3);
    EXPECT_TRUE(block->Table->HasBgColor);
    EXPECT_EQ(block->Table->BgColor, green);

    // A CSS border style keeps the CSS border; a CSS colour wins over
    // BGCOLOR; a picture keeps the colour from the cells.
    block = AddTableBlock(*document, {{symBorder, "2"}, {symBgcolor, "#00ff00"}},
                          {{"border-style", "dotted"}, {"background-color", "blue"}});
    EXPECT_FALSE(block->UsesHtmlBorder);
    LayoutDoc();
    EXPECT_EQ(block->BoxValues[bxBackgroundColor], clBlue);
    EXPECT_EQ(block->Table->BgColor, clBlue);

    block = AddTableBlock(*document, {{symBackground, "table.gif"}, {symBgcolor, "red"}});
    ASSERT_NE(block->BackgroundImage(), nullptr);
    LayoutDoc();
    EXPECT_FALSE(block->Table->HasBgColor);
    block = AddTableBlock(*document, {{symBackground, "table.gif"}}, {{"background-image", "url(css.gif)"}});
    ASSERT_NE(block->BackgroundImage(), nullptr);
    EXPECT_EQ(static_cast<FakePicture*>(block->BackgroundImage())->Source(), "css.gif");
}

TEST_F(TableBlockTest, HeightsFromTheAttributeAndNestedPercentages) {
    TTableBlock* block = AddTableBlock(*document, {{symHeight, "200"}});
    LayoutDoc();
    EXPECT_EQ(block->Table->LaidOutHeight, 200);
    document->ClearDocument();
    // A nested table ignores a percentage height.
    block = AddTableBlock(*document, {{symHeight, "50%"}}, {}, 2);
    LayoutDoc(600, 400);
    EXPECT_EQ(block->Table->LaidOutHeight, 14);
    document->ClearDocument();
    block = AddTableBlock(*document, {{symHeight, "50%"}}, {}, 1);
    LayoutDoc(600, 400);
    EXPECT_EQ(block->Table->LaidOutHeight, 200);
}

TEST_F(TableBlockTest, TheHtmlBorderIsARaisedFrameAroundThePaddingBox) {
    AddTableBlock(*document, {{symBorder, "2"}, {symBordercolorlight, "red"}, {symBordercolordark, "blue"}});
    LayoutDoc();
    context->Clear();
    Paint(*document);
    // Two pixels wide just outside the padding box (2 .. 412 across, the
    // cells' borders of 1 widening the table to 410, and 2 .. 18 down):
    // light on the left and top, dark on the right and bottom.
    const TColor light = Colour("red") | PaletteRelative;
    const TColor dark = Colour("blue") | PaletteRelative;
    std::vector<std::string> bands;
    for (const RecordedCall* call : context->Find("Polygon"))
        bands.push_back(call->Args + (call->BrushColor == light  ? " light"
                                      : call->BrushColor == dark ? " dark"
                                                                 : ""));
    EXPECT_EQ(bands,
              (std::vector<std::string>{"0,20 0,0 2,2 2,18 light", "0,0 414,0 412,2 2,2 light",
                                        "414,0 414,20 412,18 412,2 dark", "414,20 0,20 2,18 412,18 dark"}));
}

// --- caption wrappers -------------------------------------------------------

TEST_F(TableBlockTest, ACaptionWiderThanItsTableWidensTheWrapperAndCentresTheTable) {
    TTableBlock* inner = nullptr;
    TTableAndCaptionBlock* wrapper = AddCaptioned({}, {}, 500, &inner);
    LayoutDoc(700);
    EXPECT_EQ(wrapper->ContentWidth, 500);
    EXPECT_EQ(inner->ContentWidth, 406);
    EXPECT_EQ(inner->BoxValues[bxMarginLeft], (500 - 406) / 2);
    // The caption is above the table.
    EXPECT_LT(wrapper->CaptionBlock->LayoutTop, inner->LayoutTop);
    int32_t mn = 0, mx = 0;
    wrapper->GetMinMaxWidth(*canvas, mn, mx);
    EXPECT_EQ(mn, 500);
    EXPECT_EQ(mx, 500); // the caption's maximum is not used
}

// The wrapper asks for the table's width before the table block is laid
// out; the cells still take the table's colour.
TEST_F(TableBlockTest, CellsOfACaptionedTableTakeTheTablesColour) {
    TTableBlock* inner = nullptr;
    AddCaptioned({{symBgcolor, "yellow"}}, {}, 100, &inner);
    LayoutDoc(700);
    const TCellObj& cell = *(*inner->Table->Rows[0])[0];
    EXPECT_TRUE(cell.Content->HasBackground);
    EXPECT_EQ(cell.Content->BackgroundColor, Colour("yellow"));
}

TEST_F(TableBlockTest, AWrapperTreatsAutoMarginsAsZeroBeforeItsAlignment) {
    TTableAndCaptionBlock* wrapper =
        AddCaptioned({{symWidth, "300"}}, {{"margin-left", "auto"}, {"margin-right", "auto"}}, 100);
    LayoutDoc(700);
    EXPECT_EQ(wrapper->BoxValues[bxMarginLeft], 0);
    EXPECT_EQ(wrapper->BoxValues[bxMarginRight], 0);
    EXPECT_EQ(wrapper->ContentWidth, 300);
    document->ClearDocument();

    wrapper = AddCaptioned({{symWidth, "300"}, {symAlign, "center"}},
                           {{"margin-left", "auto"}, {"margin-right", "auto"}}, 100);
    LayoutDoc(700);
    EXPECT_EQ(wrapper->BoxValues[bxMarginLeft], 200);
    EXPECT_EQ(wrapper->TableBlock->BoxValues[bxMarginLeft], 0);
}

TEST_F(TableBlockTest, OnlyTheWrapperKeepsOffsetsZIndexAndPageBreaks) {
    TTableBlock* inner = nullptr;
    TTableAndCaptionBlock* wrapper = AddCaptioned(
        {{symAlign, "left"}},
        {{"position", "relative"}, {"top", "10px"}, {"z-index", "3"}, {"page-break-before", "always"}}, 50,
        &inner);
    EXPECT_EQ(wrapper->PositionKind, posRelative);
    EXPECT_EQ(wrapper->ZOrderKey, 30);
    EXPECT_TRUE(wrapper->BreakBefore);
    EXPECT_EQ(wrapper->FloatKind, acLeft);
    EXPECT_EQ(inner->PositionKind, posStatic);
    EXPECT_EQ(inner->ZOrderKey, 0);
    EXPECT_FALSE(inner->BreakBefore);
    LayoutDoc(700);
    // The table moved down once, by the wrapper's offset: caption 20 high
    // above it.
    EXPECT_EQ(inner->FloatKind, acNone);
    EXPECT_EQ(inner->PaintY, 10 + 20);
    const TCellObj& cell = *(*inner->Table->Rows[0])[0];
    EXPECT_EQ(cell.Content->First()->LayoutTop, 10 + 20 + 2);
}

TEST_F(TableBlockTest, TheTableIdNamesTheTableBlockWithoutACaption) {
    auto props = MakeProps("table");
    auto list = MakeAttrs({{symId, "Prices"}});
    TTableBlock* block = AddTableBlock(*document, {{symId, "Prices"}});
    {
        TTableAndCaptionBlock wrapper(document.get(), *props, document.get(), list.get(), block);
        EXPECT_EQ(wrapper.TableId, "prices");
        EXPECT_EQ(document->IDMap->Lookup("prices"), &wrapper);
        wrapper.RegisterTableId();
        EXPECT_EQ(document->IDMap->Lookup("prices"), block);
    }
    EXPECT_EQ(document->IDMap->Lookup("prices"), block);
    // A wrapper freed while the map still names it leaves no stale entry.
    { TTableAndCaptionBlock wrapper(document.get(), *props, document.get(), list.get(), block); }
    EXPECT_EQ(document->IDMap->Lookup("prices"), block);
}

TEST_F(TableBlockTest, PrintCopiesOfTableBlocksAndWrappers) {
    AddTableBlock(*document, {{symWidth, "300"}, {symAlign, "center"}});
    AddCaptioned({{symWidth, "50%"}}, {}, 500);
    LayoutDoc(700);
    auto copy = TSectionList::CloneForPrinting(*document);
    auto* block = dynamic_cast<TTableBlock*>(copy->Items(0));
    auto* wrapper = dynamic_cast<TTableAndCaptionBlock*>(copy->Items(1));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(block->Table, block->ContentCell->First());
    EXPECT_EQ(block->SpecWidth, 300);
    EXPECT_EQ(block->Justify, 2);
    EXPECT_EQ(wrapper->TableBlock, wrapper->ContentCell->Items(1));
    EXPECT_EQ(wrapper->CaptionBlock, wrapper->ContentCell->Items(0));
    EXPECT_TRUE(wrapper->TableBlock->HasCaption);
    int32_t needed = 0, chars = 0;
    copy->LayoutItems(*canvas, 0, 700, 0, 0, needed, chars);
    EXPECT_EQ(block->ContentWidth, 300);
    EXPECT_EQ(block->BoxValues[bxMarginLeft], 200);
    // (The copy's stand-in caption has lost its widths, so the table
    // alone sets the wrapper's.)
    EXPECT_EQ(wrapper->TableBlock->ContentWidth, 350);
    EXPECT_EQ(wrapper->ContentWidth, 350);
    // Flat list: the table, not its block.
    document->FlatList->clear();
    document->Items(0)->AddToFlatList();
    ASSERT_EQ(document->FlatList->size(), 1u);
    EXPECT_NE(dynamic_cast<ThtmlTable*>(document->FlatList->front()), nullptr);
}

} // namespace
} // namespace orvane::test
