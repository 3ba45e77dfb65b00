// PNG image data: every colour type and bit depth, filters, Adam7, early
// ends of the data, and the errors of the pixel decoder.
#include <gtest/gtest.h>

#include "images/png_image.h"
#include "platform/base/streams.h"
#include "png_test_encoder.h"

namespace orvane {
namespace {

using namespace pngtest;

// A palette whose entry i is easy to tell from any other.
uint32_t PaletteColor(int i) {
    return (static_cast<uint32_t>((i * 37) & 0xFF) << 16) |
           (static_cast<uint32_t>((i * 91 + 7) & 0xFF) << 8) | static_cast<uint32_t>((255 - i) & 0xFF);
}

Bytes PaletteOf(int entries) {
    std::vector<uint32_t> colors;
    for (int i = 0; i < entries; ++i) colors.push_back(PaletteColor(i));
    return PaletteChunk(colors);
}

// A varied sample pattern that reaches both ends of the range.
uint32_t Pattern(int x, int y, int c, int depth) {
    const uint32_t max = (1u << depth) - 1;
    const uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + c * 29 + (x * y) % 5) * 2654435761u;
    if ((x + y + c) % 9 == 0) return max;
    if ((x + y + c) % 11 == 0) return 0;
    return (v >> 7) & max;
}

uint8_t To8(uint32_t v, int depth) {
    if (depth == 16) return static_cast<uint8_t>(v >> 8);
    if (depth == 8) return static_cast<uint8_t>(v);
    return static_cast<uint8_t>(v * 255 / ((1u << depth) - 1));
}

// The colour the decoder must show for a pixel of the test image (no gamma).
COLORREF Expected(const ImageSpec& s, int x, int y) {
    switch (s.ColorType) {
    case 0:
    case 4: {
        const uint8_t g = To8(s.Sample(x, y, 0), s.Depth);
        return RGB(g, g, g);
    }
    case 3: {
        const uint32_t c = PaletteColor(static_cast<int>(s.Sample(x, y, 0)));
        return RGB(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
    }
    default:
        return RGB(To8(s.Sample(x, y, 0), s.Depth), To8(s.Sample(x, y, 1), s.Depth),
                   To8(s.Sample(x, y, 2), s.Depth));
    }
}

void ExpectPixels(const TBitmap& bitmap, const ImageSpec& s) {
    ASSERT_EQ(bitmap.Width(), s.Width);
    ASSERT_EQ(bitmap.Height(), s.Height);
    int bad = 0;
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x) {
            const COLORREF got = bitmap.GetPixel(x, y) & 0xFFFFFF;
            const COLORREF want = Expected(s, x, y);
            if (got != want && ++bad <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << got << " want "
                              << want;
        }
    EXPECT_EQ(bad, 0);
}

int ErrorIdOf(const Bytes& file) {
    try {
        DecodePng(file.data(), file.size());
    } catch (const EPNGImageException& e) {
        return e.Id();
    } catch (...) {
        return -1;
    }
    return 0;
}

struct FormatCase {
    int ColorType;
    int Depth;
    TPixelFormat Format;
};

class PngFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Every legal colour type and bit depth, at an odd size so that packed rows
// end inside a byte and every Adam7 pass is partly filled; interlaced and
// not, with the filter changing from row to row.
TEST_P(PngFormatTest, DecodesEveryPixelInterlacedOrNot) {
    const FormatCase fc = GetParam();
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
        ImageSpec s;
        s.Width = 13;
        s.Height = 11;
        s.Depth = fc.Depth;
        s.ColorType = fc.ColorType;
        s.Interlaced = interlaced;
        s.Filter = [](int row) { return row % 5; };
        const int depth = fc.Depth;
        s.Sample = [depth](int x, int y, int c) { return Pattern(x, y, c, depth); };
        const Bytes extra = fc.ColorType == 3 ? PaletteOf(1 << fc.Depth) : Bytes{};
        const Bytes file = BuildPng(s, extra);
        const PngDecodeResult r = DecodePng(file.data(), file.size());
        ASSERT_TRUE(r.Bitmap);
        EXPECT_EQ(r.Bitmap->PixelFormat(), fc.Format);
        ExpectPixels(*r.Bitmap, s);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllLegalFormats, PngFormatTest,
    ::testing::Values(FormatCase{0, 1, pf1bit}, FormatCase{0, 2, pf4bit}, FormatCase{0, 4, pf4bit},
                      FormatCase{0, 8, pf8bit}, FormatCase{0, 16, pf8bit}, FormatCase{2, 8, pf24bit},
                      FormatCase{2, 16, pf24bit}, FormatCase{3, 1, pf1bit}, FormatCase{3, 2, pf4bit},
                      FormatCase{3, 4, pf4bit}, FormatCase{3, 8, pf8bit}, FormatCase{4, 8, pf8bit},
                      FormatCase{4, 16, pf8bit}, FormatCase{6, 8, pf24bit}, FormatCase{6, 16, pf24bit}),
    [](const auto& info) {
        return "type" + std::to_string(info.param.ColorType) + "_depth" + std::to_string(info.param.Depth);
    });

// Each filter alone, on formats whose pixel is 1, 2, 3, 4, 6 and 8 bytes
// wide, so that the left distance of every colour type is exercised.
TEST(PngFilterTest, EachFilterOnEveryPixelWidth) {
    const FormatCase formats[] = {{0, 8, pf8bit},   {0, 16, pf8bit},  {2, 8, pf24bit}, {4, 16, pf8bit},
                                  {2, 16, pf24bit}, {6, 16, pf24bit}, {0, 4, pf4bit}};
    for (const FormatCase& fc : formats)
        for (int filter = 0; filter <= 4; ++filter) {
            SCOPED_TRACE("type " + std::to_string(fc.ColorType) + " depth " + std::to_string(fc.Depth) +
                         " filter " + std::to_string(filter));
            ImageSpec s;
            s.Width = 9;
            s.Height = 6;
            s.Depth = fc.Depth;
            s.ColorType = fc.ColorType;
            s.Filter = [filter](int) { return filter; };
            const int depth = fc.Depth;
            s.Sample = [depth](int x, int y, int c) { return Pattern(x, y, c, depth); };
            const Bytes file = BuildPng(s);
            ExpectPixels(*DecodePng(file.data(), file.size()).Bitmap, s);
        }
}

// 16-bit grey filtered with Sub: the left byte is two bytes back, and each
// pixel shows its high byte.
TEST(PngFilterTest, SixteenBitGreySubUsesTwoByteDistance) {
    ImageSpec s;
    s.Width = 4;
    s.Height = 1;
    s.Depth = 16;
    s.Filter = [](int) { return 1; };
    const uint32_t values[] = {0x1234, 0x80FF, 0xFF01, 0x0001};
    s.Sample = [&](int x, int, int) { return values[x]; };
    const Bytes file = BuildPng(s);
    const auto bitmap = DecodePngBuffer(file.data(), file.size());
    const uint8_t want[] = {0x12, 0x80, 0xFF, 0x00};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetRValue(bitmap->GetPixel(x, 0)), want[x]) << x;
}

TEST(PngFilterTest, PaethPredictor) {
    EXPECT_EQ(PredictPaeth(10, 20, 10), 20); // p = 20: above is exact
    EXPECT_EQ(PredictPaeth(20, 10, 10), 20); // p = 20: left is exact
    EXPECT_EQ(PredictPaeth(10, 10, 30), 10); // ties go to left first
    EXPECT_EQ(PredictPaeth(50, 60, 55), 55); // p = 55: upper left is exact
    EXPECT_EQ(PredictPaeth(255, 0, 255), 0); // no wrap in the estimate
}

TEST(PngFilterTest, UnknownFilterTypeRaises) {
    ImageSpec s;
    s.Width = 3;
    s.Height = 3;
    s.Filter = [](int row) { return row == 2 ? 5 : 0; };
    EXPECT_EQ(ErrorIdOf(BuildPng(s)), PNGUnknownFilterType);
}

// A 3 x 3 Adam7 image has no pass 2 (no column 4) and no pass 3 (no row
// 4): its data holds only passes 1, 4, 5, 6 and 7, one byte per pixel.
TEST(PngInterlaceTest, ThreeByThreeSkipsEmptyPasses) {
    // Pass rows as (filter byte, pixels...): pass 1 (0,0); pass 4 (2,0);
    // pass 5 (0,2), (2,2); pass 6 (1,0), (1,2); pass 7 rows 1: (0,1) (1,1) (2,1).
    const Bytes raw = {0, 11, 0, 12, 0, 21, 22, 0, 31, 0, 32, 0, 41, 42, 43};
    const Bytes file = PngWithData(IhdrData(3, 3, 8, 0, 1), {}, Compress(raw));
    const auto bitmap = DecodePngBuffer(file.data(), file.size());
    const uint8_t want[3][3] = {{11, 31, 12}, {41, 42, 43}, {21, 32, 22}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap->Image().GetIndex(x, y), want[y][x]) << x << "," << y;
}

// The first row of every pass has no row above: Up adds zero, even when
// the previous pass ended with other bytes in the buffer.
TEST(PngInterlaceTest, FirstRowOfPassSeesZeroPriorRow) {
    ImageSpec s;
    s.Width = 8;
    s.Height = 8;
    s.Interlaced = true;
    s.Filter = [](int) { return 2; };
    s.Sample = [](int x, int y, int) { return static_cast<uint32_t>(200 - x * 10 - y * 3); };
    const Bytes file = BuildPng(s);
    ExpectPixels(*DecodePngBuffer(file.data(), file.size()), s);
}

// Interlaced and plain files of the same pixels give the same bitmap, for
// every size up to 17 (all partial Adam7 blocks).
TEST(PngInterlaceTest, EqualsNonInterlacedAtEverySmallSize) {
    for (int w = 1; w <= 17; w += 2)
        for (int h = 1; h <= 17; h += 3)
            for (int depth : {1, 2, 8}) {
                ImageSpec s;
                s.Width = w;
                s.Height = h;
                s.Depth = depth;
                s.ColorType = 3;
                s.Sample = [depth](int x, int y, int) { return Pattern(x, y, 0, depth); };
                const Bytes plte = PaletteOf(1 << depth);
                const Bytes plain = BuildPng(s, plte);
                s.Interlaced = true;
                const Bytes adam7 = BuildPng(s, plte);
                const auto a = DecodePngBuffer(plain.data(), plain.size());
                const auto b = DecodePngBuffer(adam7.data(), adam7.size());
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(a->Image().GetIndex(x, y), b->Image().GetIndex(x, y))
                            << w << "x" << h << " depth " << depth << " at " << x << "," << y;
            }
}

TEST(PngInterlaceTest, UnknownInterlaceMethodRaises) {
    const Bytes file = PngWithData(IhdrData(2, 2, 8, 0, 2), {}, Compress(Bytes(6, 0)));
    EXPECT_EQ(ErrorIdOf(file), PNGUnknownInterlace);
}

// Pairs of colour type and bit depth that PNG does not allow.
TEST(PngHeaderTest, IllegalFormatsRaiseUnknownColorType) {
    const std::pair<int, int> cases[] = {{1, 8}, {5, 8}, {7, 8},  {0, 3}, {0, 0}, {0, 32},
                                         {2, 4}, {2, 1}, {3, 16}, {4, 4}, {6, 2}, {4, 1}};
    for (auto [type, depth] : cases) {
        const Bytes file = PngWithData(IhdrData(4, 4, depth, type), PaletteOf(2), Compress(Bytes(100, 0)));
        EXPECT_EQ(ErrorIdOf(file), PNGUnknownColorType) << "type " << type << " depth " << depth;
    }
}

TEST(PngHeaderTest, PaletteImageWithoutPaletteRaises) {
    ImageSpec s;
    s.ColorType = 3;
    s.Width = 2;
    EXPECT_EQ(ErrorIdOf(BuildPng(s)), PNGMissingPalette);
}

// A 2-bit palette image is stored as 0, 5, 10, 15 in a 4-bit bitmap whose
// table repeats entries 0-3.
TEST(PngPaletteTest, TwoBitIndicesAreStoredTimesFive) {
    ImageSpec s;
    s.Width = 4;
    s.Depth = 2;
    s.ColorType = 3;
    s.Sample = [](int x, int, int) { return static_cast<uint32_t>(x); };
    const Bytes file = BuildPng(s, PaletteOf(4));
    const auto bitmap = DecodePngBuffer(file.data(), file.size());
    ASSERT_EQ(bitmap->PixelFormat(), pf4bit);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap->Image().GetIndex(x, 0), static_cast<uint32_t>(5 * x));
    ExpectPixels(*bitmap, s);
}

