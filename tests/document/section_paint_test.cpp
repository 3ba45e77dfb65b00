// Painting text runs on the recording context: pieces split by font and
// selection, the print colour rules, sub- and superscript shifts, the page
// end while printing, inline borders across lines and under horizontal
// scrolling, the measuring pass, floats through the draw list, and the hit
// tests (links, titles, caret, characters, positions).
#include <gtest/gtest.h>

#include "document_dump.h"
#include "text_run_support.h"

namespace orvane::test {
namespace {

class SectionPaintTest : public TextRunTest {
protected:
    void SetUp() override {
        TextRunTest::SetUp();
        Push("span", {{"font-family", "Courier New"}});
    }
    TSection* Paragraph(std::u16string_view text) {
        TSection* run = NewRun();
        Append(*run, text);
        return AddToDocument(run);
    }
    void LayoutAt(int32_t width) {
        int32_t needed = 0, chars = 0;
        document->LayoutItems(*canvas, 0, width, 400, 0, needed, chars);
    }
    // The text outputs of the last paint, in order.
    std::vector<const RecordedCall*> TextCalls() const { return context->Find("ExtTextOutW"); }
    static std::string Utf8(const std::u16string& s) { return VisibleRunText(s); }
};

TEST_F(SectionPaintTest, PiecesSplitByFontAndSelection) {
    TSection* run = NewRun();
    Append(*run, u"aaa ");
    run->SwitchFont(Push("b"));
    Append(*run, u"bbb ");
    Pop("b");
    run->SwitchFont(Top());
    Append(*run, u"ccc");
    AddToDocument(run);
    LayoutAt(500);
    document->SelStart = 5;
    document->SelEnd = 9;
    context->Clear();
    Paint(*document);

    struct Piece {
        const char* text;
        bool bold;
        bool selected;
    };
    // The line's trailing space is not drawn.
    const Piece expected[] = {
        {"aaa_", false, false}, {"b", true, false},   {"bb_", true, true},
        {"c", false, true},     {"cc", false, false},
    };
    const auto calls = TextCalls();
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Utf8(calls[i]->Text), expected[i].text);
        EXPECT_EQ(calls[i]->Font.Weight >= 700, expected[i].bold);
        if (expected[i].selected) {
            // Opaque, the text colour behind, the inverse colour in front.
            EXPECT_EQ(calls[i]->BkMode, OPAQUE);
            EXPECT_EQ(calls[i]->BkColor, 0x000000u);
            EXPECT_EQ(calls[i]->TextColor, 0xFFFFFFu);
        } else {
            EXPECT_EQ(calls[i]->BkMode, TRANSPARENT);
            EXPECT_EQ(calls[i]->TextColor, 0x000000u);
        }
        EXPECT_EQ(calls[i]->TextAlign, TA_BASELINE | TA_UPDATECP);
    }
    // One baseline: only the first piece moves the current position.
    EXPECT_EQ(context->Find("MoveToEx").size(), 1u);
}

TEST_F(SectionPaintTest, ForcedBreaksAndTrailingSpacesAreNotDrawn) {
    TSection* run = NewRun();
    Append(*run, u"aa");
    run->AppendChar(BreakChar, 200);
    Append(*run, u"bb cc");
    AddToDocument(run);
    LayoutAt(50);
    context->Clear();
    Paint(*document);
    std::vector<std::string> texts;
    for (const RecordedCall* call : TextCalls()) texts.push_back(Utf8(call->Text));
    EXPECT_EQ(texts, (std::vector<std::string>{"aa", "bb_cc"}));
}

TEST_F(SectionPaintTest, PrintColourRules) {
    struct Case {
        const char* name;
        bool printing;
        int bitsPixel; // of the device
        bool monochromeBlack;
        bool backgrounds;
        const char* color;
        COLORREF printed;
    };
    const Case cases[] = {
        {"screen: as it is", false, 24, true, false, "#F0F0F0", 0xF0F0F0},
        {"light text prints grey", true, 24, false, false, "#F0F0F0", 0xA0A0A0},
        {"light with red below E0 stays", true, 24, false, false, "#DFF0F0", 0xF0F0DF},
        {"with backgrounds light text stays", true, 24, false, true, "#F0F0F0", 0xF0F0F0},
        {"monochrome printer: black", true, 1, true, true, "red", 0x000000},
        {"monochrome printer keeps white", true, 1, true, true, "white", 0xFFFFFF},
        {"monochrome white without backgrounds: grey", true, 1, true, false, "white", 0xA0A0A0},
        {"a colour printer keeps colours", true, 24, true, true, "red", 0x0000FF},
        {"an 8-bit printer keeps colours", true, 8, true, true, "red", 0x0000FF},
        {"without the option colours stay", true, 1, false, true, "red", 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->ClearAndFree();
        TDeviceCaps caps = context->DeviceCaps();
        caps.BitsPixel = c.bitsPixel;
        context->SetDeviceCaps(caps);
        document->SetPrinting(c.printing);
        document->SetPrintMonochromeBlack(c.monochromeBlack);
        document->PrintBackgrounds = c.backgrounds;
        Push("font", {{"color", c.color}});
        Paragraph(u"text");
        Pop("font");
        LayoutAt(500);
        context->Clear();
        Paint(*document);
        const auto calls = TextCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]->TextColor, c.printed);
    }
}

