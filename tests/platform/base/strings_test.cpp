/*
 * Exercises byte-string helpers for ASCII case mapping and comparison, trimming, reading and
 * writing numbers, and one-based substring access. Most tests run a local table of inputs and
 * expected answers through a function and its variants, so that one row fixes several results at
 * once. Two kinds of number reader are covered: those that must consume the whole text and those
 * that start at a position and report where they stopped. Two tests change the process locale
 * through test::GermanLocale and skip themselves when it could not be set.
 */
#include "platform/base/strings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>

#include "german_locale.h"
#include "platform/base/exceptions.h"

namespace orvane {
namespace {

TEST(CaseMapping, TouchesAsciiLettersOnly) {
    // The punctuation sits right next to the letter ranges: '@' precedes 'A', '[' follows 'Z', '`'
    // precedes 'a' and '{' follows 'z'. A range check that is off by one would change one of them.
    EXPECT_EQ(LowerCase("ABC xyz 123 [@`{]"), "abc xyz 123 [@`{]");
    EXPECT_EQ(UpperCase("abc XYZ 123 [@`{]"), "ABC XYZ 123 [@`{]");
    // Latin-1 and UTF-8 bytes are left alone.
    EXPECT_EQ(LowerCase("\xC4\xD6\xDC"), "\xC4\xD6\xDC");
    EXPECT_EQ(UpperCase("\xE4\xF6\xFC"), "\xE4\xF6\xFC");
    // The literal is split because a hex escape takes every hex digit that follows it, and 'e' is
    // one.
    EXPECT_EQ(UpperCase("stra\xC3\x9F"
                        "e"),
              "STRA\xC3\x9F"
              "E");
    // The explicit length keeps the NUL inside the string. A mapping that stopped there would
    // leave 'B' in upper case.
    EXPECT_EQ(LowerCase(std::string("A\0B", 3)), std::string("a\0b", 3));
}

TEST(CaseMapping, DoesNotFollowTheProcessLocale) {
    // In a Latin-1 locale the C library maps 0xC4 and 0xE4 onto each other;
    // these helpers must not.
    test::GermanLocale latin1(LC_CTYPE);
    // Without such a locale the checks below would pass without proving anything, so the test is
    // skipped rather than counted as a success.
    if (!latin1.Active()) GTEST_SKIP() << "no Latin-1 locale available";
    EXPECT_EQ(UpperCase("i\xE4"), "I\xE4");
    EXPECT_EQ(LowerCase("I\xC4"), "i\xC4");
    EXPECT_EQ(LowerChar('\xC4'), '\xC4');
    // With no folding the bytes compare as unsigned values, and 0xE4 (228) is greater than 0xC4
    // (196).
    EXPECT_EQ(CompareText("\xE4", "\xC4") > 0, true);
    EXPECT_FALSE(SameText("\xE4", "\xC4"));
}

TEST(Compare, OrdinalAndAsciiCaseInsensitive) {
    struct Case {
        const char* a;
        const char* b;
        int str;  // sign of CompareStr
        int text; // sign of CompareText
    };
    // The pair "B" and "a" separates the two orders: 'B' is 66 and 'a' is 97, so CompareStr is
    // negative, while CompareText sees 'b' after 'a'. A prefix sorts before the longer text.
    // "\x80" sorts after "a" only if bytes are compared as unsigned.
    const Case cases[] = {
        {"abc", "abc", 0, 0}, {"abc", "ABC", 1, 0},  {"a", "b", -1, -1},
        {"B", "a", -1, 1},    {"ab", "abc", -1, -1}, {"", "", 0, 0},
        {"", "a", -1, -1},    {"\x80", "a", 1, 1},   {"\xE4", "\xC4", 1, 1}, // not letters to this compare
    };
    // Reduces a result to -1, 0 or 1, because the table fixes only the sign of a comparison and
    // not its size.
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(CompareStr(c.a, c.b)), c.str) << c.a << " / " << c.b;
        EXPECT_EQ(sign(CompareText(c.a, c.b)), c.text) << c.a << " / " << c.b;
        // Swapped arguments must give the opposite sign, so each row tests both directions.
        EXPECT_EQ(sign(CompareStr(c.b, c.a)), -c.str);
        EXPECT_EQ(SameText(c.a, c.b), c.text == 0);
    }
}