// Indices the PLTE does not cover show black, whatever the bitmap's table
// would otherwise hold there.
TEST(PngPaletteTest, IndicesBeyondThePaletteShowBlack) {
    ImageSpec s;
    s.Width = 6;
    s.ColorType = 3;
    s.Sample = [](int x, int, int) { return static_cast<uint32_t>(x * 40); }; // 0, 40, ..., 200
    const Bytes file = BuildPng(s, PaletteOf(41));
    const auto bitmap = DecodePngBuffer(file.data(), file.size());
    const uint32_t c40 = PaletteColor(40);
    EXPECT_EQ(
        bitmap->GetPixel(1, 0) & 0xFFFFFF,
        RGB(static_cast<uint8_t>(c40 >> 16), static_cast<uint8_t>(c40 >> 8), static_cast<uint8_t>(c40)));
    for (int x = 2; x < 6; ++x) EXPECT_EQ(bitmap->GetPixel(x, 0) & 0xFFFFFF, 0u) << x;
}

// Alpha is dropped: a fully transparent pixel shows the colour it stores.
TEST(PngAlphaTest, AlphaIsIgnored) {
    for (int type : {4, 6}) {
        ImageSpec s;
        s.Width = 2;
        s.ColorType = type;
        s.Sample = [type](int x, int, int c) -> uint32_t {
            if (c == (type == 4 ? 1 : 3)) return 0; // alpha 0 everywhere
            return static_cast<uint32_t>(100 + 50 * x + 20 * c);
        };
        const Bytes file = BuildPng(s);
        ExpectPixels(*DecodePngBuffer(file.data(), file.size()), s);
    }
}

