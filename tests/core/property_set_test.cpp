/*
 * Tests the set of style values held for one element, from parsing a property to the font built
 * from it. Text enters through SetPropertyByName, which stores a string, a colour or a code under
 * the property's index, and typed getters turn the stored value into layout terms. Values then
 * pass between sets through InheritFrom, RefreshFromParent and ResetToDefault, while SetByRule
 * marks the ones that attributes and refreshes must leave alone. Fonts are resolved from the
 * values on first use and kept until a refresh drops them. The last test takes a set from a STYLE
 * attribute.
 */
#include "core/property_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <string>

#include "../platform/graphics/font_test_support.h"
#include "core/attributes.h"
#include "core/font_info.h"
#include "core/property_stack.h"
#include "platform/graphics/display.h"
#include "platform/graphics/font_engine.h"
#include "platform/graphics/raster_context.h"

namespace orvane {
namespace {

TEST(PropertySetTest, NewSetHasUnsetBoxValuesAndZeroZIndex) {
    TProperties a;
    TProperties b;
    // Serials come from one running counter, so two sets made one after the other differ by
    // exactly 1.
    EXPECT_EQ(b.Serial, a.Serial + 1);
    for (int i = 0; i < PropertyCount; ++i) {
        const Variant& v = a.Values[static_cast<size_t>(i)];
        // There are three kinds of blank: the run from margin-top to left holds UnsetValue,
        // z-index holds the integer 0, and the other slots are empty variants. Code that tests
        // only for an empty variant would take a box value for a set one.
        if (i >= piMarginTop && i <= piLeft)
            EXPECT_EQ(v, Variant(UnsetValue)) << PropertyNames[i];
        else if (i == piZIndex)
            EXPECT_EQ(v, Variant(int32_t{0}));
        else
            EXPECT_TRUE(v.IsEmpty()) << PropertyNames[i];
        EXPECT_FALSE(a.SetByRule[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(a.TextBackground, clNone);
    EXPECT_EQ(a.ZIndexValue(), 0);
}

TEST(PropertySetTest, PropertyNamesLookUpExactly) {
    for (int i = 0; i < PropertyCount; ++i) {
        int found = -1;
        ASSERT_TRUE(LookupPropertyIndex(PropertyNames[i], found)) << PropertyNames[i];
        EXPECT_EQ(found, i);
    }
    int index = -1;
    // The lookup respects case and needs the whole name: "margin" is only the beginning of several
    // names and has no index of its own.
    EXPECT_FALSE(LookupPropertyIndex("Color", index));
    EXPECT_FALSE(LookupPropertyIndex("margin", index));
    EXPECT_FALSE(LookupPropertyIndex("", index));
    EXPECT_STREQ(PropertyNames[piBorderCollapse], "border-collapse");
    EXPECT_STREQ(PropertyNames[piZIndex], "z-index");
    // Pins the size of the table, so adding a property also means revisiting the tests that list
    // indexes by hand.
    EXPECT_EQ(PropertyCount, 57);
}

TEST(PropertySetTest, ChildOfASpanTakesEverythingButBorderStyle) {
    TProperties span;
    span.ElemTag = "span";
    span.SetPropertyByName("margin-top", "10px");
    // The shorthand is spread over the four sides when it is set. The child therefore still gets
    // the solid sides although the shorthand's own slot is held back.
    span.SetPropertyByName("border-style", "solid");
    span.SetPropertyByName("background-color", "red");
    TProperties child;
    child.InheritFrom(span);
    EXPECT_EQ(child.Values[piMarginTop], Variant("10px"));
    EXPECT_EQ(child.Values[piBackgroundColor], Variant(int32_t{0x0000FF}));
    EXPECT_EQ(child.Values[piBorderTopStyle], Variant("solid"));
    EXPECT_TRUE(child.Values[piBorderStyle].IsEmpty());
}

TEST(PropertySetTest, ChildOfADivResetsBoxValuesAndKeepsInheritedOnes) {
    TProperties div;
    div.ElemTag = "div";
    div.SetPropertyByName("margin-top", "10px");
    div.SetPropertyByName("vertical-align", "sub");
    div.SetPropertyByName("z-index", "3");
    div.SetPropertyByName("background-color", "red");
    div.SetPropertyByName("color", "#010203");
    div.SetPropertyByName("display", "none");
    div.TextBackground = 0x123;
    div.Charset = 204;
    div.CodePage = 1251;
    div.ElemTitle = "tip";
    div.EmPixels = 17;
    TProperties child;
    // Set before inheriting, to show that InheritFrom leaves a value alone when it is neither
    // inherited nor in the box range.
    child.SetPropertyByName("display", "block");
    child.InheritFrom(div);
    EXPECT_EQ(child.Values[piMarginTop], Variant(UnsetValue));
    AlignCode code = acNone;
    ASSERT_TRUE(child.VerticalAlign(code));
    EXPECT_EQ(code, acSub);
    EXPECT_EQ(child.ZIndexValue(), 3);
    EXPECT_TRUE(child.Values[piBackgroundColor].IsEmpty());
    // A colour in hex notation carries 0x02 in its top byte, above blue, green and red: #010203
    // becomes 0x02030201. A named colour such as red has 0 there.
    EXPECT_EQ(child.Values[piColor], Variant(int32_t{0x02030201}));
    EXPECT_EQ(child.Values[piDisplay], Variant("block")) << "not inherited: left as it was";
    EXPECT_EQ(child.TextBackground, 0x123);
    EXPECT_EQ(child.Charset, 204);
    EXPECT_EQ(child.CodePage, 1251);
    EXPECT_EQ(child.ElemTitle, "tip");
    EXPECT_EQ(child.EmPixels, 17);
    EXPECT_EQ(child.ExPixels, 8);
}

// Every value, below a span and below any other element: taken from the
// parent, reset to unset (the box values), or left as the child had it.
TEST(PropertySetTest, InheritanceOfEveryValue) {
    // The values that pass to a child of any element other than a span. It is written out by hand
    // so that it checks the inheritance table instead of repeating it.
    const std::set<int> inherited = {
        piFontFamily,    piFontSize,       piFontStyle,  piFontWeight,    piTextAlign,     piTextDecoration,
        piLetterSpacing, piColor,          piVisibility, piLineHeight,    piVerticalAlign, piZIndex,
        piListStyleType, piListStyleImage, piTextIndent, piTextTransform, piWordWrap,      piFontVariant,
    };
    for (const char* parentTag : {"span", "div"}) {
        TProperties parent;
        parent.ElemTag = parentTag;
        TProperties child;
        // Each slot gets a text naming its owner and index, so a failure shows at once whether a
        // value came from the wrong set or the wrong slot.
        for (size_t k = 0; k < parent.Values.size(); ++k) {
            parent.Values[k] = Variant("parent" + std::to_string(k));
            child.Values[k] = Variant("child" + std::to_string(k));
        }
        child.InheritFrom(parent);
        for (int i = 0; i < PropertyCount; ++i) {
            const Variant& v = child.Values[static_cast<size_t>(i)];
            Variant expected("child" + std::to_string(i));
            // Inheritance is tested before the box range, and the order of these branches matters:
            // below a span the box values are copied too, and only below other elements are they
            // reset. What neither branch catches keeps the child's text.
            if (std::string(parentTag) == "span" ? i != piBorderStyle : inherited.count(i) > 0)
                expected = Variant("parent" + std::to_string(i));
            else if (i >= piMarginTop && i <= piLeft)
                expected = Variant(UnsetValue);
            EXPECT_EQ(v, expected) << parentTag << ": " << PropertyNames[i];
        }
    }
}

// The fallback depends on the property. Text turns black (0), a background becomes clNone, and a
// border side keeps the colour it had before the bad one.
TEST(PropertySetTest, StylesWithBadColoursFallBack) {
    TProperties p;
    p.SetPropertyByName("color", "nocolour");
    EXPECT_EQ(p.Values[piColor], Variant(int32_t{0}));
    p.SetPropertyByName("background-color", "nocolour");
    EXPECT_EQ(p.Values[piBackgroundColor], Variant(clNone));
    p.SetPropertyByName("border-top-color", "red");
    p.SetPropertyByName("border-top-color", "nocolour");
    EXPECT_EQ(p.Values[piBorderTopColor], Variant(int32_t{0xFF}));
}

TEST(PropertySetTest, BorderStylesAndColoursReachTheirSides) {
    TProperties p;
    p.SetPropertyByName("border-top-style", "none");
    // A style of "none" is stored but does not count as a border.
    EXPECT_FALSE(p.IsBorderStyleSet());
    p.SetPropertyByName("border-top-style", "dotted");
    EXPECT_TRUE(p.IsBorderStyleSet());
    EXPECT_EQ(p.BorderStyleKind(), 7);
    // The shorthand overwrites what a side had before, here the dotted top.
    p.SetPropertyByName("border-style", "double");
    for (int i = piBorderTopStyle; i <= piBorderLeftStyle; ++i)
        EXPECT_EQ(p.Values[static_cast<size_t>(i)], Variant("double"));
    p.SetPropertyByName("border-color", "#00ff00");
    for (int i = piBorderColor; i <= piBorderColor; ++i)
        EXPECT_EQ(p.Values[static_cast<size_t>(i)], Variant(0x0200FF00));
    for (int i = piBorderTopColor; i <= piBorderLeftColor; ++i)
        EXPECT_EQ(p.Values[static_cast<size_t>(i)], Variant(0x0200FF00));
    TVMarginArray v;
    // Set after the shorthand, the two sides replace "double" for themselves only. GetBoxVariants
    // turns the words into codes: double is 8, groove is 4, and a word it does not know gives 0.
    p.SetPropertyByName("border-left-style", "groove");
    p.SetPropertyByName("border-right-style", "bogus");
    p.GetBoxVariants(v);
    EXPECT_EQ(v[bxBorderTopStyle], Variant(int32_t{8}));
    EXPECT_EQ(v[bxBorderRightStyle], Variant(int32_t{0}));
    EXPECT_EQ(v[bxBorderLeftStyle], Variant(int32_t{4}));
    EXPECT_EQ(v[bxBorderTopColor], Variant(0x0200FF00));
}

// How an unknown word is treated differs by property. Visibility and font-variant keep the earlier
// value, word-wrap falls back to "normal", and text-transform, list-style-type and position end up
// at their neutral kind. An unknown property name is ignored.
TEST(PropertySetTest, KeywordValuesBecomeCodes) {
    TProperties p;
    p.SetPropertyByName("visibility", "hidden");
    EXPECT_EQ(p.VisibilityKind(), visHidden);
    p.SetPropertyByName("visibility", "collapse");
    EXPECT_EQ(p.VisibilityKind(), visHidden) << "an unknown word stores nothing";
    p.SetPropertyByName("visibility", "visible");
    EXPECT_EQ(p.VisibilityKind(), visVisible);
    p.SetPropertyByName("text-transform", "uppercase");
    EXPECT_EQ(p.TextTransformKind(), ttUppercase);
    p.SetPropertyByName("text-transform", "lowercase");
    EXPECT_EQ(p.TextTransformKind(), ttLowercase);
    // Replaces the earlier lowercase with no transformation, unlike the unknown visibility word
    // above, which left the old value standing.
    p.SetPropertyByName("text-transform", "capitalize");
    EXPECT_EQ(p.TextTransformKind(), ttNone);
    p.SetPropertyByName("word-wrap", "anywhere");
    EXPECT_EQ(p.Values[piWordWrap], Variant("normal"));
    p.SetPropertyByName("word-wrap", "break-word");
    EXPECT_EQ(p.Values[piWordWrap], Variant("break-word"));
    p.SetPropertyByName("font-variant", "small-caps");
    p.SetPropertyByName("font-variant", "all-caps");
    EXPECT_EQ(p.FontVariantText(), "small-caps");
    p.SetPropertyByName("unknown-thing", "x");
    p.SetPropertyByName("list-style-type", "lower-roman");
    EXPECT_EQ(p.ListStyleKind(), lsLowerRoman);
    p.SetPropertyByName("list-style-type", "georgian");
    EXPECT_EQ(p.ListStyleKind(), lsBlank);
    p.SetPropertyByName("position", "absolute");
    EXPECT_EQ(p.PositionKind(), posAbsolute);
    p.SetPropertyByName("position", "relative");
    EXPECT_EQ(p.PositionKind(), posRelative);
    // Counts as static even though "relative" was set just before, so the old value does not
    // survive.
    p.SetPropertyByName("position", "fixed");
    EXPECT_EQ(p.PositionKind(), posStatic);
    p.SetPropertyByName("display", "none");
    EXPECT_TRUE(p.IsDisplayNone());
    p.SetPropertyByName("border-collapse", "collapse");
    EXPECT_TRUE(p.IsCollapsedBorders());
}

TEST(PropertySetTest, EveryListStyleKeywordGivesItsKind) {
    // The kinds keep the codes the layout stores: the keyword's position.
    const std::pair<const char*, TListStyle> cases[] = {{"blank", lsBlank},
                                                        {"circle", lsCircle},
                                                        {"decimal", lsDecimal},
                                                        {"disc", lsDisc},
                                                        {"lower-alpha", lsLowerAlpha},
                                                        {"lower-roman", lsLowerRoman},
                                                        {"none", lsNone},
                                                        {"square", lsSquare},
                                                        {"upper-alpha", lsUpperAlpha},
                                                        {"upper-roman", lsUpperRoman}};
    // Makes the build fail when a kind is added without a row here.
    static_assert(std::size(cases) == ListStyleCount);
    int code = 0;
    for (const auto& [text, kind] : cases) {
        TProperties p;
        p.SetPropertyByName("list-style-type", text);
        EXPECT_EQ(p.ListStyleKind(), kind) << text;
        // Ties the enum value to the row number, and the next check ties the name table to the
        // same order. Reordering any of the three breaks the match.
        EXPECT_EQ(int{kind}, code++) << text;
        EXPECT_STREQ(ListStyleNames[kind], text);
    }
    TProperties p;
    // The number 3 equals the code of lsDisc, yet it is not accepted: this getter decodes keywords
    // only.
    p.Values[piListStyleType] = Variant(int32_t{3});
    EXPECT_EQ(p.ListStyleKind(), lsBlank) << "not a string";
}

TEST(PropertySetTest, TextTransformOfAnIntegerThatIsNoCodeIsNone) {
    TProperties p;
    p.AssignFromAttribute(Variant(int32_t{2}), piTextTransform);
    EXPECT_EQ(p.TextTransformKind(), ttLowercase);
    // The number is compared whole. Cut down to a byte, 257 would turn into 1 and could pass for a
    // valid code.
    for (int32_t other : {3, 257, -1}) {
        // A new set is needed for each number, because the first assignment marks the property as
        // set and later attributes would be ignored.
        TProperties q;
        q.AssignFromAttribute(Variant(other), piTextTransform);
        EXPECT_EQ(q.TextTransformKind(), ttNone) << other;
    }
}

TEST(PropertySetTest, ZIndexOfAWordIsZero) {
    TProperties p;
    p.SetPropertyByName("z-index", "auto");
    EXPECT_EQ(p.ZIndexValue(), 0);
    p.SetPropertyByName("z-index", "-4");
    EXPECT_EQ(p.ZIndexValue(), -4);
    p.SetPropertyByName("z-index", "99999999999");
    EXPECT_EQ(p.ZIndexValue(), INT32_MAX) << "clamped, not wrapped";
}

TEST(PropertySetTest, SidesAndBreaks) {
    TProperties p;
    AlignCode code = acJustify;
    // The result tells whether there is a usable value. No value and "center" both give false,
    // while "none" is a real answer: true with acNone.
    EXPECT_FALSE(p.FloatSide(code));
    const std::pair<const char*, AlignCode> floats[] = {
        {"left", acLeft}, {"right", acRight}, {"none", acNone}};
    for (const auto& [text, expected] : floats) {
        p.SetPropertyByName("float", text);
        ASSERT_TRUE(p.FloatSide(code)) << text;
        EXPECT_EQ(code, expected);
    }
    p.SetPropertyByName("float", "center");
    EXPECT_FALSE(p.FloatSide(code));
    TClearSide clear = clrNone;
    const std::pair<const char*, TClearSide> clears[] = {
        {"left", clrLeft}, {"right", clrRight}, {"both", clrBoth}, {"none", clrNone}};
    for (const auto& [text, expected] : clears) {
        p.SetPropertyByName("clear", text);
        ASSERT_TRUE(p.ClearSide(clear)) << text;
        EXPECT_EQ(clear, expected);
    }
    // "top" and "text-top" share one code, so the difference between them is gone after this call.
    const std::pair<const char*, AlignCode> aligns[] = {
        {"top", acTop},       {"text-top", acTop}, {"middle", acMiddle}, {"baseline", acBaseline},
        {"bottom", acBottom}, {"sub", acSub},      {"super", acSuper}};
    for (const auto& [text, expected] : aligns) {
        p.SetPropertyByName("vertical-align", text);
        ASSERT_TRUE(p.VerticalAlign(code)) << text;
        EXPECT_EQ(code, expected);
    }
    // A length is a valid value but not one of the keywords, so there is no code to return and the
    // caller has to treat it separately.
    p.SetPropertyByName("vertical-align", "10px");
    EXPECT_FALSE(p.VerticalAlign(code));
    // Two of the flags start out opposite to the expected result, which proves that the call
    // writes them and does not merely leave them as they were.
    bool before = true, after = true, avoid = false;
    p.SetPropertyByName("page-break-after", "always");
    p.SetPropertyByName("page-break-inside", "avoid");
    p.PageBreakFlags(before, after, avoid);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_TRUE(avoid);
}

// One background-position text with the expected outcome for the horizontal axis (0) and the
// vertical axis (1). Keyword kinds carry no number, so the 0 beside them is only filler and is not
// compared.
struct PlacementCase {
    const char* Text; // nullptr: no value
    BackgroundPosition::TKind Kind0;
    int32_t Value0;
    BackgroundPosition::TKind Kind1;
    int32_t Value1;
};

TEST(PropertySetTest, BackgroundPlacement) {
    using BP = BackgroundPosition;
    // A single word leaves the other axis centred, and so does a single length. Two words are
    // sorted onto their axes whatever their order: "top left" equals "left top", and in "bottom
    // 30%" the percentage goes to the horizontal axis.
    const PlacementCase cases[] = {
        {nullptr, BP::kPixels, 0, BP::kPixels, 0},
        {"", BP::kPixels, 0, BP::kPixels, 0},
        {"center", BP::kCenter, 0, BP::kCenter, 0},
        {"right", BP::kRight, 0, BP::kCenter, 0},
        {"top", BP::kCenter, 0, BP::kTop, 0},
        {"bottom", BP::kCenter, 0, BP::kBottom, 0},
        {"50% 20%", BP::kPercent, 50, BP::kPercent, 20},
        {"10px", BP::kPixels, 10, BP::kCenter, 0},
        {"2em 1ex", BP::kPixels, 20, BP::kPixels, 5},
        {"top left", BP::kLeft, 0, BP::kTop, 0},
        {"left top", BP::kLeft, 0, BP::kTop, 0},
        {"right bottom", BP::kRight, 0, BP::kBottom, 0},
        {"bottom 30%", BP::kPercent, 30, BP::kBottom, 0},
        {"  center   left ", BP::kLeft, 0, BP::kCenter, 0},
    };
    for (const PlacementCase& c : cases) {
        TProperties p;
        if (c.Text) p.SetPropertyByName("background-position", c.Text);
        BackgroundPosition pos[2];
        // The em is 10 and the ex is 5 pixels here, which turns "2em 1ex" into 20 and 5.
        p.BackgroundPlacement(10, 5, pos);
        const char* name = c.Text ? c.Text : "(none)";
        EXPECT_EQ(pos[0].Kind, c.Kind0) << name;
        EXPECT_EQ(pos[1].Kind, c.Kind1) << name;
        // Relies on the order of the kinds: those that carry a number, percent and pixels, come
        // from kPercent on.
        if (c.Kind0 >= BP::kPercent) {
            EXPECT_EQ(pos[0].Value, c.Value0) << name;
        }
        if (c.Kind1 >= BP::kPercent) {
            EXPECT_EQ(pos[1].Value, c.Value1) << name;
        }
        // The defaults when neither repeat nor attachment is set: tiled on both axes and scrolling
        // with the content.
        EXPECT_TRUE(pos[0].Repeat && pos[1].Repeat) << name;
        EXPECT_FALSE(pos[0].Fixed || pos[1].Fixed) << name;
    }
}

TEST(PropertySetTest, BackgroundRepeatAndAttachment) {
    const struct {
        const char* Repeat;
        bool Horizontal;
        bool Vertical;
    } cases[] = {{"repeat-x", true, false},
                 {"repeat-y", false, true},
                 {" no-repeat ", false, false},
                 {"repeat", true, true}};
    for (const auto& c : cases) {
        TProperties p;
        p.SetPropertyByName("background-repeat", c.Repeat);
        p.SetPropertyByName("background-attachment", "fixed");
        BackgroundPosition pos[2];
        p.BackgroundPlacement(10, 5, pos);
        // Repeat is kept per axis, so "repeat-x" clears only the vertical one. The attachment has
        // no direction and is written to both entries. The blanks around "no-repeat" must not
        // spoil the match.
        EXPECT_EQ(pos[0].Repeat, c.Horizontal) << c.Repeat;
        EXPECT_EQ(pos[1].Repeat, c.Vertical) << c.Repeat;
        EXPECT_TRUE(pos[0].Fixed && pos[1].Fixed);
    }
}

TEST(PropertySetTest, BackgroundImage) {
    TProperties p;
    std::string url = "x";
    EXPECT_FALSE(p.BackgroundImageUrl(url));
    p.SetPropertyByName("background-image", "none");
    // "none" counts as a value and gives true with an empty address, which lets a caller remove an
    // image. False means that nothing usable was set, as with no value at all or "inherit".
    EXPECT_TRUE(p.BackgroundImageUrl(url));
    EXPECT_EQ(url, "");
    p.SetPropertyByName("background-image", "url(\"img/a.gif\")");
    EXPECT_TRUE(p.BackgroundImageUrl(url));
    // The url() wrapper and the quotes are both removed.
    EXPECT_EQ(url, "img/a.gif");
    p.SetPropertyByName("background-image", "inherit");
    EXPECT_FALSE(p.BackgroundImageUrl(url));
    p.SetPropertyByName("list-style-image", "url(dot.gif)");
    p.ListStyleImageUrl(url);
    EXPECT_EQ(url, "dot.gif");
}

TEST(PropertySetTest, LineHeightAndTextIndent) {
    TProperties p;
    p.EmPixels = 16;
    p.ExPixels = 8;
    // -1 stands for a normal line height and is returned both for a missing value and for the word
    // "normal".
    EXPECT_EQ(p.LineHeightFor(16), -1);
    // Factors and percentages apply to the argument: 1.5 and 150% of 16 both give 24. The em unit
    // uses EmPixels, which is also 16 here, so "2em" and "2" agree.
    const std::pair<const char*, int32_t> heights[] = {
        {"1.5", 24}, {"20px", 20}, {"normal", -1}, {"150%", 24}, {"2em", 32}, {"2", 32}, {"1.25", 20}};
    for (const auto& [text, expected] : heights) {
        p.SetPropertyByName("line-height", text);
        EXPECT_EQ(p.LineHeightFor(16), expected) << text;
    }
    // A plain factor is read in extended precision: ten times 1.15 is the
    // half 11.5, which rounds to 12 (as a double it would give 11).
    p.SetPropertyByName("line-height", "1.15");
    EXPECT_EQ(p.LineHeightFor(10), 12);
    // 10 * 0.35 = 3.5 rounds to 4, and the surrounding blanks are skipped.
    p.SetPropertyByName("line-height", " 0.35 ");
    EXPECT_EQ(p.LineHeightFor(10), 4);
    // Starts as true so that the next check shows the call clearing it, even when no indent is
    // set.
    bool percent = true;
    EXPECT_EQ(p.TextIndentValue(percent), 0);
    EXPECT_FALSE(percent);
    p.SetPropertyByName("text-indent", "2ex");
    EXPECT_EQ(p.TextIndentValue(percent), 16);
    EXPECT_FALSE(percent);
    // A percentage comes back as the bare number 10 with the flag raised. The caller has to apply
    // it to a width, because none is known here.
    p.SetPropertyByName("text-indent", "10%");
    EXPECT_EQ(p.TextIndentValue(percent), 10);
    EXPECT_TRUE(percent);
}

TEST(PropertySetTest, ExplicitColoursNeedTheirFlag) {
    TProperties p;
    p.SetPropertyByName("background-color", "red");
    p.SetPropertyByName("color", "blue");
    // SetPropertyByName stores the colour without raising SetByRule, so the explicit getters still
    // answer clNone, and TakeBackgroundColor has nothing to take until the flag is set below.
    EXPECT_EQ(p.ExplicitBackgroundColor(), clNone);
    EXPECT_EQ(p.ExplicitTextColor(), clNone);
    p.TakeBackgroundColor();
    EXPECT_EQ(p.TextBackground, clNone);
    p.SetByRule[piBackgroundColor] = true;
    p.SetByRule[piColor] = true;
    EXPECT_EQ(p.ExplicitBackgroundColor(), 0x0000FF);
    // Colours are stored with red in the lowest byte, so blue is 0xFF0000 and red 0x0000FF.
    EXPECT_EQ(p.ExplicitTextColor(), 0xFF0000);
    p.TakeBackgroundColor();
    EXPECT_EQ(p.TextBackground, 0x0000FF);
}

TEST(PropertySetTest, AttributesGiveWayToRules) {
    TProperties p;
    p.Values[piColor] = Variant(int32_t{0x111111});
    p.SetByRule[piColor] = true;
    // An attribute is written only while the flag is clear, and writing raises the flag. A style
    // rule therefore beats an attribute, and of two attributes for one property the earlier one
    // stays.
    p.AssignFromAttribute(Variant(int32_t{0x222222}), piColor);
    EXPECT_EQ(p.Values[piColor], Variant(int32_t{0x111111}));
    p.AssignFromAttribute(Variant("center"), piTextAlign);
    EXPECT_EQ(p.Values[piTextAlign], Variant("center"));
    EXPECT_TRUE(p.SetByRule[piTextAlign]);
    p.AssignFromAttribute(Variant("left"), piTextAlign);
    EXPECT_EQ(p.Values[piTextAlign], Variant("center")) << "the first attribute is now set";
    // Indexes just outside both ends must be ignored. There is nothing to compare here: the calls
    // only have to return.
    p.AssignFromAttribute(Variant("x"), PropertyCount);
    p.AssignFromAttribute(Variant("x"), -1);
}

TEST(PropertySetTest, AttributesReachTheLinkFonts) {
    TProperties p;
    p.LinkFonts = std::make_unique<TFontInfoArray>();
    p.HasLinkFonts = true;
    p.AssignFromAttribute(Variant("Arial"), piFontFamily);
    p.AssignFromAttribute(Variant(18.0), piFontSize);
    p.AssignFromAttribute(Variant(int32_t{0x00FF00}), piColor);
    // Font attributes on a link have to be repeated in the font record of each link state, because
    // those records are separate copies and do not look back at the values.
    for (const ThtFontInfo& info : p.LinkFonts->Ar) {
        EXPECT_EQ(info.FontName, "Arial");
        EXPECT_DOUBLE_EQ(info.SizePoints, 18.0);
        EXPECT_EQ(info.Color, 0x00FF00);
    }
}

TEST(PropertySetTest, CharsetThirtyOneIsLatinTwo) {
    TProperties p;
    p.LinkFonts = std::make_unique<TFontInfoArray>();
    // 31 is an alias: the stored character set becomes 238, but with code page 28592 (ISO 8859-2).
    // Asking for 238 directly gives 1250 instead, so the pair cannot be rebuilt from the character
    // set alone.
    p.SetCharsetAndCodePage(31);
    EXPECT_EQ(p.Charset, 238);
    EXPECT_EQ(p.CodePage, 28592);
    for (const ThtFontInfo& info : p.LinkFonts->Ar) EXPECT_EQ(info.Charset, 238);
}

TEST(PropertySetTest, DefaultCharsetKeepsItselfWithTheWesternCodePage) {
    TProperties p;
    // The code page table holds 0 for this character set, so the setter must supply 1252 itself.
    p.SetCharsetAndCodePage(DEFAULT_CHARSET);
    EXPECT_EQ(p.Charset, DEFAULT_CHARSET);
    EXPECT_EQ(p.CodePage, 1252);
    // UTF-8 is expressed by the code page alone, and the character set goes back to 0.
    p.SetUtf8();
    EXPECT_EQ(p.CodePage, 65001);
    EXPECT_EQ(p.Charset, 0);
}

TEST(PropertySetTest, RealisedCharsetsGiveTheirCodePages) {
    // Western, Greek, Cyrillic and Central European faces are installed
    // wherever the classic metric-compatible fonts are.
    const std::pair<uint8_t, int32_t> cases[] = {{0, 1252}, {161, 1253}, {204, 1251}, {238, 1250}};
    for (const auto& [charset, codePage] : cases) {
        TProperties p;
        // A value that no character set maps to, so a call that left the code page untouched would
        // be noticed.
        p.CodePage = 4242;
        p.SetCharsetAndCodePage(charset);
        EXPECT_EQ(p.Charset, charset);
        EXPECT_EQ(p.CodePage, codePage) << int(charset);
    }
}

TEST(PropertySetTest, CodePageTable) {
    const std::pair<uint8_t, int32_t> rows[] = {
        {0, 1252},   {1, 0},      {2, 0},      {77, 2},     {128, 932},  {129, 949},  {130, 1361},
        {134, 936},  {136, 950},  {255, 1},    {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
        {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}};
    for (const auto& [charset, codePage] : rows) {
        int32_t found = -1;
        ASSERT_TRUE(CodePageOfCharset(charset, found)) << int(charset);
        EXPECT_EQ(found, codePage);
    }
    // A character set without a row returns false and leaves the output as it was, so a caller may
    // preset its own default.
    int32_t found = 77;
    EXPECT_FALSE(CodePageOfCharset(3, found));
    EXPECT_EQ(found, 77);
}

TEST(PropertySetTest, RefreshTakesUnflaggedValuesFromTheNewParent) {
    TProperties oldParent, newParent, entry;
    oldParent.SetPropertyByName("color", "red");
    newParent.SetPropertyByName("color", "blue");
    newParent.SetPropertyByName("margin-top", "3px");
    // The order matters: the entry first takes red from the old parent, then gets a bold weight of
    // its own, and only then builds its font. The refresh can thus show which of these survive.
    entry.InheritFrom(oldParent);
    entry.SetPropertyByName("font-weight", "bold");
    // Raised by hand because setting a property by name does not do it. Without the flag the
    // refresh would replace the weight with the new parent's empty value.
    entry.SetByRule[piFontWeight] = true;
    entry.Values[piFontSize] = Variant(12.0);
    entry.CreateFontCopy();
    ASSERT_TRUE(entry.Font);
    entry.LinkFonts = std::make_unique<TFontInfoArray>();
    entry.HasLinkFonts = true;
    newParent.LinkFonts = std::make_unique<TFontInfoArray>();
    newParent.LinkFonts->Ar[lfHover].Color = 0x4242;
    newParent.HasLinkFonts = true;
    TPropStack stack;
    entry.RefreshFromParent(newParent, nullptr, stack, 0);
    EXPECT_EQ(entry.Values[piColor], Variant(int32_t{0xFF0000}));
    EXPECT_EQ(entry.Values[piMarginTop], Variant("3px")) << "every index, whatever inheritance says";
    EXPECT_EQ(entry.Values[piFontWeight], Variant("bold"));
    // The kept font was built from the old values, so it has to go. The next request builds a new
    // one.
    EXPECT_FALSE(entry.Font);
    EXPECT_EQ(entry.LinkFonts->Ar[lfHover].Color, 0x4242);
}

TEST(PropertySetTest, RefreshDropsLinkFontsOutsideALink) {
    TProperties parent, entry;
    entry.LinkFonts = std::make_unique<TFontInfoArray>();
    entry.HasLinkFonts = true;
    TPropStack stack;
    // The parent has no link fonts, which means that the entry no longer stands inside a link.
    // Both the records and the flag are cleared, since the two have to agree.
    entry.RefreshFromParent(parent, nullptr, stack, 0);
    EXPECT_FALSE(entry.LinkFonts);
    EXPECT_FALSE(entry.HasLinkFonts);
}

// Element fonts.

class FontInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPpi_ = DisplayPixelsPerInch();
        // Font heights follow from points * pixels per inch / 72, so the resolution is fixed at 96
        // to make the expected heights exact, and the earlier one is put back afterwards.
        SetDisplayPixelsPerInch(96);
    }
    void TearDown() override { SetDisplayPixelsPerInch(savedPpi_); }

private:
    int savedPpi_ = 96;
};

TEST_F(FontInfoTest, FamilyResolution) {
    // The names are tried from left to right with blanks and quotes stripped, and a generic name
    // such as "monospace" stands for a fixed face.
    const std::pair<const char*, const char*> cases[] = {
        {"nosuchface, sans-serif", "Arial"},
        {"'Courier New'", "Courier New"},
        {"\"Times New Roman\", serif", "Times New Roman"},
        {"monospace", "Courier New"},
        {" nosuchface ,  Arial", "Arial"},
    };
    for (const auto& [list, face] : cases) {
        std::string result = "unchanged";
        EXPECT_TRUE(ResolveFontFamily(list, result)) << list;
        EXPECT_EQ(result, face) << list;
    }
    // An empty name ends the search, so the installed Arial behind it is never reached. On failure
    // the output must stay untouched, because callers keep their current face that way.
    const char* failing[] = {"nosuchface", "nosuchface,, arial", "", ",arial"};
    for (const char* list : failing) {
        std::string result = "unchanged";
        EXPECT_FALSE(ResolveFontFamily(list, result)) << list;
        EXPECT_EQ(result, "unchanged") << list;
    }
}

// A list from a document may be very long; every name in it is tried in
// turn, up to an empty one.
TEST_F(FontInfoTest, FamilyResolutionOfALongList) {
    std::string unknown;
    for (int i = 0; i < 20000; ++i) unknown += "nosuchface" + std::to_string(i) + ", ";
    std::string result = "unchanged";
    EXPECT_TRUE(ResolveFontFamily(unknown + "'Courier New'", result));
    EXPECT_EQ(result, "Courier New");
    result = "unchanged";
    // The long list already ends in a comma, so this continues with a blank name. The search stops
    // there and Arial is not tried.
    EXPECT_FALSE(ResolveFontFamily(unknown + " , Arial", result));
    EXPECT_FALSE(ResolveFontFamily(unknown + "nosuchface", result));
    EXPECT_EQ(result, "unchanged");
}

// Answers are kept per family list; a face added later must still be found
// by a list asked for before it was there.
TEST_F(FontInfoTest, FamilyResolutionSeesFacesAddedLater) {
    const std::string list = "OrvaneLateFace1, Arial";
    const std::string other = "OrvaneLateFace1";
    // Asking twice covers both paths: the first round works the answer out, and the second may be
    // served from the kept one. Failures are checked in the same way.
    for (int round = 0; round < 2; ++round) {
        std::string result = "unchanged";
        EXPECT_TRUE(ResolveFontFamily(list, result));
        EXPECT_EQ(result, "Arial") << "round " << round;
        result = "unchanged";
        EXPECT_FALSE(ResolveFontFamily(other, result));
        EXPECT_EQ(result, "unchanged");
    }
    const std::string path = font_test::MakeTestFace("OrvaneLateFace1", false);
    ASSERT_FALSE(path.empty());
    // From here on the kept answers for both lists are out of date. The first list must switch
    // from Arial to the new face and the second from failure to success.
    ASSERT_TRUE(AddFontFile(path));
    for (int round = 0; round < 2; ++round) {
        std::string result;
        EXPECT_TRUE(ResolveFontFamily(list, result));
        EXPECT_EQ(result, "OrvaneLateFace1") << "round " << round;
        EXPECT_TRUE(ResolveFontFamily(other, result));
    }
}

// More lists than the answers kept, asked in turn.
TEST_F(FontInfoTest, FamilyResolutionOfManyLists) {
    // Going round the same twenty lists makes later rounds meet answers that were pushed out.
    // Lists with an odd number end in a generic name and succeed, and the even ones fail and must
    // not pick up a neighbour's face.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 20; ++i) {
            std::string result = "unchanged";
            const std::string list = "nosuchface" + std::to_string(i) + (i % 2 ? ", monospace" : "");
            EXPECT_EQ(ResolveFontFamily(list, result), i % 2 == 1) << list;
            EXPECT_EQ(result, i % 2 ? "Courier New" : "unchanged") << list;
        }
}

TEST_F(FontInfoTest, StylesFromWeightStyleAndDecoration) {
    // Bold begins at 600, so 500 stays regular, and "oblique" is treated as italic. The decoration
    // is matched as one word: "underline line-through" together gives neither line.
    const struct {
        const char* Weight;
        const char* Style;
        const char* Decoration;
        TFontStyles Expected;
    } cases[] = {
        {"600", "normal", "none", {fsBold}},
        {"bolder", "italic", "underline", {fsBold, fsItalic, fsUnderline}},
        {"500", "oblique", "line-through", {fsItalic, fsStrikeOut}},
        {"normal", "none", "underline line-through", {}},
        {"900", "", "", {fsBold}},
    };
    for (const auto& c : cases) {
        TProperties p;
        // Written straight into the slots, so the strings reach FillFontInfo as they are, without
        // the parsing that SetPropertyByName does.
        p.Values[piFontWeight] = Variant(c.Weight);
        p.Values[piFontStyle] = Variant(c.Style);
        p.Values[piTextDecoration] = Variant(c.Decoration);
        ThtFontInfo info;
        p.FillFontInfo(info);
        EXPECT_EQ(info.Style, c.Expected) << c.Weight << " " << c.Style << " " << c.Decoration;
    }
}

TEST_F(FontInfoTest, FillFontInfoTakesSizeColourAndFamily) {
    TProperties p;
    p.Values[piFontFamily] = Variant("nosuchface, arial");
    p.Values[piFontSize] = Variant(13.5);
    p.Values[piColor] = Variant(int32_t{0x00AB00});
    p.Values[piLetterSpacing] = Variant("2px");
    p.TextBackground = 0x0F0F0F;
    p.Charset = 204;
    ThtFontInfo info;
    p.FillFontInfo(info);
    // The face keeps the spelling used in the list, although the match with the installed "Arial"
    // ignores case.
    EXPECT_EQ(info.FontName, "arial");
    EXPECT_DOUBLE_EQ(info.SizePoints, 13.5);
    EXPECT_EQ(info.Color, 0x00AB00);
    EXPECT_EQ(info.Background, 0x0F0F0F);
    EXPECT_EQ(info.Charset, 204);
    // The spacing is passed on as text. It can only be turned into pixels once the font is built
    // and its em is known.
    EXPECT_EQ(info.LetterSpacing, Variant("2px"));
}

TEST_F(FontInfoTest, ElementFontIsBuiltOnceAndCopied) {
    TProperties p;
    p.Values[piFontFamily] = Variant("Arial");
    p.Values[piFontSize] = Variant(12.0);
    p.Values[piFontWeight] = Variant("bold");
    p.Values[piColor] = Variant(int32_t{0x0000FF});
    p.Values[piLetterSpacing] = Variant("normal");
    p.TextBackground = 0x00FF00;
    // The first call builds the set's own font, measures it and stores the em and ex sizes in the
    // set. What it returns is a copy that belongs to the caller.
    std::unique_ptr<TMyFont> a = p.CreateFontCopy();
    ASSERT_TRUE(a);
    // 12 points at 96 pixels per inch are 16 pixels. The minus sign asks for the character height
    // without the internal leading.
    EXPECT_EQ(a->Height(), -16);
    EXPECT_EQ(a->Name(), "Arial");
    EXPECT_TRUE(a->Style().Contains(fsBold));
    EXPECT_EQ(a->Color(), 0x0000FF);
    EXPECT_EQ(a->BackgroundColor, 0x00FF00);
    EXPECT_EQ(a->CharExtra, 0);
    EXPECT_GT(p.EmPixels, 8);
    EXPECT_EQ(p.ExPixels, p.EmPixels / 2);
    EXPECT_EQ(a->tmHeight, p.Font->tmHeight);
    EXPECT_GT(a->tmHeight, 0);
    const TMyFont* built = p.Font.get();
    std::unique_ptr<TMyFont> b = p.CreateFontCopy();
    // The second call must reuse the stored font and only copy it again, while the two copies stay
    // separate objects.
    EXPECT_EQ(p.Font.get(), built);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b->Height(), -16);
}

TEST_F(FontInfoTest, LetterSpacingFollowsTheNewEm) {
    TProperties p;
    p.Values[piFontFamily] = Variant("Arial");
    p.Values[piFontSize] = Variant(15.0);
    p.Values[piLetterSpacing] = Variant("0.5em");
    std::unique_ptr<TMyFont> f = p.CreateFontCopy();
    // 15 * 96 / 72 = 20.
    EXPECT_EQ(f->Height(), -20);
    // Half an em, halves to even.
    EXPECT_EQ(f->CharExtra, static_cast<int32_t>(std::nearbyint(p.EmPixels * 0.5)));
    TProperties q;
    q.Values[piFontSize] = Variant(12.0);
    // A number instead of text is taken as pixels without conversion.
    q.Values[piLetterSpacing] = Variant(int32_t{3});
    EXPECT_EQ(q.CreateFontCopy()->CharExtra, 3);
}

TEST_F(FontInfoTest, HugeFontSizesAreBounded) {
    TProperties p;
    // Far beyond the range of a 32-bit integer, so the size has to be limited before it is
    // converted to a height.
    p.Values[piFontSize] = Variant(1e30);
    std::unique_ptr<TMyFont> f = p.CreateFontCopy();
    EXPECT_GE(f->Height(), -8192);
    EXPECT_LE(f->Height(), 8192);
}

TEST_F(FontInfoTest, CopyOfAMyFontCarriesTheAddedFields) {
    TMyFont a;
    a.BackgroundColor = 7;
    a.CharExtra = 3;
    a.tmHeight = 19;
    a.SetName("Arial");
    TMyFont b;
    b.Assign(a);
    EXPECT_EQ(b.BackgroundColor, 7);
    EXPECT_EQ(b.CharExtra, 3);
    EXPECT_EQ(b.tmHeight, 19);
    EXPECT_EQ(b.Name(), "Arial");
    TFont plain;
    plain.SetName("Courier New");
    // The source has the base type, so the name is copied while background, spacing and measured
    // height keep the values taken from the first assignment.
    b.Assign(plain);
    EXPECT_EQ(b.CharExtra, 3) << "a plain font has no added fields to copy";
    EXPECT_EQ(b.Name(), "Courier New");
}

// The line breaker and painter select fonts this way: the font and its
// letter spacing both reach the context.
TEST_F(FontInfoTest, SelectIntoSetsFontAndCharacterExtra) {
    PixelBuffer pixels(4, 4);
    RasterContext dc(&pixels);
    TMyFont font;
    font.SetName("Arial");
    font.SetHeight(-16);
    font.CharExtra = 3;
    font.SelectInto(dc);
    EXPECT_EQ(dc.GetTextCharacterExtra(), 3);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_FONT), font.Handle());
    // Zero has to be written to the context as well. If it were skipped as a default, the next
    // text would be drawn with the spacing of the font selected before.
    font.CharExtra = 0;
    font.SelectInto(dc);
    EXPECT_EQ(dc.GetTextCharacterExtra(), 0) << "a font without spacing clears the previous one";
}

