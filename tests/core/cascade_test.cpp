// The cascade against a small property stack: rule order, pseudo-classes,
// descendant rules, the STYLE attribute, presentation attributes and the
// fonts of the four link states.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/default_style_sheet.h"
#include "core/font_info.h"
#include "core/property_set.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"
#include "platform/graphics/display.h"

namespace orvane {
namespace {

constexpr TColor kText = 0x000001;
constexpr TColor kLink = 0x0000AA;
constexpr TColor kVisited = 0x00BB00;
constexpr TColor kHover = 0xCC0000;

// The key the CSS reader makes for a selector: the subject, the number of
// ancestors and a sequence number, then the ancestors nearest first.
std::string KeyFor(TStyleList& styles, const std::string& selector) {
    std::istringstream in(selector);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() == 1) return words[0];
    std::string key = words.back() + " " + std::to_string(words.size() - 1) + styles.NextSequenceText();
    for (size_t i = words.size() - 1; i-- > 0;) key += words[i] + " ";
    return key;
}

class CascadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPpi_ = DisplayPixelsPerInch();
        SetDisplayPixelsPerInch(96);
        LoadSheet(true);
    }
    void TearDown() override { SetDisplayPixelsPerInch(savedPpi_); }

    // withDefaults false: an empty sheet, so only the rules a test adds count.
    void LoadSheet(bool withDefaults) {
        TDefaultSheetSettings s;
        s.FontName = "Arial";
        s.TextColor = kText;
        s.LinkColor = kLink;
        s.VisitedColor = kVisited;
        s.HoverColor = kHover;
        LoadDefaultSheet(styles, s);
        if (!withDefaults) {
            auto root = std::make_unique<TProperties>();
            root->CopyAll(*styles.DefaultEntry());
            styles.Clear();
            stack.ClearAndFree();
            root->ElemTag = "default";
            stack.Add(std::move(root));
            return;
        }
        stack.StartWith(&styles);
    }

    TProperties& Push(const std::string& tag, const std::string& cls = "", const std::string& id = "",
                      const std::string& pseudo = "", const std::string& title = "",
                      std::shared_ptr<TProperties> style = nullptr) {
        stack.PushProperties(&styles, tag, cls, id, pseudo, title, style);
        return *stack.TopItem();
    }

    void Rule(const std::string& selector, const std::string& name, const std::string& value) {
        styles.StoreDeclaration(KeyFor(styles, selector), name, value);
    }

    static TColor ColorOf(const TProperties& p) { return p.Values[piColor].AsInteger(); }

    TStyleList styles;
    TPropStack stack;

private:
    int savedPpi_ = 96;
};

// For every pair of rule kinds, the later one in the cascade order wins,
// whatever order the rules were stored in.
TEST_F(CascadeTest, FixedOrderOfSelectorKinds) {
    const std::vector<std::string> order = {
        "a",   ":link", ".c",      "a.c",      "a:link", ".c:link",   "a.c:link",   "#i",
        "a#i", ".c#i",  "#i:link", "a#i:link", "a.c#i",  ".c#i:link", "a.c#i:link", "div a",
    };
    for (size_t first = 0; first < order.size(); ++first) {
        for (size_t second = first + 1; second < order.size(); ++second) {
            LoadSheet(false);
            Push("div");
            Rule(order[second], "color", "#000002");
            Rule(order[first], "color", "#000001");
            const TProperties& a = Push("a", "c", "i", "link");
            EXPECT_EQ(ColorOf(a), 0x02020000) << order[first] << " before " << order[second];
        }
    }
}

TEST_F(CascadeTest, BuiltInLinkEntryComesFirst) {
    Rule(".c", "text-decoration", "none");
    const TProperties& a = Push("a", "c", "", "link");
    EXPECT_EQ(a.Values[piTextDecoration], Variant("none")) << "the class rule comes after ::link";
    EXPECT_EQ(ColorOf(a), kLink | PaletteRelative);
    const TProperties& plain = Push("a");
    EXPECT_EQ(ColorOf(plain), kLink | PaletteRelative) << "inherited from the link around it";
    stack.PopTopProperties();
    stack.PopTopProperties();
    EXPECT_EQ(ColorOf(Push("a")), kText) << "an A without HREF is no link";
}