TEST(Trim, RemovesEveryByteUpToSpace) {
    struct Case {
        std::string in, both, left, right;
    };
    // In the second row 0x1F is low enough to be stripped but stays on the right, because trimming
    // works inwards from the end and 0x7F stops it. The row with NULs passes a length, since a
    // plain literal would end at its first byte. 0xA0 would count as negative, and so be stripped,
    // if bytes were compared as signed.
    const Case cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\t\r\n\x01x\x1F\x7F", "x\x1F\x7F", "x\x1F\x7F", "\t\r\n\x01x\x1F\x7F"},
        {std::string("\0\0z\0", 4), "z", std::string("z\0", 2), std::string("\0\0z", 3)},
        {"", "", "", ""},
        {" \t ", "", "", ""},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"}, // high bytes are text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.in), c.both);
        EXPECT_EQ(TrimLeft(c.in), c.left);
        EXPECT_EQ(TrimRight(c.in), c.right);
    }
}

TEST(StrToInt, AcceptsSignsAndHexRefusesOverflowAndJunk) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Hex digits without a minus may fill all 32 bits, but after a minus they count as a
    // magnitude: $80000001 is 2147483649, whose negative does not fit, so -$80000001 is refused.
    // The sign comes before the $ and at most once. Leading blanks are accepted, trailing ones are
    // not.
    const Case cases[] = {
        {"0", true, 0},
        {"123", true, 123},
        {"+123", true, 123},
        {"-123", true, -123},
        {"  42", true, 42},
        {"\t-7", true, -7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"$FF", true, 255},
        {"$ff", true, 255},
        {"0x1A", true, 26},
        {"0X1a", true, 26},
        {"-$10", true, -16},
        {"$7FFFFFFF", true, 2147483647},
        {"$FFFFFFFF", true, -1}, // the 32-bit pattern
        {"$80000000", true, std::numeric_limits<int32_t>::min()},
        {"$100000000", false, 0},
        {"-$80000000", true, std::numeric_limits<int32_t>::min()},
        {"-$80000001", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"$G", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"12 ", false, 0},
        {"12a", false, 0},
        {"1.5", false, 0},
        {"--1", false, 0},
        {"+-1", false, 0},
        {"$-1", false, 0},
        {"00000000000000000000000012", true, 12}, // leading zeros never overflow
    };
    for (const Case& c : cases) {
        // No row expects 12345, so a call that reports success without storing a result is caught
        // below.
        int32_t value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
        EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << '"' << c.text << '"';
    }
}

TEST(StrToInt, RaisesConvertErrorWithTheText) {
    EXPECT_EQ(StrToInt("-5"), -5);
    try {
        StrToInt("12x");
        // Reached only if StrToInt returns normally; without it a missing exception would go
        // unnoticed.
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12x' is not a valid integer value");
    }
}

TEST(IntToText, DecimalAndHex) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
    // The smallest 64-bit value has no positive counterpart, so a conversion that negated it as a
    // signed number before printing would overflow.
    EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    // The second argument is a minimum width: it pads 255 to four digits but does not cut ABCDEF
    // to two. At the other end, a width of 99 is held to the 16 digits of a 64-bit value, and zero
    // with width 0 still prints one digit.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
    EXPECT_EQ(IntToHex(0, 0), "0");
    EXPECT_EQ(IntToHex(~uint64_t(0), 99), "FFFFFFFFFFFFFFFF");
}

