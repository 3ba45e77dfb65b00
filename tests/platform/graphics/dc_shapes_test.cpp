// Shapes on a small raster context, pixel for pixel: rectangle and line end
// rules, ellipses and polygons, pens, paths, focus rectangles, PatBlt.
#include <gtest/gtest.h>

#include "dc_test_support.h"
#include "platform/graphics/recording_context.h"
#include "platform/graphics/vector_context.h"

namespace orvane {
namespace {

using dctest::Owned;
using dctest::SmallCanvas;

// In these pictures '#' is black, '.' is white and '?' is a colour that is neither, so the '?'
// cells are the red interior. The box (1, 1)-(6, 5) covers columns 1 to 5 and rows 1 to 4.
TEST(DcShapesTest, RectangleExcludesRightAndBottomWithPenAndBrush) {
    SmallCanvas c(8, 6);
    Owned<BrushObject> red(CreateSolidBrush(0x0000FF));
    c.Dc.SelectObject(red.get());
    c.Dc.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(c.Picture(), "........\n"
                           ".#####..\n"
                           ".#???#..\n"
                           ".#???#..\n"
                           ".#####..\n"
                           "........\n");
    // Brush and pen colours carry red in the low byte, while pixels read back as 0xRRGGBB, so
    // 0x0000FF comes back as 0xFF0000.
    EXPECT_EQ(c.Pixels.At(2, 2), 0xFF0000u);
    // red is declared after c and so is destroyed first; the stock brush takes its place so that c
    // no longer has it selected by then. The other tests that select an owned pen or brush end
    // with the same swap.
    c.Dc.SelectObject(GetStockObject(WHITE_BRUSH));
}

TEST(DcShapesTest, RectangleWithNullPenFillsTheWholeBoxAndSwappedCornersNormalise) {
    SmallCanvas c(6, 4);
    c.Dc.SelectObject(GetStockObject(NULL_PEN));
    c.Dc.SelectObject(GetStockObject(BLACK_BRUSH));
    // The corners sort to (1, 1)-(5, 3). Without an outline the fill itself reaches the box's last
    // column and row, 4 and 2, so 4 by 2 pixels turn black.
    c.Dc.Rectangle(5, 3, 1, 1);
    EXPECT_EQ(c.Picture(), "......\n"
                           ".####.\n"
                           ".####.\n"
                           "......\n");
}

TEST(DcShapesTest, FillRectAndFrameRect) {
    SmallCanvas c(6, 5);
    Owned<BrushObject> black(CreateSolidBrush(0));
    c.Dc.FillRect(Rect(0, 0, 2, 2), black.get());
    c.Dc.FrameRect(Rect(2, 1, 6, 5), black.get());
    EXPECT_EQ(c.Picture(), "##....\n"
                           "######\n"
                           "..#..#\n"
                           "..#..#\n"
                           "..####\n");
    // A hollow brush paints nothing; no brush is an error.
    EXPECT_EQ(c.Dc.FillRect(Rect(0, 0, 6, 5), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
    EXPECT_EQ(c.Dc.FillRect(Rect(0, 0, 6, 5), nullptr), 0);
    // The filled square gives 4 pixels and the one-pixel frame of a 4 by 4 box gives 12. The total
    // is still 16, so neither of the last two calls painted anything.
    EXPECT_EQ(c.Count(0), 16);
}

// The pixel left out is the one at To, whichever way the line runs: (4, 2) to (0, 2) paints
// columns 4 down to 1. A line of no length therefore paints nothing.
TEST(DcShapesTest, LinesLeaveOutTheirEndPixel) {
    struct Case {
        TPoint From, To;
        const char* Picture;
    } cases[] = {
        {{0, 0}, {4, 0}, "####.\n.....\n.....\n"}, {{4, 2}, {0, 2}, ".....\n.....\n.####\n"},
        {{0, 0}, {0, 3}, "#....\n#....\n#....\n"}, {{0, 0}, {3, 3}, "#....\n.#...\n..#..\n"},
        {{2, 1}, {2, 1}, ".....\n.....\n.....\n"},
    };
    for (const Case& k : cases) {
        SmallCanvas c(5, 3);
        c.Dc.MoveToEx(k.From.X, k.From.Y);
        c.Dc.LineTo(k.To.X, k.To.Y);
        EXPECT_EQ(c.Picture(), k.Picture) << k.To.X << "," << k.To.Y;
        // The current position becomes the end point even though that pixel was not painted, so a
        // following LineTo starts by painting it and joined lines leave no gap.
        TPoint pos;
        c.Dc.GetCurrentPositionEx(&pos);
        EXPECT_EQ(pos, k.To);
    }
}

TEST(DcShapesTest, PolylineDrawsJointsOnceAndSkipsOnlyTheLastPoint) {
    SmallCanvas c(5, 4);
    c.Dc.SetROP2(R2_XORPEN); // a pixel drawn twice would vanish
    c.Dc.SelectObject(GetStockObject(WHITE_PEN));
    const TPoint pts[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    c.Dc.Polyline(pts, 4);
    // White xored onto the white canvas gives 0, the colour shown here as '#'. The corners (4, 0)
    // and (4, 3) would show as '.' if two segments both painted them; (0, 3) is '.' because it is
    // the last point.
    EXPECT_EQ(c.Picture(0xFFFFFF ^ 0xFFFFFF), "#####\n"
                                              "....#\n"
                                              "....#\n"
                                              ".####\n");
}

TEST(DcShapesTest, PenWidthScalesWithTheMappingAndZeroIsOnePixel) {
    for (int width : {0, 1}) {
        SmallCanvas c(10, 10);
        c.Dc.SetMapMode(MM_ANISOTROPIC);
        c.Dc.SetWindowExtEx(1, 1);
        c.Dc.SetViewportExtEx(3, 3);
        Owned<PenObject> pen(CreatePen(PS_SOLID, width, 0));
        c.Dc.SelectObject(pen.get());
        // Logical y = 1 lands on device row 3, and the line runs over device columns 0 to 8.
        // Column 4 is sampled below because it is well away from both ends.
        c.Dc.MoveToEx(0, 1);
        c.Dc.LineTo(3, 1);
        // Width 0 is one device pixel; width 1 is three at this scale.
        std::string column;
        for (int y = 0; y < 7; ++y) column += c.Pixels.At(4, y) == 0 ? '#' : '.';
        EXPECT_EQ(column, width == 0 ? "...#..." : "..###..") << width;
        c.Dc.SelectObject(GetStockObject(BLACK_PEN));
    }
}

TEST(DcShapesTest, InsideFramePenStaysInsideTheBox) {
    SmallCanvas c(8, 8);
    Owned<PenObject> frame(CreatePen(PS_INSIDEFRAME, 2, 0));
    c.Dc.SelectObject(frame.get());
    c.Dc.SelectObject(GetStockObject(NULL_BRUSH));
    // The box covers pixels 1 to 6. Both pixels of the pen's width lie within it, which leaves a 2
    // by 2 hole at 3 and 4.
    c.Dc.Rectangle(1, 1, 7, 7);
    EXPECT_EQ(c.Picture(), "........\n"
                           ".######.\n"
                           ".######.\n"
                           ".##..##.\n"
                           ".##..##.\n"
                           ".######.\n"
                           ".######.\n"
                           "........\n");
    c.Dc.SelectObject(GetStockObject(BLACK_PEN));
    // A solid pen of width 3 is centred on the outline instead.
    SmallCanvas d(9, 9);
    Owned<PenObject> wide(CreatePen(PS_SOLID, 3, 0));
    d.Dc.SelectObject(wide.get());
    d.Dc.SelectObject(GetStockObject(NULL_BRUSH));
    // The outline runs through pixels 2 and 6, and a pen of width 3 adds one pixel on either side:
    // it covers 1 to 3 and 5 to 7. So (1, 1) is painted, while (0, 0) and the middle (4, 4) are
    // not.
    d.Dc.Rectangle(2, 2, 7, 7);
    EXPECT_EQ(d.Pixels.At(1, 1), 0u);
    EXPECT_EQ(d.Pixels.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(d.Pixels.At(4, 4), 0xFFFFFFu);
    d.Dc.SelectObject(GetStockObject(BLACK_PEN));
}

TEST(DcShapesTest, EllipseOutlineAndInterior) {
    SmallCanvas c(8, 8);
    c.Dc.SelectObject(GetStockObject(BLACK_BRUSH));
    Owned<PenObject> red(CreatePen(PS_SOLID, 1, 0x0000FF));
    c.Dc.SelectObject(red.get());
    c.Dc.Ellipse(0, 0, 8, 8);
    // Symmetric, inside the box, the interior in the brush colour.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The box ends before 8, so its last pixel is 7 and column x mirrors to 7 - x.
            EXPECT_EQ(c.Pixels.At(x, y), c.Pixels.At(7 - x, y)) << x << "," << y;
            EXPECT_EQ(c.Pixels.At(x, y), c.Pixels.At(x, 7 - y)) << x << "," << y;
        }
    EXPECT_EQ(c.Pixels.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(c.Pixels.At(0, 4), 0xFF0000u);
    EXPECT_EQ(c.Pixels.At(4, 4), 0x000000u);
    c.Dc.SelectObject(GetStockObject(BLACK_PEN));
    c.Dc.SelectObject(GetStockObject(WHITE_BRUSH));
}

TEST(DcShapesTest, PolygonFillsByPixelCentresAndOutlinesEveryVertex) {
    SmallCanvas c(6, 5);
    c.Dc.SelectObject(GetStockObject(NULL_PEN));
    c.Dc.SelectObject(GetStockObject(BLACK_BRUSH));
    const TPoint tri[] = {{0, 0}, {6, 0}, {0, 5}};
    // A pixel is filled when its centre is inside. In row 0 the slanted edge is at x = 6 * (1 -
    // 0.5 / 5) = 5.4, which takes in the centres 0.5 to 4.5, five pixels; in row 3 it is at 1.8,
    // which takes in two.
    c.Dc.Polygon(tri, 3);
    EXPECT_EQ(c.Picture(), "#####.\n"
                           "####..\n"
                           "###...\n"
                           "##....\n"
                           "#.....\n");
    SmallCanvas d(5, 4);
    d.Dc.SelectObject(GetStockObject(NULL_BRUSH));
    const TPoint sq[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    // The outline passes through the vertices themselves, so column 4 and row 3 are painted. A
    // Rectangle with the same corners would stop one pixel short of both.
    d.Dc.Polygon(sq, 4);
    EXPECT_EQ(d.Picture(), "#####\n"
                           "#...#\n"
                           "#...#\n"
                           "#####\n");
}

TEST(DcShapesTest, PolyFillModeDecidesTheCentreOfAStar) {
    // The points are listed so that the edges cross. The outline winds twice around the middle and
    // once around each tip.
    const TPoint star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    for (int mode : {ALTERNATE, WINDING}) {
        SmallCanvas c(20, 20);
        c.Dc.SelectObject(GetStockObject(NULL_PEN));
        c.Dc.SelectObject(GetStockObject(BLACK_BRUSH));
        c.Dc.SetPolyFillMode(mode);
        c.Dc.Polygon(star, 5);
        // A winding count of 2 is even, so ALTERNATE leaves the middle empty, while WINDING fills
        // wherever the count is not zero. The tip at (10, 3) has a count of 1 and is filled in
        // both modes.
        EXPECT_EQ(c.Pixels.At(10, 10), mode == WINDING ? 0u : 0xFFFFFFu);
        EXPECT_EQ(c.Pixels.At(10, 3), 0u);
    }
}

TEST(DcShapesTest, ArcRunsCounterClockwiseFromStartToEnd) {
    SmallCanvas c(11, 11);
    // From the right-hand radial to the top one: the upper-right quarter.
    c.Dc.Arc(0, 0, 11, 11, 10, 5, 5, 0);
    int upperRight = 0, others = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            if (c.Pixels.At(x, y) == 0) (x >= 5 && y <= 5 ? upperRight : others)++;
    EXPECT_GT(upperRight, 5);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(c.Pixels.At(10, 5), 0u);
    EXPECT_EQ(c.Pixels.At(5, 0), 0u);
    // The other way round it is the remaining three quarters.
    SmallCanvas d(11, 11);
    d.Dc.Arc(0, 0, 11, 11, 5, 0, 10, 5);
    EXPECT_EQ(d.Pixels.At(0, 5), 0u);
    EXPECT_EQ(d.Pixels.At(5, 10), 0u);
    // (8, 1) is 3 right of and 4 above the centre pixel (5, 5), so it lies on the circle of radius
    // 5, inside the quarter that this arc leaves out.
    EXPECT_NE(d.Pixels.At(8, 1), 0u);
}

TEST(DcShapesTest, CosmeticDottedPenAndAlternate) {
    SmallCanvas c(12, 1);
    Owned<PenObject> dot(CreatePen(PS_DOT, 1, 0));
    c.Dc.SelectObject(dot.get());
    c.Dc.MoveToEx(0, 0);
    c.Dc.LineTo(12, 0);
    EXPECT_EQ(c.Picture(), "###...###...\n");
    c.Dc.SelectObject(GetStockObject(BLACK_PEN));
    // The default brush record is enough for a black pen, as the '#' cells of the picture show.
    TLogBrush lb;
    Owned<PenObject> alt(ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, lb, 0, nullptr));
    ASSERT_NE(alt, nullptr);
    SmallCanvas d(6, 1);
    d.Dc.SelectObject(alt.get());
    d.Dc.MoveToEx(0, 0);
    d.Dc.LineTo(6, 0);
    EXPECT_EQ(d.Picture(), "#.#.#.\n");
    d.Dc.SelectObject(GetStockObject(BLACK_PEN));
}

// A null result means the combination was refused: a cosmetic pen wider than 1, the alternate
// style on a geometric pen, a dash array without PS_USERSTYLE, and PS_USERSTYLE without a dash
// array.
TEST(DcShapesTest, ExtCreatePenValidatesItsArguments) {
    TLogBrush lb;
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, lb, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_ALTERNATE, 3, lb, 0, nullptr), nullptr);
    const uint32_t dashes[] = {2, 1};
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_DASH, 3, lb, 2, dashes), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, lb, 0, nullptr), nullptr);
    Owned<PenObject> user(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, lb, 2, dashes));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->UserStyle.size(), 2u);
    EXPECT_EQ(user->Kind(), GdiObjectKind::ExtPen);
}

