#include "reader/source_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "core/property_stack.h"
#include "tokenizer_fixture.h"

namespace orvane {
namespace {

TEST(SourceDecodingTest, JisPairsToShiftJis) {
    struct {
        uint8_t j1, j2, lead, trail;
    } cases[] = {
        {0x21, 0x21, 0x81, 0x40}, // ideographic space
        {0x21, 0x60, 0x81, 0x80}, // odd row, trail from 0x60 on skips 0x7F
        {0x22, 0x21, 0x81, 0x9F}, // even row
        {0x46, 0x7C, 0x93, 0xFA}, // 日
        {0x4B, 0x5C, 0x96, 0x7B}, // 本
        {0x5F, 0x21, 0xE0, 0x40}, // rows past 0x5E
        {0x7E, 0x7E, 0xEF, 0xFC},
    };
    for (const auto& c : cases) {
        uint8_t lead = 0, trail = 0;
        JisToShiftJis(c.j1, c.j2, lead, trail);
        EXPECT_EQ(lead, c.lead) << std::hex << int(c.j1) << int(c.j2);
        EXPECT_EQ(trail, c.trail) << std::hex << int(c.j1) << int(c.j2);
    }
}

TEST(SourceDecodingTest, EucJpToShiftJis) {
    TOffsetBreaks breaks;
    // 日本, half-width katakana A (SS2), a JIS X 0212 character (SS3), ASCII.
    const std::string euc = "\xC6\xFC\xCB\xDC\x8E\xB1\x8F\xB0\xA1z";
    EXPECT_EQ(EucToShiftJis(euc, &breaks), "\x93\xFA\x96\x7B\xB1\x81\xACz");
    // After the katakana byte (converted 5) the source is 6; after the geta
    // mark (converted 7) it is 9.
    EXPECT_EQ(breaks, (TOffsetBreaks{{5, 6}, {7, 9}}));
}

TEST(SourceDecodingTest, EucJpSingleShiftsWithoutTheirBytesAreCopied) {
    TOffsetBreaks breaks;
    // SS3 without two bytes is copied; the B0 after it starts a pair.
    EXPECT_EQ(EucToShiftJis("\x8E"
                            "a\x8F\xB0",
                            &breaks),
              "\x8E"
              "a\x8F\x88");
    EXPECT_TRUE(breaks.empty());
    // A byte up to A0 ends a pair; the next high byte starts a new one.
    EXPECT_EQ(EucToShiftJis("\xC6"
                            "a\xC6\xFC"),
              std::string("\x93") + "a\x93\xFA");
}

TEST(SourceDecodingTest, Iso2022JpToShiftJis) {
    TOffsetBreaks breaks;
    const std::string jis = "a\x1B$B\x46\x7C\x4B\x5C\x1B(Bb";
    EXPECT_EQ(Iso2022JpToShiftJis(jis, &breaks), "a\x93\xFA\x96\x7B"
                                                 "b");
    EXPECT_EQ(breaks, (TOffsetBreaks{{1, 4}, {5, 11}}));
}

TEST(SourceDecodingTest, Iso2022JpVariants) {
    // ESC $ @ and ESC ( J; no closing escape stays in kanji mode to the end.
    EXPECT_EQ(Iso2022JpToShiftJis("\x1B$@\x46\x7C\x1B(Jx"), "\x93\xFAx");
    EXPECT_EQ(Iso2022JpToShiftJis("\x1B$B\x46\x7C\x4B"), "\x93\xFA\x96");
    // Two escapes in a row make one break.
    TOffsetBreaks breaks;
    EXPECT_EQ(Iso2022JpToShiftJis("\x1B$B\x1B(Bq", &breaks), "q");
    EXPECT_EQ(breaks, (TOffsetBreaks{{0, 6}}));
    // An escape too near the end is a byte like any other.
    EXPECT_EQ(Iso2022JpToShiftJis("a\x1B("), "a\x1B(");
    EXPECT_TRUE(HasIso2022JpEscape("x\x1B$@"));
    EXPECT_FALSE(HasIso2022JpEscape("x\x1B(B"));
}

TEST(SourceDecodingTest, CharsetNames) {
    const std::pair<const char*, int> cases[] = {
        {"text/html; charset=windows-1251", 204},
        {"ISO-8859-2", 31},
        {"iso-8859-15", 0}, // "8859-1" comes first
        {"x-euc-jp", 30},
        {"Shift_JIS", 128},
        {"KOI8-R", 204},
        {"euc-kr", 129},
        {"big5", 136},
        {"windows-1257", 186},
        {"utf-8", -1},
        {"", -1},
    };
    for (const auto& [name, charset] : cases) {
        uint8_t found = 77;
        EXPECT_EQ(CharsetOfName(name, found), charset >= 0) << name;
        EXPECT_EQ(found, charset >= 0 ? charset : 77) << name;
    }
}

// ---- code pages through the whole tokenizer

TEST_F(TokenizerTest, ShiftJisText) {
    SetTopCodePage(932);
    EXPECT_EQ(Dump("\x93\xFA\x96\x7B<b>\x83\x41"), "text \"\u65E5\u672C\" 0 2\nB@4\ntext \"\u30A2\" 7\n");
}

TEST_F(TokenizerTest, Windows1251ThroughMeta) {
    const std::string source =
        "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">\xE9&#233;&eacute;";
    Start(source);
    const std::string dump = DumpSymbols([](THtmlTokenizer& t) {
        // What the META handler does with the charset found.
        TAttribute* content = t.TagAttributes.FindSymbol(symContent);
        uint8_t charset = 0;
        if (t.CurrentSymbol == symMeta && content && t.CharsetFromName(content->Value, charset))
            PropStack().TopItem()->SetCharsetAndCodePage(charset);
    });
    EXPECT_EQ(PropStack().TopItem()->CodePage, 1251);
    EXPECT_EQ(dump, "META@0 HTTP-EQUIV=\"Content-Type\":0 CONTENT=\"text/html; charset=windows-1251\":0\n"
                    "text \"\u0439\u0439\u00E9\" 72 73 79\n");
}

// The META handler's part for Japanese pages: the charset found, and 932 as
// the page (whether the system has a Japanese font or not).
void TakeJapaneseMeta(THtmlTokenizer& t) {
    TAttribute* content = t.TagAttributes.FindSymbol(symContent);
    uint8_t charset = 0;
    if (t.CurrentSymbol == symMeta && content && t.CharsetFromName(content->Value, charset)) {
        EXPECT_EQ(charset, 128);
        PropStack().TopItem()->CodePage = 932;
    }
}

TEST_F(TokenizerTest, EucJpThroughMetaKeepsFileOffsets) {
    // 日本, half-width katakana A, a JIS X 0212 character, z; the first byte
    // after the tag is read before the META is seen.
    const std::string source =
        "<meta content=\"text/html; charset=x-euc-jp\">\xC6\xFC\xCB\xDC\x8E\xB1\x8F\xB0\xA1z";
    Start(source);
    EXPECT_EQ(DumpSymbols(TakeJapaneseMeta), "META@0 CONTENT=\"text/html; charset=x-euc-jp\":0\n"
                                             "text \"\u65E5\u672C\uFF71\u3013z\" 44 46 48 50 53\n");
    EXPECT_TRUE(tok.TextConvertedToSjis());
}

TEST_F(TokenizerTest, EucJpAfterALineEnd) {
    const std::string source = "<meta content=\"euc-jp\">\n\x8E\xB1\xC6\xFC<b>";
    Start(source);
    EXPECT_EQ(DumpSymbols(TakeJapaneseMeta),
              "META@0 CONTENT=\"euc-jp\":0\ntext \" \uFF71\u65E5\" 23 24 26\nB@28\n");
}

TEST_F(TokenizerTest, ASecondEucJpMetaConvertsNothingMore) {
    const std::string source = "<meta content=\"euc-jp\"><meta content=\"euc-jp\">\xC6\xFC";
    Start(source);
    std::string textAfterFirst;
    EXPECT_EQ(DumpSymbols([&](THtmlTokenizer& t) {
                  TakeJapaneseMeta(t);
                  if (textAfterFirst.empty()) textAfterFirst = t.DocumentText();
              }),
              "META@0 CONTENT=\"euc-jp\":0\nMETA@23 CONTENT=\"euc-jp\":0\ntext \"\u65E5\" 46\n");
    EXPECT_EQ(tok.DocumentText(), textAfterFirst);
}

TEST_F(TokenizerTest, Iso2022JpIsConvertedBeforeReadingAndKeepsFileOffsets) {
    tok.BeginReading("a\x1B$B\x46\x7C\x4B\x5C\x1B(Bb<i>", &doc, nullptr);
    EXPECT_TRUE(tok.TextConvertedToSjis());
    EXPECT_EQ(tok.DocumentText(), "a\x93\xFA\x96\x7B"
                                  "b<i>");
    SetTopCodePage(932);
    tok.ReadChar();
    EXPECT_EQ(DumpSymbols(), "text \"a\u65E5\u672C"
                             "b\" 0 4 6 11\nI@12\n");
    // A second pass reads the same positions.
    tok.RestartInput();
    tok.ReadChar();
    EXPECT_EQ(DumpSymbols(), "text \"a\u65E5\u672C"
                             "b\" 0 4 6 11\nI@12\n");
}

TEST_F(TokenizerTest, Iso2022JpGivesTheRootTheShiftJisCharset) {
    tok.BeginReading("\x1B$B\x46\x7C", &doc, nullptr);
    TProperties expected;
    expected.SetCharsetAndCodePage(128);
    EXPECT_EQ(PropStack().ItemAt(0)->Charset, expected.Charset);
    EXPECT_EQ(PropStack().ItemAt(0)->CodePage, expected.CodePage);
}

// Reading a source where it stands answers as reading a copy of it handed
// over: the same symbols and positions after a signature, up to a NUL,
// through the Japanese conversions; the source itself is left unchanged.
TEST_F(TokenizerTest, AViewedSourceReadsAsAHandedOverOne) {
    const std::string cases[] = {
        "plain <b>text</b>",
        "\xEF\xBB\xBFh\xC3\xA9<b>x",
        "before<i>nul\0after<b>",
        "<meta content=\"euc-jp\">\xC6\xFC\xCB\xDC<b>z",
        "a\x1B$B\x46\x7C\x4B\x5C\x1B(Bb<i>",
    };
    for (const std::string& source : cases) {
        SCOPED_TRACE(source);
        auto dump = [&](bool view) {
            PropStack().TopItem()->CodePage = 1252;
            if (view)
                tok.BeginReadingView(source, &doc, nullptr);
            else
                tok.BeginReading(source, &doc, nullptr);
            std::string out = DumpSymbols(TakeJapaneseMeta, true);
            out += "| " + std::string(tok.DocumentText());
            tok.ReleaseInput();
            return out;
        };
        const std::string copy = source;
        EXPECT_EQ(dump(true), dump(false));
        EXPECT_EQ(source, copy);
    }
}

} // namespace
} // namespace orvane
