/*
 * Checks the path from a true-colour bitmap to a paletted one, starting with the parts and ending
 * with the whole conversion. A colour lookup answers a palette index and returns the chosen colour
 * through r, g and b; the Floyd-Steinberg engine wraps a lookup and adds the error carried over
 * from earlier pixels. DitherForScreen and ReduceBitmapColors are then tested on small gradients,
 * and the quantiser on palettes built from the picture itself. Tests that depend on the screen
 * depth set it with InitEngineBasics and end with DoneEngineBasics, since that state outlives a
 * single call. Palette handles are released with DeleteObject.
 */
#include "images/color_reduction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/display_palette.h"
#include "core/engine_basics.h"
#include "platform/graphics/palette.h"

namespace orvane {
namespace {

HPALETTE PaletteOf(std::vector<TPaletteEntry> entries) { return CreatePalette(entries); }

// Owns a palette for the length of a block. Declare it before the lookup built from it, so that
// the lookup is destroyed first.
struct PaletteHandle {
    HPALETTE P;
    explicit PaletteHandle(std::vector<TPaletteEntry> e) : P(PaletteOf(std::move(e))) {}
    ~PaletteHandle() { DeleteObject(P); }
};

TEST(ColorReductionHelpers, AlignedRowBytes) {
    // Rows are rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which become
    // 128 bits or 16 bytes, and 33 pixels of 1 bit need a second unit, so 8 bytes. A width of 0
    // gives 0.
    struct Case {
        uint32_t width, bits, bytes;
    } cases[] = {{3, 8, 4}, {5, 24, 16}, {1, 1, 4}, {0, 8, 0}, {32, 1, 4}, {33, 1, 8}, {4, 8, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(AlignedRowBytes(c.width, c.bits, 32), c.bytes) << c.width << "@" << c.bits;
}

TEST(ColorReductionLookup, FastLookupTiesCachedCellsAndPreseeding) {
    uint8_t r, g, b;
    {
        PaletteHandle p({{10, 0, 0, 0}, {0, 10, 0, 0}});
        TFastColorLookup lookup(p.P);
        EXPECT_EQ(lookup.ColorCount(), 2);
        EXPECT_EQ(lookup.NearestColor(5, 5, 0, r, g, b), 0); // equal distances: lowest index
        EXPECT_EQ(r, 10);
    }
    {
        PaletteHandle p({{0, 0, 0, 0}, {7, 7, 7, 0}});
        TFastColorLookup lookup(p.P);
        EXPECT_EQ(lookup.NearestColor(7, 7, 7, r, g, b), 0); // one cell, pre-seeded with index 0
    }
    {
        // 120 is 8 away from the first entry and 16 from the second, so index 0 is right for it.
        // 127 is nearer to the second (9 against 15) but shares the cell that 120 has filled, so
        // the answer depends on which colour asks first. The fresh lookup below, asked for 127
        // first, answers 1.
        PaletteHandle p({{112, 112, 112, 0}, {136, 136, 136, 0}});
        TFastColorLookup lookup(p.P);
        EXPECT_EQ(lookup.NearestColor(120, 120, 120, r, g, b), 0);
        EXPECT_EQ(lookup.NearestColor(127, 127, 127, r, g, b), 0); // the cell's cached answer
        TFastColorLookup fresh(p.P);
        EXPECT_EQ(fresh.NearestColor(127, 127, 127, r, g, b), 1);
    }
}

TEST(ColorReductionLookup, WebSafeCube) {
    TNetscapeColorLookup lookup;
    EXPECT_EQ(lookup.ColorCount(), 216);
    uint8_t r, g, b;
    // The index is 36 * red level + 6 * green level + blue level, with levels 51 apart: 0 + 6 + 5
    // = 11, and below 144 + 30 + 2 = 176. The inputs sit at the edges of the steps: 47 still goes
    // to 0 although 51 is nearer, while 48 goes to 51; likewise 251 gives 204 and 252 gives 255.
    EXPECT_EQ(lookup.NearestColor(47, 48, 255, r, g, b), 11);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0, 51, 255}));
    EXPECT_EQ(lookup.NearestColor(251, 252, 99, r, g, b), 176);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{204, 255, 102}));
    HPALETTE web = CreateWebSafePalette();
    TPaletteEntry e[216];
    ASSERT_EQ(GetPaletteEntries(web, 0, 216, e), 216u);
    EXPECT_EQ(e[11], (TPaletteEntry{0, 51, 255, 0}));
    EXPECT_EQ(e[215], (TPaletteEntry{255, 255, 255, 0}));
    DeleteObject(web);
}

