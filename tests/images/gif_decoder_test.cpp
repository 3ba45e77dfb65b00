#include "images/gif_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"

#include "gif_test_support.h"

namespace orvane {
namespace {

using namespace giftest;

TEST(GifLzw, RoundTripsAcrossCodeSizesAndTableResets) {
    struct Case {
        int m, w, h, colours;
        bool runs; // long runs fill the table fast and force resets
    } cases[] = {{2, 5, 3, 4, false},      {2, 64, 64, 4, true},   {3, 17, 9, 8, false},
                 {8, 120, 90, 256, false}, {8, 200, 200, 3, true}, {1, 33, 7, 2, false}};
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        Bytes pixels(size_t(c.w) * c.h);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(c.runs ? (i / 37) % c.colours : rng() % c.colours);
        GifBuilder b;
        b.width = c.w;
        b.height = c.h;
        b.global.assign(size_t(1) << std::max(c.m, 1), 0x808080);
        b.AddFrame(FrameOf(c.w, c.h, pixels, c.m));
        TGif gif;
        Read(gif, b.Build());
        ASSERT_EQ(gif.ImageCount(), 1);
        EXPECT_EQ(FramePixels(gif, 0), pixels) << "m=" << c.m << " " << c.w << "x" << c.h;
    }
}

TEST(GifLzw, CodeSizeGrowthAndCodeEqualToNextFree) {
    // A run of one colour makes the encoder send the code it has just added
    // (the code equal to the next free one) over and over.
    Bytes pixels(1000, 1);
    GifBuilder b;
    b.width = 1000;
    b.height = 1;
    b.AddFrame(FrameOf(1000, 1, pixels));
    TGif gif;
    Read(gif, b.Build());
    EXPECT_EQ(FramePixels(gif, 0), pixels);
}

TEST(GifLzw, HandWrittenCodeStreams) {
    // 3-bit codes for a 3 x 1 image with minimum code size 2 (clear 4, end 5).
    struct Case {
        const char* what;
        std::vector<int> codes;
        Bytes pixels;
    } cases[] = {
        // No end code: the last code lies in the bits already taken from the
        // final byte and must still be decoded.
        {"last code in the bit buffer", {4, 1, 2, 3}, {1, 2, 3}},
        // Repeated clears; a code at or above the next free one right after a
        // clear reads as 0.
        {"clears in a row", {4, 4, 4, 2, 4, 7, 1, 5}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        BitWriter w;
        for (int code : c.codes) w.Put(code, 3);
        GifBuilder b;
        b.width = 3;
        Frame f;
        f.width = 3;
        f.data = w.Finish();
        b.AddFrame(f);
        TGif gif;
        Read(gif, b.Build());
        EXPECT_EQ(FramePixels(gif, 0), c.pixels) << c.what;
    }
}

TEST(GifLzw, AFullTableWithoutAClearGoesOnWithTwelveBitCodes) {
    // Random pixels fill the table long before the end; the writer then
    // keeps sending 12-bit codes of the frozen table.
    std::mt19937 rng(11);
    Bytes pixels(200 * 200);
    for (auto& p : pixels) p = uint8_t(rng() % 256);
    GifBuilder b;
    b.width = b.height = 200;
    b.global.assign(256, 0);
    Frame f;
    f.width = f.height = 200;
    f.minCodeSize = 8;
    f.data = EncodeLzw(pixels, 8, true, false);
    ASSERT_GT(f.data.size(), 4096u * 3 / 2); // more codes than the table has entries
    b.AddFrame(f);
    TGif gif;
    Read(gif, b.Build());
    EXPECT_EQ(FramePixels(gif, 0), pixels);
}

TEST(GifLzw, PaddingBitsAfterTheLastCodeAreNotPixels) {
    // Codes 4 1 2 3 without an end code: the last code raises the code size
    // to 4 bits, and the 4 bits left in the final byte are padding. They
    // would read as a code 0, and on an interlaced image a surplus pixel
    // wraps round to the first row.
    for (bool interlaced : {false, true}) {
        BitWriter w;
        for (int code : {4, 1, 2, 3}) w.Put(code, 3);
        GifBuilder b;
        b.width = 3;
        b.height = 1;
        Frame f;
        f.width = 3;
        f.interlaced = interlaced;
        f.data = w.Finish();
        b.AddFrame(f);
        TGif gif;
        Read(gif, b.Build());
        EXPECT_EQ(FramePixels(gif, 0), (Bytes{1, 2, 3})) << "interlaced " << interlaced;
    }
}

TEST(GifLzw, SurplusCodesAreDroppedAndShortDataLeavesZeros) {
    GifBuilder b;
    b.width = 3;
    b.height = 2;
    Frame more = FrameOf(3, 1, Bytes{1, 2, 3, 1, 2, 3, 3, 3});
    b.AddFrame(more);
    Frame fewer = FrameOf(3, 2, Bytes{3, 3});
    b.AddFrame(fewer);
    TGif gif;
    Read(gif, b.Build());
    EXPECT_EQ(FramePixels(gif, 0), (Bytes{1, 2, 3}));
    EXPECT_EQ(FramePixels(gif, 1), (Bytes{3, 3, 0, 0, 0, 0}));
}

TEST(GifInterlace, RowsArePlacedInPassOrder) {
    struct Case {
        int height;
        std::vector<int> rows; // destination row of each data row
    } cases[] = {{2, {0, 1}}, {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}}, {5, {0, 4, 2, 1, 3}}, {1, {0}}};
    for (const Case& c : cases) {
        Bytes data;
        for (int i = 0; i < c.height; ++i) data.push_back(uint8_t(i));
        GifBuilder b;
        b.width = 1;
        b.height = c.height;
        b.global.assign(16, 0);
        Frame f = FrameOf(1, c.height, data, 4);
        f.interlaced = true;
        b.AddFrame(f);
        TGif gif;
        Read(gif, b.Build());
        for (int i = 0; i < c.height; ++i)
            EXPECT_EQ(gif.PixelIndex(0, 0, c.rows[i]), i) << "height " << c.height << " data row " << i;
    }
}

TEST(GifRead, SignaturesLoopCountsDelaysAndDisposal) {
    GifBuilder lower;
    lower.signature = "gif89a";
    lower.AddFrame(FrameOf(1, 1, {1}));
    TGif gif;
    EXPECT_NO_THROW(Read(gif, lower.Build()));
    EXPECT_EQ(gif.LoopCount, -1);
    EXPECT_EQ(gif.FrameDelay(0), 1);
    EXPECT_EQ(gif.FrameDisposal(0), 0);
    EXPECT_EQ(gif.TransparentIndex(0), -1);

    struct Case {
        Bytes netscape;
        int loop;
    } loops[] = {{{1, 0, 0}, 0}, {{1, 5, 0}, 5}, {{7, 1, 2}, 513}, {{1, 5}, -1}};
    for (const Case& c : loops) {
        GifBuilder b;
        b.AddNetscape(c.netscape);
        b.AddFrame(FrameOf(1, 1, {1}));
        Read(gif, b.Build());
        EXPECT_EQ(gif.LoopCount, c.loop);
    }

    GifBuilder b;
    Frame f = FrameOf(1, 1, {1});
    f.control = true;
    f.delay = 0;
    f.disposal = 6;
    b.AddFrame(f);
    f.delay = 7;
    f.disposal = 3;
    f.transparent = 2;
    b.AddFrame(f);
    Read(gif, b.Build(false)); // no trailer: ends at the end of the data
    ASSERT_EQ(gif.ImageCount(), 2);
    EXPECT_EQ(gif.FrameDelay(0), 1);
    EXPECT_EQ(gif.FrameDisposal(0), 2);
    EXPECT_EQ(gif.FrameDelay(1), 7);
    EXPECT_EQ(gif.FrameDisposal(1), 3);
    EXPECT_EQ(gif.TransparentIndex(1), 2);
    EXPECT_TRUE(gif.AnyTransparent());
}

std::string ErrorOf(const Bytes& bytes) {
    TGif gif;
    try {
        Read(gif, bytes);
    } catch (const EInvalidGraphicOperation& e) {
        return e.what();
    } catch (const EOutOfMemory&) {
        return "out of memory";
    }
    return "";
}

TEST(GifRead, EachFormatErrorRaisesItsMessage) {
    auto valid = [] {
        GifBuilder b;
        b.AddFrame(FrameOf(1, 1, {1}));
        return b;
    };
    std::vector<std::pair<Bytes, std::string>> cases;
    {
        GifBuilder b = valid();
        b.signature = "GIF90a";
        cases.push_back({b.Build(), "TGif: Invalid GIF Signature Code"});
    }
    {
        GifBuilder b;
        cases.push_back({b.Build(), "TGif: No Image Description"});
    }
    {
        GifBuilder b;
        b.body = {0x21, 0xAB, 0};
        cases.push_back({b.Build(), "TGif: unknown extension: 00AB"});
    }
    {
        GifBuilder b;
        b.body = {0x21, 0xF9, 5, 0, 0, 0, 0, 0, 0};
        cases.push_back({b.Build(), "TGif: Invalid Extension Block Size"});
    }
    {
        GifBuilder b;
        b.body = {0x21, 0xFF, 10};
        cases.push_back({b.Build(), "TGif: Invalid Extension Block Size"});
    }
    {
        GifBuilder b;
        b.body = {0x21, 0x01, 11};
        cases.push_back({b.Build(), "TGif: Invalid Extension Block Size"});
    }
    {
        GifBuilder b;
        b.body = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0};
        cases.push_back({b.Build(false), "TGif: Unexpected end of file"});
    }
    {
        GifBuilder b;
        b.body = {0x21, 0xF9, 4, 0, 0, 0, 0, 9};
        cases.push_back({b.Build(), "TGif: Invalid Extension Block Terminator"});
    }
    {
        GifBuilder b;
        b.body = {'x'};
        cases.push_back({b.Build(), "TGif: Unknown Graphics Operation Code"});
    }
    {
        GifBuilder b;
        b.global.clear();
        b.AddFrame(FrameOf(1, 1, {1}));
        cases.push_back({b.Build(), "TGif: No Local or Global Color Table for Image"});
    }
    {
        GifBuilder b;
        Frame f = FrameOf(1, 1, {1});
        f.minCodeSize = 12;
        b.AddFrame(f);
        cases.push_back({b.Build(), "TGif: Invalid LZW Code Size"});
    }
    {
        BitWriter w;
        w.Put(4, 3);
        w.Put(5, 3);
        GifBuilder b;
        Frame f;
        f.data = w.Finish();
        b.AddFrame(f);
        cases.push_back({b.Build(), "TGif: Invalid LZW Data Format"});
    }
    {
        // Without a leading clear code the table is empty: only 0 is known.
        BitWriter w;
        w.Put(1, 3);
        GifBuilder b;
        Frame f;
        f.data = w.Finish();
        b.AddFrame(f);
        cases.push_back({b.Build(), "TGif: Invalid LZW Data Format"});
    }
    {
        BitWriter w;
        for (int code : {4, 1, 7}) w.Put(code, 3);
        GifBuilder b;
        Frame f;
        f.width = 4;
        f.data = w.Finish();
        b.AddFrame(f);
        cases.push_back({b.Build(), "TGif: Invalid LZW Data Format"});
    }
    {
        Bytes bytes = valid().Build(false);
        bytes.pop_back(); // the data's 0 terminator
        bytes.pop_back(); // a byte of the announced sub-block
        cases.push_back({bytes, "TGif: Unexpected end of file"});
    }
    {
        GifBuilder b;
        b.body = {0x21, 0xFE, 10, 'a', 'b'};
        cases.push_back({b.Build(false), "TGif: Unexpected end of file"});
    }
    {
        GifBuilder b;
        b.AddFrame(FrameOf(0, 1, {}));
        cases.push_back({b.Build(), "out of memory"});
    }
    for (const auto& [bytes, message] : cases) EXPECT_EQ(ErrorOf(bytes), message);

