#include "core/indent_manager_basic.h"

#include <gtest/gtest.h>

#include "core/id_name_list.h"
#include "platform/base/exceptions.h"
#include "platform/base/strings.h"
#include "stub_document.h"

namespace orvane {
namespace {

// A manager laid out like a cell: open edges at 0 and 500 from Y 0, owned
// by the cell.
class IndentManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m.SetFrame(0, 700);
        m.CurrentOwner = &cell;
        leftIndex = m.AddLeftEdge(0, 0);
        rightIndex = m.AddRightEdge(500, 0);
    }
    void AddFloat(bool left, int32_t x, int32_t top, int32_t bottom) {
        auto rec = std::make_unique<IndentRec>(x, top, bottom, nullptr);
        (left ? m.L : m.R).Add(std::move(rec));
    }
    int cell = 0;
    int block = 0;
    IndentManagerBasic m;
    int leftIndex = -1;
    int rightIndex = -1;
};

TEST_F(IndentManagerTest, OpenEdgesOnly) {
    for (int32_t y : {0, 10, 100000}) {
        EXPECT_EQ(m.LeftEdgeAt(y), 0);
        EXPECT_EQ(m.RightEdgeAt(y), 500);
    }
    // Above the open edges: the left origin and the right limit.
    EXPECT_EQ(m.LeftEdgeAt(-1), 0);
    EXPECT_EQ(m.RightEdgeAt(-1), 700);
    // The left origin shifts answers (painting), the right limit stands alone.
    m.SetFrame(30, 900);
    m.CurrentOwner = &cell;
    EXPECT_EQ(m.LeftEdgeAt(5), 30);
    EXPECT_EQ(m.RightEdgeAt(5), 530);
    EXPECT_EQ(m.RightEdgeAt(-5), 900);
}

TEST_F(IndentManagerTest, FloatBottomIsExclusive) {
    AddFloat(true, 120, 10, 60);
    AddFloat(false, 380, 20, 40);
    EXPECT_EQ(m.LeftEdgeAt(9), 0);
    EXPECT_EQ(m.LeftEdgeAt(10), 120);
    EXPECT_EQ(m.LeftEdgeAt(59), 120);
    EXPECT_EQ(m.LeftEdgeAt(60), 0);
    EXPECT_EQ(m.RightEdgeAt(20), 380);
    EXPECT_EQ(m.RightEdgeAt(40), 500);
    EXPECT_EQ(m.LowestFloatBottom(), 60);
}

TEST_F(IndentManagerTest, EnclosingOwnersEdgesAreIgnored) {
    // A nested block becomes the owner and opens its own, narrower edges.
    const void* saved = m.CurrentOwner;
    m.CurrentOwner = &block;
    int l = m.AddLeftEdge(40, 5);
    int r = m.AddRightEdge(460, 5);
    EXPECT_EQ(m.LeftEdgeAt(10), 40);
    EXPECT_EQ(m.RightEdgeAt(10), 460);
    // The cell's edges (another owner) are not looked at: above the block's
    // top no edge counts.
    EXPECT_EQ(m.RightEdgeAt(0), 700);
    m.DeleteRightEdge(r);
    m.DeleteLeftEdge(l);
    m.CurrentOwner = saved;
    EXPECT_EQ(m.LeftEdgeAt(10), 0);
    EXPECT_EQ(m.RightEdgeAt(10), 500);
    EXPECT_EQ(m.L.Count(), 1);
}

TEST_F(IndentManagerTest, ClearLevels) {
    int32_t l = -1, r = -1;
    m.ClearLevels(l, r);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(m.LowestFloatBottom(), 0); // open edges are not floats
    AddFloat(true, 100, 0, 80);
    AddFloat(true, 50, 0, 30);
    m.ClearLevels(l, r);
    EXPECT_EQ(l, 81);
    EXPECT_EQ(r, 0);
    AddFloat(false, 300, 0, 120);
    m.ClearLevels(l, r);
    EXPECT_EQ(r, 121);
}

TEST_F(IndentManagerTest, NextEdgeChangeBelow) {
    EXPECT_EQ(m.NextEdgeChangeBelow(40), 40);
    AddFloat(true, 100, 0, 50);
    AddFloat(true, 100, 0, 90);
    AddFloat(false, 400, 0, 70);
    EXPECT_EQ(m.NextEdgeChangeBelow(40), 50);
    EXPECT_EQ(m.NextEdgeChangeBelow(50), 70); // bottom must lie below Y
    EXPECT_EQ(m.NextEdgeChangeBelow(75), 90); // only the left side is left
    EXPECT_EQ(m.NextEdgeChangeBelow(90), 90);
}

