// Table layout: row heights (natural, stretched between natural and
// specified, free rows sharing the rest, every row specified), row spans,
// vertical alignment, placing and document positions, nested tables.
#include <gtest/gtest.h>

#include "table_test_support.h"

namespace orvane::test {
namespace {

using Ints = std::vector<int32_t>;

class TableLayoutTest : public TableTest {
protected:
    // A row of one cell per height: content height, and the cell's HEIGHT
    // attribute when not empty.
    void Row(ThtmlTable& table, std::vector<std::pair<int32_t, const char*>> cells) {
        TCellList* row = AddRow(table);
        for (const auto& [content, height] : cells) {
            std::vector<TAttr> attrs;
            if (height) attrs.push_back({symHeight, height});
            AddCell(*row, content, 0, 0, attrs);
        }
    }
};

TEST_F(TableLayoutTest, RowHeightsForTheHeightGiven) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::pair<int32_t, const char*>>> rows;
        int32_t containerHeight;
        Ints heights;
    };
    const Case cases[] = {
        {"no height: natural", {{{48, nullptr}}, {{28, nullptr}}}, 0, {50, 30}},
        {"content taller than the height: natural", {{{148, nullptr}}, {{28, nullptr}}}, 102, {150, 30}},
        // Target 300: both rows free, 150 each.
        {"free rows share the height", {{{48, nullptr}}, {{48, nullptr}}}, 302, {150, 150}},
        {"a specified row keeps its height, the free ones share",
         {{{10, "60"}}, {{18, nullptr}}, {{18, nullptr}}},
         302,
         {62, 119, 119}},
        // PercentBase 400 - 4 = 396: the 50% row asks 198 + 2, the other row
        // takes the rest.
        {"a percentage row's demand", {{{20, "50%"}}, {{20, nullptr}}}, 402, {200, 200}},
        // Natural 44, specified 98 + 22 = 120 over the target of 100: the
        // rows go 56/76 of the way from natural to specified.
        {"between natural and specified", {{{20, "100%"}}, {{20, nullptr}}}, 102, {78, 22}},
        {"every row specified: scaled to the height", {{{10, "40"}}, {{10, "60"}}}, 302, {121, 179}},
    };
    for (const Case& c : cases) {
        ThtmlTable* table = NewTable({{symCellpadding, "0"}});
        for (const auto& row : c.rows) Row(*table, row);
        Adopt();
        LayoutDoc(600, c.containerHeight);
        EXPECT_EQ(table->Heights, c.heights) << c.what;
        int32_t sum = 2;
        for (int32_t h : c.heights) sum += h;
        EXPECT_EQ(table->LaidOutHeight, sum) << c.what;
        document->ClearDocument();
    }
}

// Rows that all ask for a height but whose demands add up to nothing
// cannot be scaled by them: they keep their natural heights instead of
// one row taking the whole height.
TEST_F(TableLayoutTest, RowsWithNothingToScaleByKeepTheirNaturalHeights) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}, {symCellspacing, "0"}});
    for (int r = 0; r < 2; ++r) AddCell(*AddRow(*table), 0, 0, 0, {{symHeight, "1%"}});
    Adopt();
    LayoutDoc(600, 40);
    EXPECT_EQ(table->Heights, (Ints{0, 0}));
    EXPECT_EQ(table->LaidOutHeight, 0);
}

TEST_F(TableLayoutTest, ARowSpanTallerThanItsRowsWidensThemEvenlyTheLowerTakingTheRest) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}});
    TCellList* row = AddRow(*table);
    AddCell(*row, 18);
    TCellObj* tall = AddCell(*row, 99, 0, 0, {{symRowspan, "2"}});
    AddCell(*AddRow(*table), 18);
    Adopt();
    LayoutDoc();
    // 101 over rows of 20 and 20: 61 more, 30 each and one to the lower.
    EXPECT_EQ(table->Heights, (Ints{50, 51}));
    EXPECT_EQ(tall->SpanHeight, 101);
    EXPECT_EQ(table->Rows[0]->RowSpanHeight, 101);
    EXPECT_EQ(table->Rows[1]->RowSpanHeight, 51);
}

TEST_F(TableLayoutTest, VerticalAlignmentInTheSpanHeight) {
    ThtmlTable* table = NewTable({{symCellpadding, "3"}});
    TCellList* row = AddRow(*table);
    AddCell(*row, 100, 10, 10);
    for (uint8_t valign : {1, 2, 3, 4}) AddCell(*row, 20, 10, 10, {}, nullptr, valign);
    Adopt();
    LayoutDoc(92); // the columns' minima
    // Row: 100 + 2 x 3 padding + 2 spacing = 108; free space 108 - 20 - 8.
    EXPECT_EQ(TableDump().Dump(*document), "ThtmlTable top=0 height=110 bottom=110\n"
                                           "  width=92 columns=5\n"
                                           "  row 0 height=108 span=108\n"
                                           "    cell 0 width=18 spanheight=108 content=100 offset=0\n"
                                           "      FixedElement top=5 height=100 bottom=105\n"
                                           "    cell 1 width=18 spanheight=108 content=20 offset=0\n"
                                           "      FixedElement top=5 height=20 bottom=25\n"
                                           "    cell 2 width=18 spanheight=108 content=20 offset=40\n"
                                           "      FixedElement top=45 height=20 bottom=65\n"
                                           "    cell 3 width=18 spanheight=108 content=20 offset=80\n"
                                           "      FixedElement top=85 height=20 bottom=105\n"
                                           "    cell 4 width=18 spanheight=108 content=20 offset=80\n"
                                           "      FixedElement top=85 height=20 bottom=105\n");

    // Middle alignment of a negative free space truncates toward zero.
    TCellObj cell(document.get(), nullptr, nullptr, 2);
    AddFixed(*cell.Content, 21);
    cell.SpanHeight = 20;
    cell.ContentHeight = 21;
    int32_t chars = 0;
    cell.LayoutContent(*canvas, 0, 2, chars);
    EXPECT_EQ(cell.VAlignOffset, -1);
}

