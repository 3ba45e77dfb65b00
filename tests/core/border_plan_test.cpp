#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "core/border_painter.h"
#include "platform/graphics/pen_brush.h"

namespace orvane {
namespace {

const TRect BigClip{-10000, -10000, 10000, 10000};
constexpr COLORREF PR = static_cast<COLORREF>(PaletteRelative);

int32_t AllSides(uint8_t style) { return PackSideStyles(style, style, style, style); }
TSideColors AllColors(TColor c) { return PackSideColors(c, c, c, c); }

TEST(BorderCodesTest, PackingAndNames) {
    const int32_t packed = PackSideStyles(bssSolid, bssDotted, bssDouble, 200);
    EXPECT_EQ(static_cast<uint32_t>(packed), 0xC8080701u);
    EXPECT_EQ(SideStyle(packed, 0), bssSolid);
    EXPECT_EQ(SideStyle(packed, 3), 200);
    EXPECT_STREQ(BorderStyleNames[bssGroove], "groove");
    EXPECT_STREQ(BorderStyleNames[bssDouble], "double");
    TSideColors c = PackSideColors(clRed, clLime, clBlue, clNone);
    EXPECT_EQ(c[3], clNone);
}

TEST(BorderCodesTest, ShadeIsThreeQuartersHalfToEven) {
    struct C {
        int in;
        int out;
    };
    // 2 -> 1.5 -> 2; 6 -> 4.5 -> 4; 254 -> 190.5 -> 190; 10 -> 7.5 -> 8.
    const C cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {6, 4}, {10, 8}, {200, 150}, {254, 190}, {255, 191}};
    for (const C& c : cases) {
        const COLORREF shaded = ShadeColor(static_cast<TColor>(RGB(static_cast<uint8_t>(c.in), 0, 0)));
        EXPECT_EQ(GetRValue(shaded), c.out) << c.in;
    }
    EXPECT_EQ(ShadeColor(static_cast<TColor>(RGB(200, 100, 40))), RGB(150, 75, 30));
    // A system colour is resolved first (button face is C0C0C0).
    EXPECT_EQ(ShadeColor(clBtnFace), RGB(144, 144, 144));
    // The palette-relative flag does not leak into the result.
    EXPECT_EQ(ShadeColor(static_cast<TColor>(PALETTERGB(8, 8, 8))), RGB(6, 6, 6));
}

// Coverage of the 1-pixel lines of a plan (horizontal or vertical, end
// pixel excluded).
std::map<std::pair<int, int>, int> LineCoverage(const std::vector<TBorderStep>& steps) {
    std::map<std::pair<int, int>, int> hits;
    for (const TBorderStep& s : steps) {
        EXPECT_EQ(s.kind, TBorderStep::Line);
        TPoint a = s.Points[0], b = s.Points[1];
        const int dx = (b.X > a.X) - (b.X < a.X), dy = (b.Y > a.Y) - (b.Y < a.Y);
        EXPECT_TRUE(dx == 0 || dy == 0);
        for (TPoint p = a; !(p == b); p.X += dx, p.Y += dy) ++hits[{p.X, p.Y}];
    }
    return hits;
}

TEST(BorderPlanTest, OnePixelSolidFollowsTheLineTable) {
    const TRect outer{10, 10, 20, 20}, inner{11, 11, 19, 19};
    for (bool printing : {false, true}) {
        auto steps =
            PlanCssBorder(outer, inner, AllColors(clBlack), AllSides(bssSolid), clNone, printing, BigClip);
        ASSERT_EQ(steps.size(), 4u);
        auto hits = LineCoverage(steps);
        for (int x = 10; x < 20; ++x)
            for (int y = 10; y < 20; ++y) {
                const bool ring = x == 10 || x == 19 || y == 10 || y == 19;
                int expected = ring ? 1 : 0;
                // On screen the top line meets the left and the right line
                // at the two top corners; printing leaves the bottom-right
                // corner to no side.
                if (!printing && y == 10 && (x == 10 || x == 19)) expected = 2;
                if (printing && x == 19 && y == 19) expected = 0;
                if (printing && y == 10 && x == 10) expected = 2;
                EXPECT_EQ(hits[std::make_pair(x, y)], expected)
                    << x << "," << y << (printing ? " printing" : "");
            }
    }
}

// The columns of side 0 that a plan's left-side steps paint.
std::vector<int> LeftColumns(const std::vector<TBorderStep>& steps) {
    std::vector<int> cols;
    for (const TBorderStep& s : steps) {
        if (s.side != 0) continue;
        if (s.kind == TBorderStep::Line) {
            cols.push_back(s.Points[0].X);
        } else {
            for (int x = s.Points[1].X; x < s.Points[2].X; ++x) cols.push_back(x);
        }
    }
    return cols;
}

TEST(BorderPlanTest, DoubleSplitsIntoThirds) {
    struct C {
        int width;
        std::vector<int> columns;
    };
    // 3 -> 1/1/1, 4 -> 1/2/1, 5 -> 2/1/2; 1 and 2 keep an outer line only
    // where a third exists.
    const C cases[] = {{3, {0, 2}}, {4, {0, 3}}, {5, {0, 1, 3, 4}}, {6, {0, 1, 4, 5}}};
    for (const C& c : cases) {
        const TRect outer{0, 0, 40, 40}, inner{c.width, c.width, 40 - c.width, 40 - c.width};
        auto steps =
            PlanCssBorder(outer, inner, AllColors(clBlack), AllSides(bssDouble), clNone, false, BigClip);
        EXPECT_EQ(steps.size(), 8u) << c.width;
        EXPECT_EQ(LeftColumns(steps), c.columns) << c.width;
    }
}

TEST(BorderPlanTest, InsetOutsetGrooveRidgeShading) {
    const TColor c = static_cast<TColor>(RGB(200, 100, 40));
    const COLORREF plain = RGB(200, 100, 40) | PR, dark = RGB(150, 75, 30) | PR;
    const TRect outer{0, 0, 40, 40}, inner{4, 4, 36, 36};
    struct Case {
        uint8_t style;
        std::vector<COLORREF> perStep; // in side order, outer band first
    };
    const Case cases[] = {
        {bssSolid, {plain, plain, plain, plain}},
        {bssInset, {dark, dark, plain, plain}},
        {bssOutset, {plain, plain, dark, dark}},
        {bssGroove, {dark, plain, dark, plain, plain, dark, plain, dark}},
        {bssRidge, {plain, dark, plain, dark, dark, plain, dark, plain}},
    };
    for (const Case& k : cases) {
        auto steps = PlanCssBorder(outer, inner, AllColors(c), AllSides(k.style), clNone, false, BigClip);
        ASSERT_EQ(steps.size(), k.perStep.size()) << int(k.style);
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(steps[i].Color, k.perStep[i]) << int(k.style) << " " << i;
    }
}

TEST(BorderPlanTest, DottedRunsJoinEqualSides) {
    const TRect outer{0, 0, 40, 40}, inner{4, 4, 36, 36};
    auto steps = PlanCssBorder(outer, inner, AllColors(clBlue), AllSides(bssDotted), clNone, false, BigClip);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, TBorderStep::Stroke);
    EXPECT_TRUE(steps[0].Closed);
    EXPECT_EQ(steps[0].Path.size(), 5u);
    EXPECT_EQ(steps[0].Path[0], (TPoint{2, 38})); // middle rectangle's corner 0
    EXPECT_EQ(steps[0].PenWidth, 4);
    EXPECT_EQ(steps[0].PenStyle, PS_GEOMETRIC | PS_JOIN_MITER | PS_DOT | PS_ENDCAP_ROUND);

