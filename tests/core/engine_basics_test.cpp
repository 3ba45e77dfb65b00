/*
 * Exercises the 256-entry display palette and the state that InitEngineBasics builds: colour
 * depth, palette handle, placeholder bitmaps, shared stream and cursor pictures. The palette tests
 * only read tables, while the fixture tests start the engine at a chosen depth and then ask its
 * global accessors. That state is shared by the whole process, so each fixture test must begin
 * with its own start-up and the fixture starts the engine again afterwards. Cursor pictures are
 * handed over by being taken out, so a test has to empty the store before it counts them.
 */
#include "core/engine_basics.h"

#include <gtest/gtest.h>

#include <map>

#include "core/display_palette.h"
#include "platform/graphics/cursors.h"
#include "platform/graphics/display.h"

namespace orvane {
namespace {

// Depths are rounded up to 4, 8 or 24: 5 gives 8, and 15 already gives 24 because no bucket of 16
// lies between.
TEST(DisplayPaletteTest, DepthBuckets) {
    struct C {
        int bits;
        int bucket;
    };
    // The product is kept as a byte: 256 wraps to 0.
    const C cases[] = {{1, 4}, {4, 4}, {5, 8}, {8, 8}, {15, 24}, {16, 24}, {24, 24}, {32, 24}, {256, 4}};
    for (const C& c : cases) EXPECT_EQ(BucketColorDepth(c.bits), c.bucket) << c.bits;
}

TEST(DisplayPaletteTest, Layout) {
    const auto e = DisplayPaletteEntries();
    auto rgb = [&](int i) {
        const TPaletteEntry& p = e[static_cast<size_t>(i)];
        return std::array<int, 3>{p.peRed, p.peGreen, p.peBlue};
    };
    using A = std::array<int, 3>;
    // A cube entry sits at 10 + 36 * blue + 6 * green + red, each a level number from 0 to 5.
    // Index 46 is therefore blue level 1, and 224 = 10 + 180 + 30 + 4 is the last entry before
    // white.
    EXPECT_EQ(rgb(10), (A{55, 55, 55}));
    EXPECT_EQ(rgb(11), (A{115, 55, 55}));
    EXPECT_EQ(rgb(16), (A{55, 115, 55}));
    EXPECT_EQ(rgb(46), (A{55, 55, 115}));
    EXPECT_EQ(rgb(224), (A{235, 255, 255}));
    EXPECT_EQ(rgb(225), (A{135, 135, 135}));
    EXPECT_EQ(rgb(244), (A{245, 245, 245}));
    EXPECT_EQ(rgb(245), (A{255, 255, 254}));
    // The static colours stand in for the system palette at both ends.
    const auto& statics = DefaultPaletteEntries();
    // Twenty static colours are split in two: 0 to 9 keep their index, and 10 to 19 move to 246 to
    // 255.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(e[static_cast<size_t>(i)], statics[static_cast<size_t>(i)]);
        EXPECT_EQ(e[static_cast<size_t>(246 + i)], statics[static_cast<size_t>(10 + i)]);
    }
    // The cube: every level triple but white, once; no black.
    int cube = 0;
    for (int i = 10; i <= 224; ++i) {
        const auto& p = e[static_cast<size_t>(i)];
        EXPECT_EQ(p.peFlags, 0);
        EXPECT_GE(p.peRed, 55);
        EXPECT_FALSE(p.peRed == 255 && p.peGreen == 255 && p.peBlue == 255);
        ++cube;
    }
    EXPECT_EQ(cube, 215);
    // Cube order: blue slowest, red fastest.
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                // The white triple would land on 10 + 180 + 30 + 5 = 225, which is already the
                // first grey of the ramp.
                if (b == 5 && g == 5 && r == 5) continue;
                EXPECT_EQ(rgb(10 + 36 * b + 6 * g + r),
                          (A{DisplayCubeLevels[r], DisplayCubeLevels[g], DisplayCubeLevels[b]}))
                    << b << g << r;
            }
    // No grey of the ramp repeats a grey of the cube.
    for (int i = 225; i <= 244; ++i)
        for (uint8_t level : DisplayCubeLevels) EXPECT_NE(e[static_cast<size_t>(i)].peRed, level);
}

class EngineBasicsTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so a released or 8-bit engine is not left to
    // the next test.
    void TearDown() override { InitEngineBasics(); }
};

