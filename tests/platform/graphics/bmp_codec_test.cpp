/*
 * Builds BMP files in memory, byte by byte, and checks what the codec makes of them. BmpBuilder
 * writes the header fields as it is told, even when they contradict the data, and the bytes then
 * go to DecodeBmp, DecodeDib or TBitmap::LoadFromStream. Well-formed files are compared as text,
 * through Picture for colours and Indices for table indices, both with the top row first.
 * Malformed files must raise the right exception, leave bitmap and stream as they were, and not
 * cause a large allocation first. The encoder is checked by loading what SaveToStream wrote.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp_codec.h"

#include "allocation_watch.h"

namespace orvane {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as BMP needs, and drops bits above 16, so a negative number cast to
// unsigned comes out as its two's complement.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Overwrites four bytes that are already there, low byte first; the vector must reach at least to
// at + 3.
void Set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Builds a BMP file: file header, an information header of the given size
// (12 core, 40 info, 108 V4, 124 V5), masks, colour table, then the pixels.
struct BmpBuilder {
    // Selects the layout Build writes: 12 gives 16-bit sizes and no further fields, 40 is the
    // plain header, and anything larger is filled with zeros up to this length.
    uint32_t HeaderSize = 40;
    int32_t Width = 1;
    int32_t Height = 1;
    uint16_t Planes = 1;
    uint16_t BitCount = 24;
    uint32_t Compression = 0;
    // Written as it stands and not taken from Table, so a case can claim more entries than it
    // supplies. In the format, 0 stands for the full table of the bit count.
    uint32_t ColorsUsed = 0;
    std::vector<uint32_t> Masks{}; // after a 40-byte header, or inside V4/V5
    std::vector<uint32_t> Table{}; // 0x00RRGGBB
    Bytes Pixels{};
    int64_t OffBitsDelta = 0; // added to the true pixel offset

    // The order matters: the pixel offset is known only once masks and table are written, and the
    // file size only after the pixels, so both are patched in later.
    Bytes Build() const {
        Bytes b{'B', 'M'};
        // File size at byte 2, patched at the end, then the two reserved 16-bit fields at byte 6.
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, 0); // offset, patched below
        Put32(b, HeaderSize);
        if (HeaderSize == 12) {
            // The core header has 16-bit sizes, so a negative height cannot be expressed in it.
            Put16(b, static_cast<uint32_t>(Width));
            Put16(b, static_cast<uint32_t>(Height));
            Put16(b, Planes);
            Put16(b, BitCount);
        } else {
            Put32(b, static_cast<uint32_t>(Width));
            Put32(b, static_cast<uint32_t>(Height));
            Put16(b, Planes);
            Put16(b, BitCount);
            Put32(b, Compression);
            Put32(b, static_cast<uint32_t>(Pixels.size()));
            // Horizontal and vertical resolution in pixels per metre, about 72 dots per inch.
            Put32(b, 2835);
            Put32(b, 2835);
            Put32(b, ColorsUsed);
            Put32(b, 0);
            if (HeaderSize > 40) {
                // V4/V5: masks first, the rest zero.
                for (size_t i = 0; i < 4; ++i) Put32(b, i < Masks.size() ? Masks[i] : 0);
                while (b.size() < 14 + HeaderSize) b.push_back(0);
            } else {
                // These 12 bytes lie between header and table, so they move the pixel offset from
                // 54 to 66 when there is no table.
                for (uint32_t m : Masks) Put32(b, m);
            }
        }
        for (uint32_t c : Table) {
            // Table colours are stored blue, green, red. A core header has three-byte entries; the
            // others add a zero byte.
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
            if (HeaderSize != 12) b.push_back(0);
        }
        // The sum is signed and 64 bits wide so that a negative delta works: with no table or
        // masks, 54 - 30 gives 24, which points into the header.
        Set32(b, 10, static_cast<uint32_t>(static_cast<int64_t>(b.size()) + OffBitsDelta));
        b.insert(b.end(), Pixels.begin(), Pixels.end());
        Set32(b, 2, static_cast<uint32_t>(b.size()));
        return b;
    }
};

// Keeps only the image; exceptions from the decoder pass through to the test.
std::unique_ptr<BitmapObject> Decode(const Bytes& b) { return DecodeBmp(b.data(), b.size()).Image; }

// Pixels as "RRGGBB" words, rows top first separated by '|'.
std::string Picture(const BitmapObject& img) {
    std::string s;
    // Six hex digits and the closing zero need seven bytes.
    char buf[8];
    for (int32_t y = 0; y < img.Height(); ++y) {
        if (y) s += '|';
        for (int32_t x = 0; x < img.Width(); ++x) {
            const COLORREF c = img.GetPixel(x, y);
            std::snprintf(buf, sizeof buf, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
            if (x) s += ' ';
            s += buf;
        }
    }
    return s;
}

// Indices of an indexed image as hex digits.
std::string Indices(const BitmapObject& img) {
    std::string s;
    for (int32_t y = 0; y < img.Height(); ++y) {
        if (y) s += '|';
        // Only the low four bits are shown, so index 200 would print as 8. Cases with larger
        // indices have to check colours instead.
        for (int32_t x = 0; x < img.Width(); ++x) s += "0123456789ABCDEF"[img.GetIndex(x, y) & 15];
    }
    return s;
}

// One well-formed file and what it decodes to. Empty texts are not checked.
struct GoodCase {
    // Also becomes the name of the test, so it may hold only letters, digits and underscores.
    const char* Name;
    BmpBuilder Builder;
    TPixelFormat Format;
    std::string Picture;
    std::string Indices;
};

// The test library finds this by argument type and prints the name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.Name; }

class BmpDecodes : public ::testing::TestWithParam<GoodCase> {};

TEST_P(BmpDecodes, ToThePixelsItDescribes) {
    const GoodCase& c = GetParam();
    auto img = Decode(c.Builder.Build());
    // Must be an ASSERT, as the lines below dereference the image.
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->PixelFormat(), c.Format);
    if (!c.Picture.empty()) {
        EXPECT_EQ(Picture(*img), c.Picture);
    }
    if (!c.Indices.empty()) {
        EXPECT_EQ(Indices(*img), c.Indices);
    }
}

// Pixel bytes run from the bottom row up unless the height is negative, with each uncompressed row
// padded to four bytes, while the expected texts start at the top. In the 4-4-4 case the second
// pixel is 0x0087: red 0, green 8, blue 7, and multiplying by 17 gives 00, 88 and 77. In the
// clipped RLE case a run of 200 fills just the two pixels of the bottom row, the far delta leaves
// the picture, and the run after it draws nothing, hence 00|33.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpDecodes,
    ::testing::Values(
        // Bottom row first: blue, green; then the top row: red, white.
        GoodCase{"TwentyFourBitBottomUpRows",
                 {.Width = 2,
                  .Height = 2,
                  .Pixels = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
                 pf24bit,
                 "FF0000 FFFFFF|0000FF 00FF00",
                 ""},
        GoodCase{"NegativeHeightMeansTopDown",
                 {.Width = 1, .Height = -2, .Pixels = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}}, // red, then blue
                 pf24bit,
                 "FF0000|0000FF",
                 ""},
        GoodCase{"CoreHeaderWithThreeByteTable",
                 {.HeaderSize = 12,
                  .Width = 3,
                  .BitCount = 1,
                  .Table = {0x102030, 0xA0B0C0},
                  .Pixels = {0xA0, 0, 0, 0}}, // 1 0 1
                 pf1bit,
                 "A0B0C0 102030 A0B0C0",
                 ""},
        GoodCase{"Os2SecondVersionHeader",
                 {.HeaderSize = 64,
                  .Width = 2,
                  .BitCount = 8,
                  .Table = {0x000000, 0x445566},
                  .Pixels = {1, 1, 0, 0}},
                 pf8bit,
                 "445566 445566",
                 ""},
        // Index 5 is past the two-entry table: black.
        GoodCase{"FourBitTableIsPadded",
                 {.Width = 3,
                  .BitCount = 4,
                  .ColorsUsed = 2,
                  .Table = {0x000000, 0x00FF00},
                  .Pixels = {0x10, 0x50, 0, 0}},
                 pf4bit,
                 "00FF00 000000 000000",
                 "105"},
        GoodCase{"EightBitIndexFarIntoTheTable",
                 {.Width = 2,
                  .BitCount = 8,
                  .Table =
                      [] {
                          // The table has all 256 entries, and 200 is above 127: read as a signed
                          // byte it would be -56 and miss the entry.
                          std::vector<uint32_t> t(256, 0);
                          t[200] = 0x123456;
                          return t;
                      }(),
                  .Pixels = {200, 0, 0, 0}},
                 pf8bit,
                 "123456 000000",
                 ""},
        // ColorsUsed claims 16 entries but only two fit before the pixels.
        GoodCase{"ColourTableNeverReadPastThePixelOffset",
                 {.Width = 2,
                  .BitCount = 4,
                  .ColorsUsed = 16,
                  .Table = {0xFF0000, 0x0000FF},
                  .Pixels = {0x01, 0, 0, 0}},
                 pf4bit,
                 "FF0000 0000FF",
                 ""},
        GoodCase{"SixteenBitsWithoutMasksAreFiveFiveFive",
                 {.Width = 2, .BitCount = 16, .Pixels = {0x00, 0x7C, 0x1F, 0x00}},
                 pf15bit,
                 "FF0000 0000FF",
                 ""},
        GoodCase{"FiveSixFiveMasks",
                 {.Width = 2,
                  .BitCount = 16,
                  .Compression = 3,
                  .Masks = {0xF800, 0x07E0, 0x001F},
                  .Pixels = {0xE0, 0x07, 0x00, 0xF8}},
                 pf16bit,
                 "00FF00 FF0000",
                 ""},
        GoodCase{"FiveFiveFiveGivenAsMasks",
                 {.Width = 1,
                  .BitCount = 16,
                  .Compression = 3,
                  .Masks = {0x7C00, 0x03E0, 0x001F},
                  .Pixels = {0xE0, 0x03, 0, 0}},
                 pf15bit,
                 "00FF00",
                 ""},
        // 4-4-4 in 16 bits: scaled to eight bits a channel.
        GoodCase{"OtherMasksAreScaledToEightBits",
                 {.Width = 2,
                  .BitCount = 16,
                  .Compression = 3,
                  .Masks = {0x0F00, 0x00F0, 0x000F},
                  .Pixels = {0x00, 0x0F, 0x87, 0x00}},
                 pf24bit,
                 "FF0000 008877",
                 ""},
        // Red in the low byte; the alpha byte is dropped.
        GoodCase{"ThirtyTwoBitMasksAfterAnInfoHeader",
                 {.Width = 2,
                  .BitCount = 32,
                  .Compression = 3,
                  .Masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
                  .Pixels = {0x11, 0x22, 0x33, 0x80, 0xFF, 0, 0, 0xFF}},
                 pf32bit,
                 "112233 FF0000",
                 ""},
        GoodCase{"ThirtyTwoBitMasksInsideAV4Header",
                 {.HeaderSize = 108,
                  .Width = 2,
                  .BitCount = 32,
                  .Compression = 3,
                  .Masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
                  .Pixels = {0x11, 0x22, 0x33, 0x80, 0xFF, 0, 0, 0xFF}},
                 pf32bit,
                 "112233 FF0000",
                 ""},
        GoodCase{"ThirtyTwoBitMasksInsideAV5Header",
                 {.HeaderSize = 124,
                  .Width = 2,
                  .BitCount = 32,
                  .Compression = 3,
                  .Masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
                  .Pixels = {0x11, 0x22, 0x33, 0x80, 0xFF, 0, 0, 0xFF}},
                 pf32bit,
                 "112233 FF0000",
                 ""},
        GoodCase{"ThirtyTwoBitsWithoutMasksInAV5Header",
                 {.HeaderSize = 124, .BitCount = 32, .Pixels = {0x33, 0x22, 0x11, 0xFF}},
                 pf32bit,
                 "112233",
                 ""},
        GoodCase{"Rle8RunsAbsoluteDeltaAndEndOfLine",
                 {.Width = 4,
                  .Height = 3,
                  .BitCount = 8,
                  .Compression = 1,
                  .Table = {0x000000, 0x110000, 0x220000, 0x330000, 0x440000},
                  .Pixels =
                      {
                          3, 1,             // bottom row: 1 1 1
                          0, 0,             // end of line
                          0, 3, 2, 3, 4, 0, // absolute: 2 3 4 (padded)
                          0, 2, 1, 1,       // delta: right 1, up 1 -> top row, x = 4
                          0, 0,             // end of line (past the top row)
                          0, 1,             // end of bitmap
                      }},
                 pf8bit,
                 "",
                 "0000|2340|1110"},
        GoodCase{"Rle4NibblesAndDelta",
                 {.Width = 5,
                  .Height = 2,
                  .BitCount = 4,
                  .Compression = 2,
                  .Table = std::vector<uint32_t>(16, 0),
                  .Pixels =
                      {
                          5,
                          0x12, // bottom row: 1 2 1 2 1
                          0,
                          0,
                          0,
                          2,
                          1,
                          0, // delta right 1
                          0,
                          3,
                          0xAB,
                          0xC0, // absolute A B C
                          0,
                          1,
                      }},
                 pf4bit,
                 "",
                 "0ABC0|12121"},
        // A long run, a far delta, a run outside; no end of bitmap.
        GoodCase{"RleRunsPastTheEdgeAreClippedAndMissingEndIsTolerated",
                 {.Width = 2,
                  .Height = 2,
                  .BitCount = 8,
                  .Compression = 1,
                  .Table = std::vector<uint32_t>(4, 0),
                  .Pixels = {200, 3, 0, 2, 250, 250, 9, 1}},
                 pf8bit,
                 "",
                 "00|33"},
        // The last row lacks its one pad byte.
        GoodCase{"MissingPaddingOfTheLastRowIsAccepted",
                 {.Width = 1, .Height = 2, .Pixels = {0, 0, 0xFF, 0, 0xFF, 0, 0}},
                 pf24bit,
                 "0000FF|FF0000",
                 ""}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.Name); });

TEST(BmpDecode, IndexedTablesAreFullLength) {
    const Bytes four = BmpBuilder{
        .Width = 3,
        .BitCount = 4,
        .ColorsUsed = 2,
        .Table = {0x000000, 0x00FF00},
        .Pixels = {0x10, 0x50, 0,
                   0}}.Build();
    // The file holds two entries, yet the image gets 16, so the index 5 in its pixels still has an
    // entry to look up.
    EXPECT_EQ(Decode(four)->Colors().size(), 16u);
    std::vector<uint32_t> table(256, 0);
    const Bytes eight =
        BmpBuilder{.Width = 2, .BitCount = 8, .Table = table, .Pixels = {200, 0, 0, 0}}.Build();
    // Read through GetIndex, since Indices would cut 200 down to four bits.
    EXPECT_EQ(Decode(eight)->GetIndex(0, 0), 200u);
}

TEST(BmpDecode, ThirtyTwoBitsKeepNoAlphaByte) {
    const Bytes file = BmpBuilder{
        .Width = 2,
        .BitCount = 32,
        .Compression = 3,
        .Masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
        .Pixels = {0x11, 0x22, 0x33, 0x80, 0xFF, 0, 0,
                   0xFF}}.Build();
    // The first pixel's fourth byte is 0x80 and no mask covers it. It must not show up in the top
    // byte of the stored word.
    EXPECT_EQ(Decode(file)->Row32(0)[0] >> 24, 0u);
}

TEST(BmpDecode, BytesUsedEndsAtThePixels) {
    BmpBuilder b;
    b.Pixels = {1, 2, 3, 0};
    Bytes file = b.Build();
    const size_t length = file.size();
    file.push_back(0xEE);
    // 14 + 40 + 4 = 58 bytes belong to the bitmap; the added 0xEE must not be counted.
    EXPECT_EQ(DecodeBmp(file.data(), file.size()).BytesUsed, length);
}

struct BadCase {
    const char* Name;
    BmpBuilder Builder;
};

// Starts from a valid file, so that the refusal comes from what the change alters. The parameter
// is a plain function pointer, so the lambdas passed in cannot capture anything.
BmpBuilder With(void (*change)(BmpBuilder&)) {
    BmpBuilder b;
    b.Width = 2;
    b.Height = 2;
    // Two rows of two 24-bit pixels: 6 bytes each, padded to 8, make 16.
    b.Pixels.assign(16, 0);
    change(b);
    return b;
}

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.Name; }

class BmpLyingHeader : public ::testing::TestWithParam<BadCase> {};

// Sends the same bytes down two paths: the decoder alone, then a load into a bitmap that already
// has content, to see that a failure changes nothing.
TEST_P(BmpLyingHeader, RaisesInvalidGraphic) {
    const Bytes file = GetParam().Builder.Build();
    EXPECT_THROW(DecodeBmp(file.data(), file.size()), EInvalidGraphic);
    // The size 3 x 3 differs from the 2 x 2 the builder starts with, so a half-finished load would
    // show in the width.
    TBitmap bmp(3, 3, pf24bit);
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), static_cast<int64_t>(file.size()));
    // Writing leaves the position at the end, so the stream is rewound before loading.
    stream.SetPosition(0);
    EXPECT_THROW(bmp.LoadFromStream(stream), EInvalidGraphic);
    EXPECT_EQ(bmp.Width(), 3) << "a failed load leaves the bitmap as it was";
    EXPECT_EQ(stream.Position(), 0) << "and the stream where it was";
}

// Negative heights are legal, but INT32_MIN has no positive counterpart in 32 bits and must be
// refused before it is negated. A height of 1000000 would need 8 bytes for each row, 8 MB in all,
// while the file holds 16 bytes of pixels.
INSTANTIATE_TEST_SUITE_P(
    Headers, BmpLyingHeader,
    ::testing::Values(BadCase{"ZeroWidth", With([](BmpBuilder& b) { b.Width = 0; })},
                      BadCase{"NegativeWidth", With([](BmpBuilder& b) { b.Width = -2; })},
                      BadCase{"ZeroHeight", With([](BmpBuilder& b) { b.Height = 0; })},
                      BadCase{"MinHeight", With([](BmpBuilder& b) { b.Height = INT32_MIN; })},
                      BadCase{"TwoPlanes", With([](BmpBuilder& b) { b.Planes = 2; })},
                      BadCase{"BitCountSeven", With([](BmpBuilder& b) { b.BitCount = 7; })},
                      BadCase{"BitCountZero", With([](BmpBuilder& b) { b.BitCount = 0; })},
                      BadCase{"UnknownHeaderSize", With([](BmpBuilder& b) { b.HeaderSize = 200; })},
                      // Compression 3 is Huffman coding in the OS/2 header: not read.
                      BadCase{"Os2HuffmanCoding", With([](BmpBuilder& b) {
                                  // The header size changes what Compression means: with a 40-byte
                                  // header the value 3 announces colour masks.
                                  b.HeaderSize = 64;
                                  b.BitCount = 8;
                                  b.Compression = 3;
                                  b.Table = {0x000000, 0x445566};
                              })},
                      BadCase{"HeaderPastTheFile", With([](BmpBuilder& b) {
                                  // Build fills the header up to its 124 bytes, so the file ends
                                  // at byte 138 with none of the 16 pixel bytes that 2 x 2 needs.
                                  b.HeaderSize = 124;
                                  b.Pixels.clear();
                              })},
                      BadCase{"TruncatedPixels", With([](BmpBuilder& b) { b.Pixels.resize(8); })},
                      BadCase{"HugeHeightFewBytes", With([](BmpBuilder& b) { b.Height = 1000000; })},
                      BadCase{"OffsetPastTheEnd", With([](BmpBuilder& b) { b.OffBitsDelta = 1000; })},
                      BadCase{"OffsetInsideTheHeader", With([](BmpBuilder& b) { b.OffBitsDelta = -30; })},
                      BadCase{"JpegCompression", With([](BmpBuilder& b) { b.Compression = 4; })},
                      BadCase{"Rle8WithFourBits", With([](BmpBuilder& b) {
                                  // RLE8 goes with 8 bits per pixel and RLE4 with 4; the two cases
                                  // here swap them.
                                  b.Compression = 1;
                                  b.BitCount = 4;
                              })},
                      BadCase{"Rle4WithEightBits", With([](BmpBuilder& b) {
                                  b.Compression = 2;
                                  b.BitCount = 8;
                              })},
                      BadCase{"TopDownRle", With([](BmpBuilder& b) {
                                  // Run-length data has to run from the bottom up, so it cannot be
                                  // combined with a negative height.
                                  b.Compression = 1;
                                  b.BitCount = 8;
                                  b.Height = -2;
                              })},
                      BadCase{"RleAbsolutePastTheData", With([](BmpBuilder& b) {
                                  b.Compression = 1;
                                  b.BitCount = 8;
                                  // The pair 0, 9 announces nine literal indices, but only two
                                  // bytes follow.
                                  b.Pixels = {0, 9, 1, 2};
                              })},
                      BadCase{"BitfieldsWith24Bits", With([](BmpBuilder& b) {
                                  b.Compression = 3;
                                  // The masks are contiguous and separate, so the bit count of 24
                                  // is the only thing wrong with them.
                                  b.Masks = {1, 2, 4};
                              })},
                      BadCase{"BitfieldsMissingMasks", With([](BmpBuilder& b) {
                                  // Masks are announced, but the file stops at byte 54, right
                                  // behind the header, where they should begin.
                                  b.Compression = 3;
                                  b.BitCount = 16;
                                  b.Pixels.clear();
                                  b.OffBitsDelta = 0;
                              })},
                      BadCase{"NonContiguousMask", With([](BmpBuilder& b) {
                                  b.Compression = 3;
                                  b.BitCount = 16;
                                  // 0xF0F0 has a gap between its two groups of bits, while none of
                                  // the three masks overlap.
                                  b.Masks = {0xF0F0, 0x0F00, 0x000F};
                              })},
                      BadCase{"OverlappingMasks", With([](BmpBuilder& b) {
                                  b.Compression = 3;
                                  b.BitCount = 16;
                                  // Each mask is contiguous by itself, but the first two share the
                                  // bits 0x0F00.
                                  b.Masks = {0xFF00, 0x0FF0, 0x000F};
                              })},
                      BadCase{"MaskWiderThanPixel", With([](BmpBuilder& b) {
                                  b.Compression = 3;
                                  b.BitCount = 16;
                                  // 0xF0000 covers bits 16 to 19, which a 16-bit pixel does not
                                  // have.
                                  b.Masks = {0xF0000, 0xF0, 0xF};
                              })}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.Name); });

// Three ways to fail early: a wrong signature, a right signature with the header cut off, and no
// data at all, where the length must be checked before the pointer is read.
TEST(BmpDecode, ShortOrForeignDataRaises) {
    const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_THROW(DecodeBmp(gif, sizeof gif), EInvalidGraphic);
    const uint8_t tiny[] = {'B', 'M', 0};
    EXPECT_THROW(DecodeBmp(tiny, sizeof tiny), EInvalidGraphic);
    EXPECT_THROW(DecodeBmp(nullptr, 0), EInvalidGraphic);
}

TEST(BmpDecode, SizeOverTheCapRaisesOutOfResources) {
    BmpBuilder b;
    // 900 million pixels. The stream 0, 1 is a complete RLE picture, so a lack of data is no
    // reason to refuse it, and the cap has to answer with its own exception type.
    b.Width = 30000;
    b.Height = 30000;
    b.BitCount = 8;
    b.Compression = 1;
    b.Pixels = {0, 1};
    const Bytes file = b.Build();
    EXPECT_THROW(DecodeBmp(file.data(), file.size()), EOutOfResources);
}

TEST(BmpDecode, PixelsTheFileCannotHoldAreRefusedBeforeTheImageIsMade) {
    // 58 bytes that declare 8000 x 8000 pixels of 24 bits (192 MB).
    const Bytes file = BmpBuilder{.Width = 8000, .Height = 8000, .Pixels = {0, 0, 0, 0}}.Build();
    // 14 bytes of file header, 40 of information header and 4 of pixels.
    ASSERT_EQ(file.size(), 58u);
    // The same size in RLE8, broken off inside its first absolute run.
    const Bytes rle = BmpBuilder{
        .Width = 8000,
        .Height = 8000,
        .BitCount = 8,
        .Compression = 1,
        .Table = {0x000000, 0xFFFFFF},
        .Pixels = {5, 1, 0, 9, 1,
                   2}}.Build();
    for (const Bytes* bytes : {&file, &rle}) {
        // Made anew in each round, so that one file's allocations do not count for the other.
        test::AllocationWatch watch;
        EXPECT_THROW(DecodeBmp(bytes->data(), bytes->size()), EInvalidGraphic);
        // 64 KB leaves room for the colour table and the exception text, yet is far below the 64
        // MB that even the 8-bit image would take.
        EXPECT_LT(watch.Largest(), size_t{1} << 16) << "allocated before the data was checked";
    }
    // Through the DIB entry too.
    const size_t off = file[10] | (file[11] << 8);
    // The DIB entry takes header and pixels as two separate ranges and no file header, so the
    // first range starts at byte 14 and is 40 bytes long.
    test::AllocationWatch watch;
    EXPECT_THROW(DecodeDib(file.data() + 14, off - 14, file.data() + off, file.size() - off),
                 EInvalidGraphic);
    EXPECT_LT(watch.Largest(), size_t{1} << 16);
    // A short RLE stream that holds together still makes its image: what it
    // leaves out stays index 0.
    const Bytes sparse = BmpBuilder{
        .Width = 300,
        .Height = 200,
        .BitCount = 8,
        .Compression = 1,
        .Table = {0, 0x00FF00},
        .Pixels = {2, 1, 0,
                   1}}.Build();
    auto img = Decode(sparse);
    ASSERT_NE(img, nullptr);
    // The run 2, 1 sets the first two pixels of the bottom row, y = 199, to index 1, and the
    // stream ends there. Pixel 2 of that row and the top row are therefore never written.
    EXPECT_EQ(img->GetIndex(1, 199), 1u);
    EXPECT_EQ(img->GetIndex(2, 199), 0u);
    EXPECT_EQ(img->GetIndex(0, 0), 0u);
}

// A width of 5 leaves padding in every format under 32 bits, for example 15 bytes padded to 16 in
// pf24bit, so a mistake in row size would shift the later rows.
TEST(BmpEncode, EveryFormatRoundTrips) {
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfDevice}) {
        TBitmap a(5, 3, f);
        a.SetPixel(0, 0, RGB(255, 255, 255));
        a.SetPixel(4, 2, RGB(255, 0, 0));
        a.SetPixel(2, 1, RGB(0, 0, 255));
        TMemoryStream stream;
        a.SaveToStream(stream);
        stream.SetPosition(0);
        TBitmap b;
        b.LoadFromStream(stream);
        // The load must use up all that was written, neither stopping short nor reading on.
        EXPECT_EQ(stream.Position(), stream.Size());
        // The file has no mark for the device format, so such a bitmap comes back as pf32bit.
        const TPixelFormat expected = f == pfDevice ? pf32bit : f;
        EXPECT_EQ(b.PixelFormat(), expected) << int(f);
        // Compares with what the source holds, not with the colours passed to SetPixel, as formats
        // with few colours have already rounded those.
        EXPECT_EQ(Picture(b.Image()), Picture(a.Image())) << int(f);
        if (a.Image().Indexed()) {
            // Equal pictures do not prove equal tables: entries that no pixel uses would go
            // unnoticed.
            EXPECT_EQ(b.Colors(), a.Colors());
        }
    }
}

TEST(BmpLoad, StreamWithTrailingBytesAndForeignData) {
    BmpBuilder b;
    b.Pixels = {1, 2, 3, 0};
    Bytes file = b.Build();
    const int64_t length = static_cast<int64_t>(file.size());
    TMemoryStream stream;
    // With two bytes in front, the pixel offset in the file must be counted from where the load
    // starts, not from the start of the stream.
    stream.WriteBuffer("xx", 2);
    stream.WriteBuffer(file.data(), length);
    stream.WriteBuffer("tail", 4);
    stream.SetPosition(2);
    TBitmap bmp;
    bmp.LoadFromStream(stream);
    // The file stores blue first, so the bytes 1, 2, 3 read as red 3, green 2, blue 1.
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(3, 2, 1));
    EXPECT_EQ(stream.Position(), 2 + length) << "left just past the bitmap";
    stream.SetPosition(0);
    // From position 0 the first two bytes are "xx" and not "BM", and the failed load must put the
    // position back.
    EXPECT_THROW(bmp.LoadFromStream(stream), EInvalidGraphic);
    EXPECT_EQ(stream.Position(), 0);
}

TEST(BmpEncode, EmptyBitmapWritesNothing) {
    TBitmap empty;
    TMemoryStream stream;
    empty.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), 0);
    // An empty bitmap does not survive a round trip: nothing is written, and loading from no data
    // raises.
    EXPECT_THROW(empty.LoadFromStream(stream), EInvalidGraphic);
}

TEST(BmpDecode, DibWithoutFileHeader) {
    BmpBuilder b;
    b.Width = 2;
    b.BitCount = 8;
    b.Table = {0x000000, 0xABCDEF};
    b.Pixels = {1, 0, 0, 0};
    const Bytes file = b.Build();
    // The offset is 14 + 40 + 8 = 62, so the first range below is 48 bytes: the header and its two
    // table entries. Two bytes of the field are enough for a number this small.
    const size_t off = file[10] | (file[11] << 8);
    auto img = DecodeDib(file.data() + 14, off - 14, file.data() + off, file.size() - off);
    EXPECT_EQ(Picture(*img), "ABCDEF 000000");
    // The row needs two index bytes, so one byte is too few even if the padding is forgiven.
    EXPECT_THROW(DecodeDib(file.data() + 14, off - 14, file.data() + off, 1), EInvalidGraphic);
}

} // namespace
} // namespace orvane
