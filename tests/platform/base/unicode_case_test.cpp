/*
 * Checks upper and lower case mapping of UTF-16 text for single units, whole strings and buffers
 * changed in place. A table of named rows runs as a parameterised suite, and separate tests cover
 * string length, the count limit of the buffer functions, the full range of units and changes of
 * the process locale. The rule behind the expected values is that one unit maps to one unit.
 * Characters whose full mapping needs several units therefore stay as they are, and so do
 * surrogates.
 */
#include "platform/base/unicode_case.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

namespace orvane {
namespace {

// One unit with the expected result of both mappings. The name becomes part of the test name, so
// it must be unique in the suite and use only letters, digits and underscores.
struct TCaseRow {
    const char* name;
    char16_t c;
    char16_t upper;
    char16_t lower;
};

// gtest finds this function through the argument's namespace and prints the row's name instead of
// its raw bytes.
void PrintTo(const TCaseRow& r, std::ostream* os) { *os << r.name; }

class WideCaseTest : public ::testing::TestWithParam<TCaseRow> {};

TEST_P(WideCaseTest, SingleUnit) {
    const TCaseRow& r = GetParam();
    // Compared as int so that a failure shows plain numbers.
    EXPECT_EQ(static_cast<int>(WideUpperCase(r.c)), static_cast<int>(r.upper));
    EXPECT_EQ(static_cast<int>(WideLowerCase(r.c)), static_cast<int>(r.lower));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WideCaseTest,
    ::testing::Values(
        TCaseRow{"AsciiSmall", u'a', u'A', u'a'}, TCaseRow{"AsciiCapital", u'Z', u'Z', u'z'},
        TCaseRow{"AsciiDigit", u'7', u'7', u'7'}, TCaseRow{"AsciiAt", u'@', u'@', u'@'},
        TCaseRow{"LatinEAcute", 0x00E9, 0x00C9, 0x00E9},
        TCaseRow{"LatinCapitalEAcute", 0x00C9, 0x00C9, 0x00E9},
        TCaseRow{"YDiaeresisLeavesLatin1", 0x00FF, 0x0178, 0x00FF},
        TCaseRow{"CapitalYDiaeresis", 0x0178, 0x0178, 0x00FF}, TCaseRow{"MicroSign", 0x00B5, 0x039C, 0x00B5},
        TCaseRow{"SharpSUnchanged", 0x00DF, 0x00DF, 0x00DF},
        TCaseRow{"CapitalSharpS", 0x1E9E, 0x1E9E, 0x00DF},
        TCaseRow{"MultiplicationSign", 0x00D7, 0x00D7, 0x00D7},
        TCaseRow{"DottedCapitalI", 0x0130, 0x0130, u'i'}, TCaseRow{"DotlessI", 0x0131, u'I', 0x0131},
        TCaseRow{"NApostropheOnlyMultiChar", 0x0149, 0x0149, 0x0149},
        TCaseRow{"TitlecaseDz", 0x01C5, 0x01C4, 0x01C6}, TCaseRow{"GreekAlpha", 0x03B1, 0x0391, 0x03B1},
        TCaseRow{"GreekCapitalOmega", 0x03A9, 0x03A9, 0x03C9},
        TCaseRow{"GreekFinalSigma", 0x03C2, 0x03A3, 0x03C2},
        TCaseRow{"GreekCapitalSigma", 0x03A3, 0x03A3, 0x03C3},
        TCaseRow{"GreekEpsilonTonos", 0x03AD, 0x0388, 0x03AD},
        TCaseRow{"GreekIotaDialytikaTonos", 0x0390, 0x0390, 0x0390},
        TCaseRow{"CyrillicYa", 0x044F, 0x042F, 0x044F}, TCaseRow{"CyrillicCapitalIo", 0x0401, 0x0401, 0x0451},
        TCaseRow{"CyrillicZhe", 0x0436, 0x0416, 0x0436}, TCaseRow{"ArmenianEchYiwn", 0x0587, 0x0587, 0x0587},
        TCaseRow{"FullwidthA", 0xFF41, 0xFF21, 0xFF41}, TCaseRow{"CircledA", 0x24D0, 0x24B6, 0x24D0},
        TCaseRow{"LigatureFf", 0xFB00, 0xFB00, 0xFB00},
        // Mappings whose distance does not fit 16 signed bits.
        TCaseRow{"TurnedH", 0xA78D, 0xA78D, 0x0265}, TCaseRow{"SmallTurnedH", 0x0265, 0xA78D, 0x0265},
        TCaseRow{"AStroke", 0x2C65, 0x023A, 0x2C65}, TCaseRow{"Cjk", 0x4E2D, 0x4E2D, 0x4E2D},
        TCaseRow{"HighSurrogate", 0xD801, 0xD801, 0xD801}, TCaseRow{"LowSurrogate", 0xDC28, 0xDC28, 0xDC28},
        TCaseRow{"Nul", 0, 0, 0}, TCaseRow{"LastUnit", 0xFFFF, 0xFFFF, 0xFFFF}),
    [](const ::testing::TestParamInfo<TCaseRow>& info) { return std::string(info.param.name); });

TEST(WideCase, StringsKeepTheirLength) {
    // Sharp s stays in the upper-case text rather than becoming SS, since the result must have as
    // many units as the input. U+10428 does have a capital, but it is stored as two surrogates,
    // which are mapped one at a time and so remain.
    const struct {
        std::u16string text, upper, lower;
    } cases[] = {
        {u"Hello, World 42", u"HELLO, WORLD 42", u"hello, world 42"},
        {u"Stra\u00DFe", u"STRA\u00DFE", u"stra\u00DFe"},
        {u"\u00FFber \u00C9t\u00E9", u"\u0178BER \u00C9T\u00C9", u"\u00FFber \u00E9t\u00E9"},
        {u"\u03A9\u03BC\u03AD\u03B3\u03B1\u03C2", u"\u03A9\u039C\u0388\u0393\u0391\u03A3",
         u"\u03C9\u03BC\u03AD\u03B3\u03B1\u03C2"},
        {u"\u041C\u043E\u0441\u043A\u0432\u0430", u"\u041C\u041E\u0421\u041A\u0412\u0410",
         u"\u043C\u043E\u0441\u043A\u0432\u0430"},
        // Supplementary characters (here Deseret, which has case) stay as
        // they are, and so does a lone surrogate.
        {u"a\U00010428b\xD800", u"A\U00010428B\xD800", u"a\U00010428b\xD800"},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        const std::u16string upper = WideUpperCase(c.text);
        const std::u16string lower = WideLowerCase(c.text);
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(lower, c.lower);
        // Measured against the input rather than the expected text, so a mistake in the table
        // cannot hide a change of length.
        EXPECT_EQ(upper.size(), c.text.size());
        EXPECT_EQ(lower.size(), c.text.size());
    }
}

TEST(WideCase, BufferInPlaceStopsAtCount) {
    char16_t buffer[] = u"abcdef";
    WideUpperCaseBuffer(buffer, 3);
    EXPECT_EQ(std::u16string(buffer), u"ABCdef");
    // Works on the result of the previous call: of ABCdef only the first two units go down, and C
    // stays a capital.
    WideLowerCaseBuffer(buffer, 2);
    EXPECT_EQ(std::u16string(buffer), u"abCdef");
    WideUpperCaseBuffer(buffer, 0);
    EXPECT_EQ(std::u16string(buffer), u"abCdef");
}

TEST(WideCase, NoUnitMapsIntoOrOutOfSurrogates) {
    // The counter is wider than 16 bits because a char16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (char32_t c = 0; c < 0x10000; ++c) {
        const char16_t u = WideUpperCase(static_cast<char16_t>(c));
        const char16_t l = WideLowerCase(static_cast<char16_t>(c));
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (surrogate) {
            // ASSERT ends the test at the first bad unit instead of reporting thousands.
            ASSERT_EQ(u, c);
            ASSERT_EQ(l, c);
        } else {
            // A letter mapped into this range would turn valid text into a broken surrogate pair.
            ASSERT_FALSE(u >= 0xD800 && u <= 0xDFFF) << std::hex << static_cast<int>(c);
            ASSERT_FALSE(l >= 0xD800 && l <= 0xDFFF) << std::hex << static_cast<int>(c);
        }
    }
}

TEST(WideCase, IndependentOfTheProcessLocale) {
    // Under the "C" locale the C library maps ASCII only; ours maps the same
    // whatever locale the host set.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // The old name was copied into a string first, because a later setlocale call may overwrite
    // the buffer it was returned in.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(WideUpperCase(u"i\u00E9\u044F"), u"I\u00C9\u042F");
    // setlocale returns null if the Turkish locale is not installed, and the check is then left
    // out.
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8")) {
        EXPECT_EQ(WideUpperCase(u"i"), u"I"); // no Turkish dotted capital I
    }
    // The locale belongs to the whole process, so later tests would otherwise inherit it.
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
} // namespace orvane