TEST(DcShapesTest, GeometricDashedPathStrokeWithSquareCaps) {
    // A 2-pixel dashed pen along a 24-pixel run: dashes of 6, gaps of 2.
    SmallCanvas c(26, 4);
    TLogBrush lb;
    lb.lbColor = 0;
    Owned<PenObject> pen(
        ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 2, lb, 0, nullptr));
    c.Dc.SelectObject(pen.get());
    c.Dc.BeginPath();
    c.Dc.MoveToEx(1, 1);
    c.Dc.LineTo(25, 1);
    c.Dc.EndPath();
    EXPECT_EQ(c.Count(0), 0); // nothing drawn while recording
    EXPECT_TRUE(c.Dc.StrokePath());
    // A picture row is 26 characters and a newline, so row 1 starts at offset 27.
    const std::string row = c.Picture().substr(27, 26);
    // The first dash starts at column 0 although the path starts at 1: the square cap reaches out
    // by half the pen's width. The ninth character begins the second dash, which confirms the
    // period of 8.
    EXPECT_EQ(row.substr(0, 9), "######..#") << c.Picture();
    EXPECT_FALSE(c.Dc.StrokePath()); // the path is used up
    c.Dc.SelectObject(GetStockObject(BLACK_PEN));
}

TEST(DcShapesTest, ClosedGeometricPathIsMitredAllRound) {
    SmallCanvas c(10, 10);
    TLogBrush lb;
    Owned<PenObject> pen(
        ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER | PS_ENDCAP_FLAT, 3, lb, 0, nullptr));
    c.Dc.SelectObject(pen.get());
    c.Dc.BeginPath();
    c.Dc.MoveToEx(2, 2);
    c.Dc.LineTo(7, 2);
    c.Dc.LineTo(7, 7);
    c.Dc.LineTo(2, 7);
    c.Dc.LineTo(2, 2);
    // The line back to (2, 2) alone would leave two flat ends meeting there, and pixel (1, 1)
    // would stay white. Closing the figure turns them into a mitred join like the other corners.
    c.Dc.CloseFigure();
    c.Dc.EndPath();
    c.Dc.StrokePath();
    // Corners are full squares, not notched or rounded.
    EXPECT_EQ(c.Pixels.At(1, 1), 0u);
    EXPECT_EQ(c.Pixels.At(8, 8), 0u);
    EXPECT_EQ(c.Pixels.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(c.Pixels.At(9, 9), 0xFFFFFFu);
    EXPECT_EQ(c.Pixels.At(4, 4), 0xFFFFFFu);
    c.Dc.SelectObject(GetStockObject(BLACK_PEN));
}

