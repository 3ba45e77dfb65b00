// Device-independent bitmap copies: row sizes, memory blocks, headers for
// every storage depth, the bits as rows bottom-up, the palette bracket and
// the screen bitmap made back from a copy.
#include <gtest/gtest.h>

#include <cstring>

#include "images/dib.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/dib.h"
#include "platform/graphics/palette.h"
#include "platform/graphics/raster_context.h"

namespace orvane {
namespace {

// The header is copied out byte by byte with memcpy, so the test needs no cast of the byte pointer
// and no alignment. The copy must still hold its header: after FreeBits, Header() is null.
BITMAPINFOHEADER HeaderOf(const TDib& dib) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.Header(), sizeof h);
    return h;
}

// A row takes as many 32-bit words as its bits need: 33 bits need two words, so 8 bytes, and 72
// bits need three, so 12. Zero and negative counts give 0.
TEST(DibRowBytesTest, RoundsBitsUpToWholeFourByteWords) {
    struct Case {
        int64_t Bits;
        int64_t Bytes;
    };
    // INT64_MAX leaves a remainder of 31 when divided by 32, so its last word is partly used and
    // the quotient goes up by one. Adding 31 before dividing would overflow.
    const Case cases[] = {
        {1, 4},
        {72, 12},
        {40, 8},
        {32, 4},
        {33, 8},
        {0, 0},
        {-5, 0},
        // Near the top of the range the rounding must not overflow.
        {INT64_MAX, (INT64_MAX / 32 + 1) * 4},
    };
    for (const Case& c : cases) EXPECT_EQ(DibRowBytes(c.Bits), c.Bytes) << c.Bits;
}

TEST(AllocBlockTest, LargeBlocksComeFromGlobalMemorySmallOnesFromTheHeap) {
    struct Case {
        int64_t Size;
        bool Global;
    };
    // 65279 and 65280 pin the switch to global memory: the upper value already belongs to it. A
    // size of 0 still yields a record.
    for (const Case c :
         {Case{0, false}, Case{100, false}, Case{65279, false}, Case{65280, true}, Case{200000, true}}) {
        std::unique_ptr<AllocRec> block = AllocBlock(c.Size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->Size, c.Size);
        EXPECT_EQ(block->GlobalHandle != nullptr, c.Global) << c.Size;
        // An empty block has no last byte; Size - 1 would index in front of it.
        if (c.Size > 0) {
            ASSERT_NE(block->Memory, nullptr);
            // Zero-filled and writable to the last byte.
            EXPECT_EQ(block->Memory[0], 0);
            EXPECT_EQ(block->Memory[c.Size - 1], 0);
            block->Memory[c.Size - 1] = 0xAB;
        }
        // The record is handed over by move, and both kinds of memory are released through this
        // one call.
        FreeBlock(std::move(block));
    }
}

TEST(AllocBlockTest, SizesOutOfRangeAreRefused) {
    EXPECT_THROW(AllocBlock(-1), EOutOfMemory);
    EXPECT_THROW(AllocBlock(MaxBlockSize + 1), EOutOfMemory);
    FreeBlock(nullptr); // nothing to do, no failure
}

// Header size, bit count and bits size of the copy of a 3 x 2 bitmap of
// each storage format.
TEST(DibTest, HeaderFollowsTheStorageDepth) {
    struct Case {
        TPixelFormat Format;
        int HeaderSize;
        int BitCount;
    };
    // A palette adds 4 bytes per colour to the 40-byte header, so 8 bits give 40 + 4 * 256 = 1064.
    // Formats above 8 bits, and pfDevice, are copied as 24-bit pixels without a table.
    const Case cases[] = {
        {pf1bit, 40 + 4 * 2, 1}, {pf4bit, 40 + 4 * 16, 4}, {pf8bit, 1064, 8}, {pf15bit, 40, 24},
        {pf16bit, 40, 24},       {pf24bit, 40, 24},        {pf32bit, 40, 24}, {pfDevice, 40, 24},
    };
    auto dc = CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        TBitmap bitmap(3, 2, c.Format);
        TDib dib(*dc, bitmap);
        const BITMAPINFOHEADER h = HeaderOf(dib);
        EXPECT_EQ(dib.HeaderSize(), c.HeaderSize) << int(c.Format);
        EXPECT_EQ(dib.BitCount(), c.BitCount) << int(c.Format);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, 3);
        EXPECT_EQ(h.biHeight, 2); // positive: bottom-up
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biCompression, 0u);
        // Three pixels take 3, 12, 24 or 72 bits, so a row is 4, 4, 4 or 12 bytes and the two rows
        // 8 or 24.
        const int64_t rowBytes = DibRowBytes(int64_t{c.BitCount} * 3);
        EXPECT_EQ(h.biSizeImage, static_cast<uint32_t>(rowBytes * 2));
        EXPECT_EQ(dib.BitsSize(), rowBytes * 2) << int(c.Format);
        EXPECT_EQ(dib.GlobalHandle(), nullptr);
    }
}