TEST_F(FontInfoTest, LinkFontsCopyIntoATextRunsArray) {
    TProperties link;
    link.LinkFonts = std::make_unique<TFontInfoArray>();
    // Each state gets different values in each field, with bold on the odd ones, so a field copied
    // from the wrong state would show.
    for (int state = 0; state < 4; ++state) {
        ThtFontInfo& info = link.LinkFonts->Ar[state];
        info.FontName = "Face" + std::to_string(state);
        info.SizePoints = 10 + state;
        info.Color = 0x100 + state;
        info.Background = 0x200 + state;
        info.Charset = static_cast<uint8_t>(state);
        info.LetterSpacing = Variant(int32_t{state});
        if (state % 2) info.Style.Include(fsBold);
    }
    TFontInfoArray target;
    target.Ar[0].FontName = "old";
    link.CopyFontInfosTo(target);
    for (int state = 0; state < 4; ++state) {
        const ThtFontInfo& info = target.Ar[state];
        EXPECT_EQ(info.FontName, "Face" + std::to_string(state));
        EXPECT_EQ(info.SizePoints, 10 + state);
        EXPECT_EQ(info.Color, 0x100 + state);
        EXPECT_EQ(info.Background, 0x200 + state);
        EXPECT_EQ(info.Charset, state);
        EXPECT_EQ(info.LetterSpacing, Variant(int32_t{state}));
        EXPECT_EQ(info.Style.Contains(fsBold), state % 2 == 1);
    }
    link.LinkFonts->Ar[1].FontName = "changed";
    EXPECT_EQ(target.Ar[1].FontName, "Face1") << "an independent copy";

    // A set without link fonts leaves the target as it is and does not blank it, so a caller has
    // to clear an array it wants empty.
    TProperties plain;
    plain.CopyFontInfosTo(target);
    EXPECT_EQ(target.Ar[0].FontName, "Face0") << "no link fonts: the target stays";
}

