// CSS blocks and list items holding real text runs: lines wrapped inside
// the content box, beside floated blocks and below clearance, the room kept
// for list markers, positioned blocks painting their lines, markers on the
// baseline of an item's first line, and the page rules of blocks meeting
// the page rule of the text lines inside and around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "document/block_li.h"
#include "document/body_block.h"
#include "document/table_and_caption_block.h"
#include "document/table_block.h"
#include "document_dump.h"
#include "table_test_support.h"
#include "text_run_support.h"

namespace orvane::test {
namespace {

// What one piece of text output was: its text ('_' for spaces) and the
// point it was drawn at (its left and its baseline, view coordinates).
struct Piece {
    std::string Text;
    int32_t X;
    int32_t Y;
    friend bool operator==(const Piece&, const Piece&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Piece& p) {
        return os << "\"" << p.Text << "\"@" << p.X << "," << p.Y;
    }
};

class BlockTextTest : public TextRunTest {
protected:
    TBlock* AddBlock(TCellBasic& cell, const std::string& tag, const CssList& css = {}) {
        auto props = MakeProps(tag, css);
        return AddTo<TBlock>(cell, document.get(), *props, &cell, nullptr);
    }
    TBlockLI* AddItem(TCellBasic& cell, Symb list, int32_t number = 1, const CssList& css = {}) {
        auto props = MakeProps("li", css);
        return AddTo<TBlockLI>(cell, document.get(), *props, &cell, list, "1", false, number, 1, nullptr);
    }
    // A run of text made as the reader makes one ('|' a forced break),
    // handed to cell.
    TSection* TextIn(TCellBasic& cell, std::u16string_view text) {
        TSection* run = NewRun();
        std::u16string chars(text);
        std::replace(chars.begin(), chars.end(), u'|', BreakChar);
        Append(*run, chars);
        for (auto it = runs_.begin(); it != runs_.end(); ++it) {
            if (it->get() != run) continue;
            std::unique_ptr<TSection> owned = std::move(*it);
            runs_.erase(it);
            return static_cast<TSection*>(cell.Add(std::move(owned)));
        }
        return nullptr;
    }
    int32_t LayoutAt(int32_t width) {
        int32_t needed = 0, chars = 0;
        return document->LayoutItems(*canvas, 0, width, 0, 0, needed, chars);
    }
    std::string Dump() {
        TDocumentDump dump;
        dump.Canvas = canvas.get();
        return dump.Dump(*document);
    }
    // The text drawn since the recording was cleared.
    std::vector<Piece> Pieces() const {
        std::vector<Piece> out;
        for (const RecordedCall* call : context->Find("ExtTextOutW")) {
            int32_t x = 0, y = 0;
            std::sscanf(call->Args.c_str(), "%d,%d", &x, &y);
            out.push_back({VisibleRunText(call->Text), x, y});
        }
        return out;
    }
    // The document Y of each line's baseline and top.
    static std::vector<int32_t> Baselines(const TSection& run) {
        std::vector<int32_t> out;
        int64_t top = run.PaintY;
        for (const auto& line : run.Lines) {
            out.push_back(static_cast<int32_t>(top + line->SpaceBefore + line->LineHeight - line->Descent));
            top += int64_t{line->SpaceBefore} + line->LineHeight + line->SpaceAfter;
        }
        return out;
    }
    static std::vector<int32_t> LineTops(const TSection& run) {
        std::vector<int32_t> out;
        int64_t top = run.PaintY;
        for (const auto& line : run.Lines) {
            out.push_back(static_cast<int32_t>(top));
            top += int64_t{line->SpaceBefore} + line->LineHeight + line->SpaceAfter;
        }
        return out;
    }
    static std::string LineText(const TSection& run, int i) {
        const LineRec& line = *run.Lines[i];
        std::string text =
            VisibleRunText(run.Text.substr(static_cast<size_t>(line.Start), static_cast<size_t>(line.Count)));
        while (!text.empty() && text.back() == '_') text.pop_back(); // not drawn
        return text;
    }