TEST_F(CascadeTest, ParagraphWithClassAndIdGetsEveryKindInOrder) {
    const char* order[] = {"p", ".note", "p.note", "#x", "div p"};
    for (size_t first = 0; first < 5; ++first)
        for (size_t second = first + 1; second < 5; ++second) {
            LoadSheet(false);
            Push("div");
            Rule(order[second], "color", "#000002");
            Rule(order[first], "color", "#000001");
            EXPECT_EQ(ColorOf(Push("p", "note", "x")), 0x02020000)
                << order[first] << " before " << order[second];
        }
    // The STYLE attribute wins over all of them.
    LoadSheet(false);
    Push("div");
    for (const char* selector : order) Rule(selector, "color", "#000001");
    auto inline_ = std::make_shared<TProperties>();
    inline_->SetPropertyByName("color", "#000003");
    EXPECT_EQ(ColorOf(Push("p", "note", "x", "", "", inline_)), 0x02030000);
}

TEST_F(CascadeTest, HoverAndVisitedStatesSkipThePlainRules) {
    Rule("a", "font-weight", "bold");
    Rule(".c", "font-style", "italic");
    Rule("a.c", "letter-spacing", "2px");
    Rule("a:hover", "text-align", "right");
    const TProperties& hover = Push("a", "c", "", "hover");
    EXPECT_TRUE(hover.Values[piFontWeight] == Variant("normal"));
    EXPECT_FALSE(hover.SetByRule[piFontStyle]);
    EXPECT_FALSE(hover.SetByRule[piLetterSpacing]);
    EXPECT_EQ(hover.Values[piTextAlign], Variant("right"));
    EXPECT_EQ(ColorOf(hover), kHover | PaletteRelative) << "the built-in ::hover entry";
    const TProperties& focus = Push("a", "c", "", "focus");
    EXPECT_EQ(focus.Values[piFontWeight], Variant("bold")) << "other pseudo-classes keep the plain rules";
}

TEST_F(CascadeTest, DescendantRuleMatchesAGrandchild) {
    Rule("div p", "color", "red");
    Push("div");
    Push("span");
    EXPECT_EQ(ColorOf(Push("p")), 0x0000FF);
    stack.PopTopProperties();
    stack.PopTopProperties();
    stack.PopTopProperties();
    EXPECT_EQ(ColorOf(Push("p")), kText);
}

TEST_F(CascadeTest, TheRootIsNoAncestor) {
    Rule("default p", "color", "red");
    Rule("div p", "margin-left", "7px");
    stack.ItemAt(0)->ElemTag = "div";
    const TProperties& p = Push("p");
    EXPECT_EQ(ColorOf(p), kText);
    EXPECT_FALSE(p.SetByRule[piMarginLeft]);
}

TEST_F(CascadeTest, DescendantRulesNeedEveryAncestorInOrder) {
    Rule("ul li a", "color", "red");
    Rule("li ul a", "margin-left", "9px");
    Rule(".menu a", "letter-spacing", "1px");
    Rule("#top p", "color", "red"); // no p here: must not disturb the a rules
    Push("ul");
    Push("li", "menu");
    const TProperties& a = Push("a");
    EXPECT_EQ(ColorOf(a), 0x0000FF);
    EXPECT_FALSE(a.SetByRule[piMarginLeft]);
    EXPECT_EQ(a.Values[piLetterSpacing], Variant("1px"));
}

TEST_F(CascadeTest, DescendantRulesWithClassAndPseudoSubjects) {
    Rule("div .x", "color", "red");
    Rule("div :visited", "margin-left", "4px");
    Push("div");
    const TProperties& p = Push("p", "x", "", "visited");
    EXPECT_EQ(ColorOf(p), 0x0000FF);
    EXPECT_EQ(p.Values[piMarginLeft], Variant("4px"));
}

