// Box property arrays shared between blocks: equal values become one array
// (strictly equal: the same type and value), a block and its print copy
// share theirs, and a block that changes its values changes no other.
#include <gtest/gtest.h>

#include "block_test_support.h"
#include "document/shared_box_variants.h"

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

TEST_F(SharedBoxVariants, LaidOutBlocksOfOneBoxShareItsValuesAndSoDoTheirCopies) {
    TBlock* first = AddBlock(*document, "div", {{"margin-left", "12px"}});
    TBlock* second = AddBlock(*document, "div", {{"margin-left", "12px"}});
    TBlock* other = AddBlock(*document, "div", {{"margin-left", "13px"}});
    AddFixed(*first->ContentCell, 20, 3, "a");
    AddFixed(*second->ContentCell, 20, 3, "b");
    EXPECT_FALSE(first->BoxVariants.SharesWith(second->BoxVariants));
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

} // namespace
} // namespace orvane::test