TEST(ColorReductionDither, FloydSteinbergWorkedRow) {
    PaletteHandle p({{0, 0, 0, 0}, {255, 255, 255, 0}});
    TFastColorLookup lookup(p.P);
    TFloydSteinbergEngine engine(3, lookup);
    uint8_t r, g, b;
    // The first pixel becomes black and leaves an error of 100. The second is 100 + (7 * 100 + 8)
    // / 16 = 144, becomes white and leaves -111. The third is 100 + (7 * -111 + 8) / 16 = 52, with
    // the division cutting towards zero, and becomes black.
    EXPECT_EQ(engine.DitherPixel(100, 100, 100, r, g, b), 0);
    EXPECT_EQ(engine.DitherPixel(100, 100, 100, r, g, b), 1);
    EXPECT_EQ(engine.DitherPixel(100, 100, 100, r, g, b), 0);
    engine.NextRow();
    for (int c = 0; c < 3; ++c) {
        // Cells hold sixteenths, and column x is at cell x + 1, so that the share going down and
        // back from column 0 has a place. With errors 100, -111 and 52 the cells are 3 * 100 =
        // 300, 5 * 100 - 3 * 111 = 167, 100 - 5 * 111 + 3 * 52 = -299 and -111 + 5 * 52 = 149.
        EXPECT_EQ(engine.ErrorCell(c, 0), 300);
        EXPECT_EQ(engine.ErrorCell(c, 1), 167);
        EXPECT_EQ(engine.ErrorCell(c, 2), -299);
        EXPECT_EQ(engine.ErrorCell(c, 3), 149);
    }
    // The second row runs from right to left, so it starts at the last column.
    EXPECT_EQ(engine.Direction(), -1);
    EXPECT_EQ(engine.Column(), 2);

    // One pixel wide: only the 5/16 below reaches the next row.
    TFloydSteinbergEngine narrow(1, lookup);
    narrow.DitherPixel(100, 100, 100, r, g, b);
    narrow.NextRow();
    EXPECT_EQ(narrow.ErrorCell(0, 1), 500);
    // The next row reads it: 100 + (500 + 8) / 16 = 131, nearer to white.
    EXPECT_EQ(narrow.DitherPixel(100, 100, 100, r, g, b), 1);
    // The reversed row began at column 0, and its one pixel moved the position past the left edge.
    EXPECT_EQ(narrow.Column(), -1);
}

TEST(ColorReductionDib, WriterBuildsBottomUpDibWithZeroedColourTableTail) {
    TBitmap bitmap(3, 2, pf8bit);
    std::vector<TPaletteEntry> colors(20, TPaletteEntry{1, 2, 3, 0});
    bitmap.SetColors(colors);
    TDIBWriter writer(bitmap, pf8bit);
    uint8_t* top = writer.RowPointer(0);
    top[0] = 7;
    writer.RowPointer(1)[2] = 9;
    std::vector<uint8_t> bmp = writer.BmpImage();
    // 14 bytes of file header, 40 of info header and 256 colours of 4 bytes make 1078; two rows of
    // 3 pixels, padded to 4 bytes each, add 8.
    ASSERT_EQ(bmp.size(), 1086u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp[10] | (bmp[11] << 8), 1078);
    const auto& header = writer.Header();
    EXPECT_EQ(header[40 + 4 * 19 + 0], 3); // blue first
    EXPECT_EQ(header[40 + 4 * 19 + 2], 1);
    // Only 20 colours were set, but the table has room for 256; the unused entries must be zero
    // and not leftover memory.
    for (size_t i = 40 + 4 * 20; i < header.size(); ++i) ASSERT_EQ(header[i], 0) << i;
    // Row 0 of the picture is the last row of the bottom-up image.
    EXPECT_EQ(bmp[1078 + 4], 7);
    EXPECT_EQ(bmp[1078 + 2], 9);
    EXPECT_THROW(writer.RowPointer(2), EInvalidGraphicOperation);
    EXPECT_THROW(writer.RowPointer(-1), EInvalidGraphicOperation);
    // The pixels are read back from the bitmap only after Close.
    writer.Close();
    EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
    EXPECT_EQ(bitmap.Image().GetIndex(0, 0), 7u);
    EXPECT_EQ(bitmap.Image().GetIndex(2, 1), 9u);

    // The writer can be constructed for a 15-bit format; the error comes when a row is asked for,
    // and is of another type than that for a row out of range.
    TBitmap odd(2, 2, pf15bit);
    TDIBWriter bad(odd, pf15bit);
    EXPECT_THROW(bad.RowPointer(0), GIFException);
}