TEST(HexDigitValue, BothCasesAndNothingElse) {
    const std::string digits = "0123456789abcdef";
    for (int v = 0; v < 16; ++v) {
        EXPECT_EQ(HexDigitValue(digits[static_cast<size_t>(v)]), v);
        EXPECT_EQ(HexDigitValue(UpperChar(digits[static_cast<size_t>(v)])), v);
    }
    int accepted = 0;
    // Tries all 256 byte values, so one wrongly accepted byte changes the count: 10 digits, 6
    // small and 6 capital letters make 22.
    for (int c = 0; c < 256; ++c)
        if (HexDigitValue(static_cast<char>(c)) >= 0) ++accepted;
    EXPECT_EQ(accepted, 22) << "only 0-9, a-f and A-F";
    // Mostly the direct neighbours of the accepted ranges: '/' and ':' enclose the digits, '@' and
    // 'G' the capitals, '`' and 'g' the small letters.
    for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'}) EXPECT_EQ(HexDigitValue(c), -1) << int(c);
}

TEST(ReadDecimalInt, ReportsWhereReadingStopped) {
    struct Case {
        const char* text;
        size_t pos;
        bool ok;
        int32_t value;
        size_t endPos;
        bool overflow;
    };
    // endPos is an index into the whole text, not a length: "x=-45;" read from 2 ends at 5. On
    // overflow ok stays true, the value is clamped to the nearer limit and the remaining digits
    // are still consumed, so the long negative row ends at 21, after the sign and 20 digits. When
    // nothing is read, endPos is the position passed in, even 9 for a text of two characters.
    const Case cases[] = {
        {"123abc", 0, true, 123, 3, false},
        {"x=-45;", 2, true, -45, 5, false},
        {"  +7 ", 0, true, 7, 4, false},
        {"abc", 0, false, 0, 0, false},
        {"  abc", 0, false, 0, 0, false}, // nothing read: the start is reported
        {"-", 0, false, 0, 0, false},
        {"- 5", 0, false, 0, 0, false},
        {"12", 2, false, 0, 2, false},
        {"12", 9, false, 0, 9, false}, // past the end: nothing read
        {"2147483647", 0, true, 2147483647, 10, false},
        {"-2147483648", 0, true, std::numeric_limits<int32_t>::min(), 11, false},
        {"2147483648", 0, true, 2147483647, 10, true},
        {"-99999999999999999999x", 0, true, std::numeric_limits<int32_t>::min(), 21, true},
        {"1.5", 0, true, 1, 1, false},
    };
    for (const Case& c : cases) {
        const TDecimalIntRead r = ReadDecimalInt(c.text, c.pos);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.endPos, c.endPos) << c.text;
        EXPECT_EQ(r.overflow, c.overflow) << c.text;
    }
}

TEST(ReadDecimalFloat, ReadsPlainDecimalsOnly) {
    struct Case {
        const char* text;
        size_t pos;
        bool ok;
        double value;
        size_t endPos;
    };
    // Digits may be missing on one side of the point but not on both, so "+3." reads and "." does
    // not. An exponent counts only once a digit follows: "2e3x" ends at 3, but "2e+" ends at 1,
    // before the marker.
    const Case cases[] = {
        {"1.5px", 0, true, 1.5, 3},  {"-.25em", 0, true, -0.25, 4},
        {"+3.", 0, true, 3.0, 3},    {"2e3x", 0, true, 2000.0, 3},
        {"2E-2", 0, true, 0.02, 4},  {"2e", 0, true, 2.0, 1}, // a marker without digits stays unread
        {"2e+", 0, true, 2.0, 1},    {"7.5e+1;", 0, true, 75.0, 6},
        {" 12 ", 0, true, 12.0, 3},  {"a=0.5", 2, true, 0.5, 5},
        {".", 0, false, 0.0, 0},     {"-.", 0, false, 0.0, 0},
        {"", 0, false, 0.0, 0},      {"inf", 0, false, 0.0, 0},
        {"nan", 0, false, 0.0, 0},   {"infinity", 0, false, 0.0, 0},
        {"0x1p3", 0, true, 0.0, 1},  // the hex prefix is not read: just the 0
        {"1,5", 0, true, 1.0, 1},    // ',' is never a decimal point here
        {"1e-400", 0, true, 0.0, 6}, // underflow is fine
    };
    for (const Case& c : cases) {
        const TDecimalFloatRead r = ReadDecimalFloat(c.text, c.pos);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.endPos, c.endPos) << c.text;
    }
    // Unlike ReadDecimalInt, overflow clears ok here. The value is still clamped with its sign,
    // and endPos passes the six characters of the number, which tells this case from a text
    // without any number, where endPos stays at the start.
    const TDecimalFloatRead huge = ReadDecimalFloat("-1e999 ", 0);
    EXPECT_FALSE(huge.ok);
    EXPECT_EQ(huge.value, -DBL_MAX);
    EXPECT_EQ(huge.endPos, 6u);
}