TEST(DcShapesTest, FillPathUsesTheBrush) {
    SmallCanvas c(6, 4);
    c.Dc.SelectObject(GetStockObject(BLACK_BRUSH));
    c.Dc.BeginPath();
    c.Dc.MoveToEx(1, 1);
    c.Dc.LineTo(5, 1);
    c.Dc.LineTo(5, 3);
    c.Dc.LineTo(1, 3);
    // The fourth side is never drawn: filling joins (1, 3) back to (1, 1) by itself.
    c.Dc.EndPath();
    EXPECT_TRUE(c.Dc.FillPath());
    EXPECT_EQ(c.Picture(), "......\n"
                           ".####.\n"
                           ".####.\n"
                           "......\n");
    c.Dc.SelectObject(GetStockObject(WHITE_BRUSH));
}

TEST(DcShapesTest, FocusRectIsDottedAndUndoneByASecondCall) {
    SmallCanvas c(6, 4);
    // Along the border the dots are the pixels whose x + y is even, which is why row 1 has its dot
    // at column 5 and row 2 at column 0.
    c.Dc.DrawFocusRect(Rect(0, 0, 6, 4));
    EXPECT_EQ(c.Picture(), "#.#.#.\n"
                           ".....#\n"
                           "#.....\n"
                           ".#.#.#\n");
    // The dots are inverted rather than painted, so a second identical call brings back all 6 * 4
    // = 24 white pixels.
    c.Dc.DrawFocusRect(Rect(0, 0, 6, 4));
    EXPECT_EQ(c.Count(0xFFFFFF), 24);
}