TEST(PngGreyTest, OneBitGreyIsBlackAndWhite) {
    ImageSpec s;
    s.Width = 10;
    s.Depth = 1;
    s.Sample = [](int x, int, int) { return static_cast<uint32_t>(x & 1); };
    const Bytes file = BuildPng(s);
    const auto bitmap = DecodePngBuffer(file.data(), file.size());
    ASSERT_EQ(bitmap->PixelFormat(), pf1bit);
    ASSERT_EQ(bitmap->Colors().size(), 2u);
    EXPECT_EQ(bitmap->Colors()[0], (TPaletteEntry{0, 0, 0, bitmap->Colors()[0].peFlags}));
    EXPECT_EQ(bitmap->Colors()[1], (TPaletteEntry{255, 255, 255, bitmap->Colors()[1].peFlags}));
}

// Image data that ends early: what arrived is shown, everything after it is
// zero (black for these grey pixels).
TEST(PngTruncationTest, MissingRowsAndPartOfARowStayZero) {
    // 4 x 4 grey, every pixel 200; the data stops after row 1 and two
    // pixels of row 2 (a complete zlib stream that is simply too short).
    Bytes raw;
    for (int y = 0; y < 2; ++y) raw.insert(raw.end(), {0, 200, 200, 200, 200});
    raw.insert(raw.end(), {1, 200, 0}); // Sub: the second pixel repeats the first
    const Bytes file = PngWithData(IhdrData(4, 4, 8, 0), {}, Compress(raw));
    const auto bitmap = DecodePngBuffer(file.data(), file.size());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t want = (y < 2 || (y == 2 && x < 2)) ? 200 : 0;
            EXPECT_EQ(bitmap->Image().GetIndex(x, y), want) << x << "," << y;
        }
}