TEST_F(SectionPaintTest, SubscriptsAndSuperscriptsMoveOffTheBaseline) {
    TSection* run = NewRun();
    Append(*run, u"a");
    run->SwitchFont(Push("sup", {{"vertical-align", "super"}, {"font-size", "12pt"}}));
    Append(*run, u"b");
    Pop("sup");
    run->SwitchFont(Push("sub", {{"vertical-align", "sub"}, {"font-size", "12pt"}}));
    Append(*run, u"c");
    Pop("sub");
    run->SwitchFont(Top());
    Append(*run, u"d");
    AddToDocument(run);
    LayoutAt(500);
    context->Clear();
    Paint(*document);
    const auto calls = TextCalls();
    ASSERT_EQ(calls.size(), 4u);
    // Baseline 13 (18 - 5); super: up by 18 / 3; sub: down by 5 div 2 + 1.
    EXPECT_EQ(calls[0]->CurrentPos.Y, 13);
    EXPECT_EQ(calls[1]->CurrentPos.Y, 13 - 6);
    EXPECT_EQ(calls[2]->CurrentPos.Y, 13 + 3);
    EXPECT_EQ(calls[3]->CurrentPos.Y, 13);
    // Each piece follows on where the one before it ended.
    EXPECT_EQ(calls[1]->CurrentPos.X, 10);
    EXPECT_EQ(calls[3]->CurrentPos.X, 30);
}

TEST_F(SectionPaintTest, ALineThatWouldBeCutStartsTheNextPage) {
    struct Case {
        int32_t pageHeight;
        std::vector<int32_t> ends;
    };
    // Five lines 18 high: 0, 18, 36, 54, 72; the document is 90 high.
    const Case cases[] = {
        // A line exactly at the page end is painted (the last page ends at
        // its own bottom, below the document).
        {54, {54, 108}},
        // One pixel less and the third line starts the next page.
        {53, {36, 72, 125}},
        {18, {18, 36, 54, 72, 90}},
    };
    Paragraph(u"aaa bbb ccc ddd eee");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageHeight);
        auto copy = TSectionList::CloneForPrinting(*document);
        copy->SetPrinting(true);
        const TPrintedPages pages = RunPrintLoop(*copy, *canvas, 40, c.pageHeight);
        EXPECT_EQ(pages.DocumentHeight, 90);
        EXPECT_EQ(pages.PageEnds, c.ends);
    }
}

TEST_F(SectionPaintTest, APageEndDumpShowsWhereTheLinesGo) {
    Paragraph(u"aaa bbb ccc");
    Paragraph(u"ddd eee");
    auto copy = TSectionList::CloneForPrinting(*document);
    copy->SetPrinting(true);
    const TPrintedPages pages = RunPrintLoop(*copy, *canvas, 40, 45);
    TDocumentDump dump;
    dump.PageEnds = pages.PageEnds;
    EXPECT_EQ(dump.Dump(*copy), "TSection top=0 height=54 bottom=54 chars=0+12\n"
                                "  line 0+4 base=13 height=18 x=0 \"aaa_\"\n"
                                "  line 4+4 base=31 height=18 x=0 \"bbb_\"\n"
                                "  line 8+4 base=49 height=18 x=0 \"ccc_\"\n"
                                "page end 36\n"
                                "TSection top=54 height=36 bottom=90 chars=12+8\n"
                                "  line 0+4 base=67 height=18 x=0 \"ddd_\"\n"
                                "  line 4+4 base=85 height=18 x=0 \"eee_\"\n"
                                "page end 72\n"
                                "page end 117\n");
}