TEST(DcShapesTest, PatBltOperationsAndTheBrush) {
    SmallCanvas c(4, 1);
    Owned<BrushObject> red(CreateSolidBrush(0x0000FF));
    c.Dc.SelectObject(red.get());
    c.Dc.PatBlt(0, 0, 1, 1, PATCOPY);
    c.Dc.PatBlt(1, 0, 1, 1, BLACKNESS);
    c.Dc.PatBlt(2, 0, 1, 1, DSTINVERT);
    c.Dc.PatBlt(3, 0, 1, 1, PATINVERT);
    EXPECT_EQ(c.Pixels.At(0, 0), 0xFF0000u);
    EXPECT_EQ(c.Pixels.At(1, 0), 0x000000u);
    EXPECT_EQ(c.Pixels.At(2, 0), 0x000000u);
    // PATINVERT xors the brush with the pixel: red 0xFF0000 with white gives 0x00FFFF.
    EXPECT_EQ(c.Pixels.At(3, 0), 0x00FFFFu);
    // Negative sizes run the other way.
    c.Dc.PatBlt(4, 0, -2, 1, WHITENESS);
    EXPECT_EQ(c.Pixels.At(2, 0), 0xFFFFFFu);
    EXPECT_EQ(c.Pixels.At(3, 0), 0xFFFFFFu);
    c.Dc.SelectObject(GetStockObject(WHITE_BRUSH));
}

