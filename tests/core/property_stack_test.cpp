/*
 * Exercises a stack of computed style entries, one for each open element, above a root entry that
 * carries the sheet defaults. A push works out an entry from the style rules and the entry below
 * it. A pop takes off either the top entry or the nearest one with a given tag, and in the second
 * case entries above it may inherit anew. Popped entries go to a capped pool of spares for later
 * pushes, so much of the checking is that no old state survives reuse. The last tests cover global
 * state: the font size tables and the shared stack.
 */
#include "core/property_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/default_style_sheet.h"
#include "core/style_sheet.h"

namespace orvane {
namespace {

// Gives each test its own style list and a stack that already holds the root entry, so the first
// pushed element sits at index 1.
class PropStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDefaultSheetSettings s;
        // An unusual colour, so a root value of 1 can be traced to these settings.
        s.TextColor = 0x000001;
        // The sheet must be loaded before StartWith, because the root entry takes its values from
        // it.
        LoadDefaultSheet(styles, s);
        stack.StartWith(&styles);
    }

    // Pushes an element with no class, id, pseudo class, title or STYLE set, so its values come
    // from tag rules and inheritance alone.
    void Push(const std::string& tag) { stack.PushProperties(&styles, tag, "", "", "", "", nullptr); }

    // Lists the open tags from the root upwards, so the expected vectors read bottom to top.
    std::vector<std::string> Tags() const {
        std::vector<std::string> tags;
        for (int i = 0; i < stack.Count(); ++i) tags.push_back(stack.ItemAt(i)->ElemTag);
        return tags;
    }

    TStyleList styles;
    TPropStack stack;
};

TEST_F(PropStackTest, StartsWithTheDefaults) {
    ASSERT_EQ(stack.Count(), 1);
    EXPECT_EQ(stack.TopIndex(), 0);
    const TProperties& root = *stack.TopItem();
    EXPECT_EQ(root.ElemTag, "default");
    // The colour is the one given in SetUp. The size of 12 is not set there, so it is the default
    // of the sheet settings.
    EXPECT_EQ(root.Values[piColor], Variant(int32_t{1}));
    EXPECT_EQ(root.Values[piFontSize], Variant(12.0));
    stack.StartWith(&styles);
    EXPECT_EQ(stack.Count(), 1) << "starting again empties the stack first";
}

TEST_F(PropStackTest, PopForATagThatIsNotOpenChangesNothing) {
    Push("div");
    Push("p");
    stack.PopPropertiesFor(&styles, "span");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"default", "div", "p"}));
}

TEST_F(PropStackTest, PopForRemovesOnlyTheNearestEntry) {
    Push("p");
    Push("b");
    Push("p");
    Push("i");
    // The search runs from the top: of the two p entries, the one at index 3 goes and the one at
    // index 1 stays.
    stack.PopPropertiesFor(&styles, "p");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"default", "p", "b", "i"}));
}

TEST_F(PropStackTest, TheRootStays) {
    stack.PopPropertiesFor(&styles, "default");
    stack.PopTopProperties();
    EXPECT_EQ(stack.Count(), 1);
    // The count rises to 2 and the pop brings it back to 1. The next pop then finds just the root
    // under that name and must leave it.
    Push("default");
    stack.PopPropertiesFor(&styles, "default");
    EXPECT_EQ(stack.Count(), 1) << "an element pushed under the root's name may go";
    stack.PopPropertiesFor(&styles, "default");
    EXPECT_EQ(stack.Count(), 1);
}

TEST_F(PropStackTest, MatchingIsCaseSensitive) {
    Push("p");
    stack.PopPropertiesFor(&styles, "P");
    EXPECT_EQ(stack.Count(), 2);
}

