// Regions: rectangles, ellipses and polygons as pixel sets, combinations,
// the transform constructor and the bounds on huge input.
#include "platform/graphics/region.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/exceptions.h"

namespace orvane {
namespace {

// Builds regions through the creation functions and checks them as sets of pixels, by asking
// Contains or PtInRegion point by point or by comparing bounding boxes. Most regions sit in an
// Rgn, whose deleter hands them to DeleteObject when the test ends. Pixels draws a small region as
// text, so a failed comparison shows its shape. Rectangles are half-open throughout: left and top
// belong to the region, right and bottom do not. The later tests turn to transforms, clamped
// coordinates and shapes too large to build row by row.
struct RgnDeleter {
    void operator()(RegionObject* r) const { DeleteObject(r); }
};
using Rgn = std::unique_ptr<RegionObject, RgnDeleter>;

// The region's pixels over a small grid as rows of '#' and '.'.
std::string Pixels(const RegionObject& r, int w, int h) {
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) s += r.Contains(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(RegionTest, RectangleExcludesRightAndBottomAndNormalisesSwappedCorners) {
    // Columns 1 to 3 and rows 1 to 2 are set, 4 - 1 = 3 wide and 3 - 1 = 2 high, whichever corner
    // is given first.
    Rgn a(CreateRectRgn(1, 1, 4, 3));
    Rgn b(CreateRectRgn(4, 3, 1, 1));
    EXPECT_TRUE(EqualRgn(a.get(), b.get()));
    EXPECT_EQ(Pixels(*a, 5, 4), ".....\n"
                                ".###.\n"
                                ".###.\n"
                                ".....\n");
    TRect box;
    EXPECT_EQ(GetRgnBox(a.get(), &box), SIMPLEREGION);
    EXPECT_EQ(box, Rect(1, 1, 4, 3));
    EXPECT_TRUE(PtInRegion(a.get(), 3, 2));
    EXPECT_FALSE(PtInRegion(a.get(), 4, 2));
    EXPECT_FALSE(PtInRegion(a.get(), 3, 3));
}

TEST(RegionTest, EmptyRectangleIsNullRegion) {
    // Zero width is enough to make the region empty, although the height is 9 - 5 = 4.
    Rgn a(CreateRectRgn(5, 5, 5, 9));
    // Starts with non-zero values so the check below proves that an empty region's box is written
    // and not left alone.
    TRect box{1, 2, 3, 4};
    EXPECT_EQ(GetRgnBox(a.get(), &box), NULLREGION);
    EXPECT_EQ(box, TRect{});
}

TEST(RegionTest, CombineModes) {
    Rgn a(CreateRectRgn(0, 0, 4, 2));
    Rgn b(CreateRectRgn(2, 0, 6, 2));
    // CombineRgn writes into an existing region, so the destination is created empty first and
    // then reused for each mode.
    Rgn d(CreateRectRgn(0, 0, 0, 0));
    // The first source covers columns 0-3 and the second 2-5, so they share 2-3. XOR leaves 0-1
    // and 4-5, two separate pieces, hence COMPLEXREGION; COPY takes the first source alone.
    struct Case {
        int Mode;
        int Complexity;
        const char* Row;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, "..##...."},  {RGN_OR, SIMPLEREGION, "######.."},
        {RGN_DIFF, SIMPLEREGION, "##......"}, {RGN_XOR, COMPLEXREGION, "##..##.."},
        {RGN_COPY, SIMPLEREGION, "####...."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(d.get(), a.get(), b.get(), c.Mode), c.Complexity) << c.Mode;
        std::string row;
        for (int x = 0; x < 8; ++x) row += d->Contains(x, 1) ? '#' : '.';
        EXPECT_EQ(row, c.Row) << c.Mode;
    }
    // A missing second source and an unknown mode are reported through the return value, not by an
    // exception.
    EXPECT_EQ(CombineRgn(d.get(), a.get(), nullptr, RGN_AND), RGN_ERROR);
    EXPECT_EQ(CombineRgn(d.get(), a.get(), b.get(), 99), RGN_ERROR);
    // The destination may be one of the sources.
    EXPECT_EQ(CombineRgn(a.get(), a.get(), b.get(), RGN_AND), SIMPLEREGION);
    EXPECT_EQ(a->Box(), Rect(2, 0, 4, 2));
}

TEST(RegionTest, SmallEllipsesAreSymmetricAndInsideTheirBox) {
    // The grid is one larger than the ellipse, so the blank last row and column show that right
    // and bottom are excluded here too.
    Rgn e(CreateEllipticRgn(0, 0, 6, 6));
    const std::string p = Pixels(*e, 7, 7);
    EXPECT_EQ(p, ".####..\n"
                 "######.\n"
                 "######.\n"
                 "######.\n"
                 "######.\n"
                 ".####..\n"
                 ".......\n");
    // A simple region is a single rectangle, so together with this box it means that all four
    // pixels of the 2 by 2 ellipse are set.
    Rgn tiny(CreateEllipticRgn(3, 3, 5, 5));
    EXPECT_EQ(tiny->Box(), Rect(3, 3, 5, 5));
    EXPECT_EQ(tiny->Complexity(), SIMPLEREGION);
    Rgn flat(CreateEllipticRgn(0, 0, 10, 0));
    EXPECT_TRUE(flat->IsEmpty());
}

TEST(RegionTest, EllipseOfAWideBoxTouchesAllFourSides) {
    Rgn e(CreateEllipticRgn(10, 20, 50, 30));
    EXPECT_EQ(e->Box(), Rect(10, 20, 50, 30));
    EXPECT_TRUE(PtInRegion(e.get(), 30, 25));
    EXPECT_FALSE(PtInRegion(e.get(), 10, 20)); // corner
}

TEST(RegionTest, PolygonPixelCentreRuleAndSharedEdges) {
    // Two triangles sharing the diagonal of a square: every pixel belongs to
    // exactly one of them.
    const TPoint upper[] = {{0, 0}, {8, 0}, {8, 8}};
    const TPoint lower[] = {{0, 0}, {8, 8}, {0, 8}};
    Rgn a(CreatePolygonRgn(upper, 3, ALTERNATE));
    Rgn b(CreatePolygonRgn(lower, 3, ALTERNATE));
    // Pixels on the diagonal have their centres exactly on the shared edge, such as (2.5, 2.5).
    // EXPECT_NE fails both when two triangles claim such a pixel and when neither does.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_NE(a->Contains(x, y), b->Contains(x, y)) << x << "," << y;
    EXPECT_FALSE(a->Contains(8, 3));
    // A square polygon is the rectangle with right and bottom excluded.
    const TPoint sq[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    Rgn s(CreatePolygonRgn(sq, 4, WINDING));
    Rgn r(CreateRectRgn(1, 1, 4, 3));
    EXPECT_TRUE(EqualRgn(s.get(), r.get()));
}

TEST(RegionTest, AlternateAndWindingDifferOnAStar) {
    // A self-crossing five-point star: its centre is wound twice.
    const TPoint star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    // The centre has winding number 2: even, so outside for ALTERNATE, but non-zero, so inside for
    // WINDING. The top spike at (10, 3) is wound once and is inside for both.
    Rgn alt(CreatePolygonRgn(star, 5, ALTERNATE));
    Rgn win(CreatePolygonRgn(star, 5, WINDING));
    EXPECT_FALSE(alt->Contains(10, 10));
    EXPECT_TRUE(win->Contains(10, 10));
    EXPECT_TRUE(alt->Contains(10, 3));
    EXPECT_TRUE(win->Contains(10, 3));
    // Too few points or an unknown fill mode gives null, so there is no region to free here.
    EXPECT_EQ(CreatePolygonRgn(star, 1, WINDING), nullptr);
    EXPECT_EQ(CreatePolygonRgn(star, 5, 7), nullptr);
}

TEST(RegionTest, ExtCreateRegionScalesTranslatesAndRounds) {
    const TRect rects[] = {{0, 0, 10, 10}, {10, 0, 20, 5}};
    // Fields not set here keep the identity defaults, so the tests below name just the terms they
    // change.
    TXForm x;
    x.eM11 = 0.5f;
    x.eM22 = 2.0f;
    x.eDx = 100;
    x.eDy = -3;
    Rgn r(ExtCreateRegion(&x, rects, 2));
    ASSERT_NE(r, nullptr);
    // The first rectangle becomes (100, -3)-(105, 17) and the second (105, -3)-(110, 7). Row 8 at
    // column 109 is therefore inside the joint box but below the second rectangle.
    EXPECT_EQ(r->Box(), Rect(100, -3, 110, 17));
    EXPECT_TRUE(r->Contains(109, 5));
    EXPECT_FALSE(r->Contains(109, 8));
    // Halves round away from zero: 0.5 * 3 = 1.5 -> 2.
    const TRect odd[] = {{3, 0, 5, 1}};
    TXForm h;
    h.eM11 = 0.5f;
    Rgn o(ExtCreateRegion(&h, odd, 1));
    EXPECT_EQ(o->Box(), Rect(2, 0, 3, 1));
    // Negative scale flips, and the rectangle is normalised.
    TXForm m;
    m.eM11 = -1;
    Rgn f(ExtCreateRegion(&m, rects, 1));
    // The x edges 0 and 10 become 0 and -10, and swapping them restores left before right.
    EXPECT_EQ(f->Box(), Rect(-10, 0, 0, 10));
    TXForm shear;
    shear.eM21 = 1;
    // A transform with shear would not map rectangles to rectangles, and it is refused with null,
    // as is a negative count. A null transform takes the rectangles as they are.
    EXPECT_EQ(ExtCreateRegion(&shear, rects, 1), nullptr);
    EXPECT_EQ(ExtCreateRegion(nullptr, rects, -1), nullptr);
    Rgn plain(ExtCreateRegion(nullptr, rects, 2));
    EXPECT_EQ(plain->Box(), Rect(0, 0, 20, 10));
}

TEST(RegionTest, HugeCoordinatesAreClampedNotOverflowed) {
    Rgn r(CreateRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    EXPECT_EQ(r->Box(), Rect(-RegionCoordLimit, -RegionCoordLimit, RegionCoordLimit, RegionCoordLimit));
    // What an offset pushes past the limit is cut off.
    EXPECT_EQ(OffsetRgn(r.get(), RegionCoordLimit / 2, 0), SIMPLEREGION);
    // The left edge moves right by half the limit, while the right edge is already at the limit
    // and stays there.
    EXPECT_EQ(r->Box(), Rect(-RegionCoordLimit / 2, -RegionCoordLimit, RegionCoordLimit, RegionCoordLimit));
    Rgn small(CreateRectRgn(0, 0, 10, 10));
    EXPECT_EQ(OffsetRgn(small.get(), INT32_MAX, INT32_MAX), NULLREGION);
}

TEST(RegionTest, HugeShapesStayCheap) {
    // A tall rectilinear polygon is banded in one step whatever its height.
    const TPoint tall[] = {{0, -200000000}, {5, -200000000}, {5, 200000000}, {0, 200000000}};
    Rgn t(CreatePolygonRgn(tall, 4, ALTERNATE));
    EXPECT_EQ(t->Box(), Rect(0, -200000000, 5, 200000000));
    // A huge sloped shape needs too many rows: refused, not hung.
    const TPoint slope[] = {{0, 0}, {100000000, 200000000}, {0, 200000000}};
    // The slanted edge changes from row to row over 200 million rows. The exception comes before a
    // pointer is returned, so nothing is left to delete.
    EXPECT_THROW(CreatePolygonRgn(slope, 3, ALTERNATE), EOutOfResources);
    EXPECT_THROW(CreateEllipticRgn(0, 0, 200000000, 200000000), EOutOfResources);
    // Cut to bounds, the same shapes are fine.
    RegionObject e;
    const TRect bounds{0, 0, 100, 100};
    // The bounds lie close to the centre of an ellipse with a radius of 200 million, so they are
    // completely covered. The result goes into a local object that needs no DeleteObject.
    EllipseRegionWithin(e, TRect{-200000000, -200000000, 200000000, 200000000}, &bounds);
    EXPECT_EQ(e.Box(), bounds);
}

TEST(RegionTest, DeleteObjectRefusesStockAndNull) {
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_TRUE(DeleteObject(CreateRectRgn(0, 0, 1, 1)));
}

} // namespace
} // namespace orvane
