// The PNG chunk stream: signature, CRCs, the chunk registry, joined image
// data, header, palette, gamma and transparency chunks, and the bounds on
// everything a file claims.
#include <gtest/gtest.h>

#include <cmath>

#include "images/png_image.h"
#include "platform/base/numeric.h"
#include "platform/base/streams.h"
#include "png_test_encoder.h"

namespace orvane {
namespace {

using namespace pngtest;

// A 4 x 2 grey image, every pixel at value v.
Bytes GreyData(uint8_t v = 100, int w = 4, int h = 2) {
    Bytes raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with its filter byte, and 0 (None) means the samples that follow are
        // stored as they are. The default 4 x 2 gives two rows of 1 + 4 = 5 bytes, so 10 bytes
        // before compression.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) raw.push_back(v);
    }
    return Compress(raw);
}

// The extra bytes must be complete chunks with their own length and CRC. They land between IHDR
// and IDAT, so a test can add a chunk and leave the rest of the file valid.
Bytes GreyFile(const Bytes& extra = {}, uint8_t v = 100) {
    return PngWithData(IhdrData(4, 2, 8, 0), extra, GreyData(v));
}

// Turns the outcome of a decode into a number: the id of a PNG error, 0 when decoding succeeds,
// and -1 for an exception of another type, such as EReadError. A check for 0 therefore rules out
// stream errors as well as PNG errors.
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

PngDecodeResult Decode(const Bytes& file) { return DecodePng(file.data(), file.size()); }

Bytes PaletteOf4() { return PaletteChunk({0x102030, 0x405060, 0x708090, 0xA0B0C0}); }

// Goes through TPNGImage, not DecodePng directly, so that tests can look at the chunk list the
// image keeps after loading. An exception from the load is not caught here and fails the calling
// test.
std::unique_ptr<TPNGImage> Load(const Bytes& file) {
    auto image = std::make_unique<TPNGImage>();
    image->LoadFromBuffer(file.data(), file.size());
    return image;
}

TEST(PngErrorTest, MessageCarriesTheFormattedText) {
    try {
        RaisePNGError(PNGInvalidPalette);
        // Reached only when nothing was thrown. FAIL() records the failure and returns from the
        // test.
        FAIL();
    } catch (const EPNGImageException& e) {
        EXPECT_EQ(e.Id(), PNGInvalidPalette);
        EXPECT_EQ(e.Message(), "Portable Network Graphics format handler error\r\n\r\n"
                               "The current image being loaded has an invalid palette!");
    }
}

TEST(PngSignatureTest, AnyChangedByteIsRefused) {
    for (size_t i = 0; i < 8; ++i) {
        // The file is built afresh for each i, so exactly one signature byte is wrong at a time.
        // The XOR flips the lowest bit, which changes the byte whatever its value.
        Bytes file = GreyFile();
        file[i] ^= 0x01;
        EXPECT_EQ(ErrorIdOf(file), PNGInvalidHeader) << "byte " << i;
    }
    // The same file without damage decodes, so the refusals above come from the flipped bit alone.
    EXPECT_EQ(ErrorIdOf(GreyFile()), 0);
}

TEST(PngSignatureTest, ShortStreamIsAReadError) {
    // These three bytes are a correct start of the signature. The stream runs out before all eight
    // can be compared, so the error is a failed read and not PNGInvalidHeader.
    const Bytes file = {0x89, 0x50, 0x4E};
    EXPECT_THROW(DecodePng(file.data(), file.size()), EReadError);
}

TEST(PngCrcTest, MatchesTheStandardCrc) {
    const std::string data = "123456789";
    // CRC-32 over "IEND" alone, and a known value over type + data.
    EXPECT_EQ(ChunkCrc(ctIEND, nullptr, 0), 0xAE426082u);
    // The chunk CRC covers the four type letters and then the data, but not the length field.
    // Passing the first result into the second crc32 call continues the sum, as if all 13 bytes
    // had been given at once.
    uLong want = crc32(0, reinterpret_cast<const Bytef*>("tEXt"), 4);
    want = crc32(want, reinterpret_cast<const Bytef*>(data.data()), 9);
    EXPECT_EQ(ChunkCrc(cttEXt, reinterpret_cast<const uint8_t*>(data.data()), 9), want);
}

TEST(PngCrcTest, WrongCrcIsRefusedForCriticalAndAncillaryChunks) {
    // The damaged chunk is the header, an ancillary text, an unknown
    // ancillary chunk, or the image data.
    const Bytes damagedHeader = Join(
        {Signature(), Chunk("IHDR", IhdrData(4, 2, 8, 0), 1), Chunk("IDAT", GreyData()), Chunk("IEND", {})});
    EXPECT_EQ(ErrorIdOf(damagedHeader), PNGInvalidCRC);
    EXPECT_EQ(ErrorIdOf(GreyFile(Chunk("tEXt", {'a', 0, 'b'}, 0x100))), PNGInvalidCRC);
    // A chunk of unknown type is otherwise kept without being interpreted, yet its CRC must still
    // match.
    EXPECT_EQ(ErrorIdOf(GreyFile(Chunk("abCD", {1, 2, 3}, 0x80000000u))), PNGInvalidCRC);
    const Bytes damagedData = Join(
        {Signature(), Chunk("IHDR", IhdrData(4, 2, 8, 0)), Chunk("IDAT", GreyData(), 7), Chunk("IEND", {})});
    EXPECT_EQ(ErrorIdOf(damagedData), PNGInvalidCRC);
}

TEST(PngRegistryTest, RegistryHoldsTheChunkClassesInOrder) {
    const TChunkClasses& registry = ChunkClassRegistry();
    // A lower bound, so that further classes may be registered after these seven. The check on the
    // count also keeps the GetEntry calls in the loop within range.
    ASSERT_GE(registry.Count(), 7);
    const TChunkType types[] = {ctIEND, ctIHDR, ctgAMA, ctIDAT, ctPLTE, cttEXt, cttRNS};
    const TChunkClass classes[] = {&TChunkIEND::Class, &TChunkIHDR::Class, &TChunkGAMA::Class,
                                   &TChunkIDAT::Class, &TChunkPLTE::Class, &TChunkTEXT::Class,
                                   &TChunkTRNS::Class};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(registry.GetEntry(i).Type, types[i]);
        EXPECT_EQ(registry.GetEntry(i).Class, classes[i]);
    }
    // A type with no registered class gives -1 and no exception. Chunks of such a type can still
    // be loaded, as plain TChunk objects.
    EXPECT_EQ(registry.IndexOfType(ChunkTypeCode("tIME")), -1);
    try {
        // Count() is the first index past the end, so this tests the exact upper bound.
        registry.GetEntry(registry.Count());
        FAIL();
    } catch (const EPNGImageException& e) {
        EXPECT_EQ(e.Id(), PNGClassIndexOutOfRange);
    }
}