TEST_F(TableLayoutTest, CellsArePlacedInRowAndColumnOrderCountingDocumentPositions) {
    AddFixed(*document, 10, 5, "before");
    ThtmlTable* table = NewTable({{symCellpadding, "1"}, {symCellspacing, "4"}});
    TCellList* row = AddRow(*table);
    AddTo<FixedElement>(*AddCell(*row)->Content, document.get(), 20, 3, "a", &log);
    AddTo<FixedElement>(*AddCell(*row)->Content, document.get(), 10, 2, "b", &log);
    AddTo<FixedElement>(*AddCell(*AddRow(*table), 0, 0, 0, {{symColspan, "2"}})->Content, document.get(), 10,
                        4, "c", &log);
    Adopt();
    LayoutDoc();
    // Measured at Y 0 first, then placed at the rows' Y; the flat list
    // takes the table, not its cells.
    EXPECT_EQ(log, (EventLog{"layout before y=0", "layout a y=0", "layout b y=0", "layout c y=0",
                             "layout a y=15", "layout b y=20", "layout c y=41", "flat before"}));
    EXPECT_EQ(TableDump().Dump(*document), "FixedElement top=0 height=10 bottom=10 chars=0+5\n"
                                           "ThtmlTable top=10 height=46 bottom=56 chars=5+9\n"
                                           "  width=600 columns=2\n"
                                           "  row 0 height=26 span=26\n"
                                           "    cell 0 width=298 spanheight=26 content=20 offset=0\n"
                                           "      FixedElement top=15 height=20 bottom=35 chars=5+3\n"
                                           "    cell 1 width=298 spanheight=26 content=10 offset=5\n"
                                           "      FixedElement top=20 height=10 bottom=30 chars=8+2\n"
                                           "  row 1 height=16 span=16\n"
                                           "    cell 0 width=596 spanheight=16 content=10 offset=0\n"
                                           "      FixedElement top=41 height=10 bottom=51 chars=10+4\n");
}

// A table laid out inside a cell is measured with the outer row and laid
// out again when the row is placed, with the height the cell gives it; five
// levels down the heights of the measuring pass stay.
TEST_F(TableLayoutTest, NestedTablesTakeTheirCellsHeightUpToTheFourthLevel) {
    std::vector<ThtmlTable*> tables;
    std::unique_ptr<ThtmlTable> inner;
    for (int level = 5; level >= 1; --level) {
        auto table =
            std::make_unique<ThtmlTable>(document.get(), nullptr, MakeAttrs({{symCellpadding, "0"}}).get());
        TCellList* row = AddRow(*table);
        TCellObj* cell = AddCell(*row, inner ? 0 : 20, 0, 0,
                                 level == 1 ? std::vector<TAttr>{{symHeight, "300"}} : std::vector<TAttr>{});
        if (inner) cell->Content->Add(std::move(inner));
        tables.insert(tables.begin(), table.get());
        inner = std::move(table);
    }
    document->Add(std::move(inner));
    LayoutDoc();
    EXPECT_EQ(tables[0]->LaidOutHeight, 300 + 2 + 2);
    // Each level takes its cell's room less its own spacing, ...
    EXPECT_EQ(tables[1]->LaidOutHeight, 300);
    EXPECT_EQ(tables[3]->LaidOutHeight, 300 - 2 * 4);
    // ... the fifth keeps its natural height.
    EXPECT_EQ(tables[4]->LaidOutHeight, 20 + 2 + 2);
    EXPECT_EQ(document->TableNestLevel, 0);
    EXPECT_FALSE(document->TableSecondPass);
}

// A table that reads the first baseline for a list item answers its bottom.
TEST_F(TableLayoutTest, FirstBaselineIsTheTablesBottom) {
    AddFixed(*document, 7);
    ThtmlTable* table = NewTable({{symCellpadding, "0"}});
    AddCell(*AddRow(*table), 20);
    Adopt();
    int32_t baseline = 0;
    document->FirstBaselineTarget = &baseline;
    LayoutDoc();
    EXPECT_EQ(baseline, 7 + table->LaidOutHeight);
    baseline = 3;
    LayoutDoc();
    EXPECT_EQ(baseline, 3);
    document->FirstBaselineTarget = nullptr;
}

// The nesting counter and the second-pass flag come back when a cell's
// layout fails.
class FailingElement : public FixedElement {
public:
    using FixedElement::FixedElement;
    int32_t Layout(TCanvas&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, IndentManager&,
                   int32_t&, int32_t&) override {
        if (Document->TableSecondPass) throw Exception("layout failed");
        return 0;
    }
};

TEST_F(TableLayoutTest, AFailingCellLeavesTheNestingCountsAsTheyWere) {
    ThtmlTable* table = NewTable();
    TCellObj* cell = AddCell(*AddRow(*table));
    AddTo<FailingElement>(*cell->Content, document.get(), 10);
    Adopt();
    EXPECT_THROW(LayoutDoc(), Exception);
    EXPECT_EQ(document->TableNestLevel, 0);
    EXPECT_FALSE(document->TableSecondPass);
}

} // namespace
} // namespace orvane::test