TEST(StrToFloat, WholeTextMustBeADecimalNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Blanks are allowed at both ends, unlike in TryStrToInt, which refuses "12 ". A readable
    // beginning is not enough: ReadDecimalFloat takes the 1 of "1,5", but here the rest makes the
    // text invalid. 1e308 still fits a double, whose maximum is about 1.8e308, and 1e309 does not.
    const Case cases[] = {
        {"1", true, 1.0},     {"1.5", true, 1.5},     {".5", true, 0.5},   {"-2.5e3", true, -2500.0},
        {" 0.3 ", true, 0.3}, {"\t4\r\n", true, 4.0}, {"5.", true, 5.0},   {"1e308", true, 1e308},
        {"inf", false, 0},    {"-inf", false, 0},     {"nan", false, 0},   {"NAN", false, 0},
        {"0x1p3", false, 0},  {"0x10", false, 0},     {"1e309", false, 0}, {"1.5.2", false, 0},
        {"1,5", false, 0},    {"", false, 0},         {"   ", false, 0},   {"e5", false, 0},
        {"1 2", false, 0},    {"+", false, 0},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(TryStrToFloat(c.text, value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
        EXPECT_DOUBLE_EQ(StrToFloatDef(c.text, 9.25), c.ok ? c.value : 9.25) << c.text;
    }
    EXPECT_THROW(StrToFloat("abc"), EConvertError);
    try {
        StrToFloat("1,5");
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
    }
}

TEST(StrToLongDouble, WholeTextReadInExtendedPrecision) {
    // The comparison below is exact, so 1.15 needs the L suffix: rounded to double first, it would
    // differ from the value read in extended precision. 1e400 is beyond a double but within the
    // extended range, and 1e5000 is beyond both.
    struct Case {
        const char* Text;
        bool Ok;
        long double Value;
    } cases[] = {
        {"1.15", true, 1.15L}, {" -2.5e1 ", true, -25}, {"+.5", true, 0.5L}, {"5.", true, 5},
        {"1e", false, 0},      {".", false, 0},         {"", false, 0},      {"1.5px", false, 0},
        {"--1", false, 0},     {"1e+", false, 0},       {"0x10", false, 0},  {"inf", false, 0},
        {"1e5000", false, 0},  {"1e400", true, 1e400L},
    };
    for (const Case& c : cases) {
        // A refused text must leave the variable untouched, so 77 is expected back.
        long double v = 77;
        EXPECT_EQ(TryStrToLongDouble(c.Text, v), c.Ok) << c.Text;
        EXPECT_EQ(v, c.Ok ? c.Value : 77) << c.Text;
    }
}

TEST(CharacterTests, AsciiDigitsAndLettersOnly) {
    // Covers each byte value once. Where char is signed, bytes from 0x80 up reach the functions as
    // negative numbers.
    for (int c = -128; c < 128; ++c) {
        const char ch = static_cast<char>(c);
        EXPECT_EQ(IsDigit(ch), c >= '0' && c <= '9') << c;
        EXPECT_EQ(IsAsciiLetter(ch), (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << c;
    }
    EXPECT_FALSE(IsAsciiLetter('\xE9')) << "a Latin-1 letter is no ASCII letter";
    EXPECT_TRUE(Contains("url(a.gif)", "url("));
    EXPECT_FALSE(Contains("ur", "url("));
    // An empty part counts as contained in any text, even an empty one, whereas Pos answers 0 for
    // it.
    EXPECT_TRUE(Contains("", ""));
    EXPECT_TRUE(Contains("abc", ""));
}

TEST(StrToFloat, IgnoresTheProcessLocaleDecimalPoint) {
    test::GermanLocale comma(LC_NUMERIC);
    if (!comma.Active()) GTEST_SKIP() << "no locale with a comma decimal separator available";
    double value = 0;
    EXPECT_TRUE(TryStrToFloat("1.25", value));
    EXPECT_DOUBLE_EQ(value, 1.25);
    // A reader built on plain strtod would accept the comma under this locale and stop at the
    // point in "1.25".
    EXPECT_FALSE(TryStrToFloat("1,25", value));
    const TDecimalFloatRead read = ReadDecimalFloat("3.5,", 0);
    EXPECT_DOUBLE_EQ(read.value, 3.5);
    EXPECT_EQ(read.endPos, 3u);
    // Writing must ignore the locale too; printf would produce a comma here.
    EXPECT_EQ(FloatToStr(1.25), "1.25");
    EXPECT_EQ(Format("%d", 5), "5");
}

TEST(FloatToStr, ShortestDecimalWithUpperCaseExponent) {
    struct Case {
        double value;
        const char* text;
    };
    // At most 15 significant digits are written, so a third ends after fifteen threes and 0.1 does
    // not show its binary rounding error. The exponent carries neither a plus sign nor leading
    // zeros.
    const Case cases[] = {
        {0.0, "0"},
        {1.5, "1.5"},
        {-2.0, "-2"},
        {0.1, "0.1"},
        {1e20, "1E20"},
        {1.25e-7, "1.25E-7"},
        {123456.789, "123456.789"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text);
    // TryStrToFloat refuses "NAN", which is why the round trip below uses finite values only.
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
    // What FloatToStr writes, StrToFloat reads back.
    for (double v : {0.1, -3.75, 1e-300, 6.02214076e23}) {
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStr(v), back)) << FloatToStr(v);
        // The tolerance is relative because the values range from 1e-300 to 6e23, and it is needed
        // because digits beyond the fifteenth are lost in the text.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
    }
}

TEST(Format, GrowsBeyondTheSmallBuffer) {
    EXPECT_EQ(Format("%d-%s", 7, "x"), "7-x");
    // The result has 1002 characters. Comparing all of it also catches a last character lost to
    // the terminating NUL.
    const std::string big(1000, 'q');
    EXPECT_EQ(Format("<%s>", big.c_str()), "<" + big + ">");
}

TEST(PosAndCopy, OneBasedAndClamped) {
    EXPECT_EQ(Pos("lo", "hello"), 4);
    EXPECT_EQ(Pos("x", "hello"), 0);
    EXPECT_EQ(Pos("", "hello"), 0);
    EXPECT_EQ(Pos("hello!", "hello"), 0);
    EXPECT_EQ(Copy("hello", 2, 3), "ell");
    // A start below 1 counts as 1 without shortening the piece, so starting at -5 still gives two
    // characters.
    EXPECT_EQ(Copy("hello", 0, 2), "he");
    EXPECT_EQ(Copy("hello", -5, 2), "he");
    EXPECT_EQ(Copy("hello", 4, 100), "lo");
    EXPECT_EQ(Copy("hello", 6, 1), "");
    EXPECT_EQ(Copy("hello", 2, -1), "");
    // Start plus count does not fit an int here, so an end position computed that way would
    // overflow.
    EXPECT_EQ(Copy("hello", std::numeric_limits<int>::max(), std::numeric_limits<int>::max()), "");
}

} // namespace
} // namespace orvane