// Red grows with x and green with y, while blue stays at 128. Neither reaches 255: a width of 4
// gives reds 0, 63, 127 and 191. The pixels are set in 24 bits and converted afterwards, so an
// indexed format starts from the same picture.
std::unique_ptr<TBitmap> Gradient(int w, int h, TPixelFormat format) {
    auto bitmap = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap->SetPixel(x, y, RGB(uint8_t(x * 255 / w), uint8_t(y * 255 / h), 128));
    bitmap->SetPixelFormat(format);
    return bitmap;
}

// The parameter is the screen depth in bits. Below 8 the result must use the 20 default colours,
// at 8 the display palette.
class ColorReductionScreen : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { InitEngineBasics(GetParam()); }
    void TearDown() override { DoneEngineBasics(); }
};

TEST_P(ColorReductionScreen, ResultUsesOnlyTheScreenPalette) {
    auto source = Gradient(23, 11, pf32bit);
    auto result = DitherForScreen(source.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(source->PixelFormat(), pf24bit); // the source is converted in place
    EXPECT_EQ(result->PixelFormat(), pf8bit);
    EXPECT_EQ(result->Width(), 23);
    EXPECT_EQ(result->Height(), 11);
    std::set<uint32_t> allowed;
    if (GetParam() < 8) {
        for (const auto& e : DefaultPaletteEntries()) allowed.insert(RGB(e.peRed, e.peGreen, e.peBlue));
    } else {
        for (const auto& e : DisplayPaletteEntries()) allowed.insert(RGB(e.peRed, e.peGreen, e.peBlue));
    }
    std::set<uint32_t> used;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 23; ++x) {
            if (GetParam() < 8) {
                // The result has 8 bits per pixel even on a 4-bit screen, so its indexes could run
                // past the 20 colours without this check.
                ASSERT_LT(result->Image().GetIndex(x, y), 20u);
            }
            uint32_t c = result->GetPixel(x, y);
            ASSERT_TRUE(allowed.count(c)) << std::hex << c;
            used.insert(c);
        }
    EXPECT_GT(used.size(), 2u); // diffusion mixes several entries
}

INSTANTIATE_TEST_SUITE_P(Depths, ColorReductionScreen, ::testing::Values(4, 8));

TEST(ColorReductionEntry, EmptyNonBitmapAndDeviceBitmaps) {
    InitEngineBasics(4);
    TBitmap empty;
    EXPECT_EQ(DitherForScreen(&empty), nullptr);
    EXPECT_EQ(DitherForScreen(nullptr), nullptr);
    auto device = Gradient(4, 4, pfDevice);
    auto copy = DitherForScreen(device.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->PixelFormat(), pfDevice);
    EXPECT_EQ(copy->GetPixel(3, 3), device->GetPixel(3, 3));
    auto indexed = Gradient(4, 4, pf8bit);
    // The result is dropped; what counts is that the source itself was converted to 24 bits.
    DitherForScreen(indexed.get());
    EXPECT_EQ(indexed->PixelFormat(), pf24bit);
    DoneEngineBasics();
}

TEST(ColorReductionEntry, KindsOutsideTheTablesRaiseInsteadOfAnUnconvertedPicture) {
    InitEngineBasics(24);
    auto sourceOwner = Gradient(4, 4, pf24bit);
    TBitmap& source = *sourceOwner;
    EXPECT_THROW(ReduceBitmapColors(source, 2, dkFloydSteinberg), GIFException);
    EXPECT_THROW(ReduceBitmapColors(source, 9, dkFloydSteinberg), GIFException);
    EXPECT_THROW(ReduceBitmapColors(source, pkSystem, 2), GIFException);
    // No display palette above 8 bits: nothing to map onto.
    EXPECT_THROW(ReduceBitmapColors(source, pkDisplay, dkFloydSteinberg), GIFException);
    auto plain = ReduceBitmapColors(source, pkNone, dkNearest);
    EXPECT_EQ(plain->PixelFormat(), pf24bit);
    auto nearest = ReduceBitmapColors(source, pkWebSafe, dkNearest);
    // 128 is 26 from 102 and 25 from 153, so this holds the cube to its own step edges and not to
    // the smallest distance.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetBValue(nearest->GetPixel(x, 0)), 102); // 128 -> level 2
    DoneEngineBasics();
}