TEST(DcShapesTest, Rop2ModesOnPens) {
    struct Case {
        int Mode;
        uint32_t Result; // pen 0x00FF00 over 0xFF00FF (as 0xRRGGBB)
    } cases[] = {{R2_COPYPEN, 0x00FF00}, {R2_XORPEN, 0xFFFFFF},    {R2_NOT, 0x00FF00},
                 {R2_MASKPEN, 0x000000}, {R2_MERGEPEN, 0xFFFFFF},  {R2_NOP, 0xFF00FF},
                 {R2_BLACK, 0},          {R2_NOTCOPYPEN, 0xFF00FF}};
    // Pen and pixel are exact bitwise complements, so the results can be worked out by eye: and
    // gives 0, or and xor give white, and inverting either colour gives the other.
    for (const Case& k : cases) {
        SmallCanvas c(2, 1);
        c.Pixels.SetPixel(0, 0, RGB(0xFF, 0, 0xFF));
        Owned<PenObject> pen(CreatePen(PS_SOLID, 1, RGB(0, 0xFF, 0)));
        c.Dc.SelectObject(pen.get());
        c.Dc.SetROP2(k.Mode);
        c.Dc.MoveToEx(0, 0);
        // The end pixel is left out, so this line paints just pixel 0.
        c.Dc.LineTo(1, 0);
        EXPECT_EQ(c.Pixels.At(0, 0), k.Result) << k.Mode;
        c.Dc.SelectObject(GetStockObject(BLACK_PEN));
    }
}