    // Another colour on top splits the path there: left alone, top alone,
    // right and bottom together, nothing closed.
    auto split = PlanCssBorder(outer, inner, PackSideColors(clBlue, clRed, clBlue, clBlue),
                               AllSides(bssDashed), clNone, false, BigClip);
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].Path.size(), 2u);
    EXPECT_EQ(split[1].Path.size(), 2u);
    EXPECT_EQ(split[2].Path.size(), 3u);
    for (const auto& s : split) {
        EXPECT_FALSE(s.Closed);
        EXPECT_EQ(s.PenStyle, PS_GEOMETRIC | PS_JOIN_MITER | PS_DASH | PS_ENDCAP_SQUARE);
    }
}

TEST(BorderPlanTest, BackgroundFillsGapsAndClNoneSidesStayUnpainted) {
    const TRect outer{0, 0, 40, 40}, inner{4, 4, 36, 36};
    auto withBg =
        PlanCssBorder(outer, inner, AllColors(clBlack), AllSides(bssDashed), clYellow, false, BigClip);
    ASSERT_FALSE(withBg.empty());
    EXPECT_EQ(withBg[0].kind, TBorderStep::FillBetween);
    EXPECT_EQ(withBg[0].Color, RGB(255, 255, 0) | PR);
    auto noBg = PlanCssBorder(outer, inner, AllColors(clBlack), AllSides(bssDashed), clNone, false, BigClip);
    for (const auto& s : noBg) EXPECT_NE(s.kind, TBorderStep::FillBetween);
    // Solid sides need no gap fill.
    auto solid =
        PlanCssBorder(outer, inner, AllColors(clBlack), AllSides(bssSolid), clYellow, false, BigClip);
    EXPECT_EQ(solid.size(), 4u);

    auto partial = PlanCssBorder(outer, inner, PackSideColors(clNone, clRed, clNone, clRed),
                                 AllSides(bssSolid), clNone, false, BigClip);
    ASSERT_EQ(partial.size(), 2u);
    EXPECT_EQ(partial[0].side, 1);
    EXPECT_EQ(partial[1].side, 3);
    // Codes above double paint nothing.
    EXPECT_TRUE(PlanCssBorder(outer, inner, AllColors(clRed), AllSides(9), clYellow, false, BigClip).empty());
}

