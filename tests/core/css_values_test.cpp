/*
 * Checks how style sheet texts and raw property values become points, pixels, colours, alignment
 * codes and font names. Most tests walk a table of inputs and expected results and name the input
 * when a case fails. The fixture pins the global resolution and default size before each test and
 * puts the earlier values back afterwards. Box tests start from UnsetBox(), change a few entries,
 * run one of the Compute functions and read the output array, often pre-filled with a marker value
 * that shows which entries were left alone. The tests of repeated texts and of the colour cache
 * depend on the order of their calls, because an earlier call prepares the state a later one must
 * not misuse.
 */
#include "core/css_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/display.h"

namespace orvane {
namespace {

// Conversions read the screen's resolution and the default point size at
// every call; pin both.
class CssValuesTest : public ::testing::Test {
protected:
    // The current values are read before they are replaced; the other way round, TearDown would
    // put back the pinned values instead of those found here. With 96 pixels per inch, a pixel is
    // 72/96 = 0.75 point.
    void SetUp() override {
        savedPpi_ = DisplayPixelsPerInch();
        savedPoints_ = DefaultPointSize();
        SetDisplayPixelsPerInch(96);
        SetDefaultPointSize(12);
    }
    // Runs after a failed assertion too, so a test may change either setting in its body without
    // disturbing the next one.
    void TearDown() override {
        SetDisplayPixelsPerInch(savedPpi_);
        SetDefaultPointSize(savedPoints_);
    }

private:
    int savedPpi_ = 96;
    long double savedPoints_ = 12;
};

// Parent is the size in points that em, ex, percentages, "smaller" and "larger" scale. Absolute
// units and the named sizes give the same result whatever it is.
struct FontSizeCase {
    const char* Text;
    long double Parent;
    long double Points;
};

TEST_F(CssValuesTest, FontSizeForEveryUnitAndKeyword) {
    // An ex counts as half an em, so 3ex of 10 is 15. A bare number is read as pixels: "16" gives
    // 16 * 72 / 96 = 12. "smaller" and "larger" scale the parent by 0.75 and 1.25, while the named
    // sizes are multiples of the default 12, from 2/3 for xx-small to 3 for xx-large. An unknown
    // word falls back to the default size, but an empty text gives 0.
    const FontSizeCase cases[] = {
        {"1in", 10, 72},     {"2.54cm", 10, 72},  {"25.4mm", 10, 72},    {"12pt", 10, 12},
        {"16px", 10, 12},    {"1pc", 10, 12},     {"2em", 10, 20},       {"3ex", 10, 15},
        {"150%", 10, 15},    {"16", 10, 12},      {"smaller", 10, 7.5L}, {"larger", 10, 12.5L},
        {"xx-small", 10, 8}, {"x-small", 10, 10}, {"small", 10, 12},     {"medium", 10, 14.4L},
        {"large", 10, 18},   {"x-large", 10, 24}, {"xx-large", 10, 36},  {"bigger", 10, 12},
        {" 12 pt ", 10, 12}, {"", 10, 0},
    };
    // EXPECT_NEAR works on doubles, hence the casts; the tolerance absorbs the rounding of factors
    // such as 2/3 or 1/2.54.
    for (const FontSizeCase& c : cases)
        EXPECT_NEAR(static_cast<double>(FontSizeToPoints(c.Text, c.Parent)), static_cast<double>(c.Points),
                    1e-9)
            << c.Text;
}

// Results are limited to one million points either way. The limit applies after scaling, so a
// modest factor on an enormous parent is caught as well: "larger" asks for 1.25 * 1e308 and still
// ends at 1e6.
TEST_F(CssValuesTest, HugeFontSizesStayBounded) {
    EXPECT_EQ(static_cast<double>(FontSizeToPoints("99999999999999999999em", 1e300L)), 1e6);
    EXPECT_EQ(static_cast<double>(FontSizeToPoints("-99999999999999999999pt", 12)), -1e6);
    EXPECT_EQ(static_cast<double>(FontSizeToPoints("larger", 1e308L)), 1e6);
}

TEST_F(CssValuesTest, FontSizeKeywordsFollowTheDefaultSize) {
    // The parent of 20 plays no part in either result: xx-large is 3 * 10 = 30, and the unknown
    // word gives the default 10 itself.
    SetDefaultPointSize(10);
    EXPECT_NEAR(static_cast<double>(FontSizeToPoints("xx-large", 20)), 30.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(FontSizeToPoints("nonsense", 20)), 10.0, 1e-9);
}

TEST_F(CssValuesTest, FontSizeInPixelsFollowsTheScreenResolution) {
    // At 120 pixels per inch the same text shrinks in points: 20 * 72 / 120 = 12, where 96 would
    // give 15.
    SetDisplayPixelsPerInch(120);
    EXPECT_NEAR(static_cast<double>(FontSizeToPoints("20px", 10)), 12.0, 1e-9);
}

// The texts a document repeats: a text read before still converts with the
// parent size, default size and resolution of the moment, texts alike but
// for a letter keep their own units ("2e" is an unknown unit), and more texts than are kept (or texts
// too long to keep) convert as well.
TEST_F(CssValuesTest, RepeatedFontSizeTextsFollowTheirOwnContext) {
    // Each case carries its whole context, because the result depends on two global settings as
    // well as on the arguments.
    struct Case {
        const char* Text;
        long double Parent;
        int DefaultPoints;
        int Ppi;
        long double Points;
    };
    // Forty leading spaces bring this text to 44 characters while its meaning stays "12pt".
    const std::string longText = std::string(40, ' ') + "12pt";
    // Equal texts stand next to each other with one part of the context changed, so a kept result,
    // as opposed to a kept number and unit, would show at once: "2em" must go from 20 to 14 when
    // the parent drops from 10 to 7. "2em", "2ex", "2e" and "2" differ by a letter or two, which
    // catches a lookup that compares too little.
    const Case cases[] = {
        {"2em", 10, 12, 96, 20},
        {"2em", 7, 12, 96, 14},
        {"2ex", 10, 12, 96, 10},
        {"2e", 10, 12, 96, 12},
        {"2", 10, 12, 96, 1.5L},
        {"x-large", 10, 12, 96, 24},
        {"x-large", 10, 10, 96, 20},
        {"20px", 10, 12, 96, 15},
        {"20px", 10, 12, 120, 12},
        {"150%", 10, 12, 96, 15},
        {"150%", 4, 12, 96, 6},
        {"larger", 8, 12, 96, 10},
        {longText.c_str(), 9, 12, 96, 12},
        {"1in", 10, 12, 96, 72},
        {"smaller", 8, 12, 96, 6},
        {"2em", 3, 12, 96, 6},
    };
    // The first round meets the texts fresh; the later rounds meet them again after all the others
    // have passed through, so both kept and displaced texts are converted.
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            // Both settings are written for every case, since the one before may have left 10
            // points or 120 pixels per inch behind.
            SetDefaultPointSize(c.DefaultPoints);
            SetDisplayPixelsPerInch(c.Ppi);
            EXPECT_NEAR(static_cast<double>(FontSizeToPoints(c.Text, c.Parent)),
                        static_cast<double>(c.Points), 1e-9)
                << "round " << round << ": '" << c.Text << "' in " << static_cast<double>(c.Parent);
        }
}

// Base is what a percentage is taken of. Relative decides how a number without a unit is read: as
// a factor of Base when true, as pixels when false.
struct LengthCase {
    const char* Text;
    bool Relative;
    int32_t Base;
    int32_t Expected;
};

TEST_F(CssValuesTest, LengthForEveryUnit) {
    // Em 16, ex 8, default -7 throughout.
    const LengthCase cases[] = {
        {"1in", false, 0, 96},  {"2.54cm", false, 0, 96}, {"25.4mm", false, 0, 96},
        {"12pt", false, 0, 16}, {"10px", false, 0, 10},   {"1pc", false, 0, 16},
        {"2em", false, 0, 32},  {"3ex", false, 0, 24},    {"50%", false, 300, 150},
        {"1.5", true, 20, 30},  {"1.5", false, 20, 2},    {"2.5px", false, 0, 2},
        {"3.5px", false, 0, 4}, {"-2.5px", false, 0, -2}, {"auto", false, 0, -7},
        {"thin", false, 0, -7}, {"normal", true, 9, -7},  {"1e5", false, 0, 100000},
        {"", false, 50, 0},     {"12 px", false, 0, 12},  {"1e5px", false, 0, -7},
    };
    for (const LengthCase& c : cases)
        EXPECT_EQ(LengthToPixels(c.Text, c.Relative, c.Base, 16, 8, -7), c.Expected) << c.Text;
}

// Values outside the range of int32_t stop at its nearest end. Converting such a floating-point
// value straight to an integer would be undefined behaviour in C++, so the limit has to be applied
// before the conversion.
TEST_F(CssValuesTest, HugeLengthsAreClampedNotOverflowed) {
    EXPECT_EQ(LengthToPixels("99999999999999999999in", false, 0, 0, 0, 0), INT32_MAX);
    EXPECT_EQ(LengthToPixels("-99999999999999999999%", false, 1000, 0, 0, 0), INT32_MIN);
    EXPECT_EQ(LengthToPixels("1e300", false, 0, 0, 0, 0), INT32_MAX);
    // The "e" of an exponent followed by a unit splits like em and ex.
    EXPECT_EQ(LengthToPixels("1e300in", false, 0, 0, 0, 6), 6);
    // Numbers read in extended precision: 1e999 is a number, beyond that
    // range the text reads as no number at all.
    EXPECT_EQ(LengthToPixels("1e999", false, 0, 0, 0, 5), INT32_MAX);
    // The result is 0, not the default of 5: a text that reads as no number and has no unit is
    // treated like an empty one.
    EXPECT_EQ(LengthToPixels("1e5000", false, 0, 0, 0, 5), 0);
    EXPECT_EQ(LengthToPixels("1e4931in", false, 0, 0, 0, 5), 5) << "splits before the e";
    // The number itself still fits the extended range, which ends near 1.19e4932, but multiplying
    // by the base of 1000 leaves it. The infinite product must be clamped like any large value.
    EXPECT_EQ(LengthToPixels("9e4931", true, 1000, 0, 0, 5), INT32_MAX);
    EXPECT_EQ(static_cast<double>(FontSizeToPoints("9e4931", 12)), 1e6);
    EXPECT_EQ(static_cast<double>(FontSizeToPoints("9e4931pt", 12)), 12) << "unit e4931pt is unknown";
}

// Numbers are read and scaled in extended precision: 1.15 and 0.35 sit
// just above their decimal values there (just below them as doubles), so
// ten em of them are exact halves that round to the even neighbour.
TEST_F(CssValuesTest, ExtendedPrecisionDecidesHalves) {
    // 1.15em of 10 is 11.5 and goes to 12. Held as a double, 1.15 is 1.14999..., and ten times
    // that in extended precision stays below the half and would give 11. The "2.5em" case guards
    // the other side: its half is exact in both formats and must go down to 2. Relative numbers
    // and percentages take the same route, so they are checked with equal figures.
    struct Case {
        const char* Text;
        bool Relative;
        int32_t Base;
        int32_t Em;
        int32_t Expected;
    } cases[] = {
        {"1.15em", false, 0, 10, 12},  {"0.35em", false, 0, 10, 4},   {"1.15", true, 10, 0, 12},
        {"0.35", true, 10, 0, 4},      {"11.5%", false, 100, 0, 12},  {"2.5em", false, 0, 1, 2},
        {"+1.15em", false, 0, 10, 12}, {"-0.35em", false, 0, 10, -4}, {" 1.15 em ", false, 0, 10, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LengthToPixels(c.Text, c.Relative, c.Base, c.Em, c.Em / 2, -7), c.Expected) << c.Text;
}

TEST_F(CssValuesTest, NumberAndUnitSplitBeforeAnExponentMarkerThatIsAUnit) {
    // An "e" belongs to the number only when nothing but an exponent follows, so "1e5" is 100000
    // while "3em" is 3 with the unit "em". A text without digits gives the number 0 and is
    // returned whole as the unit; spaces between number and unit are dropped.
    struct Case {
        const char* Text;
        long double Number;
        const char* Unit;
    } cases[] = {
        {"1e5", 100000, ""}, {"3em", 3, "em"},  {"1.5ex", 1.5L, "ex"}, {"em", 0, "em"},
        {"-4px", -4, "px"},  {"10 %", 10, "%"}, {"x", 0, "x"},         {"", 0, ""},
    };
    // Exact comparison is possible because each expected number, 1.5 included, has an exact binary
    // form.
    for (const Case& c : cases) {
        const TNumberAndUnit nu = SplitNumberAndUnit(c.Text);
        EXPECT_EQ(nu.Number, c.Number) << c.Text;
        EXPECT_EQ(nu.Unit, c.Unit) << c.Text;
    }
}

TEST_F(CssValuesTest, AlignKeywords) {
    // Letter case is ignored, and three spellings share acMiddle. An unknown word and an empty
    // text both give acNone, so a caller cannot tell the two apart from the result.
    const std::pair<const char*, uint8_t> cases[] = {
        {"TOP", acTop},
        {"middle", acMiddle},
        {"AbsMiddle", acMiddle},
        {"center", acMiddle},
        {"left", acLeft},
        {"right", acRight},
        {"bottom", acBottom},
        {"baseline", acBaseline},
        {"justify", acJustify},
        {"texttop", acNone},
        {"", acNone},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(AlignFromKeyword(text), code) << text;
}

// Box variants with every entry unset, as a fresh property set has them.
TVMarginArray UnsetBox() {
    // Three kinds of "nothing" occur here: UnsetValue for most entries, an empty variant for the
    // two colours and the number 0 for the border styles. The general fill has to come first, as
    // the later lines overwrite parts of it.
    TVMarginArray v;
    for (auto& x : v) x = Variant(UnsetValue);
    v[bxBackgroundColor] = Variant();
    v[bxBorderColor] = Variant();
    // The loop relies on the four border style indices being consecutive, from top to left.
    for (int e = bxBorderTopStyle; e <= bxBorderLeftStyle; ++e)
        v[static_cast<size_t>(e)] = Variant(int32_t{0});
    return v;
}

TEST_F(CssValuesTest, BoxValuesOfAnEmptyBox) {
    // 77 and 78 are markers: finding them unchanged proves that ComputeBoxValues leaves the
    // vertical margins to another function, here ComputeVerticalMargins.
    TBoxValues out{};
    out[bxMarginTop] = 77;
    out[bxMarginBottom] = 78;
    // Starting from -1 shows that the count is set afresh by the call; adding to the old value
    // would end at 0 instead of 1.
    int32_t autoCount = -1;
    ComputeBoxValues(UnsetBox(), 500, 400, 16, 8, autoCount, out);
    EXPECT_EQ(out[bxBackgroundColor], clNone);
    EXPECT_EQ(out[bxBorderColor], clNone);
    EXPECT_EQ(out[bxMarginTop], 77) << "vertical margins are not touched";
    EXPECT_EQ(out[bxMarginBottom], 78);
    EXPECT_EQ(out[bxMarginLeft], 0);
    EXPECT_EQ(out[bxPaddingTop], 0);
    EXPECT_EQ(out[bxBorderTopWidth], 0) << "no style: no border";
    EXPECT_EQ(out[bxWidth], AutoValue);
    // An unset height becomes 0, unlike width, top and left, which become AutoValue.
    EXPECT_EQ(out[bxHeight], 0);
    EXPECT_EQ(out[bxTop], AutoValue);
    EXPECT_EQ(out[bxLeft], AutoValue);
    EXPECT_EQ(autoCount, 1) << "the auto width counts";
}

// Every kind of value in every group of entries: strings are lengths of
// the width (height: of the height), unset numbers give each group's
// neutral value, other numbers are taken, except top and left, which only
// a length moves off auto.
TEST_F(CssValuesTest, BoxValuesPerIndex) {
    // One entry at a time is changed in an otherwise unset box, so the expected count is 1 for the
    // auto width, plus 1 for an auto margin, or 0 once the width is given.
    struct Case {
        int Entry;
        Variant Value;
        int32_t Expected;
        int32_t AutoCount; // with the width left auto, which counts 1
    } cases[] = {
        {bxBackgroundColor, Variant(), clNone, 1},
        {bxBackgroundColor, Variant(int32_t{0x123456}), 0x123456, 1},
        {bxBorderColor, Variant(int32_t{0x020000FF}), 0x020000FF, 1},
        {bxMarginRight, Variant("auto"), AutoValue, 2},
        {bxMarginRight, Variant("10%"), 50, 1},
        {bxMarginLeft, Variant(UnsetValue), 0, 1},
        {bxMarginLeft, Variant(int32_t{-7}), -7, 1},
        {bxMarginLeft, Variant(2.5), 2, 1},
        {bxMarginLeft, Variant(), 0, 1},
        {bxPaddingTop, Variant("1em"), 16, 1},
        {bxPaddingRight, Variant(UnsetValue), 0, 1},
        {bxPaddingBottom, Variant(int32_t{5}), 5, 1},
        {bxPaddingLeft, Variant(), 0, 1},
        {bxPaddingLeft, Variant("auto"), 0, 1},
        {bxBorderTopColor, Variant(int32_t{0x00FF00}), 0x00FF00, 1},
        {bxBorderRightColor, Variant("3px"), 3, 1},
        {bxBorderBottomColor, Variant(UnsetValue), 0, 1},
        {bxBorderLeftColor, Variant(), 0, 1},
        {bxBorderTopStyle, Variant(int32_t{6}), 6, 1},
        {bxBorderLeftStyle, Variant(), 0, 1},
        {bxWidth, Variant("100px"), 100, 0},
        {bxWidth, Variant("auto"), AutoValue, 1},
        {bxWidth, Variant(int32_t{200}), 200, 0},
        {bxWidth, Variant(), AutoValue, 1},
        {bxHeight, Variant("10%"), 40, 1},
        {bxHeight, Variant("5em"), 80, 1},
        {bxHeight, Variant(UnsetValue), 0, 1},
        {bxHeight, Variant(int32_t{9}), 9, 1},
        {bxHeight, Variant("auto"), 0, 1},
        {bxHeight, Variant(), 0, 1},
        {bxTop, Variant("10px"), 10, 1},
        {bxTop, Variant("auto"), AutoValue, 1},
        {bxLeft, Variant(int32_t{5}), AutoValue, 1},
        {bxLeft, Variant(UnsetValue), AutoValue, 1},
        {bxLeft, Variant("10%"), 50, 1},
    };
    // With a width of 500, a height of 400 and an em of 16, "10%" gives 50 for a margin or for
    // left but 40 for the height, and "5em" gives 80. The percentage height stays whole here
    // because borders and paddings are zero.
    for (const Case& c : cases) {
        TVMarginArray v = UnsetBox();
        v[static_cast<size_t>(c.Entry)] = c.Value;
        TBoxValues out{};
        int32_t autoCount = -1;
        ComputeBoxValues(v, 500, 400, 16, 8, autoCount, out);
        EXPECT_EQ(out[static_cast<size_t>(c.Entry)], c.Expected)
            << "entry " << c.Entry << " " << c.Value.AsString();
        EXPECT_EQ(autoCount, c.AutoCount) << "entry " << c.Entry << " " << c.Value.AsString();
    }
}

TEST_F(CssValuesTest, BorderWidthsNeedAStyle) {
    // Style 0 forces the width to 0 even for "10px". With any other style listed here, thin,
    // medium and thick give 2, 4 and 6 pixels, and an unknown word or an unset width counts as
    // medium.
    struct Case {
        Variant Width;
        int32_t Style;
        int32_t Expected;
    } cases[] = {
        {Variant("thin"), 1, 2},     {Variant("medium"), 1, 4}, {Variant("thick"), 7, 6},
        {Variant("3px"), 1, 3},      {Variant("wide"), 1, 4},   {Variant(UnsetValue), 1, 4},
        {Variant(int32_t{9}), 8, 9}, {Variant("10px"), 0, 0},   {Variant(UnsetValue), 0, 0},
    };
    for (const Case& c : cases) {
        TVMarginArray v = UnsetBox();
        v[bxBorderLeftWidth] = c.Width;
        v[bxBorderLeftStyle] = Variant(c.Style);
        TBoxValues out{};
        int32_t autoCount = 0;
        ComputeBoxValues(v, 500, 400, 16, 8, autoCount, out);
        EXPECT_EQ(out[bxBorderLeftWidth], c.Expected) << c.Width.AsString() << " style " << c.Style;
    }
}

TEST_F(CssValuesTest, BorderWidthOfAnEmptyVariantKeepsTheCallersValue) {
    TVMarginArray v = UnsetBox();
    // An empty variant differs from UnsetValue here: with a style present, UnsetValue would give
    // the medium width of 4, while the empty one leaves the output entry unwritten. Callers must
    // therefore initialise that entry themselves.
    v[bxBorderTopWidth] = Variant();
    v[bxBorderTopStyle] = Variant(int32_t{1});
    TBoxValues out{};
    out[bxBorderTopWidth] = 55;
    int32_t autoCount = 0;
    ComputeBoxValues(v, 500, 400, 16, 8, autoCount, out);
    EXPECT_EQ(out[bxBorderTopWidth], 55);
}

// Half of 400 is 200, and two borders of 2 plus two paddings of 5 take off 14, leaving 186. The
// width of 999 would give a clearly different figure if it were used as the base by mistake.
TEST_F(CssValuesTest, PercentHeightLosesBordersAndPaddings) {
    TVMarginArray v = UnsetBox();
    v[bxHeight] = Variant("50%");
    v[bxBorderTopStyle] = v[bxBorderBottomStyle] = Variant(int32_t{1});
    v[bxBorderTopWidth] = v[bxBorderBottomWidth] = Variant("2px");
    v[bxPaddingTop] = v[bxPaddingBottom] = Variant("5px");
    TBoxValues out{};
    int32_t autoCount = 0;
    ComputeBoxValues(v, 999, 400, 16, 8, autoCount, out);
    EXPECT_EQ(out[bxHeight], 200 - 14);
    // The same box and output array are used again, so the height is the only input that changes
    // between the two results.
    v[bxHeight] = Variant("200px");
    ComputeBoxValues(v, 999, 400, 16, 8, autoCount, out);
    EXPECT_EQ(out[bxHeight], 200) << "a fixed height keeps its borders and paddings";
}

TEST_F(CssValuesTest, AutoMarginsAndWidthAreCounted) {
    TVMarginArray v = UnsetBox();
    v[bxMarginLeft] = Variant("auto");
    v[bxMarginRight] = Variant("auto");
    v[bxWidth] = Variant("auto");
    TBoxValues out{};
    int32_t autoCount = 0;
    // Each of the two margins and the width adds one, and each keeps AutoValue in the output so
    // that later layout can still recognise it.
    ComputeBoxValues(v, 500, 400, 16, 8, autoCount, out);
    EXPECT_EQ(autoCount, 3);
    EXPECT_EQ(out[bxMarginLeft], AutoValue);
    EXPECT_EQ(out[bxMarginRight], AutoValue);
    EXPECT_EQ(out[bxWidth], AutoValue);
}

TEST_F(CssValuesTest, LengthsOfTheBoxUseTheWidthAsBase) {
    TVMarginArray v = UnsetBox();
    v[bxMarginLeft] = Variant("10%");
    v[bxPaddingRight] = Variant("2em");
    v[bxWidth] = Variant("50%");
    v[bxTop] = Variant("1ex");
    v[bxLeft] = Variant("bogus");
    TBoxValues out{};
    int32_t autoCount = 0;
    ComputeBoxValues(v, 500, 400, 16, 8, autoCount, out);
    EXPECT_EQ(out[bxMarginLeft], 50);
    EXPECT_EQ(out[bxPaddingRight], 32);
    EXPECT_EQ(out[bxWidth], 250);
    EXPECT_EQ(out[bxTop], 8);
    // A text that is no length leaves the position at auto, and an auto left is not part of the
    // count, which stays 0.
    EXPECT_EQ(out[bxLeft], AutoValue);
    EXPECT_EQ(autoCount, 0);
}

// An HTML width attribute (a horizontal rule's WIDTH=200) arrives as a
// number: it is pixels, not auto.
TEST_F(CssValuesTest, NumericWidthIsPixels) {
    TVMarginArray v = UnsetBox();
    v[bxWidth] = Variant(int32_t{200});
    TBoxValues out{};
    int32_t autoCount = 0;
    ComputeBoxValues(v, 500, 400, 16, 8, autoCount, out);
    EXPECT_EQ(out[bxWidth], 200);
    EXPECT_EQ(autoCount, 0);
    // AutoValue stored as a number still means auto and is counted; it must not be taken for a
    // pixel width.
    v[bxWidth] = Variant(AutoValue);
    ComputeBoxValues(v, 500, 400, 16, 8, autoCount, out);
    EXPECT_EQ(out[bxWidth], AutoValue);
    EXPECT_EQ(autoCount, 1);
}

TEST_F(CssValuesTest, VerticalMarginsTellTheDefaultParagraphMargin) {
    TVMarginArray v = UnsetBox();
    v[bxMarginTop] = Variant(ParagraphMarginValue);
    v[bxMarginBottom] = Variant("10%");
    TBoxValues out{};
    // Each flag starts as the opposite of what is expected, so a call that failed to write it
    // would be noticed.
    bool topDefault = false, bottomDefault = true;
    // The percentage is taken of the 300 passed in, which gives 30. ParagraphMarginValue is
    // replaced by DefaultParagraphMargin, and the flag tells the caller that the margin came from
    // there and not from the style.
    ComputeVerticalMargins(v, 300, 16, 8, out, topDefault, bottomDefault);
    EXPECT_EQ(out[bxMarginTop], DefaultParagraphMargin);
    EXPECT_TRUE(topDefault);
    EXPECT_EQ(out[bxMarginBottom], 30);
    EXPECT_FALSE(bottomDefault);
    // The second call reuses the flags: topDefault is true by now and must be cleared. An unset
    // margin becomes 0 without counting as the paragraph default.
    v[bxMarginTop] = Variant(UnsetValue);
    v[bxMarginBottom] = Variant(int32_t{7});
    ComputeVerticalMargins(v, 300, 16, 8, out, topDefault, bottomDefault);
    EXPECT_EQ(out[bxMarginTop], 0);
    EXPECT_FALSE(topDefault);
    EXPECT_EQ(out[bxMarginBottom], 7);
}

TEST_F(CssValuesTest, CellPaddingsNegatePercentages) {
    TVMarginArray v = UnsetBox();
    v[bxPaddingTop] = Variant("10%");
    v[bxPaddingRight] = Variant("3px");
    v[bxPaddingBottom] = Variant(int32_t{4});
    TBoxValues out{};
    // No base is passed in, so a percentage cannot be turned into pixels here. It comes back as a
    // negative number instead, "10%" as -10, which keeps it apart from pixel values such as 3 and
    // 4. An unset padding gives -1.
    ComputeCellPaddings(v, 16, 8, out);
    EXPECT_EQ(out[bxPaddingTop], -10);
    EXPECT_EQ(out[bxPaddingRight], 3);
    EXPECT_EQ(out[bxPaddingBottom], 4);
    EXPECT_EQ(out[bxPaddingLeft], -1);
}

TEST_F(CssValuesTest, InlineBoxValuesLeaveTheRestAlone) {
    TVMarginArray v = UnsetBox();
    v[bxMarginLeft] = Variant("5px");
    v[bxWidth] = Variant("50%");
    v[bxHeight] = Variant("auto");
    v[bxBorderTopStyle] = Variant(int32_t{1});
    v[bxPaddingTop] = Variant("9px");
    TBoxValues out{};
    out.fill(123);
    // Some results differ from those of ComputeBoxValues for the same input: an unset margin stays
    // UnsetValue instead of 0, and an auto height stays AutoValue instead of 0. Entries still at
    // 123 were never written. The output array comes before the em and ex sizes in this call.
    ComputeInlineBoxValues(v, 200, out, 16, 8);
    EXPECT_EQ(out[bxMarginLeft], 5);
    EXPECT_EQ(out[bxMarginTop], UnsetValue);
    EXPECT_EQ(out[bxWidth], 100);
    EXPECT_EQ(out[bxHeight], AutoValue);
    EXPECT_EQ(out[bxBorderTopWidth], 4);
    EXPECT_EQ(out[bxBorderLeftWidth], 0);
    EXPECT_EQ(out[bxPaddingTop], 123);
    EXPECT_EQ(out[bxBackgroundColor], 123);
    EXPECT_EQ(out[bxTop], 123);
}

TEST_F(CssValuesTest, UrlText) {
    // One pair of quotes is removed, a missing closing bracket is tolerated, and text after the
    // bracket is ignored. Two quotes with nothing between them are returned as they are. Values
    // without "url(" and numbers give an empty text.
    const std::pair<Variant, const char*> cases[] = {
        {Variant("url('a.gif')"), "a.gif"}, {Variant("url(\"b c.gif\")"), "b c.gif"},
        {Variant("url(a.gif"), "a.gif"},    {Variant("none"), ""},
        {Variant(int32_t{3}), ""},          {Variant("url(x) no-repeat"), "x"},
        {Variant("url('')"), "''"},         {Variant("url("), ""},
    };
    for (const auto& [value, url] : cases) EXPECT_EQ(ExtractUrlText(value), url) << value.AsString();
}

// Colour holds red in the lowest byte, then green, then blue, so "#123456" becomes 563412 in
// hexadecimal. Colours from digits or rgb() carry 02 in the top byte, plain names 00, and the
// desktop names FF.
struct ColorCase {
    const char* Text;
    bool NeedHash;
    bool Ok;
    TColor Colour;
};

TEST_F(CssValuesTest, ColorTexts) {
    // Up to three digits are padded with zeros on the left and then doubled: "#f" is read as 00f,
    // hence full blue. Only the digits after the last "#" count. In rgb(), parts are limited to 0
    // to 255, an unreadable or absent part is 0, and 50% gives 128; the closing bracket is
    // required.
    const ColorCase cases[] = {
        {"red", false, true, 0x000000FF},
        {"  ReD ", true, true, 0x000000FF},
        {"blue", false, true, 0x00FF0000},
        {"gray", false, true, 0x00808080},
        {"grey", false, true, 0x00808080},
        {"#f00", false, true, 0x020000FF},
        {"#ff0000", true, true, 0x020000FF},
        {"#f", false, true, 0x02FF0000},
        {"#0f0", false, true, 0x0200FF00},
        {"ff0000", false, true, 0x020000FF},
        {"##123456", false, true, 0x02563412},
        {"a#b#123456", true, true, 0x02563412},
        {"rgb(100%, 0%, 50%)", false, true, 0x028000FF},
        {"rgb(300,-5,x)", false, true, 0x020000FF},
        {"rgb( 1 , 2 , 3 )", true, true, 0x02030201},
        {"rgb(1,2)", false, true, 0x02000201},
        {"rgb(1,2,3", false, false, 0},
        {"transparent", false, true, clNone},
        {"buttonface", false, true, static_cast<TColor>(0xFF00000F)},
        {"ButtonFace", false, true, static_cast<TColor>(0xFF00000F)},
        {"appworkspace", false, true, static_cast<TColor>(0xFF00000C)},
        {"scrollbar", false, true, static_cast<TColor>(0xFF000000)},
        {"", false, false, 0},
        {"#ggg", false, false, 0},
        {"#", false, false, 0},
        {"bad", true, false, 0},
        {"#123456789", false, false, 0},
    };
    for (const ColorCase& c : cases) {
        // The marker must survive a refused text, so callers can keep an earlier colour in the
        // variable when the function returns false.
        TColor colour = 0x7777;
        EXPECT_EQ(ParseColorText(c.Text, c.NeedHash, colour), c.Ok) << c.Text;
        EXPECT_EQ(colour, c.Ok ? c.Colour : 0x7777) << c.Text;
    }
}

// The one-entry cache must not let a bare hexadecimal word, once accepted
// where no "#" is needed, through where it must be refused.
TEST_F(CssValuesTest, ColorCacheKeepsTheHashRequirement) {
    TColor colour = 0;
    // This call has to come first, since it puts the word into the cache. Four digits are padded
    // to 00face, which gives green FA and blue CE.
    ASSERT_TRUE(ParseColorText("face", false, colour));
    EXPECT_EQ(colour, 0x02CEFA00);
    EXPECT_FALSE(ParseColorText("face", true, colour));
    // Case and trailing blanks are ignored when a colour is read, so this spelling could match the
    // same cache entry and needs the same refusal.
    EXPECT_FALSE(ParseColorText("FACE ", true, colour));
    EXPECT_TRUE(ParseColorText("face", false, colour));
    EXPECT_TRUE(ParseColorText("#face", true, colour)) << "with the hash it is a colour everywhere";
}

TEST_F(CssValuesTest, FailingTextsNeverEnterTheCache) {
    TColor colour = 5;
    EXPECT_FALSE(ParseColorText("#zz", false, colour));
    // The repeat matters: had the first failure been stored, this call would find the text and
    // report success.
    EXPECT_FALSE(ParseColorText("#zz", false, colour));
    EXPECT_EQ(colour, 5);
    ASSERT_TRUE(ParseColorText("navy", false, colour));
    EXPECT_TRUE(ParseColorText("navy", false, colour));
    EXPECT_EQ(colour, 0x00800000);
}

TEST_F(CssValuesTest, ColorNameTableHasEveryRowAndSurvivesARebuild) {
    TColor c = 0;
    const char* samples[] = {"aliceblue", "yellowgreen", "slategrey", "threedshadow", "lightgoldenrodyellow"};
    for (const char* name : samples) EXPECT_TRUE(LookupColorName(name, c)) << name;
    EXPECT_TRUE(LookupColorName("LightGoldenRodYellow", c));
    EXPECT_EQ(c, 0x00D2FAFA);
    EXPECT_TRUE(LookupColorName("threedhighlight", c));
    EXPECT_EQ(c, static_cast<TColor>(0xFF000014));
    EXPECT_FALSE(LookupColorName("notacolour", c));
    // The table is dropped, then built twice in a row, so a second build on a filled table must do
    // no harm. The test also leaves the table in place for whatever runs next.
    FreeColorNameList();
    BuildColorNameList();
    BuildColorNameList();
    EXPECT_TRUE(LookupColorName("crimson", c));
    EXPECT_EQ(c, 0x003C14DC);
}

TEST_F(CssValuesTest, GenericFamilies) {
    EXPECT_STREQ(GenericFamilyFont("serif"), "Times New Roman");
    EXPECT_STREQ(GenericFamilyFont("MONOSPACE"), "Courier New");
    EXPECT_STREQ(GenericFamilyFont("sans-serif"), "Arial");
    EXPECT_STREQ(GenericFamilyFont("cursive"), "Lucida Handwriting");
    // A family without a counterpart gives a null pointer, not an empty string, so callers must
    // test the result before using it as text.
    EXPECT_EQ(GenericFamilyFont("fantasy"), nullptr);
}

} // namespace
} // namespace orvane
