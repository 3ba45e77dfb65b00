#include "platform/graphics/stroke_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/cairo_pen.h"

namespace orvane {
namespace {

TEST(StrokeGeometry, ClipSegmentGivesThePartInsideTheBox) {
    const TBoxF box{0, 0, 10, 10};
    struct Case {
        TPointF a, b;
        bool visible;
        double t0, t1;
    } cases[] = {
        {{2, 2}, {8, 8}, true, 0, 1},         // inside
        {{-10, 5}, {10, 5}, true, 0.5, 1},    // enters through the left edge
        {{5, -5}, {5, 15}, true, 0.25, 0.75}, // crosses top and bottom
        {{-5, 11}, {15, 11}, false, 0, 0},    // parallel to the bottom, outside
        {{-5, 0}, {15, 0}, true, 0.25, 0.75}, // on the top edge: edges belong to the box
        {{-5, 4}, {4, -5}, false, 0, 0},      // passes the top-left corner outside
        {{3, 3}, {3, 3}, true, 0, 1},         // a point inside
        {{30, 3}, {30, 3}, false, 0, 0},      // a point outside
    };
    for (const Case& c : cases) {
        double t0 = -1, t1 = -1;
        ASSERT_EQ(ClipSegment(c.a, c.b, box, t0, t1), c.visible) << c.a.X << "," << c.a.Y;
        if (!c.visible) continue;
        EXPECT_DOUBLE_EQ(t0, c.t0) << c.a.X << "," << c.a.Y;
        EXPECT_DOUBLE_EQ(t1, c.t1) << c.a.X << "," << c.a.Y;
    }
}

TEST(StrokeGeometry, ClippedRunsKeepTheirPlaceInTheDashPattern) {
    const TRect box{0, 0, 100, 100};
    // Inside as a whole: kept as it is.
    const DeviceFigure inside{{{10, 10}, {90, 10}, {90, 90}}, false, false};
    std::vector<StrokeRun> runs = ClipStrokeFigures({inside}, box, 10, 24);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Figure.Points.size(), 3u);
    EXPECT_EQ(runs[0].DashOffset, 0);

    // A billion pixels long: only the margin-widened box is left, and the run
    // starts where the pattern stands there.
    const DeviceFigure longLine{{{-1e9, 50}, {1e9, 50}}, false, true};
    runs = ClipStrokeFigures({longLine}, box, 10, 24);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].Figure.Points.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[0].Figure.Points[0].X, -10);
    EXPECT_DOUBLE_EQ(runs[0].Figure.Points[1].X, 110);
    EXPECT_DOUBLE_EQ(runs[0].DashOffset, std::fmod(1e9 - 10, 24.0));
    EXPECT_TRUE(runs[0].Figure.IncludeEnd);

    // Out and back in: two runs; joined segments stay one run.
    const DeviceFigure outAndIn{{{50, 50}, {50, 500}, {60, 500}, {60, 50}, {70, 50}}, false, false};
    runs = ClipStrokeFigures({outAndIn}, box, 0, 0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Figure.Points.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[0].Figure.Points[1].Y, 100);
    ASSERT_EQ(runs[1].Figure.Points.size(), 3u);
    EXPECT_DOUBLE_EQ(runs[1].Figure.Points[0].Y, 100);
    EXPECT_DOUBLE_EQ(runs[1].Figure.Points[2].X, 70);
    EXPECT_EQ(runs[1].DashOffset, 0) << "no pattern: no phase";

    // Nothing near the box: nothing left.
    EXPECT_TRUE(ClipStrokeFigures({DeviceFigure{{{500, 500}, {600, 600}}}}, box, 10, 0).empty());
}

TEST(StrokeGeometry, DashTablesOfThePenStyles) {
    EXPECT_EQ(CosmeticDashes(PS_DASH), (std::vector<double>{18, 6}));
    EXPECT_EQ(CosmeticDashes(PS_ALTERNATE), (std::vector<double>{1, 1}));
    EXPECT_TRUE(CosmeticDashes(PS_SOLID).empty());
    EXPECT_EQ(GeometricDashes(PS_DASHDOT), (std::vector<double>{3, 1, 1, 1}));
    EXPECT_TRUE(GeometricDashes(PS_ALTERNATE).empty()) << "a cosmetic style only";
    // A miter of the widest join still reaches into the box from the margin.
    EXPECT_GT(StrokeClipMargin(8), 5 * 8);
}

} // namespace
} // namespace orvane