    // One printed page: where it starts and ends (document Y) and the text
    // drawn on it, with baselines as document Y.
    struct TextPage {
        int32_t Top = 0;
        int32_t End = 0;
        std::vector<Piece> Pieces;
    };
    // Prints the document (laid out while printing) page by page on a page
    // of pageHeight whose rectangle starts at view Y 20, as the print loop
    // does: each page starts where the last one ended.
    std::vector<TextPage> PrintText(int32_t pageHeight, int32_t width = 300) {
        document->SetPrinting(true);
        const int32_t height = LayoutAt(width);
        constexpr int32_t clipTop = 20;
        const TRect clip{0, clipTop, width, clipTop + pageHeight};
        std::vector<TextPage> pages;
        int32_t top = 0;
        for (int n = 0; n < 100; ++n) {
            document->SetScrollTop(top - clipTop);
            context->Clear();
            document->PaintItems(*canvas, clip, 6000, 0, 0, 0, 0);
            TextPage page{top, document->PageBottom, Pieces()};
            for (Piece& p : page.Pieces) p.Y += top - clipTop;
            pages.push_back(page);
            if (page.End >= height || page.End <= top) break;
            top = page.End;
        }
        document->SetPrinting(false);
        return pages;
    }
    // The texts of the pieces on a page that lie above its end (what the
    // print loop does not whiten): a piece's line is 18 high, its baseline
    // 15 below its top.
    static std::vector<std::string> Kept(const TextPage& page) {
        std::vector<std::string> out;
        for (const Piece& p : page.Pieces)
            if (p.Y - 15 + 18 <= page.End) out.push_back(p.Text);
        return out;
    }
};

constexpr std::u16string_view Words = u"one two three four five six seven eight nine ten";

// ---- blocks with text --------------------------------------------------------

TEST_F(BlockTextTest, TextWrapsInsideTheContentBox) {
    TBlock* block = AddBlock(
        *document, "div",
        {{"margin-left", "20px"}, {"padding", "5px"}, {"border-style", "solid"}, {"border-width", "3px"}});
    TextIn(*block->ContentCell, Words);
    LayoutAt(200);
    // 200 less the margin, both borders and both paddings leaves 164.
    ASSERT_EQ(block->ContentWidth, 164);
    EXPECT_EQ(Dump(), "TBlock top=8 height=70 bottom=70 chars=0+49\n"
                      "  TSection top=8 height=54 bottom=62 chars=0+49\n"
                      "    line 0+24 base=23 height=18 x=0 width=156 \"one_two_three_four_five_\"\n"
                      "    line 24+21 base=41 height=18 x=0 width=141 \"six_seven_eight_nine_\"\n"
                      "    line 45+4 base=59 height=18 x=0 width=22 \"ten_\"\n");
    context->Clear();
    Paint(*document);
    // Each line starts at the content's left, 20 + 3 + 5.
    EXPECT_EQ(Pieces(),
              (std::vector<Piece>{
                  {"one_two_three_four_five", 28, 23}, {"six_seven_eight_nine", 28, 41}, {"ten", 28, 59}}));
}

// On paper an auto-width block takes the room left without measuring its
// content first; its lines come out as on the screen, also where only the
// minimum width's walk marked a break (at a float inside NOBR).
TEST_F(BlockTextTest, AutoWidthBlocksBreakTheirLinesOnPaperAsOnTheScreen) {
    struct Case {
        const char* name;
        bool nobrFloat;
        CssList css;
    };
    const Case cases[] = {
        {"plain words", false, {}},
        {"margins and padding", false, {{"margin-left", "20px"}, {"padding", "5px"}}},
        {"a right float inside NOBR", true, {}},
        {"a float inside NOBR, auto margins", true, {{"margin-left", "auto"}, {"margin-right", "auto"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto laidOut = [&](bool printing) {
            document->ClearAndFree();
            TBlock* outer = AddBlock(*document, "div");
            TBlock* block = AddBlock(*outer->ContentCell, "div", c.css);
            TSection* run = TextIn(*block->ContentCell, u"aaa ");
            if (c.nobrFloat) {
                NoBreakMode = true;
                Append(*run, u"bb");
                AppendImage(*run, 30, 20, acRight, 0, 0);
                Append(*run, u"bbbbbbbb");
                NoBreakMode = false;
            } else {
                Append(*run, Words);
            }
            document->SetPrinting(printing);
            LayoutAt(80);
            document->SetPrinting(false);
            return Dump();
        };
        const std::string screen = laidOut(false);
        EXPECT_EQ(laidOut(true), screen);
    }
}

TEST_F(BlockTextTest, LinesBesideAFloatedBlockStartAtItsEdgeAndClearanceGoesBelowIt) {
    // A left float 100 wide with a right margin of 10, two lines of text.
    TBlock* floated =
        AddBlock(*document, "div", {{"float", "left"}, {"width", "100px"}, {"margin-right", "10px"}});
    TextIn(*floated->ContentCell, u"left|float");
    TSection* beside = TextIn(*document, Words);
    TBlock* cleared = AddBlock(*document, "div", {{"clear", "left"}});
    TSection* below = TextIn(*cleared->ContentCell, u"cleared");
    LayoutAt(240);
    const int32_t floatBottom = floated->PaintBottom;
    ASSERT_EQ(floatBottom, 36);
    const std::vector<int32_t> tops = LineTops(*beside);
    ASSERT_GE(tops.size(), 3u);
    for (size_t i = 0; i < tops.size(); ++i) {
        // Beside the float the lines start at its right margin edge and are
        // that much narrower.
        const bool besideFloat = tops[i] < floatBottom;
        EXPECT_EQ(beside->Lines[static_cast<int>(i)]->LineIndent, besideFloat ? 110 : 0) << i;
        EXPECT_LE(beside->RunWidth(*canvas, beside->Lines[static_cast<int>(i)]->Start, true,
                                   beside->Lines[static_cast<int>(i)]->Count),
                  besideFloat ? 130 : 240)
            << i;
    }
    // The float's own text is drawn inside it; the text below the clearance
    // starts at the float's bottom (it has ended before the paragraph did).
    EXPECT_EQ(below->PaintY, std::max(floatBottom, beside->ContentBottom));
    context->Clear();
    Paint(*document);
    const std::vector<Piece> pieces = Pieces();
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces[0], (Piece{"left", 0, 15}));
    EXPECT_EQ(pieces[1], (Piece{"float", 0, 33}));
}

TEST_F(BlockTextTest, ARightFloatNarrowsTheLinesBesideIt) {
    TBlock* floated = AddBlock(*document, "div", {{"float", "right"}, {"width", "80px"}});
    TextIn(*floated->ContentCell, u"right");
    TSection* beside = TextIn(*document, Words);
    LayoutAt(200);
    ASSERT_EQ(floated->ContentOffsetX, 120);
    const std::vector<int32_t> tops = LineTops(*beside);
    for (size_t i = 0; i < tops.size(); ++i) {
        const LineRec& line = *beside->Lines[static_cast<int>(i)];
        EXPECT_EQ(line.LineIndent, 0) << i;
        EXPECT_LE(beside->RunWidth(*canvas, line.Start, true, line.Count),
                  tops[i] < floated->PaintBottom ? 120 : 200)
            << i;
    }
    context->Clear();
    Paint(*document);
    EXPECT_EQ(Pieces().front(), (Piece{"right", 120, 15}));
}

TEST_F(BlockTextTest, ListTextKeepsClearOfTheMarkers) {
    TBlock* list = AddBlock(*document, "ul");
    list->IsListBlock = true;
    TextIn(*list->ContentCell, u"listed");
    AddTo<FloatElement>(*document, document.get(), acLeft, 100, 40);
    TBlock* beside = AddBlock(*document, "ul");
    beside->IsListBlock = true;
    TextIn(*beside->ContentCell, u"beside");
    LayoutAt(400);
    context->Clear();
    Paint(*document);
    // 35 from the area's left, and 35 from the float's edge.
    EXPECT_EQ(Pieces(), (std::vector<Piece>{{"listed", 35, 15}, {"beside", 135, 33}}));
}

TEST_F(BlockTextTest, ARelativeBlockPaintsItsLinesMovedAndTheFlowStays) {
    TextIn(*document, u"before");
    TBlock* moved = AddBlock(*document, "div", {{"position", "relative"}, {"top", "10px"}, {"left", "7px"}});
    TextIn(*moved->ContentCell, u"moved");
    TextIn(*document, u"after");
    LayoutAt(400);
    context->Clear();
    Paint(*document);
    EXPECT_EQ(Pieces(), (std::vector<Piece>{{"before", 0, 15}, {"moved", 7, 33 + 10}, {"after", 0, 51}}));
}

TEST_F(BlockTextTest, InsideTheBodyFloatsTextAndPositionedBlocksShareItsFrame) {
    auto props = MakeProps("body", {{"margin-left", "8px"}, {"margin-top", "8px"}});
    auto* body = AddTo<TBodyBlock>(*document, document.get(), *props, document.get(), nullptr);
    TBlock* floated = AddBlock(*body->ContentCell, "div",
                               {{"float", "left"}, {"width", "100px"}, {"margin-right", "10px"}});
    TextIn(*floated->ContentCell, u"left|float");
    TextIn(*body->ContentCell, Words);
    TBlock* relative = AddBlock(*body->ContentCell, "div", {{"position", "relative"}, {"left", "5px"}});
    TBlock* absolute =
        AddBlock(*relative->ContentCell, "div", {{"position", "absolute"}, {"left", "3px"}, {"top", "2px"}});
    TextIn(*absolute->ContentCell, u"abs");
    TextIn(*relative->ContentCell, u"rel");
    LayoutAt(250);
    EXPECT_EQ(Dump(), "TBodyBlock top=8 height=82 bottom=82 chars=0+68\n"
                      "  TBlock top=8 height=0 bottom=44 chars=0+11\n"
                      "    TSection top=8 height=36 bottom=44 chars=0+11\n"
                      "      line 0+5 base=23 height=18 x=0 width=21 \"left|\"\n"
                      "      line 5+6 base=41 height=18 x=0 width=30 \"float_\"\n"
                      "  TSection top=8 height=54 bottom=62 chars=11+49\n"
                      "    line 0+19 base=23 height=18 x=110 width=127 \"one_two_three_four_\"\n"
                      "    line 19+15 base=41 height=18 x=110 width=96 \"five_six_seven_\"\n"
                      "    line 34+15 base=59 height=18 x=0 width=96 \"eight_nine_ten_\"\n"
                      "  TBlock top=62 height=18 bottom=82 chars=60+8\n"
                      "    TBlock top=64 height=0 bottom=82 chars=60+4\n"
                      "      TSection top=64 height=18 bottom=82 chars=60+4\n"
                      "        line 0+4 base=79 height=18 x=0 width=26 \"abs_\"\n"
                      "    TSection top=62 height=18 bottom=80 chars=64+4\n"
                      "      line 0+4 base=77 height=18 x=0 width=18 \"rel_\"\n");
    context->Clear();
    Paint(*document);
    // The float and the text start at the body's margin (8); beside the
    // float the lines start at its right margin edge (8 + 100 + 10); the
    // relative block's content is moved by 5, and the absolute block inside
    // it is placed from that content box (13 + 3, 62 + 2). Floats and
    // positioned blocks paint after the flow.
    EXPECT_EQ(Pieces(), (std::vector<Piece>{{"one_two_three_four", 118, 23},
                                            {"five_six_seven", 118, 41},
                                            {"eight_nine_ten", 8, 59},
                                            {"rel", 13, 77},
                                            {"abs", 16, 79},
                                            {"left", 8, 23},
                                            {"float", 8, 41}}));
}

// ---- list markers and the first line -------------------------------------------

TEST_F(BlockTextTest, TheMarkerStandsOnTheBaselineOfTheItemsFirstLine) {
    TextIn(*document, u"above");
    TBlockLI* item = AddItem(*document, symOl, 3, {{"margin-left", "40px"}, {"margin-top", "10px"}});
    TSection* run = TextIn(*item->ContentCell, Words);
    LayoutAt(200);
    const std::vector<int32_t> baselines = Baselines(*run);
    ASSERT_GE(baselines.size(), 2u);
    EXPECT_EQ(item->FirstLineBaseline, baselines[0]);
    EXPECT_EQ(baselines[0], 18 + 10 + 15);

    document->SetScrollTop(5);
    context->Clear();
    Paint(*document);
    const std::vector<Piece> pieces = Pieces();
    const int32_t width = canvas->TextWidth(std::u16string_view(u"3."));
    // The number right-aligned 10 px before the content, on the first
    // line's baseline; once, not for the later lines.
    ASSERT_EQ(pieces.size(), 1 + run->Lines.Count() + 1u);
    EXPECT_EQ(pieces[1], (Piece{LineText(*run, 0), 40, baselines[0] - 5}));
    EXPECT_EQ(pieces[1 + static_cast<size_t>(run->Lines.Count())],
              (Piece{"3.", 40 - width - 10, baselines[0] - 5}));
}

TEST_F(BlockTextTest, TheFirstLineOfAnItemMayLieInABlockInsideIt) {
    TBlockLI* item = AddItem(*document, symOl, 1, {{"margin-left", "40px"}});
    TBlock* para = AddBlock(*item->ContentCell, "p", {{"margin-top", "6px"}, {"padding-top", "4px"}});
    TSection* first = TextIn(*para->ContentCell, u"inside a paragraph");
    TSection* second = TextIn(*item->ContentCell, u"later text");
    LayoutAt(400);
    EXPECT_EQ(item->FirstLineBaseline, Baselines(*first)[0]);
    EXPECT_EQ(item->FirstLineBaseline, 6 + 4 + 15);
    EXPECT_GT(Baselines(*second)[0], item->FirstLineBaseline);
}

TEST_F(BlockTextTest, NestedItemsMarkTheirOwnFirstLines) {
    TBlockLI* outer = AddItem(*document, symOl, 1, {{"margin-left", "40px"}});
    TSection* outerText = TextIn(*outer->ContentCell, u"outer");
    TBlock* list = AddBlock(*outer->ContentCell, "ul", {{"margin-left", "40px"}});
    list->IsListBlock = true;
    TBlockLI* inner = AddItem(*list->ContentCell, symUl);
    TSection* innerText = TextIn(*inner->ContentCell, u"inner");
    // An item holding only a nested list has no line of its own.
    TBlockLI* bare = AddItem(*document, symOl, 2, {{"margin-left", "40px"}});
    TBlock* bareList = AddBlock(*bare->ContentCell, "ul", {{"margin-left", "40px"}});
    bareList->IsListBlock = true;
    TextIn(*AddItem(*bareList->ContentCell, symUl)->ContentCell, u"only");
    LayoutAt(400);
    EXPECT_EQ(outer->FirstLineBaseline, Baselines(*outerText)[0]);
    EXPECT_EQ(inner->FirstLineBaseline, Baselines(*innerText)[0]);
    EXPECT_EQ(bare->FirstLineBaseline, 0);

    context->Clear();
    Paint(*document);
    const int32_t width = canvas->TextWidth(std::u16string_view(u"1."));
    EXPECT_EQ(Pieces(),
              (std::vector<Piece>{
                  {"outer", 40, 15}, {"inner", 80, 33}, {"1.", 40 - width - 10, 15}, {"only", 80, 51}}));
    // Discs for the two inner items, at the inner content's left (80) on
    // their baselines; no number for the bare item.
    const auto discs = context->Find("Ellipse");
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_EQ(discs[0]->Args, "65,27,70,32");
    EXPECT_EQ(discs[1]->Args, "65,45,70,50");
}

TEST_F(BlockTextTest, AnItemMovedToTheNextPageTakesItsMarkerAlong) {
    // Four lines of text, then an item whose line would be cut by a page of
    // 80: it starts the next page, and its number is drawn there on its
    // baseline.
    TextIn(*document, u"a|b|c|d");
    TBlockLI* item = AddItem(*document, symOl, 7, {{"margin-left", "40px"}});
    TSection* run = TextIn(*item->ContentCell, u"item");
    const std::vector<TextPage> pages = PrintText(80);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].End, 72);
    const int32_t baseline = Baselines(*run)[0];
    EXPECT_EQ(baseline, 72 + 15);
    const int32_t width = canvas->TextWidth(std::u16string_view(u"7."));
    EXPECT_EQ(pages[1].Pieces,
              (std::vector<Piece>{{"item", 40, baseline}, {"7.", 40 - width - 10, baseline}}));
}

// ---- page rules with text -----------------------------------------------------

TEST_F(BlockTextTest, EveryLineOfATallBlockPrintsOnceInOrderAndNoneIsCut) {
    TBlock* block =
        AddBlock(*document, "div", {{"padding", "7px"}, {"border-style", "solid"}, {"border-width", "2px"}});
    std::u16string text;
    for (int i = 0; i < 30; ++i) text += u"word" + std::u16string(1, char16_t(u'a' + i % 26)) + u" ";
    TSection* run = TextIn(*block->ContentCell, text);
    const std::vector<TextPage> pages = PrintText(70, 120);
    ASSERT_GT(run->Lines.Count(), 10);
    ASSERT_GT(pages.size(), 3u);
    const std::vector<int32_t> tops = LineTops(*run);
    std::vector<std::string> printed;
    for (size_t n = 0; n < pages.size(); ++n) {
        const TextPage& page = pages[n];
        // Each page but the last ends at the top of a line.
        if (n + 1 < pages.size()) EXPECT_NE(std::find(tops.begin(), tops.end(), page.End), tops.end()) << n;
        // Nothing drawn on a page is cut by its end.
        EXPECT_EQ(Kept(page).size(), page.Pieces.size()) << n;
        for (const Piece& p : page.Pieces) EXPECT_GE(p.Y - 15, page.Top) << n;
        for (const std::string& t : Kept(page)) printed.push_back(t);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < run->Lines.Count(); ++i) expected.push_back(LineText(*run, i));
    EXPECT_EQ(printed, expected);
}

TEST_F(BlockTextTest, PageBreakBeforeBreaksOnceTextIsOnThePage) {
    TextIn(*document, u"first|second");
    TBlock* block = AddBlock(*document, "div", {{"page-break-before", "always"}, {"margin-top", "10px"}});
    TextIn(*block->ContentCell, u"broken");
    const std::vector<TextPage> pages = PrintText(400);
    ASSERT_EQ(pages.size(), 2u);
    // The page ends at the block's top margin edge, below the lines painted.
    EXPECT_EQ(pages[0].End, 36 + 10);
    EXPECT_EQ(Kept(pages[0]), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Kept(pages[1]), (std::vector<std::string>{"broken"}));

    // First on its page, with nothing painted yet: no break, no empty page.
    document->ClearDocument();
    block = AddBlock(*document, "div", {{"page-break-before", "always"}});
    TextIn(*block->ContentCell, u"alone");
    TextIn(*document, u"next");
    const std::vector<TextPage> single = PrintText(400);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(Kept(single[0]), (std::vector<std::string>{"alone", "next"}));
}

TEST_F(BlockTextTest, AvoidingBreaksMovesTheWholeBlockInsteadOfCuttingBetweenItsLines) {
    for (bool avoid : {false, true}) {
        document->ClearDocument();
        TextIn(*document, u"a|b|c");
        CssList css{{"margin-top", "4px"}};
        if (avoid) css.emplace_back("page-break-inside", "avoid");
        TBlock* block = AddBlock(*document, "div", css);
        TSection* run = TextIn(*block->ContentCell, u"x|y|z");
        const std::vector<TextPage> pages = PrintText(100);
        ASSERT_EQ(pages.size(), 2u) << avoid;
        const std::vector<int32_t> tops = LineTops(*run);
        ASSERT_EQ(tops, (std::vector<int32_t>{58, 76, 94}));
        if (avoid) {
            // At the block's margin edge: all three lines on the next page.
            EXPECT_EQ(pages[0].End, 54 + 4);
            EXPECT_EQ(Kept(pages[0]), (std::vector<std::string>{"a", "b", "c"}));
            EXPECT_EQ(Kept(pages[1]), (std::vector<std::string>{"x", "y", "z"}));
        } else {
            // At the top of the line that would be cut.
            EXPECT_EQ(pages[0].End, 94);
            EXPECT_EQ(Kept(pages[0]), (std::vector<std::string>{"a", "b", "c", "x", "y"}));
            EXPECT_EQ(Kept(pages[1]), (std::vector<std::string>{"z"}));
        }
    }
}

TEST_F(BlockTextTest, PageBreakAfterEndsThePageBelowTheBlocksText) {
    TBlock* block = AddBlock(*document, "div", {{"page-break-after", "always"}, {"margin-bottom", "6px"}});
    TextIn(*block->ContentCell, u"ends|the page");
    TextIn(*document, u"next page");
    const std::vector<TextPage> pages = PrintText(400);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].End, 36 + 6);
    EXPECT_EQ(Kept(pages[0]), (std::vector<std::string>{"ends", "the_page"}));
    EXPECT_EQ(Kept(pages[1]), (std::vector<std::string>{"next_page"}));
}

