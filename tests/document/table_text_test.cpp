// Tables with real text runs in their cells: widths from the words, rows as
// tall as their wrapped lines, document positions through the cells, and a
// printed row cut between its lines.
#include <gtest/gtest.h>

#include "document/html_table.h"
#include "table_test_support.h"
#include "text_run_support.h"

namespace orvane::test {
namespace {

class TableTextTest : public TextRunTest {
protected:
    ThtmlTable* NewTable(const std::vector<TAttr>& attrs) {
        auto table = std::make_unique<ThtmlTable>(document.get(), nullptr, MakeAttrs(attrs).get());
        ThtmlTable* raw = table.get();
        document->Add(std::move(table));
        return raw;
    }
    // A cell holding one run of text, appended to row.
    TSection* TextCell(TCellList& row, std::u16string_view text) {
        auto cell = std::make_unique<TCellObj>(document.get(), nullptr, nullptr, 1);
        TSection* run = NewRun();
        Append(*run, text);
        for (auto it = runs_.begin(); it != runs_.end(); ++it) {
            if (it->get() != run) continue;
            std::unique_ptr<TSection> owned = std::move(*it);
            runs_.erase(it);
            cell->Content->Add(std::move(owned));
            break;
        }
        row.AppendCell(std::move(cell));
        return run;
    }
    int32_t LayoutAt(int32_t width) {
        int32_t needed = 0, chars = 0;
        return document->LayoutItems(*canvas, 0, width, 0, 0, needed, chars);
    }
    // The document Y of the top of each line of run.
    static std::vector<int32_t> LineTops(const TSection& run) {
        std::vector<int32_t> tops;
        int32_t y = run.PaintY;
        for (const auto& line : run.Lines) {
            tops.push_back(y);
            y += line->SpaceBefore + line->LineHeight + line->SpaceAfter;
        }
        return tops;
    }
};

TEST_F(TableTextTest, WordsGiveTheColumnsTheirWidthsAndLinesTheRowsTheirHeights) {
    ThtmlTable* table = NewTable({{symCellpadding, "2"}, {symCellspacing, "2"}});
    auto row = std::make_unique<TCellList>(nullptr, nullptr);
    TSection* words = TextCell(*row, u"alpha beta gamma delta");
    TSection* single = TextCell(*row, u"x");
    TCellList* rowRaw = row.get();
    table->Rows.Add(std::move(row));
    int32_t wordsMin = 0, wordsMax = 0, singleMin = 0, singleMax = 0;
    words->GetMinMaxWidth(*canvas, wordsMin, wordsMax);
    single->GetMinMaxWidth(*canvas, singleMin, singleMax);
    ASSERT_LT(wordsMin, wordsMax);

    // Room enough: one line each.
    LayoutAt(1000);
    EXPECT_EQ(table->MinWidths, (std::vector<int32_t>{wordsMin + 6, singleMin + 6}));
    EXPECT_EQ(table->MaxWidths, (std::vector<int32_t>{wordsMax + 6, singleMax + 6}));
    EXPECT_EQ(words->Lines.Count(), 1);
    const int32_t oneLine = words->LaidOutHeight;
    EXPECT_EQ(rowRaw->RowHeight, oneLine + 4 + 2);

    // At the minima the words wrap, one to a line, and the row grows with
    // them.
    LayoutAt(wordsMin + singleMin + 14);
    EXPECT_EQ(table->Widths, table->MinWidths);
    EXPECT_EQ(words->Lines.Count(), 4);
    EXPECT_EQ(rowRaw->RowHeight, words->LaidOutHeight + 4 + 2);
    EXPECT_GT(words->LaidOutHeight, 3 * oneLine);
    // The short cell sits at the top (VALIGN top) of the tall row.
    EXPECT_EQ(single->PaintY, words->PaintY);
}

TEST_F(TableTextTest, DocumentPositionsRunThroughTheCellsInOrder) {
    Append(*NewRun(), u"before");
    AddToDocument(runs_.back().get());
    ThtmlTable* table = NewTable({});
    auto first = std::make_unique<TCellList>(nullptr, nullptr);
    TSection* a = TextCell(*first, u"ab");
    TSection* b = TextCell(*first, u"cde");
    table->Rows.Add(std::move(first));
    auto second = std::make_unique<TCellList>(nullptr, nullptr);
    TSection* c = TextCell(*second, u"fg");
    table->Rows.Add(std::move(second));
    LayoutAt(600);
    // Each run spans its text and the position after it.
    EXPECT_EQ(table->FirstCharIndex, 7);
    EXPECT_EQ(table->CharCount, 10);
    EXPECT_EQ(a->FirstCharIndex, 7);
    EXPECT_EQ(b->FirstCharIndex, 10);
    EXPECT_EQ(c->FirstCharIndex, 14);
    char16_t ch = 0;
    TObject* object = nullptr;
    ASSERT_TRUE(table->CharAtPos(11, ch, object));
    EXPECT_EQ(ch, u'd');
    EXPECT_EQ(object, b);
    EXPECT_FALSE(table->CharAtPos(18, ch, object));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(table->CaretPosToPoint(canvas.get(), 15, x, y));
    EXPECT_GE(y, c->PaintY);
    EXPECT_LT(y, c->PaintY + c->LaidOutHeight);
}

// A row that starts in the upper two thirds of the page and would be cut is
// not moved whole: the page ends at the top of its first line that would be
// cut, and the next page starts there.
TEST_F(TableTextTest, ARowHighOnThePageIsCutBetweenItsLines) {
    ThtmlTable* table = NewTable({{symCellpadding, "2"}, {symCellspacing, "2"}});
    auto first = std::make_unique<TCellList>(nullptr, nullptr);
    TextCell(*first, u"first");
    table->Rows.Add(std::move(first));
    auto second = std::make_unique<TCellList>(nullptr, nullptr);
    TSection* tall = TextCell(*second, u"one two three four five six");
    table->Rows.Add(std::move(second));
    int32_t mn = 0, mx = 0;
    tall->GetMinMaxWidth(*canvas, mn, mx);
    const int32_t height = LayoutAt(mn + 8);
    ASSERT_EQ(tall->Lines.Count(), 6);
    const std::vector<int32_t> tops = LineTops(*tall);
    const int32_t step = tops[1] - tops[0];
    // The page ends inside the fourth line.
    const int32_t pageHeight = tops[3] + step / 2;
    ASSERT_LT(tops[0] - 4, pageHeight * 2 / 3);

    document->SetPrinting(true);
    const TRect clip{0, 0, 600, pageHeight};
    document->SetScrollTop(0);
    document->PaintItems(*canvas, clip, 6000, 0, 0, 0, 0);
    EXPECT_EQ(document->PageBottom, tops[3]);
    EXPECT_FALSE(document->PageShortened);
    document->SetScrollTop(tops[3]);
    document->PaintItems(*canvas, clip, 6000, 0, 0, 0, 0);
    EXPECT_GE(document->PageBottom, height);
    document->SetPrinting(false);
}

} // namespace
} // namespace orvane::test
