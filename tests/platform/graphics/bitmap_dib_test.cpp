/*
 * Checks the exchange between bitmap objects and device-independent bitmaps, which consist of a
 * header with an optional colour table and padded rows of pixels. Sample builds a small image, and
 * ReadBack exports it with GetDIB and decodes the result, so that pixels can be compared across
 * depths. Other tests call GetDIBits directly for header queries, partial reads and requests it
 * must refuse. The rest cover CreateDIBitmap and the description given by GetObject.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/graphics/bmp_codec.h"
#include "platform/graphics/dib.h"

namespace orvane {
namespace {

// Sets three of the six pixels. The others keep the colour of a new bitmap, which later checks
// take to be black.
std::unique_ptr<BitmapObject> Sample(TPixelFormat format) {
    auto b = std::make_unique<BitmapObject>(3, 2, format);
    b->SetPixel(0, 0, RGB(255, 0, 0));
    b->SetPixel(2, 0, RGB(255, 255, 255));
    b->SetPixel(1, 1, RGB(0, 0, 255));
    return b;
}

std::unique_ptr<BitmapObject> ReadBack(const BitmapObject& bmp, int bits, HPALETTE palette = nullptr) {
    size_t infoSize = 0, bitsSize = 0;
    // GetDIB fills buffers owned by the caller, so their sizes must be known first. A bits value
    // of 0 keeps the bitmap's own depth.
    GetDIBSizes(bmp, bits, infoSize, bitsSize);
    std::vector<uint8_t> info(infoSize), data(bitsSize);
    EXPECT_TRUE(GetDIB(bmp, palette, bits, info.data(), info.size(), data.data(), data.size()));
    return DecodeDib(info.data(), info.size(), data.data(), data.size());
}

TEST(DibBits, SizesFollowTheDepth) {
    auto b = Sample(pf8bit);
    size_t info = 0, bits = 0;
    GetDIBSizes(*b, 0, info, bits);
    // A 40-byte header and 256 table entries of 4 bytes.
    EXPECT_EQ(info, 40u + 1024u);
    // Rows are padded to a multiple of 4 bytes: three 8-bit pixels take 3 bytes, padded to 4, and
    // two rows make 8. At 24 bits a row of 9 bytes becomes 12, which gives 24.
    EXPECT_EQ(bits, 8u);
    GetDIBSizes(*b, 24, info, bits);
    EXPECT_EQ(info, 40u);
    EXPECT_EQ(bits, 24u);
    auto d = Sample(pfDevice);
    GetDIBSizes(*d, 0, info, bits);
    EXPECT_EQ(bits, 24u) << "device pixels read as 32 bits";
}

TEST(DibBits, EveryDepthRoundTripsThroughTheDecoder) {
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfDevice}) {
        auto b = Sample(f);
        // The comparison uses what b itself returns, not the colours Sample asked for, because a
        // low depth such as one bit cannot hold them all.
        auto back = ReadBack(*b, 0);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(back->GetPixel(x, y), b->GetPixel(x, y)) << int(f);
    }
}

TEST(DibBits, OtherDepthsTakeTheNearestEntries) {
    auto b = Sample(pf24bit);
    b->SetPixel(1, 0, RGB(250, 250, 5));
    auto four = ReadBack(*b, 4);
    EXPECT_EQ(four->PixelFormat(), pf4bit);
    EXPECT_EQ(four->GetPixel(1, 0), RGB(255, 255, 0));
    // The pixel at (0, 0) is red, so this also fixes the order of the 16-colour table.
    EXPECT_EQ(four->GetIndex(0, 0), 9u);
    auto mono = ReadBack(*b, 1);
    EXPECT_EQ(mono->GetPixel(2, 0), 0xFFFFFFu);
    // Red differs from black in one channel and from white in two, so it turns black.
    EXPECT_EQ(mono->GetPixel(0, 0), 0u);
    // With a palette the table is the palette's entries.
    const std::vector<TPaletteEntry> two = {{0, 0, 0, 0}, {0, 0, 200, PC_NOCOLLAPSE}};
    HPALETTE pal = CreatePalette(two);
    auto eight = ReadBack(*b, 8, pal);
    // Blue 255 is 55 away from entry 1 and 255 away from the black entry 0.
    EXPECT_EQ(eight->GetIndex(1, 1), 1u);
    EXPECT_EQ(eight->GetPixel(1, 1), RGB(0, 0, 200));
    // Only the palette's own entries are candidates, not the black padding
    // after them (black pixels must not land on index 2 and up).
    const std::vector<TPaletteEntry> light = {{200, 200, 200, 0}, {0, 0, 200, 0}};
    HPALETTE lightPal = CreatePalette(light);
    auto padded = ReadBack(*b, 8, lightPal);
    // Black is off by 200 in one channel from entry 1 but in three channels from entry 0. A zeroed
    // padding entry would match it exactly and win if it were considered.
    EXPECT_EQ(padded->GetIndex(0, 1), 1u) << "black is nearest to dark blue";
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_LT(padded->GetIndex(x, y), 2u);
    // The palettes belong to the test and must outlive the ReadBack calls that use them.
    delete lightPal;
    delete pal;
}

TEST(DibBits, QueryFillsTheHeader) {
    auto b = Sample(pf16bit);
    BITMAPINFOHEADER h;
    std::vector<uint8_t> info(40);
    std::memcpy(info.data(), &h, 40);
    // Without a pixel buffer the call is a query: it describes the bitmap in the header and
    // answers 1.
    EXPECT_EQ(GetDIBits(*b, 0, 0, nullptr, 0, info.data(), info.size()), 1);
    std::memcpy(&h, info.data(), 40);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biBitCount, 16);
    // Three 16-bit pixels take 6 bytes, padded to 8, for two rows.
    EXPECT_EQ(h.biSizeImage, 16u);
}

TEST(DibBits, PartialScansCountFromTheBottomUnlessTopDown) {
    auto b = Sample(pf24bit);
    BITMAPINFOHEADER h;
    h.biWidth = 3;
    h.biHeight = 2;
    h.biBitCount = 32;
    std::vector<uint8_t> info(40);
    std::memcpy(info.data(), &h, 40);
    uint32_t row[3] = {};
    // Five scans are requested from scan 1 on, but a two-row image has only one left. The result
    // counts the scans delivered, so a buffer for one row is enough.
    EXPECT_EQ(GetDIBits(*b, 1, 5, reinterpret_cast<uint8_t*>(row), sizeof row, info.data(), 40), 1);
    // In 32-bit pixels red is the third byte from the bottom, whereas in a COLORREF it is the
    // lowest.
    EXPECT_EQ(row[0], 0xFF0000u) << "scan 1 of a bottom-up image is the top row";
    h.biHeight = -2;
    // GetDIBits sees only the bytes in info, so the changed header has to be copied again.
    std::memcpy(info.data(), &h, 40);
    EXPECT_EQ(GetDIBits(*b, 1, 1, reinterpret_cast<uint8_t*>(row), sizeof row, info.data(), 40), 1);
    EXPECT_EQ(row[1], 0x0000FFu) << "scan 1 of a top-down image is the second row";
}

TEST(DibBits, InvalidRequestsAnswerZero) {
    auto b = Sample(pf24bit);
    BITMAPINFOHEADER h;
    h.biWidth = 3;
    h.biHeight = 2;
    h.biBitCount = 24;
    std::vector<uint8_t> info(40), bits(64);
    // Takes the header by value and writes it into info afresh, so no call depends on what an
    // earlier one left there.
    auto call = [&](BITMAPINFOHEADER hh, uint32_t start, uint32_t n, size_t bitsSize, size_t infoSize = 40) {
        std::memcpy(info.data(), &hh, 40);
        return GetDIBits(*b, start, n, bits.data(), bitsSize, info.data(), infoSize);
    };
    EXPECT_EQ(call(h, 0, 2, 64), 2);
    EXPECT_EQ(call(h, 2, 1, 64), 0) << "start past the last row";
    // Two rows of 12 bytes need 24.
    EXPECT_EQ(call(h, 0, 2, 20), 0) << "too small a buffer";
    EXPECT_EQ(call(h, 0, 2, 64, 39), 0);
    // Each bad header starts from the valid h, so that only one field can be the cause of the
    // refusal.
    BITMAPINFOHEADER bad = h;
    bad.biBitCount = 7;
    EXPECT_EQ(call(bad, 0, 2, 64), 0);
    bad = h;
    bad.biCompression = 1;
    EXPECT_EQ(call(bad, 0, 2, 64), 0);
    bad = h;
    bad.biWidth = 4;
    EXPECT_EQ(call(bad, 0, 2, 64), 0);
    bad = h;
    bad.biBitCount = 8; // no room for the colour table
    EXPECT_EQ(call(bad, 0, 2, 64), 0);
}

TEST(DibBits, CreateDIBitmapGivesADeviceBitmap) {
    auto b = Sample(pf8bit);
    size_t infoSize = 0, bitsSize = 0;
    GetDIBSizes(*b, 0, infoSize, bitsSize);
    std::vector<uint8_t> info(infoSize), bits(bitsSize);
    ASSERT_TRUE(GetDIB(*b, nullptr, 0, info.data(), info.size(), bits.data(), bits.size()));
    auto ddb = CreateDIBitmap(info.data(), info.size(), bits.data(), bits.size());
    EXPECT_EQ(ddb->PixelFormat(), pfDevice);
    EXPECT_EQ(ddb->GetPixel(1, 1), RGB(0, 0, 255));
    // 20 bytes cannot hold the 40-byte header. Here bad input raises an exception, where GetDIBits
    // answers 0.
    EXPECT_THROW(CreateDIBitmap(info.data(), 20, bits.data(), bits.size()), EInvalidGraphic);
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

TEST(DibBits, GetObjectDescribesTheStore) {
    struct Case {
        TPixelFormat Format;
        int Bits;
        bool HasBits;
    };
    // 15-bit pixels are stored in 16 bits. A device bitmap reports 32 bits per pixel but gives no
    // pointer to them.
    for (const Case& c : {Case{pf1bit, 1, true}, Case{pf8bit, 8, true}, Case{pf15bit, 16, true},
                          Case{pf24bit, 24, true}, Case{pf32bit, 32, true}, Case{pfDevice, 32, false}}) {
        BitmapObject b(5, 3, c.Format);
        BITMAP info;
        ASSERT_EQ(GetObject(&b, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, 5);
        EXPECT_EQ(info.bmHeight, 3);
        EXPECT_EQ(info.bmPlanes, 1);
        EXPECT_EQ(info.bmBitsPixel, c.Bits) << int(c.Format);
        EXPECT_EQ(info.bmWidthBytes, static_cast<int32_t>(b.RowBytes()));
        EXPECT_EQ(info.bmBits != nullptr, c.HasBits) << int(c.Format);
    }
    BITMAP info;
    EXPECT_EQ(GetObject(static_cast<HBITMAP>(nullptr), sizeof info, &info), 0);
    BitmapObject b(1, 1, pf24bit);
    // A buffer too small for the whole structure gives 0 rather than a partial copy.
    EXPECT_EQ(GetObject(&b, 4, &info), 0);
}

} // namespace
} // namespace orvane