// The bottom entry of the reader's stack: the default entry's values and
// character set, under the tag "default".
TEST(PropertySetTest, ResetToDefaultTakesValuesAndCharset) {
    TProperties entry;
    entry.SetPropertyByName("font-family", "arial");
    entry.SetPropertyByName("margin-top", "3px");
    // Stored directly, without its code page. The root ends up with 238 and 28592, which shows
    // that the reset passes the number through the character set mapping instead of copying the
    // field.
    entry.Charset = 31;
    entry.ElemTag = "::whatever";
    TProperties root;
    root.SetPropertyByName("color", "red");
    // Even a value marked as set by a rule is replaced, unlike in a refresh from a parent.
    root.SetByRule[piColor] = true;
    root.ResetToDefault(entry);
    EXPECT_EQ(root.ElemTag, "default");
    EXPECT_EQ(root.Values[piFontFamily], Variant(std::string("arial")));
    EXPECT_EQ(root.Values[piMarginTop], Variant(std::string("3px")));
    EXPECT_TRUE(root.Values[piColor].IsEmpty()) << "every value comes from the entry";
    EXPECT_EQ(root.Charset, 238);
    EXPECT_EQ(root.CodePage, 28592);
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

TEST(AttributeStyleTest, StyleAttributeGivesASharedSet) {
    TAttributeList attributes;
    // Without a STYLE attribute there is no set at all, so callers have to expect null.
    EXPECT_EQ(attributes.StyleProperties(), nullptr);
    // Property names and colour names are recognised in mixed case here, although the plain index
    // lookup respects case.
    attributes.Add(std::make_unique<TAttribute>(symStyle, 0, "STYLE", "Color: Red; margin-left: 2px"));
    std::shared_ptr<TProperties> first = attributes.StyleProperties();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Values[piColor], Variant(int32_t{0x0000FF}));
    EXPECT_EQ(first->Values[piMarginLeft], Variant("2px"));
    EXPECT_FALSE(first->SetByRule[piColor]) << "flags are set when the cascade merges it";
    // The list gives up its own hold on the set, but the pointer taken above shares ownership. The
    // next STYLE attribute must therefore create a new set and not write into the old one.
    attributes.ClearAll();
    attributes.Add(std::make_unique<TAttribute>(symStyle, 0, "style", "color: nocolour"));
    std::shared_ptr<TProperties> second = attributes.StyleProperties();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->Values[piColor], Variant(int32_t{0}));
    EXPECT_EQ(first->Values[piColor], Variant(int32_t{0x0000FF}))
        << "the earlier set lives on with its holder";
    attributes.ClearAll();
    EXPECT_EQ(attributes.StyleProperties(), nullptr);
}

} // namespace
} // namespace orvane
