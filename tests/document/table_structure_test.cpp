// Table structure: TABLE, TR and TD attributes and CSS with their clamps,
// the colour precedence of cells, rows and tables, the normalized span grid
// (as small pictures), and print copies.
#include <gtest/gtest.h>

#include "table_test_support.h"

namespace orvane::test {
namespace {

// A property set with CSS values given by rules.
struct Css {
    // Takes the pairs straight from braces and hands them to the vector constructor, so both forms
    // fill props the same way.
    Css(std::initializer_list<std::pair<const char*, const char*>> values)
        : Css(std::vector<std::pair<const char*, const char*>>(values)) {}
    explicit Css(const std::vector<std::pair<const char*, const char*>>& values) {
        for (const auto& [name, value] : values) {
            props.SetPropertyByName(name, value);
            int index = 0;
            // The value and its by-rule mark are set separately: a name that LookupPropertyIndex
            // does not resolve still goes to SetPropertyByName but gets no mark here.
            if (LookupPropertyIndex(name, index)) props.SetByRule[static_cast<size_t>(index)] = true;
        }
    }
    TProperties props;
};

class TableStructureTest : public TableTest {};

// Each case gives one attribute list and the four table fields expected from it. BORDER without a
// value counts as 1, although MakeAttrs gives the empty text the number 0. Values past a maximum
// are cut to it (BORDER 250 becomes 100, CELLPADDING 70 becomes 50, CELLSPACING 99 becomes 40).
// CELLSPACING accepts -1, while -2 leaves the default 2. A repeated BORDER takes the later value,
// 7 after 5.
TEST_F(TableStructureTest, TableAttributesAreTakenInOrderAndClamped) {
    struct Case {
        std::vector<TAttr> attrs;
        bool collapse;
        // With collapsed borders the spacing is -1 whatever the attribute says: CELLSPACING=10 has
        // no effect in that case.
        int32_t border, padding, spacing;
    };
    const Case cases[] = {
        {{}, false, 0, 1, 2},
        {{{symBorder, ""}}, false, 1, 1, 2},
        {{{symBorder, "250"}}, false, 100, 1, 2},
        {{{symBorder, "-3"}}, false, 0, 1, 2},
        {{{symCellpadding, "-1"}}, false, 0, 1, 2},
        {{{symCellpadding, "70"}}, false, 0, 50, 2},
        {{{symCellpadding, "0"}}, false, 0, 0, 2},
        {{{symCellspacing, "-1"}}, false, 0, 1, -1},
        {{{symCellspacing, "-2"}}, false, 0, 1, 2},
        {{{symCellspacing, "99"}}, false, 0, 1, 40},
        {{{symCellspacing, "10"}}, true, 0, 1, -1},
        {{{symBorder, "5"}, {symBorder, "7"}}, false, 7, 1, 2},
    };
    for (const Case& c : cases) {
        Css css{{"border-collapse", c.collapse ? "collapse" : "separate"}};
        // NewTable keeps just one pending table, so this call destroys the table of the previous
        // round; a pointer from an earlier call must not be used after it.
        ThtmlTable* table = NewTable(c.attrs, &css.props);
        EXPECT_EQ(table->BorderWidth, c.border);
        EXPECT_EQ(table->CellPadding, c.padding);
        EXPECT_EQ(table->CellSpacing, c.spacing);
    }
}

// BORDERCOLOR sets both the light and the dark colour, so its place among the attributes decides
// whether a separate dark colour survives.
TEST_F(TableStructureTest, BorderColoursFollowAttributeOrder) {
    ThtmlTable* table = NewTable({{symBordercolor, "red"}, {symBordercolordark, "blue"}});
    EXPECT_EQ(table->BorderColorLight, Colour("red"));
    EXPECT_EQ(table->BorderColorDark, Colour("blue"));
    // Here BORDERCOLOR comes last and overwrites the blue that BORDERCOLORDARK has just set, so
    // both sides end up red.
    table = NewTable({{symBordercolordark, "blue"}, {symBordercolor, "red"}});
    EXPECT_EQ(table->BorderColorLight, Colour("red"));
    EXPECT_EQ(table->BorderColorDark, Colour("red"));
    // A colour that does not parse leaves the default.
    table = NewTable({{symBordercolorlight, "no such colour"}, {symBordercolor, "neither"}});
    EXPECT_EQ(table->BorderColorLight, clBtnHighlight);
    EXPECT_EQ(table->BorderColorDark, clBtnShadow);
}

// Builds cells directly, without a row, so that no row height or column specification can change
// the sizes. Out-of-range percentages differ by direction: WIDTH=150% is dropped and leaves 0,
// while HEIGHT=150% is cut to 100. Spans are held to 1 to 1000 columns and 1 to 65534 rows, with 0
// and negative values giving 1.
TEST_F(TableStructureTest, CellSizesFromAttributesAndCss) {
    struct Case {
        const char* what;
        std::vector<TAttr> attrs;
        std::vector<std::pair<const char*, const char*>> css;
        // Pixels, or tenths of a percent when percent is true: WIDTH=20% gives 200 and CSS 40%
        // gives 400.
        int32_t specWidth;
        bool percent;
        // Heights keep pixels and percentages in two fields, and the percentage is in whole
        // percent, unlike the width. A negative pixel height passes through unchanged (-5), and a
        // CSS percentage height sets neither field.
        int32_t specHeight, heightPercent, colSpan, rowSpan;
    };
    const Case cases[] = {
        {"WIDTH=150%", {{symWidth, "150%"}}, {}, 0, false, 0, 0, 1, 1},
        {"WIDTH=100%", {{symWidth, "100%"}}, {}, 1000, true, 0, 0, 1, 1},
        {"WIDTH=0%", {{symWidth, "0%"}}, {}, 0, false, 0, 0, 1, 1},
        {"WIDTH=80", {{symWidth, "80"}}, {}, 80, false, 0, 0, 1, 1},
        {"WIDTH=-4", {{symWidth, "-4"}}, {}, 0, false, 0, 0, 1, 1},
        {"css 100% keeps WIDTH=20%", {{symWidth, "20%"}}, {{"width", "100%"}}, 200, true, 0, 0, 1, 1},
        {"css 40% replaces WIDTH=80", {{symWidth, "80"}}, {{"width", "40%"}}, 400, true, 0, 0, 1, 1},
        {"css 40px replaces WIDTH=20%", {{symWidth, "20%"}}, {{"width", "40px"}}, 40, false, 0, 0, 1, 1},
        {"HEIGHT=150%", {{symHeight, "150%"}}, {}, 0, false, 0, 100, 1, 1},
        {"HEIGHT=-5", {{symHeight, "-5"}}, {}, 0, false, -5, 0, 1, 1},
        {"css height 50%", {}, {{"height", "50%"}}, 0, false, 0, 0, 1, 1},
        {"css height 30px over HEIGHT=10", {{symHeight, "10"}}, {{"height", "30px"}}, 0, false, 30, 0, 1, 1},
        {"COLSPAN=1", {{symColspan, "1"}}, {}, 0, false, 0, 0, 1, 1},
        {"COLSPAN=0", {{symColspan, "0"}}, {}, 0, false, 0, 0, 1, 1},
        {"COLSPAN=5000", {{symColspan, "5000"}}, {}, 0, false, 0, 0, 1000, 1},
        {"ROWSPAN=99999", {{symRowspan, "99999"}}, {}, 0, false, 0, 0, 1, 65534},
        {"ROWSPAN=-2", {{symRowspan, "-2"}}, {}, 0, false, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Css css(c.css);
        // The attribute list is a temporary that is destroyed at the end of this declaration, so
        // the checks below also need the cell to have taken its values during construction.
        const TCellObj cell(document.get(), &css.props, MakeAttrs(c.attrs).get(), 2);
        EXPECT_EQ(cell.SpecWidth, c.specWidth) << c.what;
        EXPECT_EQ(cell.WidthIsPercent, c.percent) << c.what;
        EXPECT_EQ(cell.SpecHeight, c.specHeight) << c.what;
        EXPECT_EQ(cell.SpecHeightPercent, c.heightPercent) << c.what;
        EXPECT_EQ(cell.ColSpan, c.colSpan) << c.what;
        EXPECT_EQ(cell.RowSpan, c.rowSpan) << c.what;
    }
}

// The cell is given 3 as the reader's alignment, so an expected 3 means that the CSS value left it
// alone. text-top counts as top.
TEST_F(TableStructureTest, VerticalAlignReplacesTheReadersOnlyForTopMiddleAndBottom) {
    const std::pair<const char*, uint8_t> cases[] = {
        {"top", 1}, {"text-top", 1}, {"middle", 2}, {"bottom", 4}, {"baseline", 3}, {"super", 3}, {"sub", 3},
    };
    for (const auto& [value, expected] : cases) {
        Css css{{"vertical-align", value}};
        // There are no attributes here: the constructor has to accept a null list.
        const TCellObj cell(document.get(), &css.props, nullptr, 3);
        EXPECT_EQ(cell.VAlign, expected) << value;
    }
}

// The row height acts as a minimum that is applied when a cell is appended, with no Normalize
// needed. Pixels are compared with pixels and percentages with percentages.
TEST_F(TableStructureTest, RowHeightReachesTheCellsAppendedToIt) {
    ThtmlTable* table = NewTable();
    TCellList* row = AddRow(*table, {{symHeight, "40"}});
    // The larger value wins: 20 is raised to the row's 40, while the 60 of the next cell stays.
    EXPECT_EQ(AddCell(*row, 0, 0, 0, {{symHeight, "20"}})->SpecHeight, 40);
    EXPECT_EQ(AddCell(*row, 0, 0, 0, {{symHeight, "60"}})->SpecHeight, 60);
    // A percentage does not compete with the row's pixels, so this cell ends with both: 50 percent
    // of its own and 40 pixels from the row.
    TCellObj* percentCell = AddCell(*row, 0, 0, 0, {{symHeight, "50%"}});
    EXPECT_EQ(percentCell->SpecHeight, 40);
    EXPECT_EQ(percentCell->SpecHeightPercent, 50);

    row = AddRow(*table, {{symHeight, "30%"}});
    EXPECT_EQ(AddCell(*row, 0, 0, 0, {{symHeight, "50%"}})->SpecHeightPercent, 50);
    // The same rule in percent: 10 is raised to the row's 30, while the 50 above stays.
    EXPECT_EQ(AddCell(*row, 0, 0, 0, {{symHeight, "10%"}})->SpecHeightPercent, 30);
    EXPECT_EQ(AddCell(*row, 0, 0, 0, {{symHeight, "12"}})->SpecHeight, 12);
}

// The flags gather over the cells of a row: the second cell asks for no break before, yet must not
// clear the flag that the first one set.
TEST_F(TableStructureTest, PageBreakFlagsOfCellsReachTheirRow) {
    ThtmlTable* table = NewTable();
    Css before{{"page-break-before", "always"}};
    Css avoid{{"page-break-inside", "avoid"}};
    TCellList* row = AddRow(*table);
    AddCell(*row, 0, 0, 0, {}, &before.props);
    AddCell(*row, 0, 0, 0, {}, &avoid.props);
    EXPECT_TRUE(row->BreakBefore);
    EXPECT_TRUE(row->KeepIntact);
    EXPECT_FALSE(row->BreakAfter);
}

// Each case leaves out one more source of colour, so the next in line has to show. A BGCOLOR that
// does not parse counts as absent and lets the row's colour through.
TEST_F(TableStructureTest, ColourPrecedenceIsCellCssThenBgcolorThenRowThenTable) {
    struct Case {
        const char* what;
        const char* cellAttr;
        const char* cellCss;
        const char* rowAttr;
        const char* tableColour;
        const char* expected;
    };
    const Case cases[] = {
        {"cell CSS over all", "#00ff00", "blue", "#ff0000", "yellow", "blue"},
        {"cell BGCOLOR over row", "#00ff00", nullptr, "#ff0000", "yellow", "#00ff00"},
        {"row over table", nullptr, nullptr, "#ff0000", "yellow", "#ff0000"},
        {"table alone", nullptr, nullptr, nullptr, "yellow", "yellow"},
        {"bad BGCOLOR falls to the row", "not a colour", nullptr, "#ff0000", nullptr, "#ff0000"},
        {"none at all", nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ThtmlTable* table = NewTable();
        // The colour is written to the table's fields directly, so this test does not depend on
        // how the table's own attributes or CSS are read.
        if (c.tableColour) {
            table->HasBgColor = true;
            table->BgColor = Colour(c.tableColour);
        }
        std::vector<TAttr> rowAttrs;
        if (c.rowAttr) rowAttrs.push_back({symBgcolor, c.rowAttr});
        TCellList* row = AddRow(*table, rowAttrs);
        std::vector<TAttr> cellAttrs;
        if (c.cellAttr) cellAttrs.push_back({symBgcolor, c.cellAttr});
        Css css(c.cellCss ? std::vector<std::pair<const char*, const char*>>{{"background-color", c.cellCss}}
                          : std::vector<std::pair<const char*, const char*>>{});
        TCellObj* cell = AddCell(*row, 0, 0, 0, cellAttrs, &css.props);
        // The colours are checked after Normalize, on the cell's content, which is where the
        // winning colour has to end up.
        table->Normalize();
        // A null expected colour means that the content must have no background at all, not merely
        // a default one.
        EXPECT_EQ(cell->Content->HasBackground, c.expected != nullptr) << c.what;
        if (c.expected) {
            EXPECT_EQ(cell->Content->BackgroundColor, Colour(c.expected)) << c.what;
        }
    }
}

// The table's BORDER and CELLPADDING fill in what a cell's own CSS leaves open. Padding is settled
// side by side, so one cell can mix its own padding with the table's.
TEST_F(TableStructureTest, TableBorderGivesCellsOnePixelBordersUnlessTheyHaveCss) {
    ThtmlTable* table = NewTable({{symBorder, "1"}, {symCellpadding, "4"}});
    TCellList* row = AddRow(*table);
    TCellObj* plain = AddCell(*row);
    Css css{{"border-style", "solid"},      {"border-top-width", "3px"},  {"border-right-width", "3px"},
            {"border-bottom-width", "3px"}, {"border-left-width", "3px"}, {"padding-left", "7px"}};
    TCellObj* styled = AddCell(*row, 0, 0, 0, {}, &css.props);
    table->Normalize();
    EXPECT_EQ(plain->Border.Left, 1);
    EXPECT_EQ(plain->Border.Bottom, 1);
    // Padding and border of both sides added up: 4 + 4 for the padding and 1 + 1 for the border
    // give 10.
    EXPECT_EQ(plain->HorzExtra, 2 * 4 + 2);
    EXPECT_EQ(plain->VertExtra, 2 * 4 + 2);
    EXPECT_TRUE(styled->HasCssBorder);
    EXPECT_EQ(styled->Border.Left, 3);
    EXPECT_EQ(styled->Padding.Left, 7);
    EXPECT_EQ(styled->Padding.Right, 4); // unset: the table's
    // Left padding 7 from CSS, two borders of 3 and right padding 4 from the table give 17.
    EXPECT_EQ(styled->HorzExtra, 7 + 3 + 3 + 4);
}

// --- the normalized grid ----------------------------------------------------

class GridTest : public TableTest {
protected:
    // Builds rows of cells given as "A B2 C*2": a letter, then an optional
    // column span digit, then an optional "*" and row span digit.
    ThtmlTable* Grid(const std::vector<std::string>& rows) {
        ThtmlTable* table = NewTable();
        for (const std::string& text : rows) {
            TCellList* row = AddRow(*table);
            size_t i = 0;
            while (i < text.size()) {
                if (text[i] == ' ') {
                    ++i;
                    continue;
                }
                // Whatever character stands here becomes the name, so a cell must start with its
                // letter; a leading digit would be taken as the name and not as a span.
                const char letter = text[i++];
                std::string colspan, rowspan;
                while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) colspan += text[i++];
                if (i < text.size() && text[i] == '*') {
                    ++i;
                    while (i < text.size() && isdigit(static_cast<unsigned char>(text[i])))
                        rowspan += text[i++];
                }
                std::vector<TAttr> attrs;
                // A span that is not written adds no attribute, so the cell's own default is
                // tested and not an explicit 1.
                if (!colspan.empty()) attrs.push_back({symColspan, colspan});
                if (!rowspan.empty()) attrs.push_back({symRowspan, rowspan});
                // Names are kept by cell address, so a cell has to be named before Normalize mixes
                // the fillers in among the real cells.
                picture.Name(AddCell(*row, 0, 0, 0, attrs), letter);
            }
        }
        table->Normalize();
        return table;
    }
    // Shared by all grids of one test. A later cell may reuse the address of a destroyed one, but
    // naming it replaces the old letter, and fillers are drawn without looking at the names.
    GridPicture picture;
};

TEST_F(GridTest, SpansBecomeFillers) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        const char* grid;
        int32_t columns;
    };
    // To trace the nested case: A covers column 0 of three rows and B columns 1 and 2 of the
    // first. C lands in column 1 and reaches down one row, so D and E are pushed to columns 2 and
    // 3. That makes four columns, though no row has more than two cells of its own.
    const Case cases[] = {
        {"a column span of three", {"A3"}, "A--\n", 3},
        {"a row span cut to the rows left, fillers bring the short row to its column",
         {"A B C", "D E F*5", ""},
         "ABC\n"
         "DEF\n"
         "|||\n",
         3},
        {"a row span over a row of one cell", {"A B", "C D*5", "E"}, "AB\nCD\nE|\n", 2},
        {"spans both ways cover their block", {"A2*2 B", "C"}, "A-B\n||C\n", 3},
        {"ragged rows stay ragged", {"A B C", "D"}, "ABC\nD\n", 3},
        {"nested spans", {"A*3 B2", "C*2", "D E"}, "AB-\n|C\n||DE\n", 4},
        {"an empty table", {}, "", 0},
        {"rows without cells", {"", ""}, "\n\n", 0},
    };
    for (const Case& c : cases) {
        ThtmlTable* table = Grid(c.rows);
        EXPECT_EQ(picture.Of(*table), c.grid) << c.what;
        EXPECT_EQ(table->NumCols, c.columns) << c.what;
        // Normalize also sizes Widths to one entry per column, including none for an empty table.
        EXPECT_EQ(table->Widths.size(), static_cast<size_t>(c.columns)) << c.what;
    }
}

// A cell pushed past the column count of the column spans gets no fillers
// below it; its row span stays and the row below keeps its own cells.
TEST_F(GridTest, ARowSpanPushedPastTheColumnCountGetsNoFillersBelowIt) {
    // The column spans of each row add up to 2. The filler below A pushes C to column 1 and D to
    // column 2, which is already past that count, so the last row stays EF with no filler under D.
    ThtmlTable* table = Grid({"A*2 B", "C D*2", "E F"});
    EXPECT_EQ(picture.Of(*table), "AB\n"
                                  "|CD\n"
                                  "EF\n");
    // The final count does include the pushed cell, because the middle row has three entries.
    EXPECT_EQ(table->NumCols, 3);
    // D is entry 2 of its row because the filler below A has become entry 0.
    EXPECT_EQ((*table->Rows[1])[2]->RowSpan, 2);
}

// A second call must not take the fillers of the first for cells, nor add more of them.
TEST_F(GridTest, NormalizingTwiceChangesNothing) {
    ThtmlTable* table = Grid({"A2*2 B", "C"});
    const std::string first = picture.Of(*table);
    table->Normalize();
    EXPECT_EQ(picture.Of(*table), first);
}

// A cell without a width does not set the flag, but a pixel width does, even beside a percentage.
// With column specifications the rule is stricter, as the later tables show.
TEST_F(GridTest, PixelWidthCellsChooseTheWidthAlgorithm) {
    ThtmlTable* table = NewTable();
    TCellList* row = AddRow(*table);
    AddCell(*row, 0, 0, 0, {{symWidth, "30%"}});
    AddCell(*row);
    table->Normalize();
    EXPECT_FALSE(table->HasPixelWidthCell);

    table = NewTable();
    row = AddRow(*table);
    AddCell(*row, 0, 0, 0, {{symWidth, "30%"}});
    AddCell(*row, 0, 0, 0, {{symWidth, "80"}});
    table->Normalize();
    EXPECT_TRUE(table->HasPixelWidthCell);

    // Column specifications give their widths to the entries of their
    // columns; any entry left without a percentage sets the flag.
    table = NewTable();
    // Specification widths use the same units as cell widths: 500 with the percent flag is 50%.
    table->AddColumnSpec(500, true, "", 0);
    table->AddColumnSpec(0, false, "right", 4);
    row = AddRow(*table);
    TCellObj* first = AddCell(*row, 0, 0, 0, {{symWidth, "80"}});
    AddCell(*row);
    table->Normalize();
    // The specification replaces the cell's own WIDTH=80. The second column has no percentage, and
    // that is what sets the flag below.
    EXPECT_EQ(first->SpecWidth, 500);
    EXPECT_TRUE(first->WidthIsPercent);
    EXPECT_TRUE(table->HasPixelWidthCell);
    // The specifications are used up: once their values are in the cells, the table no longer
    // holds them.
    EXPECT_EQ(table->ColSpecs, nullptr);

    table = NewTable();
    table->AddColumnSpec(500, true, "", 0);
    table->AddColumnSpec(300, true, "", 0);
    row = AddRow(*table);
    AddCell(*row, 0, 0, 0, {{symColspan, "2"}});
    table->Normalize();
    EXPECT_FALSE(table->HasPixelWidthCell);
    // The filler of the two-column cell takes the width of its own column, 300, so both entries
    // carry percentages and the flag stays false.
    EXPECT_EQ((*row)[1]->SpecWidth, 300);
}

// Spans of HTML's own limits over many rows would make millions of fillers
// out of a few bytes; a document makes a bounded number, and spans are cut
// to what is left.
TEST_F(GridTest, SpanFillersOfADocumentAreBounded) {
    ThtmlTable* table = NewTable();
    TCellList* row = AddRow(*table);
    // With the 2000 empty rows added below, the full block would be 1000 by 2001, or 2,001,000
    // entries, from this single cell.
    TCellObj* huge = AddCell(*row, 0, 0, 0, {{symColspan, "1000"}, {symRowspan, "65534"}});
    for (int r = 0; r < 2000; ++r) AddRow(*table);
    table->Normalize();
    int64_t entries = 0;
    for (const auto& r : table->Rows) entries += r->Count();
    EXPECT_LE(document->SpanFillersMade, MaxSpanFillersPerDocument);
    // The one extra entry is the real cell, which is not a filler and does not count against the
    // limit.
    EXPECT_LE(entries, MaxSpanFillersPerDocument + 1);
    EXPECT_EQ(huge->ColSpan, 1000);
    // The first columns cover every row; the budget runs out further right.
    EXPECT_EQ(huge->RowSpan, 2001);
    // The last row is filled only in part: it has more than 100 entries, yet fewer than the 1000
    // that the column span asks for.
    EXPECT_GT(table->Rows[2000]->Count(), 100);
    EXPECT_LT(table->Rows[2000]->Count(), 1000);
    // No span may reach past the last row: an entry in row r has at most Count() - r rows left,
    // itself included.
    for (int r = 0; r < table->Rows.Count(); ++r)
        for (const auto& cell : *table->Rows[r]) EXPECT_LE(cell->RowSpan, table->Rows.Count() - r);

    // A later table of the document finds the budget spent.
    ThtmlTable* later = NewTable();
    TCellObj* wide = AddCell(*AddRow(*later), 0, 0, 0, {{symColspan, "3"}});
    later->Normalize();
    EXPECT_LE(wide->ColSpan, 3);
    // Whatever the span was cut to, the row must hold just that many entries, the cell and its
    // fillers; otherwise span and grid would disagree.
    EXPECT_EQ(later->Rows[0]->Count(), wide->ColSpan);

    // Clearing the document gives the next one its own.
    document->ClearDocument();
    // The count has to start again at 0, or a document loaded into the same object would have its
    // spans cut by the one before.
    EXPECT_EQ(document->SpanFillersMade, 0);
}

// --- print copies -------------------------------------------------------------

TEST_F(TableStructureTest, PrintCopyKeepsTheGridAndDropsBackgroundsUnlessPrinted) {
    // Runs the whole sequence twice, with the setting changed before the copy is made.
    for (bool printBackgrounds : {false, true}) {
        document->PrintBackgrounds = printBackgrounds;
        ThtmlTable* table = NewTable({{symBorder, "2"}, {symCellspacing, "5"}});
        table->HasBgColor = true;
        table->BgColor = Colour("yellow");
        TCellList* row = AddRow(*table, {{symBgcolor, "red"}, {symHeight, "30"}});
        AddCell(*row, 10, 5, 20, {{symColspan, "2"}, {symBackground, "cell.gif"}});
        Css breakAfter{{"page-break-after", "always"}};
        AddCell(*AddRow(*table), 10, 5, 20, {}, &breakAfter.props);
        // Moves the table into the document, where CloneForPrinting can find it. The pointer stays
        // good until ClearDocument, as the document now owns the table.
        ThtmlTable* original = Adopt();
        Layout(*document);

        auto copy = TSectionList::CloneForPrinting(*document);
        auto* tableCopy = dynamic_cast<ThtmlTable*>(copy->Last());
        ASSERT_NE(tableCopy, nullptr);
        EXPECT_TRUE(tableCopy->Normalized);
        EXPECT_EQ(tableCopy->NumCols, 2);
        EXPECT_EQ(tableCopy->BorderWidth, 2);
        EXPECT_EQ(tableCopy->CellSpacing, 5);
        // Results of the layout are not carried over: the widths are there, one for each of the
        // two columns, but zero, and the heights are empty.
        EXPECT_EQ(tableCopy->Widths, std::vector<int32_t>(2, 0));
        EXPECT_TRUE(tableCopy->Heights.empty());
        EXPECT_EQ(tableCopy->HasBgColor, printBackgrounds);
        const TCellObj& cell = *(*tableCopy->Rows[0])[0];
        EXPECT_EQ(cell.ColSpan, 2);
        // The 30 comes from the row's HEIGHT; the cell itself has none.
        EXPECT_EQ(cell.SpecHeight, 30);
        EXPECT_EQ(cell.Content->Count(), 1);
        // The cell has no colour of its own, so this background is the row's red.
        EXPECT_EQ(cell.Content->HasBackground, printBackgrounds);
        EXPECT_EQ(cell.BgImageUrl().empty(), !printBackgrounds);
        // A background record only where a picture is kept: not in a copy
        // that drops backgrounds, nor for a cell that never had one.
        EXPECT_EQ(cell.Background != nullptr, printBackgrounds);
        EXPECT_EQ((*tableCopy->Rows[1])[0]->Background, nullptr);
        EXPECT_EQ((*original->Rows[1])[0]->Background, nullptr);
        EXPECT_TRUE((*tableCopy->Rows[0])[1]->IsFiller());
        EXPECT_TRUE(tableCopy->Rows[1]->BreakAfter);
        // The break given on the cell has moved to its row, and the cell's own flag is clear in
        // the copy.
        EXPECT_FALSE((*tableCopy->Rows[1])[0]->BreakAfter);
        // The copy lays itself out.
        Layout(*copy);
        // Equal heights show that the copied content and sizes are enough to repeat the original
        // layout.
        EXPECT_EQ(tableCopy->LaidOutHeight, original->LaidOutHeight);
        // Empties the document for the second round, so that Last() finds the new table and
        // nothing of the first round is copied again.
        document->ClearDocument();
    }
}

} // namespace
} // namespace orvane::test