TEST_F(EngineBasicsTest, PaletteOnlyAtEightBits) {
    InitEngineBasics(8);
    EXPECT_EQ(ColorDepthBits(), 8);
    ASSERT_NE(DisplayPalette(), nullptr);
    // With a null buffer and a count of 0, GetPaletteEntries returns the size of the palette and
    // copies nothing.
    EXPECT_EQ(GetPaletteEntries(DisplayPalette(), 0, 0, nullptr), 256u);
    // The duplicate is a handle of its own with equal entries. The caller deletes it, while the
    // display palette stays with the engine.
    HPALETTE copy = DuplicateDisplayPalette();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, DisplayPalette());
    std::vector<TPaletteEntry> a(256), b(256);
    EXPECT_EQ(GetPaletteEntries(DisplayPalette(), 0, 256, a.data()), 256u);
    EXPECT_EQ(GetPaletteEntries(copy, 0, 256, b.data()), 256u);
    EXPECT_EQ(a, b);
    DeleteObject(copy);

    // Starting again at a higher depth must also drop the palette left by the 8-bit start, so the
    // duplicate has nothing to copy and is null.
    for (int bits : {16, 24, 32}) {
        InitEngineBasics(bits);
        EXPECT_EQ(ColorDepthBits(), 24);
        EXPECT_EQ(DisplayPalette(), nullptr);
        EXPECT_EQ(DuplicateDisplayPalette(), nullptr);
    }
    // Without an argument the display's depth counts.
    SetDisplayColorDepth(8);
    InitEngineBasics();
    EXPECT_EQ(ColorDepthBits(), 8);
    EXPECT_NE(DisplayPalette(), nullptr);
    SetDisplayColorDepth(24);
    InitEngineBasics();
    EXPECT_EQ(ColorDepthBits(), 24);
    InitEngineBasics(4);
    EXPECT_EQ(ColorDepthBits(), 4);
    EXPECT_EQ(DisplayPalette(), nullptr);
    EXPECT_EQ(DuplicateDisplayPalette(), nullptr);
    EXPECT_FALSE(IsWindows95());
    EXPECT_FALSE(IsWindows9x());
}

TEST_F(EngineBasicsTest, PlaceholderBitmapsAndStream) {
    InitEngineBasics(24);
    ASSERT_NE(DefaultImageBitmap(), nullptr);
    ASSERT_NE(ErrorImageBitmap(), nullptr);
    ASSERT_NE(ErrorImageMask(), nullptr);
    for (TBitmap* b : {DefaultImageBitmap(), ErrorImageBitmap(), ErrorImageMask()}) {
        EXPECT_EQ(b->Width(), 16);
        EXPECT_EQ(b->Height(), 16);
    }
    EXPECT_EQ(DefaultImageBitmap()->PixelFormat(), pf4bit);
    EXPECT_EQ(ErrorImageBitmap()->PixelFormat(), pf4bit);
    EXPECT_TRUE(ErrorImageMask()->Monochrome());
    // White exactly at the three rounded-off pixels of each corner.
    int white = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Each term is the distance in steps from one corner, and a distance of 0 or 1 covers
            // three pixels: the corner and its two neighbours. For the last corner, (15 - x) + (15
            // - y) is written as 30 - x - y. Four corners give the 12 white pixels counted below.
            const bool corner = (x + y <= 1) || (15 - x + y <= 1) || (x + 15 - y <= 1) || (30 - x - y <= 1);
            const bool isWhite = ErrorImageMask()->GetPixel(x, y) == RGB(255, 255, 255);
            EXPECT_EQ(isWhite, corner) << x << "," << y;
            white += isWhite;
            // The picture is black where the mask is white.
            if (corner) {
                EXPECT_EQ(ErrorImageBitmap()->GetPixel(x, y), RGB(0, 0, 0));
            }
        }
    EXPECT_EQ(white, 12);
    EXPECT_EQ(ErrorImageBitmap()->GetPixel(4, 8), RGB(255, 255, 0)); // yellow face
    EXPECT_EQ(ErrorImageBitmap()->GetPixel(8, 5), RGB(0, 0, 0));     // the exclamation sign
    ASSERT_NE(SharedImageStream(), nullptr);
    EXPECT_EQ(SharedImageStream()->Size(), 0);
    // After the release the accessors answer null instead of a dangling pointer. The fixture's
    // TearDown builds the objects again.
    ReleaseUnitResources();
    EXPECT_EQ(DefaultImageBitmap(), nullptr);
    EXPECT_EQ(SharedImageStream(), nullptr);
}

TEST_F(EngineBasicsTest, CursorsHandedOverWithHotSpots) {
    TakeHandedOverCursorPictures(); // what earlier start-ups left
    InitEngineBasics(24);
    std::map<TCursor, TCursorPicture> pictures = TakeHandedOverCursorPictures();
    EXPECT_EQ(pictures.size(), 5u);
    struct C {
        TCursor id;
        TPoint hot;
    };
    const C cases[] = {{HandCursor, {13, 9}},
                       {ThickIBeamCursor, {15, 12}},
                       {UpDownCursor, {16, 16}},
                       {UpOnlyCursor, {16, 16}},
                       {DownOnlyCursor, {16, 16}}};
    for (const C& c : cases) {
        // The count is asserted first because operator[] would quietly insert an empty picture for
        // a missing cursor.
        ASSERT_EQ(pictures.count(c.id), 1u) << c.id;
        const TCursorPicture& cur = pictures[c.id];
        EXPECT_EQ(cur.Width, 32);
        EXPECT_EQ(cur.Height, 32);
        EXPECT_EQ(cur.HotSpot, c.hot) << c.id;
        // The hot spot lies on a drawn pixel.
        EXPECT_NE(cur.Pixels[static_cast<size_t>(c.hot.Y * 32 + c.hot.X)] >> 24, 0u) << c.id;
    }
    // The up-only arrow has nothing below the centre dot.
    const TCursorPicture& up = pictures[UpOnlyCursor];
    for (int y = 20; y < 32; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_EQ(up.Pixels[static_cast<size_t>(y * 32 + x)], 0u);
}

} // namespace
} // namespace orvane