TEST_F(SectionPaintTest, ALineTallerThanThePageIsPaintedAcrossItsEnd) {
    TSection* run = NewRun();
    Append(*run, u"a ");
    AppendImage(*run, 20, 100);
    AddToDocument(run);
    Paragraph(u"after");
    auto copy = TSectionList::CloneForPrinting(*document);
    copy->SetPrinting(true);
    const TPrintedPages pages = RunPrintLoop(*copy, *canvas, 300, 60);
    // The image line is 100 high: cut at 60, the next page starts inside it.
    ASSERT_GE(pages.PageEnds.size(), 2u);
    EXPECT_EQ(pages.PageEnds[0], 60);
}

TEST_F(SectionPaintTest, WithoutTextOutputPagesEndAsWhenPrinting) {
    Paragraph(u"aaa bbb ccc ddd eee");
    auto copy = TSectionList::CloneForPrinting(*document);
    copy->SetPrinting(true);
    copy->NoTextOutput = true;
    context->Clear();
    const TPrintedPages pages = RunPrintLoop(*copy, *canvas, 40, 53);
    EXPECT_EQ(pages.PageEnds, (std::vector<int32_t>{36, 72, 125}));
    EXPECT_TRUE(TextCalls().empty());
}

class SectionBorderTest : public SectionPaintTest {
protected:
    // "aaa " then a span with a background and a 2-pixel border holding
    // "bbb bbb", then " ccc".
    TSection* BorderedParagraph() {
        TSection* run = NewRun();
        Append(*run, u"aaa ");
        TProperties& span = Push("span", {{"background-color", "#00FF00"},
                                          {"border-style", "solid"},
                                          {"border-width", "2px"},
                                          {"border-color", "blue"}});
        document->RegisterInlineBorder(nextSource_, span, true);
        run->SwitchFont(span);
        Append(*run, u"bbb bbb");
        document->RegisterInlineBorder(nextSource_, span, false);
        Pop("span");
        run->SwitchFont(Top());
        Append(*run, u" ccc");
        return AddToDocument(run);
    }
    TUrlTarget target_;
};

TEST_F(SectionBorderTest, AnElementAcrossTwoLinesOpensAtTheBreak) {
    TSection* run = BorderedParagraph();
    LayoutAt(80); // "aaa_bbb_" and "bbb_ccc_"
    Paint(*document);
    ASSERT_EQ(run->Lines.Count(), 2);
    ASSERT_EQ(run->Lines[0]->BorderSegments.Count(), 1);
    ASSERT_EQ(run->Lines[1]->BorderSegments.Count(), 1);
    const BorderRec& first = *run->Lines[0]->BorderSegments[0];
    const BorderRec& second = *run->Lines[1]->BorderSegments[0];
    EXPECT_FALSE(first.OpenStart);
    EXPECT_TRUE(first.OpenEnd);
    EXPECT_TRUE(second.OpenStart);
    EXPECT_FALSE(second.OpenEnd);
    EXPECT_EQ(first.StartChar, 4);
    EXPECT_EQ(first.EndChar, 8);
    EXPECT_EQ(second.StartChar, 8);
    EXPECT_EQ(second.EndChar, 11);
    // Relative to the line's first character: "bbb" starts 40 in on the
    // first line and at the line's start on the second.
    EXPECT_EQ(first.Rect.Left, 40);
    EXPECT_EQ(second.Rect.Left, 0);
    EXPECT_EQ(second.Rect.Right, 30);
}

TEST_F(SectionBorderTest, ScrollingSidewaysMovesTheBordersWithTheText) {
    BorderedParagraph();
    LayoutAt(500);
    const auto backgroundAt = [&](int32_t x) {
        context->Clear();
        document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, x, 0, 0, 0);
        std::vector<std::string> fills;
        for (const RecordedCall* call : context->Find("FillRect"))
            if ((call->BrushColor & 0xFFFFFF) == 0x00FF00u) fills.push_back(call->Args);
        return fills;
    };
    const std::vector<std::string> first = backgroundAt(0);
    const std::vector<std::string> scrolled = backgroundAt(-30);
    const std::vector<std::string> again = backgroundAt(0);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(scrolled.size(), 1u);
    EXPECT_NE(first, scrolled);
    EXPECT_EQ(first, again);
    // The text moved by the same 30 pixels.
    context->Clear();
    document->PaintItems(*canvas, TRect{0, 0, 800, 600}, 6000, -30, 0, 0, 0);
    EXPECT_EQ(TextCalls()[1]->CurrentPos.X, 40 - 30);
}