// "12 p": the ancestor part is all digits and goes with the count and
// sequence number; the rule must not turn into "p anywhere".
TEST_F(CascadeTest, AllDigitAncestorNeverMatches) {
    Rule("12 p", "color", "red");
    Push("div");
    EXPECT_EQ(ColorOf(Push("p")), kText);
}

TEST_F(CascadeTest, LaterDescendantRuleWinsPastTheHundredthSequenceNumber) {
    Push("div");
    for (int i = 1; i <= 120; ++i) {
        Rule("div p", "color", "rgb(" + std::to_string(i) + ",0,0)");
        EXPECT_EQ(ColorOf(Push("p")), 0x02000000 + i) << "after rule " << i;
        stack.PopTopProperties();
    }
}

TEST_F(CascadeTest, IdWithAClassInsideMatchesNoPlainId) {
    styles.StoreDeclaration("p#i.c", "color", "red");
    EXPECT_EQ(ColorOf(Push("p", "c", "i")), kText);
    EXPECT_EQ(ColorOf(Push("p", "", "i.c")), 0x0000FF);
}

TEST_F(CascadeTest, FontSizesBecomePoints) {
    Rule("div", "font-size", "10pt");
    Rule("p", "font-size", "2em");
    Rule("span", "font-size", "larger");
    Push("div");
    EXPECT_EQ(stack.TopItem()->Values[piFontSize], Variant(10.0));
    const TProperties& p = Push("p");
    EXPECT_DOUBLE_EQ(p.Values[piFontSize].AsDouble(), 20.0);
    EXPECT_DOUBLE_EQ(Push("span").Values[piFontSize].AsDouble(), 25.0);
    LoadSheet(true);
    EXPECT_DOUBLE_EQ(Push("h1").Values[piFontSize].AsDouble(), 24.0);
    EXPECT_DOUBLE_EQ(Push("small").Values[piFontSize].AsDouble(), 18.0);
}

TEST_F(CascadeTest, FlagsMarkWhatRulesSet) {
    Rule("p", "margin-top", "2px");
    const TProperties& p = Push("p");
    EXPECT_TRUE(p.SetByRule[piMarginTop]);
    EXPECT_TRUE(p.SetByRule[piMarginBottom]) << "the built-in paragraph margin";
    EXPECT_FALSE(p.SetByRule[piMarginLeft]);
    EXPECT_FALSE(p.SetByRule[piColor]) << "inherited, not set";
}

TEST_F(CascadeTest, PresentationAttributesOnlyWhereNothingElseSetTheValue) {
    Rule("p", "color", "red");
    auto inline_ = std::make_shared<TProperties>();
    inline_->SetPropertyByName("text-align", "right");
    TProperties& p = Push("p", "", "", "", "", inline_);
    p.AssignFromAttribute(Variant(int32_t{0x123456}), piColor);
    p.AssignFromAttribute(Variant("center"), piTextAlign);
    p.AssignFromAttribute(Variant(int32_t{0x654321}), piBackgroundColor);
    EXPECT_EQ(ColorOf(p), 0x0000FF);
    EXPECT_EQ(p.Values[piTextAlign], Variant("right"));
    EXPECT_EQ(p.Values[piBackgroundColor], Variant(int32_t{0x654321}));
    TProperties& child = Push("span");
    child.AssignFromAttribute(Variant(int32_t{0x123456}), piColor);
    EXPECT_EQ(ColorOf(child), 0x123456) << "the parent's rule does not guard the child";
}

TEST_F(CascadeTest, TitleIsInheritedUnlessGiven) {
    Push("div", "", "", "", "outer");
    EXPECT_EQ(Push("p").ElemTitle, "outer");
    EXPECT_EQ(Push("span", "", "", "", "inner").ElemTitle, "inner");
}