// The case of a letter carries the property. A capital first letter means critical (IHDR against
// tRNS), and a small fourth letter means safe to copy (tEXt against gAMA).
TEST(PngRegistryTest, ChunkKindsFromTheLetters) {
    EXPECT_TRUE(IsCriticalChunk(ctIHDR));
    EXPECT_FALSE(IsCriticalChunk(cttRNS));
    EXPECT_TRUE(IsSafeToCopyChunk(cttEXt));
    EXPECT_FALSE(IsSafeToCopyChunk(ctgAMA));
    EXPECT_EQ(ChunkTypeName(ChunkTypeCode("abCD")), "abCD");
}

TEST(PngChunkListTest, UnknownCriticalChunkIsRefusedUnknownAncillaryKept) {
    // The capital A marks the chunk as critical. A decoder that does not know such a chunk cannot
    // show the image correctly, so the load stops instead of skipping it.
    EXPECT_EQ(ErrorIdOf(GreyFile(Chunk("ABCD", {1, 2}))), PNGUnknownCriticalChunk);
    // tIME is a standard chunk but has no class in the registry, so it is treated like the
    // invented abCD. Both become base TChunk objects that keep their place in the file.
    const auto image = Load(GreyFile(Join({Chunk("abCD", {1, 2}), Chunk("tIME", Bytes(7, 1))})));
    const TChunkList& chunks = image->Chunks();
    ASSERT_EQ(chunks.Count(), 5); // IHDR abCD tIME IDAT IEND
    EXPECT_EQ(chunks.Item(1).TypeCode(), ChunkTypeCode("abCD"));
    EXPECT_EQ(chunks.Item(1).ClassType(), &TChunk::Class);
    EXPECT_EQ(chunks.Item(2).ClassType(), &TChunk::Class);
    EXPECT_EQ(chunks.Item(1).Data(), (Bytes{1, 2}));
    EXPECT_EQ(image->Width(), 4);
}