TEST_F(SectionBorderTest, TheMeasuringPassDrawsAndQueuesNothing) {
    TSection* run = NewRun();
    TProperties& span = Push("span", {{"background-color", "yellow"}});
    document->RegisterInlineBorder(nextSource_, span, true);
    run->SwitchFont(span);
    target_.SetLink("x.html", "");
    Push("a", {}, "link");
    run->SwitchFont(Top());
    run->SwitchLinkFont(true, document.get(), Top(), nullptr, target_);
    Append(*run, u"link ");
    AppendImage(*run, 20, 20, acLeft);
    Append(*run, u"text");
    document->RegisterInlineBorder(nextSource_, span, false);
    AddToDocument(run);
    LayoutAt(500);
    (*document->LinkFonts)[0]->FocusEnter(nullptr);
    context->Clear();
    Paint(*document);
    // The border piece was measured first, without drawing: the float was
    // queued and painted once, each focused piece has one focus rectangle,
    // the background was filled once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "image image5 0,18,13"), 1);
    EXPECT_EQ(context->Find("DrawFocusRect").size(), 2u);
    EXPECT_EQ(context->Find("FillRect").size(), 1u);
    EXPECT_EQ(TextCalls().size(), 2u);
}

TEST_F(SectionPaintTest, FloatsArePaintedAfterEverythingThroughTheDrawList) {
    TSection* run = NewRun();
    Append(*run, u"aa ");
    AppendImage(*run, 20, 30, acRight, 0, 0);
    Append(*run, u"bb");
    AddToDocument(run);
    LayoutAt(100);
    log.clear();
    context->Clear();
    Paint(*document);
    // Met inside the line, the right float is placed below it: X 80, its
    // top the bottom of the line's text (18), the line's baseline 13.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "image image3 80,18,13");
}

TEST_F(SectionPaintTest, ControlsAndInlinePanelsArePlacedOnTheirLine) {
    TSection* run = NewRun();
    Append(*run, u"ab ");
    TFormControlObj* control = AppendControl(*run);
    Append(*run, u" ");
    auto* panel = static_cast<TPanelObj*>(AppendImage(*run, 40, 10, acTop, 0, 0, true));
    AddToDocument(run);
    LayoutAt(500);
    document->SetScrollTop(0);
    Paint(*document);
    // A bottom-aligned control 24 high raises the line by 6: the text's
    // bottom is at 24, the control's top at 0; the top-aligned panel stands
    // at the text's top.
    EXPECT_EQ(control->Control->Left(), 30);
    EXPECT_EQ(control->Control->Top(), 0);
    EXPECT_TRUE(control->Control->Visible());
    EXPECT_TRUE(control->Shown);
    EXPECT_EQ(panel->Panel->Left(), 70);
    EXPECT_EQ(panel->Panel->Top(), 6);
    EXPECT_TRUE(panel->Shown);
}

class SectionHitTest : public SectionPaintTest {
protected:
    void SetUp() override {
        SectionPaintTest::SetUp();
        run = NewRun();
        Append(*run, u"plain ");
        target.SetLink("there.html", "_top");
        Push("a", {}, "link");
        Top().ElemTitle = "a hint";
        run->SwitchFont(Top());
        run->SwitchLinkFont(true, document.get(), Top(), nullptr, target);
        Append(*run, u"link");
        target.Reset();
        Pop("a");
        run->SwitchLinkFont(false, document.get(), Top(), nullptr, target);
        Append(*run, u" more words");
        AddToDocument(run);
        LayoutAt(100);
        Paint(*document);
    }
    LinkHitSet LinkAt(int32_t x, int32_t y) {
        hitTarget.reset();
        hitTitle.clear();
        TImageFormControlObj* control = nullptr;
        return document->LinkAtPoint(*canvas, x, y, hitTarget, control, hitTitle);
    }
    TSection* run = nullptr;
    TUrlTarget target;
    std::unique_ptr<TUrlTarget> hitTarget;
    std::string hitTitle;
};

TEST_F(SectionHitTest, LinksAndTitlesUnderThePoint) {
    // "plain link " on the first line: the link from 60 to 100.
    EXPECT_EQ(LinkAt(65, 5), HitLink | HitTitle);
    ASSERT_NE(hitTarget, nullptr);
    EXPECT_EQ(hitTarget->Url, "there.html");
    EXPECT_EQ(hitTarget->Target, "_top");
    EXPECT_EQ(hitTitle, "a hint");
    EXPECT_EQ(document->HoverLinkFont, run->Fonts[1]);
    EXPECT_EQ(LinkAt(15, 5), 0);
    EXPECT_EQ(hitTarget, nullptr);
    // Below the text: no line holds the point.
    EXPECT_EQ(LinkAt(65, 200), 0);
}