    TGif gif;
    Read(gif, valid().Build());
    EXPECT_THROW(gif.FrameWidth(1), EInvalidGraphicOperation);
    EXPECT_THROW(gif.FrameDelay(-1), EInvalidGraphicOperation);
    try {
        gif.FrameLeft(gif.ImageCount());
        ADD_FAILURE() << "index past the images accepted";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_STREQ(e.what(), "TGif: Value Out Of Range");
    }
}

TEST(GifRead, CommentAndPlainTextBlocksAreReadAndPassedOver) {
    GifBuilder b;
    b.body = {0x21, 0xFE, 2, 'h', 'i', 0, 0x21, 0x01, 12, 0,   0,   0,   0,
              8,    0,    8, 0,   8,   8, 1,    0,    3,  'a', 'b', 'c', 0};
    b.AddFrame(FrameOf(1, 1, {2}));
    TGif gif;
    Read(gif, b.Build());
    ASSERT_EQ(gif.ImageCount(), 1);
    EXPECT_EQ(gif.PixelIndex(0, 0, 0), 2);
    ASSERT_EQ(gif.Image(0).Extensions.size(), 2u);
    EXPECT_EQ(gif.Image(0).Extensions[1]->SubBlocks, (std::vector<Bytes>{{'a', 'b', 'c'}}));
    EXPECT_EQ(gif.GraphicControl(0), nullptr);
}

