/*
 * Checks the buffers that collect text together with a source position for each element, and the
 * wide-string helpers. Bytes go into a `TCharCollection` with their positions;
 * `TokenObj::AddCollection` decodes them by code page into UTF-16 units, each carrying the
 * position of the first byte it came from. The growth tests pin exact capacities, since the two
 * buffers differ in what a reset keeps. The remaining tests cover searching, trimming, case
 * mapping and copying lines.
 */
#include "core/text_buffers.h"

#include <gtest/gtest.h>

#include "core/wide_strings.h"

namespace orvane {
namespace {

TEST(CharCollectionTest, GrowsByFiftyAndResetReleases) {
    TCharCollection c;
    EXPECT_EQ(c.Capacity(), 300);
    for (int i = 0; i < 300; ++i) c.AddChar('a', i);
    EXPECT_EQ(c.Capacity(), 300);
    // Filling all 300 places does not grow the buffer; the next character does, by 50. After
    // `Reset` the capacity is 0, so the following character starts again at 50.
    c.AddChar('b', 300);
    EXPECT_EQ(c.Capacity(), 350);
    EXPECT_EQ(c.CharCount(), 301);
    c.Reset();
    EXPECT_EQ(c.CharCount(), 0);
    EXPECT_EQ(c.Capacity(), 0);
    EXPECT_EQ(c.AsString(), "");
    c.AddChar('x', 7);
    EXPECT_EQ(c.Capacity(), 50);
    EXPECT_EQ(c.AsString(), "x");
}

TEST(CharCollectionTest, AppendCollectionKeepsPositionsAndMaySelfAppend) {
    TCharCollection a;
    TCharCollection b;
    a.AddChar('a', 1);
    b.AddChar('b', 10);
    b.AddChar('c', 11);
    a.AppendCollection(b);
    EXPECT_EQ(a.AsString(), "abc");
    EXPECT_EQ(a.Positions(), (std::vector<int32_t>{1, 10, 11}));
    // Source and target are the same object, so the three characters to copy must be counted and
    // stay readable while the buffer changes. The positions are repeated, not renumbered.
    a.AppendCollection(a);
    EXPECT_EQ(a.AsString(), "abcabc");
    EXPECT_EQ(a.Positions(), (std::vector<int32_t>{1, 10, 11, 1, 10, 11}));
    // Reaching the capacity exactly grows to the sum plus 50.
    TCharCollection big;
    // By now `a` holds six characters, so 294 + 6 fills the 300 places exactly. Unlike adding
    // single characters, this append already grows, to 294 + 6 + 50 = 350.
    for (int i = 0; i < 294; ++i) big.AddChar('z', i);
    big.AppendCollection(a);
    EXPECT_EQ(big.Capacity(), 350);
}

TEST(TokenObjTest, CapacityAndCache) {
    TokenObj t;
    EXPECT_EQ(t.Capacity(), 300);
    for (int i = 0; i < 301; ++i) t.AddWideChar(u'a', i);
    EXPECT_EQ(t.Capacity(), 350);
    // This read comes before the next change on purpose: it gives the object a cached string that
    // would be out of date if `AddWideChar` did not renew it.
    EXPECT_EQ(t.AsWideString().size(), 301u);
    t.AddWideChar(u'b', 301);
    EXPECT_EQ(t.AsWideString().back(), u'b'); // the cache follows a change
    // Unlike `TCharCollection`, the token keeps its 350 places and drops only the content. The
    // empty string read afterwards shows that the cached text is gone too.
    t.Reset();
    EXPECT_EQ(t.Capacity(), 350);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.AsWideString(), u"");
}

struct CollectionCase {
    const char* name;
    int codePage;
    std::string bytes;
    // Position of the first byte; the test numbers the others upwards from it. `positions` then
    // holds one value for each UTF-16 unit of `text`, not for each byte.
    int32_t firstPosition;
    std::u16string text;
    std::vector<int32_t> positions;
};

// Readable test names in the CTest listing.
void PrintTo(const CollectionCase& c, std::ostream* os) { *os << c.name; }

class AddCollectionTest : public ::testing::TestWithParam<CollectionCase> {};

// A unit already in the token must survive decoding, so the expected count is one higher and both
// comparisons skip the first element.
TEST_P(AddCollectionTest, EveryUnitTakesItsFirstByte) {
    const CollectionCase& c = GetParam();
    TCharCollection coll;
    for (size_t i = 0; i < c.bytes.size(); ++i)
        coll.AddChar(c.bytes[i], c.firstPosition + static_cast<int32_t>(i));
    TokenObj t;
    t.AddWideChar(u'>', -1); // appends after what is there
    t.AddCollection(coll, c.codePage);
    ASSERT_EQ(t.Count(), static_cast<int>(c.text.size()) + 1);
    EXPECT_EQ(t.AsWideString().substr(1), c.text);
    // `Positions` gives a bare pointer with no length, so `Count` marks the end; the capacity
    // behind it may be larger.
    std::vector<int32_t> got(t.Positions() + 1, t.Positions() + t.Count());
    EXPECT_EQ(got, c.positions);
}

// Two bytes at 10 and 11 form one unit at 10, so the next character is at 12. The signature is
// kept as U+FEFF, and a lone Shift-JIS lead byte becomes U+FFFD. Page 12345 is unknown and gives
// the euro sign for 0x80, as 1252 does. Some byte strings are split because a hex escape would
// swallow a following "a" or "b" as a further digit. The last argument builds the test names,
// which must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    CodePages, AddCollectionTest,
    ::testing::Values(CollectionCase{"Utf8TwoByte",
                                     65001,
                                     "\xC3\xA9"
                                     "a",
                                     10,
                                     u"\u00E9a",
                                     {10, 12}},
                      CollectionCase{"Utf8Signature",
                                     65001,
                                     "\xEF\xBB\xBF"
                                     "ab",
                                     0,
                                     u"\uFEFFab",
                                     {0, 3, 4}},
                      // A character outside the BMP: both units carry its first byte.
                      CollectionCase{
                          "Utf8Pair", 65001, "x\xF0\x9F\x98\x80y", 0, u"x\U0001F600y", {0, 1, 1, 5}},
                      // Truncated and stray bytes: one replacement each, and no position
                      // beyond the collected bytes.
                      CollectionCase{"Utf8Truncated", 65001, "a\xE2\x82", 20, u"a\uFFFD\uFFFD", {20, 21, 22}},
                      CollectionCase{"Utf8Stray",
                                     65001,
                                     "\x80"
                                     "b",
                                     3,
                                     u"\uFFFDb",
                                     {3, 4}},
                      CollectionCase{"ShiftJis",
                                     932,
                                     "\x82\xA0"
                                     "a",
                                     5,
                                     u"\u3042a",
                                     {5, 7}},
                      CollectionCase{"ShiftJisLoneLead", 932, "a\x82", 0, u"a\uFFFD", {0, 1}},
                      CollectionCase{"Cp1252", 1252, "\x80\xE9z", 40, u"\u20AC\u00E9z", {40, 41, 42}},
                      CollectionCase{"UnknownPageAsAnsi", 12345, "\x80z", 0, u"\u20ACz", {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TokenObjTest, EmptyCollectionAppendsNothing) {
    TCharCollection coll;
    TokenObj t;
    t.AddCollection(coll, 65001);
    EXPECT_EQ(t.Count(), 0);
}

TEST(WideStringsTest, FindAndCompare) {
    const std::u16string text = u"abcabc";
    EXPECT_EQ(WideFindSubstring(text, u"ca"), 2);
    // `WideFindSubstring` counts from 0 and reports -1 for a missing or empty pattern.
    // `WideSubstringIndex` takes the pattern first, counts from 1 and reports 0 when nothing is
    // found, so "bc" is at 2 here.
    EXPECT_EQ(WideFindSubstring(text, u""), -1);
    EXPECT_EQ(WideFindSubstring(u"ab", u"abc"), -1);
    EXPECT_EQ(WideSubstringIndex(u"bc", text), 2);
    EXPECT_EQ(WideSubstringIndex(u"x", text), 0);
    EXPECT_EQ(WideFindChar(text, u'c'), 2);
    EXPECT_EQ(WideFindLastChar(text, u'c'), 5);
    EXPECT_EQ(WideFindChar(text, u'x'), -1);
    // The terminating zero takes part in the search.
    EXPECT_EQ(WideFindChar(text, 0), 6);
    // The text has six units, so its terminator is at index 6, for the backward search as well.
    EXPECT_EQ(WideFindLastChar(text, 0), 6);
    EXPECT_TRUE(WideTextEquals(u"Ab", u"Ab"));
    EXPECT_FALSE(WideTextEquals(u"Ab", u"ab"));
}

TEST(WideStringsTest, TrimAndCase) {
    // Control characters such as U+0001 are trimmed like blanks, but only at the ends: the space
    // between "a" and "b" stays.
    EXPECT_EQ(WideTrim(u" \t\x01 a b\r\n"), u"a b");
    EXPECT_EQ(WideTrim(u" \x1F\t "), u"");
    // The sharp s is left as it is; turning it into "SS" would make the result longer than the
    // input.
    EXPECT_EQ(WideUpper(u"ab\u00E9\u00DF"), u"AB\u00C9\u00DF"); // same length
    EXPECT_EQ(WideLower(u"AB\u00C9"), u"ab\u00E9");
    EXPECT_EQ(WideUpper(u""), u"");
    EXPECT_EQ(SmallerOf(-3, 2), -3);
    EXPECT_EQ(LargerOf(-3, 2), 2);
}

TEST(WideStringsTest, CopyBufferGetsLineAndCrLf) {
    struct Buffer : TCopyBuffer {
        // Adds to what is there, so the result is the same whether a line and its break arrive in
        // one call or several.
        void Append(const char16_t* text, int count) override {
            got.append(text, static_cast<size_t>(count));
        }
        std::u16string got;
    } buffer;
    AppendLineToCopyBuffer(buffer, u"line", 4);
    // The count decides how much is copied, not the end of the string: of "xy" only "x" arrives,
    // and the line break still follows.
    AppendLineToCopyBuffer(buffer, u"xy", 1);
    EXPECT_EQ(buffer.got, u"line\r\nx\r\n");
}

} // namespace
} // namespace orvane
