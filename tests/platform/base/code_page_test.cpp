/*
 * Checks text conversion between code pages and UTF-16 in both directions, together with the byte
 * offset of every decoded unit and the queries for character length and lead bytes. Tables of
 * bytes and expected text drive it: some are parameter rows for a shared test body, others are
 * local arrays walked in a loop with a trace naming the row. The decoder is also checked against
 * an independent path, a walk that steps through the same bytes by CharByteLength and must land on
 * the same character starts. The printers stand in the namespace of their row types because the
 * test framework finds them by argument-dependent lookup.
 */
#include "platform/base/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

// ---- single-byte pages ------------------------------------------------------

struct TSingleByteCase {
    int codePage;
    uint8_t byte;
    char16_t wide;
};

// Both values are cast to int, since a uint8_t would be streamed as a raw character. The hex flag
// is set after the byte, so the byte shows in decimal and only the wide value in hex: {1252, 0x80,
// 0x20AC} prints "page 1252 byte 128 U+20ac".
void PrintTo(const TSingleByteCase& c, std::ostream* os) {
    *os << "page " << c.codePage << " byte " << static_cast<int>(c.byte) << " U+" << std::hex
        << static_cast<int>(c.wide);
}

class SingleBytePageTest : public ::testing::TestWithParam<TSingleByteCase> {};

// One row is checked in both directions, so a row must name a byte and a character that map to
// each other one to one.
TEST_P(SingleBytePageTest, DecodesAndEncodesBack) {
    const TSingleByteCase& c = GetParam();
    // The parentheses choose the constructor that takes a count and a character; the cast keeps
    // the bit pattern even where char is signed.
    const std::string bytes(1, static_cast<char>(c.byte));
    EXPECT_EQ(MultiByteToWide(c.codePage, bytes), std::u16string(1, c.wide));
    EXPECT_EQ(WideToMultiByte(c.codePage, std::u16string(1, c.wide)), bytes);
}

// Rows such as 1251 with 0x98 and 874 with 0xDB show that a byte without a mapping passes through
// as the unit of the same value and can be encoded back. The pseudo page rows repeat values
// already listed for 1252, 437 and 10000, so they fail if a pseudo page resolves to another table.
INSTANTIATE_TEST_SUITE_P(Pages, SingleBytePageTest,
                         ::testing::Values(
                             // 1252, including the bytes the page leaves undefined.
                             TSingleByteCase{1252, 0x80, 0x20AC}, TSingleByteCase{1252, 0x93, 0x201C},
                             TSingleByteCase{1252, 0x94, 0x201D}, TSingleByteCase{1252, 0x81, 0x0081},
                             TSingleByteCase{1252, 0x8D, 0x008D}, TSingleByteCase{1252, 0x9F, 0x0178},
                             TSingleByteCase{1252, 0xE9, 0x00E9}, TSingleByteCase{1252, 0x41, 0x0041},
                             TSingleByteCase{874, 0x80, 0x20AC}, TSingleByteCase{874, 0xA1, 0x0E01},
                             TSingleByteCase{874, 0xDB, 0x00DB}, TSingleByteCase{1250, 0x8A, 0x0160},
                             TSingleByteCase{1250, 0xB9, 0x0105}, TSingleByteCase{1251, 0xC0, 0x0410},
                             TSingleByteCase{1251, 0xA8, 0x0401}, TSingleByteCase{1251, 0x98, 0x0098},
                             TSingleByteCase{1253, 0xC1, 0x0391}, TSingleByteCase{1253, 0xAA, 0x00AA},
                             TSingleByteCase{1254, 0xD0, 0x011E}, TSingleByteCase{1254, 0xFD, 0x0131},
                             TSingleByteCase{1255, 0xE0, 0x05D0}, TSingleByteCase{1256, 0xC7, 0x0627},
                             TSingleByteCase{1257, 0xC0, 0x0104}, TSingleByteCase{1258, 0xDD, 0x01AF},
                             TSingleByteCase{1258, 0xFE, 0x20AB}, TSingleByteCase{28592, 0xA1, 0x0104},
                             TSingleByteCase{28592, 0xA9, 0x0160}, TSingleByteCase{437, 0xB0, 0x2591},
                             TSingleByteCase{437, 0xE1, 0x00DF}, TSingleByteCase{437, 0x01, 0x0001},
                             TSingleByteCase{10000, 0x80, 0x00C4}, TSingleByteCase{10000, 0xA5, 0x2022},
                             TSingleByteCase{10000, 0xDB, 0x20AC}, TSingleByteCase{10000, 0xF0, 0xF8FF},
                             // Pseudo pages: system ANSI, OEM, Mac.
                             TSingleByteCase{CP_ACP, 0x80, 0x20AC}, TSingleByteCase{CP_OEMCP, 0xB0, 0x2591},
                             TSingleByteCase{CP_MACCP, 0xA5, 0x2022}));