// B opened inside I, I closed first: B re-inherits from what is now below
// it, keeping what its own rules set.
TEST_F(PropStackTest, ClosingOutOfOrderRefreshesTheEntriesAbove) {
    styles.StoreDeclaration("i", "color", "red");
    styles.StoreDeclaration("div", "color", "blue");
    Push("div");
    Push("i");
    Push("b");
    // Colours keep red in the low byte, so red is 0x0000FF here and blue is 0xFF0000 below. At
    // this point b has inherited red from i.
    ASSERT_EQ(stack.TopItem()->Values[piColor], Variant(int32_t{0x0000FF}));
    // Gives b a font built while it was still italic, so the last check can show that the refresh
    // drops it.
    stack.TopItem()->CreateFontCopy();
    stack.PopPropertiesFor(&styles, "i");
    ASSERT_EQ(Tags(), (std::vector<std::string>{"default", "div", "b"}));
    const TProperties& b = *stack.TopItem();
    // With i gone, b sits on div and takes its blue. Bold stays because it comes from the rule for
    // b itself.
    EXPECT_EQ(b.Values[piColor], Variant(int32_t{0xFF0000}));
    EXPECT_EQ(b.Values[piFontWeight], Variant("bold"));
    EXPECT_EQ(b.Values[piFontStyle], Variant("none")) << "the italic came from i";
    EXPECT_FALSE(b.Font) << "the font is rebuilt on demand";
}

// When the closed entry sat directly above the root, the entries above
// keep what they had.
TEST_F(PropStackTest, ClosingTheRootsChildRefreshesNothing) {
    styles.StoreDeclaration("i", "color", "red");
    Push("i");
    Push("b");
    stack.PopPropertiesFor(&styles, "i");
    ASSERT_EQ(Tags(), (std::vector<std::string>{"default", "b"}));
    // Red and italic both came from i and remain after it has closed, unlike in the previous test,
    // where a div lay between i and the root.
    EXPECT_EQ(stack.TopItem()->Values[piColor], Variant(int32_t{0x0000FF}));
    EXPECT_EQ(stack.TopItem()->Values[piFontStyle], Variant("italic"));
}

TEST_F(PropStackTest, BorderedEntriesCloseTheirRange) {
    std::vector<std::string> closed;
    // Copies the tag out at once, so the record does not depend on the entry, which is reused
    // after closing.
    stack.OnCloseBorder = [&](TProperties& p) { closed.push_back(p.ElemTag); };
    styles.StoreDeclaration("span", "border-style", "solid");
    Push("span");
    Push("b");
    // Closing b reports nothing although it lies inside a bordered span: the border belongs to the
    // span's entry and is not inherited.
    stack.PopPropertiesFor(&styles, "b");
    stack.PopPropertiesFor(&styles, "span");
    EXPECT_EQ(closed, (std::vector<std::string>{"span"}));
    Push("span");
    stack.PopTopProperties();
    EXPECT_EQ(closed.size(), 1u) << "only PopPropertiesFor closes ranges";
}

TEST_F(PropStackTest, PushInheritsFromTheEntryBelow) {
    styles.StoreDeclaration("div", "text-align", "center");
    Push("div");
    Push("p");
    EXPECT_EQ(stack.TopItem()->Values[piTextAlign], Variant("center"));
    stack.PopTopProperties();
    EXPECT_EQ(stack.TopItem()->ElemTag, "div");
}

TEST_F(PropStackTest, DeepStacksUnwind) {
    // Even steps push i and odd steps push b, so the last push (299) is a b at index 300 and the
    // nearest i is just below it at index 299.
    for (int i = 0; i < 300; ++i) Push(i % 2 ? "b" : "i");
    EXPECT_EQ(stack.Count(), 301);
    stack.PopPropertiesFor(&styles, "i"); // refreshes only the one entry above
    EXPECT_EQ(stack.Count(), 300);
    while (stack.Count() > 1) stack.PopTopProperties();
}

