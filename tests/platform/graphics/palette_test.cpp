/*
 * Checks the stock palette, the default colour tables, logical palettes, and how many entries a
 * device context realises at each display depth. The depth is global state, so tests change it
 * only inside a scoped guard; the test that expects 24 bits relies on the others having put it
 * back. Palettes made here belong to the test, which deletes each one itself, and one that was
 * selected into a context is first swapped out again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/palette.h"
#include "platform/graphics/raster_context.h"

namespace orvane {
namespace {

// Guards may nest: each restores the depth it found, so the inner one must end first, as block
// scope ensures.
class DepthGuard {
public:
    explicit DepthGuard(int bits) : saved_(DisplayColorDepth()) { SetDisplayColorDepth(bits); }
    ~DepthGuard() { SetDisplayColorDepth(saved_); }

private:
    int saved_;
};

TEST(DefaultPalette, TwentyStaticColoursInStockOrder) {
    const auto& e = DefaultPaletteEntries();
    // These are 0xRRGGBB values, the reverse of a COLORREF's byte order, so the loop packs peRed
    // highest: entry 1 gives 0x80 << 16 = 0x800000.
    const uint32_t expected[20] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                   0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                                   0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 20; ++i) {
        const uint32_t rgb = (e[i].peRed << 16) | (e[i].peGreen << 8) | e[i].peBlue;
        EXPECT_EQ(rgb, expected[i]) << "entry " << i;
    }
    HPALETTE stock = DefaultPalette();
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock, DefaultPalette());
    // A zero count with a null buffer asks only for the number of entries.
    EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
    EXPECT_TRUE(stock->Stock);
    TPaletteEntry one{};
    EXPECT_EQ(SetPaletteEntries(stock, 0, 1, &one), 0u) << "the stock palette cannot be changed";
}

TEST(DefaultColorTables, EightBitTableHoldsTheStaticColoursAtBothEnds) {
    const auto& t = DefaultColorTable(8);
    ASSERT_EQ(t.size(), 256u);
    const auto& statics = DefaultPaletteEntries();
    // Static colours 0 to 9 fill slots 0 to 9 and 10 to 19 fill slots 246 to 255; i = 9 compares
    // slot 255 with static 19.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(t[static_cast<size_t>(i)], statics[static_cast<size_t>(i)]);
        EXPECT_EQ(t[static_cast<size_t>(246 + i)], statics[static_cast<size_t>(10 + i)]);
    }
    EXPECT_EQ(DefaultColorTable(1).size(), 2u);
    EXPECT_EQ(DefaultColorTable(4).size(), 16u);
    EXPECT_TRUE(DefaultColorTable(24).empty());
}

TEST(LogicalPalette, CreateReadAndWriteEntries) {
    const std::vector<TPaletteEntry> entries = {{1, 2, 3, 0}, {4, 5, 6, PC_NOCOLLAPSE}, {200, 100, 50, 0}};
    HPALETTE pal = CreatePalette(entries);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);
    std::vector<TPaletteEntry> out(5);
    EXPECT_EQ(GetPaletteEntries(pal, 1, 5, out.data()), 2u) << "cut at the end";
    EXPECT_EQ(out[0], entries[1]);
    EXPECT_EQ(out[1], entries[2]);
    EXPECT_EQ(GetPaletteEntries(pal, 3, 1, out.data()), 0u);
    const TPaletteEntry red{255, 0, 0, 0};
    // Only slot 2 is left from index 2 on, so the count of 4 is cut to 1 and nothing past the
    // single entry red is read.
    EXPECT_EQ(SetPaletteEntries(pal, 2, 4, &red), 1u);
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(250, 10, 10)), 2u);
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(0, 0, 0)), 0u);
    uint16_t count = 0;
    // The object data of a palette is its 16-bit entry count, so a one-byte buffer gets nothing
    // and the answer is 0.
    EXPECT_EQ(GetObject(pal, 2, &count), 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(GetObject(pal, 1, &count), 0);
    delete pal;
}

TEST(LogicalPalette, BadArgumentsAreRefused) {
    const TPaletteEntry e{};
    EXPECT_EQ(CreatePalette(&e, 0), nullptr);
    EXPECT_EQ(CreatePalette(&e, -1), nullptr);
    EXPECT_EQ(CreatePalette(nullptr, 1), nullptr);
    EXPECT_EQ(CreatePalette(std::vector<TPaletteEntry>{}), nullptr);
    EXPECT_EQ(GetPaletteEntries(nullptr, 0, 1, nullptr), 0u);
    EXPECT_EQ(GetNearestPaletteIndex(nullptr, 0), 0xFFFFFFFFu);
}

TEST(DisplayDepth, DefaultsToTrueColourAndBuckets) {
    EXPECT_EQ(DisplayColorDepth(), 24);
    {
        DepthGuard g(8);
        EXPECT_EQ(DisplayColorDepth(), 8);
        // Requests move to a supported depth: 1 becomes 4, 6 becomes 8 and 16 becomes 24. The
        // guard saved 24 earlier, so these calls don't disturb what it restores.
        SetDisplayColorDepth(1);
        EXPECT_EQ(DisplayColorDepth(), 4);
        SetDisplayColorDepth(16);
        EXPECT_EQ(DisplayColorDepth(), 24);
        SetDisplayColorDepth(6);
        EXPECT_EQ(DisplayColorDepth(), 8);
    }
    EXPECT_EQ(DisplayColorDepth(), 24);
}

TEST(PaletteSelection, SelectAnswersThePreviousAndRealiseCountsOnlyOnPaletteDisplays) {
    TBitmap target(2, 2, pf32bit);
    RasterContext dc(&target);
    // 300 entries exceed what either palette display can hold, so the counts below show the caps
    // of 256 and 16.
    const std::vector<TPaletteEntry> entries(300, TPaletteEntry{9, 9, 9, 0});
    HPALETTE pal = CreatePalette(entries);
    HPALETTE old = SelectPalette(dc, pal, false);
    EXPECT_EQ(old, DefaultPalette());
    EXPECT_EQ(RealizePalette(dc), 0u) << "nothing to map on a true-colour display";
    {
        DepthGuard g(8);
        EXPECT_EQ(RealizePalette(dc), 256u);
        DepthGuard g4(4);
        EXPECT_EQ(RealizePalette(dc), 16u);
    }
    // The old palette goes back first, so the context no longer holds pal when it is deleted.
    EXPECT_EQ(SelectPalette(dc, old, true), pal);
    {
        DepthGuard g(8);
        EXPECT_EQ(RealizePalette(dc), 20u);
    }
    DeleteObject(pal);
}

} // namespace
} // namespace orvane
