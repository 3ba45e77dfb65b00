// The PNG writer: bitmaps of every format come back unchanged through the
// reader, chunks are written in a valid order with at most one tRNS, and of
// the chunks kept from loading only those safe to copy are written again.
#include <gtest/gtest.h>

#include "images/png_image.h"
#include "platform/base/streams.h"
#include "png_test_encoder.h"

namespace orvane {
namespace {

using namespace pngtest;

Bytes Save(const TPNGImage& image) {
    TMemoryStream stream;
    image.SaveToStream(stream);
    const auto* p = static_cast<const uint8_t*>(stream.Memory());
    return Bytes(p, p + stream.Size());
}

std::vector<std::string> ChunkTypes(const Bytes& file) {
    std::vector<std::string> types;
    size_t i = 8;
    while (i + 12 <= file.size()) {
        const uint32_t length = (uint32_t{file[i]} << 24) | (uint32_t{file[i + 1]} << 16) |
                                (uint32_t{file[i + 2]} << 8) | file[i + 3];
        types.emplace_back(reinterpret_cast<const char*>(&file[i + 4]), 4);
        i += 12 + length;
    }
    EXPECT_EQ(i, file.size());
    return types;
}

void ExpectSamePixels(const TBitmap& a, const TBitmap& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(a.GetPixel(x, y) & 0xFFFFFF, b.GetPixel(x, y) & 0xFFFFFF) << x << "," << y;
}

// A bitmap of the format with a pattern that uses many values.
void Paint(TPNGImage& image, TPixelFormat format, int w, int h) {
    image.SetPixelFormat(format);
    image.SetSize(w, h);
    if (image.Image().Indexed()) {
        const int entries = 1 << StorageBits(format);
        std::vector<TPaletteEntry> colors;
        for (int i = 0; i < entries; ++i)
            colors.push_back(TPaletteEntry{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                                           static_cast<uint8_t>(i * 3 + 1), 0});
        image.SetColors(colors);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.Image().SetIndex(x, y, static_cast<uint32_t>((x * 5 + y * 3) % entries));
    } else {
        // Multiples of 8 survive 5-bit channels too.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetPixel(x, y,
                               RGB(static_cast<uint8_t>((x * 40) & 0xF8),
                                   static_cast<uint8_t>((y * 24) & 0xF8),
                                   static_cast<uint8_t>(((x + y) * 16) & 0xF8)));
    }
}

TEST(PngWriterTest, EveryBitmapFormatRoundTrips) {
    const std::pair<TPixelFormat, TPixelFormat> formats[] = {
        {pf1bit, pf1bit},   {pf4bit, pf4bit},   {pf8bit, pf8bit},   {pf15bit, pf24bit},
        {pf16bit, pf24bit}, {pf24bit, pf24bit}, {pf32bit, pf24bit}, {pfDevice, pf24bit}};
    for (auto [format, readBack] : formats) {
        SCOPED_TRACE(static_cast<int>(format));
        TPNGImage image;
        Paint(image, format, 11, 7);
        const Bytes file = Save(image);
        const PngDecodeResult r = DecodePng(file.data(), file.size());
        EXPECT_EQ(r.Bitmap->PixelFormat(), readBack);
        ExpectSamePixels(image, *r.Bitmap);
        if (image.Image().Indexed()) {
            for (int x = 0; x < 11; ++x)
                EXPECT_EQ(r.Bitmap->Image().GetIndex(x, 6), image.Image().GetIndex(x, 6));
        }
    }
}

TEST(PngWriterTest, EveryFilterSetGivesTheSamePixels) {
    for (uint8_t set : {uint8_t{pfsNone}, uint8_t{pfsSub}, uint8_t{pfsUp}, uint8_t{pfsAverage},
                        uint8_t{pfsPaeth}, uint8_t{0x1F}}) {
        TPNGImage image;
        image.SetFilterSet(set);
        EXPECT_TRUE(image.FilterSet() & pfsNone);
        Paint(image, pf24bit, 23, 9);
        const Bytes file = Save(image);
        ExpectSamePixels(image, *DecodePngBuffer(file.data(), file.size()));
    }
}

// The data is always written row by row, so the header never claims Adam7.
TEST(PngWriterTest, InterlacingFlagNeverMakesTheHeaderLie) {
    TPNGImage image;
    image.SetInterlacing(true);
    Paint(image, pf8bit, 9, 9);
    const Bytes file = Save(image);
    EXPECT_EQ(file[8 + 8 + 12], 0); // interlace byte of IHDR
    ExpectSamePixels(image, *DecodePngBuffer(file.data(), file.size()));
}

// Loaded chunks: safe-to-copy ancillary ones are written again, unsafe ones
// (they may describe pixels that changed) are dropped, and the chunks the
// writer makes itself come in the order PNG requires.
TEST(PngWriterTest, KeepsSafeToCopyChunksOnly) {
    ImageSpec s;
    s.Width = 5;
    s.Height = 3;
    s.ColorType = 2;
    s.Sample = [](int x, int y, int c) { return static_cast<uint32_t>(x * 40 + y * 7 + c); };
    const Bytes source = BuildPng(s, Join({Chunk("tEXt", {'k', 0, 'v'}), Chunk("abCD", {1}),
                                           Chunk("tIME", Bytes(7, 0)), Chunk("prVt", {9, 9})}));
    TPNGImage image;
    image.LoadFromBuffer(source.data(), source.size());
    const Bytes file = Save(image);
    EXPECT_EQ(ChunkTypes(file), (std::vector<std::string>{"IHDR", "tEXt", "prVt", "IDAT", "IEND"}));
    ExpectSamePixels(image, *DecodePngBuffer(file.data(), file.size()));
}

// One tRNS at most, after the header and palette and before the data; none
// when the bitmap is not transparent, whatever the loaded list holds.
TEST(PngWriterTest, WritesOneTrnsInItsPlace) {
    const Bytes raw = {0, 1, 2, 3, 4, 5, 6};
    const Bytes source =
        PngWithData(IhdrData(2, 1, 8, 2), Join({Chunk("tRNS", {0, 4, 0, 5, 0, 6}), Chunk("tEXt", {'a', 0})}),
                    Compress(raw));
    TPNGImage image;
    image.LoadFromBuffer(source.data(), source.size());
    ASSERT_TRUE(image.Transparent());
    const Bytes file = Save(image);
    EXPECT_EQ(ChunkTypes(file), (std::vector<std::string>{"IHDR", "tRNS", "tEXt", "IDAT", "IEND"}));
    const PngDecodeResult r = DecodePng(file.data(), file.size());
    EXPECT_TRUE(r.Bitmap->Transparent());
    EXPECT_EQ(r.Bitmap->TransparentColor(), static_cast<TColor>(RGB(4, 5, 6)));

    image.SetTransparent(false);
    EXPECT_EQ(ChunkTypes(Save(image)), (std::vector<std::string>{"IHDR", "tEXt", "IDAT", "IEND"}));

    // A transparent bitmap loaded without a tRNS gets one made.
    TPNGImage fresh;
    Paint(fresh, pf24bit, 3, 3);
    fresh.SetTransparentColor(static_cast<TColor>(RGB(40, 24, 16)));
    fresh.SetTransparent(true);
    EXPECT_EQ(ChunkTypes(Save(fresh)), (std::vector<std::string>{"IHDR", "tRNS", "IDAT", "IEND"}));
}

TEST(PngWriterTest, PaletteImagesGetAPaletteBeforeTheData) {
    TPNGImage image;
    Paint(image, pf4bit, 6, 2);
    image.SetTransparent(true); // palette images carry no RGB tRNS
    EXPECT_EQ(ChunkTypes(Save(image)), (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

// A loaded gamma is written again and the pixels and palette go out
// through its inverse table, so reading them back shows the same colours.
// An indexed bitmap whose colour table is empty, too short for its pixels
// or longer than its depth allows still gives a palette file that reads
// back to the same picture (indices past the table show black).
TEST(PngWriterTest, PaletteCoversEveryIndexTheBitmapUses) {
    struct Case {
        const char* Name;
        TPixelFormat Format;
        size_t TableSize;
        size_t WantEntries;
    };
    const Case cases[] = {
        {"1 bit, no table", pf1bit, 0, 2},      {"4 bits, no table", pf4bit, 0, 10},
        {"8 bits, no table", pf8bit, 0, 10},    {"8 bits, 3 colours", pf8bit, 3, 10},
        {"8 bits, 40 colours", pf8bit, 40, 40}, {"1 bit, 16 colours", pf1bit, 16, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPNGImage image;
        image.SetPixelFormat(c.Format);
        image.SetSize(5, 2);
        std::vector<TPaletteEntry> table;
        for (size_t i = 0; i < c.TableSize; ++i)
            table.push_back(TPaletteEntry{uint8_t(20 + i), uint8_t(200 - i), uint8_t(7 * i), 0});
        image.SetColors(table);
        const uint32_t maxIndex = c.Format == pf1bit ? 1 : 9;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x)
                image.Image().SetIndex(x, y, static_cast<uint32_t>(x + 5 * y) % (maxIndex + 1));
        const Bytes file = Save(image);
        // The PLTE chunk follows the 8-byte signature and the 25-byte IHDR.
        ASSERT_EQ(ChunkTypes(file)[1], "PLTE");
        const uint32_t length = (uint32_t{file[33]} << 24) | (uint32_t{file[34]} << 16) |
                                (uint32_t{file[35]} << 8) | uint32_t{file[36]};
        EXPECT_EQ(length, 3 * c.WantEntries);
        TPNGImage back;
        ASSERT_NO_THROW(back.LoadFromBuffer(file.data(), file.size()));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(back.GetPixel(x, y) & 0xFFFFFF, image.GetPixel(x, y) & 0xFFFFFF) << x << "," << y;
    }
}

TEST(PngWriterTest, GammaRoundTrips) {
    ImageSpec s;
    s.Width = 16;
    s.Height = 16;
    s.ColorType = 2;
    s.Sample = [](int x, int y, int c) { return static_cast<uint32_t>((x * 16 + y + c * 50) & 0xFF); };
    const Bytes source = BuildPng(s, GammaChunk(100000));
    TPNGImage image;
    image.LoadFromBuffer(source.data(), source.size());
    const Bytes file = Save(image);
    EXPECT_EQ(ChunkTypes(file), (std::vector<std::string>{"IHDR", "gAMA", "IDAT", "IEND"}));
    ExpectSamePixels(image, *DecodePngBuffer(file.data(), file.size()));

    const Bytes raw = {0, 0, 1, 2};
    const Bytes paletted =
        PngWithData(IhdrData(3, 1, 8, 3),
                    Join({GammaChunk(100000), PaletteChunk({0x102030, 0x808080, 0xF0E0D0})}), Compress(raw));
    TPNGImage indexed;
    indexed.LoadFromBuffer(paletted.data(), paletted.size());
    const Bytes again = Save(indexed);
    ExpectSamePixels(indexed, *DecodePngBuffer(again.data(), again.size()));
}

TEST(PngWriterTest, EmptyImageStillGivesAWellFormedFile) {
    TPNGImage image;
    const Bytes file = Save(image);
    EXPECT_EQ(ChunkTypes(file).front(), "IHDR");
    EXPECT_EQ(ChunkTypes(file).back(), "IEND");
}

} // namespace
} // namespace orvane