TEST(PngChunkListTest, ImageDataChunksAreJoinedIntoTheFirst) {
    // Enough incompressible pixels for more than 300 bytes of data.
    Bytes raw;
    // A fixed seed gives the same pixels on each run. The unsigned arithmetic wraps by definition,
    // and the shift takes bits 16 to 23 of each new state as the sample.
    uint32_t seed = 12345;
    for (int y = 0; y < 16; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 32; ++x)
            raw.push_back(static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16));
    }
    const Bytes data = Compress(raw);
    // Must hold before the split below, which steps 200 bytes into the data and needs something
    // left over for the third piece.
    ASSERT_GT(data.size(), 300u);
    // The cuts ignore the structure of the zlib stream, so no piece after the first can be
    // decompressed alone. Decoding works only if the three are joined in file order.
    const Bytes a(data.begin(), data.begin() + 100), b(data.begin() + 100, data.begin() + 200),
        c(data.begin() + 200, data.end());
    const Bytes file = Join({Signature(), Chunk("IHDR", IhdrData(32, 16, 8, 0)), Chunk("IDAT", a),
                             Chunk("IDAT", b), Chunk("IDAT", c), Chunk("IEND", {})});
    const auto image = Load(file);
    const TChunkList& chunks = image->Chunks();
    // IHDR, the joined IDAT and IEND remain. The second and third IDAT do not stay in the list as
    // chunks of their own.
    ASSERT_EQ(chunks.Count(), 3);
    EXPECT_EQ(chunks.Item(1).ClassType(), &TChunkIDAT::Class);
    EXPECT_EQ(chunks.Item(1).Data(), data);
    // The last row depends on the end of the stream, which came in the third chunk. Each raw row
    // is 1 + 32 = 33 bytes, so row 15 starts at 495 and its samples at 496, after the filter byte.
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(image->Image().GetIndex(x, 15), raw[15 * 33 + 1 + static_cast<size_t>(x)]);
}

TEST(PngChunkListTest, HeaderAndDataMustBePresentInOrder) {
    const Bytes noData = Join({Signature(), Chunk("IHDR", IhdrData(4, 2, 8, 0)), Chunk("IEND", {})});
    EXPECT_EQ(ErrorIdOf(noData), PNGMissingIDAT);
    const Bytes dataFirst = Join(
        {Signature(), Chunk("IDAT", GreyData()), Chunk("IHDR", IhdrData(4, 2, 8, 0)), Chunk("IEND", {})});
    EXPECT_EQ(ErrorIdOf(dataFirst), PNGIHDRNotFirst);
    // A stream that stops right after the signature ends at a chunk boundary, so it is no read
    // error. What is reported is the header that never came.
    EXPECT_EQ(ErrorIdOf(Signature()), PNGIHDRNotFirst);
}

TEST(PngChunkListTest, FileEndingWithoutIendAtAChunkBoundaryIsAccepted) {
    Bytes file = GreyFile();
    // An empty chunk is 4 bytes of length, 4 of type and 4 of CRC, which makes the 12 bytes of
    // IEND.
    file.resize(file.size() - 12); // drop IEND
    EXPECT_EQ(ErrorIdOf(file), 0);
    // The two bytes lost belong to the CRC at the end of IDAT. The compressed data is still whole,
    // but a chunk that cannot be read to its end is an error.
    file.resize(file.size() - 2); // now inside the IDAT chunk
    EXPECT_THROW(DecodePng(file.data(), file.size()), EReadError);
}

TEST(PngChunkListTest, DataAfterIendIsNotRead) {
    // Three bytes are too few even for a length field, so an attempt to read another chunk would
    // fail and ErrorIdOf would not return 0.
    Bytes file = Join({GreyFile(), Bytes{0xFF, 0xFF, 0xFF}});
    EXPECT_EQ(ErrorIdOf(file), 0);
}

// Lengths from the file are checked before they size anything.
TEST(PngBoundsTest, ChunkLengthsOverTwoToThe31OrPastTheDataAreRefused) {
    // The first two lengths exceed the PNG limit of 2^31 - 1. The third is exactly that limit and
    // the last is an ordinary size, but only two data bytes follow the type, so both run past the
    // end of the file.
    for (uint32_t length : {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 1000u}) {
        Bytes chunk;
        PutBE32(chunk, length);
        chunk.insert(chunk.end(), {'t', 'E', 'X', 't', 'a', 'b'});
        const Bytes file = Join({Signature(), Chunk("IHDR", IhdrData(4, 2, 8, 0)), chunk});
        // Accepts an exception of any type, because the two kinds of bad length need not raise the
        // same one.
        EXPECT_ANY_THROW(DecodePng(file.data(), file.size())) << length;
    }
}