TEST(GifRead, AnImagePastThePixelCapIsRefusedWhateverPartOfItIsVisible) {
    // 65535 x 65535 on a 1 x 1 screen: one pixel would be kept, but the
    // image itself is beyond any bitmap.
    GifBuilder b;
    b.width = b.height = 1;
    Frame f = FrameOf(65535, 65535, {1});
    b.AddFrame(f);
    EXPECT_EQ(ErrorOf(b.Build()), "out of memory");
}

TEST(GifRead, FramesAreClippedToTheScreenAndRefusedPastTheStripLimit) {
    GifBuilder b;
    b.width = 2;
    b.height = 2;
    Frame f = FrameOf(3, 3, {1, 2, 3, 1, 2, 3, 1, 2, 3});
    f.left = 1;
    f.top = 1;
    b.AddFrame(f);
    TGif gif;
    Read(gif, b.Build());
    EXPECT_EQ(gif.Image(0).VisibleWidth, 1);
    EXPECT_EQ(gif.Image(0).VisibleHeight, 1);
    EXPECT_EQ(gif.PixelIndex(0, 0, 0), 1);
    std::unique_ptr<TBitmap> mask;
    auto strip = gif.BuildStrip(mask);
    EXPECT_EQ(strip->GetPixel(1, 1), 0x0000FFu); // red, as COLORREF
    EXPECT_EQ(strip->GetPixel(0, 0), 0u);

    // Frames wholly off the screen, also on a screen without width, keep
    // nothing and build a strip without touching their pixels.
    struct OffScreen {
        int width, left;
    } offs[] = {{2, 5}, {0, 0}};
    for (const OffScreen& o : offs) {
        GifBuilder g;
        g.width = o.width;
        g.height = 2;
        Frame t = FrameOf(2, 2, {1, 1, 1, 1});
        t.left = o.left;
        t.control = true;
        t.transparent = 1;
        g.AddFrame(t);
        g.AddFrame(t);
        Read(gif, g.Build());
        EXPECT_EQ(gif.Image(0).VisibleWidth, 0);
        auto s = gif.BuildStrip(mask);
        EXPECT_EQ(s->Width(), 2 * o.width);
    }

    // A screen without height keeps the strip's byte size small whatever
    // its width, but a strip wider than any bitmap is still refused.
    GifBuilder flat;
    flat.width = 65535;
    flat.height = 0;
    Frame thin = FrameOf(1, 1, {1});
    thin.data.clear();
    for (int i = 0; i < 32769; ++i) flat.AddFrame(thin);
    Read(gif, flat.Build());
    EXPECT_EQ(gif.ImageCount(), 32769);
    try {
        gif.BuildStrip(mask);
        ADD_FAILURE() << "a strip of 65535 x 32769 pixels accepted";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_STREQ(e.what(), "TGif: Animated GIF too large");
    }

    // Three 5000 x 5000 frames on a screen that size can never fit a strip.
    GifBuilder big;
    big.width = big.height = 5000;
    for (int i = 0; i < 3; ++i) big.AddFrame(FrameOf(5000, 5000, {0}));
    EXPECT_EQ(ErrorOf(big.Build()), "TGif: Animated GIF too large");
}

