// Pagination of whole documents made of the real kinds (text runs, blocks,
// rules, page elements, table blocks and rows with text in their cells),
// printed through the test print loop: one test per page-end rule, and a
// long document of paragraphs of which no line is cut, lost or printed
// twice, each page starting at the top of its first line.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/engine_basics.h"
#include "document/horz_line.h"
#include "document/hr_block.h"
#include "document/html_table.h"
#include "document/page.h"
#include "document/table_block.h"
#include "table_test_support.h"
#include "text_run_support.h"

namespace orvane::test {
namespace {

// A text line as printed: its text (spaces as '_', trailing ones left out)
// and the document Y of its baseline.
struct TPrintedLine {
    std::string Text;
    int32_t Baseline;
};

struct TPrintout {
    std::vector<int32_t> Ends;
    std::vector<int32_t> Tops;
    // The text lines each page drew, in order.
    std::vector<std::vector<TPrintedLine>> Lines;
    // How many solid red rules each page filled.
    std::vector<int> RedRules;

    std::vector<std::vector<std::string>> Texts() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& page : Lines) {
            out.emplace_back();
            for (const TPrintedLine& line : page) out.back().push_back(line.Text);
        }
        return out;
    }
};
using Texts = std::vector<std::vector<std::string>>;

class PaginationTest : public TextRunTest {
protected:
    void SetUp() override {
        TextRunTest::SetUp();
        InitEngineBasics(24);
        // 10 pixels a character, 18 a line, the baseline 13 below its top.
        Push("span", {{"font-family", "Courier New"}});
    }

    // A run of text in cell; '|' in text is a forced break.
    TSection* Text(TCellBasic& cell, std::string_view visible) {
        TSection* run = NewRun();
        Append(*run, FromVisible(visible));
        for (auto it = runs_.begin(); it != runs_.end(); ++it) {
            if (it->get() != run) continue;
            std::unique_ptr<TSection> owned = std::move(*it);
            runs_.erase(it);
            return static_cast<TSection*>(cell.Add(std::move(owned)));
        }
        return nullptr;
    }
    TBlock* Block(TCellBasic& cell, const CssList& css = {}) {
        auto props = MakeProps("div", css);
        return AddTo<TBlock>(cell, document.get(), *props, &cell, nullptr);
    }
    THRBlock* Rule(TCellBasic& cell, int32_t size) {
        auto props = MakeProps("hr");
        TAttributeList attributes;
        attributes.Add(std::make_unique<TAttribute>(symSize, size, "", std::to_string(size)));
        attributes.Add(std::make_unique<TAttribute>(symColor, 0, "", "#ff0000"));
        auto line = std::make_unique<THorzLine>(document.get(), *props, &attributes);
        THorzLine* raw = line.get();
        THRBlock* block = AddTo<THRBlock>(cell, document.get(), *props, &cell, &attributes);
        block->ContentCell->Add(std::move(line));
        block->Rule = raw;
        block->Align = raw->Align;
        return block;
    }
    TPage* PageElement(TCellBasic& cell) { return AddTo<TPage>(cell, document.get()); }
    // A table block of one column without padding, spacing 2; each row
    // holds one cell of text (its CSS given), lines split at '|'. The runs
    // of the cells, in row order.
    // rowSpans, when given, holds each row's cell's ROWSPAN.
    std::vector<TSection*> Table(TCellBasic& cell, const std::vector<std::pair<std::string, CssList>>& rows,
                                 const std::vector<int32_t>& rowSpans = {}) {
        auto props = MakeProps("table");
        auto attributes = MakeAttrs({{symCellpadding, "0"}, {symCellspacing, "2"}});
        auto table = std::make_unique<ThtmlTable>(document.get(), props.get(), attributes.get());
        std::vector<TSection*> runs;
        for (const auto& [text, css] : rows) {
            auto rowProps = MakeProps("tr", css);
            auto row = std::make_unique<TCellList>(nullptr, rowProps.get());
            auto cellObj = std::make_unique<TCellObj>(document.get(), nullptr, nullptr, 2);
            if (runs.size() < rowSpans.size()) cellObj->RowSpan = rowSpans[runs.size()];
            runs.push_back(Text(*cellObj->Content, text));
            row->AppendCell(std::move(cellObj));
            table->Rows.Add(std::move(row));
        }
        auto block =
            std::make_unique<TTableBlock>(document.get(), *props, &cell, std::move(table), nullptr, 1);
        cell.Add(std::move(block));
        return runs;
    }