// Every field of two entries, Serial aside.
void ExpectSameEntry(const TProperties& a, const TProperties& b, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(a.ElemTag, b.ElemTag);
    EXPECT_EQ(a.ElemClass, b.ElemClass);
    EXPECT_EQ(a.ElemId, b.ElemId);
    EXPECT_EQ(a.ElemPseudo, b.ElemPseudo);
    EXPECT_EQ(a.ElemTitle, b.ElemTitle);
    EXPECT_EQ(a.InlineStyle, b.InlineStyle);
    EXPECT_EQ(a.TextBackground, b.TextBackground);
    EXPECT_EQ(a.Charset, b.Charset);
    EXPECT_EQ(a.CodePage, b.CodePage);
    EXPECT_EQ(a.EmPixels, b.EmPixels);
    EXPECT_EQ(a.ExPixels, b.ExPixels);
    EXPECT_EQ(a.HasLinkFonts, b.HasLinkFonts);
    // Compares just whether a font exists, since two entries may each own a separate font object.
    EXPECT_EQ(a.Font == nullptr, b.Font == nullptr);
    // Must stop the helper on a mismatch, because the loop below dereferences both pointers. It
    // returns from this helper alone; the calling test goes on.
    ASSERT_EQ(a.LinkFonts == nullptr, b.LinkFonts == nullptr);
    if (a.LinkFonts)
        for (size_t s = 0; s < a.LinkFonts->Ar.size(); ++s) {
            EXPECT_EQ(a.LinkFonts->Ar[s].FontName, b.LinkFonts->Ar[s].FontName) << "state " << s;
            EXPECT_EQ(a.LinkFonts->Ar[s].SizePoints, b.LinkFonts->Ar[s].SizePoints) << "state " << s;
            EXPECT_EQ(a.LinkFonts->Ar[s].Color, b.LinkFonts->Ar[s].Color) << "state " << s;
            EXPECT_EQ(a.LinkFonts->Ar[s].Background, b.LinkFonts->Ar[s].Background) << "state " << s;
            EXPECT_TRUE(a.LinkFonts->Ar[s].Style == b.LinkFonts->Ar[s].Style) << "state " << s;
        }
    for (int i = 0; i < PropertyCount; ++i) {
        EXPECT_EQ(a.Values[static_cast<size_t>(i)], b.Values[static_cast<size_t>(i)]) << PropertyNames[i];
        EXPECT_EQ(a.SetByRule[static_cast<size_t>(i)], b.SetByRule[static_cast<size_t>(i)])
            << PropertyNames[i];
    }
}