class GifStrip : public ::testing::Test {
protected:
    static int32_t Rgb(const TBitmap& b, int x, int y) { return int32_t(b.GetPixel(x, y)); }
    static bool White(const TBitmap& b, int x, int y) { return b.GetPixel(x, y) == 0xFFFFFFu; }
    // On a 4 x 2 screen: a 2 x 2 square at (1, 0), then a frame transparent
    // everywhere (index 3).
    static Bytes SquareThenClearFrame(const Bytes& square, int disposal, int squareTransparent) {
        GifBuilder b;
        b.width = 4;
        b.height = 2;
        Frame f0 = FrameOf(2, 2, square);
        f0.left = 1;
        f0.control = true;
        f0.disposal = disposal;
        f0.transparent = squareTransparent;
        b.AddFrame(f0);
        Frame f1 = FrameOf(4, 2, Bytes(8, 3));
        f1.control = true;
        f1.transparent = 3;
        b.AddFrame(f1);
        return b.Build();
    }
};

TEST_F(GifStrip, FramesSitSideBySideWithAMaskOnlyWhenTransparent) {
    GifBuilder b;
    b.width = 100;
    b.height = 50;
    for (int i = 0; i < 3; ++i) b.AddFrame(FrameOf(100, 50, Bytes(5000, uint8_t(i + 1))));
    TGif gif;
    Read(gif, b.Build());
    std::unique_ptr<TBitmap> mask;
    auto strip = gif.BuildStrip(mask);
    EXPECT_EQ(strip->Width(), 300);
    EXPECT_EQ(strip->Height(), 50);
    EXPECT_EQ(strip->PixelFormat(), pf24bit);
    EXPECT_EQ(strip->HandleType(), bmDIB);
    EXPECT_EQ(mask, nullptr);
    EXPECT_EQ(Rgb(*strip, 10, 10), 0x0000FF);  // red
    EXPECT_EQ(Rgb(*strip, 110, 10), 0x00FF00); // green
    EXPECT_EQ(Rgb(*strip, 210, 49), 0xFF0000); // blue

    GifBuilder t = b;
    t.body.clear();
    for (int i = 0; i < 3; ++i) {
        Frame f = FrameOf(100, 50, Bytes(5000, uint8_t(i + 1)));
        if (i == 1) {
            f.control = true;
            f.transparent = 0;
        }
        t.AddFrame(f);
    }
    Read(gif, t.Build());
    strip = gif.BuildStrip(mask);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Width(), 300);
    EXPECT_EQ(mask->Height(), 50);
    EXPECT_TRUE(mask->Monochrome());
    EXPECT_FALSE(White(*mask, 150, 20)); // all frames opaque here
}

