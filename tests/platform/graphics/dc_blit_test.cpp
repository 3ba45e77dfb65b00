// Image transfers through device contexts: mapping and clip of the
// destination, mirroring, the monochrome rules with the contexts' colours,
// memory contexts with selected bitmaps, and packed DIBs.
#include <gtest/gtest.h>

#include <vector>

#include "dc_test_support.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp_codec.h"
#include "platform/graphics/dib.h"

namespace orvane {
namespace {

using dctest::Owned;
using dctest::SmallCanvas;

// A 4 x 1 source: red, green, blue, white.
struct Source {
    Source() : Pixels(4, 1), Dc(&Pixels) {
        Pixels.SetPixel(0, 0, RGB(255, 0, 0));
        Pixels.SetPixel(1, 0, RGB(0, 255, 0));
        Pixels.SetPixel(2, 0, RGB(0, 0, 255));
        Pixels.SetPixel(3, 0, RGB(255, 255, 255));
    }
    PixelBuffer Pixels;
    RasterContext Dc;
};

TEST(DcBlitTest, BitBltCopiesWithinTheClip) {
    Source s;
    SmallCanvas d(6, 2);
    d.Dc.IntersectClipRect(0, 0, 3, 1);
    EXPECT_TRUE(d.Dc.BitBlt(1, 0, 4, 1, &s.Dc, 0, 0, SRCCOPY));
    EXPECT_EQ(d.Pixels.At(1, 0), 0xFF0000u);
    EXPECT_EQ(d.Pixels.At(2, 0), 0x00FF00u);
    EXPECT_EQ(d.Pixels.At(3, 0), 0xFFFFFFu); // clipped
    EXPECT_EQ(d.Pixels.At(1, 1), 0xFFFFFFu);
    // A source operation without a source fails.
    EXPECT_FALSE(d.Dc.BitBlt(0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(d.Dc.BitBlt(0, 1, 2, 1, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(d.Pixels.At(0, 1), 0xFFFFFFu); // still clipped
}

TEST(DcBlitTest, StretchBltUnderAnisotropicMappingAndMirrored) {
    Source s;
    SmallCanvas d(8, 2);
    d.Dc.SetMapMode(MM_ANISOTROPIC);
    d.Dc.SetWindowExtEx(1, 1);
    d.Dc.SetViewportExtEx(2, 2);
    // Logical 4 x 1 is device 8 x 2: every source pixel becomes 2 x 2.
    EXPECT_TRUE(d.Dc.StretchBlt(0, 0, 4, 1, &s.Dc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(d.Pixels.At(0, 1), 0xFF0000u);
    EXPECT_EQ(d.Pixels.At(3, 1), 0x00FF00u);
    EXPECT_EQ(d.Pixels.At(5, 0), 0x0000FFu);
    // A negative width mirrors: the run goes leftward from x.
    SmallCanvas m(4, 1);
    EXPECT_TRUE(m.Dc.StretchBlt(4, 0, -4, 1, &s.Dc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(m.Pixels.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(m.Pixels.At(1, 0), 0x0000FFu);
    EXPECT_EQ(m.Pixels.At(3, 0), 0xFF0000u);
}

TEST(DcBlitTest, MonochromeRulesUseTheContextsColours) {
    // Colour to mono: pixels equal to the source's background colour are 1.
    Source s;
    s.Dc.SetBkColor(RGB(0, 255, 0));
    BitmapObject mono(4, 1, pf1bit);
    RasterContext md(&mono);
    ASSERT_TRUE(md.BitBlt(0, 0, 4, 1, &s.Dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(mono.GetPixel(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(mono.GetPixel(3, 0), RGB(0, 0, 0));
    // Mono to colour: 0 becomes the destination's text colour, 1 its
    // background colour.
    SmallCanvas d(4, 1);
    d.Dc.SetTextColor(RGB(255, 0, 0));
    d.Dc.SetBkColor(RGB(0, 0, 255));
    ASSERT_TRUE(d.Dc.BitBlt(0, 0, 4, 1, &md, 0, 0, SRCCOPY));
    EXPECT_EQ(d.Pixels.At(0, 0), 0xFF0000u);
    EXPECT_EQ(d.Pixels.At(1, 0), 0x0000FFu);
}

TEST(DcBlitTest, MaskAndImagePairMakesTransparentDrawing) {
    // The classic pair: AND the mask (white where transparent), then OR the
    // image (black where transparent).
    PixelBuffer mask(2, 1, 0x000000), image(2, 1, 0x000000);
    mask.SetPixel(1, 0, RGB(255, 255, 255));
    image.SetPixel(0, 0, RGB(255, 0, 0));
    SmallCanvas d(2, 1);
    d.Pixels.SetPixel(0, 0, RGB(0, 0, 255));
    d.Pixels.SetPixel(1, 0, RGB(0, 0, 255));
    d.Dc.StretchBltFrom(0, 0, 2, 1, mask, 0, 0, 2, 1, SRCAND);
    d.Dc.StretchBltFrom(0, 0, 2, 1, image, 0, 0, 2, 1, SRCPAINT);
    EXPECT_EQ(d.Pixels.At(0, 0), 0xFF0000u);
    EXPECT_EQ(d.Pixels.At(1, 0), 0x0000FFu);
    // TransparentStretchBlt does it in one go.
    SmallCanvas t(2, 1);
    t.Dc.TransparentStretchBlt(0, 0, 2, 1, image, 0, 0, 2, 1, mask, 0, 0);
    EXPECT_EQ(t.Pixels.At(0, 0), 0xFF0000u);
    EXPECT_EQ(t.Pixels.At(1, 0), 0xFFFFFFu);
}

TEST(DcBlitTest, MemoryContextDrawsIntoTheSelectedBitmap) {
    RasterContext mem;
    EXPECT_EQ(mem.GetDeviceCaps(HORZRES), 0);
    HBITMAP bmp = new BitmapObject(3, 2, pf32bit);
    EXPECT_EQ(mem.SelectObject(bmp), nullptr);
    EXPECT_EQ(mem.GetDeviceCaps(HORZRES), 3);
    Owned<BrushObject> red(CreateSolidBrush(RGB(255, 0, 0)));
    mem.FillRect(Rect(0, 0, 2, 2), red.get());
    EXPECT_EQ(bmp->GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(bmp->GetPixel(2, 1), RGB(0, 0, 0));
    // Deleting while selected waits for the context (ASan checks).
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_EQ(mem.GetDeviceCaps(HORZRES), 3);
}

TEST(DcBlitTest, CompatibleBitmapsFollowTheContextsDepth) {
    struct Case {
        const char* Name;
        int32_t Width, Height;
        bool Mono; // the context has one bit per pixel
        bool Made;
        TPixelFormat Format;
        int32_t MadeWidth;
    } cases[] = {
        {"colour", 5, 3, false, true, pfDevice, 5},
        {"monochrome", 5, 3, true, true, pf1bit, 5},
        {"zero width", 0, 3, false, true, pf1bit, 1},
        {"zero height", 4, 0, false, true, pf1bit, 1},
        {"negative", -1, 3, false, false, pfDevice, 0},
        {"over the cap", 1 << 20, 1 << 20, false, false, pfDevice, 0},
    };
    PixelBuffer colour(2, 2);
    BitmapObject monoStore(2, 2, pf1bit);
    RasterContext colourDc(&colour), monoDc(&monoStore);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Owned<BitmapObject> b(CreateCompatibleBitmap(c.Mono ? &monoDc : &colourDc, c.Width, c.Height));
        ASSERT_EQ(b != nullptr, c.Made);
        if (!b) continue;
        EXPECT_EQ(b->PixelFormat(), c.Format);
        EXPECT_EQ(b->Width(), c.MadeWidth);
        BITMAP info;
        ASSERT_GT(GetObject(b.get(), sizeof info, &info), 0);
        EXPECT_EQ(info.bmPlanes, 1);
        EXPECT_EQ(info.bmBitsPixel == 1, c.Format == pf1bit);
    }
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 2, 2), nullptr);
    // A fresh memory context has only its monochrome default surface, so
    // its compatible bitmaps are monochrome; with a colour bitmap selected
    // they are colour.
    auto mem = CreateCompatibleDC(&colourDc);
    Owned<BitmapObject> fromMem(CreateCompatibleBitmap(mem.get(), 2, 2));
    ASSERT_NE(fromMem, nullptr);
    EXPECT_EQ(fromMem->PixelFormat(), pf1bit);
    Owned<BitmapObject> selected(new BitmapObject(2, 2, pf24bit));
    mem->SelectObject(selected.get());
    Owned<BitmapObject> fromColourMem(CreateCompatibleBitmap(mem.get(), 2, 2));
    ASSERT_NE(fromColourMem, nullptr);
    EXPECT_EQ(fromColourMem->PixelFormat(), pfDevice);
    mem->SelectObject(fromMem.get());
}

TEST(DcBlitTest, RestoringAStateRestoresTheSurface) {
    PixelBuffer base(2, 1);
    RasterContext dc(&base);
    dc.SaveDC();
    HBITMAP bmp = new BitmapObject(5, 1, pf32bit);
    dc.SelectObject(bmp);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 5);
    DeleteObject(bmp);             // pending: still selected
    EXPECT_TRUE(dc.RestoreDC(-1)); // frees it and draws on the base again
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 2);
    Owned<BrushObject> red(CreateSolidBrush(RGB(255, 0, 0)));
    dc.FillRect(Rect(0, 0, 2, 1), red.get());
    EXPECT_EQ(base.At(1, 0), 0xFF0000u);
}

// A packed bottom-up 24-bit DIB of 2 x 2: bottom row red, green; top row
// blue, white.
std::vector<uint8_t> Dib(int32_t height, std::vector<uint8_t>& bits) {
    std::vector<uint8_t> info(40, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) info[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, 2);
    put32(8, static_cast<uint32_t>(height));
    info[12] = 1;
    info[14] = 24;
    // Rows of 6 bytes padded to 8, in file order (first row first).
    const uint8_t first[] = {0, 0, 255, 0, 255, 0, 0, 0};      // red, green
    const uint8_t second[] = {255, 0, 0, 255, 255, 255, 0, 0}; // blue, white
    bits.assign(first, first + 8);
    bits.insert(bits.end(), second, second + 8);
    return info;
}

TEST(DcBlitTest, StretchDIBitsCountsSourceRowsFromTheBottom) {
    std::vector<uint8_t> bits;
    const std::vector<uint8_t> info = Dib(2, bits);
    SmallCanvas d(2, 2);
    // The whole picture: its top row is the second row of bits.
    EXPECT_EQ(d.Dc.StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, bits.data(), bits.size(), info.data(), info.size(),
                                 DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(d.Pixels.At(0, 0), 0x0000FFu);
    EXPECT_EQ(d.Pixels.At(0, 1), 0xFF0000u);
    // Source row 0 of a bottom-up DIB is its bottom row.
    SmallCanvas e(2, 1);
    e.Dc.StretchDIBits(0, 0, 2, 1, 0, 0, 2, 1, bits.data(), bits.size(), info.data(), info.size(),
                       DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(e.Pixels.At(0, 0), 0xFF0000u);
    EXPECT_EQ(e.Pixels.At(1, 0), 0x00FF00u);
    // Lying headers are refused, not read past.
    EXPECT_EQ(d.Dc.StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, bits.data(), 5, info.data(), info.size(),
                                 DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(d.Dc.StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, bits.data(), bits.size(), info.data(), 8,
                                 DIB_RGB_COLORS, SRCCOPY),
              0);
}

TEST(DcBlitTest, StretchDIBitsOffTheClipChecksTheHeaderOnly) {
    std::vector<uint8_t> bits;
    const std::vector<uint8_t> info = Dib(2, bits);
    SmallCanvas d(4, 4);
    d.Dc.IntersectClipRect(0, 0, 2, 2);
    struct Case {
        const char* Name;
        int32_t X, Y;
        size_t BitsSize, InfoSize;
        int Lines;
    } cases[] = {
        {"visible", 0, 0, bits.size(), info.size(), 2},
        {"off the clip", 2, 2, bits.size(), info.size(), 2},
        {"off the surface", -50, 100, bits.size(), info.size(), 2},
        // The checks that need no pixel still refuse a lying header.
        {"off the clip, bits short", 2, 2, 5, info.size(), 0},
        {"off the clip, header short", 2, 2, bits.size(), 8, 0},
        {"visible, bits short", 0, 0, 5, info.size(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(d.Dc.StretchDIBits(c.X, c.Y, 2, 2, 0, 0, 2, 2, bits.data(), c.BitsSize, info.data(),
                                     c.InfoSize, DIB_RGB_COLORS, SRCCOPY),
                  c.Lines);
    }
    // Nothing outside the clip was touched; the visible copy landed.
    EXPECT_EQ(d.Pixels.At(0, 0), 0x0000FFu);
    EXPECT_EQ(d.Pixels.At(3, 3), 0xFFFFFFu);
    EXPECT_EQ(d.Pixels.At(2, 2), 0xFFFFFFu);
    // A header over the pixel cap is refused on and off the clip.
    SetMaxBitmapPixels(3);
    EXPECT_EQ(d.Dc.StretchDIBits(2, 2, 2, 2, 0, 0, 2, 2, bits.data(), bits.size(), info.data(), info.size(),
                                 DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(d.Dc.StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, bits.data(), bits.size(), info.data(), info.size(),
                                 DIB_RGB_COLORS, SRCCOPY),
              0);
    SetMaxBitmapPixels(DefaultMaxBitmapPixels);
    // The header alone answers as the decoder does.
    EXPECT_EQ(CheckDib(info.data(), info.size(), bits.size()), 2);
    EXPECT_THROW(CheckDib(info.data(), info.size(), 5), EInvalidGraphic);
    EXPECT_THROW(CheckDib(nullptr, 0, 0), EInvalidGraphic);
}

TEST(DcBlitTest, StretchModesWhenShrinking) {
    // Black and white alternate; halving keeps black (AND), white (OR) or
    // one of them (nearest).
    PixelBuffer src(4, 1, 0xFFFFFF);
    src.SetPixel(0, 0, 0);
    src.SetPixel(2, 0, 0);
    struct Case {
        int Mode;
        uint32_t Pixel;
    } cases[] = {{BLACKONWHITE, 0x000000}, {WHITEONBLACK, 0xFFFFFF}};
    for (const Case& k : cases) {
        SmallCanvas d(2, 1);
        EXPECT_EQ(d.Dc.SetStretchBltMode(k.Mode), BLACKONWHITE);
        d.Dc.StretchBltFrom(0, 0, 2, 1, src, 0, 0, 4, 1, SRCCOPY);
        EXPECT_EQ(d.Pixels.At(0, 0), k.Pixel) << k.Mode;
        EXPECT_EQ(d.Pixels.At(1, 0), k.Pixel) << k.Mode;
    }
    SmallCanvas d(1, 1);
    EXPECT_EQ(d.Dc.SetStretchBltMode(0), 0);
}

} // namespace
} // namespace orvane