TEST_F(CascadeTest, EntryRemembersWhatItWasPushedAs) {
    auto inline_ = std::make_shared<TProperties>();
    const TProperties& p = Push("p", "c", "i", "hover", "", inline_);
    EXPECT_EQ(p.ElemTag, "p");
    EXPECT_EQ(p.ElemClass, "c");
    EXPECT_EQ(p.ElemId, "i");
    EXPECT_EQ(p.ElemPseudo, "hover");
    EXPECT_EQ(p.InlineStyle, inline_);
}

TEST_F(CascadeTest, LinkFontsOfTheFourStates) {
    Rule("a:hover", "font-weight", "bold");
    Rule("a:visited", "font-style", "italic");
    const int before = stack.Count();
    const TProperties& a = Push("a", "", "", "link");
    EXPECT_EQ(stack.Count(), before + 1) << "the state entries are gone again";
    ASSERT_TRUE(a.HasLinkFonts);
    ASSERT_TRUE(a.LinkFonts);
    const auto& ar = a.LinkFonts->Ar;
    EXPECT_EQ(ar[lfLink].Color, kLink | PaletteRelative);
    EXPECT_EQ(ar[lfVisited].Color, kVisited | PaletteRelative);
    EXPECT_EQ(ar[lfHover].Color, kHover | PaletteRelative);
    EXPECT_EQ(ar[lfVisitedHover].Color, kHover | PaletteRelative);
    EXPECT_EQ(ar[lfLink].Style, (TFontStyles{fsUnderline}));
    EXPECT_EQ(ar[lfVisited].Style, (TFontStyles{fsUnderline, fsItalic}));
    EXPECT_EQ(ar[lfHover].Style, (TFontStyles{fsUnderline, fsBold}));
    EXPECT_EQ(ar[lfVisitedHover].Style, (TFontStyles{fsUnderline, fsItalic, fsBold}));
    for (const ThtFontInfo& info : ar) {
        EXPECT_EQ(info.FontName, "Arial");
        EXPECT_DOUBLE_EQ(info.SizePoints, 12.0);
    }
}

TEST_F(CascadeTest, StateBackgroundsReachTheLinkFonts) {
    Rule("a:hover", "background-color", "yellow");
    const TProperties& a = Push("a", "", "", "link");
    EXPECT_EQ(a.LinkFonts->Ar[lfLink].Background, clNone);
    EXPECT_EQ(a.LinkFonts->Ar[lfHover].Background, 0x00FFFF);
    EXPECT_EQ(a.LinkFonts->Ar[lfVisitedHover].Background, 0x00FFFF);
}

TEST_F(CascadeTest, RulesInsideALinkUpdateItsFonts) {
    Rule("b", "font-size", "20pt");
    Rule("b", "color", "red");
    Rule("b", "text-decoration", "none");
    Push("a", "", "", "link");
    const TProperties& b = Push("b");
    ASSERT_TRUE(b.HasLinkFonts);
    for (const ThtFontInfo& info : b.LinkFonts->Ar) {
        EXPECT_DOUBLE_EQ(info.SizePoints, 20.0);
        EXPECT_EQ(info.Color, 0x0000FF);
        EXPECT_FALSE(info.Style.Contains(fsUnderline));
        EXPECT_TRUE(info.Style.Contains(fsBold)) << "the built-in b rule";
    }
}

// Heading sizes of the built-in sheet are numbers of points; inside a link
// they must stay points (an h1 in a link prints at 24 points, not 18).
TEST_F(CascadeTest, NumericSizesInsideALinkArePoints) {
    Push("a", "", "", "link");
    const TProperties& h1 = Push("h1");
    EXPECT_DOUBLE_EQ(h1.Values[piFontSize].AsDouble(), 24.0);
    for (const ThtFontInfo& info : h1.LinkFonts->Ar) EXPECT_DOUBLE_EQ(info.SizePoints, 24.0);
    const TProperties& pre = Push("pre");
    for (const ThtFontInfo& info : pre.LinkFonts->Ar) EXPECT_DOUBLE_EQ(info.SizePoints, 10.0);
}