TEST_F(IndentManagerTest, ResetEdgesFreesEverything) {
    AddFloat(true, 100, 0, 50);
    m.ResetEdges();
    EXPECT_EQ(m.L.Count(), 0);
    EXPECT_EQ(m.R.Count(), 0);
    EXPECT_EQ(m.CurrentOwner, nullptr);
    EXPECT_EQ(m.LeftEdgeAt(10), 0);
    EXPECT_EQ(m.RightEdgeAt(10), 700);
}

TEST_F(IndentManagerTest, ExtremeOriginDoesNotOverflow) {
    m.SetFrame(INT32_MAX - 10, INT32_MAX);
    m.CurrentOwner = &cell;
    EXPECT_EQ(m.RightEdgeAt(5), INT32_MAX);
}

// A document stub that places source position p at Y = 2 * p, and refuses
// positions from 1000 on.
class StubDocument : public TStubDocument {
public:
    bool CaretPosToPointClamped(TCanvas*, int pos, int& x, int& y) override {
        if (pos >= 1000) return false;
        x = 0;
        y = 2 * pos;
        return true;
    }
};

// An element that records its own destruction.
class Element : public TIDObject {
public:
    explicit Element(bool& gone) : gone_(gone) {}
    ~Element() override { gone_ = true; }
    int AnchorY() override { return 77; }

private:
    bool& gone_;
};

TEST(IDNameListTest, LastDefinitionWinsAndOwnershipIsMixed) {
    StubDocument doc;
    bool elementGone = false;
    auto element = std::make_unique<Element>(elementGone);
    {
        TIDNameList ids(&doc);
        ids.AddCharPosition("TOP", 10);
        ASSERT_NE(ids.Lookup("top"), nullptr);
        EXPECT_EQ(ids.Lookup("top")->AnchorY(), 20);
        EXPECT_EQ(ids.Lookup("Top"), ids.Lookup("TOP"));
        // Replacing a named position frees it (ASan sees a leak otherwise).
        ids.AddEntry("top", element.get());
        EXPECT_EQ(ids.Count(), 1);
        EXPECT_EQ(ids.Lookup("TOP")->AnchorY(), 77);
        // Replacing an element leaves it alone.
        ids.AddCharPosition("TOP", 999);
        EXPECT_FALSE(elementGone);
        EXPECT_EQ(ids.Lookup("tOP")->AnchorY(), 1998);
        ids.AddCharPosition("far", 5000);
        EXPECT_EQ(ids.Lookup("FAR")->AnchorY(), 0); // cannot be placed
        ids.AddEntry("el", element.get());
        ids.ClearEntries();
        EXPECT_EQ(ids.Count(), 0);
        EXPECT_EQ(ids.Lookup("top"), nullptr);
        ids.AddCharPosition("x", 1);
    } // the destructor frees the named position left
    EXPECT_FALSE(elementGone);
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

TEST(IDNameListTest, ManyNamesStayFastAndInNameOrder) {
    // An ID on every cell of a long generated table: each add is logarithmic.
    TIDNameList ids(nullptr);
    unsigned x = 12345;
    for (int i = 0; i < 40000; ++i) {
        x = x * 1103515245u + 12345u;
        ids.AddCharPosition("cell" + std::to_string(x % 20000), i);
    }
    EXPECT_LE(ids.Count(), 20000);
    EXPECT_GT(ids.Count(), 15000);
    ids.AddCharPosition("Zeta", 1);
    ids.AddCharPosition("alpha", 2);
    ids.AddCharPosition("BETA", 3);
    std::string previous;
    int seen = 0;
    ids.ForEach([&](const std::string& name, TIDObject* object) {
        EXPECT_NE(object, nullptr);
        if (seen++) {
            EXPECT_LT(CompareText(previous, name), 0) << previous << " " << name;
        }
        previous = name;
    });
    EXPECT_EQ(seen, ids.Count());
    EXPECT_TRUE(ids.Remove("ZETA"));
    EXPECT_FALSE(ids.Remove("zeta"));
    EXPECT_EQ(ids.Lookup("Zeta"), nullptr);
    EXPECT_NE(ids.Lookup("beta"), nullptr);
    EXPECT_THROW(ids.Delete(ids.Count()), EListError);
    EXPECT_THROW(ids.Delete(-1), EListError);
}

TEST(IDNameListTest, DeleteAndClearFreeNamedPositions) {
    // Run under the sanitizer: a named position that is not freed is a leak.
    TIDNameList ids(nullptr);
    ids.AddCharPosition("a", 1);
    ids.AddCharPosition("b", 2);
    ids.Delete(0);
    EXPECT_EQ(ids.Count(), 1);
    EXPECT_EQ(ids.Lookup("B")->AnchorY(), 0); // no document: cannot be placed
    ids.Clear();
    EXPECT_EQ(ids.Count(), 0);
}

} // namespace
} // namespace orvane