TEST(PngBoundsTest, HeaderSizeIsCheckedAgainstThePixelCap) {
    // 100000 x 100000 with a few bytes of data: refused before any pixel
    // store is made.
    const Bytes file = PngWithData(IhdrData(100000, 100000, 8, 6), {}, GreyData());
    EXPECT_THROW(DecodePng(file.data(), file.size()), EOutOfResources);
    // This width is the largest PNG allows, so the header field itself is in range and the refusal
    // is about resources. At 8 bytes per pixel the single row would need nearly 16 GiB, a size
    // that does not fit in 32 bits.
    const Bytes wide = PngWithData(IhdrData(0x7FFFFFFF, 1, 16, 6), {}, GreyData());
    EXPECT_THROW(DecodePng(wide.data(), wide.size()), EOutOfResources);
}

TEST(PngBoundsTest, ZeroOrHugeHeaderSizesAreRefused) {
    // Each side is tried at zero and above 2^31 - 1. Read as signed 32-bit numbers, 0x80000000 and
    // 0xFFFFFFFF would be negative sizes. These headers count as no valid header, hence the same
    // id as a missing IHDR.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0, 2}, {4, 0}, {0x80000000u, 1}, {1, 0xFFFFFFFFu}}) {
        const Bytes file = PngWithData(IhdrData(w, h, 8, 0), {}, GreyData());
        EXPECT_EQ(ErrorIdOf(file), PNGIHDRNotFirst) << w << "x" << h;
    }
}

TEST(PngHeaderTest, ShortHeaderIsAnError) {
    Bytes header = IhdrData(4, 2, 8, 0);
    // A full header is 13 bytes, and the one cut off is the interlace method. The chunk is framed
    // after the cut, so its length field and CRC agree with the 12 bytes and only the size is
    // wrong.
    header.resize(12);
    const Bytes file =
        Join({Signature(), Chunk("IHDR", header), Chunk("IDAT", GreyData()), Chunk("IEND", {})});
    // Refused as the header it cannot be, not later as a format guessed
    // from missing bytes.
    EXPECT_EQ(ErrorIdOf(file), PNGIHDRNotFirst);
}

TEST(PngHeaderTest, AccessorsReadAndWriteTheHeaderBytes) {
    TPNGImage image;
    // A new image already has a header chunk at index 0, which is what makes this cast valid.
    auto& header = static_cast<TChunkIHDR&>(image.Chunks().Item(0));
    EXPECT_EQ(header.BitDepth(), 2);
    EXPECT_EQ(header.ColorType(), 3);
    header.SetHeaderWidth(7);
    header.SetHeaderHeight(3);
    EXPECT_EQ(image.Width(), 7);
    EXPECT_EQ(image.Height(), 3);
    // The width is stored in the first four bytes with the high byte first, so a 7 ends up in byte
    // 3.
    EXPECT_EQ(header.Data()[3], 7);
    // The index counts the single-byte fields after width and height: 0 is the bit depth and 4,
    // the last one, the interlace method.
    header.SetHeaderByte(4, 1);
    EXPECT_EQ(header.InterlaceMethod(), 1);
    header.SetHeaderByte(5, 9); // no such byte: nothing written
    EXPECT_EQ(header.HeaderByte(5), 0);
    EXPECT_EQ(header.HeaderByte(-1), 0);
}

TEST(PngPaletteChunkTest, LengthNotAMultipleOfThreeOrOver256EntriesIsRefused) {
    auto paletteFile = [](const Bytes& plte) {
        return PngWithData(IhdrData(4, 2, 8, 3), Chunk("PLTE", plte), GreyData(1));
    };
    // 10 bytes leave a partial entry. 771 is a multiple of three but makes 257 entries, one too
    // many, and 768 makes exactly 256, the largest palette accepted.
    EXPECT_EQ(ErrorIdOf(paletteFile(Bytes(10, 0))), PNGInvalidPalette);
    EXPECT_EQ(ErrorIdOf(paletteFile(Bytes(771, 0))), PNGInvalidPalette);
    EXPECT_EQ(ErrorIdOf(paletteFile(Bytes(768, 0))), 0);
}