TEST_F(CascadeTest, InlineStyleStaysAliveForTheLinkFonts) {
    auto inline_ = std::make_shared<TProperties>();
    inline_->SetPropertyByName("color", "#0000aa");
    Push("div");
    Push("i");
    Push("a", "", "", "link", "", inline_);
    Push("b");
    inline_.reset(); // the attribute list has moved on to the next tag
    stack.PopPropertiesFor(&styles, "i");
    const TProperties& a = *stack.ItemAt(2);
    ASSERT_EQ(a.ElemTag, "a");
    ASSERT_TRUE(a.InlineStyle);
    for (const ThtFontInfo& info : a.LinkFonts->Ar) EXPECT_EQ(info.Color, 0x02AA0000);
}

// The state entries are computed with the link's own ancestors, also while
// a refresh has them in the middle of the stack below the link's
// descendants.
TEST_F(CascadeTest, LinkStatesSeeOnlyTheLinksAncestors) {
    Rule("b a:visited", "color", "green");
    Rule("i a:visited", "color", "red");
    Rule("div a:visited", "font-weight", "bold");
    Push("div");
    Push("i");
    Push("a", "", "", "link");
    Push("b");
    Push("em");
    const int count = stack.Count();
    {
        const auto& ar = stack.ItemAt(3)->LinkFonts->Ar;
        EXPECT_EQ(ar[lfVisited].Color, 0x0000FF) << "i is an ancestor";
        EXPECT_TRUE(ar[lfVisited].Style.Contains(fsBold));
        EXPECT_EQ(ar[lfLink].Color, kLink | PaletteRelative);
    }
    stack.PopPropertiesFor(&styles, "i");
    ASSERT_EQ(stack.Count(), count - 1);
    const TProperties& a = *stack.ItemAt(2);
    ASSERT_EQ(a.ElemTag, "a");
    const auto& ar = a.LinkFonts->Ar;
    EXPECT_EQ(ar[lfVisited].Color, kVisited | PaletteRelative) << "neither i (gone) nor b (a descendant)";
    EXPECT_TRUE(ar[lfVisited].Style.Contains(fsBold)) << "div is still an ancestor";
    EXPECT_EQ(stack.ItemAt(3)->ElemTag, "b");
    EXPECT_EQ(stack.ItemAt(4)->ElemTag, "em");
    EXPECT_EQ(stack.ItemAt(4)->LinkFonts->Ar[lfVisited].Color, kVisited | PaletteRelative)
        << "the link's descendants take its refreshed fonts";
}

TEST_F(CascadeTest, ParagraphInsidePreLosesItsTopMargin) {
    Push("pre");
    const TProperties& p = Push("p");
    EXPECT_EQ(p.Values[piMarginTop], Variant(int32_t{0}));
    EXPECT_EQ(p.Values[piMarginBottom], Variant(ParagraphMarginValue));
}

TEST_F(CascadeTest, NoStyleListMeansInheritanceOnly) {
    TPropStack own;
    own.StartWith(nullptr);
    own.PushProperties(nullptr, "p", "", "", "link", "", nullptr);
    EXPECT_EQ(own.Count(), 2);
    EXPECT_TRUE(own.TopItem()->HasLinkFonts);
    EXPECT_EQ(own.TopItem()->ElemTag, "p");
}

// What the cascade finds for an element's tag, class, ID and pseudo-class is
// kept for the next element with the same four: each of these must still
// get its own rules, in the first round and when every plan is made.
TEST_F(CascadeTest, ElementKeysThatDifferInOneFieldKeepTheirOwnRules) {
    LoadSheet(false);
    Rule("p", "color", "rgb(1,0,0)");
    Rule("ab", "color", "rgb(2,0,0)");
    Rule(".b", "color", "rgb(3,0,0)");
    Rule("#b", "color", "rgb(4,0,0)");
    Rule(":b", "color", "rgb(5,0,0)");
    Rule("p.b", "color", "rgb(6,0,0)");
    Rule("p#b", "color", "rgb(7,0,0)");
    struct Case {
        const char* Tag;
        const char* Class;
        const char* Id;
        const char* Pseudo;
        int Red; // 0: no rule
    };
    const Case cases[] = {
        {"p", "", "", "", 1},  {"ab", "", "", "", 2}, {"a", "b", "", "", 3}, {"a", "", "b", "", 4},
        {"a", "", "", "b", 5}, {"p", "b", "", "", 6}, {"p", "", "b", "", 7}, {"a", "", "", "", 0},
        {"b", "", "", "", 0},  {"a", "", "", "", 0},  {"p", "", "", "", 1},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            const TColor expected = c.Red ? 0x02000000 + c.Red : kText;
            EXPECT_EQ(ColorOf(Push(c.Tag, c.Class, c.Id, c.Pseudo)), expected)
                << "round " << round << ": " << c.Tag << " class " << c.Class << " id " << c.Id << " pseudo "
                << c.Pseudo;
            stack.PopTopProperties();
        }
}