    // Prints a copy of the document on pages of pageHeight (the page
    // rectangle at left 15, top 20) and notes what each page drew. Without
    // rowIndex the copy's tables paint every row on every page, as short
    // tables do.
    TPrintout Print(int32_t pageHeight, int32_t width = 40, bool rowIndex = true) {
        copy_ = TSectionList::CloneForPrinting(*document);
        copy_->SetPrinting(true);
        // The document itself is laid out alike, so that its elements show
        // where the copy's lie.
        int32_t needed = 0, chars = 0;
        document->LayoutItems(*canvas, 0, width, pageHeight, 0, needed, chars);
        context->Clear();
        TPrintout out;
        TPrintedPages pages;
        pages.DocumentHeight = copy_->LayoutItems(*canvas, 0, width, pageHeight, 0, needed, chars);
        if (!rowIndex)
            for (const auto& element : *copy_)
                if (auto* block = dynamic_cast<TTableBlock*>(element.get())) block->Table->RowReach.clear();
        const std::vector<PrintedPage> printed = PaintPrintPages(
            *copy_, *canvas, pages.DocumentHeight, pageHeight, width, PageLeft, PageTop, 1000,
            [&](int32_t top, int32_t) {
                out.Tops.push_back(top);
                out.Lines.emplace_back();
                out.RedRules.push_back(0);
                for (const RecordedCall* call : context->Find("ExtTextOutW"))
                    out.Lines.back().push_back(
                        {VisibleRunText(call->Text), call->CurrentPos.Y + copy_->ScrollTop});
                // Rules filled inside the page (one that ends at the page's top
                // edge is drawn above it, where the loop whitens).
                for (const RecordedCall* call : context->Find("FillRect")) {
                    int l = 0, t = 0, r = 0, b = 0;
                    if ((call->BrushColor & 0xFFFFFF) == 0x0000FF &&
                        std::sscanf(call->Args.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) == 4 && b > PageTop &&
                        t < PageTop + pageHeight)
                        ++out.RedRules.back();
                }
                context->Clear();
            });
        for (const PrintedPage& p : printed) out.Ends.push_back(p.End);
        height_ = pages.DocumentHeight;
        return out;
    }

    static constexpr int32_t PageLeft = 15;
    static constexpr int32_t PageTop = 20;
    std::unique_ptr<TSectionList> copy_;
    int32_t height_ = 0;
};

// --- one test per rule --------------------------------------------------

// Rule 1: every page paint starts with the page end at the page's bottom,
// PageShortened off and AtPageTop on, whatever the last paint left.
TEST_F(PaginationTest, EachPagePaintStartsWithFreshPageFields) {
    TBlock* first = Block(*document, {{"page-break-before", "always"}});
    Text(*first->ContentCell, "aaa_bbb_ccc"); // lines at 0, 18, 36
    copy_ = TSectionList::CloneForPrinting(*document);
    copy_->SetPrinting(true);
    int32_t needed = 0, chars = 0;
    ASSERT_EQ(copy_->LayoutItems(*canvas, 0, 40, 45, 0, needed, chars), 54);
    // Left over as a table row and a painted line would leave them.
    copy_->PageShortened = true;
    copy_->AtPageTop = false;
    copy_->PageBottom = 5;
    copy_->SetScrollTop(-PageTop);
    copy_->PaintItems(*canvas, TRect{0, PageTop, 40, PageTop + 45}, 40, 0, 0, 0, 0);
    // The block is not broken before (the page is empty), and the third line
    // is cut rather than painted across the page end.
    EXPECT_EQ(copy_->PageBottom, 36);
    EXPECT_FALSE(copy_->PageShortened);
    EXPECT_FALSE(copy_->AtPageTop); // lines were painted
    EXPECT_EQ(context->Find("ExtTextOutW").size(), 2u);
}