// Getting all 256 bytes back also proves that no two bytes of a page share a character, because
// the encoder could return only one of them.
TEST(CodePage, EverySingleBytePageRoundTripsAllBytes) {
    std::string all;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (int page : {437, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000, 28592}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(IsValidCodePage(page));
        EXPECT_FALSE(IsDoubleByteCodePage(page));
        const std::u16string wide = MultiByteToWide(page, all);
        // This has to stop the test on failure, as the next loop indexes the first 128 units.
        ASSERT_EQ(wide.size(), 256u);
        for (int b = 0; b < 128; ++b) EXPECT_EQ(wide[b], b);
        EXPECT_EQ(WideToMultiByte(page, wide), all);
        // Position 200 holds the byte 200, from the upper half, where a double-byte page could
        // have a lead byte.
        EXPECT_EQ(CharByteLength(page, all, 200), 1);
    }
}

// Validity and conversion are separate questions: 12345 is reported as invalid, yet converting
// with it works and uses 1252. A caller that must reject unknown pages has to ask IsValidCodePage
// itself, since the conversion gives no sign of the fallback.
TEST(CodePage, UnknownPagesConvertAsAnsi) {
    EXPECT_FALSE(IsValidCodePage(12345));
    EXPECT_EQ(ResolveCodePage(12345), 1252);
    // The hex escape ends at the letter x, which is no hex digit, so the input is two bytes.
    EXPECT_EQ(MultiByteToWide(12345, "\x80x"), u"\u20ACx");
    EXPECT_EQ(WideToMultiByte(-7, u"\u201C"), "\x93");
    EXPECT_EQ(ResolveCodePage(CP_ACP), 1252);
    EXPECT_EQ(ResolveCodePage(CP_OEMCP), 437);
    EXPECT_EQ(ResolveCodePage(CP_MACCP), 10000);
    // UTF-8 resolves to its own number, unlike the three pseudo pages above.
    EXPECT_EQ(ResolveCodePage(CP_UTF8), 65001);
    EXPECT_TRUE(IsValidCodePage(CP_ACP));
}

// One page of each kind is used: single-byte, double-byte and UTF-8. Position 0 of an empty text
// is already the end, and the length there is 0, which a walking caller must treat as a stop.
TEST(CodePage, EmptyText) {
    for (int page : {1252, 932, 65001}) {
        EXPECT_EQ(MultiByteToWide(page, ""), u"");
        EXPECT_EQ(WideToMultiByte(page, u""), "");
        EXPECT_TRUE(MultiByteToWideWithOffsets(page, "").Offsets.empty());
        EXPECT_EQ(CharByteLength(page, "", 0), 0);
    }
}

// ---- unmappable characters ----------------------------------------------------

struct TUnmappableCase {
    int codePage;
    std::u16string wide;
    std::string bytes;
};

void PrintTo(const TUnmappableCase& c, std::ostream* os) {
    *os << "page " << c.codePage << " -> " << c.bytes;
}

class UnmappableTest : public ::testing::TestWithParam<TUnmappableCase> {};

