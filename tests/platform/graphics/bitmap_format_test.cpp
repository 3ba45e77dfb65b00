/*
 * Checks TBitmap through its public calls: row layout, the stored bytes of each pixel format,
 * format conversion, resizing, the pixel cap, copying, handle ownership, canvas hooks and
 * palettes. A test usually writes by one route, such as SetPixel or SetIndex, and reads back by
 * another, such as raw ScanLine bytes or GetPixel, so that both sides must agree on the layout.
 * The pixel cap and the canvas hooks are set outside any one bitmap, so a test that changes them
 * has to put them back: the fixture does this for the cap, the canvas test does it for the hooks.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace orvane {
namespace {

class BitmapTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so a lowered cap cannot reach the next test.
    void TearDown() override { SetMaxBitmapPixels(DefaultMaxBitmapPixels); }
};

// RowBytes is the width times the bits per pixel, rounded up to whole 32-bit units: 33 pixels of 1
// bit need two units, so 8 bytes.
struct RowCase {
    TPixelFormat Format;
    int32_t Width;
    size_t RowBytes;
};

class BitmapRowLayout : public ::testing::TestWithParam<RowCase> {};

// Three rows give two steps to compare. A positive step shows that row 0 has the lowest address;
// storage with the bottom row first would give a negative one.
TEST_P(BitmapRowLayout, RowsAreFourByteAlignedAndTopDown) {
    const RowCase c = GetParam();
    TBitmap bmp(c.Width, 3, c.Format);
    EXPECT_EQ(bmp.RowBytes(), c.RowBytes);
    EXPECT_EQ(bmp.ScanLine(1) - bmp.ScanLine(0), static_cast<ptrdiff_t>(c.RowBytes));
    EXPECT_EQ(bmp.ScanLine(2) - bmp.ScanLine(1), static_cast<ptrdiff_t>(c.RowBytes));
    EXPECT_THROW(bmp.ScanLine(3), EInvalidGraphicOperation);
    EXPECT_THROW(bmp.ScanLine(-1), EInvalidGraphicOperation);
}

// The 24-bit pair shows both sides of the rounding: 5 pixels take 15 bytes and are padded to 16,
// while 4 pixels take exactly 12 and get no padding. pfDevice has the same row size as pf32bit.
INSTANTIATE_TEST_SUITE_P(Formats, BitmapRowLayout,
                         ::testing::Values(RowCase{pf1bit, 3, 4}, RowCase{pf1bit, 33, 8},
                                           RowCase{pf4bit, 9, 8}, RowCase{pf8bit, 5, 8},
                                           RowCase{pf15bit, 3, 8}, RowCase{pf16bit, 2, 4},
                                           RowCase{pf24bit, 5, 16}, RowCase{pf24bit, 4, 12},
                                           RowCase{pf32bit, 3, 12}, RowCase{pfDevice, 3, 12}));

TEST_F(BitmapTest, ScanLineOutOfRangeSaysSo) {
    // The message callers pass on when they reach for a row that is not
    // there, the empty bitmap included.
    TBitmap bmp(2, 2, pf24bit);
    const TBitmap empty;
    // For a height of 2, -1 and 2 are the nearest misses. The two extremes would overflow 32-bit
    // arithmetic if the row were multiplied by its size before the range check.
    for (int32_t y : {-1, 2, INT32_MAX, INT32_MIN}) {
        try {
            bmp.ScanLine(y);
            // ADD_FAILURE lets the loop go on to the remaining rows, where FAIL would leave the
            // test.
            ADD_FAILURE() << "row " << y << " was answered";
        } catch (const EInvalidGraphicOperation& e) {
            EXPECT_EQ(e.Message(), "Scan line index out of range") << y;
        }
    }
    EXPECT_THROW(empty.ScanLine(0), EInvalidGraphicOperation);
}

TEST_F(BitmapTest, PixelBytesFollowTheDibLayout) {
    {
        TBitmap b(2, 2, pf24bit);
        b.SetPixel(1, 0, RGB(1, 2, 3));
        const uint8_t* row = b.ScanLine(0);
        // Pixel 1 starts at byte 3, as a pixel takes three bytes.
        EXPECT_EQ(row[3], 3); // blue first
        EXPECT_EQ(row[4], 2);
        EXPECT_EQ(row[5], 1);
        EXPECT_EQ(b.ScanLine(1)[3], 0) << "row 0 is the top row";
    }
    {
        TBitmap b(2, 1, pf32bit);
        b.SetPixel(1, 0, RGB(1, 2, 3));
        uint32_t v;
        // Pixel 1 is the second 32-bit word. Read that way on a little-endian machine, red is in
        // bits 16 to 23, the reverse of COLORREF, where RGB(1, 2, 3) is 0x00030201.
        std::memcpy(&v, b.ScanLine(0) + 4, 4);
        EXPECT_EQ(v, 0x00010203u);
        EXPECT_EQ(b.Row32(0)[1], 0x00010203u);
    }
    {
        TBitmap b(1, 1, pf16bit);
        b.SetPixel(0, 0, RGB(255, 0, 0));
        // The low byte is stored first. Red 255 becomes 31 in the top five bits, 31 << 11 =
        // 0xF800, and green below has six bits, 63 << 5 = 0x07E0.
        EXPECT_EQ(b.ScanLine(0)[0] | (b.ScanLine(0)[1] << 8), 0xF800);
        b.SetPixel(0, 0, RGB(0, 255, 0));
        EXPECT_EQ(b.ScanLine(0)[0] | (b.ScanLine(0)[1] << 8), 0x07E0);
    }
    {
        TBitmap b(1, 1, pf15bit);
        b.SetPixel(0, 0, RGB(255, 0, 0));
        // With five bits for green, red sits one bit lower than in pf16bit: 31 << 10 = 0x7C00.
        EXPECT_EQ(b.ScanLine(0)[0] | (b.ScanLine(0)[1] << 8), 0x7C00);
    }
    {
        TBitmap b(10, 1, pf1bit);
        b.SetPixel(0, 0, RGB(255, 255, 255));
        b.SetPixel(9, 0, RGB(255, 255, 255));
        // The leftmost pixel is the highest bit. Pixel 9 is the second pixel of byte 1, so its bit
        // is 0x80 >> 1 = 0x40.
        EXPECT_EQ(b.ScanLine(0)[0], 0x80);
        EXPECT_EQ(b.ScanLine(0)[1], 0x40);
    }
    {
        TBitmap b(3, 1, pf4bit);
        b.Image().SetIndex(1, 0, 0xC);
        b.Image().SetIndex(2, 0, 0x5);
        // An even x uses the high half of its byte and an odd x the low half, so pixels 1 and 2
        // fall into different bytes.
        EXPECT_EQ(b.ScanLine(0)[0], 0x0C);
        EXPECT_EQ(b.ScanLine(0)[1], 0x50);
    }
}

TEST_F(BitmapTest, DirectFormatsRoundTripThroughEachOther) {
    const COLORREF colours[] = {RGB(0, 0, 0),   RGB(255, 255, 255), RGB(255, 0, 0),
                                RGB(0, 255, 0), RGB(0, 0, 255),     RGB(8, 132, 248)};
    TBitmap b(6, 1, pf24bit);
    for (int x = 0; x < 6; ++x) b.SetPixel(x, 0, colours[x]);
    // Each step converts the result of the step before, so a loss in one format would still show
    // in the next.
    for (TPixelFormat f : {pf32bit, pfDevice, pf24bit}) {
        b.SetPixelFormat(f);
        ASSERT_EQ(b.PixelFormat(), f);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(b.GetPixel(x, 0), colours[x]) << "format " << int(f) << " x " << x;
    }
    // 5-bit channels keep colours that are multiples of 8 with the low bits
    // refilled from the high ones.
    b.SetPixelFormat(pf15bit);
    // Five bits are widened as (v << 3) | (v >> 2): 8 gives 1 and comes back as 8, 132 gives 16
    // and comes back as 132, but 248 gives 31 and comes back as 255.
    EXPECT_EQ(b.GetPixel(5, 0), RGB(8, 132, 255));
    b.SetPixelFormat(pf24bit);
    EXPECT_EQ(b.GetPixel(2, 0), RGB(255, 0, 0));
    EXPECT_EQ(b.GetPixel(1, 0), RGB(255, 255, 255));
}

// No table is set here, so the 16 default entries are used. Every input lies near one of them
// without matching: (250, 5, 5) is off by 5 in each channel from entry 9, (255, 0, 0).
TEST_F(BitmapTest, ConversionToIndexedTakesTheNearestEntry) {
    TBitmap b(4, 1, pf24bit);
    b.SetPixel(0, 0, RGB(250, 5, 5));
    b.SetPixel(1, 0, RGB(120, 120, 120));
    b.SetPixel(2, 0, RGB(200, 200, 190));
    b.SetPixel(3, 0, RGB(10, 10, 130));
    b.SetPixelFormat(pf4bit);
    EXPECT_EQ(b.Image().GetIndex(0, 0), 9u); // bright red
    EXPECT_EQ(b.Image().GetIndex(1, 0), 8u); // dark grey
    EXPECT_EQ(b.Image().GetIndex(2, 0), 7u); // light grey
    EXPECT_EQ(b.Image().GetIndex(3, 0), 4u); // navy
    // Back to direct pixels the entries' colours come out.
    b.SetPixelFormat(pf24bit);
    EXPECT_EQ(b.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(b.GetPixel(3, 0), RGB(0, 0, 128));
}

TEST_F(BitmapTest, IndexedToIndexedKeepsIndicesWhenTheTableFits) {
    TBitmap b(3, 1, pf8bit);
    // Entries 0 and 1 are equal on purpose. Three entries fit into the 16 of pf4bit, so indices
    // are carried over; matching by colour could turn index 1 into 0.
    b.SetColors({{10, 20, 30, 0}, {10, 20, 30, 0}, {200, 0, 0, 0}});
    b.Image().SetIndex(0, 0, 1);
    b.Image().SetIndex(1, 0, 2);
    b.SetPixelFormat(pf4bit);
    EXPECT_EQ(b.Colors().size(), 3u);
    EXPECT_EQ(b.Image().GetIndex(0, 0), 1u) << "duplicate entries stay distinct";
    EXPECT_EQ(b.Image().GetIndex(1, 0), 2u);
    EXPECT_EQ(b.GetPixel(1, 0), RGB(200, 0, 0));
}

TEST_F(BitmapTest, MonochromeFollowsTheBrightnessThreshold) {
    TBitmap b(3, 1, pf24bit);
    // The three channels are added and compared with half of 765, which puts the border between
    // 382 and 383.
    b.SetPixel(0, 0, RGB(128, 128, 127)); // 383: white
    b.SetPixel(1, 0, RGB(128, 127, 127)); // 382: black
    b.SetPixel(2, 0, RGB(255, 255, 255));
    b.SetMonochrome(true);
    EXPECT_TRUE(b.Monochrome());
    EXPECT_EQ(b.PixelFormat(), pf1bit);
    EXPECT_EQ(b.BitsPerPixel(), 1);
    EXPECT_EQ(b.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(b.GetPixel(1, 0), 0u);
    b.SetMonochrome(false);
    EXPECT_FALSE(b.Monochrome());
    // Leaving monochrome goes to pfDevice, not back to the earlier pf24bit, and the pixels stay
    // black or white.
    EXPECT_EQ(b.PixelFormat(), pfDevice);
    EXPECT_EQ(b.GetPixel(0, 0), 0xFFFFFFu);
}

TEST_F(BitmapTest, TwoColourTableIsNotMonochromeUntilMapped) {
    TBitmap b(2, 1, pf1bit);
    // One bit per pixel is not enough for Monochrome(): the table must be black and white too.
    // Pixel 0 keeps index 0, red, whose channel sum of 255 is under the threshold, so mapping
    // makes it black.
    b.SetColors({{255, 0, 0, 0}, {0, 0, 255, 0}});
    b.Image().SetIndex(1, 0, 1);
    EXPECT_FALSE(b.Monochrome());
    b.SetMonochrome(true);
    EXPECT_TRUE(b.Monochrome());
    EXPECT_EQ(b.GetPixel(0, 0), 0u);
}

TEST_F(BitmapTest, HandleTypeIsDeviceOnlyForTheDeviceFormat) {
    TBitmap b(2, 2);
    EXPECT_EQ(b.PixelFormat(), pfDevice);
    EXPECT_EQ(b.HandleType(), bmDDB);
    b.SetPixel(1, 1, RGB(9, 8, 7));
    b.SetHandleType(bmDIB);
    // A bitmap made without a format is pfDevice, and asking for a DIB moves it to pf24bit with
    // its pixels kept.
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    EXPECT_EQ(b.GetPixel(1, 1), RGB(9, 8, 7));
    b.SetPixelFormat(pf8bit);
    EXPECT_EQ(b.HandleType(), bmDIB);
    b.SetHandleType(bmDDB);
    EXPECT_EQ(b.PixelFormat(), pfDevice);
}

TEST_F(BitmapTest, ResizeKeepsTheTopLeftContent) {
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
        TBitmap b(2, 2, f);
        b.SetPixel(0, 0, RGB(255, 255, 255));
        b.SetPixel(1, 1, RGB(255, 255, 255));
        // In pf24bit the row grows from 8 to 12 bytes, so rows have to be moved one by one; a
        // single block copy would misplace pixel (1, 1).
        b.SetWidth(3);
        EXPECT_EQ(b.Width(), 3);
        EXPECT_EQ(b.GetPixel(0, 0), 0xFFFFFFu) << int(f);
        EXPECT_EQ(b.GetPixel(1, 1), 0xFFFFFFu) << int(f);
        EXPECT_EQ(b.GetPixel(2, 0), 0u) << "new pixels start black";
        b.SetHeight(1);
        EXPECT_EQ(b.Height(), 1);
        EXPECT_EQ(b.GetPixel(0, 0), 0xFFFFFFu);
        EXPECT_EQ(b.GetPixel(1, 0), 0u);
    }
}

TEST_F(BitmapTest, NegativeOrZeroSizesGiveAnEmptyBitmap) {
    TBitmap b(-5, 10);
    EXPECT_TRUE(b.Empty());
    // A negative size counts as 0; its sign is not dropped to give 5.
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Handle(), nullptr);
    b.SetSize(4, 0);
    EXPECT_TRUE(b.Empty());
    EXPECT_THROW(b.ScanLine(0), EInvalidGraphicOperation);
}

TEST_F(BitmapTest, WidthThenHeightSizesAnEmptyBitmap) {
    // Callers size new bitmaps one side at a time; the first side must stick
    // while the other is still 0.
    TBitmap b;
    b.SetWidth(7);
    EXPECT_EQ(b.Width(), 7);
    EXPECT_TRUE(b.Empty());
    b.SetHeight(3);
    EXPECT_EQ(b.Width(), 7);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_FALSE(b.Empty());
    EXPECT_NE(b.ScanLine(2), nullptr);
}

TEST_F(BitmapTest, PixelCapRefusesLargerBitmaps) {
    SetMaxBitmapPixels(100);
    // The cap is inclusive: 100 pixels pass, 110 do not.
    EXPECT_NO_THROW(TBitmap(10, 10, pf24bit));
    EXPECT_THROW(TBitmap(11, 10, pf24bit), EOutOfResources);
    TBitmap b(5, 5);
    b.SetPixel(0, 0, RGB(1, 2, 3));
    // The new size has to be checked before the old pixels are given up, or the two checks below
    // would fail.
    EXPECT_THROW(b.SetSize(101, 1), EOutOfResources);
    EXPECT_EQ(b.Width(), 5) << "a refused resize keeps the bitmap";
    EXPECT_EQ(b.GetPixel(0, 0), RGB(1, 2, 3));
    SetMaxBitmapPixels(DefaultMaxBitmapPixels);
    // The product is taken in 64 bits: it must not wrap to a small number.
    EXPECT_THROW(TBitmap(65536, 65536, pf1bit), EOutOfResources);
    EXPECT_THROW(TBitmap(INT32_MAX, INT32_MAX, pf32bit), EOutOfResources);
    EXPECT_THROW(TBitmap(INT32_MAX, 1, pf32bit), EOutOfResources);
    try {
        TBitmap(20000, 20000);
        FAIL();
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Bitmap of 20000 x 20000 pixels exceeds the size limit");
    }
}

TEST_F(BitmapTest, AssignMakesAnIndependentCopy) {
    TBitmap a(2, 2, pf8bit);
    a.SetColors({{1, 2, 3, 0}, {4, 5, 6, 0}});
    a.Image().SetIndex(1, 1, 1);
    a.SetTransparentColor(RGB(4, 5, 6));
    a.SetTransparent(true);
    TBitmap b;
    b.Assign(a);
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    EXPECT_EQ(b.Colors(), a.Colors());
    EXPECT_EQ(b.GetPixel(1, 1), RGB(4, 5, 6));
    // The mode was not set on the source: SetTransparentColor had already switched it to tmFixed.
    EXPECT_EQ(b.TransparentMode(), tmFixed);
    EXPECT_EQ(b.TransparentColor(), static_cast<TColor>(RGB(4, 5, 6)));
    EXPECT_TRUE(b.Transparent());
    b.Image().SetIndex(1, 1, 0);
    EXPECT_EQ(a.GetPixel(1, 1), RGB(4, 5, 6)) << "the copy does not share pixels";
    EXPECT_NE(b.Handle(), a.Handle());
    // Clearing the target before reading the source would empty the bitmap here.
    b.Assign(b); // self-assignment is harmless
    EXPECT_EQ(b.Width(), 2);
}

TEST_F(BitmapTest, HandlesCanBeTakenOverAndHandedBack) {
    TBitmap a(3, 2, pf24bit);
    a.SetPixel(2, 1, RGB(7, 7, 7));
    // Releasing takes the image out of the bitmap but leaves its pixel format.
    HBITMAP h = a.ReleaseHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(a.Empty());
    EXPECT_EQ(a.PixelFormat(), pf24bit);
    TBitmap b;
    // b takes the image over, so the test must not delete h. Size and format come from the handle.
    b.SetHandle(h);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.GetPixel(2, 1), RGB(7, 7, 7));
}

TEST_F(BitmapTest, OutOfRangePixelsAreIgnored) {
    TBitmap b(2, 2, pf24bit);
    b.SetPixel(-1, 0, 0xFFFFFF);
    b.SetPixel(2, 0, 0xFFFFFF);
    b.SetPixel(0, INT32_MIN, 0xFFFFFF);
    // Reads outside the bitmap return CLR_INVALID, while writes outside it are dropped silently.
    EXPECT_EQ(b.GetPixel(5, 5), CLR_INVALID);
    EXPECT_EQ(b.GetPixel(0, 0), 0u);
}

TEST_F(BitmapTest, CanvasComesFromTheInstalledHooks) {
    const BitmapCanvasHooks saved = GetBitmapCanvasHooks();
    // Being static, the counters and the token can be used in lambdas that capture nothing.
    static int created = 0, destroyed = 0, drawn = 0;
    static int token = 0;
    // Statics keep their values if the test is repeated in one process, so they are reset here.
    created = destroyed = drawn = 0;
    BitmapCanvasHooks hooks;
    hooks.Create = [](TBitmap&) {
        ++created;
        // The address only serves as an identity; the hooks here count calls and never look into
        // the canvas.
        return reinterpret_cast<TCanvas*>(&token);
    };
    hooks.Destroy = [](TCanvas*) { ++destroyed; };
    hooks.Draw = [](TCanvas&, const TRect&, TBitmap&) { ++drawn; };
    SetBitmapCanvasHooks(hooks);
    {
        TBitmap b(2, 2);
        EXPECT_FALSE(b.HasCanvas());
        TCanvas& c1 = b.Canvas();
        TCanvas& c2 = b.Canvas();
        EXPECT_EQ(&c1, &c2);
        EXPECT_EQ(created, 1);
        b.Draw(c1, Rect(0, 0, 2, 2));
        EXPECT_EQ(drawn, 1);
        TBitmap empty;
        empty.Draw(c1, Rect(0, 0, 2, 2));
        EXPECT_EQ(drawn, 1) << "an empty bitmap draws nothing";
    }
    // Both bitmaps are gone by now, but only b had made a canvas, so one Destroy is expected.
    EXPECT_EQ(destroyed, 1);
    SetBitmapCanvasHooks(BitmapCanvasHooks{});
    TBitmap b(1, 1);
    EXPECT_THROW(b.Canvas(), EInvalidGraphicOperation);
    // The checks above are EXPECTs, which do not leave the test on failure, so this line is still
    // reached.
    SetBitmapCanvasHooks(saved);
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

TEST(BitmapPalette, IndexedBitmapsAnswerTheirColourTable) {
    TBitmap b(2, 1, pf8bit);
    b.SetColors({{1, 2, 3, 0}, {4, 5, 6, 0}});
    HPALETTE p = b.Palette();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Entries.size(), 2u);
    EXPECT_EQ(p->Entries[1], (TPaletteEntry{4, 5, 6, 0}));
    b.SetColors({{7, 8, 9, 0}});
    // The palette is asked for again instead of reading p, which was obtained before the table
    // changed.
    EXPECT_EQ(b.Palette()->Entries[0], (TPaletteEntry{7, 8, 9, 0})) << "follows the table";
    TBitmap direct(1, 1, pf24bit);
    EXPECT_EQ(direct.Palette(), nullptr);
}

TEST(BitmapPalette, SettingAPaletteKeepsThePicturesLook) {
    TBitmap b(2, 1, pf4bit); // default VGA table
    b.SetPixel(0, 0, RGB(255, 0, 0));
    b.SetPixel(1, 0, RGB(0, 0, 255));
    // The order is swapped against the picture, and red's old index 9 lies outside two entries, so
    // pixels must be matched by colour: red goes to entry 1, blue to entry 0.
    const std::vector<TPaletteEntry> entries = {{0, 0, 250, PC_RESERVED}, {250, 0, 0, 0}};
    b.SetPalette(CreatePalette(entries));
    EXPECT_EQ(b.Colors().size(), 2u);
    EXPECT_EQ(b.Image().GetIndex(0, 0), 1u);
    EXPECT_EQ(b.Image().GetIndex(1, 0), 0u);
    EXPECT_EQ(b.GetPixel(0, 0), RGB(250, 0, 0));
    EXPECT_EQ(b.Colors()[0].peFlags, 0) << "entry flags are not colour-table data";
}

TEST(BitmapPalette, DirectBitmapKeepsItsPaletteForConversion) {
    TBitmap b(2, 1, pf24bit);
    b.SetPixel(0, 0, RGB(10, 200, 10));
    b.SetPixel(1, 0, RGB(90, 90, 90));
    const std::vector<TPaletteEntry> entries = {{100, 100, 100, 0}, {0, 210, 0, 0}};
    HPALETTE p = CreatePalette(entries);
    b.SetPalette(p);
    // A direct bitmap holds the very handle it was given, and its pixels stay as they are until
    // the format changes.
    EXPECT_EQ(b.Palette(), p);
    TBitmap copy;
    copy.Assign(b);
    ASSERT_NE(copy.Palette(), nullptr);
    EXPECT_NE(copy.Palette(), p) << "Assign copies the palette";
    b.SetPixelFormat(pf8bit);
    EXPECT_EQ(b.Colors().size(), 2u);
    // The conversion takes its table from the stored palette: (10, 200, 10) is 10 off in each
    // channel from (0, 210, 0).
    EXPECT_EQ(b.GetPixel(0, 0), RGB(0, 210, 0));
    EXPECT_EQ(b.GetPixel(1, 0), RGB(100, 100, 100));
    HPALETTE released = b.ReleasePalette();
    ASSERT_NE(released, nullptr);
    // A released palette belongs to the caller.
    delete released;
}

} // namespace
} // namespace orvane
