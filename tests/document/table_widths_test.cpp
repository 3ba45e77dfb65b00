// Table widths: column minima and maxima from the cells (spans included),
// the table's minimum and maximum, the three width distributions with their
// numeric examples, and the choice between them in layout.
#include <gtest/gtest.h>

#include "table_test_support.h"

namespace orvane::test {
namespace {

using Ints = std::vector<int32_t>;

class TableWidthsTest : public TableTest {
protected:
    // A table of one row of columns empty cells, without padding or
    // spacing, normalized, whose arrays a test then sets.
    ThtmlTable* Columns(int columns) {
        ThtmlTable* table = NewTable({{symCellpadding, "0"}, {symCellspacing, "0"}});
        TCellList* row = AddRow(*table);
        for (int i = 0; i < columns; ++i) AddCell(*row);
        table->Normalize();
        return table;
    }
};

TEST_F(TableWidthsTest, PlainInterpolationBetweenMinimaAndMaxima) {
    struct Case {
        int32_t width;
        Ints widths;
    };
    // MinWidths 50 and 100, MaxWidths 150 and 400: 88 and 263 come out of
    // the shares, one too many, which column 0 gives back.
    const Case cases[] = {
        {500, {137, 363}}, {149, {50, 100}}, {550, {150, 400}}, {900, {150, 400}}, {150, {50, 100}}};
    for (const Case& c : cases) {
        ThtmlTable* table = NewTable({{symCellpadding, "0"}, {symCellspacing, "0"}});
        TCellList* row = AddRow(*table);
        AddCell(*row, 10, 50, 150);
        AddCell(*row, 10, 100, 400);
        table->Normalize();
        table->DistributePlain(*canvas, c.width);
        EXPECT_EQ(table->MinWidths, (Ints{50, 100}));
        EXPECT_EQ(table->MaxWidths, (Ints{150, 400}));
        EXPECT_EQ(table->Widths, c.widths) << c.width;
    }
}

TEST_F(TableWidthsTest, FittingASpecifiedWidth) {
    struct Case {
        const char* what;
        int32_t width;
        Ints percents, minWidths, maxWidths, widths;
    };
    const Case cases[] = {
        // Column 0 wants 300; the 200 left go to column 1 by its slack (50,
        // not below 200 div 4).
        {"room for the free column by its slack", 600, {500, 0}, {100, 100}, {200, 150}, {300, 300}},
        {"little slack: the free columns share evenly",
         600,
         {500, 0, 0},
         {100, 50, 50},
         {200, 60, 60},
         {300, 150, 150}},
        {"no free column: the percentages share the room", 1000, {300, 200}, {10, 10}, {20, 20}, {600, 400}},
        // Column 1's minimum is above its share: it is pinned and column 0
        // gives up the excess.
        {"too wide: a pinned minimum, the rest cut", 300, {600, 400}, {100, 150}, {200, 200}, {150, 150}},
        // Cutting column 0 by its share would take it below its minimum: it
        // is pinned there and column 1 gives up the rest.
        {"too wide: cutting pins a column", 100, {400, 400, 200}, {38, 10, 30}, {90, 90, 90}, {38, 32, 30}},
        {"rounding goes to column 0", 100, {333, 333, 334}, {0, 0, 0}, {50, 50, 50}, {34, 33, 33}},
    };
    for (const Case& c : cases) {
        ThtmlTable* table = Columns(static_cast<int>(c.percents.size()));
        table->Percents = c.percents;
        table->MinWidths = c.minWidths;
        table->MaxWidths = c.maxWidths;
        table->FitToSpecifiedWidth(c.width);
        EXPECT_EQ(table->Widths, c.widths) << c.what;
    }
}

TEST_F(TableWidthsTest, FittingAnAutomaticWidth) {
    struct Case {
        const char* what;
        int32_t width;
        Ints percents, minWidths, maxWidths, widths;
    };
    const Case cases[] = {
        // Natural width max(100 * 1000 / 500, 200 * 1000 / 500) = 400, which
        // fits: the table keeps it and does not fill the 1000.
        {"the natural width fits", 1000, {500, 0}, {10, 10}, {100, 200}, {200, 200}},
        // The percentages take the whole width and a free column wants room:
        // the natural width is at least 30000, so the percentages are
        // squeezed to 900 and then pinned at 450.
        {"squeezed percentages", 500, {1000, 0}, {50, 50}, {100, 100}, {450, 50}},
        {"a percentage below its minimum is dropped", 300, {100, 0}, {200, 50}, {250, 100}, {225, 75}},
        {"no percentages: interpolation", 301, {0, 0, 0}, {10, 20, 30}, {100, 320, 40}, {64, 201, 36}},
        {"the widest room takes the rounding", 10, {0, 0, 0}, {0, 0, 0}, {10, 20, 10}, {3, 4, 3}},
        {"no room to grow: the width is shared evenly",
         100,
         {0, 0, 0},
         {10, 20, 30},
         {10, 20, 30},
         {24, 33, 43}},
        {"more than 100 percent is ignored", 300, {700, 700}, {10, 10}, {110, 210}, {103, 197}},
    };
    for (const Case& c : cases) {
        ThtmlTable* table = Columns(static_cast<int>(c.percents.size()));
        table->Percents = c.percents;
        table->MinWidths = c.minWidths;
        table->MaxWidths = c.maxWidths;
        int32_t minTotal = 0, maxTotal = 0;
        for (size_t i = 0; i < c.minWidths.size(); ++i) {
            minTotal += c.minWidths[i];
            maxTotal += c.maxWidths[i];
        }
        table->FitAutoWidth(minTotal, maxTotal, c.width);
        EXPECT_EQ(table->Widths, c.widths) << c.what;
    }
}

// Percentages squeezed into an absurd width would creep down a pixel per
// pass for hundreds of thousands of passes; the fit gives up after a bounded
// number and interpolates, so the widths still fill the room.
TEST_F(TableWidthsTest, SqueezingPercentagesIntoAnAbsurdWidthEnds) {
    const Ints percents{123, 117, 189, 166, 171, 3, 192, 39, 0};
    const Ints minima{9113644, 1, 1, 0, 0, 1, 0, 0, 15016783};
    ThtmlTable* table = Columns(static_cast<int>(percents.size()));
    table->Percents = percents;
    table->MinWidths = minima;
    table->MaxWidths = minima;
    // The first column asks for more than the whole width.
    table->MaxWidths[0] = 20000000;
    int64_t minTotal = 0, maxTotal = 0;
    for (size_t i = 0; i < minima.size(); ++i) {
        minTotal += table->MinWidths[i];
        maxTotal += table->MaxWidths[i];
    }
    const int32_t width = 100000000;
    table->FitAutoWidth(static_cast<int32_t>(minTotal), static_cast<int32_t>(maxTotal), width);
    int64_t sum = 0;
    for (size_t i = 0; i < minima.size(); ++i) {
        EXPECT_GE(table->Widths[i], minima[i]) << i;
        sum += table->Widths[i];
    }
    EXPECT_EQ(sum, width);
}

// An empty table (no rows, or rows without cells) has no columns: nothing
// is written to column 0, nothing is divided by the column count, and the
// table is as wide and as tall as its spacing.
TEST_F(TableWidthsTest, AnEmptyTableIsAsWideAsItsSpacing) {
    for (int rows : {0, 2}) {
        for (const char* width : {"", "300"}) {
            ThtmlTable* table = NewTable({{symCellspacing, "4"}});
            for (int r = 0; r < rows; ++r) AddRow(*table);
            table->SpecWidth = std::atoi(width);
            table->Normalize();
            EXPECT_EQ(table->NumCols, 0);
            table->FitAutoWidth(0, 0, 100);
            table->FitToSpecifiedWidth(100);
            table->DistributePlain(*canvas, 100);
            EXPECT_TRUE(table->Widths.empty());
            int32_t mn = -1, mx = -1;
            table->GetMinMaxWidth(*canvas, mn, mx);
            EXPECT_EQ(mn, std::max(4, table->SpecWidth));
            Adopt();
            LayoutDoc();
            EXPECT_EQ(table->TableWidth, 4);
            EXPECT_EQ(table->LaidOutHeight, rows * 4 + 4);
            document->ClearDocument();
        }
    }
}

TEST_F(TableWidthsTest, SpanningCellsWidenTheirColumns) {
    // Plain: the span's excess goes to its columns in proportion to their
    // minima (and maxima).
    ThtmlTable* table = NewTable({{symCellpadding, "0"}, {symCellspacing, "0"}});
    TCellList* row = AddRow(*table);
    AddCell(*row, 10, 20, 40);
    AddCell(*row, 10, 60, 80);
    AddCell(*AddRow(*table), 10, 160, 240, {{symColspan, "2"}});
    table->Normalize();
    int32_t minTotal = 0, maxTotal = 0;
    table->ColumnMinMaxPlain(*canvas, minTotal, maxTotal);
    EXPECT_EQ(table->MinWidths, (Ints{40, 120}));
    EXPECT_EQ(table->MaxWidths, (Ints{80, 160}));
    EXPECT_EQ(minTotal, 160);
    EXPECT_EQ(maxTotal, 240);

    // With percentages: the span's percentage goes to its column without
    // one, and its excess follows the percentages.
    table = NewTable({{symCellpadding, "0"}, {symCellspacing, "0"}});
    row = AddRow(*table);
    AddCell(*row, 10, 20, 40, {{symWidth, "20%"}});
    AddCell(*row, 10, 20, 40);
    AddCell(*AddRow(*table), 10, 100, 200, {{symColspan, "2"}, {symWidth, "50%"}});
    table->Normalize();
    table->ColumnMinMaxWithPercents(*canvas, minTotal, maxTotal, 600);
    EXPECT_EQ(table->Percents, (Ints{200, 300}));
    // The minimum's excess follows the maxima while a column has none.
    EXPECT_EQ(table->MinWidths, (Ints{20 + 30, 20 + 30}));
    EXPECT_EQ(table->MaxWidths, (Ints{40 + 48, 40 + 72}));

    // A pixel width turns into a percentage of the base.
    table = NewTable({{symCellpadding, "0"}, {symCellspacing, "0"}});
    AddCell(*AddRow(*table), 10, 20, 40, {{symWidth, "150"}});
    table->Normalize();
    table->ColumnMinMaxWithPercents(*canvas, minTotal, maxTotal, 600);
    EXPECT_EQ(table->Percents, (Ints{250}));
}

TEST_F(TableWidthsTest, CellExtrasAndPixelWidthsInTheMinimaAndMaxima) {
    // Padding 3 on both sides and spacing 2: each column adds 8.
    ThtmlTable* table = NewTable({{symCellpadding, "3"}, {symCellspacing, "2"}});
    TCellList* row = AddRow(*table);
    AddCell(*row, 10, 20, 40);
    AddCell(*row, 10, 20, 40, {{symWidth, "100"}});
    AddCell(*row, 10, 50, 60, {{symWidth, "10"}});
    table->Normalize();
    int32_t minTotal = 0, maxTotal = 0;
    table->ColumnMinMaxPlain(*canvas, minTotal, maxTotal);
    EXPECT_EQ(table->MinWidths, (Ints{28, 28, 58}));
    // A pixel width replaces the maximum, never below the minimum.
    EXPECT_EQ(table->MaxWidths, (Ints{48, 108, 58}));
    int32_t mn = 0, mx = 0;
    table->GetMinMaxWidth(*canvas, mn, mx);
    EXPECT_EQ(mn, 28 + 28 + 58 + 2);
    EXPECT_EQ(mx, 48 + 108 + 58 + 2);
    table->SpecWidth = 500;
    table->GetMinMaxWidth(*canvas, mn, mx);
    EXPECT_EQ(mn, 500);
    EXPECT_EQ(mx, 500);
}

TEST_F(TableWidthsTest, PercentageMinimaAreKeptForTheLayoutCycle) {
    ThtmlTable* table = NewTable({{symCellpadding, "0"}, {symCellspacing, "0"}});
    AddCell(*AddRow(*table), 10, 20, 40, {{symWidth, "150"}});
    table->Normalize();
    document->CycleNumber = 7;
    int32_t minTotal = 0, maxTotal = 0;
    table->ColumnMinMaxWithPercents(*canvas, minTotal, maxTotal, 600);
    EXPECT_EQ(table->Percents, (Ints{250}));
    // The first base of the cycle wins.
    table->ColumnMinMaxWithPercents(*canvas, minTotal, maxTotal, 300);
    EXPECT_EQ(table->Percents, (Ints{250}));
    document->CycleNumber = 8;
    table->ColumnMinMaxWithPercents(*canvas, minTotal, maxTotal, 300);
    EXPECT_EQ(table->Percents, (Ints{500}));
}

// Layout chooses the distribution: plain interpolation for a table with a
// pixel-width cell and no specified width, else the fits with percentages;
// minima wider than the room overflow it.
TEST_F(TableWidthsTest, LayoutChoosesTheDistribution) {
    struct Case {
        const char* what;
        int32_t specWidth;
        std::vector<std::pair<std::vector<TAttr>, Ints>> cells; // attributes, content min and max
        Ints widths;
        int32_t tableWidth;
    };
    const Case cases[] = {
        {"plain with a pixel cell", 0, {{{{symWidth, "60"}}, {20, 40}}, {{}, {30, 900}}}, {46, 552}, 600},
        {"percentages in the room", 0, {{{{symWidth, "25%"}}, {20, 40}}, {{}, {30, 900}}}, {150, 448}, 600},
        {"specified width", 300, {{{{symWidth, "60"}}, {20, 40}}, {{}, {30, 40}}}, {60, 238}, 300},
        {"minima wider than the room", 0, {{{}, {400, 500}}, {{}, {400, 500}}}, {402, 402}, 806},
    };
    for (const Case& c : cases) {
        ThtmlTable* table = NewTable({{symCellpadding, "0"}});
        table->SpecWidth = c.specWidth;
        TCellList* row = AddRow(*table);
        for (const auto& [attrs, minMax] : c.cells) AddCell(*row, 10, minMax[0], minMax[1], attrs);
        Adopt();
        LayoutDoc(600);
        EXPECT_EQ(table->Widths, c.widths) << c.what;
        EXPECT_EQ(table->TableWidth, c.tableWidth) << c.what;
        document->ClearDocument();
    }
}

} // namespace
} // namespace orvane::test
