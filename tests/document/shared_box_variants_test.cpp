// Box property arrays shared between blocks: equal values become one array
// (strictly equal: the same type and value), a block and its print copy
// share theirs, and a block that changes its values changes no other.
#include <gtest/gtest.h>

#include "block_test_support.h"
#include "core/attributes.h"
#include "document/block_li.h"
#include "document/html_table.h"
#include "document/shared_box_variants.h"
#include "document/table_block.h"

namespace orvane::test {
namespace {

using SharedBoxVariants = BlockTest;

std::shared_ptr<TVMarginArray> Values(const Variant& width) {
    auto values = std::make_shared<TVMarginArray>();
    (*values)[bxMarginLeft] = Variant(int32_t{8});
    (*values)[bxWidth] = width;
    return values;
}

TEST(BoxVariantsPool, EqualArraysAreOneButValuesOfAnotherTypeOrSignAreNot) {
    TBoxVariantsPool pool;
    auto first = pool.Share(Values(Variant("50%")));
    EXPECT_EQ(pool.Share(Values(Variant("50%"))), first);
    EXPECT_NE(pool.Share(Values(Variant("50"))), first);
    // The number 10 and the text "10" are different values to the box code.
    auto number = pool.Share(Values(Variant(int32_t{10})));
    EXPECT_NE(pool.Share(Values(Variant("10"))), number);
    auto zero = pool.Share(Values(Variant(0.0)));
    EXPECT_NE(pool.Share(Values(Variant(-0.0))), zero);
    EXPECT_EQ(pool.Share(Values(Variant(0.0))), zero);
    EXPECT_EQ(pool.Count(), 6);
}

TEST(BoxVariantsPool, AWriteThroughASharedHolderChangesOnlyThatHolder) {
    TBoxVariantsPool pool;
    TSharedBoxVariants a;
    a[bxMarginTop] = Variant(int32_t{4});
    TSharedBoxVariants b = a;
    EXPECT_TRUE(b.SharesWith(a));
    EXPECT_EQ(b.Values()[bxMarginTop].AsInteger(), 4);
    EXPECT_TRUE(b.SharesWith(a)) << "reading never copies";
    b[bxMarginTop] = Variant(int32_t{9});
    EXPECT_FALSE(b.SharesWith(a));
    EXPECT_EQ(a.Values()[bxMarginTop].AsInteger(), 4);

    TSharedBoxVariants c;
    c[bxMarginTop] = Variant(int32_t{4});
    a.PoolIn(pool);
    c.PoolIn(pool);
    EXPECT_TRUE(c.SharesWith(a));
    c.Edit()[bxMarginTop] = Variant(int32_t{5});
    EXPECT_FALSE(c.SharesWith(a));
    EXPECT_EQ(a.Values()[bxMarginTop].AsInteger(), 4);
    // Changed values are pooled again on request.
    c[bxMarginTop] = Variant(int32_t{4});
    c.PoolIn(pool);
    EXPECT_TRUE(c.SharesWith(a));
}

// A table block reads its box values to apply its attributes without taking
// a copy of its own; only a change (the HTML border) makes one.
TEST_F(SharedBoxVariants, TableBlocksShareTheirValuesUnlessAnAttributeChangesThem) {
    auto props = MakeProps("table", {{"margin-left", "12px"}});
    auto table = [&](int border) {
        TAttributeList attributes;
        if (border)
            attributes.Add(std::make_unique<TAttribute>(symBorder, border, "", std::to_string(border)));
        auto html = std::make_unique<ThtmlTable>(document.get(), props.get(), &attributes);
        return AddTo<TTableBlock>(*document, document.get(), *props, document.get(), std::move(html),
                                  &attributes, 1);
    };
    TTableBlock* first = table(0);
    TTableBlock* second = table(0);
    TTableBlock* bordered = table(2);
    EXPECT_TRUE(first->BoxVariants.SharesWith(second->BoxVariants));
    EXPECT_FALSE(first->BoxVariants.SharesWith(bordered->BoxVariants));
    EXPECT_EQ(bordered->BoxVariants.Values()[bxBorderTopWidth].AsInteger(), 2);
}

TEST_F(SharedBoxVariants, BlocksOfOneBoxShareItsValuesFromTheStartAndSoDoTheirCopies) {
    TBlock* first = AddBlock(*document, "div", {{"margin-left", "12px"}});
    TBlock* second = AddBlock(*document, "div", {{"margin-left", "12px"}});
    TBlock* other = AddBlock(*document, "div", {{"margin-left", "13px"}});
    AddFixed(*first->ContentCell, 20, 3, "a");
    AddFixed(*second->ContentCell, 20, 3, "b");
    // Shared as soon as built: a document is read whole before its first
    // layout.
    EXPECT_TRUE(first->BoxVariants.SharesWith(second->BoxVariants));
    EXPECT_FALSE(first->BoxVariants.SharesWith(other->BoxVariants));
    // A change before the first layout stays with its block too.
    other->BoxVariants[bxMarginLeft] = Variant("12px");
    EXPECT_FALSE(other->BoxVariants.SharesWith(first->BoxVariants));
    other->BoxVariants[bxMarginLeft] = Variant("13px");
    EXPECT_EQ(first->BoxVariants.Values()[bxMarginLeft].AsString(), "12px");
    LayoutDocument();
    EXPECT_TRUE(first->BoxVariants.SharesWith(second->BoxVariants));
    EXPECT_FALSE(first->BoxVariants.SharesWith(other->BoxVariants));

    auto copy = TSectionList::CloneForPrinting(*document);
    ASSERT_EQ(copy->Count(), 3);
    auto* cloned = dynamic_cast<TBlock*>(copy->Items(0));
    ASSERT_TRUE(cloned);
    EXPECT_TRUE(cloned->BoxVariants.SharesWith(first->BoxVariants));

    // A block changed after layout keeps the change to itself.
    second->BoxVariants[bxMarginLeft] = Variant(int32_t{30});
    EXPECT_EQ(first->BoxVariants.Values()[bxMarginLeft].AsString(), "12px");
    EXPECT_EQ(cloned->BoxVariants.Values()[bxMarginLeft].AsString(), "12px");
    LayoutDocument();
    EXPECT_EQ(first->BoxValues[bxMarginLeft], 12);
    EXPECT_EQ(second->BoxValues[bxMarginLeft], 30);

    // The copy's values outlive the document's.
    document->ClearDocument();
    EXPECT_EQ(document->BoxVariantsPool.Count(), 0);
    EXPECT_EQ(cloned->BoxVariants.Values()[bxMarginLeft].AsString(), "12px");
}

TEST_F(SharedBoxVariants, AnItemOutsideAListTakesItsIndentWithoutChangingTheBlocksItSharedWith) {
    // Built from the same properties, pooled at once; the item then sets
    // its own left margin.
    auto props = MakeProps("div", {});
    TBlock* plain = AddTo<TBlock>(*document, document.get(), *props, document.get(), nullptr);
    const Variant before = plain->BoxVariants.Values()[bxMarginLeft];
    ASSERT_NE(before.AsInteger(), 16);
    TBlockLI* item = AddTo<TBlockLI>(*document, document.get(), *props, document.get(), symLi,
                                     std::string("1"), false, 1, 0, nullptr);
    EXPECT_EQ(plain->BoxVariants.Values()[bxMarginLeft], before);
    EXPECT_EQ(item->BoxVariants.Values()[bxMarginLeft].AsInteger(), 16);
    EXPECT_FALSE(item->BoxVariants.SharesWith(plain->BoxVariants));
    TBlock* again = AddTo<TBlock>(*document, document.get(), *props, document.get(), nullptr);
    EXPECT_TRUE(again->BoxVariants.SharesWith(plain->BoxVariants));
}

} // namespace
} // namespace orvane::test