// Element keys too long to keep are planned at each push; the plan of one
// must not leak into the next element's.
TEST_F(CascadeTest, HugeClassTextsStillGetTheirRules) {
    LoadSheet(false);
    const std::string huge(5000, 'k');
    Rule("." + huge, "color", "rgb(1,0,0)");
    Rule("div ." + huge, "color", "rgb(2,0,0)");
    Rule(".k", "color", "rgb(3,0,0)");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ColorOf(Push("p", huge)), TColor{0x02000001}) << "round " << round;
        stack.PopTopProperties();
        Push("div");
        EXPECT_EQ(ColorOf(Push("p", huge)), TColor{0x02000002}) << "round " << round;
        stack.PopTopProperties();
        EXPECT_EQ(ColorOf(Push("p", "k")), TColor{0x02000003}) << "round " << round;
        stack.PopTopProperties();
        stack.PopTopProperties();
    }
}

// An ID matched only in an ancestor part changes no element's plan: elements
// with IDs of their own share the plan of one without, and still get the
// rule below the ID and not elsewhere. An ID in a subject keeps plans apart.
TEST_F(CascadeTest, OnlySubjectIdsKeepElementsPlansApart) {
    LoadSheet(false);
    Rule("#nav a", "color", "rgb(1,0,0)");
    Push("div", "", "nav");
    EXPECT_EQ(ColorOf(Push("a", "", "one")), TColor{0x02000001});
    stack.PopTopProperties();
    stack.PopTopProperties();
    Push("div", "", "other");
    EXPECT_NE(ColorOf(Push("a", "", "two")), TColor{0x02000001});
    stack.PopTopProperties();
    stack.PopTopProperties();
    EXPECT_EQ(&styles.CascadePlanFor("a", "", "one", ""), &styles.CascadePlanFor("a", "", "two", ""));
    Rule("a#one", "color", "rgb(2,0,0)");
    EXPECT_NE(&styles.CascadePlanFor("a", "", "one", ""), &styles.CascadePlanFor("a", "", "two", ""));
    EXPECT_EQ(ColorOf(Push("a", "", "one")), TColor{0x02000002});
}

// A sheet of more descendant rules than the kept plans may hold in all: the
// plans are not kept, and every element still gets the rules its ancestors
// and classes call for.
TEST_F(CascadeTest, APlanOfMoreCandidatesThanTheMemoHoldsStillApplies) {
    LoadSheet(false);
    styles.BeginBulkStore();
    for (int i = 0; i < 17000; ++i) Rule("div.c" + std::to_string(i) + " p", "margin-left", "1px");
    styles.EndBulkStore();
    Rule("div.c16999 p", "color", "rgb(3,0,0)");
    Rule("div.c12 p", "color", "rgb(4,0,0)");
    for (int round = 0; round < 2; ++round) {
        for (const auto& [cls, colour] : {std::pair{"c16999", 0x02000003}, std::pair{"c12", 0x02000004}}) {
            Push("div", cls);
            EXPECT_EQ(ColorOf(Push("p", std::to_string(round))), TColor{colour}) << cls << " round " << round;
            stack.PopTopProperties();
            stack.PopTopProperties();
        }
    }
}

