// Line breaking and layout of text runs: the break rules, leading, objects
// on lines, alignment and justification, clearance, floats (placed once,
// never in a loop), the quick fit, bounded sums, minimum and maximum widths,
// preformatted lines and layout progress.
//
// The runs are in a fixed-pitch font (Courier New, 12 pt: 10 pixels a
// character, lines 18 high with descent 5), so widths can be counted.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "document/run_measure.h"
#include "document_dump.h"
#include "text_run_support.h"

namespace orvane::test {
namespace {

constexpr int32_t kChar = 10;

class SectionLayoutTest : public TextRunTest {
protected:
    void SetUp() override {
        TextRunTest::SetUp();
        Push("span", {{"font-family", "Courier New"}});
    }
    // A run of text from the visible form ('_' space, '|' BR) added to the
    // document; nobr: 'n' for each character read inside NOBR.
    TSection* Paragraph(std::string_view visible, std::string_view nobr = "") {
        TSection* run = NewRun();
        const std::u16string text = FromVisible(visible);
        for (size_t i = 0; i < text.size(); ++i) {
            NoBreakMode = i < nobr.size() && nobr[i] == 'n';
            Append(*run, text.substr(i, 1));
        }
        NoBreakMode = false;
        return AddToDocument(run);
    }
    int32_t LayoutAt(int32_t width) {
        int32_t chars = 0;
        needed = 0;
        return document->LayoutItems(*canvas, 0, width, 400, 0, needed, chars);
    }
    std::string Dump(int32_t width) {
        LayoutAt(width);
        TDocumentDump dump;
        dump.Canvas = canvas.get();
        return dump.Dump(*document);
    }
    // The visible text of every line of run, "aaa_|bbb_".
    static std::string LineTexts(const TSection& run) {
        std::string out;
        for (const auto& line : run.Lines) {
            if (!out.empty()) out += "|";
            out += line->Count == 0 ? "(blank)"
                                    : VisibleRunText(run.Text.substr(static_cast<size_t>(line->Start),
                                                                     static_cast<size_t>(line->Count)));
        }
        return out;
    }
    int32_t needed = 0;
};

// Rules 1 to 6 of choosing a break, the width 0, NOBR and word-wrap:
// text, column width and flags give the lines.
TEST_F(SectionLayoutTest, BreakRulesGiveTheLines) {
    struct Case {
        const char* name;
        const char* text;
        int32_t width;
        const char* nobr;
        bool breakWord;
        const char* lines;
    };
    const Case cases[] = {
        {"after a space that fits", "aaa_bbb", 50, "", false, "aaa_|bbb_"},
        {"before spaces", "aaaa__bbb", 40, "", false, "aaaa_|bbb_"},
        {"before spaces", "aaaa_bbb", 40, "", false, "aaaa_|bbb_"},
        {"last break point: a hyphen", "ab-cdef", 50, "", false, "ab-|cdef_"},
        {"last break point: a question mark", "ab?cdef", 50, "", false, "ab?|cdef_"},
        {"last break point: a space", "a_bbbbbb", 50, "", false, "a_|bbbbbb_"},
        {"a word longer than the line", "aaaaaaaaaa_bb", 50, "", false, "aaaaaaaaaa_|bb_"},
        {"break-word cuts at the width", "aaaaaaaaaa", 50, "", true, "aaaaa|aaaaa_"},
        {"width 0: a word a line", "aa_bb_cc", 0, "", false, "aa_|bb_|cc_"},
        {"width 0 and break-word: a character a line", "ab_c", 0, "", true, "a|b_|c_"},
        {"no break at spaces inside NOBR", "aa_bb_cc", 50, "nnnnnnnn", false, "aa_bb_cc_"},
        {"NOBR ends, the break comes after it", "aa_bb_cc_dd", 50, "nnnnn", false, "aa_bb_|cc_dd_"},
        {"a forced break", "aa|bb", 500, "", false, "aa||bb_"},
        {"a forced break and a wrap", "aaa_bbb|c", 50, "", false, "aaa_|bbb||c_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->ClearAndFree();
        Push("div", {{"word-wrap", c.breakWord ? "break-word" : "normal"}});
        TSection* run = Paragraph(c.text, c.nobr);
        Pop("div");
        ASSERT_NE(run, nullptr);
        LayoutAt(c.width);
        EXPECT_EQ(LineTexts(*run), c.lines);
    }
}

TEST_F(SectionLayoutTest, AWordLongerThanTheLineOverflowsItAndRaisesTheNeededWidth) {
    Paragraph("aa_bbbbbbbbbb_cc");
    EXPECT_EQ(Dump(50), "TSection top=0 height=54 bottom=54 chars=0+17\n"
                        "  line 0+3 base=13 height=18 x=0 width=20 \"aa_\"\n"
                        "  line 3+11 base=31 height=18 x=0 width=100 \"bbbbbbbbbb_\"\n"
                        "  line 14+3 base=49 height=18 x=0 width=20 \"cc_\"\n");
    EXPECT_EQ(needed, 100);
}

// A text of hundreds of thousands of units (a word of megabytes) is measured
// in pieces, so the context never holds an advance for each of its
// characters at once; a surrogate pair across a piece's end stays whole.
TEST_F(SectionLayoutTest, AVeryLongTextMeasuresAsTheSumOfItsCharacters) {
    TSection* run = NewRun();
    Append(*run, u"x");
    run->FinishText();
    TRunMeasure measure(*canvas);
    measure.Select(*run->Fonts[0]);
    const int32_t x = measure.Width(u"x", 1);
    const int32_t pair = measure.Width(u"\U0001D11E", 2);
    ASSERT_GT(x, 0);
    for (int32_t before : {65535, 65534, 131071}) {
        SCOPED_TRACE(before);
        std::u16string text(static_cast<size_t>(before), u'x');
        text += u"\U0001D11E";
        text += std::u16string(70000, u'x');
        EXPECT_EQ(measure.Width(text.data(), static_cast<int32_t>(text.size())), (before + 70000) * x + pair);
    }
}

TEST_F(SectionLayoutTest, ObjectsBreakLikeSpaces) {
    // Rule 3: a line that ends just before an object breaks there; rule 5:
    // an object alone at a line's start ends that line.
    TSection* run = NewRun();
    Append(*run, u"aaaa");
    AppendImage(*run, 20, 10);
    Append(*run, u"b");
    AddToDocument(run);
    LayoutAt(40);
    EXPECT_EQ(LineTexts(*run), "aaaa|#b_");

    document->ClearAndFree();
    run = NewRun();
    AppendImage(*run, 20, 10);
    Append(*run, u"aaaaaaa");
    AddToDocument(run);
    LayoutAt(30);
    EXPECT_EQ(LineTexts(*run), "#|aaaaaaa_");
}

TEST_F(SectionLayoutTest, AnIdeographEndsTheFittingPartEvenInsideNobr) {
    TSection* run = NewRun();
    NoBreakMode = true;
    Append(*run, u"ab\u4e00cd ef");
    NoBreakMode = false;
    AddToDocument(run);
    const int32_t upToIdeograph = run->RunWidth(*canvas, 0, false, 3);
    LayoutAt(upToIdeograph);
    ASSERT_EQ(run->Lines.Count(), 2);
    EXPECT_EQ(run->Lines[0]->Count, 3);
}

TEST_F(SectionLayoutTest, LineHeightGivesTheDistanceBetweenBaselines) {
    // The font's line is 18 high; line-height 21px adds 3: 1 above, the
    // odd pixel below.
    Push("div", {{"line-height", "21px"}});
    TSection* run = Paragraph("aaa_bbb");
    EXPECT_EQ(Dump(50), "TSection top=0 height=42 bottom=42 chars=0+8\n"
                        "  line 0+4 base=14 height=21 x=0 width=30 \"aaa_\"\n"
                        "  line 4+4 base=35 height=21 x=0 width=30 \"bbb_\"\n");
    EXPECT_EQ(run->Lines[0]->SpaceBefore, 1);
    EXPECT_EQ(run->Lines[0]->SpaceAfter, 2);

    // Smaller than the font: both negative, lines closer.
    document->ClearAndFree();
    Push("div", {{"line-height", "15px"}});
    run = Paragraph("aaa_bbb");
    LayoutAt(50);
    EXPECT_EQ(run->Lines[0]->SpaceBefore, -1);
    EXPECT_EQ(run->Lines[0]->SpaceAfter, -2);
    EXPECT_EQ(run->LaidOutHeight, 30);
}

TEST_F(SectionLayoutTest, ObjectsRaiseTheirLineByTheirAlignment) {
    struct Case {
        uint8_t align;
        int32_t before;
        int32_t after;
    };
    // An object 40 high (36 + 2 + 2 spacing) in a line of text 18 high with
    // descent 5.
    const Case cases[] = {
        {acBaseline, 27, 0},                 // 40 - 18 + 5
        {acBottom, 27, 0},   {acTop, 0, 22}, // 40 - 18
        {acMiddle, 11, 11},                  // (40 - 18) div 2 each way
        {acSub, 27, 0},                      // sub and super stand like baseline objects
        {acLeft, 0, 0},                      // floats do not change the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        document->ClearAndFree();
        TSection* run = NewRun();
        Append(*run, u"ab ");
        AppendImage(*run, 30, 36, c.align, 0, 2);
        Append(*run, u" cd");
        AddToDocument(run);
        LayoutAt(500);
        ASSERT_GE(run->Lines.Count(), 1);
        EXPECT_EQ(run->Lines[0]->SpaceBefore, c.before);
        EXPECT_EQ(run->Lines[0]->SpaceAfter, c.after);
        // The object's Y is its line's.
        EXPECT_EQ(run->Images[0]->ObjTop, 0);
    }
}

TEST_F(SectionLayoutTest, ControlsRaiseTheirLineAndTakeItsY) {
    struct Case {
        uint8_t align;
        int32_t before;
        int32_t after;
    };
    const Case cases[] = {
        {acBaseline, 11, 0}, // 24 - 18 + 5
        {acBottom, 6, 0},    // 24 - 18
        {acTop, 0, 6},
        {acMiddle, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        document->ClearAndFree();
        factory.controlAlign = c.align;
        TSection* run = NewRun();
        Append(*run, u"aaaaa x ");
        TFormControlObj* control = AppendControl(*run);
        Append(*run, u" yy");
        AddToDocument(run);
        LayoutAt(80);
        ASSERT_EQ(run->Lines.Count(), 2);
        EXPECT_EQ(run->Lines[1]->SpaceBefore, c.before);
        EXPECT_EQ(run->Lines[1]->SpaceAfter, c.after);
        EXPECT_EQ(control->YValue, 18);
    }
}

TEST_F(SectionLayoutTest, AlignmentPlacesLinesAndJustifiedLinesEndAtTheRightEdge) {
    struct Case {
        const char* align;
        const char* dump;
    };
    const Case cases[] = {
        {"left", "TSection top=0 height=36 bottom=36 chars=0+12\n"
                 "  line 0+8 base=13 height=18 x=0 width=70 \"aaa_bbb_\"\n"
                 "  line 8+4 base=31 height=18 x=0 width=30 \"ccc_\"\n"},
        {"center", "TSection top=0 height=36 bottom=36 chars=0+12\n"
                   "  line 0+8 base=13 height=18 x=5 width=70 \"aaa_bbb_\"\n"
                   "  line 8+4 base=31 height=18 x=25 width=30 \"ccc_\"\n"},
        {"right", "TSection top=0 height=36 bottom=36 chars=0+12\n"
                  "  line 0+8 base=13 height=18 x=10 width=70 \"aaa_bbb_\"\n"
                  "  line 8+4 base=31 height=18 x=50 width=30 \"ccc_\"\n"},
        // The last line is not justified.
        {"justify", "TSection top=0 height=36 bottom=36 chars=0+12\n"
                    "  line 0+8 base=13 height=18 x=0 width=70 justify=10/1 \"aaa_bbb_\"\n"
                    "  line 8+4 base=31 height=18 x=0 width=30 \"ccc_\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        document->ClearAndFree();
        Push("div", {{"text-align", c.align}});
        Paragraph("aaa_bbb_ccc");
        Pop("div");
        EXPECT_EQ(Dump(80), c.dump);
    }
}

TEST_F(SectionLayoutTest, EveryJustifiedLineButTheLastEndsAtTheRightEdge) {
    Push("div", {{"text-align", "justify"}});
    TSection* run = Paragraph("a_bb_ccc_dddd_e_ff_ggg_hhhh_iiiii_j_kk_lll_mmmm_n");
    LayoutAt(137);
    ASSERT_GT(run->Lines.Count(), 3);
    TDeviceContext& dc = canvas->Handle();
    for (int i = 0; i < run->Lines.Count(); ++i) {
        const LineRec& line = *run->Lines[i];
        const bool last = i == run->Lines.Count() - 1;
        SCOPED_TRACE(i);
        if (last) {
            EXPECT_EQ(line.Spaces, 0);
            EXPECT_EQ(line.Extra, 0);
            continue;
        }
        // Measured as it is drawn: with the line's justification selected.
        dc.SetTextJustification(line.Extra, line.Spaces);
        const int32_t drawn = run->RunWidth(*canvas, line.Start, true, line.Count);
        dc.SetTextJustification(0, 0);
        EXPECT_EQ(line.LineIndent + drawn, 137);
        EXPECT_EQ(line.LineWidth, 137);
    }
    // A single-word line has no space to share the extra.
    document->ClearAndFree();
    run = Paragraph("aaaaaaaaaaaa_b");
    LayoutAt(60);
    EXPECT_EQ(run->Lines[0]->Spaces, 0);
}

TEST_F(SectionLayoutTest, AJustifiedLineWiderThanItsRoomKeepsItsSpaces) {
    // Inside NOBR the words cannot break: the line overflows, and its
    // spaces are not squeezed (which would draw the words over each other).
    Push("div", {{"text-align", "justify"}});
    TSection* run = Paragraph("aa_bb_cc_dd", "nnnnnnnn");
    LayoutAt(50);
    ASSERT_EQ(run->Lines.Count(), 2);
    EXPECT_EQ(run->Lines[0]->Extra, 0);
}

TEST_F(SectionLayoutTest, PlaceholderCodesFromTheSourceTextAreEmptyCharacters) {
    // The text itself held the codes of an image and a control, with no
    // object behind them.
    TSection* run = Paragraph("a#b@c");
    EXPECT_EQ(Dump(500), "TSection top=0 height=18 bottom=18 chars=0+6\n"
                         "  line 0+6 base=13 height=18 x=0 width=30 \"a#b@c_\"\n");
    int32_t minWidth = 0, maxWidth = 0;
    run->GetMinMaxWidth(*canvas, minWidth, maxWidth);
    EXPECT_EQ(maxWidth, 30);
    Paint(*document);
}

TEST_F(SectionLayoutTest, ClearanceStartsTheRunBelowTheClearedFloats) {
    struct Case {
        const char* clear; // CSS clear of the run
        uint8_t floatSide;
        int32_t blank; // height of the blank line, 0: none
    };
    const Case cases[] = {
        {"both", acLeft, 100},   {"left", acLeft, 100}, {"right", acLeft, 0},
        {"right", acRight, 100}, {"none", acLeft, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clear) + (c.floatSide == acLeft ? " / left float" : " / right float"));
        document->ClearAndFree();
        AddTo<FloatElement>(*document, document.get(), c.floatSide, 50, 100);
        Push("br", {{"clear", c.clear}});
        TSection* run = Paragraph("aa");
        Pop("br");
        LayoutAt(300);
        if (c.blank == 0) {
            EXPECT_NE(run->Lines[0]->Count, 0);
            continue;
        }
        // The blank line ends exactly at the float's bottom.
        ASSERT_EQ(run->Lines.Count(), 2);
        EXPECT_EQ(run->Lines[0]->Count, 0);
        EXPECT_EQ(run->Lines[0]->LineHeight, c.blank);
        EXPECT_EQ(run->LaidOutHeight, c.blank + 18);
    }
}

TEST_F(SectionLayoutTest, AnEmptyRunWithClearanceTakesTheClearance) {
    AddTo<FloatElement>(*document, document.get(), acLeft, 50, 70);
    TAttributeList attributes;
    attributes.Add(std::make_unique<TAttribute>(symClear, 0, "CLEAR", "left"));
    TSection* run = AddToDocument(NewRun(&attributes));
    ASSERT_NE(run, nullptr);
    LayoutAt(300);
    EXPECT_EQ(run->LaidOutHeight, 70);
    EXPECT_EQ(run->PaintBottom, 70);
}

TEST_F(SectionLayoutTest, AFloatAtTheLineStartNarrowsThatLineOneInsideItGoesBelow) {
    TSection* run = NewRun();
    AppendImage(*run, 40, 30, acLeft, 0, 0);
    Append(*run, u"aaa bbb ");
    AppendImage(*run, 40, 30, acRight, 0, 0);
    Append(*run, u"ccc ddd eee");
    AddToDocument(run);
    LayoutAt(120);
    // The left float sits beside the first line; the right one, met in
    // the middle of the first line, is placed below it.
    const IndentManager& indents = *document->Indents;
    ASSERT_EQ(indents.L.Count(), 1);
    ASSERT_EQ(indents.R.Count(), 1);
    EXPECT_EQ(indents.L[0]->Top, 0);
    EXPECT_EQ(indents.R[0]->Top, 18);
    EXPECT_EQ(LineTexts(*run), "#aaa_bbb_#|ccc_|ddd_eee_");
    EXPECT_EQ(run->Lines[0]->LineIndent, 40);
    // Both floats were placed exactly once.
    EXPECT_EQ(run->Images[0]->FloatX, 0);
    EXPECT_EQ(run->Images[1]->FloatX, 80);
    EXPECT_EQ(run->LaidOutHeight, 54);
    EXPECT_EQ(run->Lines[0]->DrawHeight, 48); // the float placed below it hangs from the first line
}

TEST_F(SectionLayoutTest, ATooWideFloatAtTheLineStartEndsWithoutLooping) {
    // <nobr><img align=left width=200 height=50>verylongword</nobr> in a
    // column 150 wide: the float is placed once, at the line's top, and
    // the word that cannot break stays on its line.
    NoBreakMode = true;
    TSection* run = NewRun();
    AppendImage(*run, 200, 50, acLeft, 0, 0);
    Append(*run, u"verylongword");
    NoBreakMode = false;
    AddToDocument(run);
    LayoutAt(150);
    ASSERT_EQ(document->Indents->L.Count(), 1);
    EXPECT_EQ(document->Indents->L[0]->Top, 0);
    EXPECT_EQ(LineTexts(*run), "#verylongword_");
    EXPECT_EQ(run->Lines[0]->DrawHeight, 50);

    // Without NOBR the float stands alone at the top and the text follows
    // below it, where the column is free again.
    document->ClearAndFree();
    run = NewRun();
    AppendImage(*run, 200, 50, acLeft, 0, 0);
    Append(*run, u"very long word");
    AddToDocument(run);
    LayoutAt(150);
    EXPECT_EQ(document->Indents->L.Count(), 1);
    EXPECT_EQ(LineTexts(*run), "#|(blank)|very_long_word_");
}

TEST_F(SectionLayoutTest, AFloatThatFitsBesideAnUnbreakableWordStaysWhereItWasPlaced) {
    // The float fits, the word beside it does not: the word overflows on
    // the float's line rather than moving the line (and the float) down
    // again and again.
    NoBreakMode = true;
    TSection* run = NewRun();
    AppendImage(*run, 100, 50, acLeft, 0, 0);
    Append(*run, u"verylongword");
    NoBreakMode = false;
    AddToDocument(run);
    LayoutAt(150);
    ASSERT_EQ(document->Indents->L.Count(), 1);
    EXPECT_EQ(document->Indents->L[0]->Top, 0);
    EXPECT_EQ(run->Images[0]->ObjTop, 0);
    EXPECT_EQ(LineTexts(*run), "#verylongword_");
}

TEST_F(SectionLayoutTest, AnUnbreakableWordBesideAnEarlierFloatMovesBelowIt) {
    AddTo<FloatElement>(*document, document.get(), acLeft, 100, 60);
    NoBreakMode = true;
    TSection* run = NewRun();
    AppendImage(*run, 20, 20, acLeft, 0, 0);
    Append(*run, u"verylongword");
    NoBreakMode = false;
    AddToDocument(run);
    LayoutAt(150);
    // Tried beside the block float, the line moves below it; the image
    // float is taken back and placed where the line finally stands.
    EXPECT_EQ(LineTexts(*run), "(blank)|#verylongword_");
    ASSERT_EQ(document->Indents->L.Count(), 2);
    EXPECT_EQ(document->Indents->L[1]->Top, 60);
    EXPECT_EQ(run->Images[0]->ObjTop, 60);
}

TEST_F(SectionLayoutTest, ADeferredFloatWhoseLineBreaksBeforeItIsPlacedOnce) {
    // The float is met inside the first line's fitting part, but the line
    // breaks before it (at the space before the NOBR stretch): it belongs
    // to the next line, and is placed once, below that line.
    TSection* run = NewRun();
    Append(*run, u"aaa ");
    NoBreakMode = true;
    Append(*run, u"bb");
    AppendImage(*run, 30, 20, acRight, 0, 0);
    Append(*run, u"bbbbbbbb");
    NoBreakMode = false;
    AddToDocument(run);
    LayoutAt(80);
    EXPECT_EQ(LineTexts(*run), "aaa_|bb#bbbbbbbb_");
    ASSERT_EQ(document->Indents->R.Count(), 1);
    EXPECT_EQ(document->Indents->R[0]->Top, 36);
}

TEST_F(SectionLayoutTest, AnInlineObjectThatDoesNotFitGoesToTheNextLine) {
    TSection* run = NewRun();
    Append(*run, u"aaaa ");
    AppendImage(*run, 30, 10);
    Append(*run, u" b");
    AddToDocument(run);
    LayoutAt(60);
    EXPECT_EQ(LineTexts(*run), "aaaa_|#_b_");
}

TEST_F(SectionLayoutTest, TheQuickFitCountsTheWidestFontAndLetterSpacing) {
    // Two characters of the plain font, then three with letter spacing 6:
    // 20 + 3 x 16 = 68 pixels. The first font's widest character alone
    // would make 5 characters seem to fit in 60.
    TSection* run = NewRun();
    const int32_t widest = run->Fonts.First()->MaxCharWidth();
    ASSERT_LE(5 * widest, 60);
    Append(*run, u"aa");
    run->SwitchFont(Push("b", {{"letter-spacing", "6px"}}));
    Append(*run, u"bbb");
    AddToDocument(run);
    LayoutAt(60);
    ASSERT_EQ(run->Lines.Count(), 1); // a single word: it overflows, but it is measured
    EXPECT_EQ(needed, 68);
    EXPECT_EQ(run->RunWidth(*canvas, 0, true, run->Length()), 68);
}

TEST_F(SectionLayoutTest, HugeObjectsAndSpacingsSumWithoutOverflow) {
    TSection* run = NewRun();
    for (int i = 0; i < 3; ++i) AppendImage(*run, INT32_MAX / 2, INT32_MAX / 2, acBaseline, 40, 40);
    AppendImage(*run, INT32_MAX / 2, INT32_MAX / 2, acLeft, 40, 40);
    Append(*run, u"x");
    AddToDocument(run);
    LayoutAt(300);
    EXPECT_EQ(run->RunWidth(*canvas, 0, false, run->Length()), INT32_MAX);
    int32_t minWidth = 0, maxWidth = 0;
    run->GetMinMaxWidth(*canvas, minWidth, maxWidth);
    EXPECT_EQ(maxWidth, INT32_MAX);
    EXPECT_GT(run->LaidOutHeight, 0);
}

TEST_F(SectionLayoutTest, MinimumAndMaximumWidths) {
    struct Case {
        const char* name;
        const char* text;
        const char* nobr;
        std::vector<std::pair<std::string, std::string>> css;
        int32_t min;
        int32_t max;
    };
    const Case cases[] = {
        {"words", "aa_bbbb_c", "", {}, 40, 90},
        {"a hyphen belongs to the word before it", "ab-cde", "", {}, 30, 60},
        {"forced breaks split the maximum", "aaaa|bb_cccccc", "", {}, 60, 90},
        {"inside NOBR spaces do not split words", "aa_bb_c", "nnnnnnn", {}, 70, 70},
        {"break-word: the widest character", "aaaa_bb", "", {{"word-wrap", "break-word"}}, 10, 70},
        {"the first-line indent joins the first word", "aa_bbb", "", {{"text-indent", "25px"}}, 45, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->ClearAndFree();
        if (!c.css.empty()) Push("div", c.css);
        TSection* run = Paragraph(c.text, c.nobr);
        if (!c.css.empty()) Pop("div");
        int32_t minWidth = -1, maxWidth = -1;
        run->GetMinMaxWidth(*canvas, minWidth, maxWidth);
        EXPECT_EQ(minWidth, c.min);
        EXPECT_EQ(maxWidth, c.max);
        EXPECT_EQ(run->MinWidthCache, c.min);
    }
}

TEST_F(SectionLayoutTest, FloatsAddToBothWidthsAndInlineObjectsRaiseTheMinimum) {
    TSection* run = NewRun();
    Append(*run, u"aa ");
    AppendImage(*run, 30, 10, acLeft, 3, 0); // 36 with its spacing
    Append(*run, u"bbb ");
    AppendImage(*run, 55, 10, acBaseline);
    AddToDocument(run);
    int32_t minWidth = 0, maxWidth = 0;
    run->GetMinMaxWidth(*canvas, minWidth, maxWidth);
    EXPECT_EQ(minWidth, 55);
    EXPECT_EQ(maxWidth, 36 + 70 + 55); // "aa_bbb_" and the inline image, plus the float
}

TEST_F(SectionLayoutTest, PreformattedLinesNeverBreakAndMoveBelowFloats) {
    AddTo<FloatElement>(*document, document.get(), acLeft, 50, 40);
    auto* pre = NewPre();
    Append(*pre, u"  a  b c d e f g h");
    AddToDocument(pre);
    auto* empty = NewPre();
    AddToDocument(empty);
    LayoutAt(100);
    EXPECT_EQ(LineTexts(*pre), "(blank)|__a__b_c_d_e_f_g_h_");
    EXPECT_EQ(pre->Lines[0]->LineHeight, 40);
    EXPECT_EQ(needed, 190); // the text's width
    // An empty preformatted line takes one line of its font.
    EXPECT_EQ(empty->LaidOutHeight, 18);
    EXPECT_EQ(empty->LayoutTop, 58);
}

TEST_F(SectionLayoutTest, FirstBaselineAndCharacterIndices) {
    Paragraph("aaa_bbb");
    Paragraph("cc");
    int32_t baseline = 0;
    document->FirstBaselineTarget = &baseline;
    LayoutAt(50);
    document->FirstBaselineTarget = nullptr;
    EXPECT_EQ(baseline, 13); // 18 - 5: only the first line sets it
    EXPECT_EQ(document->Items(1)->FirstCharIndex, 8);
    EXPECT_EQ(document->CharCount, 11);
}

TEST_F(SectionLayoutTest, LayoutReportsProgressEveryFiftyRuns) {
    for (int i = 0; i < 120; ++i) Paragraph("a");
    document->ProgressStart = 0;
    LayoutAt(100);
    EXPECT_EQ(viewer->progress, (std::vector<int32_t>{41, 83}));
    viewer->progress.clear();
    LayoutAt(100); // a second layout reports again
    EXPECT_EQ(viewer->progress.size(), 2u);
}

// The working state of line breaking (which floats are placed, where the
// forced breaks stand) is made only for runs that need it and never
// copied: a second layout, a print copy's first layout and a layout after
// the text grew must each give the lines a fresh layout gives.
TEST_F(SectionLayoutTest, ALaidOutRunItsCopyAndARunThatGrewBreakAsIfLaidOutFresh) {
    struct Case {
        const char* what;
        std::function<void(TSection&)> build;
        const char* lines;
    };
    const Case cases[] = {
        {"plain text", [&](TSection& run) { Append(run, u"aaa bbb ccc ddd"); }, "aaa_bbb_ccc_|ddd_"},
        {"forced breaks", [&](TSection& run) { Append(run, FromVisible("aa|bb_|cc")); }, "aa||bb||cc_"},
        {"floats at and inside lines",
         [&](TSection& run) {
             AppendImage(run, 40, 30, acLeft, 0, 0);
             Append(run, u"aaa bbb ");
             AppendImage(run, 40, 30, acRight, 0, 0);
             Append(run, u"ccc ddd eee");
         },
         "#aaa_bbb_#|ccc_|ddd_eee_"},
    };
    for (const Case& c : cases) {
        document->ClearAndFree();
        TSection* run = NewRun();
        c.build(*run);
        AddToDocument(run);
        LayoutAt(120);
        EXPECT_EQ(LineTexts(*run), c.lines) << c.what;
        const int32_t height = run->LaidOutHeight;
        LayoutAt(120);
        EXPECT_EQ(LineTexts(*run), c.lines) << c.what << ": laid out again";
        EXPECT_EQ(run->LaidOutHeight, height) << c.what << ": laid out again";

        auto copy = TSectionList::CloneForPrinting(*document);
        ASSERT_EQ(copy->Count(), 1) << c.what;
        auto* copied = dynamic_cast<TSection*>(copy->Items(0));
        ASSERT_TRUE(copied) << c.what;
        int32_t chars = 0, copyNeeded = 0;
        copy->LayoutItems(*canvas, 0, 120, 400, 0, copyNeeded, chars);
        EXPECT_EQ(LineTexts(*copied), c.lines) << c.what << ": the copy";
        EXPECT_EQ(copied->LaidOutHeight, height) << c.what << ": the copy";
    }

    // A forced break appended after a layout is found by the next one.
    document->ClearAndFree();
    TSection* run = NewRun();
    Append(*run, u"aaa");
    AddToDocument(run);
    LayoutAt(120);
    EXPECT_EQ(LineTexts(*run), "aaa_");
    run->Text.back() = BreakChar; // the final space the finishing added
    Append(*run, u"bbb");
    run->FinishText();
    LayoutAt(120);
    EXPECT_EQ(LineTexts(*run), "aaa||bbb_");
}

} // namespace
} // namespace orvane::test
