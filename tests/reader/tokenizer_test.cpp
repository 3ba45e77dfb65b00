/*
 * Feeds byte strings to the HTML tokenizer and compares the symbols, source positions, attributes
 * and errors that come out. Most cases are table rows: the source is read to its end, dumped as
 * text and compared as one string. The longer tests build large inputs and check that cutting a
 * run into several symbols, or reading it in bulk, changes neither the characters nor their
 * positions nor the progress reports. The order matters in each: BeginReading, then settings such
 * as NoCommentMode, then one ReadChar, then NextSymbol until symEof.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokenizer_fixture.h"

namespace orvane {
namespace {

// One row of a table: source goes in as bytes and expected is the whole dump, one line per symbol.
// Both are std::string so that a row can hold a NUL byte, which a plain C string would end at.
struct TDumpCase {
    const char* name;
    std::string source;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name with a
// failing parameter; without it the object would be printed as raw bytes.
void PrintTo(const TDumpCase& c, std::ostream* os) { *os << c.name; }

class SymbolStream : public TokenizerTest, public ::testing::WithParamInterface<TDumpCase> {};

TEST_P(SymbolStream, Dump) { EXPECT_EQ(Dump(GetParam().source), GetParam().expected) << GetParam().name; }

// The numbers after a text are source offsets, one per character. In "a < b" the '<' at 2 opens no
// tag, so it ends the run before it and comes as a symbol of its own. Collapsed white space keeps
// the offset of its first byte: after "two" the bytes 5 to 8 give one space at 5, and "lines" goes
// on at 9. The row with a NUL passes the length 7 explicitly, since the constructor would
// otherwise stop at the NUL.
const TDumpCase kTextAndTags[] = {
    {"less-than that starts no tag", "a < b", "text \"a \" 0 1\ntext \"<\" 2\ntext \" b\" 3 4\n"},
    {"white space collapsed, not trimmed", "  two\r\n  lines\t end ",
     "text \" two lines end \" 0 2 3 4 5 9 10 11 12 13 14 16 17 18 19\n"},
    {"start and end tag", "<P ALIGN=center>x</P>", "P@0 ALIGN=\"center\":0\ntext \"x\" 16\n/P@17\n"},
    {"lower-case names", "<p align=Center>", "P@0 ALIGN=\"Center\":0\n"},
    {"heading levels; H7 is an unknown tag; H12 is H1", "<H3 class=x>t</h3><H7>u<H12><H>",
     "H3@0 CLASS=\"x\":0\ntext \"t\" 12\n/H3@13\n?@18\ntext \"u\" 22\nH1@23\nH@28\n"},
    {"heading level after spaces", "<h 2>", "H2@0\n"},
    {"unknown tag names", "<BR/><br /><?xml version=\"1.0\"?></LI><li>", "?@0\nBR@5\n?@11\n?@32\nLI@37\n"},
    {"end tag without a name", "</ >", "?@0\n"},
    {"known and unknown attributes", "<IMG SRC=a.gif FOO-BAR=1 data2='q'>",
     "IMG@0 SRC=\"a.gif\":0 ~FOO-BAR=\"1\":1 ~DATA2=\"q\":0\n"},
    {"a non-name character ends the attributes", "<A \"x\" HREF=y>t", "A@0\ntext \"t\" 14\n"},
    {"SCRIPT and STYLE leave their '>' to their readers", "<SCRIPT>x</SCRIPT><STYLE>",
     "SCRIPT@0\ntext \">x\" 7 8\n/SCRIPT@9\nSTYLE@18\ntext \">\" 24\n"},
    {"tag cut by the end of input", "<B", "B@0\n"},
    {"quoted value cut by the end of input", "<a href='x", "A@0 HREF=\"x\":0\n"},
    {"digit after '<'", "a<3", "text \"a\" 0\ntext \"<\" 1\ntext \"3\" 2\n"},
    {"text after the first NUL is never read", std::string("ab\0<b>c", 7), "text \"ab\" 0 1\n"},
    {"long tag names are cut and match nothing", "<" + std::string(300, 'B') + ">", "?@0\n"},
    {"name cut at 255 characters still reads to '>'", "<" + std::string(255, 'B') + "R>x",
     "?@0\ntext \"x\" 258\n"},
};
INSTANTIATE_TEST_SUITE_P(TextAndTags, SymbolStream, ::testing::ValuesIn(kTextAndTags));

// A comment leaves no symbol and does not split the text around it: in the first row 'a' at 0 and
// 'b' at 11 come in one token. The dashes that open a comment do not count towards closing it, so
// "<!-->" stays open and "<!---->" is the shortest that closes. Input that ends inside a comment
// or declaration ends the reading with an error rather than symEof.
const TDumpCase kCommentsAndDeclarations[] = {
    {"comment inside text", "a<!-- c -->b", "text \"ab\" 0 11\n"},
    {"two dashes without '>' go on", "<!-- a -- b -->x", "text \"x\" 15\n"},
    {"dash reached after white space still counts", "x<!-- x -- -->y", "text \"xy\" 0 14\n"},
    {"empty comment", "<!---->z", "text \"z\" 7\n"},
    {"'<!-->' does not end the comment", "<!-->a-->b", "text \"b\" 9\n"},
    {"'!' before '>'", "<!-- x --!>y", "text \"y\" 11\n"},
    {"spaces and line ends before '>'", "<!-- x -- \r\n >y", "text \"y\" 14\n"},
    {"further dashes", "<!-- x ----->y", "text \"y\" 13\n"},
    {"DOCTYPE gives no symbol", "<!DOCTYPE html>t", "text \"t\" 15\n"},
    {"empty declaration", "<!>u", "text \"u\" 3\n"},
    {"comment between tags", "<b><!-- x --></b>", "B@0\n/B@13\n"},
    {"comment inside a tag", "<b<!-- x -->>", "B@0\n"},
    // The text before the open comment still comes, then the error.
    {"open comment at the end", "a<!-- never closed",
     "text \"a\" 0\nerror: Open Comment at End of HTML File\n"},
    {"open declaration at the end", "<!DOCTYPE", "error: Open Comment at End of HTML File\n"},
    {"'<!' at the very end", "<!", "error: Open Comment at End of HTML File\n"},
};
INSTANTIATE_TEST_SUITE_P(CommentsAndDeclarations, SymbolStream,
                         ::testing::ValuesIn(kCommentsAndDeclarations));

// The literals are split after "\x07" and "\x1F" because a hex escape takes every hex digit that
// follows; "\x07cd" would be read as one oversized escape. The same byte is judged by where it
// stands: byte 1 ends the reading at the start of the text but is skipped inside a tag.
const TDumpCase kControlBytes[] = {
    {"byte 7 in text ends reading; the text before stays",
     "ab\x07"
     "cd",
     "text \"ab\" 0 1\nerror: Not an HTML or Text document\n"},
    {"byte 1 at the start", "\x01", "error: Not an HTML or Text document\n"},
    {"byte 8 after a tag", "<b>\x08", "B@0\nerror: Not an HTML or Text document\n"},
    {"bytes 9 to 31 other than white space are text",
     "a\x0B\x1F"
     "b",
     "text \"a\x0B\x1F"
     "b\" 0 1 2 3\n"},
    {"control bytes inside a tag are skipped to '>'", "<b \x01>x", "B@0\ntext \"x\" 5\n"},
};
INSTANTIATE_TEST_SUITE_P(ControlBytes, SymbolStream, ::testing::ValuesIn(kControlBytes));

// Uses BeginReading rather than Start, because Start also reads the first character and the flag
// has to be set before that. The '<' still comes as a symbol of its own, as any '<' that opens no
// tag does.
TEST_F(TokenizerTest, NoCommentModeReadsTheOpenerAsText) {
    tok.BeginReading("<!-- x -->", &doc, nullptr);
    tok.NoCommentMode = true;
    EXPECT_EQ(DumpSymbols(nullptr, true), "text \"<\" 0\ntext \"!-- x -->\" 1 2 3 4 5 6 7 8 9\n");
}

// A text run of megabytes would hold every byte several times over in the
// token buffers: it comes as text symbols of about MaxTextSymbolChars each
// (the cut comes after the next character that ends one), never inside
// white space, which together hold the whole run with its positions.
TEST_F(TokenizerTest, ALongRunComesAsSeveralTextSymbols) {
    // The run lengths below are built from the tokenizer's own limit, so they stay long enough to
    // be cut if that limit changes.
    const int limit = THtmlTokenizer::MaxTextSymbolChars;
    struct Case {
        const char* name;
        std::string prefix; // a UTF-8 signature switches the reading to UTF-8
        std::string run;
        std::u16string text;
        int codePage = 1252;
    } cases[] = {
        {"one long word", "", std::string(3 * limit + 7, 'x'), std::u16string(3 * limit + 7, u'x')},
        {"UTF-8 letters of two bytes", "\xEF\xBB\xBF",
         [&] {
             std::string s;
             // Gives limit letters but 2 * limit bytes, and the checks below still want more than
             // one symbol from them.
             for (int i = 0; i < limit; ++i) s += "\xC3\xA9";
             return s;
         }(),
         std::u16string(limit, u'\u00E9')},
        {"spaces across the cut collapse", "",
         std::string(limit - 1, 'y') + "   \r\n  z" + std::string(limit, 'y'),
         std::u16string(limit - 1, u'y') + u" z" + std::u16string(limit, u'y')},
        // Words of one letter: the cut comes after the white space.
        {"words of one letter", "",
         [&] {
             std::string s;
             // Three bytes for each pair of characters expected: the two spaces fold into one, so
             // 3 * limit bytes give 2 * limit characters.
             for (int i = 0; i < limit; ++i) s += "a  ";
             return s;
         }(),
         [&] {
             std::u16string s;
             for (int i = 0; i < limit; ++i) s += u"a ";
             return s;
         }()},
        // Every byte of a single-byte page is a character of its own.
        {"letters of windows-1251", "", std::string(2 * limit, '\xE0'), std::u16string(2 * limit, u'\u0430'),
         1251},
        // Shift-JIS pairs with trail bytes above 0x7F stay whole: "\x82\xA0" is one character.
        {"Shift-JIS pairs", "",
         [&] {
             std::string s;
             for (int i = 0; i < limit; ++i) s += "\x82\xA0";
             return s;
         }(),
         std::u16string(limit, u'\u3042'), 932},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, since the stack is not restarted between them, and before Start, so
        // that a signature at the head of the source can still switch the reading to UTF-8.
        PropStack().TopItem()->CodePage = c.codePage;
        // The run stands between two tags so that both its ends are marked: the first character
        // must lie right after "<b>", and the symbol that ends the loop must be I.
        Start(c.prefix + "<b>" + c.run + "<i>");
        tok.NextSymbol(); // B
        std::u16string text;
        std::vector<int32_t> positions;
        int symbols = 0;
        for (tok.NextSymbol(); tok.CurrentSymbol == symText; tok.NextSymbol()) {
            ++symbols;
            EXPECT_LE(tok.SharedToken.Count(), limit + 2);
            text += tok.SharedToken.AsWideString();
            for (int i = 0; i < tok.SharedToken.Count(); ++i)
                positions.push_back(tok.SharedToken.PositionAt(i));
        }
        EXPECT_EQ(tok.CurrentSymbol, symI);
        EXPECT_GT(symbols, 1);
        // (Compared without printing megabytes on a failure.)
        EXPECT_EQ(text.size(), c.text.size());
        EXPECT_TRUE(text == c.text);
        ASSERT_EQ(positions.size(), text.size());
        EXPECT_EQ(positions.front(), static_cast<int32_t>(c.prefix.size()) + 3);
        // Strictly rising offsets show that no character was repeated or moved at a cut. ASSERT
        // stops at the first break, as one error would otherwise be reported for a great many
        // characters.
        for (size_t i = 1; i < positions.size(); ++i) ASSERT_LT(positions[i - 1], positions[i]) << i;
    }
}

// Text runs take their plain bytes in bulk; what they give must be what
// reading character by character gives: the same characters at the same
// source positions, progress reported at the same bytes, line ends and
// white space folded the same way, a converted text's positions kept.
TEST_F(TokenizerTest, TextRunsReadAsCharacterByCharacter) {
    // Numbers the words so that a lost or doubled stretch changes the text: words(2, "ab", " ")
    // gives "ab0 ab1 ".
    auto words = [](int count, const std::string& word, const std::string& gap) {
        std::string s;
        for (int i = 0; i < count; ++i) s += word + std::to_string(i) + gap;
        return s;
    };
    struct Case {
        const char* name;
        std::string source;
        int codePage; // the page of the run, set after the text is prepared
    };
    const Case cases[] = {
        {"one word past several progress steps", std::string(3 * 4096 + 5, 'w'), 1252},
        {"words and line ends", words(3000, "word", " \r\n\t"), 1252},
        {"a run ending just before a step", std::string(2 * 4096 - 1, 'x'), 1252},
        {"a run ending just after a step", std::string(4097, 'x'), 1252},
        {"letters of two bytes", "\xEF\xBB\xBF" + words(2000, "\xC3\xA9t\xC3\xA9", " "), CP_UTF8},
        {"upper half of a single-byte page", words(2000, "\xE0\xE1\xE2", "  "), 1251},
        // Converted from ISO-2022-JP: each escape is a break in the map back
        // to the file's offsets (read here as a single-byte page, so the
        // runs go in bulk across the breaks).
        {"converted text", words(800, "ab\x1B$B\x46\x7C\x1B(Bcd", " "), 1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Character by character, as the input gives them.
        PropStack().StartWith(nullptr);
        TStubReaderDocument plainDoc;
        TReaderInput input;
        std::vector<std::pair<int, int32_t>> expectedReports;
        // Pairs each percentage with the offset at which it was reported, so the later comparison
        // covers the moment of a report as well as its value.
        plainDoc.onProgress = [&] {
            expectedReports.emplace_back(plainDoc.reports.back(), input.SourcePos());
        };
        input.SetDocumentText(c.source, &plainDoc);
        std::string bytes;
        std::vector<int32_t> bytePositions;
        for (char ch; (ch = input.ReadRawChar()) != 0;) {
            // Folds white space by hand as the tokenizer is expected to: a run becomes one space
            // that keeps the offset of its first byte, and the bytes after it are dropped by the
            // continue. Only '\r' and ' ' are looked for, so this relies on ReadRawChar handing
            // out neither '\n' nor TAB for the gaps in these sources.
            if (ch == '\r' || ch == ' ') {
                if (!bytes.empty() && bytes.back() == ' ') continue;
                ch = ' ';
            }
            bytes += ch;
            bytePositions.push_back(input.SourcePos());
        }
        // Comes after the whole text has been read, because preparing the text can set the page
        // itself. The second reading below sets it after BeginReading for the same reason.
        PropStack().TopItem()->CodePage = c.codePage;
        TokenObj expected;
        TCharCollection collection;
        for (size_t i = 0; i < bytes.size(); ++i) collection.AddChar(bytes[i], bytePositions[i]);
        expected.AddCollection(collection, c.codePage);

        // A new stack gives the tokenizer the same starting state as the plain reading had; the
        // page left over from it would otherwise carry across. The reports are cleared too, as doc
        // is shared by the cases.
        PropStack().StartWith(nullptr);
        std::vector<std::pair<int, int32_t>> reports;
        doc.reports.clear();
        doc.onProgress = [&] { reports.emplace_back(doc.reports.back(), tok.SourcePos()); };
        tok.BeginReading(c.source, &doc, nullptr);
        PropStack().TopItem()->CodePage = c.codePage;
        std::u16string text;
        std::vector<int32_t> positions;
        tok.ReadChar();
        for (tok.NextSymbol(); tok.CurrentSymbol == symText; tok.NextSymbol()) {
            text += tok.SharedToken.AsWideString();
            for (int i = 0; i < tok.SharedToken.Count(); ++i)
                positions.push_back(tok.SharedToken.PositionAt(i));
        }
        // The callback holds a reference to this round's reports, so it must go before that vector
        // does.
        doc.onProgress = nullptr;
        EXPECT_EQ(tok.CurrentSymbol, symEof);
        EXPECT_TRUE(text == expected.AsWideString()) << WideToUtf8(text.substr(0, 80));
        ASSERT_EQ(positions.size(), static_cast<size_t>(expected.Count()));
        for (size_t i = 0; i < positions.size(); ++i)
            ASSERT_EQ(positions[i], expected.PositionAt(static_cast<int>(i))) << "character " << i;
        EXPECT_EQ(reports, expectedReports);
        // Two empty lists would also compare equal; this makes sure that each source was long
        // enough to reach a progress step.
        EXPECT_FALSE(reports.empty());
    }
}

// Quoted values take their plain bytes in bulk too: spaces and the other
// quote stay, TAB becomes a space, line ends go, references and comments
// are still read as such, and progress comes at the same bytes.
TEST_F(TokenizerTest, LongQuotedValuesReadAsCharacterByCharacter) {
    std::string raw, expected;
    for (int i = 0; i < 900; ++i) {
        // The apostrophe is the other quote character and must not end a value opened with a
        // double quote.
        const std::string word = "it's w" + std::to_string(i);
        // Space and TAB give one space each and the line end gives nothing, hence exactly two
        // spaces in expected. Unlike text, a quoted value does not fold them into one.
        raw += word + " \t\r\n";
        expected += word + "  ";
        // True for 7, 107 and so on to 807, so nine times a reference and a comment interrupt the
        // plain bytes and the bulk reading has to stop and resume.
        if (i % 100 == 7) {
            raw += "&amp;<!-- c -->x";
            expected += "&x";
        }
    }
    raw += "end";
    expected += "end";
    const std::string source = "<p title=\"" + raw + "\" class=x>";
    std::vector<int32_t> reportedAt;
    doc.onProgress = [&] { reportedAt.push_back(tok.SourcePos()); };
    Start(source);
    tok.NextSymbol();
    doc.onProgress = nullptr;
    ASSERT_EQ(tok.CurrentSymbol, symP);
    ASSERT_EQ(tok.TagAttributes.Count(), 2);
    ASSERT_NE(tok.TagAttributes.FindSymbol(symTitle), nullptr);
    EXPECT_TRUE(tok.TagAttributes.FindSymbol(symTitle)->Value == expected)
        << tok.TagAttributes.FindSymbol(symTitle)->Value.substr(0, 80);
    std::vector<int32_t> steps;
    // A report is due when the 4096th byte has been read, whose offset is 4095; the next ones fall
    // at 8191, 12287 and so on. The tag takes up the whole source, so one NextSymbol passes all of
    // them.
    for (size_t at = 4096; at <= source.size(); at += 4096) steps.push_back(static_cast<int32_t>(at - 1));
    EXPECT_EQ(reportedAt, steps);
    tok.NextSymbol();
    EXPECT_EQ(tok.CurrentSymbol, symEof);
}

// A caller may go on asking after the end: the answer stays symEof, and the token is emptied
// instead of still holding "x".
TEST_F(TokenizerTest, EndOfInputIsEofAgainAndAgain) {
    Start("x");
    tok.NextSymbol();
    EXPECT_EQ(tok.CurrentSymbol, symText);
    for (int i = 0; i < 3; ++i) {
        tok.NextSymbol();
        EXPECT_EQ(tok.CurrentSymbol, symEof);
        EXPECT_EQ(tok.SharedToken.Count(), 0);
    }
}

// The attribute list belongs to the tokenizer and is reused, so a handler has to take what it
// needs before the next tag is read.
TEST_F(TokenizerTest, EveryTagEmptiesTheAttributesOfTheLast) {
    Start("<a href=x name=y><b>");
    tok.NextSymbol();
    EXPECT_EQ(tok.TagAttributes.Count(), 2);
    tok.NextSymbol();
    EXPECT_EQ(tok.TagAttributes.Count(), 0);
}

// ---- attribute values

struct TAttrCase {
    const char* tag;
    std::string expected; // the dump of the tag
};

class AttributeValues : public TokenizerTest, public ::testing::WithParamInterface<TAttrCase> {};

// Reads a single symbol and dumps it, so a row covers one tag and nothing after it.
TEST_P(AttributeValues, Dump) {
    Start(GetParam().tag);
    tok.NextSymbol();
    EXPECT_EQ(DumpTag(tok), GetParam().expected) << GetParam().tag;
}

// The last number of each dump is the attribute's Number, kept beside the text and not replacing
// it: WIDTH=1.5e1 keeps the value "1.5e1" and gives 15. Text with no leading number gives 0,
// except for the bare BORDER forms.
const TAttrCase kAttributeValues[] = {
    // BORDER alone, or with a bare value that is not a number, means 1.
    {"<TABLE BORDER>", "TABLE@0 BORDER=\"\":1"},
    {"<TABLE BORDER=0>", "TABLE@0 BORDER=\"0\":0"},
    {"<TABLE BORDER=thick>", "TABLE@0 BORDER=\"thick\":1"},
    {"<TABLE BORDER=\"thick\">", "TABLE@0 BORDER=\"thick\":0"},
    // Numbers with "%".
    {"<IMG WIDTH=\"50%\">", "IMG@0 WIDTH=\"50%\":50"},
    {"<IMG WIDTH=50%>", "IMG@0 WIDTH=\"50%\":50"},
    {"<IMG WIDTH=50 %>", "IMG@0 WIDTH=\"50%\":50"},
    {"<IMG WIDTH=\"50%%\">", "IMG@0 WIDTH=\"50%%\":50"},
    // Numeric values: the number they begin with.
    {"<IMG WIDTH=100px>", "IMG@0 WIDTH=\"100px\":100"},
    {"<IMG WIDTH=-5>", "IMG@0 WIDTH=\"-5\":-5"},
    {"<IMG WIDTH=+7>", "IMG@0 WIDTH=\"+7\":7"},
    {"<IMG WIDTH=1.5e1>", "IMG@0 WIDTH=\"1.5e1\":15"},
    {"<IMG WIDTH=-x>", "IMG@0 WIDTH=\"-x\":0"},
    // Rounded half to even.
    {"<IMG WIDTH=\"2.5\">", "IMG@0 WIDTH=\"2.5\":2"},
    {"<IMG WIDTH=\"3.5\">", "IMG@0 WIDTH=\"3.5\":4"},
    {"<IMG WIDTH=\".5e1\">", "IMG@0 WIDTH=\".5e1\":5"},
    // Quoted values stay untrimmed; the number is read from the trimmed text.
    {"<IMG WIDTH=\" 7 \">", "IMG@0 WIDTH=\" 7 \":7"},
    {"<IMG WIDTH=\"x50\">", "IMG@0 WIDTH=\"x50\":0"},
    {"<IMG WIDTH='12'>", "IMG@0 WIDTH=\"12\":12"},
    // Out of range: clamped, never wrapped.
    {"<IMG WIDTH=1e999>", "IMG@0 WIDTH=\"1e999\":2147483647"},
    {"<IMG WIDTH=-1e999>", "IMG@0 WIDTH=\"-1e999\":-2147483648"},
    {"<IMG WIDTH=99999999999999999999>", "IMG@0 WIDTH=\"99999999999999999999\":2147483647"},
    {"<IMG WIDTH=1e-999>", "IMG@0 WIDTH=\"1e-999\":0"},
    {"<IMG WIDTH=\"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000001\">",
     "IMG@0 WIDTH=\"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000001\":0"},
    // Quoted values lose their line ends; white space around "=".
    {"<IMG ALT=\"two\r\nlines\">", "IMG@0 ALT=\"twolines\":0"},
    {"<IMG ALT = \"spaced\" >", "IMG@0 ALT=\"spaced\":0"},
    {"<IMG ALT=>", "IMG@0 ALT=\"\":0"},
    // References in values.
    {"<A TITLE=\"a&amp;b\">", "A@0 TITLE=\"a&b\":0"},
    {"<A HREF=a&amp;b>", "A@0 HREF=\"a&b\":0"},
    {"<A SIZE=1&#48;>", "A@0 SIZE=\"10\":10"},
};
INSTANTIATE_TEST_SUITE_P(Readers, AttributeValues, ::testing::ValuesIn(kAttributeValues));

// The recorded offset is that of the character after the value: 9 is the '>' behind the unquoted
// top, and 21 is the '>' behind the closing quote of "x y". The empty ID of the third tag is not
// recorded.
TEST_F(TokenizerTest, IdValuesGoToTheIdMapAtTheEndOfTheirValue) {
    Start("<P ID=top><A ID=\"x y\"><B ID=\"\">");
    DumpSymbols();
    EXPECT_EQ(doc.ids, (std::vector<std::pair<std::string, int32_t>>{{"top", 9}, {"x y", 21}}));
}

TEST_F(TokenizerTest, TheCountingPassRegistersNoIds) {
    Start("<P ID=top>");
    // Setting it after Start is early enough, since Start reads one character and the tag itself
    // is read by NextSymbol.
    tok.SetCountingPass(true);
    DumpSymbols();
    EXPECT_TRUE(doc.ids.empty());
}

// The longest numeric prefix counts and the rest is ignored. An exponent mark without digits is
// not part of it, so "1e+" is 1, and "0x10" stops at the x and gives 0. Halves go to the even
// neighbour: -3.5 becomes -4 and 4.5 becomes 4. 2E-1 is 0.2 and rounds to 0, while values past the
// 32-bit range stop at its limit.
TEST(LeadingNumberTest, ReadsThePrefixOnly) {
    const std::pair<const char*, int32_t> cases[] = {
        {"12abc", 12},
        {"-3.5", -4},
        {"+4.5", 4},
        {"1e2", 100},
        {"1e", 1},
        {"1e+", 1},
        {"2E-1", 0},
        {".", 0},
        {"-", 0},
        {"", 0},
        {"0x10", 0},
        {"007", 7},
        {"5.", 5},
        {"1e5000", 2147483647},
        {"-0.0001e-5000", 0},
        {"2147483648", 2147483647},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(LeadingNumber(text), number) << text;
}

} // namespace
} // namespace orvane
