/*
 * Loads the built-in style sheet from known settings and checks the resulting list: which entries
 * exist, what each property holds and how sizes follow the default font size. Every test calls
 * Load(), which fills the fixture's list through LoadDefaultSheet, and then reads entries through
 * Value() or straight from the list. Loading also changes the global default point size, which
 * lives longer than the fixture.
 */
#include "core/default_style_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/property_set.h"

namespace orvane {
namespace {

class DefaultSheetTest : public ::testing::Test {
protected:
    // The settings differ from one another, so a value that ends up in the wrong property is
    // noticed: 7 must appear as the top and bottom margin, 11 as the left and right one. Only the
    // size and the underlining vary between tests.
    void Load(int32_t points = 12, bool underline = true) {
        TDefaultSheetSettings s;
        s.FontName = "Verdana";
        s.PreFontName = "Lucida Console";
        s.PointSize = points;
        s.TextColor = 0x010101;
        s.LinkColor = 0x0000FF;
        s.VisitedColor = 0x800080;
        s.HoverColor = 0x00FF00;
        s.UnderlineLinks = underline;
        s.Charset = 204;
        s.MarginHeight = 7;
        s.MarginWidth = 11;
        LoadDefaultSheet(styles, s);
    }
    // Returns a reference into the list's entry, so it should be used before the list is loaded
    // again. An unknown key fails the test but does not stop it, because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    const Variant& Value(const char* key, int index) {
        const TProperties* e = styles.FindEntry(key);
        EXPECT_TRUE(e) << key;
        // Static, because the function returns a reference and a local object would be gone by the
        // time the caller reads it.
        static const Variant none;
        return e ? e->Values[static_cast<size_t>(index)] : none;
    }
    TStyleList styles;
};

TEST_F(DefaultSheetTest, HoldsItsFortySevenEntries) {
    Load();
    std::vector<std::string> keys;
    for (int i = 0; i < styles.Count(); ++i) keys.push_back(styles.Strings(i));
    std::vector<std::string> expected = {
        "default", "::link", "::visited", "::hover", "null",    "pre",   "p",          "p 11pre",
        "ul",      "ol",     "menu",      "dir",     "dl",      "dd",    "blockquote", "code",
        "tt",      "kbd",    "samp",      "b",       "strong",  "th",    "sup",        "sub",
        "big",     "small",  "table",     "i",       "em",      "cite",  "var",        "address",
        "u",       "s",      "strike",    "center",  "caption", "input", "select",     "textarea",
        "hr",      "h1",     "h2",        "h3",      "h4",      "h5",    "h6",
    };
    // Checked first and fatally: if this table and the constant disagree, the comparison of names
    // below would only give a confusing difference.
    ASSERT_EQ(static_cast<int>(expected.size()), DefaultSheetEntryCount);
    // Both sides are sorted, so the order inside the list does not matter, while a missing,
    // additional or doubled entry still shows.
    std::sort(expected.begin(), expected.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected);
    for (int i = 0; i < styles.Count(); ++i) EXPECT_EQ(styles.Entry(i)->ElemTag, styles.Strings(i));
}

struct ValueCase {
    const char* Key;
    int Index;
    Variant Expected;
};

TEST_F(DefaultSheetTest, ValuesAndTheirKinds) {
    Load();
    // Settings and sizes derived from them are stored as numbers, whereas sizes relative to the
    // surrounding text stay texts such as "0.833em", to be converted when used. The link colours
    // gain 02 in the top byte, 0x0000FF becoming 0x020000FF, but the text colour is stored
    // unchanged. An empty variant and UnsetValue are separate expectations: "null" has the first
    // as its colour, "p 11pre" the second as its bottom margin.
    const ValueCase cases[] = {
        {"default", piFontFamily, Variant("Verdana")},
        {"default", piFontSize, Variant(12.0)},
        {"default", piFontStyle, Variant("none")},
        {"default", piFontWeight, Variant("normal")},
        {"default", piTextAlign, Variant("left")},
        {"default", piTextDecoration, Variant("none")},
        {"default", piTextTransform, Variant(int32_t{0})},
        {"default", piWordWrap, Variant("normal")},
        {"default", piFontVariant, Variant("normal")},
        {"default", piColor, Variant(int32_t{0x010101})},
        {"default", piMarginTop, Variant(int32_t{7})},
        {"default", piMarginBottom, Variant(int32_t{7})},
        {"default", piMarginLeft, Variant(int32_t{11})},
        {"default", piMarginRight, Variant(int32_t{11})},
        {"default", piVisibility, Variant(int32_t{2})},
        {"default", piLetterSpacing, Variant(int32_t{0})},
        {"default", piPaddingTop, Variant(UnsetValue)},
        {"::link", piColor, Variant(0x020000FF)},
        {"::link", piTextDecoration, Variant("underline")},
        {"::visited", piColor, Variant(0x02800080)},
        {"::hover", piColor, Variant(0x0200FF00)},
        {"null", piColor, Variant()},
        {"pre", piFontFamily, Variant("Lucida Console")},
        {"pre", piFontSize, Variant(10.0)},
        {"pre", piFontWeight, Variant("normal")},
        {"pre", piTextDecoration, Variant("none")},
        {"p", piMarginTop, Variant(ParagraphMarginValue)},
        {"p", piMarginBottom, Variant(ParagraphMarginValue)},
        {"p 11pre", piMarginTop, Variant(int32_t{0})},
        {"p 11pre", piMarginBottom, Variant(UnsetValue)},
        {"ul", piMarginLeft, Variant(int32_t{35})},
        {"ol", piMarginTop, Variant(ParagraphMarginValue)},
        {"dir", piListStyleType, Variant("blank")},
        {"menu", piMarginBottom, Variant(ParagraphMarginValue)},
        {"dl", piMarginLeft, Variant(int32_t{0})},
        {"dl", piMarginTop, Variant(int32_t{0})},
        {"dl", piListStyleType, Variant("none")},
        {"dd", piMarginLeft, Variant(int32_t{40})},
        {"dd", piMarginBottom, Variant(int32_t{0})},
        {"dd", piListStyleType, Variant()},
        {"blockquote", piMarginLeft, Variant(int32_t{35})},
        {"blockquote", piMarginTop, Variant(ParagraphMarginValue)},
        {"blockquote", piMarginBottom, Variant(int32_t{14})},
        {"code", piFontFamily, Variant("Lucida Console")},
        {"samp", piFontSize, Variant("0.833em")},
        {"th", piFontWeight, Variant("bold")},
        {"sup", piFontSize, Variant("75%")},
        {"sup", piVerticalAlign, Variant("super")},
        {"sub", piVerticalAlign, Variant("sub")},
        {"big", piFontSize, Variant("1.25em")},
        {"small", piFontSize, Variant("0.75em")},
        {"table", piTextAlign, Variant("none")},
        {"address", piFontStyle, Variant("italic")},
        {"u", piTextDecoration, Variant("underline")},
        {"strike", piTextDecoration, Variant("line-through")},
        {"caption", piTextAlign, Variant("center")},
        {"input", piFontFamily, Variant("Arial Unicode MS, Arial")},
        {"input", piFontSize, Variant("10pt")},
        {"input", piColor, Variant(int32_t{0x010101})},
        {"select", piTextAlign, Variant("left")},
        {"textarea", piFontFamily, Variant("Lucida Console")},
        {"textarea", piFontSize, Variant("10pt")},
        {"hr", piMarginLeft, Variant(int32_t{0})},
        {"hr", piMarginRight, Variant(int32_t{0})},
        {"hr", piMarginTop, Variant(int32_t{10})},
        {"hr", piMarginBottom, Variant(int32_t{10})},
        {"h1", piFontSize, Variant(24.0)},
        {"h2", piFontSize, Variant(18.0)},
        {"h3", piFontSize, Variant(14.0)},
        {"h4", piFontSize, Variant(12.0)},
        {"h5", piFontSize, Variant(10.0)},
        {"h6", piFontSize, Variant(8.0)},
        {"h3", piMarginTop, Variant(int32_t{19})},
        {"h6", piMarginBottom, Variant(int32_t{19})},
        {"h2", piFontWeight, Variant("bold")},
    };
    // The index is also used to look up the property's name, so a failure tells both the entry and
    // the property.
    for (const ValueCase& c : cases)
        EXPECT_EQ(Value(c.Key, c.Index), c.Expected) << c.Key << " " << PropertyNames[c.Index];
}

TEST_F(DefaultSheetTest, DefaultEntryAndCharset) {
    Load();
    // Fatal, because the lines below dereference the pointer.
    ASSERT_TRUE(styles.DefaultEntry());
    EXPECT_EQ(styles.DefaultEntry(), styles.FindEntry("default"));
    EXPECT_EQ(styles.DefaultEntry()->Charset, 204);
    EXPECT_EQ(static_cast<double>(DefaultPointSize()), 12.0);
}

TEST_F(DefaultSheetTest, SizesFollowTheDefaultFontSize) {
    // Sizes scale with the setting: "pre" is 10/12 of it, so 10 gives 8.33; h1 is twice it, giving
    // 20; h3 is 14/12 of it, giving 11.67.
    Load(10);
    EXPECT_NEAR(Value("pre", piFontSize).AsDouble(), 8.333333333333333, 1e-12);
    EXPECT_DOUBLE_EQ(Value("h1", piFontSize).AsDouble(), 20.0);
    EXPECT_NEAR(Value("h3", piFontSize).AsDouble(), 11.666666666666666, 1e-12);
    EXPECT_EQ(static_cast<double>(DefaultPointSize()), 10.0);
    // Puts the global default size back to 12, since this fixture has no TearDown that would do
    // so.
    Load(12);
}

TEST_F(DefaultSheetTest, LinksWithoutUnderline) {
    Load(12, false);
    // Switching the underline off stores the word "none"; the property is not left unset.
    EXPECT_EQ(Value("::link", piTextDecoration), Variant("none"));
}

TEST_F(DefaultSheetTest, CopiesAreIndependent) {
    Load();
    // "tt", "code" and "kbd" are loaded with the same font. Writing to one entry must not show in
    // the others, which it would if they shared their values.
    styles.FindEntry("tt")->Values[piFontFamily] = Variant("changed");
    EXPECT_EQ(Value("code", piFontFamily), Variant("Lucida Console"));
    EXPECT_EQ(Value("kbd", piFontFamily), Variant("Lucida Console"));
}

TEST_F(DefaultSheetTest, ReloadingStartsFromAnEmptyList) {
    Load();
    // Adds an entry that the built-in sheet does not have, so its absence after the second load
    // proves that the list was emptied and not just overwritten.
    styles.StoreDeclaration("div", "color", "red");
    // The returned text is not needed; the call moves the list's sequence on, so that the last
    // check can tell a restart, whose first text is "10", from a continuation.
    styles.NextSequenceText();
    Load();
    EXPECT_EQ(styles.Count(), DefaultSheetEntryCount);
    EXPECT_FALSE(styles.FindEntry("div"));
    EXPECT_EQ(styles.NextSequenceText(), "10");
}

} // namespace
} // namespace orvane