// 2-bit palette images keep 0, 5, 10, 15: the 16-entry table repeats the
// four entries; a shorter palette leaves the missing entries black.
TEST(PngPaletteChunkTest, TwoBitPaletteIsWidenedToSixteen) {
    // 0x1B is 00 01 10 11 in binary, so the four pixels have indices 0, 1, 2 and 3. The leading 0
    // is the filter byte.
    const Bytes raw = {0, 0x1B};
    const Bytes four = PngWithData(IhdrData(4, 1, 2, 3),
                                   PaletteChunk({0x102030, 0x405060, 0x708090, 0xA0B0C0}), Compress(raw));
    const auto image = Load(four);
    ASSERT_EQ(image->Colors().size(), 16u);
    // An index v is stored as 5v, and 5v % 4 equals v for v from 0 to 3 (5 gives 1, 10 gives 2, 15
    // gives 3). A table that repeats every four entries therefore shows the right colour for each
    // stored value.
    for (size_t k = 0; k < 16; ++k) EXPECT_EQ(image->Colors()[k], image->Colors()[k % 4]) << k;
    EXPECT_EQ(image->Colors()[1].peRed, 0x40);

    const auto three =
        Load(PngWithData(IhdrData(4, 1, 2, 3), PaletteChunk({0x102030, 0x405060, 0x708090}), Compress(raw)));
    // These are the positions with k % 4 == 3, the copies of the entry the three-colour palette
    // does not have.
    for (size_t k : {3u, 7u, 11u, 15u}) {
        EXPECT_EQ(three->Colors()[k].peRed, 0) << k;
        EXPECT_EQ(three->Colors()[k].peGreen, 0) << k;
        EXPECT_EQ(three->Colors()[k].peBlue, 0) << k;
    }
    EXPECT_EQ(three->GetPixel(3, 0) & 0xFFFFFF, 0u);
}

// --- gamma -------------------------------------------------------------------

uint8_t GammaOf(uint32_t value, int i) {
    // The chunk stores gamma times 100000, and 2.2 stands for the display. For value 100000 the
    // exponent is 1 / 2.2, so sample 100 becomes 167. A value of 0 would divide by zero, so this
    // helper is not used for that case.
    return static_cast<uint8_t>(Round(std::pow(i / 255.0, 1.0 / (value / 100000.0 * 2.2)) * 255.0));
}

TEST(PngGammaTest, TablesFollowTheFileGamma) {
    // 45455 times 2.2 is almost exactly 1 and leaves samples nearly unchanged. 25000 gives an
    // exponent above 1 and darkens, while 100000 and 250000 give one below 1 and brighten.
    for (uint32_t value : {45455u, 100000u, 25000u, 250000u}) {
        const auto image = Load(GreyFile(GammaChunk(value)));
        const int g = image->Chunks().IndexOfClass(&TChunkGAMA::Class);
        ASSERT_GE(g, 0);
        const auto& gamma = static_cast<const TChunkGAMA&>(image->Chunks().Item(g));
        EXPECT_EQ(gamma.GammaValue(), value);
        for (int i = 0; i < 256; i += 15)
            EXPECT_EQ(gamma.Forward()[static_cast<size_t>(i)], GammaOf(value, i));
        // The inverse maps each display value back to the last file value
        // that gave it.
        for (int i = 0; i < 256; ++i) {
            const uint8_t f = gamma.Forward()[static_cast<size_t>(i)];
            // True for the last i of a run that shares one output. With 25000 the samples 0 to 8
            // all become 0 and 9 becomes 1, so Inverse()[0] must be 8. Testing i == 255 first
            // keeps the lookup of i + 1 inside the table. Outputs that no sample produces are not
            // checked.
            if (i == 255 || gamma.Forward()[static_cast<size_t>(i + 1)] != f) {
                EXPECT_EQ(gamma.Inverse()[f], i);
            }
        }
    }
}

TEST(PngGammaTest, GreyAndRgbPixelsGoThroughGamma) {
    const auto grey = Load(GreyFile(GammaChunk(100000), 100));
    EXPECT_EQ(GetRValue(grey->GetPixel(0, 0)), GammaOf(100000, 100));

    // One RGB pixel with three different samples, so that a swap of channels would show as well as
    // missing gamma.
    const Bytes raw = {0, 10, 100, 200};
    const auto rgb = Load(PngWithData(IhdrData(1, 1, 8, 2), GammaChunk(100000), Compress(raw)));
    const COLORREF c = rgb->GetPixel(0, 0);
    EXPECT_EQ(GetRValue(c), GammaOf(100000, 10));
    EXPECT_EQ(GetGValue(c), GammaOf(100000, 100));
    EXPECT_EQ(GetBValue(c), GammaOf(100000, 200));

    // In a palette image the samples are indices, so gamma must change the palette colours and
    // leave the indices alone.
    const auto palette = Load(
        PngWithData(IhdrData(4, 2, 8, 3), Join({GammaChunk(100000), PaletteChunk({0x804020})}), GreyData(0)));
    EXPECT_EQ(palette->Colors()[0].peRed, GammaOf(100000, 0x80));
    EXPECT_EQ(palette->Colors()[0].peBlue, GammaOf(100000, 0x20));
}

