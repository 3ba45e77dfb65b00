/*
 * Builds image map areas from lists of tag attributes and probes them with points. An area goes in
 * through AddAreaFromAttributes, which may refuse it, and AreaCount and HitTest then show what was
 * kept and which area answers. Areas are asked in the order they were added. Region rows are
 * counted over the live maps together, so tests that look at LiveAreaRows compare it with a value
 * read at their start. The last test covers the tokenizer for coordinate lists by itself.
 */
#include "core/map_item.h"

#include <gtest/gtest.h>

#include "core/attributes.h"
#include "core/url_target.h"

namespace orvane {
namespace {

class MapItemTest : public ::testing::Test {
protected:
    // Adds one area from (symbol, value) pairs in tag order.
    void Area(std::initializer_list<std::pair<Symb, const char*>> attrs) {
        // The attribute name is left empty and the number 0, since the area is built from the
        // symbol and the text value.
        TAttributeList list;
        for (const auto& [sym, value] : attrs) list.Add(std::make_unique<TAttribute>(sym, 0, "", value));
        map.AddAreaFromAttributes(list);
    }
    // Reports only whether a link was hit, dropping title and target. False can mean that no area
    // covers the point or that a NOHREF area does.
    bool Hit(int x, int y) {
        std::string title;
        std::unique_ptr<TUrlTarget> target;
        return map.HitTest(x, y, title, target);
    }
    TMapItem map;
};

TEST_F(MapItemTest, CircleCoversItsInscribedEllipse) {
    Area({{symShape, "circle"}, {symCoords, "10,10,5"}, {symHref, "c.htm"}});
    ASSERT_EQ(map.AreaCount(), 1);
    // Centre 10 and radius 5 cover 5 to 15 on the middle row with both ends included, which makes
    // 2 * 5 + 1 = 11 pixels.
    for (int x = 5; x <= 15; ++x) EXPECT_TRUE(Hit(x, 10)) << x;
    EXPECT_FALSE(Hit(4, 10));
    EXPECT_FALSE(Hit(16, 10));
    EXPECT_TRUE(Hit(10, 5));
    EXPECT_FALSE(Hit(5, 5)); // outside the ellipse, inside its box
}

TEST_F(MapItemTest, RectIncludesRightAndBottomAndSeparatorsDoNotMatter) {
    // The last text has a doubled comma and blanks at both ends. The empty piece between the
    // commas must not count as a number, or the box would no longer reach (9, 9).
    for (const char* coords : {"0,0,9,9", "0 0 9 9", "0, 0 9,9", " 0 ,0,, 9  9 "}) {
        TMapItem m;
        TAttributeList list;
        list.Add(std::make_unique<TAttribute>(symCoords, 0, "COORDS", coords));
        list.Add(std::make_unique<TAttribute>(symHref, 0, "HREF", "r.htm"));
        m.AddAreaFromAttributes(list);
        std::string title;
        std::unique_ptr<TUrlTarget> t;
        EXPECT_TRUE(m.HitTest(9, 9, title, t)) << coords;
        EXPECT_TRUE(m.HitTest(0, 0, title, t)) << coords;
        EXPECT_FALSE(m.HitTest(10, 9, title, t)) << coords;
        EXPECT_FALSE(m.HitTest(9, 10, title, t)) << coords;
    }
}

TEST_F(MapItemTest, FirstAreaDecidesAndNohrefHidesWhatLiesBelow) {
    // NOHREF wins over an HREF in the same tag. The area is still stored, because it has to stop
    // the search before the larger area below it is asked.
    Area({{symCoords, "0,0,20,20"}, {symHref, "a.htm"}, {symNohref, ""}});
    Area({{symCoords, "0,0,50,50"}, {symHref, "b.htm"}, {symTarget, "_top"}, {symTitle, "B"}});
    EXPECT_FALSE(Hit(5, 5)); // inside both: the NOHREF area decides
    std::string title;
    std::unique_ptr<TUrlTarget> t;
    // A hit fills in a new target object and the area's title. (30, 30) lies outside the first
    // box, so the second area answers.
    ASSERT_TRUE(map.HitTest(30, 30, title, t));
    EXPECT_EQ(t->Url, "b.htm");
    EXPECT_EQ(t->Target, "_top");
    EXPECT_EQ(t->SerialNumber, 0);
    EXPECT_EQ(t->TabIndex, 0);
    EXPECT_EQ(title, "B");
    EXPECT_FALSE(Hit(60, 60));
}

TEST_F(MapItemTest, PolygonUsesPairsOnly) {
    // Seven numbers: three points; the odd last number is ignored.
    Area({{symShape, "POLY"}, {symCoords, "0,0,20,0,0,20,99"}, {symHref, "p.htm"}});
    ASSERT_EQ(map.AreaCount(), 1);
    // The triangle's long side runs along x + y = 20, so (2, 2) lies inside and (15, 15), with a
    // sum of 30, outside.
    EXPECT_TRUE(Hit(2, 2));
    EXPECT_FALSE(Hit(15, 15));
}

TEST_F(MapItemTest, ShapeAndCoordinateRules) {
    // Too few numbers: nothing is added.
    Area({{symCoords, "1,2,3"}, {symHref, "x"}});
    Area({{symShape, "circ"}, {symCoords, "1,2"}, {symHref, "x"}});
    // Five numbers make only two points, which enclose nothing. The two areas above fall short of
    // a rectangle's four numbers and a circle's three.
    Area({{symShape, "polygon"}, {symCoords, "1,2,3,4,5"}, {symHref, "x"}});
    EXPECT_EQ(map.AreaCount(), 0);
    // An unknown SHAPE keeps the earlier choice; the last COORDS counts.
    Area({{symShape, "circle"},
          {symShape, "rect-ish"},
          {symCoords, "0,0,0,0,0,0"},
          {symCoords, "50,50,3"},
          {symHref, "c"}});
    // The count proves that the circle was kept, because three numbers would not be enough for a
    // rectangle.
    ASSERT_EQ(map.AreaCount(), 1);
    EXPECT_TRUE(Hit(50, 50));
    EXPECT_FALSE(Hit(0, 0));
    // Decimal fractions and percentages count as 0.
    TMapItem m;
    TAttributeList list;
    // Read as 0, 0, 10, 10 the box contains the origin. Had the first two been read as 1 and 50,
    // it would not.
    list.Add(std::make_unique<TAttribute>(symCoords, 0, "", "1.5, 50%, 10, 10"));
    list.Add(std::make_unique<TAttribute>(symHref, 0, "", "z"));
    m.AddAreaFromAttributes(list);
    std::string title;
    std::unique_ptr<TUrlTarget> t;
    EXPECT_TRUE(m.HitTest(0, 0, title, t));
}

TEST_F(MapItemTest, HugeAndManyCoordinatesStayBounded) {
    // The corners are the limits of a 32-bit integer, so width and height do not fit in one. The
    // 5000 numbers that follow must not disturb the rectangle made from the first four.
    std::string coords = "-2147483648,-2147483648,2147483647,2147483647";
    for (int i = 0; i < 5000; ++i) coords += ",7";
    Area({{symCoords, coords.c_str()}, {symHref, "big"}});
    EXPECT_TRUE(Hit(0, 0));
    // A circle too large for the platform's region is skipped, not fatal.
    Area({{symShape, "circle"}, {symCoords, "0,0,2147483647"}, {symHref, "c"}});
    std::string poly;
    for (int i = 0; i < 1000; ++i) poly += std::to_string(i % 2 ? 0 : i) + "," + std::to_string(i) + " ";
    Area({{symShape, "poly"}, {symCoords, poly.c_str()}, {symHref, "p"}});
    // Only an upper bound is checked, so this test leaves open whether the thousand-point polygon
    // is kept.
    EXPECT_LE(map.AreaCount(), 3);
    EXPECT_TRUE(Hit(0, 0)); // the first area still answers
}

TEST_F(MapItemTest, TallCirclesAndPolygonsAreSkipped) {
    // A few bytes of COORDS must not ask for millions of region rows.
    const int64_t before = LiveAreaRows();
    Area({{symShape, "circle"}, {symCoords, "0,0,10000000"}, {symHref, "c"}});
    // A negative radius is bounded by its size too: -40000 is refused just as a large positive one
    // is.
    Area({{symShape, "circle"}, {symCoords, "0,0,-40000"}, {symHref, "c"}});
    Area({{symShape, "poly"}, {symCoords, "0,0,5,100000,10,0"}, {symHref, "p"}});
    EXPECT_EQ(map.AreaCount(), 0);
    EXPECT_EQ(LiveAreaRows(), before);
    // Rectangles cost one row at any size; a circle within the limit stays.
    Area({{symCoords, "-2000000000,-2000000000,2000000000,2000000000"}, {symHref, "r"}});
    Area({{symShape, "circle"}, {symCoords, "0,0,30000"}, {symHref, "c"}});
    Area({{symShape, "poly"}, {symCoords, "0,-3,5,40,10,-3"}, {symHref, "p"}});
    EXPECT_EQ(map.AreaCount(), 3);
    // The circle takes 2 * 30000 + 1 = 60001 rows, and the rectangle and the small polygon take 44
    // between them.
    EXPECT_EQ(LiveAreaRows(), before + 60001 + 44);
}

TEST(MapItemBudgetTest, RowsOfAllLiveMapsAreBounded) {
    const int64_t before = LiveAreaRows();
    // The largest radius whose 2 * radius + 1 rows still fit the limit for one area, so a refusal
    // below can only come from the shared budget.
    const int64_t radius = (MaxAreaRows - 1) / 2;
    auto circle = [&](TMapItem& m) {
        TAttributeList list;
        list.Add(std::make_unique<TAttribute>(symShape, 0, "", "circle"));
        list.Add(std::make_unique<TAttribute>(symCoords, 0, "", "0,0," + std::to_string(radius)));
        list.Add(std::make_unique<TAttribute>(symHref, 0, "", "x"));
        m.AddAreaFromAttributes(list);
    };
    {
        std::vector<std::unique_ptr<TMapItem>> maps;
        int kept = 0;
        // The division gives the number of circles that fit the budget, and the inclusive bound
        // adds one more map, so at least one circle must be refused.
        for (int64_t i = 0; i <= MaxLiveAreaRows / (2 * radius + 1); ++i) {
            maps.push_back(std::make_unique<TMapItem>());
            circle(*maps.back());
            kept += maps.back()->AreaCount();
            EXPECT_LE(LiveAreaRows(), MaxLiveAreaRows);
        }
        EXPECT_LT(kept, static_cast<int>(maps.size())); // the last ones were refused
        EXPECT_GT(kept, 0);
        // A freed map gives its rows back: room for one circle again.
        ASSERT_EQ(maps.front()->AreaCount(), 1);
        maps.erase(maps.begin());
        // Declared inside the block so that its rows are given back as well before the final
        // comparison.
        TMapItem again;
        circle(again);
        EXPECT_EQ(again.AreaCount(), 1);
    }
    EXPECT_EQ(LiveAreaRows(), before);
}

// A call cuts the first token off the text and takes the separator with it, including blanks
// around a comma. A leading comma yields an empty token, and a token keeps at most 20 characters:
// the other four of the 24 digits are dropped, not left for the next call. The string and
// string_view overloads must agree.
TEST(NextCoordTokenTest, Table) {
    struct C {
        const char* in;
        const char* token;
        const char* rest;
    };
    const C cases[] = {
        {"10,20", "10", "20"},
        {"10 ,20", "10", "20"},
        {"10, 20", "10", "20"},
        {"10 20,30", "10", "20,30"},
        {"abc", "abc", ""},
        {",5", "", "5"},
        {"123456789012345678901234,1", "12345678901234567890", "1"},
    };
    for (const C& c : cases) {
        std::string rest = c.in;
        EXPECT_EQ(NextCoordToken(rest), c.token) << c.in;
        EXPECT_EQ(rest, c.rest) << c.in;
        std::string_view view = c.in;
        EXPECT_EQ(NextCoordToken(view), c.token) << c.in;
        EXPECT_EQ(view, c.rest) << c.in;
    }
}

} // namespace
} // namespace orvane
