/*
 * Feeds the tokenizer short texts with known bytes and checks the characters, symbols and source
 * positions that come back. A text goes in through Start or BeginReading. Where BeginReading or
 * RestartInput is used, ReadChar has to load the first character before symbols are asked for,
 * while the raw tests read with ReadRawChar directly. Positions count bytes of the document as it
 * was given, so folded line ends, a dropped signature and include text must not shift them. The
 * last part covers TReadingClaim, which keeps a second reading from starting on a tokenizer that
 * is in use, even from its own callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokenizer_fixture.h"

namespace orvane {
namespace {

// Every character ReadRawChar gives, as "a(0) \r(1) b(3)".
std::string RawChars(THtmlTokenizer& t) {
    // A 0 from ReadRawChar ends the loop. The position is asked for after the read because it
    // belongs to the character just given.
    std::string out;
    for (char c; (c = t.ReadRawChar()) != 0;) {
        if (!out.empty()) out += ' ';
        out += c == '\r' ? std::string("CR") : std::string(1, c);
        out += "(" + std::to_string(t.SourcePos()) + ")";
    }
    return out;
}

TEST_F(TokenizerTest, LineEndsFoldToOneCr) {
    // A folded pair takes the position of its first byte. In "a\r\n\nb" the bytes at 1 and 2 make
    // one CR, the \n at 3 has no partner left and makes its own, and b follows at 4.
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb", "a(0) CR(1) b(3)"},
        {"a\nb", "a(0) CR(1) b(2)"},
        {"a\n\rb", "a(0) CR(1) b(3)"},
        {"a\rb", "a(0) CR(1) b(2)"},
        {"a\r\n\nb", "a(0) CR(1) CR(3) b(4)"},
        {"a\r\n\r\nb", "a(0) CR(1) CR(3) b(5)"},
        {"\n\r\n", "CR(0) CR(2)"},
        {"a\tb", "a(0)  (1) b(2)"},
    };
    for (const auto& [source, expected] : cases) {
        tok.BeginReading(source, &doc, nullptr);
        EXPECT_EQ(RawChars(tok), expected);
    }
}

TEST_F(TokenizerTest, InputUpperChangesOnlyAToZ) {
    // The brace is the byte right after 'z', and E9 is a lower-case letter in code page 1252, so a
    // range one too long or a locale-aware conversion would show here.
    tok.BeginReading("aZ\xE9{", &doc, nullptr);
    std::string upper;
    while (tok.ReadRawChar() != 0) upper += tok.InputUpper();
    EXPECT_EQ(upper, "AZ\xE9{");
}

TEST_F(TokenizerTest, AUtf8SignatureSwitchesToUtf8AndStillCounts) {
    Start("\xEF\xBB\xBFh\xC3\xA9<b>");
    EXPECT_EQ(PropStack().ItemAt(0)->CodePage, 65001);
    EXPECT_EQ(tok.DocumentText(), "h\xC3\xA9<b>");
    // The three signature bytes are gone from the text but still counted: h is at 3, the two-byte
    // letter at 4 and the tag at 6.
    EXPECT_EQ(DumpSymbols(), "text \"h\u00E9\" 3 4\nB@6\n");
}

TEST_F(TokenizerTest, ThreeSignatureBytesAloneAreText) {
    // Only a text longer than the signature loses it.
    Start("\xEF\xBB\xBF");
    EXPECT_EQ(PropStack().ItemAt(0)->CodePage, 1252);
    EXPECT_EQ(tok.DocumentText().size(), 3u);
}

TEST_F(TokenizerTest, PeekLooksThroughUsedUpIncludeText) {
    tok.BeginReading("<!x", &doc, nullptr);
    tok.InsertIncludeText("a");
    EXPECT_EQ(tok.PeekInputByte(), 'a');
    EXPECT_EQ(tok.ReadRawChar(), 'a');
    // No document byte has been read yet, so the last document position is still the -1 from
    // before the start.
    EXPECT_EQ(tok.SourcePos(), -1) << "include bytes carry the last document position";
    EXPECT_EQ(tok.PeekInputByte(), '<');
    EXPECT_EQ(tok.ReadRawChar(), '<');
    EXPECT_EQ(tok.SourcePos(), 0);
}

TEST_F(TokenizerTest, RestartingReadsTheSameSymbolsAgain) {
    Start("a\r\n<b id=x>c");
    const std::string first = DumpSymbols();
    tok.RestartInput();
    tok.ReadChar();
    EXPECT_EQ(DumpSymbols(), first);
    // The line end at 1 and 2 becomes one blank, the tag takes 3 to 10, and c is at 11.
    EXPECT_EQ(first, "text \"a \" 0 1\nB@3 ID=\"x\":0\ntext \"c\" 11\n");
}

TEST_F(TokenizerTest, RestartingAfterAnOpenCommentLeavesTheComment) {
    EXPECT_EQ(Dump("<!-- open"), "error: Open Comment at End of HTML File\n");
    EXPECT_TRUE(tok.InComment());
    tok.RestartInput();
    EXPECT_FALSE(tok.InComment());
    EXPECT_EQ(tok.SourcePos(), -1);
}

// ---- progress

TEST_F(TokenizerTest, ProgressComesEvery4096Bytes) {
    // The last 1808 bytes do not fill a step and bring no report.
    Start(std::string(10000, 'a'));
    DumpSymbols();
    // 75 * 4096 / 10000 and 75 * 8192 / 10000, truncated.
    EXPECT_EQ(doc.reports, (std::vector<int>{30, 61}));
}

TEST_F(TokenizerTest, ProgressReachesTheFullShareAtTheLastStep) {
    Start(std::string(8192, 'a'));
    DumpSymbols();
    // 75 * 4096 / 8192 is 37.5, cut to 37. The second step ends exactly with the text and still
    // reports.
    EXPECT_EQ(doc.reports, (std::vector<int>{37, 75}));
}

TEST_F(TokenizerTest, ProgressIsComputedIn64Bits) {
    // ProgressStart x bytes passes 2^31 here just as 75 x bytes does for a
    // text of 28 MB.
    doc.progressStart = 1000000;
    Start(std::string(10000, 'a'));
    DumpSymbols();
    // 1000000 * 4096 / 10000 is 409600, though the product before the division is about 4.1
    // thousand million.
    EXPECT_EQ(doc.reports, (std::vector<int>{409600, 819200}));
}

TEST_F(TokenizerTest, NoProgressInTheCountingPassOrWithoutADocument) {
    tok.BeginReading(std::string(9000, 'a'), &doc, nullptr);
    tok.SetCountingPass(true);
    tok.ReadChar();
    DumpSymbols();
    EXPECT_TRUE(doc.reports.empty());
    tok.BeginReading(std::string(9000, 'a'), nullptr, nullptr);
    tok.ReadChar();
    DumpSymbols();
    EXPECT_TRUE(doc.reports.empty());
}

TEST_F(TokenizerTest, IncludeTextAdvancesNoProgress) {
    // The '<' of the directive is byte 4096. If the 10000 included bytes counted too, more reports
    // would follow.
    std::string source(4095, 'a');
    source += "<!--#big-->";
    Start(source,
          [](const std::string&, TStringList&, std::string& text) { text = std::string(10000, 'b'); });
    DumpSymbols();
    EXPECT_EQ(doc.reports.size(), 1u) << "one report at byte 4096 of the document only";
}

// ---- one reading at a time

TEST(ReadingClaimTest, ASecondClaimIsRefused) {
    THtmlTokenizer t;
    TReadingClaim claim(t);
    EXPECT_TRUE(t.Claimed());
    try {
        // A constructor that throws leaves no object behind, so no destructor runs for the second
        // claim that could give up the first.
        TReadingClaim second(t);
        FAIL() << "a second claim was granted";
    } catch (const EReaderBusy& e) {
        EXPECT_STREQ(e.what(), "A document is already being read");
    }
    EXPECT_TRUE(t.Claimed()) << "the refused claim leaves the first in place";
}

TEST(ReadingClaimTest, TheClaimEndsTheReading) {
    THtmlTokenizer t;
    // There is no fixture here, so the test sets up the shared property stack before reading and
    // clears it at the end.
    PropStack().StartWith(nullptr);
    {
        TReadingClaim claim(t);
        t.BeginReading("<b>text", nullptr, nullptr);
        t.ReadChar();
        t.NextSymbol();
        EXPECT_EQ(t.CurrentSymbol, symB);
    }
    EXPECT_FALSE(t.Claimed());
    EXPECT_TRUE(t.DocumentText().empty());
    EXPECT_EQ(t.InputChar(), 0);
    // This would throw, and so fail the test, if the inner block had left the tokenizer claimed.
    TReadingClaim again(t);
    PropStack().ClearAndFree();
}

TEST(ReadingClaimTest, TheReaderHasOneProcessWideTokenizer) {
    EXPECT_EQ(&ReaderTokenizer(), &ReaderTokenizer());
}

TEST_F(TokenizerTest, AReadingStartedFromAnIncludeHandlerIsRefusedAndTheFirstGoesOn) {
    int refused = 0;
    auto handler = [&](const std::string&, TStringList&, std::string& text) {
        try {
            // The claim throws before BeginReading is reached, so the outer text and position are
            // not replaced.
            TReadingClaim nested(tok);
            tok.BeginReading("<i>other</i>", &doc, nullptr);
        } catch (const EReaderBusy&) {
            ++refused;
        }
        text = "<u>in</u>";
    };
    // The directive takes bytes 1 to 11, so the symbols from the include text carry 11 and b is at
    // 12.
    EXPECT_EQ(Dump("a<!--#inc-->b", handler),
              "text \"a\" 0\nU@11\ntext \"in\" 11 11\n/U@11\ntext \"b\" 12\n");
    EXPECT_EQ(refused, 1);
}

TEST_F(TokenizerTest, AReadingStartedFromAProgressReportIsRefused) {
    int refused = 0;
    doc.onProgress = [&] {
        try {
            TReadingClaim nested(tok);
        } catch (const EReaderBusy&) {
            ++refused;
        }
    };
    // The text has 5003 bytes and so passes one step of 4096, which gives one report and one
    // refusal. It falls in the middle of the run of letters, which must still come out whole.
    Start(std::string(5000, 'a') + "<b>");
    tok.NextSymbol();
    EXPECT_EQ(tok.SharedToken.Count(), 5000);
    tok.NextSymbol();
    EXPECT_EQ(DumpTag(tok), "B@5000");
    EXPECT_EQ(refused, 1);
}

} // namespace
} // namespace orvane