TEST(DcShapesTest, OffClipAndHugeShapesCostNothingAndNeverOverflow) {
    SmallCanvas c(8, 8);
    c.Dc.IntersectClipRect(0, 0, 4, 4);
    c.Dc.SelectObject(GetStockObject(BLACK_BRUSH));
    // Painted far off the clip (the way pages before the first are painted).
    c.Dc.Rectangle(3000, 3000, 3100, 3100);
    // The width of this box, INT32_MAX - INT32_MIN, does not fit in 32 bits, so sizes have to be
    // computed in a wider type.
    c.Dc.Ellipse(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    const TPoint far[] = {{INT32_MIN, 0}, {INT32_MAX, 1}, {0, INT32_MAX}};
    c.Dc.Polygon(far, 3);
    c.Dc.MoveToEx(INT32_MIN, INT32_MIN);
    c.Dc.LineTo(INT32_MAX, INT32_MAX);
    // The check covers the columns right of the clip, 4 to 7. What the huge shapes paint inside
    // the clip is left open.
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) EXPECT_EQ(c.Pixels.At(x, y), 0xFFFFFFu);
    c.Dc.SelectObject(GetStockObject(WHITE_BRUSH));
}

TEST(DcShapesTest, ALongDashedLineKeepsItsPatternWhereItBecomesVisible) {
    // Only the visible part is dashed, but the dashes sit where the whole
    // line would put them: on for 6, off for 2, counted from x = -800003.
    SmallCanvas c(30, 3);
    TLogBrush lb;
    Owned<PenObject> pen(ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 2, lb, 0, nullptr));
    c.Dc.SelectObject(pen.get());
    c.Dc.MoveToEx(-800003, 1);
    c.Dc.LineTo(40, 1);
    std::string row, expected;
    for (int x = 0; x < 30; ++x) {
        row += c.Pixels.At(x, 1) == 0 ? '#' : '.';
        // The line starts 800003 pixels left of column 0, and 800003 % 8 is 3, so column x is at
        // place (x + 3) % 8 of the pattern. Columns 0 to 2 are on, 3 and 4 are off, and column 5
        // starts the next dash.
        expected += (x + 3) % 8 < 6 ? '#' : '.';
    }
    EXPECT_EQ(row, expected);
    c.Dc.SelectObject(GetStockObject(BLACK_PEN));
}