TEST_F(SectionHitTest, TheCaretGoesToTheNearestCharacterBoundary) {
    struct Case {
        int32_t x;
        int32_t y;
        int32_t index;
        int32_t caretX;
        bool inText;
    };
    const Case cases[] = {
        {12, 5, 1, 10, true},                          // left half of "l": before it
        {16, 5, 2, 20, true},                          // past the middle of "l": after it
        {0, 5, 0, 0, true},     {95, 5, 9, 90, true},  // the middle of "k" itself: before it
        {96, 5, 10, 100, true}, {6, 25, 12, 10, true}, // second line, past the middle of "m"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        int32_t cx = -1, cy = -1, ch = -1;
        bool inText = false;
        EXPECT_EQ(document->CaretIndexAtPoint(*canvas, c.x, c.y, cx, cy, ch, inText), c.index);
        EXPECT_EQ(cx, c.caretX);
        EXPECT_EQ(inText, c.inText);
        EXPECT_EQ(ch, 18);
    }
    // Beyond the line's width: none.
    int32_t cx = 0, cy = 0, ch = 0;
    bool inText = false;
    EXPECT_EQ(run->CaretIndexAtPoint(*canvas, 150, 5, cx, cy, ch, inText), -1);
}

TEST_F(SectionHitTest, AClickLeftOfACenteredLineGivesItsFirstCharacter) {
    document->ClearAndFree();
    Push("div", {{"text-align", "center"}});
    TSection* centered = Paragraph(u"ab");
    LayoutAt(100);
    Paint(*document);
    int32_t cx = 0, cy = 0, ch = 0;
    bool inText = true;
    EXPECT_EQ(centered->CaretIndexAtPoint(*canvas, 10, 5, cx, cy, ch, inText), 0);
    EXPECT_FALSE(inText);
}

TEST_F(SectionHitTest, PositionsAndCharacters) {
    int32_t x = 0, y = 0;
    EXPECT_TRUE(run->CaretPosToPoint(canvas.get(), 12, x, y)); // "o" of "more"
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 18);
    EXPECT_TRUE(run->CaretPosToPoint(nullptr, 12, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_FALSE(run->CaretPosToPoint(canvas.get(), run->CharCount, x, y));
    char16_t ch = 0;
    TObject* owner = nullptr;
    EXPECT_TRUE(run->CharAtPos(6, ch, owner));
    EXPECT_EQ(ch, u'l');
    EXPECT_EQ(owner, run);
    EXPECT_FALSE(run->CharAtPos(run->CharCount, ch, owner));
    // Source offsets: the run's text came from 100 on.
    EXPECT_EQ(run->DocToSourcePos(3), 103);
    EXPECT_EQ(run->SourceToDocPos(103, false), 3);
    EXPECT_EQ(run->SourceToDocPos(99, false), 0);
    EXPECT_EQ(run->SourceToDocPos(99, true), -1);
    EXPECT_EQ(run->SourceToDocPos(5000, true), run->CharCount - 1);
    EXPECT_EQ(run->SourceToDocPos(5000, false), -1);
    EXPECT_EQ(run->FindTextForward(0, u"LINK", false), 6);
    EXPECT_EQ(run->FindTextForward(0, u"LINK", true), -1);
    EXPECT_EQ(run->FindTextBackward(run->CharCount, u"o", false), 17);
    EXPECT_EQ(run->FindTextBackward(17, u"o", false), 12);
}

TEST_F(SectionPaintTest, FittingAtAPointAnswersForItsOwnRun) {
    TSection* small = Paragraph(u"aaaaaaaa");
    Push("big", {{"font-size", "24pt"}});
    TSection* big = Paragraph(u"aaaaaaaa");
    LayoutAt(500);
    // The same start and width, two runs, two answers.
    EXPECT_EQ(small->CountFittingAt(*canvas, 35, 8, 0), 3);
    EXPECT_LT(big->CountFittingAt(*canvas, 35, 8, 0), 3);
    EXPECT_EQ(small->CountFittingAt(*canvas, 35, 8, 0), 3);
}

TEST_F(SectionPaintTest, TheDummyCaretStandsAtTheSelectionStart) {
    Paragraph(u"abc");
    LayoutAt(500);
    document->ShowDummyCaret = true;
    document->SelStart = document->SelEnd = 1;
    context->Clear();
    Paint(*document);
    std::vector<std::string> carets;
    for (const RecordedCall* call : context->Find("FillRect")) carets.push_back(call->Args);
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_EQ(TextCalls().size(), 2u); // split at the caret
}

} // namespace
} // namespace orvane::test