TEST(DibTest, BitsAreTheRowsBottomUpPaddedToFourBytes) {
    TBitmap bitmap(3, 2, pf32bit);
    const COLORREF top[3] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    const COLORREF bottom[3] = {RGB(10, 11, 12), RGB(13, 14, 15), RGB(16, 17, 18)};
    for (int x = 0; x < 3; ++x) {
        bitmap.SetPixel(x, 0, top[x]);
        bitmap.SetPixel(x, 1, bottom[x]);
    }
    auto dc = CreateCompatibleDC(nullptr);
    TDib dib(*dc, bitmap);
    ASSERT_EQ(dib.BitsSize(), 24); // 9 bytes a row, padded to 12
    const uint8_t* bits = dib.Bits();
    for (int x = 0; x < 3; ++x) {
        // First stored row: the bottom one, bytes B, G, R.
        EXPECT_EQ(bits[3 * x + 0], GetBValue(bottom[x]));
        EXPECT_EQ(bits[3 * x + 1], GetGValue(bottom[x]));
        EXPECT_EQ(bits[3 * x + 2], GetRValue(bottom[x]));
        // The top row is stored second and starts after the padding. Its pixel 1, RGB(4, 5, 6),
        // has blue 6 at byte 15 and red 4 at byte 17.
        EXPECT_EQ(bits[12 + 3 * x + 0], GetBValue(top[x]));
        EXPECT_EQ(bits[12 + 3 * x + 2], GetRValue(top[x]));
    }
}

TEST(DibTest, IndexedBitmapKeepsItsIndicesAndColourTable) {
    TBitmap bitmap(4, 1, pf8bit);
    std::vector<TPaletteEntry> table(256);
    // The three channels differ for most indices, so a swapped byte order shows: entry 200 is red
    // 200, green 55, blue 100.
    for (int i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] = TPaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    bitmap.SetColors(table);
    const uint32_t indices[4] = {7, 200, 0, 255};
    for (int x = 0; x < 4; ++x) bitmap.Image().SetIndex(x, 0, indices[x]);

    auto dc = CreateCompatibleDC(nullptr);
    TDib dib(*dc, bitmap);
    ASSERT_EQ(dib.HeaderSize(), 1064);
    // Four 8-bit pixels fill one row exactly, so byte x is pixel x.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dib.Bits()[x], indices[x]);
    const uint8_t* entry = dib.Header() + 40 + 4 * 200; // B, G, R, 0
    EXPECT_EQ(entry[0], 100);
    EXPECT_EQ(entry[1], 55);
    EXPECT_EQ(entry[2], 200);
}

TEST(DibTest, ReadingPutsTheEarlierPaletteBack) {
    TBitmap bitmap(2, 2, pf8bit);
    auto dc = CreateCompatibleDC(nullptr);
    // The handle must be read before the copy is made, since making it may select another palette
    // into the context.
    const HGDIOBJ before = dc->GetCurrentObject(OBJ_PAL);
    TDib dib(*dc, bitmap);
    EXPECT_EQ(dc->GetCurrentObject(OBJ_PAL), before);
}

TEST(DibTest, LargeBitsComeFromGlobalMemory) {
    auto dc = CreateCompatibleDC(nullptr);
    // Both widths give rows that need no padding, and the totals lie on either side of the
    // 65,280-byte switch.
    TBitmap wide(256, 100, pf24bit); // 768 x 100 = 76,800 bytes
    TDib large(*dc, wide);
    EXPECT_EQ(large.BitsSize(), 76800);
    EXPECT_NE(large.GlobalHandle(), nullptr);
    TBitmap narrow(100, 100, pf24bit); // 30,000 bytes
    TDib small(*dc, narrow);
    EXPECT_EQ(small.GlobalHandle(), nullptr);
}

TEST(DibTest, BitmapWithoutPixelsIsRefused) {
    auto dc = CreateCompatibleDC(nullptr);
    TBitmap empty;
    EXPECT_THROW(TDib(*dc, empty), EOutOfMemory);
}

TEST(DibTest, FreeBitsEmptiesTheCopyAndMayRunTwice) {
    auto dc = CreateCompatibleDC(nullptr);
    TBitmap bitmap(5, 5, pf24bit);
    TDib dib(*dc, bitmap);
    // Freeing resets sizes and pointers together, which leaves the second call nothing to release.
    // A screen bitmap can no longer be made afterwards.
    dib.FreeBits();
    EXPECT_EQ(dib.HeaderSize(), 0);
    EXPECT_EQ(dib.BitsSize(), 0);
    EXPECT_EQ(dib.Bits(), nullptr);
    EXPECT_EQ(dib.Header(), nullptr);
    dib.FreeBits();
    EXPECT_THROW(dib.CreateDibHandle(), EInvalidGraphicOperation);
}

TEST(DibTest, ScreenBitmapMadeFromTheCopyShowsTheSamePicture) {
    for (TPixelFormat format : {pf1bit, pf8bit, pf24bit, pf32bit, pfDevice}) {
        TBitmap bitmap(5, 3, format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                bitmap.SetPixel(x, y, (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        // The chequered pattern looks the same when a 5 x 3 picture is flipped either way. One
        // coloured corner makes a flipped copy differ; pf1bit has no third colour for it.
        if (format != pf1bit) bitmap.SetPixel(4, 2, RGB(200, 30, 90));
        auto dc = CreateCompatibleDC(nullptr);
        TDib dib(*dc, bitmap);
        std::unique_ptr<BitmapObject> screen = dib.CreateDibHandle();
        ASSERT_NE(screen, nullptr);
        // The result has the device format whatever the source depth was.
        EXPECT_EQ(screen->PixelFormat(), pfDevice);
        ASSERT_EQ(screen->Width(), 5);
        ASSERT_EQ(screen->Height(), 3);
        // Pixels are compared with what the source returns, not with the colours set, so a colour
        // matched to the nearest palette entry still counts as equal.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(screen->GetPixel(x, y), bitmap.GetPixel(x, y))
                    << "format " << int(format) << " at " << x << "," << y;
    }
}

} // namespace
} // namespace orvane