TEST_F(GifStrip, TransparentPixelsKeepThePreviousFrameAndDisposalClearsTheMask) {
    // Frame 0's square is colour 1 with one transparent pixel.
    TGif gif;
    Read(gif, SquareThenClearFrame({1, 1, 1, 3}, 0, 3));
    std::unique_ptr<TBitmap> mask;
    auto strip = gif.BuildStrip(mask);
    ASSERT_NE(mask, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Rgb(*strip, 4 + x, y), Rgb(*strip, x, y)) << x << "," << y;
            EXPECT_EQ(White(*mask, 4 + x, y), White(*mask, x, y)) << x << "," << y;
        }
    EXPECT_EQ(Rgb(*strip, 1, 0), 0x0000FF);
    EXPECT_FALSE(White(*mask, 1, 0));
    EXPECT_TRUE(White(*mask, 2, 1)); // frame 0's transparent pixel
    EXPECT_TRUE(White(*mask, 0, 0)); // outside frame 0

    // Disposal 2 on frame 0: its rectangle is clear in block 1 of the mask,
    // while the colours stay.
    Read(gif, SquareThenClearFrame({1, 1, 1, 3}, 2, 3));
    strip = gif.BuildStrip(mask);
    EXPECT_TRUE(White(*mask, 4 + 1, 0));
    EXPECT_TRUE(White(*mask, 4 + 2, 1));
    EXPECT_EQ(Rgb(*strip, 4 + 1, 0), 0x0000FF);
}