// Only encoding is checked, because a question mark decodes to a question mark and the original
// character cannot come back.
TEST_P(UnmappableTest, GivesQuestionMarks) {
    const TUnmappableCase& c = GetParam();
    EXPECT_EQ(WideToMultiByte(c.codePage, c.wide), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, UnmappableTest,
    ::testing::Values(TUnmappableCase{1252, u"a\u0100b", "a?b"},       // not in the page
                      TUnmappableCase{1252, u"\u4E2D\u6587", "??"},    // CJK in a Western page
                      TUnmappableCase{1252, u"\U0001F600!", "?!"},     // one "?" per surrogate pair
                      TUnmappableCase{1252, u"x\xD800y", "x?y"},       // lone high surrogate
                      TUnmappableCase{1251, u"\u00E9\u0416", "?\xC6"}, // é is not Cyrillic
                      TUnmappableCase{437, u"\u20AC", "?"},
                      TUnmappableCase{932, u"\u00E9\u3042", "?\x82\xA0"}, // é is not in Shift-JIS
                      TUnmappableCase{932, u"\U0001F600", "?"},
                      TUnmappableCase{936, u"\u0E01", "?"},               // Thai is not in GBK
                      TUnmappableCase{949, u"\xDC00", "?"},               // lone low surrogate
                      TUnmappableCase{65001, u"a\xDC00", "a\xEF\xBF\xBD"} // UTF-8 writes U+FFFD
                      ));

// ---- UTF-8 ----------------------------------------------------------------------

struct TUtf8Case {
    // Also becomes part of the generated test name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    std::string bytes;
    std::u16string wide;
    // One byte position per UTF-16 unit, not per character, so both halves of a surrogate pair
    // carry the same value.
    std::vector<int32_t> offsets;
};

void PrintTo(const TUtf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8DecodeTest : public ::testing::TestWithParam<TUtf8Case> {};

// The three ways to decode UTF-8 must agree. In the "Mixed" row the characters take 1, 3, 1 and 2
// bytes, which gives the offsets 0, 1, 4 and 5. In the broken rows each bad byte becomes its own
// U+FFFD and decoding resumes at the next byte: "TruncatedAtEnd" gives two of them, at 1 and 2,
// not one for the whole cut sequence.
TEST_P(Utf8DecodeTest, UnitsAndOffsets) {
    const TUtf8Case& c = GetParam();
    const TWideWithOffsets r = MultiByteToWideWithOffsets(CP_UTF8, c.bytes);
    EXPECT_EQ(r.Text, c.wide);
    EXPECT_EQ(r.Offsets, c.offsets);
    EXPECT_EQ(MultiByteToWide(CP_UTF8, c.bytes), c.wide);
    EXPECT_EQ(Utf8ToWide(c.bytes), c.wide);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(
        TUtf8Case{"TwoByteThenAscii", "\xC3\xA9" "a", u"\u00E9a", {0, 2}},
        TUtf8Case{"Mixed", "a\xE2\x82\xAC" "b\xC3\xBC", u"a\u20ACb\u00FC", {0, 1, 4, 5}},
        TUtf8Case{"SurrogatePairSharesOffset", "\xF0\x9F\x98\x80" "A", u"\U0001F600A", {0, 0, 4}},
        TUtf8Case{"NulIsACharacter", std::string("a\0b", 3), std::u16string(u"a\0b", 3), {0, 1, 2}},
        TUtf8Case{"LeadFollowedByAscii", "\xC3" "A", u"\uFFFDA", {0, 1}},
        TUtf8Case{"TruncatedAtEnd", "x\xE2\x82", u"x\uFFFD\uFFFD", {0, 1, 2}},
        TUtf8Case{"TruncatedFourByte", "\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD", {0, 1, 2}},
        TUtf8Case{"StrayContinuation", "\x80" "a", u"\uFFFDa", {0, 1}},
        TUtf8Case{"OverlongTwoByte", "\xC0\xAF", u"\uFFFD\uFFFD", {0, 1}},
        TUtf8Case{"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", {0, 1, 2}},
        TUtf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", {0, 1, 2}},
        TUtf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", {0, 1, 2, 3}},
        TUtf8Case{"HighestScalar", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", {0, 0}},
        TUtf8Case{"FiveByteLead", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", {0, 1, 2, 3, 4}},
        TUtf8Case{"Signature", "\xEF\xBB\xBFz", u"\uFEFFz", {0, 3}}),
    [](const ::testing::TestParamInfo<TUtf8Case>& info) { return std::string(info.param.name); });
// clang-format on

TEST(CodePage, Utf8NeverReadsPastTheView) {
    // The byte after the view would complete the character; it must not be
    // looked at.
    const std::string full = "\xE2\x82\xAC";
    // The view covers two of the three bytes and points into the string, which therefore has to
    // outlive it.
    const std::string_view view(full.data(), 2);
    EXPECT_EQ(MultiByteToWide(CP_UTF8, view), u"\uFFFD\uFFFD");
    // The first byte announces three bytes, but only two are left, so the length is cut to 2. The
    // decoder above gives two units for the same bytes, so length walk and decoder can differ on
    // broken UTF-8.
    EXPECT_EQ(CharByteLength(CP_UTF8, view, 0), 2);
    EXPECT_EQ(CharByteLength(CP_UTF8, view, 1), 1);
}

TEST(CodePage, Utf8Encode) {
    EXPECT_EQ(WideToMultiByte(CP_UTF8, u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(WideToUtf8(u"\U0010FFFF"), "\xF4\x8F\xBF\xBF");
    // A high surrogate at the very end stands alone.
    EXPECT_EQ(WideToUtf8(u"a\xD83D"), "a\xEF\xBF\xBD");
    // Every BMP scalar value survives the round trip.
    std::u16string all;
    // The counter is wider than char16_t, which would wrap after 0xFFFF and keep the loop running.
    // Surrogates are skipped because alone they would turn into U+FFFD.
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c > 0xDFFF) all += static_cast<char16_t>(c);
    EXPECT_EQ(Utf8ToWide(WideToUtf8(all)), all);
}

// The length comes from the first byte without checking the sequence: 0xC0 gives 2 although the
// decoder rejects it. Continuation bytes and values from 0xF8 up give 1, so a walk still moves on,
// while a zero byte gives 0.
TEST(CodePage, CharByteLengthUtf8ByFirstByte) {
    const struct {
        uint8_t first;
        int length;
    } cases[] = {{0x00, 0}, {0x01, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2},
                 {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 1}, {0xFF, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first));
        // Four bytes follow the first one, so even a length of 4 fits and the limit at the end of
        // the text does not hide the table value.
        const std::string text = std::string(1, static_cast<char>(c.first)) + "\x80\x80\x80\x80";
        EXPECT_EQ(CharByteLength(CP_UTF8, text, 0), c.length);
        // Never beyond the bytes that are left.
        EXPECT_LE(CharByteLength(CP_UTF8, std::string_view(text.data(), 1), 0), 1);
    }
    // A position at the end or far beyond it is accepted and gives 0.
    EXPECT_EQ(CharByteLength(CP_UTF8, "ab", 2), 0);
    EXPECT_EQ(CharByteLength(CP_UTF8, "ab", 99), 0);
}

// ---- double-byte pages --------------------------------------------------------

struct TDbcsCase {
    int codePage;
    std::string bytes;
    std::u16string wide;
};

// Prints the size, since the raw bytes are not readable text in most output encodings.
void PrintTo(const TDbcsCase& c, std::ostream* os) {
    *os << "page " << c.codePage << " " << c.bytes.size() << " bytes";
}

class DoubleBytePageTest : public ::testing::TestWithParam<TDbcsCase> {};

// Rows must hold complete, defined characters without zero bytes, each giving one UTF-16 unit;
// otherwise the walk and the offsets could not match. For "a", 0xB1, "b" and the pair 0x82 0xA0
// both give 0, 1, 2, 3.
TEST_P(DoubleBytePageTest, RoundTripsWithLeadBytes) {
    const TDbcsCase& c = GetParam();
    ASSERT_TRUE(IsValidCodePage(c.codePage));
    EXPECT_TRUE(IsDoubleByteCodePage(c.codePage));
    EXPECT_EQ(MultiByteToWide(c.codePage, c.bytes), c.wide);
    EXPECT_EQ(WideToMultiByte(c.codePage, c.wide), c.bytes);
    // Each unit starts where the lead-byte walk says a character starts.
    const TWideWithOffsets r = MultiByteToWideWithOffsets(c.codePage, c.bytes);
    std::vector<int32_t> walk;
    for (std::size_t pos = 0; pos < c.bytes.size();) {
        walk.push_back(static_cast<int32_t>(pos));
        const int length = CharByteLength(c.codePage, c.bytes, pos);
        // A length of 0 would leave the position unchanged and loop forever, so the test stops
        // here.
        ASSERT_GT(length, 0);
        // This equivalence holds for complete pairs only; a lead byte without a usable trail byte
        // has length 1.
        EXPECT_EQ(length == 2, IsDBCSLeadByteEx(c.codePage, static_cast<uint8_t>(c.bytes[pos])));
        pos += static_cast<std::size_t>(length);
    }
    EXPECT_EQ(r.Offsets, walk);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pages, DoubleBytePageTest,
    ::testing::Values(
        TDbcsCase{932, "\x82\xA0\x93\xFA\x96\x7B", u"\u3042\u65E5\u672C"},
        TDbcsCase{932, "a\xB1" "b\x82\xA0", u"a\uFF71b\u3042"}, // half-width katakana is one byte
        TDbcsCase{932, "\\~", u"\\~"},
        TDbcsCase{936, "\xD6\xD0\xCE\xC4" "x", u"\u4E2D\u6587x"},
        TDbcsCase{936, "\x80", u"\u20AC"},
        TDbcsCase{949, "\xC7\xD1\xB1\xDB", u"\uD55C\uAE00"},
        TDbcsCase{950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
        TDbcsCase{1361, "\xD0\x65\x8B\x69" "\\", u"\uD55C\uAE00\\"},
        // Pairs at the low edges of the trail ranges, and vendor extensions.
        TDbcsCase{932, "\x87\x40\x81\x60", u"\u2460\uFF5E"},
        TDbcsCase{936, "\x81\x40", u"\u4E02"},
        TDbcsCase{949, "\x81\x41", u"\uAC02"},
        TDbcsCase{950, "\xA1\x40", u"\u3000"},
        TDbcsCase{1361, "\xD9\x31\xF1\x79", u"\u3000\u4E00"}));
// clang-format on

TEST(CodePage, ShiftJisOffsetsOfMixedText) {
    // A double-byte character at 5 and 6, then a single byte at 7.
    const std::string text = std::string("abcde\x93\xFA") + "f";
    const TWideWithOffsets r = MultiByteToWideWithOffsets(932, text);
    EXPECT_EQ(r.Text, u"abcde\u65E5f");
    // Eight bytes give seven units, and the offset 6 is missing because it is the trail byte of
    // the pair.
    EXPECT_EQ(r.Offsets, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 7}));
}

// What follows a lead byte decides how much is consumed. A byte that cannot be a trail, such as a
// quote or a line end, is kept as its own character and only the lead becomes U+FFFD. A possible
// trail in an undefined pair is consumed with the lead, so for 0x85 0x40 "z" the offsets are 0 and
// 2.
TEST(CodePage, BrokenDoubleByteText) {
    struct {
        const char* name;
        std::string bytes;
        std::u16string wide;
        std::vector<int32_t> offsets;
    } cases[] = {
        {"LeadAtEnd", "a\x82", u"a\uFFFD", {0, 1}},
        {"LeadBeforeQuote", "\x82\"x", u"\uFFFD\"x", {0, 1, 2}},
        {"LeadBeforeLineEnd", "\x93\r\n", u"\uFFFD\r\n", {0, 1, 2}},
        {"LeadBeforeNul", std::string("\x93\0", 2), std::u16string(u"\uFFFD\0", 2), {0, 1}},
        {"UndefinedPair", "\x85\x40z", u"\uFFFDz", {0, 2}},
        {"UndefinedSingleByte", "\xA0z", u"\uFFFDz", {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TWideWithOffsets r = MultiByteToWideWithOffsets(932, c.bytes);
        EXPECT_EQ(r.Text, c.wide);
        EXPECT_EQ(r.Offsets, c.offsets);
    }
    EXPECT_EQ(CharByteLength(932, "a\x82", 1), 1);
    EXPECT_EQ(CharByteLength(932, "\x82\"", 0), 1);
    EXPECT_EQ(CharByteLength(932, "\x82\xA0", 0), 2);
    // The explicit size keeps the zero byte in the string. The lead before it has length 1, but
    // the zero byte itself has length 0, so a length walk stops there while the decoder carries on
    // through it.
    EXPECT_EQ(CharByteLength(932, std::string("\x82\0", 2), 0), 1);
    EXPECT_EQ(CharByteLength(932, std::string("\0", 1), 0), 0);
}

// Many rows sit on both sides of a range edge, such as 0x9F and 0xA0 or 0xDF and 0xE0 in page 932.
// UTF-8 reports no lead byte for 0xC3 although that byte starts a longer sequence.
TEST(CodePage, LeadByteTables) {
    const struct {
        int codePage;
        uint8_t byte;
        bool lead;
    } cases[] = {
        {932, 0x81, true},   {932, 0x9F, true},   {932, 0xA0, false},   {932, 0xB1, false},
        {932, 0xDF, false},  {932, 0xE0, true},   {932, 0xFC, true},    {932, 0xFD, false},
        {932, 0x41, false},  {936, 0x80, false},  {936, 0x81, true},    {936, 0xFE, true},
        {936, 0xFF, false},  {949, 0x81, true},   {949, 0xFF, false},   {950, 0xA4, true},
        {950, 0x80, false},  {1361, 0x84, true},  {1361, 0x83, false},  {1361, 0xD3, true},
        {1361, 0xD4, false}, {1361, 0xD8, true},  {1361, 0xDF, false},  {1361, 0xF9, true},
        {1361, 0xFA, false}, {1252, 0x81, false}, {65001, 0xC3, false}, {CP_ACP, 0x93, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " " << static_cast<int>(c.byte));
        EXPECT_EQ(IsDBCSLeadByteEx(c.codePage, c.byte), c.lead);
    }
}

TEST(CodePage, DecoderAndLengthWalkAgreeOnAnyBytes) {
    // Pseudo-random bytes without zeros: each unit's offset must be a
    // character start of the CharByteLength walk, and the walk must end
    // exactly at the end.
    uint32_t state = 12345;
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        // Unsigned arithmetic wraps by definition, and the fixed seed gives the same bytes on each
        // run, so a failure can be repeated.
        state = state * 1103515245u + 12345u;
        // The remainder runs from 0 to 254, so the byte lies between 1 and 255. A zero byte would
        // have length 0 and stop the walk.
        text += static_cast<char>(1 + (state >> 16) % 255);
    }
    for (int page : {932, 936, 949, 950, 1361, 1252, 65001}) {
        SCOPED_TRACE(page);
        const TWideWithOffsets r = MultiByteToWideWithOffsets(page, text);
        ASSERT_EQ(r.Text.size(), r.Offsets.size());
        std::vector<int32_t> starts;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const int length = CharByteLength(page, text, pos);
            ASSERT_GT(length, 0);
            starts.push_back(static_cast<int32_t>(pos));
            pos += static_cast<std::size_t>(length);
        }
        EXPECT_EQ(pos, text.size());
        // Equal neighbours are allowed, because one character may give two units with the same
        // offset.
        for (std::size_t i = 1; i < r.Offsets.size(); ++i) ASSERT_LE(r.Offsets[i - 1], r.Offsets[i]);
        // For 0xC3 followed by "A" the walk steps over both bytes at once, while the decoder gives
        // units at 0 and 1.
        if (page != 65001) { // UTF-8 lengths come from the first byte alone
            std::vector<int32_t> distinct(r.Offsets);
            // std::unique drops only adjacent repeats, which is enough because the order was
            // checked above: 0, 0, 4 becomes 0, 4.
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            EXPECT_EQ(distinct, starts);
        }
    }
}

TEST(CodePage, DoubleByteConversionFromSeveralThreads) {
    const std::string text = "abc\x82\xA0\x93\xFA\x96\x7B\xB1";
    const std::u16string expected = u"abc\u3042\u65E5\u672C\uFF71";
    std::vector<std::thread> threads;
    // Sized before the threads start, so it is not reallocated while they run. Each thread writes
    // only its own element and needs no lock.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if (MultiByteToWide(932, text) != expected || WideToMultiByte(932, expected) != text)
                    ++failures[t];
            }
        });
    // The counters may be read only after all threads are joined, and destroying a thread that is
    // still joinable would end the program.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// Charsets without a page of their own, including negative ones, give the pseudo page CP_ACP
// itself and not 1252, so the caller may still have to resolve the result.
TEST(CodePage, CharsetToCodePage) {
    const struct {
        int charset;
        int codePage;
    } cases[] = {{0, 1252},   {128, 932},  {134, 936},  {129, 949},  {136, 950},  {130, 1361},  {161, 1253},
                 {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},   {238, 1250},
                 {163, 1258}, {77, 10000}, {255, 437},  {1, CP_ACP}, {2, CP_ACP}, {99, CP_ACP}, {-1, CP_ACP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        EXPECT_EQ(CodePageFromCharset(c.charset), c.codePage);
    }
}

// Appending gives the conversion with offsets, each offset looked up in the
// caller's positions, behind what the buffers already hold.
TEST(CodePageTest, AppendingWithPositionsFollowsTheOffsets) {
    struct Case {
        const char* name;
        int codePage;
        std::string bytes;
    };
    const Case cases[] = {
        {"windows-1252", 1252, "a\x80\xE9 z\x81"},
        {"windows-1251", 1251, "\xE0\xFF."},
        {"unknown page as ANSI", 12345, "x\x80"},
        {"UTF-8 with a pair, a broken and a cut sequence", CP_UTF8, "a\xC3\xA9\xF0\x9F\x98\x80\xC3(\xE2\x82"},
        {"Shift-JIS with a lone lead", 932, "a\x82\xA0\x83"},
        {"empty", 1252, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TWideWithOffsets plain = MultiByteToWideWithOffsets(c.codePage, c.bytes);
        std::vector<int32_t> positions;
        // The base of 100 and the step of 3 keep positions distinct from plain offsets. Shift-JIS
        // "a", a pair and a lone lead have the offsets 0, 1 and 3, which become 100, 103 and 109.
        for (size_t i = 0; i < c.bytes.size(); ++i) positions.push_back(static_cast<int32_t>(100 + 3 * i));
        // Both buffers start with two entries, since text and positions must stay parallel, one
        // position per unit.
        std::u16string text = u"ok";
        std::vector<int32_t> unitPositions = {7, 8};
        // The second round shows that offsets count from the start of the bytes passed in, not
        // from the text already collected.
        for (int round = 0; round < 2; ++round)
            AppendWideWithPositions(c.codePage, c.bytes, positions.data(), text, unitPositions);
        std::u16string expectedText = u"ok";
        std::vector<int32_t> expectedPositions = {7, 8};
        for (int round = 0; round < 2; ++round) {
            expectedText += plain.Text;
            for (int32_t offset : plain.Offsets) expectedPositions.push_back(100 + 3 * offset);
        }
        EXPECT_TRUE(text == expectedText);
        EXPECT_EQ(unitPositions, expectedPositions);
    }
}

} // namespace
} // namespace orvane
