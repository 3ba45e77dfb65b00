/*
 * Checks that drawing on a bitmap's canvas changes the pixels that GetPixel returns. Each test
 * starts from a red 4x2 target and a 2x1 source with one blue and one green pixel, draws, and
 * compares whole rows.
 */
#include <gtest/gtest.h>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace orvane {
namespace {

constexpr COLORREF Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255), Green = RGB(0, 255, 0);

std::vector<COLORREF> Row(TBitmap& b, int32_t y) {
    std::vector<COLORREF> v;
    for (int32_t x = 0; x < b.Width(); ++x) v.push_back(b.GetPixel(x, y));
    return v;
}

class BitmapCanvas : public ::testing::Test {
protected:
    BitmapCanvas() : dst(4, 2, pf24bit), src(2, 1, pf24bit) {
        dst.Canvas().Brush().SetColor(clRed);
        dst.Canvas().FillRect(Rect(0, 0, 4, 2));
        src.SetPixel(0, 0, Blue);
        src.SetPixel(1, 0, Green);
    }
    TBitmap dst;
    TBitmap src;
};

TEST_F(BitmapCanvas, DrawsIntoTheBitmapsOwnPixels) {
    EXPECT_EQ(Row(dst, 0), (std::vector<COLORREF>{Red, Red, Red, Red}));
    EXPECT_EQ(Row(dst, 1), (std::vector<COLORREF>{Red, Red, Red, Red}));
}

TEST_F(BitmapCanvas, StretchDrawCopiesAnOpaqueBitmap) {
    // Twice the source width, so each source pixel covers two columns. The bottom edge of the
    // rectangle is exclusive, which leaves row 1 red.
    dst.Canvas().StretchDraw(Rect(0, 0, 4, 1), src);
    EXPECT_EQ(Row(dst, 0), (std::vector<COLORREF>{Blue, Blue, Green, Green}));
    EXPECT_EQ(Row(dst, 1), (std::vector<COLORREF>{Red, Red, Red, Red}));
}

TEST_F(BitmapCanvas, TransparentBitmapKeepsTheDestinationUnderItsMask) {
    // Green becomes the see-through colour, so the right half must show the red already there.
    src.SetTransparentColor(static_cast<TColor>(Green));
    src.SetTransparent(true);
    dst.Canvas().StretchDraw(Rect(0, 0, 4, 1), src);
    EXPECT_EQ(Row(dst, 0), (std::vector<COLORREF>{Blue, Blue, Red, Red}));
}

TEST_F(BitmapCanvas, CanvasFollowsResizeAndFormatChanges) {
    // Columns 0 to 2 are not painted again, so their red must survive both the resize and the
    // change to 8 bits. Columns 4 and 5 exist only since the resize.
    dst.SetSize(6, 2);
    dst.SetPixelFormat(pf8bit);
    dst.Canvas().Brush().SetColor(clBlue);
    dst.Canvas().FillRect(Rect(3, 0, 6, 1));
    EXPECT_EQ(Row(dst, 0), (std::vector<COLORREF>{Red, Red, Red, Blue, Blue, Blue}));
}

} // namespace
} // namespace orvane