// gAMA 0 describes no gamma, and a gAMA after the image data describes
// nothing: both leave the samples as they are.
TEST(PngGammaTest, ZeroGammaAndGammaAfterTheDataAreIgnored) {
    EXPECT_EQ(GetRValue(Load(GreyFile(GammaChunk(0), 100))->GetPixel(0, 0)), 100);
    // With gamma applied, 100 would become 167. The chunk is valid and correctly framed, so only
    // its place after IDAT makes it have no effect.
    const Bytes late = Join({Signature(), Chunk("IHDR", IhdrData(4, 2, 8, 0)), Chunk("IDAT", GreyData(100)),
                             GammaChunk(100000), Chunk("IEND", {})});
    EXPECT_EQ(GetRValue(Load(late)->GetPixel(0, 0)), 100);
}

TEST(PngGammaTest, ShortGammaChunkIsAnError) {
    // The gamma value needs four bytes and only three are given. The check accepts any exception,
    // since ErrorIdOf gives -1 for those that are not PNG errors.
    EXPECT_NE(ErrorIdOf(GreyFile(Chunk("gAMA", {0, 1, 0x86}))), 0);
}

// --- transparency -------------------------------------------------------------

TEST(PngTransparencyTest, RgbTransparentColourFromTheTrnsChunk) {
    const Bytes raw = {0, 255, 128, 0, 1, 2, 3};
    // tRNS holds three 16-bit samples, high byte first, even for 8-bit images. There the value
    // sits in the low byte, so 0x00FF, 0x0080, 0x0000 means 255, 128, 0. The tIME chunk before it
    // must not disturb the lookup.
    const auto image = Load(
        PngWithData(IhdrData(2, 1, 8, 2),
                    Join({Chunk("tIME", Bytes(7, 0)), Chunk("tRNS", {0x00, 0xFF, 0x00, 0x80, 0x00, 0x00})}),
                    Compress(raw)));
    EXPECT_TRUE(image->Transparent());
    EXPECT_EQ(image->TransparentMode(), tmFixed);
    EXPECT_EQ(image->TransparentColor(), static_cast<TColor>(RGB(255, 128, 0)));

    // 16-bit samples: the high byte, as the pixels keep it.
    const Bytes raw16 = {0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    const auto deep = Load(PngWithData(IhdrData(1, 1, 16, 2),
                                       Chunk("tRNS", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}), Compress(raw16)));
    EXPECT_EQ(deep->TransparentColor(), static_cast<TColor>(RGB(0x12, 0x56, 0x9A)));
    EXPECT_EQ(deep->GetPixel(0, 0) & 0xFFFFFF, RGB(0x12, 0x56, 0x9A));
}

// The transparent colour is matched against the pixels as stored, so it
// goes through gamma like them: the mask finds the pixel.
TEST(PngTransparencyTest, RgbTransparentColourFollowsGamma) {
    // The first pixel equals the tRNS colour and the second does not. Gamma turns 100 into 167 in
    // the stored pixel, so a colour left at its file value would match nothing.
    const Bytes raw = {0, 10, 100, 200, 1, 2, 3};
    const PngDecodeResult r = Decode(
        PngWithData(IhdrData(2, 1, 8, 2), Join({GammaChunk(100000), Chunk("tRNS", {0, 10, 0, 100, 0, 200})}),
                    Compress(raw)));
    ASSERT_TRUE(r.Bitmap->Transparent());
    EXPECT_EQ(static_cast<COLORREF>(r.Bitmap->TransparentColor()), r.Bitmap->GetPixel(0, 0) & 0xFFFFFF);
    const TBitmap& mask = r.Bitmap->Mask();
    // In the mask 1 marks a transparent pixel and 0 an opaque one.
    EXPECT_EQ(mask.Image().GetIndex(0, 0), 1u);
    EXPECT_EQ(mask.Image().GetIndex(1, 0), 0u);
}