TEST(BorderPlanTest, ClampFollowsTheClipNotFixedNumbers) {
    // A long element printed at a large scale: the visible part lies far
    // below 5000.
    const TRect outer{0, 0, 100, 20000}, inner{10, 10, 90, 19990};
    const TRect clip{0, 6000, 100, 8000};
    auto steps = PlanCssBorder(outer, inner, AllColors(clBlack), AllSides(bssSolid), clNone, false, clip);
    ASSERT_EQ(steps.size(), 4u);
    const TBorderStep& left = steps[0];
    // The left band runs from below the clip to above it, cut by the
    // widest side plus the margin beyond each end of the clip.
    EXPECT_EQ(left.Points[0].Y, clip.Bottom + BorderClipMargin + 10);
    EXPECT_EQ(left.Points[1].Y, clip.Top - BorderClipMargin - 10);
    // A border wholly inside is left as it is.
    const TRect o2{0, 6500, 100, 7500}, i2{10, 6510, 90, 7490};
    auto kept = PlanCssBorder(o2, i2, AllColors(clBlack), AllSides(bssSolid), clNone, false, clip);
    EXPECT_EQ(kept[0].Points[0].Y, 7500);
    EXPECT_EQ(kept[0].Points[1].Y, 6500);
    // The limits go beyond the clip by more than the widest side.
    TVerticalLimits lim = BorderClampLimits(clip, 50);
    EXPECT_EQ(lim.Top, 6000 - 250);
    EXPECT_EQ(lim.Bottom, 8000 + 250);
    // Extreme values neither overflow nor wrap.
    TVerticalLimits far = BorderClampLimits(TRect{0, INT32_MIN, 1, INT32_MAX}, INT64_MAX);
    EXPECT_EQ(far.Top, INT32_MIN);
    EXPECT_EQ(far.Bottom, INT32_MAX);
}