// Every shape with coordinates drawn from the edges of the 32-bit range,
// under mappings that magnify, shrink and flip.
void DrawExtremes(TDeviceContext& dc) {
    const int32_t values[] = {INT32_MIN, INT32_MIN + 1, -1000000000, -70000,   -3, 0, 2,
                              5,         70000,         1000000000,  INT32_MAX};
    // The seed is fixed, so a failing run can be repeated, and unsigned arithmetic makes the
    // overflow in the step well defined. The upper bits choose the value because the low bits of
    // such a generator repeat after a short cycle.
    uint32_t seed = 12345;
    auto next = [&]() {
        seed = seed * 1103515245u + 12345u;
        return values[(seed >> 16) % (sizeof(values) / sizeof(values[0]))];
    };
    const TSize extents[] = {{1, 1}, {1, 1000}, {1000, 1}, {-7, 3}, {INT32_MAX, 1}, {1, INT32_MAX}};
    TLogBrush lb;
    Owned<PenObject> dashed(ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE, 3, lb, 0, nullptr));
    Owned<PenObject> wide(CreatePen(PS_SOLID, 4, 0x00FF00));
    Owned<PenObject> dotted(CreatePen(PS_DOT, 0, 0x0000FF));
    HGDIOBJ pens[] = {dashed.get(), wide.get(), dotted.get(), GetStockObject(BLACK_PEN)};
    // The settings cycle by remainders of round, so they are tied together: round 13 draws a line
    // with the wide pen, the gray brush and extents {1, 1000}. The shape fixes the pen and brush,
    // since 4 and 2 divide 8, and each shape meets three of the six extents. Changing the length
    // of one list changes these pairings.
    for (int round = 0; round < 240; ++round) {
        const TSize& e = extents[round % 6];
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExtEx(e.cx, e.cy);
        // With window extents {1, 1} this magnifies x by 3 and flips y; {1000, 1} shrinks x, and
        // {-7, 3} flips both axes.
        dc.SetViewportExtEx(3, -2);
        // C++ leaves the order of these two calls to the compiler, so another build may swap the
        // values. The braces around pts below do fix the order. Either way a round draws the same
        // number of values.
        dc.SetWindowOrgEx(next(), next());
        dc.SelectObject(pens[round % 4]);
        dc.SelectObject(GetStockObject(round % 2 ? GRAY_BRUSH : NULL_BRUSH));
        const TPoint pts[] = {{next(), next()}, {next(), next()}, {next(), next()}};
        switch (round % 8) {
        case 0: dc.Rectangle(next(), next(), next(), next()); break;
        case 1: dc.Ellipse(next(), next(), next(), next()); break;
        case 2: dc.Polygon(pts, 3); break;
        case 3: dc.Polyline(pts, 3); break;
        case 4: dc.Arc(next(), next(), next(), next(), next(), next(), next(), next()); break;
        case 5:
            dc.MoveToEx(next(), next());
            dc.LineTo(next(), next());
            break;
        case 6: dc.PatBlt(next(), next(), next(), next(), PATINVERT); break;
        default:
            dc.BeginPath();
            dc.MoveToEx(next(), next());
            dc.PolylineTo(pts, 3);
            dc.CloseFigure();
            dc.EndPath();
            dc.StrokePath();
            break;
        }
        // The clip is narrowed after the shape and so affects later rounds, shrinking further
        // until every fifth round removes it. Rounds 1, 6, 11 and so on therefore draw without a
        // clip.
        dc.IntersectClipRect(next(), next(), next(), next());
        if (round % 5 == 0) dc.SelectClipRgn(nullptr);
    }
    // The pens above are destroyed when this function returns, while dc lives on, so none of them
    // may stay selected. The mapping and the clip of the last rounds do stay on dc.
    dc.SelectObject(GetStockObject(BLACK_PEN));
}

// The drawing itself has no pixel checks; it passes by returning. The generator restarts in each
// DrawExtremes call, so the raster, vector and recording contexts get the same arguments.
TEST(DcShapesTest, ExtremeArgumentsNeverCrashHangOrOverflow) {
    SmallCanvas c(16, 16);
    DrawExtremes(c.Dc);
    auto page = VectorContext::CreateRecording(16, 16, 96);
    DrawExtremes(*page);
    // The recorded page replays into pixels as well.
    SmallCanvas replay(16, 16);
    replay.Dc.DrawRecording(page->Surface(), 16, 16, Rect(0, 0, 16, 16));
    RecordingContext rec(16, 16);
    DrawExtremes(rec);
    // More than 240 entries means more than one per round on average.
    EXPECT_GT(rec.Calls().size(), 240u);
}

} // namespace
} // namespace orvane
