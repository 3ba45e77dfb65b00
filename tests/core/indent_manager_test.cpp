#include "core/indent_manager_basic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "core/id_name_list.h"
#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"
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

// Every question answered as a plain walk over all records answers it, after
// any mix of floats and open edges of several owners added, records taken
// out at the end or in the middle, and the edges emptied: the floats that
// end above the question's Y are passed over, never one that counts.
TEST(IndentManagerQuestions, AnswerAsAWalkOverEveryRecordDoes) {
    struct TWalk {
        const IndentManagerBasic& m;
        bool Counts(const IndentRec& r, int32_t y) const {
            return r.Top <= y && y < r.Bottom && (r.Owner == nullptr || r.Owner == m.CurrentOwner);
        }
        int32_t Left(int32_t y) const {
            int32_t x = -99999;
            for (const auto& r : m.L)
                if (Counts(*r, y) && r->X > x) x = r->X;
            return x == -99999 ? m.LeftOrigin : SafeAdd(m.LeftOrigin, x);
        }
        int32_t Right(int32_t y) const {
            int32_t x = 99999;
            for (const auto& r : m.R)
                if (Counts(*r, y) && r->X < x) x = r->X;
            return x == 99999 ? m.RightLimit : SafeAdd(m.LeftOrigin, x);
        }
        int32_t Lowest(const TEdgeList& list, bool& found) const {
            int32_t b = 0;
            found = false;
            for (const auto& r : list)
                if (!r->Owner && (!found || r->Bottom > b)) {
                    b = r->Bottom;
                    found = true;
                }
            return b;
        }
        int32_t NextEnd(int32_t y, int lCount, int rCount) const {
            int32_t best = y;
            bool found = false;
            auto scan = [&](const TEdgeList& list, int count) {
                for (int i = 0; i < count && i < list.Count(); ++i) {
                    const IndentRec* r = list[i];
                    if (r->Owner || r->Bottom <= y) continue;
                    if (!found || r->Bottom < best) best = r->Bottom;
                    found = true;
                }
            };
            scan(m.L, lCount);
            scan(m.R, rCount);
            return best;
        }
    };
    std::mt19937 random(11);
    auto below = [&](int n) { return static_cast<int32_t>(random() % static_cast<unsigned>(n)); };
    IndentManagerBasic m;
    m.SetFrame(7, 900);
    const int owners[3] = {};
    const TWalk walk{m};
    for (int step = 0; step < 6000; ++step) {
        TEdgeList& side = below(2) ? m.L : m.R;
        const int op = below(20);
        if (op < 9) {
            // A float, mostly lower down as layout goes, now and then a tall one.
            const int32_t top = step / 3 + below(40) - 20;
            const int32_t height = below(10) == 0 ? below(3000) : below(60);
            side.Add(std::make_unique<IndentRec>(below(600) - 50, top, top + height, nullptr));
        } else if (op < 11) {
            m.CurrentOwner = &owners[below(3)];
            if (&side == &m.L)
                m.AddLeftEdge(below(100), step / 3 - below(50));
            else
                m.AddRightEdge(500 + below(100), step / 3 - below(50));
        } else if (op < 15 && side.Count() > 0) {
            side.Delete(side.Count() - 1);
        } else if (op < 17 && side.Count() > 0) {
            side.Delete(below(side.Count()));
        } else if (op == 17) {
            m.CurrentOwner = below(4) == 0 ? nullptr : &owners[below(3)];
        } else if (op == 18 && below(200) == 0) {
            m.ResetEdges();
        }
        for (int q = 0; q < 4; ++q) {
            const int32_t y = step / 3 + below(400) - 200;
            SCOPED_TRACE("step " + std::to_string(step) + ", y " + std::to_string(y));
            ASSERT_EQ(m.LeftEdgeAt(y), walk.Left(y));
            ASSERT_EQ(m.RightEdgeAt(y), walk.Right(y));
            const int lCount = below(m.L.Count() + 2), rCount = below(m.R.Count() + 2);
            ASSERT_EQ(m.NextFloatEndAmong(y, lCount, rCount), walk.NextEnd(y, lCount, rCount));
            ASSERT_EQ(m.NextEdgeChangeBelow(y), walk.NextEnd(y, m.L.Count(), m.R.Count()));
        }
        bool leftFound = false, rightFound = false;
        const int32_t l = walk.Lowest(m.L, leftFound), r = walk.Lowest(m.R, rightFound);
        ASSERT_EQ(m.LowestFloatBottom(), std::max({0, leftFound ? l : 0, rightFound ? r : 0}));
        int32_t cl = -1, cr = -1;
        m.ClearLevels(cl, cr);
        ASSERT_EQ(cl, leftFound ? l + 1 : 0);
        ASSERT_EQ(cr, rightFound ? r + 1 : 0);
    }
}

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