TEST_F(GifStrip, OnlyDisposalsTwoAndThreeClearTheNextMaskBlock) {
    // Frame 0 opaque over (1,0)-(2,1); frame 1 transparent everywhere. The
    // disposal is read modulo 4, so 6 and 7 act as 2 and 3.
    struct Case {
        int disposal;
        bool cleared;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {6, true}, {7, true}};
    for (const Case& c : cases) {
        TGif gif;
        Read(gif, SquareThenClearFrame({1, 1, 1, 1}, c.disposal, -1));
        std::unique_ptr<TBitmap> mask;
        auto strip = gif.BuildStrip(mask);
        ASSERT_NE(mask, nullptr);
        for (int y = 0; y < 2; ++y) {
            EXPECT_FALSE(White(*mask, 1, y)); // frame 0 itself is opaque
            EXPECT_EQ(White(*mask, 4 + 1, y), c.cleared) << "disposal " << c.disposal;
            EXPECT_EQ(White(*mask, 4 + 2, y), c.cleared) << "disposal " << c.disposal;
            EXPECT_TRUE(White(*mask, 4 + 0, y));
            EXPECT_TRUE(White(*mask, 4 + 3, y));
            EXPECT_EQ(Rgb(*strip, 4 + 1, y), 0x0000FF); // the colours are never cleared
        }
    }
}

TEST_F(GifStrip, IndicesPastTheTableAreBlackAndOversizedStripsAreRefused) {
    GifBuilder b;
    b.width = 2;
    b.height = 1;
    b.global = {0xFFFFFF, 0xFFFFFF}; // two entries; index 3 lies beyond
    b.AddFrame(FrameOf(2, 1, {1, 3}));
    TGif gif;
    Read(gif, b.Build());
    std::unique_ptr<TBitmap> mask;
    auto strip = gif.BuildStrip(mask);
    EXPECT_EQ(Rgb(*strip, 0, 0), 0xFFFFFF);
    EXPECT_EQ(Rgb(*strip, 1, 0), 0);

    struct Case {
        int width, height;
        bool transparent;
    } cases[] = {{10000, 6667, false}, {10000, 3334, true}};
    for (const Case& c : cases) {
        GifBuilder big;
        big.width = c.width;
        big.height = c.height;
        Frame f = FrameOf(1, 1, {1});
        f.control = c.transparent;
        f.transparent = c.transparent ? 0 : -1;
        big.AddFrame(f);
        Read(gif, big.Build());
        try {
            gif.BuildStrip(mask);
            ADD_FAILURE() << "strip " << c.width << "x" << c.height << " accepted";
        } catch (const EInvalidGraphicOperation& e) {
            EXPECT_STREQ(e.what(), "TGif: Animated GIF too large");
        }
    }
}

} // namespace
} // namespace orvane
