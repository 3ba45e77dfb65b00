#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/bitmap.h"

namespace orvane {
namespace {

// The mask as rows of '1' (white: transparent) and '0'.
std::string MaskRows(TBitmap& b) {
    const TBitmap& m = b.Mask();
    EXPECT_TRUE(m.Monochrome());
    EXPECT_EQ(m.Width(), b.Width());
    EXPECT_EQ(m.Height(), b.Height());
    std::string s;
    for (int32_t y = 0; y < m.Height(); ++y) {
        if (y) s += '|';
        for (int32_t x = 0; x < m.Width(); ++x) s += m.GetPixel(x, y) == 0xFFFFFF ? '1' : '0';
    }
    return s;
}

TEST(BitmapMask, AutoModeTakesTheBottomLeftPixel) {
    TBitmap b(3, 2, pf24bit);
    const COLORREF key = RGB(10, 200, 30);
    b.SetPixel(0, 1, key);
    b.SetPixel(2, 0, key);
    b.SetPixel(1, 0, RGB(10, 200, 31)); // one step off stays opaque
    EXPECT_EQ(b.TransparentMode(), tmAuto);
    EXPECT_EQ(b.TransparentColor(), static_cast<TColor>(key));
    EXPECT_EQ(MaskRows(b), "001|100");
}

TEST(BitmapMask, FixedColourAndBackToAuto) {
    TBitmap b(2, 1, pf32bit);
    b.SetPixel(0, 0, RGB(1, 1, 1));
    b.SetTransparentColor(RGB(0, 0, 0));
    EXPECT_EQ(b.TransparentMode(), tmFixed);
    EXPECT_EQ(MaskRows(b), "01");
    b.SetTransparentMode(tmAuto);
    EXPECT_EQ(b.TransparentColor(), static_cast<TColor>(RGB(1, 1, 1)));
    EXPECT_EQ(MaskRows(b), "10");
}

TEST(BitmapMask, SystemAndPaletteRelativeColoursAreResolved) {
    TBitmap b(2, 1, pf24bit);
    b.SetPixel(1, 0, 0xC0C0C0);
    b.SetTransparentColor(clBtnFace);
    EXPECT_EQ(MaskRows(b), "01");
    b.SetTransparentColor(PaletteRelative | 0xC0C0C0);
    EXPECT_EQ(MaskRows(b), "01");
}

TEST(BitmapMask, IndexedImagesCompareByIndex) {
    // Entries 0 and 1 hold the same colour: only the index decides.
    TBitmap b(3, 2, pf8bit);
    b.SetColors({{255, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}});
    b.Image().SetIndex(0, 0, 0);
    b.Image().SetIndex(1, 0, 1);
    b.Image().SetIndex(2, 0, 2);
    b.Image().SetIndex(0, 1, 1); // the bottom-left pixel: index 1
    b.Image().SetIndex(1, 1, 0);
    b.Image().SetIndex(2, 1, 1);
    EXPECT_EQ(MaskRows(b), "010|101");
    // A fixed colour resolves to its nearest index, the first of equals.
    b.SetTransparentColor(RGB(255, 0, 0));
    EXPECT_EQ(MaskRows(b), "100|010");
    b.SetTransparentColor(RGB(0, 0, 250));
    EXPECT_EQ(MaskRows(b), "001|000");
}

TEST(BitmapMask, FifteenBitPixelsIgnoreTheSpareBit) {
    TBitmap b(2, 1, pf15bit);
    uint8_t* row = b.ScanLine(0);
    row[0] = 0x1F;
    row[1] = 0x80; // blue with the unused top bit set
    row[2] = 0x1F;
    row[3] = 0x00;
    b.SetTransparentColor(RGB(0, 0, 255));
    EXPECT_EQ(MaskRows(b), "11");
}

TEST(BitmapMask, RebuiltAfterPixelsChange) {
    TBitmap b(2, 1, pf24bit);
    b.SetTransparentColor(RGB(0, 0, 0));
    EXPECT_EQ(MaskRows(b), "11");
    b.SetPixel(0, 0, RGB(5, 5, 5));
    EXPECT_EQ(MaskRows(b), "01");
    b.ScanLine(0)[3] = 9; // written through the scan line
    EXPECT_EQ(MaskRows(b), "00");
    b.SetSize(3, 1);
    EXPECT_EQ(MaskRows(b), "001");
}

TEST(BitmapMask, ReleasedMaskBelongsToTheCaller) {
    TBitmap b(2, 2, pf24bit);
    HBITMAP h = b.ReleaseMaskHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Width(), 2);
    EXPECT_EQ(h->PixelFormat(), pf1bit);
    EXPECT_EQ(h->GetPixel(1, 1), 0xFFFFFFu);
    // The bitmap makes a fresh one on the next request.
    HBITMAP again = b.MaskHandle();
    EXPECT_NE(again, h);
    delete h;
    TBitmap empty;
    EXPECT_EQ(empty.MaskHandle(), nullptr);
}

} // namespace
} // namespace orvane
