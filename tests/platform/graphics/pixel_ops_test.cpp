/*
 * Checks the blitters pixel by pixel against results worked out in the test itself. Small stores,
 * mostly one row high, are filled from colour lists, drawn on and read back as COLORREFs, so
 * colour and monochrome formats compare alike. One table of raster operations, each with its own
 * formula, drives the parameterised tests over the colour and monochrome pairings. The remaining
 * tests fix the rules for stretching, mirroring, clipping, out-of-range coordinates, self-overlap,
 * pattern fills and masks. Many reuse a destination between calls, so the order of steps within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/pixel_ops.h"

namespace orvane {
namespace {

// 32-bit and monochrome stores filled from a row of COLORREFs.
std::unique_ptr<TBitmap> Row(const std::vector<COLORREF>& pixels, TPixelFormat format = pf32bit) {
    auto b = std::make_unique<TBitmap>(static_cast<int32_t>(pixels.size()), 1, format);
    for (size_t x = 0; x < pixels.size(); ++x) b->SetPixel(static_cast<int32_t>(x), 0, pixels[x]);
    return b;
}

// Returns the whole row, not just the drawn part, so a comparison also catches writes outside the
// intended pixels.
std::vector<COLORREF> Pixels(const RasterTarget& t, int32_t y = 0) {
    std::vector<COLORREF> v;
    for (int32_t x = 0; x < t.TargetWidth(); ++x) v.push_back(t.GetPixel(x, y));
    return v;
}

// In a monochrome store K stands for bit 0 and W for bit 1, which lets the same formulas serve
// both kinds of store.
constexpr COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), W = 0xFFFFFF, K = 0;

// Every raster operation by its own formula (on COLORREFs: bitwise
// operations do not care about the byte order).
struct RopCase {
    const char* Name;
    uint32_t Rop;
    // The result may have its top byte set, as ~s does, so callers mask both sides with 0xFFFFFF
    // before comparing.
    std::function<uint32_t(uint32_t p, uint32_t s, uint32_t d)> Formula;
};

const std::vector<RopCase>& Rops() {
    // Built once, so the returned reference stays valid. Putting p = 0xF0, s = 0xCC, d = 0xAA into
    // a formula gives the operation's index: for DSPDxax, (0xF0 ^ 0xAA) & 0xCC is 0x48, and 0x48 ^
    // 0xAA is 0xE2, the third byte of 0x00E20746.
    static const std::vector<RopCase> rops = {
        {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
        {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
        {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
        {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
        {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
        {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
        {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
        {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
        {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
        {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
        {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
        {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
        {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
        // Not in the table of fast paths: the general minterm evaluation.
        {"DSPDxax", 0x00E20746, [](uint32_t p, uint32_t s, uint32_t d) { return ((p ^ d) & s) ^ d; }},
        {"DPSxx", 0x00960000, [](uint32_t p, uint32_t s, uint32_t d) { return p ^ s ^ d; }},
    };
    return rops;
}

class RopTable : public ::testing::TestWithParam<size_t> {};

TEST_P(RopTable, ApplyRop3MatchesTheFormula) {
    const RopCase& c = Rops()[GetParam()];
    // Across their 24 bits these values contain all eight combinations of a pattern, source and
    // destination bit, so one wrong entry in an operation's truth table changes the result.
    const uint32_t p = 0x00F0F0F0 ^ 0x00123456, s = 0x00CC33AA, d = 0x00AA55C3;
    EXPECT_EQ(ApplyRop3(Rop3Index(c.Rop), p, s, d) & 0xFFFFFF, c.Formula(p, s, d) & 0xFFFFFF) << c.Name;
}

TEST_P(RopTable, ColourSourceOnColourDestination) {
    const RopCase& c = Rops()[GetParam()];
    // 32-bit stores take the row path, 24-bit ones the pixel path.
    for (TPixelFormat f : {pf32bit, pf24bit}) {
        auto src = Row({RGB(0x33, 0xCC, 0xF0), RGB(0x0F, 0x81, 0x7E)}, f);
        auto dst = Row({RGB(0x55, 0xAA, 0x0F), RGB(0xC3, 0x3C, 0x99), RGB(1, 2, 3)}, f);
        BlitColors colors;
        colors.BrushColor = RGB(0x5A, 0xA5, 0x69);
        // Taken before the blit, because the formula needs the old destination. With SRCAND, pixel
        // 0 is (0x33, 0xCC, 0xF0) & (0x55, 0xAA, 0x0F) = (0x11, 0x88, 0x00).
        const std::vector<COLORREF> s = Pixels(*src), d = Pixels(*dst);
        ASSERT_TRUE(BitBltPixels(*dst, 0, 0, 2, 1, src.get(), 0, 0, c.Rop, colors, PixelClip::None()));
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(dst->GetPixel(x, 0), c.Formula(colors.BrushColor, s[x], d[x]) & 0xFFFFFF)
                << c.Name << " format " << int(f) << " x " << x;
        EXPECT_EQ(dst->GetPixel(2, 0), RGB(1, 2, 3)) << "outside the blit";
    }
}

TEST_P(RopTable, MonochromeSourceTakesTextAndBackgroundColours) {
    const RopCase& c = Rops()[GetParam()];
    auto src = Row({K, W}, pf1bit);
    auto dst = Row({RGB(0x55, 0xAA, 0x0F), RGB(0xC3, 0x3C, 0x99)});
    BlitColors colors;
    colors.DestTextColor = RGB(0x12, 0x34, 0x56); // bit 0
    colors.DestBkColor = RGB(0xF0, 0x0F, 0x88);   // bit 1
    colors.BrushColor = RGB(0x66, 0x00, 0xFF);
    const std::vector<COLORREF> d = Pixels(*dst);
    // Indexed by the source bit, which here equals x. The colour replaces the bit before the
    // operation runs: MERGECOPY on pixel 0 gives (0x66, 0, 0xFF) & (0x12, 0x34, 0x56) = (0x02, 0,
    // 0x56).
    const COLORREF expanded[2] = {colors.DestTextColor, colors.DestBkColor};
    ASSERT_TRUE(BitBltPixels(*dst, 0, 0, 2, 1, src.get(), 0, 0, c.Rop, colors, PixelClip::None()));
    for (int x = 0; x < 2; ++x)
        EXPECT_EQ(dst->GetPixel(x, 0), c.Formula(colors.BrushColor, expanded[x], d[x]) & 0xFFFFFF)
            << c.Name << " x " << x;
}

TEST_P(RopTable, ColourSourceOnMonochromeDestination) {
    const RopCase& c = Rops()[GetParam()];
    // Pixels equal to the source background become 1, the others 0, even
    // a light one.
    auto src = Row({RGB(10, 20, 30), W, RGB(10, 20, 30), K});
    // The source bits come out as 1, 0, 1, 0 against 0, 0, 1, 1 here, so each source and
    // destination pair occurs once.
    auto dst = Row({K, K, W, W}, pf1bit);
    BlitColors colors;
    colors.SourceBkColor = RGB(10, 20, 30);
    colors.BrushColor = RGB(200, 200, 200); // light: white on monochrome
    // The white source pixel at index 1 gives 0: equality with the background colour decides, not
    // brightness.
    const uint32_t bits[4] = {W, 0, W, 0};
    const std::vector<COLORREF> d = Pixels(*dst);
    ASSERT_TRUE(BitBltPixels(*dst, 0, 0, 4, 1, src.get(), 0, 0, c.Rop, colors, PixelClip::None()));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(dst->GetPixel(x, 0), c.Formula(W, bits[x], d[x]) & 0xFFFFFF) << c.Name << " x " << x;
}

TEST_P(RopTable, MonochromeOnMonochromeIsBitwise) {
    const RopCase& c = Rops()[GetParam()];
    auto src = Row({K, K, W, W}, pf1bit);
    auto dst = Row({K, W, K, W}, pf1bit);
    BlitColors colors;
    // The pattern is 0 here and all ones in the colour-to-monochrome test, so together the two run
    // each operation with both pattern bits.
    colors.BrushColor = RGB(100, 100, 100); // dark: black on monochrome
    const std::vector<COLORREF> s = Pixels(*src), d = Pixels(*dst);
    ASSERT_TRUE(BitBltPixels(*dst, 0, 0, 4, 1, src.get(), 0, 0, c.Rop, colors, PixelClip::None()));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(dst->GetPixel(x, 0), c.Formula(0, s[x], d[x]) & 0xFFFFFF) << c.Name << " x " << x;
}

// The upper bound is exclusive and must equal the number of rows in Rops(). A larger one would
// index past the table, a smaller one would leave the last rows untested.
INSTANTIATE_TEST_SUITE_P(All, RopTable, ::testing::Range<size_t>(0, 17),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // The row name becomes part of the test name, so it must be unique
                             // and hold only letters, digits or underscores.
                             return std::string(Rops()[info.param].Name);
                         });

// An operand counts as used only if changing it can change the result. SRCCOPY gives s whatever d
// is, PATINVERT needs both p and d, and BLACKNESS needs none of the three.
TEST(RopUse, OperandsReadByAnOperation) {
    EXPECT_TRUE(RopUsesSource(SRCCOPY));
    EXPECT_FALSE(RopUsesDest(SRCCOPY));
    EXPECT_FALSE(RopUsesSource(PATCOPY));
    EXPECT_TRUE(RopUsesPattern(PATINVERT));
    EXPECT_TRUE(RopUsesDest(PATINVERT));
    EXPECT_FALSE(RopUsesSource(BLACKNESS) || RopUsesDest(BLACKNESS) || RopUsesPattern(BLACKNESS));
    EXPECT_TRUE(RopUsesDest(SRCAND));
}

// Arguments for a one-row stretch. A negative width runs leftwards from the start pixel, which is
// itself included. Rows, colours and clip keep the BlitArgs defaults unless a test sets them
// afterwards.
BlitArgs Stretch(int32_t dx, int32_t dw, int32_t sx, int32_t sw, int mode, uint32_t rop = SRCCOPY) {
    BlitArgs a;
    a.DestX = dx;
    a.DestWidth = dw;
    a.DestHeight = 1;
    a.SrcX = sx;
    a.SrcWidth = sw;
    a.SrcHeight = 1;
    a.StretchMode = mode;
    a.Rop = rop;
    return a;
}

struct ShrinkCase {
    int Mode;
    std::vector<COLORREF> Expected;
};

class ShrinkModes : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkModes, FourPixelsOntoTwo) {
    auto src = Row({R, G, B, W});
    auto dst = Row({K, K});
    ASSERT_TRUE(StretchBltPixels(*dst, src.get(), Stretch(0, 2, 0, 4, GetParam().Mode)));
    EXPECT_EQ(Pixels(*dst), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShrinkModes,
                         ::testing::Values(ShrinkCase{BLACKONWHITE, {K, B}},
                                           ShrinkCase{WHITEONBLACK, {RGB(255, 255, 0), W}},
                                           ShrinkCase{COLORONCOLOR, {G, W}},
                                           ShrinkCase{HALFTONE, {RGB(128, 128, 0), RGB(128, 128, 255)}}));

TEST(StretchPixels, EnlargingRepeatsPixelsInEveryMode) {
    for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE}) {
        auto src = Row({R, B});
        auto dst = Row({K, K, K, K, K});
        // Two source pixels over four give each one twice. HALFTONE does not blend R into B here,
        // and the fifth pixel lies outside the stretch.
        ASSERT_TRUE(StretchBltPixels(*dst, src.get(), Stretch(0, 4, 0, 2, mode)));
        EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{R, R, B, B, K})) << "mode " << mode;
    }
}

TEST(StretchPixels, MonochromeShrinkAndsOrOrsTheBits) {
    auto src = Row({W, K, W, W}, pf1bit);
    auto dst = Row({K, K}, pf1bit);
    // The pairs are W,K and W,W: AND gives 0 and 1. The second source has K,W and K,K, where OR
    // gives 1 and 0.
    ASSERT_TRUE(StretchBltPixels(*dst, src.get(), Stretch(0, 2, 0, 4, BLACKONWHITE)));
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{K, W}));
    auto src2 = Row({K, W, K, K}, pf1bit);
    ASSERT_TRUE(StretchBltPixels(*dst, src2.get(), Stretch(0, 2, 0, 4, WHITEONBLACK)));
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{W, K}));
}

TEST(StretchPixels, MonochromeSourceMergesBitsBeforeTakingColours) {
    auto src = Row({W, K, W, W}, pf1bit);
    auto dst = Row({K, K});
    BlitArgs a = Stretch(0, 2, 0, 4, BLACKONWHITE);
    // The two colours share no set bits (0x0F & 0xF0, 0xF0 & 0x0F and 0x33 & 0xCC are all 0), so
    // ANDing colours instead of bits would show up as black.
    a.Colors.DestTextColor = RGB(0x0F, 0xF0, 0x33); // for bit 0
    a.Colors.DestBkColor = RGB(0xF0, 0x0F, 0xCC);   // for bit 1
    ASSERT_TRUE(StretchBltPixels(*dst, src.get(), a));
    // AND of the bits (0, then 1), not AND of the two colours.
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{RGB(0x0F, 0xF0, 0x33), RGB(0xF0, 0x0F, 0xCC)}));
}

TEST(StretchPixels, ColourSourceOnMonochromeMergesTheBackgroundTest) {
    // The other colour is light on purpose: a brightness test would turn it white, while the
    // background comparison makes it 0.
    const COLORREF bk = RGB(30, 40, 50), other = RGB(250, 250, 250);
    auto src = Row({bk, other, other, bk, bk, other});
    auto dst = Row({K, K}, pf1bit);
    BlitArgs a = Stretch(0, 2, 0, 6, HALFTONE);
    a.Colors.SourceBkColor = bk;
    ASSERT_TRUE(StretchBltPixels(*dst, src.get(), a));
    // One of three pixels is the background: dark; two of three: light.
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{K, W}));
    // WHITEONBLACK ORs the comparison results, so one background pixel is enough to make each
    // group of three white.
    a.StretchMode = WHITEONBLACK;
    ASSERT_TRUE(StretchBltPixels(*dst, src.get(), a));
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{W, W}));
}

TEST(StretchPixels, HalftoneAveragesBothAxes) {
    TBitmap src(2, 2, pf24bit), dst(1, 1, pf24bit);
    src.SetPixel(0, 0, RGB(255, 0, 0));
    src.SetPixel(1, 0, RGB(0, 255, 0));
    src.SetPixel(0, 1, RGB(0, 0, 255));
    src.SetPixel(1, 1, RGB(1, 1, 1));
    BlitArgs a;
    a.DestWidth = a.DestHeight = 1;
    a.SrcWidth = a.SrcHeight = 2;
    a.StretchMode = HALFTONE;
    ASSERT_TRUE(StretchBltPixels(dst, &src, a));
    // Each channel sums to 255 + 0 + 0 + 1 = 256 over four pixels, which is 64. The OR below gives
    // 255 | 1 = 255, and COLORONCOLOR takes the last pixel of both axes, (1, 1).
    EXPECT_EQ(dst.GetPixel(0, 0), RGB(64, 64, 64));
    a.StretchMode = WHITEONBLACK;
    ASSERT_TRUE(StretchBltPixels(dst, &src, a));
    EXPECT_EQ(dst.GetPixel(0, 0), RGB(255, 255, 255));
    a.StretchMode = COLORONCOLOR;
    ASSERT_TRUE(StretchBltPixels(dst, &src, a));
    EXPECT_EQ(dst.GetPixel(0, 0), RGB(1, 1, 1));
}

TEST(StretchPixels, NegativeExtentsMirror) {
    auto src = Row({R, G, B, W});
    auto dst = Row({K, K, K, K});
    // (w - 1, -w) covers the same pixels mirrored.
    ASSERT_TRUE(StretchBltPixels(*dst, src.get(), Stretch(3, -4, 0, 4, COLORONCOLOR)));
    // The destination starts at x = 3 and runs left, so source pixel 0, R, lands at 3 and W at 0.
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{W, B, G, R}));
    // Both negative: no mirror.
    ASSERT_TRUE(StretchBltPixels(*dst, src.get(), Stretch(3, -4, 3, -4, COLORONCOLOR)));
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{R, G, B, W}));
    // Source negative only: mirrored, and while enlarging too.
    auto wide = Row({K, K, K, K});
    // Starting at 1 with width -2 reads source pixels 1 and then 0, each filling two destination
    // pixels.
    ASSERT_TRUE(StretchBltPixels(*wide, src.get(), Stretch(0, 4, 1, -2, COLORONCOLOR)));
    EXPECT_EQ(Pixels(*wide), (std::vector<COLORREF>{G, G, R, R}));
}

TEST(StretchPixels, VerticalMirror) {
    TBitmap src(1, 3, pf32bit), dst(1, 3, pf32bit);
    src.SetPixel(0, 0, R);
    src.SetPixel(0, 1, G);
    src.SetPixel(0, 2, B);
    BlitArgs a;
    a.DestX = 0;
    // Row 2 with height -3 covers rows 2, 1 and 0 in that order, so source row 0 ends up at the
    // bottom.
    a.DestY = 2;
    a.DestWidth = 1;
    a.DestHeight = -3;
    a.SrcWidth = 1;
    a.SrcHeight = 3;
    ASSERT_TRUE(StretchBltPixels(dst, &src, a));
    EXPECT_EQ(dst.GetPixel(0, 0), B);
    EXPECT_EQ(dst.GetPixel(0, 2), R);
}

TEST(StretchPixels, ClipRectanglesLimitTheDrawingAndOverlapsApplyOnce) {
    auto src = Row({W, W, W, W, W});
    auto dst = Row({K, K, K, K, K});
    // The first two rectangles share pixel 2, and the third lies below the one-row target.
    // Inverting pixel 2 twice would give K ^ W ^ W = K, so the expected W proves it was drawn
    // once.
    const TRect rects[] = {Rect(1, 0, 3, 1), Rect(2, 0, 4, 1), Rect(0, 5, 5, 9)};
    BlitArgs a = Stretch(0, 5, 0, 5, COLORONCOLOR, SRCINVERT);
    a.Clip = PixelClip::Of(rects);
    ASSERT_TRUE(StretchBltPixels(*dst, src.get(), a));
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{K, W, W, W, K}));
    // An active clip without rectangles draws nothing.
    a.Clip = PixelClip::Of(std::span<const TRect>{});
    // An empty clip must not be taken for PixelClip::None(): an unclipped second inversion would
    // turn the row into W, K, K, K, W.
    ASSERT_TRUE(StretchBltPixels(*dst, src.get(), a));
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{K, W, W, W, K}));
}

TEST(StretchPixels, DestinationOutsideTheTargetIsCut) {
    auto src = Row({R, G, B});
    auto dst = Row({K, K});
    // Source pixel 0 falls on x = -1 and is dropped; pixels 1 and 2 land on 0 and 1. Cutting the
    // left edge must move the source start along with it.
    ASSERT_TRUE(BitBltPixels(*dst, -1, 0, 3, 1, src.get(), 0, 0, SRCCOPY, {}, PixelClip::None()));
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{G, B}));
    // The right edge, 2147483646 + 2147483647, does not fit in 32 bits. A blit that misses the
    // target entirely still succeeds and leaves the row as it was.
    ASSERT_TRUE(
        BitBltPixels(*dst, INT32_MAX - 1, 0, INT32_MAX, 1, src.get(), 0, 0, SRCCOPY, {}, PixelClip::None()));
    // Here the right edge is INT32_MIN + INT32_MAX = -1, still left of the target.
    ASSERT_TRUE(
        BitBltPixels(*dst, INT32_MIN, 0, INT32_MAX, 1, src.get(), 0, 0, SRCCOPY, {}, PixelClip::None()));
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{G, B}));
}

TEST(StretchPixels, SourceOutsideReadsBlackOrWhiteOnMonochrome) {
    auto src = Row({R, G});
    auto dst = Row({W, W, W});
    // Destination pixel 0 reads source x = -1, which is outside a colour source and so black.
    ASSERT_TRUE(BitBltPixels(*dst, 0, 0, 3, 1, src.get(), -1, 0, SRCCOPY, {}, PixelClip::None()));
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{K, R, G}));
    // Outside a monochrome source the bit reads as 1, so the second output pixel is white.
    auto mono = Row({K}, pf1bit);
    auto out = Row({K, K}, pf1bit);
    ASSERT_TRUE(BitBltPixels(*out, 0, 0, 2, 1, mono.get(), 0, 0, SRCCOPY, {}, PixelClip::None()));
    EXPECT_EQ(Pixels(*out), (std::vector<COLORREF>{K, W}));
}

TEST(StretchPixels, HugeSourceExtentsStayBoundedAndExact) {
    // A source area of 2^31 pixels over a two-pixel store: everything but
    // the store itself reads black, and the loops walk only the store.
    auto src = Row({W, W});
    for (int mode : {BLACKONWHITE, WHITEONBLACK, HALFTONE, COLORONCOLOR}) {
        auto dst = Row({R, R});
        BlitArgs a = Stretch(0, 2, 0, INT32_MAX, mode);
        // Running up from INT32_MAX for 2^31 rows ends exactly at row 0, so the store's only row
        // is still part of the source area.
        a.SrcY = INT32_MAX;
        a.SrcHeight = INT32_MIN;
        ASSERT_TRUE(StretchBltPixels(*dst, src.get(), a)) << mode;
        // Destination pixel 0 covers both white store pixels plus a vast black surround. OR keeps
        // the white, AND gives black, the average rounds to 0, and COLORONCOLOR picks a pixel
        // outside the store. Destination pixel 1 covers only outside columns.
        const COLORREF expected = mode == WHITEONBLACK ? W : K;
        EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{expected, K})) << "mode " << mode;
    }
}

TEST(StretchPixels, BlitOntoItselfReadsTheOriginalPixels) {
    auto row = Row({R, G, B, W});
    // Copying in place from left to right would spread R over the whole row. The next blit moves
    // the other way, where a right-to-left copy would spread B instead, so no fixed scan order
    // passes both.
    ASSERT_TRUE(BitBltPixels(*row, 1, 0, 3, 1, row.get(), 0, 0, SRCCOPY, {}, PixelClip::None()));
    EXPECT_EQ(Pixels(*row), (std::vector<COLORREF>{R, R, G, B}));
    ASSERT_TRUE(BitBltPixels(*row, 0, 0, 3, 1, row.get(), 1, 0, SRCCOPY, {}, PixelClip::None()));
    EXPECT_EQ(Pixels(*row), (std::vector<COLORREF>{R, G, B, B}));
}

TEST(StretchPixels, RefusesEmptySizesAndMissingSources) {
    auto dst = Row({K});
    auto src = Row({W});
    // A zero destination width, a zero source width and a null source are each refused for
    // SRCCOPY, before any pixel is written.
    EXPECT_FALSE(StretchBltPixels(*dst, src.get(), Stretch(0, 0, 0, 1, COLORONCOLOR)));
    EXPECT_FALSE(StretchBltPixels(*dst, src.get(), Stretch(0, 1, 0, 0, COLORONCOLOR)));
    EXPECT_FALSE(StretchBltPixels(*dst, nullptr, Stretch(0, 1, 0, 1, COLORONCOLOR)));
    EXPECT_EQ(dst->GetPixel(0, 0), K);
    // Pattern operations need no source.
    EXPECT_TRUE(StretchBltPixels(*dst, nullptr, Stretch(0, 1, 0, 0, COLORONCOLOR, WHITENESS)));
    EXPECT_EQ(dst->GetPixel(0, 0), W);
}

TEST(StretchPixels, IndexedDestinationsTakeTheNearestColour) {
    auto src = Row({RGB(250, 10, 10), RGB(10, 10, 120)});
    TBitmap dst(2, 1, pf4bit);
    ASSERT_TRUE(BitBltPixels(dst, 0, 0, 2, 1, src.get(), 0, 0, SRCCOPY, {}, PixelClip::None()));
    EXPECT_EQ(dst.GetPixel(0, 0), RGB(255, 0, 0));
    // (10, 10, 120) is 10, 10 and 8 away from dark blue by channel, but 120 away from black in
    // blue.
    EXPECT_EQ(dst.GetPixel(1, 0), RGB(0, 0, 128));
}

TEST(PatBltPixels, PatternOperationsWithinClip) {
    TBitmap dst(3, 2, pf32bit);
    const TRect clip[] = {Rect(1, 0, 3, 2)};
    // The clip starts at x = 1, so pixel 0 keeps the black of the new bitmap.
    PatBltPixels(dst, Rect(0, 0, 3, 1), PATCOPY, RGB(1, 2, 3), PixelClip::Of(clip));
    EXPECT_EQ(Pixels(dst), (std::vector<COLORREF>{K, RGB(1, 2, 3), RGB(1, 2, 3)}));
    // The corners are put in order first, so this covers all 3 by 2 pixels: black becomes white
    // and (1, 2, 3) becomes (254, 253, 252).
    PatBltPixels(dst, Rect(3, 2, 0, 0), DSTINVERT, 0, PixelClip::None()); // swapped corners
    EXPECT_EQ(Pixels(dst), (std::vector<COLORREF>{W, RGB(254, 253, 252), RGB(254, 253, 252)}));
    EXPECT_EQ(Pixels(dst, 1), (std::vector<COLORREF>{W, W, W}));
    // White ^ (255, 0, 0) clears only red, leaving (0, 255, 255) along row 1.
    PatBltPixels(dst, Rect(0, 1, 3, 2), PATINVERT, RGB(0xFF, 0, 0), PixelClip::None());
    EXPECT_EQ(Pixels(dst, 1), (std::vector<COLORREF>{RGB(0, 255, 255), RGB(0, 255, 255), RGB(0, 255, 255)}));
    PatBltPixels(dst, Rect(0, 0, 3, 2), BLACKNESS, 0, PixelClip::None());
    EXPECT_EQ(Pixels(dst, 1), (std::vector<COLORREF>{K, K, K}));
    // A source operation is not a pattern operation: nothing happens.
    PatBltPixels(dst, Rect(0, 0, 3, 2), NOTSRCCOPY, 0, PixelClip::None());
    EXPECT_EQ(Pixels(dst, 1), (std::vector<COLORREF>{K, K, K}));
}

TEST(PatBltPixels, BrushOnMonochromeFollowsTheThreshold) {
    auto dst = Row({K, K}, pf1bit);
    // The two brushes differ by 1 in green alone, their channel sums being 383 and 382, which is
    // enough to flip the pixel from white to black.
    PatBltPixels(*dst, Rect(0, 0, 1, 1), PATCOPY, RGB(128, 128, 127), PixelClip::None());
    PatBltPixels(*dst, Rect(1, 0, 2, 1), PATCOPY, RGB(128, 127, 127), PixelClip::None());
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{W, K}));
}

TEST(TransparentStretch, KeepsTheDestinationWhereTheMaskIsWhite) {
    auto src = Row({R, G, B});
    auto mask = Row({K, W, K}, pf1bit);
    auto dst = Row({W, W, W, W, W, W});
    // Each source pixel and its mask bit cover two destination pixels. G sits under the white mask
    // bit, so destination pixels 2 and 3 keep their white, and HALFTONE mixes nothing across the
    // mask edges.
    BlitArgs a = Stretch(0, 6, 0, 3, HALFTONE);
    ASSERT_TRUE(TransparentStretchBltPixels(*dst, *src, *mask, 0, 0, a));
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{R, R, W, W, B, B}));
}

TEST(TransparentStretch, MaskOffsetAndMirror) {
    auto src = Row({R, G, B});
    auto mask = Row({W, K, W, W}, pf1bit); // read from mask x = src x + 1
    auto dst = Row({K, K, K});
    // The mirror sends source 0, 1, 2 to destination 2, 1, 0. Without the mask offset, the black
    // mask pixel would select G at x = 1 instead of R at x = 2.
    BlitArgs a = Stretch(2, -3, 0, 3, COLORONCOLOR);
    ASSERT_TRUE(TransparentStretchBltPixels(*dst, *src, *mask, 1, 0, a));
    // src 0 -> mask 1 (black, drawn); src 1, 2 -> mask 2, 3 (white, kept).
    EXPECT_EQ(Pixels(*dst), (std::vector<COLORREF>{K, K, R}));
    EXPECT_FALSE(TransparentStretchBltPixels(*dst, *src, *mask, 0, 0, Stretch(0, 0, 0, 3, COLORONCOLOR)));
}

TEST(Rop3Row, RowForm) {
    uint32_t dst[3] = {0x00FF00FF, 0x000000FF, 0x00123456};
    // The last word has only its top byte set, so copying it must store 0 rather than 0xFF000000.
    const uint32_t src[3] = {0x0000FFFF, 0x00FF0000, 0xFF000000};
    Rop3Row(Rop3Index(SRCAND), dst, src, 0, 3);
    EXPECT_EQ(dst[0], 0x000000FFu);
    EXPECT_EQ(dst[1], 0u);
    EXPECT_EQ(dst[2], 0u);
    Rop3Row(Rop3Index(SRCCOPY), dst, src, 0, 3);
    EXPECT_EQ(dst[2], 0u) << "the high byte is not kept";
    // PATCOPY reads no source, so the row form accepts a null pointer for it.
    Rop3Row(Rop3Index(PATCOPY), dst, nullptr, 0x00ABCDEF, 3);
    EXPECT_EQ(dst[1], 0x00ABCDEFu);
}

} // namespace
} // namespace orvane