TEST(PngTransparencyTest, ShortRgbTrnsOrOtherColourTypesGiveNoTransparentColour) {
    const Bytes raw = {0, 1, 2, 3};
    // Four bytes hold only two of the three samples, so no colour can be formed. The chunk is
    // ignored and the image still loads.
    EXPECT_FALSE(
        Load(PngWithData(IhdrData(1, 1, 8, 2), Chunk("tRNS", {0, 1, 0, 2}), Compress(raw)))->Transparent());
    EXPECT_FALSE(Load(GreyFile(Chunk("tRNS", {0, 100})))->Transparent());
    // Asking a grey image for its RGB transparent colour is an error.
    const auto grey = Load(GreyFile(Chunk("tRNS", {0, 100})));
    const int t = grey->Chunks().IndexOfClass(&TChunkTRNS::Class);
    ASSERT_GE(t, 0);
    try {
        // Loading a grey file does not raise this error, because the image opens normally with its
        // tRNS chunk kept in the list. It comes only from asking that chunk for an RGB colour.
        ReadTransparentColor(grey->Chunks().Item(t));
        FAIL();
    } catch (const EPNGImageException& e) {
        EXPECT_EQ(e.Id(), PNGCannotTransparent);
    }
}

// Palette transparency is reported by pixel value, and the mask is made
// from the values: an opaque entry with the transparent entry's colour
// stays opaque.
TEST(PngTransparencyTest, PaletteMaskIsMadeByIndexNotByColour) {
    const Bytes raw = {0, 0, 1, 2, 3};
    const Bytes file =
        PngWithData(IhdrData(4, 1, 8, 3),
                    Join({PaletteChunk({0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF}),
                          Chunk("tRNS", {255, 128, 0, 0, 0})}), // 5 alphas: the last has no entry
                    Compress(raw));
    const PngDecodeResult r = DecodePng(file.data(), file.size());
    // Only alpha 0 counts as transparent, so entry 1 with alpha 128 is not listed. The fifth alpha
    // is 0 too, but value 4 has no palette entry and is left out.
    EXPECT_EQ(r.TransparentPixelValues, (std::vector<uint8_t>{2, 3}));
    const auto mask = MakePixelValueMask(*r.Bitmap, r.TransparentPixelValues);
    ASSERT_TRUE(mask);
    // Pixels 0 and 2 are both red, yet only pixel 2 is masked. Matching by colour would have
    // masked both.
    const uint32_t want[] = {0, 0, 1, 1};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(mask->Image().GetIndex(x, 0), want[x]) << x;
}

TEST(PngTransparencyTest, TwoBitPaletteTransparencyUsesStoredValues) {
    const Bytes raw = {0, 0x1B};
    const Bytes file =
        PngWithData(IhdrData(4, 1, 2, 3), Join({PaletteOf4(), Chunk("tRNS", {255, 0})}), Compress(raw));
    const PngDecodeResult r = DecodePng(file.data(), file.size());
    // Index 1 has alpha 0 and is stored as 1 * 5 = 5, which is the value the mask must look for.
    // Entries 2 and 3 are beyond the end of tRNS and count as opaque.
    EXPECT_EQ(r.TransparentPixelValues, (std::vector<uint8_t>{5}));
    const auto mask = MakePixelValueMask(*r.Bitmap, r.TransparentPixelValues);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(mask->Image().GetIndex(x, 0), x == 1 ? 1u : 0u) << x;
}

TEST(PngTransparencyTest, NoMaskForDirectColourBitmaps) {
    TBitmap rgb(2, 2, pf24bit);
    // A 24-bit bitmap stores colours and not indices, so there are no pixel values to compare. The
    // result is null, as it is for an empty bitmap, and callers must check for it.
    EXPECT_EQ(MakePixelValueMask(rgb, {0}), nullptr);
    EXPECT_EQ(MakePixelValueMask(TBitmap(), {0}), nullptr);
}

// --- the chunk list ----------------------------------------------------------

