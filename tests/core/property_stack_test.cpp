#include "core/property_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/default_style_sheet.h"
#include "core/style_sheet.h"

namespace orvane {
namespace {

class PropStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDefaultSheetSettings s;
        s.TextColor = 0x000001;
        LoadDefaultSheet(styles, s);
        stack.StartWith(&styles);
    }

    void Push(const std::string& tag) { stack.PushProperties(&styles, tag, "", "", "", "", nullptr); }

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
    stack.PopPropertiesFor(&styles, "p");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"default", "p", "b", "i"}));
}

TEST_F(PropStackTest, TheRootStays) {
    stack.PopPropertiesFor(&styles, "default");
    stack.PopTopProperties();
    EXPECT_EQ(stack.Count(), 1);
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
    ASSERT_EQ(stack.TopItem()->Values[piColor], Variant(int32_t{0x0000FF}));
    stack.TopItem()->CreateFontCopy();
    stack.PopPropertiesFor(&styles, "i");
    ASSERT_EQ(Tags(), (std::vector<std::string>{"default", "div", "b"}));
    const TProperties& b = *stack.TopItem();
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
    EXPECT_EQ(stack.TopItem()->Values[piColor], Variant(int32_t{0x0000FF}));
    EXPECT_EQ(stack.TopItem()->Values[piFontStyle], Variant("italic"));
}

TEST_F(PropStackTest, BorderedEntriesCloseTheirRange) {
    std::vector<std::string> closed;
    stack.OnCloseBorder = [&](TProperties& p) { closed.push_back(p.ElemTag); };
    styles.StoreDeclaration("span", "border-style", "solid");
    Push("span");
    Push("b");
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
    for (int i = 0; i < 300; ++i) Push(i % 2 ? "b" : "i");
    EXPECT_EQ(stack.Count(), 301);
    stack.PopPropertiesFor(&styles, "i"); // refreshes only the one entry above
    EXPECT_EQ(stack.Count(), 300);
    while (stack.Count() > 1) stack.PopTopProperties();
}

TEST(ReaderStateTest, FontSizeTables) {
    SetFontSizeTables(10);
    EXPECT_DOUBLE_EQ(FontSizeTable[3], 10.0);
    EXPECT_DOUBLE_EQ(FontSizeTable[7], 30.0);
    EXPECT_NEAR(PreFontSizeTable[3], 8.333333333333334, 1e-12);
    SetFontSizeTables(12);
    const double sizes[] = {8, 10, 12, 14, 18, 24, 36};
    const double pre[] = {7, 8, 10, 12, 15, 20, 30};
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
    PopPropertiesFor(&styles, "p");
    EXPECT_EQ(PropStackTopIndex(), 1);
    PopTopProperties();
    PopTopProperties();
    EXPECT_EQ(PropStackTopIndex(), 0);
    PropStack().ClearAndFree();
}

} // namespace
} // namespace orvane