// A captioned table with page-break-before breaks once, above its caption:
// the table inside keeps no break of its own, so once the caption's line
// is painted on the new page the table follows on the same page.
TEST_F(BlockTextTest, ACaptionedTableBreaksAboveItsCaptionAndKeepsItsTableWithIt) {
    TextIn(*document, u"before");
    auto props = MakeProps("table", {{"page-break-before", "always"}});
    auto tableAttributes = MakeAttrs({{symCellpadding, "0"}});
    auto table = std::make_unique<ThtmlTable>(document.get(), props.get(), tableAttributes.get());
    auto row = std::make_unique<TCellList>(nullptr, nullptr);
    auto cell = std::make_unique<TCellObj>(document.get(), nullptr, nullptr, 1);
    TextIn(*cell->Content, u"cell");
    row->AppendCell(std::move(cell));
    table->Rows.Add(std::move(row));
    TCell scratch(document.get());
    auto* tableBlock = AddTo<TTableBlock>(scratch, document.get(), *props, &scratch, std::move(table),
                                          tableAttributes.get(), 1);
    ASSERT_TRUE(tableBlock->BreakBefore);
    auto wrapper = std::make_unique<TTableAndCaptionBlock>(document.get(), *props, document.get(),
                                                           tableAttributes.get(), tableBlock);
    auto captionProps = MakeProps("caption");
    auto caption =
        std::make_unique<TBlock>(document.get(), *captionProps, wrapper->ContentCell.get(), nullptr);
    TextIn(*caption->ContentCell, u"caption");
    wrapper->CaptionOnTop = 1;
    wrapper->SetCaption(caption.get());
    wrapper->ContentCell->Add(std::move(caption));
    wrapper->ContentCell->Add(scratch.Extract(0));
    tableBlock->OwnerCell = wrapper->ContentCell.get();
    document->Add(std::move(wrapper));
    TextIn(*document, u"after");

    const std::vector<TextPage> pages = PrintText(400);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].End, 18);
    EXPECT_EQ(Kept(pages[0]), (std::vector<std::string>{"before"}));
    EXPECT_EQ(Kept(pages[1]), (std::vector<std::string>{"caption", "cell", "after"}));
}

} // namespace
} // namespace orvane::test