TEST(PngChunkListTest, ListOperationsCheckTheirArguments) {
    TPNGImage image;
    TChunkList& list = image.Chunks();
    ASSERT_EQ(list.Count(), 3); // IHDR IDAT IEND after a reset
    EXPECT_EQ(list.Item(0).ClassType(), &TChunkIHDR::Class);
    EXPECT_EQ(list.Item(1).ClassType(), &TChunkIDAT::Class);
    EXPECT_EQ(list.Item(2).ClassType(), &TChunkIEND::Class);
    TChunk& text = list.AddNew(&TChunkTEXT::Class);
    EXPECT_EQ(text.TypeCode(), cttEXt);
    EXPECT_EQ(text.Index(), 3);
    // The list becomes IHDR, tEXt, IDAT, IEND. The reference from AddNew still names the same
    // chunk after the move, and the calls below rely on that.
    list.MoveChunk(3, 1);
    EXPECT_EQ(list.IndexOf(text), 1);
    EXPECT_EQ(list.IndexOfClass(&TChunkTEXT::Class), 1);

    TPNGImage other;
    auto expectId = [](int id, auto&& f) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const EPNGImageException& e) {
            EXPECT_EQ(e.Id(), id);
        }
    };
    // The other image's header has the same class and position as this list's own. It is still
    // refused, so membership goes by object identity and not by type.
    expectId(PNGChunkNotInList, [&] { list.RemoveChunk(other.Chunks().Item(0)); });
    // The list has four chunks at this point, so 4 is the first index out of range.
    expectId(PNGChunkIndexOutOfRange, [&] { list.Item(4); });
    expectId(PNGChunkIndexOutOfRange, [&] { list.MoveChunk(-1, 0); });
    list.RemoveChunk(text);
    EXPECT_EQ(list.Count(), 3);
}

TEST(PngImageTest, AssignCopiesChunksAndPixels) {
    const auto source = Load(GreyFile(Join({GammaChunk(100000), Chunk("tIME", Bytes(7, 3))}), 50));
    source->SetFilterSet(pfsUp);
    TPNGImage copy;
    copy.Assign(*source);
    ASSERT_EQ(copy.Chunks().Count(), source->Chunks().Count());
    for (int i = 0; i < copy.Chunks().Count(); ++i) {
        EXPECT_EQ(copy.Chunks().Item(i).ClassType(), source->Chunks().Item(i).ClassType());
        EXPECT_EQ(copy.Chunks().Item(i).Data(), source->Chunks().Item(i).Data());
    }
    // pfsNone was never asked for but is part of the set that is read back.
    EXPECT_EQ(copy.FilterSet(), pfsUp | pfsNone);
    EXPECT_EQ(copy.GetPixel(3, 1), source->GetPixel(3, 1));
    const int g = copy.Chunks().IndexOfClass(&TChunkGAMA::Class);
    // Equal chunk bytes are not enough: the gamma table built from them must be usable in the copy
    // too.
    EXPECT_EQ(static_cast<const TChunkGAMA&>(copy.Chunks().Item(g)).Forward()[100], GammaOf(100000, 100));
}

TEST(PngImageTest, FailedLoadLeavesAnEmptyImage) {
    TPNGImage image;
    // The pointer and the size come from two separate temporaries. Both live until the call ends
    // and hold the same bytes, so the size fits the buffer.
    image.LoadFromBuffer(GreyFile().data(), GreyFile().size());
    ASSERT_EQ(image.Width(), 4);
    Bytes bad = GreyFile();
    bad[0] = 0;
    EXPECT_THROW(image.LoadFromBuffer(bad.data(), bad.size()), EPNGImageException);
    // The image held a 4 x 2 picture before the failed load. That picture is gone afterwards, so a
    // caller cannot count on the old content surviving an error.
    EXPECT_TRUE(image.Empty());
    EXPECT_FALSE(image.Transparent());
}

// An image loaded again takes everything from the new file: a transparent
// colour from an earlier RGB file with tRNS does not stay behind.
TEST(PngImageTest, LoadingAgainForgetsTheEarlierTransparentColour) {
    const Bytes raw = {0, 1, 2, 3, 4, 5, 6};
    // The tRNS colour is 4, 5, 6, the second pixel. Both files have the same pixels, so the chunk
    // is the only difference between the loads.
    const Bytes withTrns =
        PngWithData(IhdrData(2, 1, 8, 2), Chunk("tRNS", {0, 4, 0, 5, 0, 6}), Compress(raw));
    const Bytes plain = PngWithData(IhdrData(2, 1, 8, 2), {}, Compress(raw));
    TPNGImage image;
    image.LoadFromBuffer(withTrns.data(), withTrns.size());
    ASSERT_TRUE(image.Transparent());
    ASSERT_EQ(image.TransparentMode(), tmFixed);
    image.LoadFromBuffer(plain.data(), plain.size());
    EXPECT_FALSE(image.Transparent());
    // The mode must go back as well as the flag. tmFixed left over from the first file would still
    // claim a colour set by the earlier tRNS.
    EXPECT_EQ(image.TransparentMode(), tmAuto);
    EXPECT_FALSE(DecodePng(plain.data(), plain.size()).Bitmap->Transparent());
}

} // namespace
} // namespace orvane
