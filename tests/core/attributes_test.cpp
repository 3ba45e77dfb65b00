#include "core/attributes.h"

#include <gtest/gtest.h>

#include "core/free_list.h"
#include "core/symbols.h"
#include "core/url_target.h"

namespace orvane {
namespace {

TEST(SymbolsTest, ValuesAreFixedAndSixtyEightIsUnused) {
    EXPECT_EQ(symHtml, 0);
    EXPECT_EQ(symEndP, 5);
    EXPECT_EQ(symHref, 62);
    EXPECT_EQ(symOtherChar, 67);
    EXPECT_EQ(symUnknownTag, 69);
    EXPECT_EQ(symText, 70);
    EXPECT_EQ(symEof, 71);
    EXPECT_EQ(symArea, 135);
    EXPECT_EQ(symClass, 181);
    EXPECT_EQ(symId, 182);
    EXPECT_EQ(symStyle, 183);
    EXPECT_EQ(symEndSpan, 186);
    EXPECT_EQ(symEndOfLine, 208);
}

TEST(SymbolsTest, SetHoldsEveryValue) {
    SymbSet s{symEof, symEndOfLine};
    EXPECT_TRUE(s.Contains(symEof));
    EXPECT_TRUE(s.Contains(symEndOfLine));
    EXPECT_FALSE(s.Contains(symHtml));
    s.Include(symHtml).Exclude(symEof);
    EXPECT_TRUE(s.Contains(symHtml));
    EXPECT_FALSE(s.Contains(symEof));
}

// Records the order in which items are freed.
struct Tracked {
    Tracked(std::vector<int>& log, int id) : log(log), id(id) {}
    ~Tracked() { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

TEST(FreeListTest, FreesFromIndexZeroUpwardAndSkipsNull) {
    std::vector<int> log;
    {
        TFreeList<Tracked> list;
        list.Add(std::make_unique<Tracked>(log, 1));
        list.Add(nullptr);
        list.Add(std::make_unique<Tracked>(log, 3));
        list.ClearAndFree();
        EXPECT_EQ(log, (std::vector<int>{1, 3}));
        EXPECT_EQ(list.Count(), 0);
        list.ClearAndFree(); // empty: nothing happens
        list.Add(std::make_unique<Tracked>(log, 4));
        list.Add(std::make_unique<Tracked>(log, 5));
    }
    EXPECT_EQ(log, (std::vector<int>{1, 3, 4, 5}));
}

TEST(FreeListTest, DeleteFreesExtractHandsOver) {
    std::vector<int> log;
    TFreeList<Tracked> list;
    list.Add(std::make_unique<Tracked>(log, 1));
    list.Add(std::make_unique<Tracked>(log, 2));
    std::unique_ptr<Tracked> taken = list.Extract(0);
    EXPECT_TRUE(log.empty());
    list.Delete(0);
    EXPECT_EQ(log, (std::vector<int>{2}));
    EXPECT_THROW(list.Delete(0), EListError);
    EXPECT_THROW(list.Items(-1), EListError);
}

class AttributeListTest : public ::testing::Test {
protected:
    void Add(Symb sym, const std::string& name, const std::string& value, int32_t number = 0) {
        list.Add(std::make_unique<TAttribute>(sym, number, name, value));
    }
    TAttributeList list;
};

TEST_F(AttributeListTest, FirstOfOneSymbolWins) {
    EXPECT_EQ(list.FindSymbol(symHref), nullptr);
    Add(symClass, "CLASS", "First Class");
    Add(symClass, "CLASS", "second");
    Add(symTitle, "TITLE", "A Title");
    Add(symTitle, "TITLE", "other");
    TAttribute* a = nullptr;
    ASSERT_TRUE(list.FindSymbol(symClass, a));
    EXPECT_EQ(a->Value, "First Class");
    EXPECT_FALSE(list.FindSymbol(symHref, a));
    // Lowered, blank kept: no splitting here.
    EXPECT_EQ(list.ClassValue(), "first class");
    EXPECT_EQ(list.TitleValue(), "A Title");
}

TEST_F(AttributeListTest, LowersOnlyAsciiLetters) {
    Add(symClass, "CLASS", "\xC4Z-9\xE9");
    EXPECT_EQ(list.ClassValue(), "\xC4z-9\xE9");
}

TEST_F(AttributeListTest, IdIsCachedUntilClearAll) {
    Add(symId, "ID", "Main");
    EXPECT_EQ(list.IdValue(), "main");
    // The cache answers even after the attribute changes under it.
    list.Items(0)->Value = "Other";
    EXPECT_EQ(list.IdValue(), "main");
    list.ClearAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IdValue(), "");
    Add(symId, "ID", "Next");
    EXPECT_EQ(list.IdValue(), "next");
}

TEST_F(AttributeListTest, NameValueLines) {
    Add(symHref, "HREF", "a.htm");
    Add(symNohref, "NOHREF", "");
    auto lines = list.ToNameValueList();
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ(lines->Strings(0), "HREF=a.htm");
    EXPECT_EQ(lines->Strings(1), "NOHREF=");
}

TEST(UrlTargetTest, SerialNumbersRiseByOneAndCopyCarriesAll) {
    TUrlTarget a;
    EXPECT_EQ(a.SerialNumber, 0);
    a.TabIndex = 4;
    int64_t expected = NextLinkSerialNumber();
    EXPECT_GE(expected, 10);
    a.SetLink("x.htm", "_top");
    EXPECT_EQ(a.SerialNumber, expected);
    EXPECT_EQ(a.TabIndex, 4); // SetLink leaves the tab index alone
    TUrlTarget b;
    b.SetLink("y.htm", "");
    EXPECT_EQ(b.SerialNumber, expected + 1);
    TUrlTarget c;
    c.CopyFrom(a);
    EXPECT_EQ(c.Url, "x.htm");
    EXPECT_EQ(c.Target, "_top");
    EXPECT_EQ(c.SerialNumber, a.SerialNumber);
    EXPECT_EQ(c.TabIndex, 4);
    c.Reset();
    EXPECT_EQ(c.Url, "");
    EXPECT_EQ(c.Target, "");
    EXPECT_EQ(c.SerialNumber, 0);
    EXPECT_EQ(c.TabIndex, 0);
}

} // namespace
} // namespace orvane