TEST(ColorReductionEntry, RowsAreWalkedBothWaysAndEachIndexLandsOnItsPixel) {
    // The conversion against the engine driven by hand over the same pixels,
    // rows alternately left to right and right to left.
    auto source = Gradient(5, 3, pf24bit);
    source->SetPixel(4, 1, RGB(250, 10, 10)); // a pixel the reversed row meets first
    auto result = ReduceBitmapColors(*source, pkWebSafe, dkFloydSteinberg);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->PixelFormat(), pf8bit);
    TNetscapeColorLookup lookup;
    TFloydSteinbergEngine engine(5, lookup);
    for (int y = 0; y < 3; ++y) {
        for (int i = 0; i < 5; ++i) {
            // Read before DitherPixel, which moves the column on. In the second row it runs from 4
            // down to 0.
            const int x = engine.Column();
            const COLORREF c = source->GetPixel(x, y);
            uint8_t r, g, b;
            const uint8_t index = engine.DitherPixel(GetRValue(c), GetGValue(c), GetBValue(c), r, g, b);
            EXPECT_EQ(result->Image().GetIndex(x, y), index) << x << "," << y;
            EXPECT_EQ(result->GetPixel(x, y), RGB(r, g, b)) << x << "," << y;
        }
        engine.NextRow();
    }
}

TEST(ColorReductionQuantizer, OptimizedPaletteKeepsTheSystemColours) {
    auto sourceOwner = Gradient(40, 40, pf24bit);
    TBitmap& source = *sourceOwner;
    HPALETTE palette = OptimizedPaletteOf(source, 16, 8, true);
    TPaletteEntry e[256];
    // With the system colours kept, the palette has 256 entries although 16 was passed. The first
    // ten system colours take 0 to 9 and the last ten 246 to 255.
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, e), 256u);
    const auto& system = DefaultPaletteEntries();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(e[i], system[i]);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(e[246 + i], system[10 + i]);
    DeleteObject(palette);

    // Without reservation the quantiser's leaves are the palette.
    TBitmap two(2, 1, pf24bit);
    two.SetPixel(0, 0, RGB(255, 0, 0));
    two.SetPixel(1, 0, RGB(0, 0, 255));
    palette = OptimizedPaletteOf(two, 4, 8, false);
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, e), 4u);
    EXPECT_EQ(e[0], (TPaletteEntry{0, 0, 255, 0})); // blue's branch comes first
    EXPECT_EQ(e[1], (TPaletteEntry{255, 0, 0, 0}));
    DeleteObject(palette);

    TColorQuantizer q(2, 8);
    TBitmap three(3, 1, pf24bit);
    three.SetPixel(0, 0, RGB(255, 255, 255));
    three.SetPixel(1, 0, RGB(250, 250, 250));
    three.SetPixel(2, 0, RGB(0, 0, 0));
    TDIBReader reader(three, pf24bit);
    q.ScanImage(reader, 3, 1);
    // Three colours but room for two leaves, so the tree has to be reduced during the scan.
    EXPECT_LE(q.LeafCount(), 2);
}

TEST(ColorReductionQuantizer, SumsOfALargeOneColourImageDoNotOverflow) {
    // 255 x 8,425,472 pixels is past 2^31 in every channel's sum.
    TBitmap white(4096, 2057, pf24bit);
    // The height is the smallest that passes the limit at this width: with 2056 rows the sum would
    // be 2,147,450,880, still below 2^31. Whole rows are filled at once, and PixelsChanged follows
    // because the bytes were written directly.
    for (int32_t y = 0; y < white.Height(); ++y) std::memset(white.ScanLine(y), 0xFF, white.RowBytes());
    white.PixelsChanged();
    HPALETTE palette = OptimizedPaletteOf(white, 2, 1, false);
    TPaletteEntry e[2];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 2, e), 2u);
    EXPECT_EQ(e[0], (TPaletteEntry{255, 255, 255, 0}));
    EXPECT_EQ(e[1], (TPaletteEntry{0, 0, 0, 0})); // asked for but never filled
    DeleteObject(palette);
}

} // namespace
} // namespace orvane