TEST(PngTruncationTest, InterlacedDataEndingInAPassKeepsEarlierPasses) {
    // 8 x 8, pass 1 gives (0,0) = 99; the data ends there.
    const Bytes file = PngWithData(IhdrData(8, 8, 8, 0, 1), {}, Compress({0, 99}));
    const auto bitmap = DecodePngBuffer(file.data(), file.size());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(bitmap->Image().GetIndex(x, y), (x == 0 && y == 0) ? 99u : 0u);
}

// Data that ends exactly where a row ends: the rows never sent stay zero,
// never a copy of an earlier row left in the row buffers.
TEST(PngTruncationTest, DataEndingAtARowBoundaryLeavesLaterRowsZero) {
    struct Case {
        const char* Name;
        int Depth, ColorType, Interlace, RowsSent;
    };
    const Case cases[] = {
        {"grey 8, two rows", 8, 0, 0, 2},   {"grey 8, three rows", 8, 0, 0, 3},
        {"grey 4, two rows", 4, 0, 0, 2},   {"grey 2, two rows", 2, 0, 0, 2},
        {"grey 16, two rows", 16, 0, 0, 2}, {"rgb 8, two rows", 8, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ImageSpec s;
        s.Width = 4;
        s.Height = 6;
        s.Depth = c.Depth;
        s.ColorType = c.ColorType;
        // Every sent sample non-zero, so a stale copy would show.
        s.Sample = [&](int, int y, int) { return static_cast<uint32_t>(y + 1) << (c.Depth == 16 ? 8 : 0); };
        Bytes raw = RawImageData(s);
        const size_t rowBytes = raw.size() / 6;
        raw.resize(rowBytes * static_cast<size_t>(c.RowsSent));
        const Bytes file = PngWithData(IhdrData(4, 6, c.Depth, c.ColorType), {}, Compress(raw));
        const auto bitmap = DecodePngBuffer(file.data(), file.size());
        for (int y = c.RowsSent; y < 6; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap->GetPixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
        EXPECT_NE(bitmap->GetPixel(0, 0) & 0xFFFFFF, 0u);
    }
}

TEST(PngTruncationTest, InterlacedDataEndingAtARowBoundaryLeavesLaterRowsZero) {
    // 8 x 8 grey, Adam7: passes 1 to 5 are whole, then the data ends after
    // the first two of pass 6's four rows (y = 0 and 2; y = 4 and 6 unsent).
    const Bytes raw = {0,  11, 0,  22, 0,  33, 33, 0,  44, 44, 0,  44, 44, 0,  55, 55, 55,
                       55, 0,  55, 55, 55, 55, 0,  66, 66, 66, 66, 0,  77, 77, 77, 77};
    const Bytes file = PngWithData(IhdrData(8, 8, 8, 0, 1), {}, Compress(raw));
    const auto bitmap = DecodePngBuffer(file.data(), file.size());
    for (int x = 1; x < 8; x += 2) {
        EXPECT_EQ(bitmap->Image().GetIndex(x, 0), 66u) << x;
        EXPECT_EQ(bitmap->Image().GetIndex(x, 2), 77u) << x;
        EXPECT_EQ(bitmap->Image().GetIndex(x, 4), 0u) << x;
        EXPECT_EQ(bitmap->Image().GetIndex(x, 6), 0u) << x;
    }
    // Pass 7 (the odd rows) never arrived.
    for (int y = 1; y < 8; y += 2)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(bitmap->Image().GetIndex(x, y), 0u) << x << "," << y;
}

TEST(PngTruncationTest, CompressedDataCutAnywhereIsSafe) {
    ImageSpec s;
    s.Width = 20;
    s.Height = 20;
    s.ColorType = 6;
    s.Sample = [](int x, int y, int c) { return Pattern(x, y, c, 8); };
    const Bytes compressed = Compress(RawImageData(s));
    for (size_t cut = 0; cut < compressed.size(); cut += 7) {
        const Bytes part(compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(cut));
        const Bytes file = PngWithData(IhdrData(20, 20, 8, 6), {}, part);
        try {
            const auto bitmap = DecodePngBuffer(file.data(), file.size());
            ASSERT_EQ(bitmap->Width(), 20);
            // Every sample is either the one written or zero (not yet arrived).
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) {
                    const COLORREF got = bitmap->GetPixel(x, y), want = Expected(s, x, y);
                    for (int shift : {0, 8, 16}) {
                        const uint32_t g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
                        ASSERT_TRUE(g == w || g == 0) << "cut " << cut << " at " << x << "," << y;
                    }
                }
        } catch (const EPNGImageException&) {
        }
    }
}

TEST(PngTruncationTest, DamagedCompressedDataRaises) {
    ImageSpec s;
    s.Width = 8;
    s.Height = 8;
    Bytes compressed = Compress(RawImageData(s));
    compressed[0] = 0x12; // not a zlib header
    const Bytes file = PngWithData(IhdrData(8, 8, 8, 0), {}, compressed);
    EXPECT_THROW(DecodePngBuffer(file.data(), file.size()), EPNGImageException);
}

// ExpandPackedPixels spreads 2-bit samples into 4-bit slots scaled by 5,
// and with a column mask fills only the columns of one pass.
TEST(PngPackedTest, ExpandPackedPixelsScalesAndHonoursTheMask) {
    const uint8_t source[] = {0x1B}; // samples 0, 1, 2, 3
    uint8_t scan[2] = {0, 0};
    ExpandPackedPixels(source, scan, 4, 2, 0xFF, 4);
    EXPECT_EQ(scan[0], 0x05);
    EXPECT_EQ(scan[1], 0xAF);

    uint8_t mono[1] = {0xFF};
    const uint8_t bits[] = {0x40};                 // samples 0, 1
    ExpandPackedPixels(bits, mono, 1, 1, 0x88, 8); // columns 0 and 4
    EXPECT_EQ(mono[0], 0x7F);                      // column 0 cleared, column 4 set, others kept
}

} // namespace
} // namespace orvane