TEST(BorderPlanTest, ExtremeRectanglesDoNotOverflow) {
    // The widest rectangle there is, its inner one turned inside out: every
    // difference of two edges passes 32 bits.
    const TRect outer{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        inner{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const TVerticalLimits lim = BorderClampLimits(BigClip, int64_t{UINT32_MAX});
    ASSERT_EQ(lim.Top, BigClip.Top - BorderClipMargin - (1 << 30));
    using K = TBorderStep::Kind;
    const K B = TBorderStep::Band;
    struct Case {
        uint8_t style;
        std::vector<K> kinds;
    } cases[] = {
        {bssNone, {}},
        {bssSolid, {B, B, B, B}},
        {bssInset, {B, B, B, B}},
        {bssOutset, {B, B, B, B}},
        {bssGroove, {B, B, B, B, B, B, B, B}},
        {bssRidge, {B, B, B, B, B, B, B, B}},
        {bssDashed, {TBorderStep::FillBetween, TBorderStep::Stroke}},
        {bssDotted, {TBorderStep::FillBetween, TBorderStep::Stroke}},
        {bssDouble, {TBorderStep::FillBetween, B, B, B, B, B, B, B, B}},
        {9, {}},
    };
    auto withinLimits = [&](const TPoint& p) { return p.Y >= lim.Top && p.Y <= lim.Bottom; };
    for (const Case& c : cases) {
        const auto steps =
            PlanCssBorder(outer, inner, AllColors(clBlack), AllSides(c.style), clWhite, true, BigClip);
        ASSERT_EQ(steps.size(), c.kinds.size()) << int(c.style);
        int side = 0;
        for (size_t i = 0; i < steps.size(); ++i) {
            const TBorderStep& s = steps[i];
            EXPECT_EQ(s.kind, c.kinds[i]) << int(c.style) << " step " << i;
            EXPECT_GE(s.side, side) << "sides in order";
            side = s.side;
            switch (s.kind) {
            case TBorderStep::FillBetween:
                // The outer edge is cut to the clip's reach, not wrapped.
                EXPECT_EQ(s.Outer, (TRect{INT32_MIN, lim.Top, INT32_MAX, lim.Bottom})) << int(c.style);
                break;
            case TBorderStep::Band: {
                // The first band of a side starts on the outer edge, a groove's or
                // ridge's second on the middle one: both inside the limits. (A double's
                // inner band starts on the inner edge, which is left as it was given.)
                const bool firstOfSide = i == 0 || steps[i - 1].side != s.side || steps[i - 1].kind != B;
                if (firstOfSide || c.style == bssGroove || c.style == bssRidge) {
                    EXPECT_TRUE(withinLimits(s.Points[0]) && withinLimits(s.Points[1]))
                        << int(c.style) << " step " << i;
                }
                break;
            }
            case TBorderStep::Stroke:
                EXPECT_EQ(s.PenWidth, INT32_MAX) << "saturated, not negative";
                EXPECT_TRUE(s.Closed);
                ASSERT_EQ(s.Path.size(), 5u);
                // The middle of edges a full range apart is their halfway
                // point, computed without overflow.
                for (const TPoint& p : s.Path) {
                    EXPECT_EQ(p.X, 0);
                    EXPECT_TRUE(withinLimits(p));
                }
                break;
            default: ADD_FAILURE() << "a 1-pixel line from a band 2^32 pixels wide";
            }
        }
    }
    const auto groove =
        PlanCssBorder(outer, inner, AllColors(clBlack), AllSides(bssGroove), clWhite, true, BigClip);
    EXPECT_EQ(groove[0].Points[2].X, 0) << "the groove's middle line";
}

} // namespace
} // namespace orvane