// Rule 2a: page-break-before ends the page at the block's top margin edge
// once something is on the page; a block that starts the page starts it.
TEST_F(PaginationTest, PageBreakBeforeEndsThePageAtTheMarginEdge) {
    Text(*document, "aaa_bbb");
    TBlock* block = Block(*document, {{"page-break-before", "always"}, {"margin-top", "10px"}});
    Text(*block->ContentCell, "ccc_ddd"); // lines at 46 and 64
    TPrintout out = Print(300);
    EXPECT_EQ(out.Ends, (std::vector<int32_t>{46, 346}));
    EXPECT_EQ(out.Texts(), (Texts{{"aaa", "bbb"}, {"ccc", "ddd"}}));
    EXPECT_EQ(out.Lines[1][0].Baseline, 46 + 13); // the first line at the page top

    document->ClearDocument();
    block = Block(*document, {{"page-break-before", "always"}, {"margin-top", "10px"}});
    Text(*block->ContentCell, "ccc_ddd");
    out = Print(300);
    EXPECT_EQ(out.Ends, (std::vector<int32_t>{300}));
    EXPECT_EQ(out.Texts(), (Texts{{"ccc", "ddd"}}));
}

// Rule 2b: a block with page-break-inside: avoid that would be cut, starts
// below the page top and fits on a page goes whole to the next page.
TEST_F(PaginationTest, AvoidBreakInsideMovesTheBlockWhole) {
    struct Case {
        const char* what;
        CssList css;
        std::vector<int32_t> ends;
        Texts texts;
    };
    const Case cases[] = {
        // Without the flag the page ends at the line that would be cut.
        {"cut between lines",
         {{"margin-top", "4px"}},
         {94, 194},
         {{"aaa", "bbb", "ccc", "ddd", "eee"}, {"fff"}}},
        {"moved whole",
         {{"margin-top", "4px"}, {"page-break-inside", "avoid"}},
         {76, 176},
         {{"aaa", "bbb", "ccc", "ddd"}, {"eee", "fff"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document->ClearDocument();
        Text(*document, "aaa_bbb_ccc_ddd"); // 0 .. 72
        TBlock* block = Block(*document, c.css);
        Text(*block->ContentCell, "eee_fff"); // 76 .. 112
        const TPrintout out = Print(100);
        EXPECT_EQ(out.Ends, c.ends);
        EXPECT_EQ(out.Texts(), c.texts);
    }
}

// Rule 2b with a negative top margin: the block's margin edge can lie at
// or above the page's start, and breaking there would end the page where it
// began; the print loop would stop and the rest would never print. The
// page always advances, and everything prints once.
TEST_F(PaginationTest, AvoidBreakInsideNeverEndsAPageAtItsStart) {
    Text(*document, "aaa_bbb_ccc_ddd_eee_fff_ggg_hhh"); // 0 .. 144
    // A PAGE element ends the second page at 144, where the block starts;
    // its margin edge (90) is where the second page starts, the first
    // having ended above the sixth line (90 .. 108).
    PageElement(*document);
    TBlock* block = Block(*document, {{"page-break-inside", "avoid"}, {"margin-top", "-54px"}});
    Text(*block->ContentCell, "kkk_lll_mmm_nnn"); // 90 .. 162, over the lines above
    Text(*document, "zzz");
    const TPrintout out = Print(100);
    ASSERT_EQ(block->PaintY, 144);
    EXPECT_EQ(out.Ends, (std::vector<int32_t>{90, 144, 244}));
    EXPECT_EQ(out.Texts(), (Texts{{"aaa", "bbb", "ccc", "ddd", "eee"},
                                  {"fff", "ggg", "hhh", "kkk", "lll", "mmm"},
                                  {"nnn", "zzz"}}));
    EXPECT_GE(out.Ends.back(), height_);
}

// Rule 2c: page-break-after ends the page below the block (its bottom
// margin included); what follows starts the next page.
TEST_F(PaginationTest, PageBreakAfterEndsThePageBelowTheBlock) {
    TBlock* block = Block(*document, {{"page-break-after", "always"}, {"margin-bottom", "6px"}});
    Text(*block->ContentCell, "aaa_bbb");
    Text(*document, "ccc"); // at 42
    const TPrintout out = Print(300);
    EXPECT_EQ(out.Ends, (std::vector<int32_t>{42, 342}));
    EXPECT_EQ(out.Texts(), (Texts{{"aaa", "bbb"}, {"ccc"}}));
    EXPECT_EQ(out.Lines[1][0].Baseline, 42 + 13);
}

// Rule 2d: a table block that starts in the lower third of the page, would
// be cut and fits on a page goes whole to the next page; higher up its rows
// decide.
TEST_F(PaginationTest, ATableBlockLowOnThePageMovesWhole) {
    Text(*document, "aaa_bbb_ccc_ddd"); // 0 .. 72: the table starts at 72, below 2/3 of 100
    std::vector<TSection*> cells = Table(*document, {{"r0", {}}, {"r1", {}}});
    TPrintout out = Print(100);
    ASSERT_EQ(cells[0]->PaintY, 74);
    EXPECT_EQ(out.Ends.front(), 72);
    EXPECT_EQ(out.Texts().front(), (std::vector<std::string>{"aaa", "bbb", "ccc", "ddd"}));
    EXPECT_EQ(out.Texts()[1], (std::vector<std::string>{"r0", "r1"}));

    // Starting higher, it is not moved: its second row (92 .. 112, in the
    // lower third and cut) moves the page end to its top plus half the
    // spacing.
    document->ClearDocument();
    Text(*document, "aaa_bbb_ccc"); // 0 .. 54
    cells = Table(*document, {{"r0", {}}, {"r1", {}}, {"r2", {}}});
    out = Print(100);
    ASSERT_EQ(cells[2]->PaintY, 56 + 40);
    EXPECT_EQ(out.Ends.front(), 54 + 40 + 1);
    EXPECT_EQ(out.Texts().front(), (std::vector<std::string>{"aaa", "bbb", "ccc", "r0", "r1"}));
    EXPECT_EQ(out.Texts()[1], (std::vector<std::string>{"r2"}));
}

// Rules 4 to 7: table rows with text in their cells. Rows are 20 apart
// (18 of text and 2 of spacing); a row's Y is 2 above its text.
TEST_F(PaginationTest, TableRowsFollowTheirPageRules) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, CssList>> rows;
        int32_t pageHeight;
        int32_t firstEnd;
        Texts texts;
    };
    const CssList before{{"page-break-before", "always"}};
    const CssList avoid{{"page-break-inside", "avoid"}};
    const Case cases[] = {
        // Rule 4: the third row (Y 40) starts the next page, half the
        // spacing below its Y.
        {"page-break-before",
         {{"r0", {}}, {"r1", {}}, {"r2", before}, {"r3", {}}},
         300,
         41,
         {{"r0", "r1"}, {"r2", "r3"}}},
        // Rule 5: a row of four lines at Y 100, in the upper two thirds of
        // a page of 160, would be cut: with avoid it moves whole...
        {"page-break-inside: avoid",
         {{"r0", {}}, {"r1", {}}, {"r2", {}}, {"r3", {}}, {"r4", {}}, {"a|b|c|d", avoid}},
         160,
         101,
         {{"r0", "r1", "r2", "r3", "r4"}, {"a", "b", "c", "d"}}},
        // ... without, it is cut above its fourth line (at 156).
        {"without avoid",
         {{"r0", {}}, {"r1", {}}, {"r2", {}}, {"r3", {}}, {"r4", {}}, {"a|b|c|d", {}}},
         160,
         156,
         {{"r0", "r1", "r2", "r3", "r4", "a", "b", "c"}, {"d"}}},
        // Rule 7: the fifth row (Y 80) starts in the lower third of a page
        // of 90 and would be cut: it moves whole, to Y + 1, before its line
        // could move the end to 82.
        {"lower third",
         {{"r0", {}}, {"r1", {}}, {"r2", {}}, {"r3", {}}, {"r4", {}}},
         90,
         81,
         {{"r0", "r1", "r2", "r3"}, {"r4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document->ClearDocument();
        std::vector<TSection*> cells = Table(*document, c.rows);
        const TPrintout out = Print(c.pageHeight);
        ASSERT_EQ(cells[1]->PaintY, 22);
        EXPECT_EQ(out.Ends.front(), c.firstEnd);
        EXPECT_EQ(out.Texts(), c.texts);
    }
}

// A table of many pages, with rows of several lines, rows that start a page,
// rows kept whole and cells that span rows (one across pages): the paint of a
// page that starts at the page's first row prints exactly what painting every
// row does, and every line of every row comes out uncut.
TEST_F(PaginationTest, ALongTablePrintsAsIfEveryRowWerePaintedOnEveryPage) {
    const CssList before{{"page-break-before", "always"}};
    const CssList avoid{{"page-break-inside", "avoid"}};
    const CssList after{{"page-break-after", "always"}};
    std::vector<std::pair<std::string, CssList>> rows;
    std::vector<int32_t> spans;
    for (int i = 0; i < 300; ++i) {
        const std::string r = "r" + std::to_string(i);
        if (i == 40) {
            // A cell of 40 lines beside the next 30 rows.
            std::string text;
            for (int l = 0; l < 40; ++l) text += (l ? "|" : "") + r + "s" + std::to_string(l);
            rows.push_back({text, {}});
        } else if (i % 17 == 5) {
            rows.push_back({r + "a|" + r + "b|" + r + "c", i % 34 == 5 ? avoid : CssList{}});
        } else {
            rows.push_back({r, i % 43 == 7 ? before : i % 61 == 11 ? after : CssList{}});
        }
        spans.push_back(i == 40 ? 30 : i == 120 ? 4 : 1);
    }
    Table(*document, rows, spans);
    const int32_t pageHeight = 230;
    const TPrintout indexed = Print(pageHeight, 80);
    const TPrintout everyRow = Print(pageHeight, 80, false);
    ASSERT_GT(indexed.Ends.size(), 20u);
    EXPECT_EQ(indexed.Ends, everyRow.Ends);
    EXPECT_EQ(indexed.Texts(), everyRow.Texts());
    std::map<std::string, int> printed;
    for (const auto& page : indexed.Texts())
        for (const std::string& text : page) ++printed[text];
    for (int i = 0; i < 300; ++i) {
        const std::string r = "r" + std::to_string(i);
        if (i == 40)
            for (int l = 0; l < 40; ++l)
                EXPECT_GE(printed[r + "s" + std::to_string(l)], 1) << r << " line " << l;
        else if (i % 17 == 5)
            for (const char* part : {"a", "b", "c"}) EXPECT_GE(printed[r + part], 1) << r << part;
        else
            EXPECT_GE(printed[r], 1) << r;
    }
}

// Rule 6 and PageShortened: a row with page-break-after ends the page below
// itself; once a row has moved the page end, the text lines that cross it
// are painted (and whitened by the loop) instead of moving it again, and
// they print again on the next page.
TEST_F(PaginationTest, AfterARowMovedThePageEndCrossingLinesArePainted) {
    std::vector<TSection*> cells = Table(*document, {{"r0", {{"page-break-after", "always"}}}, {"a|b", {}}});
    const TPrintout out = Print(300);
    ASSERT_EQ(cells[1]->PaintY, 22);
    EXPECT_EQ(out.Ends, (std::vector<int32_t>{21, 321}));
    EXPECT_EQ(out.Texts(), (Texts{{"r0", "a", "b"}, {"a", "b"}}));
}

// Rule 8: a text line that would be cut starts the next page at its top;
// one at least a page tall is painted across the page end.
TEST_F(PaginationTest, ALineThatWouldBeCutStartsTheNextPage) {
    TBlock* block = Block(*document, {{"margin-top", "5px"}});
    Text(*block->ContentCell, "aaa_bbb_ccc"); // 5, 23, 41
    TPrintout out = Print(50);
    EXPECT_EQ(out.Ends, (std::vector<int32_t>{41, 91}));
    EXPECT_EQ(out.Texts(), (Texts{{"aaa", "bbb"}, {"ccc"}}));

    document->ClearDocument();
    TSection* run = NewRun();
    Append(*run, u"a ");
    AppendImage(*run, 20, 80);
    for (auto it = runs_.begin(); it != runs_.end(); ++it)
        if (it->get() == run) {
            document->Add(std::move(*it));
            runs_.erase(it);
            break;
        }
    Text(*document, "zzz");
    out = Print(50);
    // The image line (0 .. 80) is painted on the first page, which ends at
    // its natural end; the next page starts inside that line.
    EXPECT_EQ(out.Ends.front(), 50);
    EXPECT_EQ(out.Texts().front(), (std::vector<std::string>{"a_"}));
}

// Rule 9: a rule at or below the page end is painted on the next page; a
// painted rule clears AtPageTop, so a page-break-before block after it
// breaks.
TEST_F(PaginationTest, RulesWaitForTheirPageAndClearAtPageTop) {
    Text(*document, "aaa_bbb"); // 0 .. 36
    Rule(*document, 2);         // 36 .. 38
    TBlock* block = Block(*document, {{"page-break-before", "always"}});
    Text(*block->ContentCell, "ddd"); // 38 .. 56
    const TPrintout out = Print(36);
    // Page 1 ends at 36: the rule lies at the page end and waits. Page 2
    // starts with it; the block breaks below it.
    EXPECT_EQ(out.Ends, (std::vector<int32_t>{36, 38, 74}));
    EXPECT_EQ(out.RedRules, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(out.Texts(), (Texts{{"aaa", "bbb"}, {}, {"ddd"}}));
}

// Rule 10: the PAGE element ends the page at its Y unless it lies within 5
// pixels of the page top.
TEST_F(PaginationTest, ThePageElementEndsThePageBelowItsFirstFivePixels) {
    struct Case {
        const char* what;
        int32_t ruleAbove; // the size of a rule before it; 0 for none
        bool textAbove;
        std::vector<int32_t> ends;
        Texts texts;
    };
    const Case cases[] = {
        {"after text", 0, true, {36, 336}, {{"aaa", "bbb"}, {"zzz"}}},
        {"first on the page", 0, false, {300}, {{"zzz"}}},
        {"3 pixels below the top", 3, false, {300}, {{"zzz"}}},
        {"6 pixels below the top", 6, false, {6, 306}, {{}, {"zzz"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document->ClearDocument();
        if (c.textAbove) Text(*document, "aaa_bbb");
        if (c.ruleAbove > 0) Rule(*document, c.ruleAbove);
        PageElement(*document);
        Text(*document, "zzz");
        const TPrintout out = Print(300);
        EXPECT_EQ(out.Ends, c.ends);
        EXPECT_EQ(out.Texts(), c.texts);
    }
}

// The page end only moves up: once a line has ended the page, the requests
// below it (a page-break-after block, a PAGE element, a page-break-before
// block, a table block in the lower third) change nothing.
TEST_F(PaginationTest, LaterRequestsBelowThePageEndChangeNothing) {
    Text(*document, "aaa_bbb_ccc"); // the third line (36 .. 54) is cut at 36
    TBlock* after = Block(*document, {{"page-break-after", "always"}});
    Text(*after->ContentCell, "ddd");
    PageElement(*document);
    TBlock* before = Block(*document, {{"page-break-before", "always"}});
    Text(*before->ContentCell, "eee");
    Table(*document, {{"r0", {}}});
    const TPrintout out = Print(50);
    EXPECT_EQ(out.Ends.front(), 36);
    EXPECT_EQ(out.Texts().front(), (std::vector<std::string>{"aaa", "bbb"}));
}

// A page can start inside a text line that a row's break left painted
// across the previous page's end. When something painted before that line
// on the new page (here a PAGE element in the cell to its left) moves the
// page end above the line's bottom, the line cannot start the next page at
// its top, which lies above this page's start: the page would not advance,
// the print loop would stop, and the text after the table would be lost.
TEST_F(PaginationTest, ALineAboveThePageStartNeverEndsThePage) {
    auto props = MakeProps("table");
    auto attributes = MakeAttrs({{symCellpadding, "0"}, {symCellspacing, "2"}});
    auto table = std::make_unique<ThtmlTable>(document.get(), props.get(), attributes.get());
    auto rowProps = MakeProps("tr");
    auto row = std::make_unique<TCellList>(nullptr, rowProps.get());
    auto left = std::make_unique<TCellObj>(document.get(), nullptr, nullptr, 2);
    auto right = std::make_unique<TCellObj>(document.get(), nullptr, nullptr, 2);
    // Left: a row that ends the first page below itself (at 23), a line
    // (24 .. 42) and a PAGE element at 42.
    Table(*left->Content, {{"r0", {{"page-break-after", "always"}}}});
    Text(*left->Content, "xxx");
    PageElement(*left->Content);
    // Right: one line 60 tall (2 .. 62), across both page ends.
    Push("span", {{"line-height", "60px"}});
    TSection* tall = Text(*right->Content, "LLL");
    Pop("span");
    row->AppendCell(std::move(left));
    row->AppendCell(std::move(right));
    table->Rows.Add(std::move(row));
    document->Add(
        std::make_unique<TTableBlock>(document.get(), *props, document.get(), std::move(table), nullptr, 1));
    Text(*document, "zzz");
    const TPrintout out = Print(100, 100);
    ASSERT_EQ(tall->PaintY, 2);
    ASSERT_GE(out.Ends.size(), 2u);
    for (size_t page = 0; page < out.Ends.size(); ++page) EXPECT_GT(out.Ends[page], out.Tops[page]) << page;
    EXPECT_GE(out.Ends.back(), height_);
    // Each line of 18 shows whole on some page (the tall one is cut by the
    // row's break whatever happens).
    std::map<std::string, int> shown;
    for (size_t page = 0; page < out.Lines.size(); ++page)
        for (const TPrintedLine& line : out.Lines[page])
            if (line.Baseline - 13 >= out.Tops[page] && line.Baseline + 5 <= out.Ends[page])
                ++shown[line.Text];
    for (const char* text : {"r0", "xxx", "zzz"}) EXPECT_EQ(shown[text], 1) << text;
}

// --- a long document ----------------------------------------------------

// 150 paragraphs of 1 to 11 words, some with a taller line height, each in
// its own block: every line is printed once, wholly on one page, at its
// place; no page ends inside a line; a page that the previous one ended
// early starts at the top of its first line, and without margins between
// the paragraphs every page does.
TEST_F(PaginationTest, OneHundredFiftyParagraphsPrintEveryLineOnceUncutAtThePageTop) {
    struct Case {
        const char* what;
        CssList blockCss;
    };
    const Case cases[] = {
        {"no margins", {}},
        {"margins between the paragraphs", {{"margin-top", "7px"}, {"margin-bottom", "5px"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document->ClearDocument();
        for (int p = 0; p < 150; ++p) {
            TBlock* block = Block(*document, c.blockCss);
            if (p % 5 == 3) Push("span", {{"line-height", "27px"}});
            std::string text;
            for (int w = 0; w <= p % 11; ++w)
                text += (w ? "_" : "") + std::string("p") + std::to_string(p) + "w" + std::to_string(w);
            Text(*block->ContentCell, text);
            if (p % 5 == 3) Pop("span");
        }
        const int32_t pageHeight = 200;
        const TPrintout out = Print(pageHeight, 130);

        // Every line of the copy with its box, by its text.
        struct Box {
            int32_t top, bottom, baseline;
        };
        std::map<std::string, Box> lines;
        for (const auto& element : *copy_) {
            const auto* block = dynamic_cast<const TBlock*>(element.get());
            ASSERT_TRUE(block && block->ContentCell);
            const auto* run = dynamic_cast<const TSection*>(block->ContentCell->Items(0));
            ASSERT_TRUE(run);
            int32_t top = run->PaintY;
            for (const auto& line : run->Lines) {
                const int32_t height = line->SpaceBefore + line->LineHeight + line->SpaceAfter;
                std::string text = VisibleRunText(
                    run->Text.substr(static_cast<size_t>(line->Start), static_cast<size_t>(line->Count)));
                while (!text.empty() && text.back() == '_') text.pop_back();
                ASSERT_TRUE(
                    lines
                        .emplace(text, Box{top, top + height,
                                           top + line->SpaceBefore + line->LineHeight - line->Descent})
                        .second);
                top += height;
            }
        }
        ASSERT_GT(lines.size(), 300u);
        ASSERT_GT(out.Ends.size(), 10u);
        ASSERT_GE(out.Ends.back(), height_);

        std::map<std::string, int> printed;
        for (size_t page = 0; page < out.Lines.size(); ++page) {
            const int32_t pageTop = out.Tops[page];
            const int32_t pageEnd = out.Ends[page];
            SCOPED_TRACE("page " + std::to_string(page) + " [" + std::to_string(pageTop) + ", " +
                         std::to_string(pageEnd) + ")");
            ASSERT_GT(pageEnd, pageTop);
            ASSERT_LE(pageEnd, pageTop + pageHeight);
            ASSERT_FALSE(out.Lines[page].empty());
            int32_t firstTop = INT32_MAX;
            for (const TPrintedLine& drawn : out.Lines[page]) {
                auto it = lines.find(drawn.Text);
                ASSERT_NE(it, lines.end()) << drawn.Text;
                const Box& box = it->second;
                ++printed[drawn.Text];
                EXPECT_EQ(drawn.Baseline, box.baseline) << drawn.Text;
                EXPECT_GE(box.top, pageTop) << drawn.Text;
                EXPECT_LE(box.bottom, pageEnd) << drawn.Text;
                firstTop = std::min(firstTop, box.top);
            }
            // A page the previous one ended early starts at a line's top.
            const bool previousEndedEarly = page > 0 && out.Ends[page - 1] < out.Tops[page - 1] + pageHeight;
            if (page > 0 && (c.blockCss.empty() || previousEndedEarly)) EXPECT_EQ(firstTop, pageTop);
        }
        for (const auto& [text, box] : lines) {
            EXPECT_EQ(printed[text], 1) << text;
            for (int32_t end : out.Ends)
                EXPECT_FALSE(box.top < end && end < box.bottom) << text << " at " << end;
        }
    }
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// One run of hundreds of lines over many pages, with a taller line (an
// image) among them: each page paints exactly the lines that lie on it,
// so every word comes out once, in order, uncut, whatever lines the paint
// passes over to reach the page.
TEST_F(PaginationTest, ALongRunOverManyPagesPrintsEachLineOnceInOrder) {
    TSection* run = NewRun();
    std::vector<std::string> words;
    for (int w = 0; w < 400; ++w) {
        words.push_back("w" + std::to_string(w));
        Append(*run, FromVisible(words.back() + "_"));
        if (w == 150) AppendImage(*run, 20, 70);
    }
    for (auto it = runs_.begin(); it != runs_.end(); ++it)
        if (it->get() == run) {
            document->Add(std::move(*it));
            runs_.erase(it);
            break;
        }
    const int32_t pageHeight = 200;
    const TPrintout out = Print(pageHeight, 45);
    ASSERT_GT(out.Ends.size(), 30u);

    const auto* copied = dynamic_cast<const TSection*>(copy_->Items(0));
    ASSERT_TRUE(copied);
    ASSERT_GT(copied->Lines.Count(), 390);
    std::vector<std::string> printed;
    for (size_t page = 0; page < out.Lines.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        ASSERT_LE(out.Ends[page], out.Tops[page] + pageHeight);
        for (const TPrintedLine& drawn : out.Lines[page]) {
            EXPECT_GE(drawn.Baseline, out.Tops[page]);
            EXPECT_LT(drawn.Baseline, out.Ends[page]);
            std::string text = drawn.Text;
            while (!text.empty() && text.back() == '_') text.pop_back();
            if (!text.empty()) printed.push_back(text);
        }
    }
    EXPECT_EQ(printed, words);
}

} // namespace
} // namespace orvane::test
