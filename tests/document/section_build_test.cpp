// Building text runs: finishing (white space, forced breaks, the trailing
// space and its break permission, font runs and source offsets), small
// capitals, text-transform, clearance from CLEAR and CSS, IDs, links with
// their state fonts and tab stops, and print copies.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "document/button_form_control_obj.h"
#include "document/edit_form_control_obj.h"
#include "document/image_form_control_obj.h"
#include "text_run_support.h"

namespace orvane::test {
namespace {

class SectionBuildTest : public TextRunTest {};

// Input text in the visible form ('_' space, '|' BR), a no-break mask ('n'
// for characters read inside NOBR), and what finishing leaves.
TEST_F(SectionBuildTest, FinishTextCleansWhiteSpaceAndSeals) {
    struct Case {
        const char* input;
        const char* nobr; // one byte per input character; empty: none
        const char* text;
        const char* flags; // includes the final 'y'
    };
    const Case cases[] = {
        {"__a__b_", "", "a_b_", "yyyyy"},
        {"a", "", "a_", "yyy"},
        {"___", "", "", "y"},
        // Inside NOBR every character may not break; the appended space
        // may, like any space outside NOBR.
        {"a__b", "nnnn", "a_b_", "nnnyy"},
        // Of spaces standing together the first that may break stays.
        {"a__b", "ynyy", "a_b_", "yyyyy"},
        {"a__b", "yyny", "a_b_", "yyyyy"},
        {"a___b", "nnny", "a_b_", "nyyyy"},
        // Spaces around a forced break go; a break at the end of a longer
        // text goes; a text that is only a break keeps it, without a space.
        {"x|_y", "", "x|y_", "yyyyy"},
        {"x_|_y", "", "x|y_", "yyyyy"},
        {"x|", "", "x_", "yyy"},
        {"x_|", "", "x_", "yyy"},
        {"|", "", "|", "yy"},
        {"x||", "", "x|_", "yyyy"},
        {"_|_", "", "|", "yy"},
        // A trailing space is kept as it is.
        {"ab_", "", "ab_", "yyyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TSection* run = NewRun();
        const std::u16string input = FromVisible(c.input);
        for (size_t i = 0; i < input.size(); ++i) {
            NoBreakMode = c.nobr[0] != 0 && c.nobr[i] == 'n';
            Append(*run, input.substr(i, 1));
        }
        NoBreakMode = false;
        run->FinishText();
        EXPECT_EQ(Visible(run->Text), c.text);
        EXPECT_EQ(run->BreakFlags, c.flags);
        EXPECT_EQ(run->CharCount, static_cast<int32_t>(run->Text.size()));
        EXPECT_TRUE(run->SourcePositions.empty());
    }
}

TEST_F(SectionBuildTest, FinishingKeepsEachCharactersSourceOffset) {
    TSection* run = NewRun();
    Append(*run, u"ab  cd", 10);
    Append(*run, u"e", 40);
    run->FinishText();
    ASSERT_EQ(Visible(run->Text), "ab_cde_");
    // The deleted second space breaks the stretch; "e" starts another; the
    // appended space follows the last character.
    ASSERT_EQ(run->SourceMap.size(), 3u);
    EXPECT_EQ(run->SourceRun(0).CharPos, 0);
    EXPECT_EQ(run->SourceRun(0).SourcePos, 10);
    EXPECT_EQ(run->SourceRun(1).CharPos, 3);
    EXPECT_EQ(run->SourceRun(1).SourcePos, 14);
    EXPECT_EQ(run->SourceRun(2).CharPos, 5);
    EXPECT_EQ(run->SourceRun(2).SourcePos, 40);
    const int32_t expected[] = {10, 11, 12, 14, 15, 40, 41};
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(run->SourceOffsetOf(i), expected[i]) << i;
    EXPECT_EQ(run->SourceOffsetOf(7), -1);
}

// A long run is appended in many tokens (the reader gives a run of
// megabytes in pieces): its source offsets take a stretch per gap, not an
// entry per character, and every character keeps its own offset through
// finishing.
TEST_F(SectionBuildTest, ALongRunKeepsItsSourceOffsetsAsStretches) {
    TSection* run = NewRun();
    const std::u16string piece(100, u'x');
    std::vector<int32_t> expected;
    int32_t next = 7;
    size_t gaps = 0;
    for (int i = 0; i < 5000; ++i) {
        // Every tenth piece comes after a gap in the source (a tag).
        if (i > 0 && i % 10 == 0) {
            next += 3;
            ++gaps;
        }
        Append(*run, piece, next);
        for (int32_t k = 0; k < 100; ++k) expected.push_back(next + k);
        next += 100;
        ASSERT_EQ(run->SourcePositions.size(), expected.size());
        ASSERT_EQ(run->SourcePositions.Stretches().size(), gaps + 1);
    }
    run->FinishText();
    EXPECT_EQ(run->CharCount, 500001); // and the final space
    EXPECT_TRUE(run->SourcePositions.empty());
    ASSERT_EQ(run->SourceMap.size(), gaps + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(run->SourceOffsetOf(static_cast<int32_t>(i)), expected[i]) << i;
    EXPECT_EQ(run->SourceOffsetOf(500000), expected.back() + 1);
    EXPECT_EQ(run->SourceOffsetOf(500001), -1);
}

TEST_F(SectionBuildTest, FinishingMovesFontRunsAndDropsEmptyOnes) {
    struct Case {
        std::vector<const char*> pieces; // a font switch before each piece but the first
        const char* text;
        const char* starts;
    };
    const Case cases[] = {
        // Leading spaces in their own font: that run is left empty.
        {{"__", "ab"}, "ab_", "0"},
        // A run that holds only the deleted second space goes.
        {{"a_", "_", "b"}, "a_b_", "0 2"},
        // A run that keeps the space stays.
        {{"a", "_", "_b"}, "a_b_", "0 1 2"},
        // Every run after a deletion moves back.
        {{"a__b", "c", "d"}, "a_bcd_", "0 3 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TSection* run = NewRun();
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            if (i > 0) run->SwitchFont(Push(i % 2 ? "b" : "i"));
            Append(*run, FromVisible(c.pieces[i]));
        }
        run->FinishText();
        EXPECT_EQ(Visible(run->Text), c.text);
        EXPECT_EQ(RunStarts(*run), c.starts);
    }
}

TEST_F(SectionBuildTest, EmptyRunsAreRefusedUnlessAnchoredOrClearing) {
    TSection* blank = NewRun();
    Append(*blank, u"   ");
    EXPECT_EQ(AddToDocument(blank), nullptr);

    TSection* anchored = NewRun();
    Append(*anchored, u" ");
    anchored->HasAnchor = true;
    TSection* kept = AddToDocument(anchored);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->CharCount, 0);
    EXPECT_EQ(kept->BreakFlags, "y");
    EXPECT_EQ(kept->SectionNumber, 0); // only runs with text are numbered

    TSection* text = NewRun();
    Append(*text, u"x");
    ASSERT_NE(AddToDocument(text), nullptr);
    EXPECT_EQ(document->SectionCount, 1);
}

TEST_F(SectionBuildTest, SmallCapitalsSwitchToTheSmallFontForLowerCaseLetters) {
    struct Case {
        const char* input;
        const char* text;
        const char* small; // per character: 's' in the small font, 'N' in the normal one
    };
    const Case cases[] = {
        // Capital, small, digit, small: the small font starts at the first
        // small letter, stays across the digit and ends with the text.
        {"Ab1c", "AB1C_", "NsssN"},
        {"ab", "AB_", "ssN"},
        // Spaces never change the state; an upper-case letter or other
        // character ends a small stretch.
        {"a bC", "A_BC_", "sssNN"},
        {"a-b", "A-B_", "sNsN"},
        {"123", "123_", "NNNN"},
    };
    Push("span", {{"font-variant", "small-caps"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TSection* run = NewRun();
        const int normalHeight = run->Fonts.First()->Font->Height();
        Append(*run, FromVisible(c.input));
        run->FinishText();
        EXPECT_EQ(Visible(run->Text), c.text);
        std::string small;
        for (int32_t i = 0; i < run->Length(); ++i)
            small += run->Fonts.RunAt(i)->Font->Height() == normalHeight ? 'N' : 's';
        EXPECT_EQ(small, c.small);
    }
    // The temporary "small" entries are gone again.
    EXPECT_EQ(Top().ElemTag, "span");
}

TEST_F(SectionBuildTest, TextTransformChangesCaseButKeepsEveryOffset) {
    struct Case {
        const char* transform;
        const char16_t* input;
        const char16_t* text;
    };
    const Case cases[] = {
        {"uppercase", u"Hello w\u00e9", u"HELLO W\u00c9 "},
        {"lowercase", u"Hello W\u00c9", u"hello w\u00e9 "},
        {"none", u"Hello", u"Hello "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transform);
        Push("span", {{"text-transform", c.transform}});
        TSection* run = NewRun();
        Append(*run, c.input, 500);
        run->FinishText();
        EXPECT_EQ(run->Text, c.text);
        for (int32_t i = 0; i < run->Length(); ++i) EXPECT_EQ(run->SourceOffsetOf(i), 500 + i);
        Pop("span");
    }
}

TEST_F(SectionBuildTest, ClearComesFromTheAttributeAndCssReplacesIt) {
    struct Case {
        const char* attribute; // null: none
        const char* css;       // null: none
        uint8_t side;
    };
    const Case cases[] = {
        {"left", nullptr, 1}, {"RIGHT", nullptr, 2}, {"all", nullptr, 3},  {"both", nullptr, 3},
        {"", nullptr, 3},     {"none", nullptr, 0},  {"NONE", nullptr, 0}, {nullptr, nullptr, 0},
        {nullptr, "left", 1}, {"left", "right", 2},  {"right", "none", 0}, {"left", "bogus", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute ? c.attribute : "-") + " / " + (c.css ? c.css : "-"));
        TAttributeList attributes;
        if (c.attribute) attributes.Add(std::make_unique<TAttribute>(symClear, 0, "CLEAR", c.attribute));
        if (c.css) Push("br", {{"clear", c.css}});
        EXPECT_EQ(NewRun(&attributes)->ClearSide, c.side);
        if (c.css) Pop("br");
    }
}

TEST_F(SectionBuildTest, AnIdEntersTheRunInTheIdMapUntilItIsRefused) {
    TAttributeList attributes;
    attributes.Add(std::make_unique<TAttribute>(symId, 0, "ID", "Here"));
    TSection* run = NewRun(&attributes);
    EXPECT_EQ(document->IDMap->Lookup("here"), run);
    Append(*run, u"  ");
    EXPECT_EQ(AddToDocument(run), nullptr);
    EXPECT_EQ(document->IDMap->Lookup("here"), nullptr);
}

TEST_F(SectionBuildTest, LineHeightJustifyIndentAndWordWrapComeFromTheProperties) {
    Push("div", {{"line-height", "21px"},
                 {"text-align", "justify"},
                 {"text-indent", "150%"},
                 {"word-wrap", "break-word"}});
    TSection* run = NewRun();
    EXPECT_EQ(run->LineHeight, 21);
    EXPECT_EQ(run->Justify, 4);
    EXPECT_EQ(run->TextIndentPercent, 90); // at most 90 %
    EXPECT_TRUE(run->BreakWord);
    EXPECT_EQ(NewRun(nullptr, nullptr, false)->TextIndentPercent, 0);

    Push("div", {{"line-height", "normal"}, {"text-align", "center"}, {"text-indent", "12px"}});
    run = NewRun();
    EXPECT_EQ(run->LineHeight, -1);
    EXPECT_EQ(run->Justify, 2);
    EXPECT_EQ(run->TextIndent, 12);
    EXPECT_EQ(run->TextIndentPercent, 0);
}

class SectionLinkTest : public SectionBuildTest {
protected:
    // Opens a link as the reader does: the target, a push with the "link"
    // pseudo-class, the font switch and the link switch.
    void OpenLink(TSection& run, const std::string& url, int32_t tabIndex = 0) {
        target.SetLink(url, "");
        target.TabIndex = tabIndex;
        Push("a", {}, "link");
        run.SwitchFont(Top());
        run.SwitchLinkFont(true, document.get(), Top(), nullptr, target);
    }
    void CloseLink(TSection& run) {
        target.Reset();
        Pop("a");
        run.SwitchLinkFont(false, document.get(), Top(), nullptr, target);
    }
    TUrlTarget target;
};

TEST_F(SectionLinkTest, ALinkSpanningThreeFontRunsSharesItsTabStopFocusAndHover) {
    TSection* run = NewRun();
    Append(*run, u"before ");
    OpenLink(*run, "x.html", 2);
    Append(*run, u"one ");
    run->SwitchFont(Push("b"));
    Append(*run, u"two ");
    Pop("b");
    run->SwitchFont(Top());
    Append(*run, u"three");
    CloseLink(*run);
    Append(*run, u" after");
    ASSERT_NE(AddToDocument(run), nullptr);

    ASSERT_EQ(run->Fonts.Count(), 5);
    ASSERT_EQ(document->LinkFonts->size(), 3u);
    TFontObj* first = (*document->LinkFonts)[0];
    EXPECT_EQ(first, run->Fonts[1]);
    // One tab stop, on the link's first run, parked off view; TABINDEX 2
    // puts it in the tab order.
    ASSERT_NE(first->GetTabStop(), nullptr);
    EXPECT_EQ(first->GetTabStop()->Left(), -4000);
    EXPECT_EQ(first->GetTabStop()->Width(), 1);
    EXPECT_EQ(run->Fonts[2]->GetTabStop(), nullptr);
    EXPECT_EQ(run->Fonts[3]->GetTabStop(), nullptr);
    EXPECT_EQ(document->TabOrderList->Count(), 1);
    // The run after the link carries no link.
    EXPECT_TRUE(run->Fonts[4]->GetLink().Url.empty());
    EXPECT_EQ(run->Fonts[4]->GetLinkFonts(), nullptr);

    // Focusing flags all three runs; leaving clears them.
    TObject* entered = nullptr;
    document->OnControlEnter = [&](TObject* sender) { entered = sender; };
    first->FocusEnter(first->GetTabStop());
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(run->Fonts[i]->IsFocused()) << i;
    EXPECT_FALSE(run->Fonts[4]->IsFocused());
    EXPECT_EQ(entered, first);
    first->FocusExit(first->GetTabStop());
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(run->Fonts[i]->IsFocused()) << i;

    // Hovering one run switches every run of the link to the hover font (the
    // built-in hover colour is red).
    run->Fonts[2]->SetHoverForLink(*document->LinkFonts, true);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(run->Fonts[i]->IsHover()) << i;
        EXPECT_EQ(run->Fonts[i]->Font->Color() & 0xFFFFFF, clRed) << i;
    }
    EXPECT_EQ(run->Fonts[0]->Font->Color() & 0xFFFFFF, clBlack);
    run->Fonts[1]->SetHoverForLink(*document->LinkFonts, false);
    EXPECT_EQ(run->Fonts[3]->Font->Color() & 0xFFFFFF, clBlue);

    // Enter on the tab stop follows the link; other keys go to the viewer.
    uint16_t key = VK_RETURN;
    first->TabStopKeyDown(first->GetTabStop(), key, 0);
    ASSERT_EQ(viewer->followed.size(), 1u);
    EXPECT_EQ(viewer->followed[0].first, "x.html");
    key = VK_DOWN;
    first->TabStopKeyDown(first->GetTabStop(), key, 0);
    ASSERT_EQ(viewer->keys.size(), 1u);
    EXPECT_EQ(viewer->keys[0], VK_DOWN);
}

TEST_F(SectionLinkTest, ALinkAcrossTwoRunsGetsOneTabStop) {
    TSection* one = NewRun();
    OpenLink(*one, "y.html");
    Append(*one, u"start");
    ASSERT_NE(AddToDocument(one), nullptr);
    // The paragraph ends inside the link; the next run starts in it.
    TSection* two = NewRun(nullptr, &target);
    Append(*two, u"rest");
    CloseLink(*two);
    ASSERT_NE(AddToDocument(two), nullptr);
    EXPECT_NE(one->Fonts.Last()->GetTabStop(), nullptr);
    EXPECT_EQ(two->Fonts.First()->GetTabStop(), nullptr);
    EXPECT_EQ(two->Fonts.First()->GetLink().SerialNumber, one->Fonts.Last()->GetLink().SerialNumber);
    // The link's Y is kept on the run with the tab stop.
    two->Fonts.First()->SetLinkY(321);
    EXPECT_EQ(one->Fonts.Last()->GetLinkY(), 321);
}

TEST_F(SectionLinkTest, AnEmptyLinkLeavesNoTabStopOnTheTextAfterIt) {
    TSection* run = NewRun();
    Append(*run, u"a ");
    OpenLink(*run, "z.html");
    CloseLink(*run);
    Append(*run, u"plain");
    ASSERT_NE(AddToDocument(run), nullptr);
    for (const auto& font : run->Fonts) {
        EXPECT_EQ(font->GetTabStop(), nullptr);
        EXPECT_TRUE(font->GetLink().Url.empty());
    }
    EXPECT_TRUE(document->LinkFonts->empty());
}

TEST_F(SectionLinkTest, NoLinkTabStopsAndRefusedRunsLeaveNothingBehind) {
    document->NoLinkTabStops = true;
    TSection* run = NewRun();
    OpenLink(*run, "a.html", 3);
    Append(*run, u"x");
    EXPECT_EQ(run->Fonts.Last()->GetTabStop(), nullptr);
    EXPECT_EQ(document->TabOrderList->Count(), 0);
    document->NoLinkTabStops = false;

    // A link run that stays empty is refused with its link fonts.
    TSection* blank = NewRun(nullptr, &target);
    Append(*blank, u"  ");
    EXPECT_EQ(document->LinkFonts->size(), 2u);
    EXPECT_EQ(AddToDocument(blank), nullptr);
    EXPECT_EQ(document->LinkFonts->size(), 1u);
}

TEST_F(SectionLinkTest, ARunFreedBeforeItsCellHasItLeavesTheLinkList) {
    TSection* run = NewRun();
    OpenLink(*run, "gone.html");
    Append(*run, u"x");
    ASSERT_EQ(document->LinkFonts->size(), 1u);
    runs_.clear(); // the reader gave up on the run
    EXPECT_TRUE(document->LinkFonts->empty());
}

TEST_F(SectionLinkTest, APrintCopyHasTheTextAndNormalLinkFontsButNoStates) {
    TSection* run = NewRun();
    OpenLink(*run, "p.html", 1);
    Append(*run, u"link");
    ASSERT_NE(AddToDocument(run), nullptr);
    run->Fonts.Last()->SetVisited(true);
    EXPECT_EQ(run->Fonts.Last()->Font->Color() & 0xFFFFFF, clPurple);

    auto copy = TSectionList::CloneForPrinting(*document);
    ASSERT_EQ(copy->Count(), 1);
    auto* copied = dynamic_cast<TSection*>(copy->Items(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Text, run->Text);
    EXPECT_EQ(copied->BreakFlags, run->BreakFlags);
    EXPECT_EQ(copied->CharCount, run->CharCount);
    EXPECT_TRUE(copied->SourceMap.empty());
    ASSERT_EQ(copied->Fonts.Count(), run->Fonts.Count());
    const TFontObj& font = *copied->Fonts.Last();
    EXPECT_EQ(font.GetLink().Url, "p.html");
    EXPECT_EQ(font.GetTabStop(), nullptr);
    EXPECT_EQ(font.GetLinkFonts(), nullptr);
    EXPECT_FALSE(font.IsVisited());
    EXPECT_EQ(font.Font->Color() & 0xFFFFFF, clBlue);
}

// What a run reads without link and title: nothing, and no record made for
// it; the reader's runs get a record only for a link or a title.
void ExpectNoLinkData(const TFontObj& font, const std::string& what) {
    EXPECT_EQ(font.LinkRecord(), nullptr) << what;
    EXPECT_TRUE(font.GetLinkURL().empty()) << what;
    EXPECT_TRUE(font.GetLink().Target.empty()) << what;
    EXPECT_EQ(font.GetLink().SerialNumber, 0) << what;
    EXPECT_TRUE(font.GetTitle().empty()) << what;
    EXPECT_EQ(font.GetLinkFonts(), nullptr) << what;
    EXPECT_EQ(font.GetTabStop(), nullptr) << what;
    EXPECT_EQ(font.GetLinkY(), 0) << what;
    EXPECT_FALSE(font.IsVisited() || font.IsHover() || font.IsFocused()) << what;
}

TEST_F(SectionLinkTest, OnlyRunsWithALinkOrATitleCarryLinkData) {
    TSection* run = NewRun();
    Append(*run, u"plain ");
    Push("span").ElemTitle = "hint";
    run->SwitchFont(Top());
    Append(*run, u"titled ");
    Pop("span");
    run->SwitchFont(Top());
    Append(*run, u"middle ");
    OpenLink(*run, "x.html");
    Append(*run, u"linked ");
    Top().ElemTitle = "tip";
    run->SwitchFont(Top());
    Append(*run, u"titled link");
    CloseLink(*run);
    Append(*run, u" end");
    ASSERT_NE(AddToDocument(run), nullptr);

    struct Case {
        const char* url; // null: no record at all
        const char* title;
        bool inLinkFonts;
    };
    const Case cases[] = {
        {nullptr, "", false}, {"", "hint", false},     {nullptr, "", false},
        {"x.html", "", true}, {"x.html", "tip", true}, {nullptr, "", false},
    };
    ASSERT_EQ(run->Fonts.Count(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TFontObj& font = *run->Fonts[static_cast<int>(i)];
        const std::string what = "run " + std::to_string(i);
        if (!c.url) {
            ExpectNoLinkData(font, what);
            continue;
        }
        ASSERT_NE(font.LinkRecord(), nullptr) << what;
        EXPECT_EQ(font.GetLinkURL(), c.url) << what;
        EXPECT_EQ(font.GetTitle(), c.title) << what;
        EXPECT_EQ(font.InLinkFonts, c.inLinkFonts) << what;
        EXPECT_EQ(font.GetLinkFonts() != nullptr, c.inLinkFonts) << what;
        EXPECT_EQ(font.GetLink().SerialNumber != 0, c.inLinkFonts) << what;
    }
    EXPECT_NE(run->Fonts[3]->GetTabStop(), nullptr);
    EXPECT_EQ(run->Fonts[4]->GetLink().SerialNumber, run->Fonts[3]->GetLink().SerialNumber);
}

TEST(FontObjLinkData, EmptyOrUnsetValuesMakeNoRecordAndTheFirstRealOneDoes) {
    struct Case {
        const char* what;
        void (*apply)(TFontObj&);
        bool makesRecord;
    };
    const Case cases[] = {
        {"empty link", [](TFontObj& f) { f.SetLink(TUrlTarget()); }, false},
        {"empty title", [](TFontObj& f) { f.SetTitle(""); }, false},
        {"no link fonts", [](TFontObj& f) { f.SetLinkFonts(nullptr); }, false},
        {"not visited", [](TFontObj& f) { f.SetVisited(false); }, false},
        {"no hover", [](TFontObj& f) { f.SetHover(false); }, false},
        {"focus lost", [](TFontObj& f) { f.SetLinkFocus(false); }, false},
        {"link Y", [](TFontObj& f) { f.SetLinkY(40); }, false},
        {"tab stop dropped", [](TFontObj& f) { f.DropTabStop(); }, false},
        {"hover over its link", [](TFontObj& f) { f.SetHoverForLink({}, false); }, false},
        {"visited", [](TFontObj& f) { f.SetVisited(true); }, true},
        {"hover", [](TFontObj& f) { f.SetHover(true); }, true},
        {"focus", [](TFontObj& f) { f.SetLinkFocus(true); }, true},
        {"title", [](TFontObj& f) { f.SetTitle("t"); }, true},
        {"target only",
         [](TFontObj& f) {
             TUrlTarget link;
             link.Target = "_blank";
             f.SetLink(link);
         },
         true},
    };
    for (const Case& c : cases) {
        TFontObj font(nullptr, 0);
        c.apply(font);
        if (!c.makesRecord) {
            ExpectNoLinkData(font, c.what);
            continue;
        }
        EXPECT_NE(font.LinkRecord(), nullptr) << c.what;
    }
    // A run without link fonts only records its flags; its font stays.
    TFontObj font(nullptr, 0);
    const TColor color = font.Font->Color();
    font.SetVisited(true);
    font.SetHover(true);
    EXPECT_TRUE(font.IsVisited() && font.IsHover());
    EXPECT_EQ(font.Font->Color(), color);
    // A record keeps an emptied link and title as empty.
    font.SetTitle("t");
    font.SetTitle("");
    EXPECT_TRUE(font.GetTitle().empty());
}

TEST_F(SectionLinkTest, APrintCopyOfALinkRunKeepsTheLinkButNeitherTitleNorState) {
    TSection* run = NewRun();
    Append(*run, u"text ");
    OpenLink(*run, "t.html");
    Top().ElemTitle = "tip";
    run->SwitchFont(Top());
    Append(*run, u"link");
    CloseLink(*run);
    Append(*run, u" after");
    ASSERT_NE(AddToDocument(run), nullptr);
    ASSERT_EQ(run->Fonts.Count(), 3);
    TFontObj& link = *run->Fonts[1];
    ASSERT_EQ(link.GetTitle(), "tip");
    link.SetHoverForLink(*document->LinkFonts, true);
    link.SetLinkFocus(true);
    ASSERT_EQ(link.Font->Color() & 0xFFFFFF, clRed);

    auto copy = TSectionList::CloneForPrinting(*document);
    auto* copied = dynamic_cast<TSection*>(copy->Items(0));
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->Fonts.Count(), 3);
    ExpectNoLinkData(*copied->Fonts[0], "plain run before");
    ExpectNoLinkData(*copied->Fonts[2], "plain run after");
    const TFontObj& font = *copied->Fonts[1];
    EXPECT_EQ(font.GetLinkURL(), "t.html");
    EXPECT_EQ(font.GetLink().SerialNumber, link.GetLink().SerialNumber);
    EXPECT_TRUE(font.GetTitle().empty());
    EXPECT_EQ(font.GetLinkFonts(), nullptr);
    EXPECT_EQ(font.GetTabStop(), nullptr);
    EXPECT_FALSE(font.IsHover() || font.IsVisited() || font.IsFocused());
    EXPECT_FALSE(font.InLinkFonts);
    // The copy shows the normal link font, whatever the document showed.
    EXPECT_EQ(font.Font->Color() & 0xFFFFFF, clBlue);
    link.SetHoverForLink(*document->LinkFonts, false);
    link.SetVisited(true);
    EXPECT_EQ(font.Font->Color() & 0xFFFFFF, clBlue);
}

TEST_F(SectionBuildTest, PreformattedTextKeepsItsSpacesAndNeverBreaks) {
    TPreFormated* pre = NewPre();
    Append(*pre, u"  a  b");
    pre->FinishText();
    EXPECT_EQ(Visible(pre->Text), "__a__b_");
    EXPECT_EQ(pre->BreakFlags, "nnnnnnny");
    EXPECT_EQ(pre->CharCount, 7);

    // An empty preformatted line is kept by its cell.
    TPreFormated* empty = NewPre();
    EXPECT_NE(AddToDocument(empty), nullptr);
}

TEST_F(SectionBuildTest, ASpaceAfterAFloatGoesOneAfterAnInlineImageStays) {
    TSection* run = NewRun();
    Append(*run, u"a ");
    AppendImage(*run, 10, 10, acLeft);
    Append(*run, u" b ");
    AppendImage(*run, 10, 10, acBaseline);
    Append(*run, u" c");
    run->FinishText();
    EXPECT_EQ(Visible(run->Text), "a_#b_#_c_");
    // The objects moved back with the deletions before them.
    EXPECT_EQ(run->Images[0]->Pos, 2);
    EXPECT_EQ(run->Images[1]->Pos, 5);
}

TEST_F(SectionBuildTest, TheElementAndItsTypeChooseTheControl) {
    struct Case {
        Symb element;
        const char* type; // null: no TYPE
        bool multiple;
        int32_t size; // 0: no SIZE
        TControlKind kind;
        const char* typeText;
    };
    const Case cases[] = {
        {symInput, nullptr, false, 0, TControlKind::Edit, ""},
        {symInput, "text", false, 0, TControlKind::Edit, "text"},
        {symInput, "PASSWORD", false, 0, TControlKind::Edit, "password"},
        {symInput, "File", false, 0, TControlKind::Edit, "file"},
        {symInput, "color", false, 0, TControlKind::Edit, "color"},
        {symInput, "submit", false, 0, TControlKind::Button, "submit"},
        {symInput, "RESET", false, 0, TControlKind::Button, "reset"},
        {symInput, "button", false, 0, TControlKind::Button, "button"},
        {symInput, "radio", false, 0, TControlKind::RadioButton, "radio"},
        {symInput, "checkbox", false, 0, TControlKind::CheckBox, "checkbox"},
        {symInput, "hidden", false, 0, TControlKind::Hidden, "hidden"},
        {symInput, "image", false, 0, TControlKind::ImageInput, "image"},
        // TYPE is cut to 20 characters before it is compared.
        {symInput, "submitxxxxxxxxxxxxxxxxxx", false, 0, TControlKind::Edit, "submitxxxxxxxxxxxxxx"},
        {symSelect, nullptr, false, 0, TControlKind::Combo, ""},
        {symSelect, nullptr, false, 1, TControlKind::Combo, ""},
        {symSelect, nullptr, false, 2, TControlKind::ListBox, ""},
        {symSelect, nullptr, true, 0, TControlKind::ListBox, ""},
        {symTextarea, nullptr, false, 0, TControlKind::TextArea, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type ? c.type : "-") + " size " + std::to_string(c.size));
        TAttributeList attributes;
        if (c.type) attributes.Add(std::make_unique<TAttribute>(symType, 0, "TYPE", c.type));
        if (c.multiple) attributes.Add(std::make_unique<TAttribute>(symMultiple, 0, "MULTIPLE", ""));
        if (c.size)
            attributes.Add(std::make_unique<TAttribute>(symSize, c.size, "SIZE", std::to_string(c.size)));
        const TControlChoice choice = ChooseFormControl(c.element, &attributes);
        EXPECT_EQ(choice.Kind, c.kind);
        EXPECT_EQ(choice.Type, c.typeText);
    }
}

TEST_F(SectionBuildTest, ControlsTakeTheirPlaceholders) {
    struct Case {
        const char* type;
        const char* text;  // after "a" and the control
        const char* flags; // of those characters
        int entries;       // in the run's FormControls
    };
    const Case cases[] = {
        {"text", "a@", "yy", 1},
        {"file", "a@@", "ynn", 2}, // the edit and its browse button never part
        {"hidden", "a", "y", 0},
        {"image", "a#", "yy", 0}, // the picture stands in the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TSection* run = NewRun();
        Append(*run, u"a");
        TFormControlObj* control = AppendControl(*run, c.type);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Visible(run->Text), c.text);
        EXPECT_EQ(run->BreakFlags, c.flags);
        EXPECT_EQ(run->FormControls.Count(), c.entries);
        EXPECT_EQ(control->TextPos, 1);
    }
    EXPECT_EQ(factory.browseButtons, 1);
    // The image input's picture is tied to it.
    ASSERT_EQ(factory.pictures.size(), 4u);
    ASSERT_NE(factory.pictures[3], nullptr);
    EXPECT_EQ(factory.pictures[3]->Pos, 1);
    EXPECT_NE(factory.pictures[3]->FormControl, nullptr);
}

TEST_F(SectionBuildTest, TheStandardFactoryMakesTheRealControls) {
    document->ObjectFactory = nullptr;
    TSection* run = NewRun();
    TAttributeList file;
    file.Add(std::make_unique<TAttribute>(symType, 0, "TYPE", "file"));
    file.Add(std::make_unique<TAttribute>(symId, 0, "ID", "upload"));
    file.Add(std::make_unique<TAttribute>(symValue, 0, "VALUE", "secret.txt"));
    TFormControlObj* edit = run->AppendFormControl(symInput, document.get(), Top(), 10, nullptr, &file);
    TAttributeList image;
    image.Add(std::make_unique<TAttribute>(symType, 0, "TYPE", "image"));
    TFormControlObj* input = run->AppendFormControl(symInput, document.get(), Top(), 20, nullptr, &image);

    ASSERT_NE(dynamic_cast<TEditFormControlObj*>(edit), nullptr);
    ASSERT_EQ(run->FormControls.Count(), 2);
    auto* browse = dynamic_cast<TButtonFormControlObj*>(run->FormControls.Items(1));
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(browse->LinkedEdit, edit);
    EXPECT_EQ(browse->TextPos, 1);
    EXPECT_TRUE(edit->Value.empty());
    EXPECT_EQ(document->IDMap->Lookup("upload"), edit);

    auto* imageInput = dynamic_cast<TImageFormControlObj*>(input);
    ASSERT_NE(imageInput, nullptr);
    ASSERT_EQ(run->Images.Count(), 1);
    auto* picture = dynamic_cast<TImageObj*>(run->Images[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(imageInput->Image, picture);
    EXPECT_EQ(picture->FormControl, imageInput);
    EXPECT_EQ(Visible(run->Text), "@@#");
}

TEST_F(SectionBuildTest, AControlWithABorderOpensAnInlineBorderRange) {
    TSection* run = NewRun();
    Push("input", {{"border-style", "solid"}});
    AppendControl(*run);
    EXPECT_EQ(document->InlineList->Count(), 1);
    EXPECT_EQ(document->InlineList->Items(0)->StartPos, 100);
}

} // namespace
} // namespace orvane::test