// The list finds the first key equal ignoring case, then takes those after
// it that are equal exactly; a descendant key must begin with the class as
// written.
TEST_F(CascadeTest, KeysDifferingOnlyInCaseFollowTheListsComparison) {
    LoadSheet(false);
    auto lower = std::make_unique<TProperties>();
    lower->Values[piColor] = Variant(int32_t{0x02000001});
    styles.AddEntry(".note", std::move(lower));
    auto upper = std::make_unique<TProperties>();
    upper->Values[piColor] = Variant(int32_t{0x02000002});
    styles.AddEntry(".NOTE", std::move(upper)); // goes before its equal
    Rule("div .x", "margin-left", "3px");
    Push("div");
    struct Case {
        const char* Class;
        TColor Color;
        bool DescendantRule;
    };
    const Case cases[] = {
        {"note", 0x02000001, false}, {"NOTE", 0x02000002, false}, {"Note", 0x02000002, false},
        {"x", kText, true},          {"X", kText, false},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            const TProperties& p = Push("p", c.Class);
            EXPECT_EQ(ColorOf(p), c.Color) << "round " << round << ": " << c.Class;
            EXPECT_EQ(p.SetByRule[piMarginLeft], c.DescendantRule) << "round " << round << ": " << c.Class;
            stack.PopTopProperties();
        }
}

// Changes to the sheet between two elements of the same kind reach the
// second: new keys, new values of a listed key, entries replaced, deleted or
// all cleared.
TEST_F(CascadeTest, SheetChangedBetweenTwoElementsReachesTheSecond) {
    LoadSheet(false);
    Push("div");
    auto deleteDescendantRules = [this] {
        for (int i = styles.Count(); i-- > 0;)
            if (styles.Strings(i).find(' ') != std::string::npos) styles.Delete(i);
    };
    auto replaceClassRule = [this] {
        auto* entry = new TProperties();
        entry->Values[piColor] = Variant(int32_t{0x02000006});
        styles.SetObjects(styles.IndexOf(".c"), entry);
    };
    struct Step {
        const char* Name;
        std::function<void()> Change;
        TColor Color;
    };
    const Step steps[] = {
        {"no rules yet", [] {}, kText},
        {"a new key", [this] { Rule("p", "color", "rgb(1,0,0)"); }, 0x02000001},
        {"a new value of a listed key", [this] { Rule("p", "color", "rgb(2,0,0)"); }, 0x02000002},
        {"a class rule", [this] { Rule(".c", "color", "rgb(3,0,0)"); }, 0x02000003},
        {"a descendant rule", [this] { Rule("div p", "color", "rgb(4,0,0)"); }, 0x02000004},
        {"a later descendant rule", [this] { Rule("div .c", "color", "rgb(5,0,0)"); }, 0x02000005},
        {"descendant rules deleted", deleteDescendantRules, 0x02000003},
        {"the class rule's entry replaced", replaceClassRule, 0x02000006},
        {"the sheet cleared", [this] { styles.Clear(); }, kText},
    };
    for (const Step& step : steps) {
        step.Change();
        EXPECT_EQ(ColorOf(Push("p", "c")), step.Color) << step.Name;
        stack.PopTopProperties();
        EXPECT_EQ(ColorOf(Push("p", "c")), step.Color) << step.Name << ", again";
        stack.PopTopProperties();
    }
}