// Entries closed are handed back and reused: whatever a closed element held
// (rules, a STYLE set, a font, link fonts, a title) must not reach the
// element that gets its entry, and the closed entry's STYLE set is let go.
TEST_F(PropStackTest, AReusedEntryStartsLikeAFreshOne) {
    styles.StoreDeclaration(".c", "color", "#ff0000");
    styles.StoreDeclaration("#x", "margin-top", "3px");
    // Makes the visited state differ in size from the other link states, so a mix-up between link
    // fonts would show in the comparison.
    styles.StoreDeclaration("a:visited", "font-size", "20pt");
    styles.StoreDeclaration("em", "font-style", "italic");
    struct Case {
        const char* Name;
        // When true, a b is pushed above the link and the link is closed from beneath it by tag.
        // When false, the link is the top entry and is simply popped.
        bool ClosedOutOfOrder;
        std::string Tag, Class, Id, Pseudo;
    };
    const Case cases[] = {
        {"plain element after a link", false, "p", "", "", ""},
        {"link after a link", false, "a", "", "", "link"},
        {"element with class after a link closed out of order", true, "em", "c", "", ""},
        {"link with id after a link closed out of order", true, "a", "", "x", "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        stack.StartWith(&styles);
        Push("div");
        // The test keeps its own reference, so use_count tells whether an entry shares the set:
        // above 1 while the link is open, exactly 1 once it has let go.
        auto style = std::make_shared<TProperties>();
        style->SetPropertyByName("font-family", "Courier");
        style->SetPropertyByName("background-color", "#00ff00");
        stack.PushProperties(&styles, "a", "c", "x", "link", "title", style);
        TProperties& closed = *stack.TopItem();
        // Sets a value directly on the entry, with no rule behind it, so a later push that failed
        // to reset the entry would show it.
        closed.AssignFromAttribute(Variant("center"), piTextAlign);
        closed.CreateFontCopy();
        ASSERT_TRUE(closed.HasLinkFonts);
        ASSERT_GT(style.use_count(), 1);
        // Copied before the pop, because the reference to the closed entry may describe another
        // element after the next push.
        const int32_t closedSerial = closed.Serial;
        if (c.ClosedOutOfOrder) {
            Push("b");
            stack.PopPropertiesFor(&styles, "a");
            ASSERT_EQ(stack.TopItem()->ElemTag, "b");
            stack.PopTopProperties();
        } else {
            stack.PopTopProperties();
        }
        EXPECT_EQ(style.use_count(), 1) << "the closed entry still holds its STYLE set";
        // Without a spare the next push would have to create an entry, and the comparison would
        // say nothing about reuse.
        ASSERT_GT(stack.SpareCount(), 0u);
        stack.PushProperties(&styles, c.Tag, c.Class, c.Id, c.Pseudo, "", nullptr);
        const TProperties& reused = *stack.TopItem();
        EXPECT_GT(reused.Serial, closedSerial) << "a reused entry takes a new serial";

        // A new stack has no spares, so its entries for the same div and element give the
        // reference result. ExpectSameEntry leaves out Serial, which is why that is checked
        // separately above.
        TPropStack fresh;
        fresh.StartWith(&styles);
        fresh.PushProperties(&styles, "div", "", "", "", "", nullptr);
        fresh.PushProperties(&styles, c.Tag, c.Class, c.Id, c.Pseudo, "", nullptr);
        // The three link states need two entries at a time, handed back after.
        ASSERT_EQ(fresh.SpareCount(), c.Pseudo == "link" ? 2u : 0u);
        ExpectSameEntry(reused, *fresh.TopItem(), c.Name);
    }
    // On an empty stack an entry inherits nothing, reused or not.
    stack.ClearAndFree();
    // Clearing empties the stack but keeps spares, so the next push still tests reuse, now with no
    // root below it.
    ASSERT_GT(stack.SpareCount(), 0u);
    stack.PushProperties(&styles, "p", "", "", "", "", nullptr);
    TPropStack fresh;
    fresh.PushProperties(&styles, "p", "", "", "", "", nullptr);
    ExpectSameEntry(*stack.TopItem(), *fresh.TopItem(), "no parent");
}

TEST_F(PropStackTest, SpareEntriesAreCapped) {
    // All these entries are handed back by the pops, three times what the pool may keep, so the
    // surplus must be dropped.
    for (size_t i = 0; i < 3 * TPropStack::MaxSpareEntries; ++i) Push("b");
    while (stack.Count() > 1) stack.PopTopProperties();
    EXPECT_EQ(stack.SpareCount(), TPropStack::MaxSpareEntries);
}

TEST(ReaderStateTest, FontSizeTables) {
    SetFontSizeTables(10);
    // Index 3 is the base size and the others scale with it: size 7 is 36 at base 12, so at base
    // 10 it is 36 * 10 / 12 = 30. Likewise the pre size goes from 10 to 8.33.
    EXPECT_DOUBLE_EQ(FontSizeTable[3], 10.0);
    EXPECT_DOUBLE_EQ(FontSizeTable[7], 30.0);
    EXPECT_NEAR(PreFontSizeTable[3], 8.333333333333334, 1e-12);
    SetFontSizeTables(12);
    const double sizes[] = {8, 10, 12, 14, 18, 24, 36};
    const double pre[] = {7, 8, 10, 12, 15, 20, 30};
    // HTML sizes run from 1 to 7 and index the tables directly, while the expected arrays start at
    // 0.
    for (int n = 1; n <= 7; ++n) {
        EXPECT_DOUBLE_EQ(FontSizeTable[static_cast<size_t>(n)], sizes[n - 1]);
        EXPECT_DOUBLE_EQ(PreFontSizeTable[static_cast<size_t>(n)], pre[n - 1]);
    }
}

TEST(ReaderStateTest, TheSharedStackOperations) {
    TStyleList styles;
    LoadDefaultSheet(styles, TDefaultSheetSettings());
    PropStack().StartWith(&styles);
    EXPECT_TRUE(PushProperties(&styles, "p"));
    EXPECT_TRUE(PushProperties(&styles, "b", "c", "i", "", "title"));
    EXPECT_EQ(PropStackTopIndex(), 2);
    EXPECT_EQ(PropStack().TopItem()->ElemTitle, "title");
    // Closes p at index 1 from under b, which moves down to index 1.
    PopPropertiesFor(&styles, "p");
    EXPECT_EQ(PropStackTopIndex(), 1);
    PopTopProperties();
    // The first pop removed b, so this one meets the root and leaves it, keeping the top index at
    // 0.
    PopTopProperties();
    EXPECT_EQ(PropStackTopIndex(), 0);
    // The shared stack outlives this test, so it is emptied to leave no entries for the next user.
    PropStack().ClearAndFree();
}

} // namespace
} // namespace orvane
