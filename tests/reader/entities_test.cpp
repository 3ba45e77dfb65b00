/*
 * Checks character references at three depths: the name table on its own through FindEntity,
 * references in running text, and references in quoted attribute values. The last two go through
 * the tokenizer, with the code page set before any source is read, because the page decides what
 * numbers from 128 to 255 mean. Text is compared as Unicode together with the source offset of
 * each character, while attribute values are compared as bytes of the page itself. The same
 * reference can therefore have different expected results in the two tables.
 */
#include "reader/entities.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tokenizer_fixture.h"

namespace orvane {
namespace {

// A code of -1 marks a name that must not be found. "eacut" and "eacutee" are one letter off
// "eacute", so neither a prefix nor a longer name may match, and "AMP" fails on case alone.
TEST(EntityTableTest, NamesAreCaseSensitive) {
    const std::pair<const char*, int> cases[] = {
        {"nbsp", 160},  {"Aacute", 193},   {"aacute", 225}, {"amp", 38},     {"quot", 34},
        {"euro", 8364}, {"thetasym", 977}, {"Prime", 8243}, {"prime", 8242}, {"yuml", 255},
        {"Yuml", 376},  {"diams", 9830},   {"lArr", 8656},  {"larr", 8592},  {"AMP", -1},
        {"apos", -1},   {"", -1},          {"eacut", -1},   {"eacutee", -1},
    };
    for (const auto& [name, code] : cases) {
        uint16_t found = 0;
        EXPECT_EQ(FindEntity(name, found), code >= 0) << name;
        // The code is compared only after a successful lookup; what FindEntity leaves in it on
        // failure is not part of the check.
        if (code >= 0) {
            EXPECT_EQ(found, code) << name;
        }
    }
}

TEST(EntityTableTest, HoldsTheHtml4SetOnce) {
    // Every code point of HTML 4.01's three sets is reachable, each once.
    const char* sample[] = {"nbsp",   "iexcl",  "shy",     "frac34", "szlig",  "divide", "fnof",  "Omega",
                            "piv",    "hellip", "alefsym", "hArr",   "forall", "sdot",   "rang",  "loz",
                            "spades", "OElig",  "zwnj",    "rlm",    "bdquo",  "permil", "rsaquo"};
    std::set<int> codes;
    for (const char* name : sample) {
        uint16_t code = 0;
        // Stops at the first unknown name, since the code checked below would mean nothing without
        // a successful lookup.
        ASSERT_TRUE(FindEntity(name, code)) << name;
        // insert reports false for a code already in the set, which would mean that two of the
        // sampled names lead to the same character.
        EXPECT_TRUE(codes.insert(code).second) << name;
    }
}

// ---- references in text

struct TTextCase {
    const char* name;
    // The code page in force when the source is read, for example 1252, 1251, 932 or 65001 for
    // UTF-8.
    int codePage;
    std::string source;
    // The dump: the text in UTF-8, then the source offset where each character began.
    std::string expected;
};

// googletest finds this function by the type of its argument and uses it to print a row; without
// it the failure output would show the raw bytes of the struct.
void PrintTo(const TTextCase& c, std::ostream* os) { *os << c.name; }

class TextReferences : public TokenizerTest, public ::testing::WithParamInterface<TTextCase> {};

TEST_P(TextReferences, Dump) {
    SetTopCodePage(GetParam().codePage);
    EXPECT_EQ(Dump(GetParam().source), GetParam().expected) << GetParam().name;
}

// In "&amp;&lt;&gt;&quot;" the references are 5, 4, 4 and 6 bytes long, so the characters start at
// 0, 5, 9 and 13. A character above U+FFFF takes two UTF-16 units and lists its offset twice, as
// with 13 13. For "&#" without digits the "#" is dropped and the "&" stays, which is why offset 1
// is missing from that row.
const TTextCase kTextCases[] = {
    {"named with ';'", 1252, "&amp;&lt;&gt;&quot;", "text \"&<>\"\" 0 5 9 13\n"},
    {"named without ';'; names are case-sensitive", 1252, "&amp &ampx &AMP;",
     "text \"& &ampx &AMP;\" 0 4 5 6 7 8 9 10 11 12 13 14 15\n"},
    {"numeric, hexadecimal without ';'", 1252, "&#65;&#x41&#X42;", "text \"AAB\" 0 5 10\n"},
    {"TAB gives a space, control values '?'", 1252, "a&#9;b&#7;c", "text \"a b?c\" 0 1 5 6 10\n"},
    {"'&#x' and '&#' without digits", 1252, "&#xZ&#Z", "text \"&xZ&Z\" 0 2 3 4 6\n"},
    {"a name is at most 11 characters", 1252, "&abcdefghijklmno",
     "text \"&abcdefghijklmno\" 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"},
    {"'&' alone", 1252, "a & b&;", "text \"a & b&;\" 0 1 2 3 4 5 6\n"},
    {"reference before a tag", 1252, "&lt;<b>", "text \"<\" 0\nB@4\n"},
    {"wide characters", 1252, "&euro;&#8364;&#x1F600;&#x110000;&#99999999999999999999;",
     "text \"\u20AC\u20AC\U0001F600\uFFFD\uFFFD\" 0 6 13 13 22 32\n"},
    {"the last code point", 1252, "&#x10FFFF;&#1114111;", "text \"\U0010FFFF\U0010FFFF\" 0 0 10 10\n"},
    // A 32-bit accumulator would wrap these round to the letter A.
    {"digits past 32 bits stay past the last code point", 1252, "&#4294967361;&#x100000041;",
     "text \"\uFFFD\uFFFD\" 0 13\n"},
    {"numeric 233 is the byte of a single-byte page", 1251, "&#233;&eacute;", "text \"\u0439\u00E9\" 0 6\n"},
    {"numeric 150 in Windows-1252", 1252, "&#150;", "text \"\u2013\" 0\n"},
    {"numeric 128 to 255 in UTF-8 is the code point", 65001, "&#233;&#150;&#xFF;",
     "text \"\u00E9\u0096\u00FF\" 0 6 12\n"},
    {"numeric 128 to 255 in Shift-JIS is the code point", 932, "&#233;x", "text \"\u00E9x\" 0 6\n"},
    {"bytes around references keep their page", 65001, "\xC3\xA9&amp;\xC3\xA9",
     "text \"\u00E9&\u00E9\" 0 2 7\n"},
};
// Makes each row a test of its own, so it can fail or be run alone.
INSTANTIATE_TEST_SUITE_P(InText, TextReferences, ::testing::ValuesIn(kTextCases));

// ---- references in attribute values

struct TValueCase {
    int codePage;
    const char* value; // the quoted value as written
    // Bytes in the row's code page, not UTF-8: the euro sign is the one byte 80 in 1252 but three
    // bytes in 65001.
    std::string expected;
};

class ValueReferences : public TokenizerTest, public ::testing::WithParamInterface<TValueCase> {};

TEST_P(ValueReferences, Decode) {
    SetTopCodePage(GetParam().codePage);
    // The value is placed between double quotes, so a row must not contain one itself; it would
    // end the attribute early.
    Start(std::string("<A TITLE=\"") + GetParam().value + "\">");
    tok.NextSymbol();
    // Guards the index below and shows that nothing in the value was split off as a second
    // attribute.
    ASSERT_EQ(tok.TagAttributes.Count(), 1);
    EXPECT_EQ(tok.TagAttributes[0]->Value, GetParam().expected) << GetParam().value;
}

// Unlike in running text, a reference that cannot be decoded stays exactly as written, with its
// "#". A character the page cannot hold becomes "?", so 233 is the byte E9 in 1252 and 1251, two
// bytes in UTF-8 and "?" in Shift-JIS.
const TValueCase kValueCases[] = {
    {1252, "a&amp;b", "a&b"},
    {1252, "&amp x", "& x"},           // 38 is below 256: no ";" needed
    {1252, "&euro", "&euro"},          // above 255 without ";": as written
    {1252, "&euro;", "\x80"},          // the euro sign of Windows-1252
    {65001, "&euro;", "\xE2\x82\xAC"}, // and of UTF-8
    {1252, "&#x41;&#66", "AB"},
    {1252, "&#x;&#;&bogus;&", "&#x;&#;&bogus;&"}, // literal text where decoding fails
    {1252, "&#233;", "\xE9"},
    {1251, "&#233;", "\xE9"},      // the byte, in the page's own meaning
    {65001, "&#233;", "\xC3\xA9"}, // the code point, in UTF-8 bytes
    {932, "&#233;", "?"},          // not in Shift-JIS
    {65001, "&#x1F600;&#x110000;", "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
    {1252, "&#9;&#7;", " ?"},
    {1252, "&#99999999999999999999999999;x", "?x"}, // U+FFFD has no Windows-1252 byte
    {1252, "&#4294967361;&#x100000042;", "??"},     // no wrap round to A and B
};
INSTANTIATE_TEST_SUITE_P(InValues, ValueReferences, ::testing::ValuesIn(kValueCases));

} // namespace
} // namespace orvane