// One element key under different ancestors: the ancestors are matched for
// each element, never taken from an earlier one.
TEST_F(CascadeTest, OneElementKeyUnderDifferentAncestors) {
    LoadSheet(false);
    Rule("div p", "color", "rgb(1,0,0)");
    Rule("ul li p", "color", "rgb(2,0,0)");
    Rule(".m p", "color", "rgb(3,0,0)");
    struct Case {
        std::vector<std::pair<const char*, const char*>> Ancestors; // outermost first: tag, class
        int Red;
    };
    const std::vector<Case> cases = {
        {{{"div", ""}}, 1},
        {{{"span", ""}}, 0},
        {{{"ul", ""}, {"li", ""}}, 2},
        {{{"li", ""}, {"ul", ""}}, 0},
        {{{"div", ""}, {"ul", ""}, {"li", ""}}, 2},
        {{{"ul", ""}, {"li", ""}, {"div", ""}}, 2},
        {{{"span", "m"}}, 3},
        {{{"div", "m"}}, 3},
        {{{"div", "n"}}, 1},
        {{}, 0},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            for (const auto& [tag, cls] : c.Ancestors) Push(tag, cls);
            const TColor expected = c.Red ? 0x02000000 + c.Red : kText;
            EXPECT_EQ(ColorOf(Push("p")), expected) << "round " << round << ", case " << (&c - cases.data());
            while (stack.Count() > 1) stack.PopTopProperties();
        }
}

// Elements with IDs of their own share the plan of their ID-free key while
// no key of the sheet holds '#'; once one does, each ID gets what applies to
// it, and after such keys are gone again the IDs share once more.
TEST_F(CascadeTest, ElementIdsShareAPlanOnlyWhileNoKeyNamesAnId) {
    LoadSheet(false);
    Rule("p", "color", "rgb(1,0,0)");
    Rule("div p", "margin-left", "3px");
    Push("div");
    auto deleteIdKeys = [this] {
        for (int i = styles.Count(); i-- > 0;)
            if (styles.Strings(i).find('#') != std::string::npos) styles.Delete(i);
    };
    struct Step {
        const char* Name;
        std::function<void()> Change;
        int RedA, RedB;                // colour of p#a and p#b
        const char *MarginA, *MarginB; // their margin-left
    };
    const Step steps[] = {
        {"no ID keys", [] {}, 1, 1, "3px", "3px"},
        {"an ID rule", [this] { Rule("#b", "color", "rgb(2,0,0)"); }, 1, 2, "3px", "3px"},
        {"a tag and ID rule", [this] { Rule("p#a", "color", "rgb(3,0,0)"); }, 3, 2, "3px", "3px"},
        {"an ID subject of a descendant rule", [this] { Rule("div p#b", "margin-left", "5px"); }, 3, 2, "3px",
         "5px"},
        {"an ID ancestor only", [this] { Rule("#z p", "color", "rgb(4,0,0)"); }, 3, 2, "3px", "5px"},
        {"ID keys deleted", deleteIdKeys, 1, 1, "3px", "3px"},
    };
    for (const Step& step : steps) {
        step.Change();
        for (int round = 0; round < 2; ++round) {
            const TProperties& a = Push("p", "", "a");
            EXPECT_EQ(ColorOf(a), 0x02000000 + step.RedA) << step.Name << ", p#a round " << round;
            EXPECT_EQ(a.Values[piMarginLeft], Variant(step.MarginA)) << step.Name << ", p#a round " << round;
            stack.PopTopProperties();
            const TProperties& b = Push("p", "", "b");
            EXPECT_EQ(ColorOf(b), 0x02000000 + step.RedB) << step.Name << ", p#b round " << round;
            EXPECT_EQ(b.Values[piMarginLeft], Variant(step.MarginB)) << step.Name << ", p#b round " << round;
            stack.PopTopProperties();
        }
    }
    // An ID ancestor is matched on the stack, not in the plan.
    Rule("#z p", "color", "rgb(4,0,0)");
    Push("span", "", "z");
    EXPECT_EQ(ColorOf(Push("p", "", "a")), 0x02000004);
}

// More element kinds than the cascade keeps plans for.
TEST_F(CascadeTest, ManyElementKindsInOneDocument) {
    LoadSheet(false);
    Rule("p", "color", "rgb(1,0,0)");
    Rule(".c7", "color", "rgb(7,0,0)");
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5000; ++i) {
            const TColor expected = i == 7 ? 0x02000007 : 0x02000001;
            ASSERT_EQ(ColorOf(Push("p", "c" + std::to_string(i))), expected)
                << "round " << round << ", " << i;
            stack.PopTopProperties();
        }
}

} // namespace
} // namespace orvane
