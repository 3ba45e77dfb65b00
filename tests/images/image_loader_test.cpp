// Image loading: kind detection, the palette-PNG transparency probe, the
// BMP/PNG/JPEG routes with their transparency codes and masks, JPEG
// decoding, and the adaptation to the display's depth.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <jpeglib.h>

#include "core/display_palette.h"
#include "core/engine_basics.h"
#include "images/image_loader.h"
#include "images/jpeg_image.h"
#include "platform/graphics/raster_context.h"
#include "png_test_encoder.h"

namespace orvane {
namespace {

using namespace pngtest;

// Rewound after writing, so the reader starts at the first byte. An empty list gives an empty
// stream rather than a null one.
std::unique_ptr<TMemoryStream> StreamOf(const Bytes& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

// What one load produced. Code is the value the loader left behind, which may differ from the one
// asked for.
struct Loaded {
    std::unique_ptr<TBitmap> Bitmap;
    std::unique_ptr<TBitmap> Mask;
    TransparencyCode Code;
};

// The code goes in as a request and comes back as the loader's answer, so a test can compare the
// two. The mask starts as null.
Loaded LoadBytes(const Bytes& bytes, TransparencyCode code) {
    Loaded l;
    l.Code = code;
    auto stream = StreamOf(bytes);
    l.Bitmap = LoadImageStream(stream.get(), l.Code, l.Mask);
    return l;
}

// An 8 x 8 JPEG (RGB or grey) of one flat colour, made with libjpeg.
Bytes MakeJpeg(bool grey, uint8_t r, uint8_t g, uint8_t b, int size = 8) {
    jpeg_compress_struct cinfo;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, which is acceptable for an
    // encoder fed with fixed input.
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // With a null pointer and size 0, jpeg_mem_dest allocates the buffer itself and hands it to
    // the caller, hence the free() below.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(size);
    cinfo.image_height = static_cast<JDIMENSION>(size);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Derives its settings from in_color_space, so that field has to be set first. Quality comes
    // afterwards, as the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row serves for the whole image, since its lines are alike. A grey image takes its level
    // from r and ignores g and b.
    std::vector<JSAMPLE> row(static_cast<size_t>(size) * (grey ? 1 : 3));
    for (size_t x = 0; x < static_cast<size_t>(size); ++x) {
        if (grey) {
            row[x] = r;
        } else {
            row[3 * x] = r;
            row[3 * x + 1] = g;
            row[3 * x + 2] = b;
        }
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied before the buffer is freed; the size is final only after jpeg_finish_compress.
    Bytes bytes(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    free(out);
    return bytes;
}

// JPEG is lossy, so colours are compared channel by channel. A difference equal to the tolerance
// still passes.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

// A 4 x 1 palette PNG with the given PLTE colours, tRNS alphas and indices.
Bytes PalettePng(const std::vector<uint32_t>& plte, const Bytes& alphas, const Bytes& indices) {
    // The leading 0 is the filter type of the single row, meaning unfiltered; the palette indices
    // follow as they are.
    Bytes raw = {0};
    raw.insert(raw.end(), indices.begin(), indices.end());
    Bytes extra = PaletteChunk(plte);
    // PNG wants tRNS after PLTE and before the image data. An empty alpha list leaves the chunk
    // out, which is not the same as a chunk with opaque entries.
    if (!alphas.empty()) extra = Join({extra, Chunk("tRNS", alphas)});
    return PngWithData(IhdrData(static_cast<uint32_t>(indices.size()), 1, 8, 3), extra, Compress(raw));
}

// The bytes are copied out because the stream and its memory end with this function.
Bytes BmpOf(TBitmap& bitmap) {
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    const auto* p = static_cast<const uint8_t*>(stream.Memory());
    return Bytes(p, p + stream.Size());
}

TEST(ImageKindTest, KindsFromTheFirstFiveBytes) {
    struct Case {
        Bytes Data;
        ImageKind Kind;
    };
    const Case cases[] = {
        {{'G', 'I', 'F', '8', '7', 'a'}, ikGIF87}, {{'G', 'I', 'F', '8', '9', 'a'}, ikGIF89},
        {{'G', 'I', 'F', '8', 'x'}, ikGIF87},      {{'B', 'M', 0, 0, 0}, ikBMP},
        {{0x89, 'P', 'N', 'G', 0}, ikPNG}, // a damaged signature tail is still PNG here
        {{0xFF, 0xD8, 0xFF, 0xE0, 0}, ikJPEG},     {{0x89, 'P', 'N', 'G'}, ikNone}, // fewer than five bytes
        {{'<', 'h', 't', 'm', 'l'}, ikNone},       {{}, ikNone},
    };
    // The table fixes the edges: a fifth byte that is neither 7 nor 9 still counts as GIF87, while
    // four correct PNG bytes are too few to give a kind.
    for (const Case& c : cases) EXPECT_EQ(DetectImageKind(c.Data.data(), c.Data.size()), c.Kind);
}

TEST(PngTransparentColorTest, FirstAlphaZeroEntryGivesTheColour) {
    struct Case {
        Bytes Alphas;
        bool Found;
    };
    // In the first case entries 1 and 2 both have alpha 0 and the earlier one must win. An alpha
    // of 1 is nearly transparent but does not count.
    const Case cases[] = {{{255, 0, 0}, true}, {{255, 255, 255}, false}, {{255, 1, 254}, false}, {{}, false}};
    for (const Case& c : cases) {
        auto stream = StreamOf(PalettePng({0x112233, 0x445566, 0x778899}, c.Alphas, {0, 1, 2}));
        // The probe starts from the middle of the signature. It has to find the start by itself
        // and put the position back to 5, so that a caller can go on reading.
        stream->SetPosition(5);
        COLORREF color = 0;
        EXPECT_EQ(FindPngTransparentColor(*stream, color), c.Found);
        if (c.Found) {
            EXPECT_EQ(color, RGB(0x44, 0x55, 0x66));
        }
        EXPECT_EQ(stream->Position(), 5);
    }
}

// Palette and alpha chunks longer than 256 entries are read as far as
// their buffers go: the first 256 entries count, the rest is skipped.
TEST(PngTransparentColorTest, OversizedPaletteAndAlphaChunksAreCutToTheirBuffers) {
    std::vector<uint32_t> plte;
    // The factor stays below 80, so the largest channel is 3 x 79 = 237 and no channel carries
    // into its neighbour. Entry 200, for example, has factor 40 and the colour 0x285078.
    for (int i = 0; i < 300; ++i) plte.push_back(static_cast<uint32_t>(0x010203 * (i % 80)));
    struct Case {
        const char* Name;
        int ZeroAt; // index of the one alpha-0 entry
        bool Found;
    };
    const Case cases[] = {{"entry 200", 200, true},
                          {"entry 255", 255, true},
                          {"entry 256", 256, false},
                          {"entry 299", 299, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes alphas(300, 255);
        alphas[static_cast<size_t>(c.ZeroAt)] = 0;
        // One row with one pixel of index 0. The transparent entry is not used by any pixel, so
        // the answer must come from the chunks alone.
        const Bytes raw = {0, 0};
        const Bytes file = PngWithData(IhdrData(1, 1, 8, 3),
                                       Join({PaletteChunk(plte), Chunk("tRNS", alphas)}), Compress(raw));
        COLORREF color = 0;
        EXPECT_EQ(FindPngTransparentColor(*StreamOf(file), color), c.Found);
        if (c.Found) {
            const uint32_t rgb = plte[static_cast<size_t>(c.ZeroAt)];
            EXPECT_EQ(color, RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
    }
}

TEST(PngTransparentColorTest, RgbTrnsAndDamagedStreamsGiveNothing) {
    const Bytes raw = {0, 1, 2, 3};
    // In an RGB file tRNS holds one colour as three 16-bit samples, here 1, 2, 3. Read as a list
    // of alphas, its first zero byte would wrongly name a palette entry.
    auto rgb = StreamOf(PngWithData(IhdrData(1, 1, 8, 2), Chunk("tRNS", {0, 1, 0, 2, 0, 3}), Compress(raw)));
    COLORREF color = 0;
    EXPECT_FALSE(FindPngTransparentColor(*rgb, color));
    // A chunk that claims more bytes than there are, and a file that stops.
    Bytes lying = Join({Signature(), Chunk("IHDR", IhdrData(1, 1, 8, 3))});
    // The chunk claims nearly 2 GB but the stream ends right after its type. The probe has to give
    // up without relying on that length.
    PutBE32(lying, 0x7FFFFFF0u);
    lying.insert(lying.end(), {'z', 'z', 'z', 'z'});
    EXPECT_FALSE(FindPngTransparentColor(*StreamOf(lying), color));
    Bytes cut = PalettePng({0x112233}, {0}, {0});
    // The signature takes 8 bytes and the IHDR chunk 25, so a cut at 40 falls 7 bytes into the
    // header of the next chunk.
    cut.resize(40);
    EXPECT_FALSE(FindPngTransparentColor(*StreamOf(cut), color));
    EXPECT_FALSE(FindPngTransparentColor(*StreamOf({'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8}), color));
}

// Code 3 masks by index: entry 0 shares the transparent entry's colour
// and stays opaque; transparent pixels come back black.
TEST(ImageLoaderTest, PalettePngGetsCodeThreeAndAnIndexMask) {
    // Four palette entries but three alphas: an entry without an alpha is opaque, so index 3 stays
    // visible. Indices 0, 1, 2, 3 therefore give the mask 0, 1, 1, 0.
    const Bytes file = PalettePng({0x445566, 0x445566, 0x00FF00, 0x0000FF}, {255, 0, 0}, {0, 1, 2, 3});
    const Loaded l = LoadBytes(file, tcNone);
    ASSERT_TRUE(l.Bitmap);
    EXPECT_EQ(l.Code, tcPngPalette);
    ASSERT_TRUE(l.Mask);
    const uint32_t masked[] = {0, 1, 1, 0};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(l.Mask->Image().GetIndex(x, 0), masked[x]) << x;
        const COLORREF want = masked[x] ? RGB(0, 0, 0) : (x == 0 ? RGB(0x44, 0x55, 0x66) : RGB(0, 0, 0xFF));
        EXPECT_EQ(l.Bitmap->GetPixel(x, 0) & 0xFFFFFF, want) << x;
    }
}

TEST(ImageLoaderTest, PalettePngWithoutAlphaZeroKeepsItsCode) {
    // An alpha of 128 is not enough for a mask. The code must come back as it went in, including
    // tcMaskGiven, for which no mask is made here either.
    for (TransparencyCode code : {tcNone, tcMaskGiven}) {
        const Loaded l = LoadBytes(PalettePng({0x445566, 0x00FF00}, {255, 128}, {0, 1, 0, 1}), code);
        ASSERT_TRUE(l.Bitmap);
        EXPECT_EQ(l.Code, code);
        EXPECT_FALSE(l.Mask);
    }
}

// Code 1: white exactly where pixels have the lower-left pixel's colour, and
// those pixels black.
TEST(ImageLoaderTest, LowerLeftMaskForABmp) {
    TBitmap source(3, 2, pf24bit);
    const COLORREF key = RGB(10, 200, 30);
    // Rows are listed from the top, so the lower-left pixel is pixels[1][0]. The last pixel
    // differs from the key by 1 in blue and must stay opaque: the match is exact.
    const COLORREF pixels[2][3] = {{key, RGB(1, 2, 3), key}, {key, RGB(200, 200, 200), RGB(10, 200, 31)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) source.SetPixel(x, y, pixels[y][x]);
    const Loaded l = LoadBytes(BmpOf(source), tcLowerLeft);
    ASSERT_TRUE(l.Bitmap);
    ASSERT_TRUE(l.Mask);
    EXPECT_EQ(l.Code, tcLowerLeft);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const bool transparent = pixels[y][x] == key;
            EXPECT_EQ(l.Mask->Image().GetIndex(x, y), transparent ? 1u : 0u) << x << "," << y;
            EXPECT_EQ(l.Bitmap->GetPixel(x, y) & 0xFFFFFF, transparent ? 0u : pixels[y][x]) << x << "," << y;
        }
}

// A BMP written byte by byte: file header, 40-byte information header, a
// colour table of tableEntries (B, G, R, 0) entries, then the pixel data.
Bytes HandBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, const Bytes& table,
              const Bytes& pixels) {
    // BMP numbers are stored low byte first; writing them by shifts keeps the result independent
    // of the host's byte order.
    auto le32 = [](Bytes& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto le16 = [](Bytes& out, uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // The pixel data follows both headers and the table. A table of two colours takes 8 bytes,
    // which puts the offset at 62.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(table.size());
    Bytes out = {'B', 'M'};
    le32(out, offset + static_cast<uint32_t>(pixels.size()));
    le32(out, 0);
    le32(out, offset);
    le32(out, 40);
    // The cast keeps the bit pattern, so a test may pass sizes that make no sense and have them
    // reach the file unchanged.
    le32(out, static_cast<uint32_t>(width));
    le32(out, static_cast<uint32_t>(height));
    le16(out, 1);
    le16(out, bits);
    le32(out, compression);
    le32(out, static_cast<uint32_t>(pixels.size()));
    le32(out, 2835);
    le32(out, 2835);
    le32(out, static_cast<uint32_t>(table.size() / 4));
    le32(out, 0);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Run-length BMPs go through the whole route: decoded, masked by the
// lower-left pixel and blackened there.
TEST(ImageLoaderTest, RunLengthBmpsDecodeAndTakeALowerLeftMask) {
    const Bytes table = {0, 0, 255, 0, 0, 255, 0, 0}; // 0 red, 1 green
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    struct Case {
        const char* Name;
        uint16_t Bits;
        uint32_t Compression;
        Bytes Pixels;
    };
    const Case cases[] = {
        // Bottom row: two green, two red; end of line; top row: four green; end.
        {"RLE8", 8, 1, {2, 1, 2, 0, 0, 0, 4, 1, 0, 1}},
        // Nibble pairs: 0x11 is green green, 0x00 red red.
        {"RLE4", 4, 2, {2, 0x11, 2, 0x00, 0, 0, 4, 0x11, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // BMP rows come bottom first, so the file's first run, green, holds the lower-left pixel.
        // Green is therefore the key and just the two red pixels at the lower right survive.
        const Loaded l = LoadBytes(HandBmp(4, 2, c.Bits, c.Compression, table, c.Pixels), tcLowerLeft);
        ASSERT_TRUE(l.Bitmap);
        ASSERT_TRUE(l.Mask);
        const COLORREF want[2][4] = {{green, green, green, green}, {green, green, red, red}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool clear = want[y][x] == green;
                EXPECT_EQ(l.Mask->Image().GetIndex(x, y), clear ? 1u : 0u) << x << "," << y;
                EXPECT_EQ(l.Bitmap->GetPixel(x, y) & 0xFFFFFF, clear ? 0u : want[y][x]) << x << "," << y;
            }
    }
}

// A BMP whose header cannot be true gives no image and no mask, whatever
// the code asked for.
TEST(ImageLoaderTest, BmpsWithBadHeadersGiveNothing) {
    const Bytes table = {0, 0, 0, 0, 255, 255, 255, 0};
    // Eight bytes are exactly two rows of four pixels at 8 bits, so a 4 x 2 case that keeps that
    // depth without compression has enough pixel data.
    const Bytes rows(8, 0x55);
    struct Case {
        const char* Name;
        Bytes File;
    };
    // Each case breaks one thing. "rows missing" promises 4000 bytes and brings 8; the literal run
    // announces four pixels and has two bytes left.
    std::vector<Case> cases = {
        {"zero width", HandBmp(0, 2, 8, 0, table, rows)},
        {"zero height", HandBmp(4, 0, 8, 0, table, rows)},
        {"seven bits per pixel", HandBmp(4, 2, 7, 0, table, rows)},
        {"unknown compression", HandBmp(4, 2, 8, 9, table, rows)},
        {"RLE8 at 24 bits", HandBmp(4, 2, 24, 1, {}, Bytes(24, 0))},
        {"rows missing", HandBmp(4, 1000, 8, 0, table, rows)},
        {"over the pixel cap", HandBmp(0x7FFFFFFF, 0x7FFFFFFF, 1, 0, table, rows)},
        {"RLE literal run past the data", HandBmp(4, 2, 8, 1, table, {0, 4, 1, 1})},
    };
    Bytes bigHeader = HandBmp(4, 2, 8, 0, table, rows);
    // Bytes 14 to 17 hold the header size, low byte first. Setting the lower two changes it from
    // 40 to 65535.
    bigHeader[14] = 0xFF; // information header far larger than the file
    bigHeader[15] = 0xFF;
    cases.push_back({"header size past the end", bigHeader});
    Bytes farPixels = HandBmp(4, 2, 8, 0, table, rows);
    // The offset stands in bytes 10 to 13. Changing its third byte adds 0x7F0000 to 62, far past
    // the end of this small file.
    farPixels[12] = 0x7F; // pixel offset beyond the file
    cases.push_back({"pixel offset past the end", farPixels});
    for (const Case& c : cases)
        for (TransparencyCode code : {tcNone, tcLowerLeft}) {
            SCOPED_TRACE(c.Name);
            const Loaded l = LoadBytes(c.File, code);
            EXPECT_FALSE(l.Bitmap);
            EXPECT_FALSE(l.Mask);
        }
}

// An RGB PNG with tRNS is not code 3; asked for code 1, its mask follows the
// tRNS colour rather than the lower-left pixel.
TEST(ImageLoaderTest, RgbPngTrnsColourDrivesTheLowerLeftMask) {
    // The row holds a filter byte and the pixels (9, 9, 9) and (50, 60, 70); tRNS names the
    // second. With a single row the lower-left pixel is the first, so a mask made from it would be
    // 1, 0 instead of the 0, 1 expected below.
    const Bytes raw = {0, 9, 9, 9, 50, 60, 70};
    const Bytes file = PngWithData(IhdrData(2, 1, 8, 2), Chunk("tRNS", {0, 50, 0, 60, 0, 70}), Compress(raw));
    const Loaded plain = LoadBytes(file, tcNone);
    ASSERT_TRUE(plain.Bitmap);
    EXPECT_EQ(plain.Code, tcNone);
    EXPECT_FALSE(plain.Mask);

    const Loaded masked = LoadBytes(file, tcLowerLeft);
    ASSERT_TRUE(masked.Mask);
    EXPECT_EQ(masked.Mask->Image().GetIndex(0, 0), 0u);
    EXPECT_EQ(masked.Mask->Image().GetIndex(1, 0), 1u);
}

TEST(ImageLoaderTest, JpegResetsTheCodeAndDecodes) {
    // The request for a lower-left mask is dropped for JPEG: the code comes back as tcNone and
    // there is no mask.
    const Loaded l = LoadBytes(MakeJpeg(false, 200, 100, 50), tcLowerLeft);
    ASSERT_TRUE(l.Bitmap);
    EXPECT_EQ(l.Code, tcNone);
    EXPECT_FALSE(l.Mask);
    EXPECT_EQ(l.Bitmap->Width(), 8);
    EXPECT_TRUE(Near(l.Bitmap->GetPixel(3, 3), RGB(200, 100, 50), 4)) << std::hex << l.Bitmap->GetPixel(3, 3);
}

TEST(ImageLoaderTest, RefusedInputsGiveNothing) {
    TransparencyCode code = tcLowerLeft;
    // The mask is filled beforehand to show that even a load refused at once clears it, so a
    // caller never keeps one from an earlier image.
    std::unique_ptr<TBitmap> mask = std::make_unique<TBitmap>();
    EXPECT_FALSE(LoadImageStream(nullptr, code, mask));
    EXPECT_FALSE(mask);
    // Fewer than 20 bytes are not looked at.
    Bytes png = PalettePng({0x445566}, {}, {0});
    // The whole file loads, which proves that the refusal below is due to the length of 19 bytes.
    EXPECT_TRUE(LoadBytes(png, tcNone).Bitmap);
    png.resize(19);
    EXPECT_FALSE(LoadBytes(png, tcNone).Bitmap);
    // GIF goes to its own loader; damaged images give nothing.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    gif.resize(40, 0);
    EXPECT_FALSE(LoadBytes(gif, tcNone).Bitmap);
    Bytes damaged = PalettePng({0x445566}, {}, {0});
    // Byte 20 is the top byte of the height in IHDR. The change makes the height enormous and also
    // breaks the chunk's checksum.
    damaged[20] ^= 0xFF;
    EXPECT_FALSE(LoadBytes(damaged, tcNone).Bitmap);
    Bytes jpeg = MakeJpeg(false, 1, 2, 3);
    jpeg.resize(30);
    const Loaded cut = LoadBytes(jpeg, tcNone);
    // Both no bitmap and a partly decoded one are accepted for a cut JPEG. What must not come back
    // is a bitmap object without pixels.
    EXPECT_FALSE(cut.Bitmap && cut.Bitmap->Empty());
    EXPECT_FALSE(LoadBytes(Bytes(64, 0xAB), tcNone).Bitmap);
}

// A regular file that exists but that the file layer refuses to open (here:
// over the read size limit) is a damaged image, never an error that would
// end the print it belongs to.
TEST(ImageLoaderTest, ExistingFileThatCannotBeOpenedGivesNothingWithoutRaising) {
    // The process number in the name keeps test programs that run at the same time from using the
    // same file.
    const std::string file = testing::TempDir() + "orvane_png_big_" + std::to_string(getpid()) + ".png";
    const Bytes png = PalettePng({0x445566, 0x0}, {255, 0}, {0, 1, 1, 0});
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
    // The limit is a setting outside this test, so it is saved here and put back right after the
    // load, before the results are checked.
    const int64_t limit = MaxReadFileSize();
    SetMaxReadFileSize(16);
    TransparencyCode code = tcNone;
    std::unique_ptr<TBitmap> mask = std::make_unique<TBitmap>(1, 1, pf1bit);
    std::unique_ptr<TBitmap> bitmap;
    // The assignment is inside the macro, so even if it throws, the test goes on and the limit and
    // the file are cleaned up.
    EXPECT_NO_THROW(bitmap = LoadImageFile(file, code, mask));
    SetMaxReadFileSize(limit);
    unlink(file.c_str());
    EXPECT_FALSE(bitmap);
    EXPECT_FALSE(mask);
    EXPECT_EQ(code, tcNone);
}

TEST(ImageLoaderTest, LoadImageFileGivesNothingForMissingOrUnreadableFiles) {
    TransparencyCode code = tcNone;
    std::unique_ptr<TBitmap> mask;
    EXPECT_FALSE(LoadImageFile("/nonexistent/dir/image.png", code, mask));
    const std::string fifo = testing::TempDir() + "orvane_png_fifo_" + std::to_string(getpid());
    // A plain open of a pipe for reading waits until somebody writes. The loader has to turn it
    // down without such an open, or this test would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(LoadImageFile(fifo, code, mask));
    unlink(fifo.c_str());

    const std::string file = testing::TempDir() + "orvane_png_file_" + std::to_string(getpid()) + ".png";
    const Bytes png = PalettePng({0x445566, 0x0}, {255, 0}, {0, 1, 1, 0});
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
    const auto bitmap = LoadImageFile(file, code, mask);
    // The file is deleted before the assertion, which would otherwise leave it behind on failure.
    unlink(file.c_str());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(code, tcPngPalette);
    EXPECT_TRUE(mask);
}

TEST(MaskTest, MakeMaskBitmapWithAColourBlackensThoseAndSwitchesTransparencyOff) {
    TBitmap bitmap(2, 2, pf24bit);
    bitmap.SetPixel(0, 0, RGB(1, 2, 3));
    bitmap.SetPixel(1, 0, RGB(9, 9, 9));
    bitmap.SetPixel(0, 1, RGB(9, 9, 9));
    bitmap.SetPixel(1, 1, RGB(1, 2, 3));
    // The key colour is given explicitly and sits on the diagonal, at (0, 0) and (1, 1). Those
    // pixels turn black in the bitmap itself, so the function changes its argument besides
    // returning the mask.
    const auto mask = MakeMaskBitmap(bitmap, true, static_cast<TColor>(RGB(1, 2, 3)));
    ASSERT_TRUE(mask);
    EXPECT_FALSE(bitmap.Transparent());
    EXPECT_EQ(mask->Image().GetIndex(0, 0), 1u);
    EXPECT_EQ(mask->Image().GetIndex(1, 0), 0u);
    EXPECT_EQ(mask->Image().GetIndex(1, 1), 1u);
    EXPECT_EQ(bitmap.GetPixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(bitmap.GetPixel(1, 0) & 0xFFFFFF, RGB(9, 9, 9));
    TBitmap empty;
    // A bitmap without pixels gives null instead of an empty mask, so callers have to check the
    // result.
    EXPECT_FALSE(MakeMaskBitmap(empty, false, clNone));
}

TEST(MaskTest, BlackeningAnIndexedBitmapWithoutBlackMakesItRgb) {
    TBitmap bitmap(2, 1, pf8bit);
    // The palette is red and green, with no black entry for the masked pixel to point to. The
    // bitmap therefore has to change to 24 bits, and the unmasked red must survive that change.
    bitmap.SetColors({TPaletteEntry{255, 0, 0, 0}, TPaletteEntry{0, 255, 0, 0}});
    bitmap.Image().SetIndex(0, 0, 0);
    bitmap.Image().SetIndex(1, 0, 1);
    TBitmap mask(2, 1, pf1bit);
    mask.Image().SetIndex(1, 0, 1);
    BlackenThroughMask(bitmap, mask);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(bitmap.GetPixel(0, 0) & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_EQ(bitmap.GetPixel(1, 0) & 0xFFFFFF, 0u);
}

TEST(JpegTest, GreyAndEightBitOutput) {
    // A grey file comes out as an 8-bit bitmap without being asked to; the colour files below need
    // EightBit for that.
    const Bytes grey = MakeJpeg(true, 120, 0, 0);
    const auto g = DecodeJpeg(grey.data(), grey.size());
    EXPECT_EQ(g->PixelFormat(), pf8bit);
    EXPECT_TRUE(Near(g->GetPixel(4, 4), RGB(120, 120, 120), 3));

    // Through an external colour map the pixels take the map's indices.
    const Bytes colour = MakeJpeg(false, 250, 5, 5, 16);
    JpegDecodeOptions options;
    options.EightBit = true;
    // The nearest entry to (250, 5, 5) is number 1. The pixel takes on its exact colour, so the
    // comparison needs no tolerance.
    options.ColorMap = {TPaletteEntry{0, 0, 0, 0}, TPaletteEntry{255, 0, 0, 0}, TPaletteEntry{0, 0, 255, 0}};
    const auto q = DecodeJpeg(colour.data(), colour.size(), options);
    EXPECT_EQ(q->PixelFormat(), pf8bit);
    EXPECT_EQ(q->Image().GetIndex(8, 8), 1u);
    EXPECT_EQ(q->GetPixel(8, 8) & 0xFFFFFF, RGB(255, 0, 0));

    options.ColorMap.clear(); // libjpeg picks its own palette
    const auto own = DecodeJpeg(colour.data(), colour.size(), options);
    EXPECT_EQ(own->PixelFormat(), pf8bit);
    // A palette chosen by libjpeg may lie some way from the original colour, hence a tolerance of
    // 40 rather than 3.
    EXPECT_TRUE(Near(own->GetPixel(8, 8), RGB(250, 5, 5), 40));
}

// Progressive and Adobe CMYK files (inverted samples: 255 is no ink).
TEST(JpegTest, ProgressiveAndCmykFiles) {
    for (bool progressive : {false, true}) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        jpeg_mem_dest(&cinfo, &out, &outSize);
        cinfo.image_width = 16;
        cinfo.image_height = 16;
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_CMYK;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 95, TRUE);
        // Replaces the scan plan made by jpeg_set_defaults, so it belongs after that call and
        // before jpeg_start_compress.
        if (progressive) jpeg_simple_progression(&cinfo);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<JSAMPLE> row(16 * 4);
        // With inverted samples, full magenta ink removes green and leaves red and blue, which is
        // the RGB(255, 0, 255) expected below. A decoder that took the samples as plain ink
        // amounts would give a quite different colour.
        for (size_t x = 0; x < 16; ++x) {
            row[4 * x] = 255;     // no cyan
            row[4 * x + 1] = 0;   // full magenta
            row[4 * x + 2] = 255; // no yellow
            row[4 * x + 3] = 255; // no black
        }
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW p = row.data();
            jpeg_write_scanlines(&cinfo, &p, 1);
        }
        jpeg_finish_compress(&cinfo);
        const Bytes bytes(out, out + outSize);
        jpeg_destroy_compress(&cinfo);
        free(out);
        const auto bitmap = DecodeJpeg(bytes.data(), bytes.size());
        EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
        EXPECT_TRUE(Near(bitmap->GetPixel(8, 8), RGB(255, 0, 255), 6)) << std::hex << bitmap->GetPixel(8, 8);
    }
}

TEST(JpegTest, DamagedOrHugeJpegRaisesInsteadOfEndingTheProcess) {
    // A frame header whose length of 2 covers nothing but the length field itself, so the image
    // size and components are missing.
    Bytes bad = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02, 0x01};
    EXPECT_THROW(DecodeJpeg(bad.data(), bad.size()), EJpegError);
    EXPECT_THROW(DecodeJpeg(nullptr, 0), EJpegError);
    // A header claiming 60000 x 60000 pixels is refused before decoding.
    Bytes big = MakeJpeg(false, 1, 2, 3);
    // After the two marker bytes come the length (2), the precision (1), the height (2) and the
    // width (2), so the sizes are at i + 5 to i + 8; 0xEA60 is 60000. The loop bound keeps those
    // writes inside the file. C0 marks a baseline frame and C2 a progressive one.
    for (size_t i = 0; i + 8 < big.size(); ++i)
        if (big[i] == 0xFF && (big[i + 1] == 0xC0 || big[i + 1] == 0xC2)) {
            big[i + 5] = 0xEA;
            big[i + 6] = 0x60;
            big[i + 7] = 0xEA;
            big[i + 8] = 0x60;
            break;
        }
    // A size that is too large has its own exception type, apart from EJpegError for damaged data.
    EXPECT_THROW(DecodeJpeg(big.data(), big.size()), EOutOfResources);
}

// The display depth is shared by the whole program. It goes back to 24 after each test, so that
// the other image tests do not run on a palette display.
class DisplayDepthTest : public ::testing::Test {
protected:
    void TearDown() override { InitEngineBasics(24); }
};

TEST_F(DisplayDepthTest, TrueColourKeepsDirectFormatsAndRebuildsTheOthers) {
    InitEngineBasics(24);
    auto rgb = std::make_unique<TBitmap>(2, 2, pf24bit);
    TBitmap* raw = rgb.get();
    // The same pointer comes back: ownership passes through the function and a bitmap that already
    // fits is not copied.
    EXPECT_EQ(AdaptBitmapToDisplay(std::move(rgb)).get(), raw);
    // No pixel is set, so the bitmap's pixels show entry 0, the one colour given. It must still be
    // (10, 20, 30) once the bitmap has the device format.
    auto indexed = std::make_unique<TBitmap>(2, 2, pf8bit);
    indexed->SetColors({TPaletteEntry{10, 20, 30, 0}});
    const auto adapted = AdaptBitmapToDisplay(std::move(indexed));
    EXPECT_EQ(adapted->PixelFormat(), pfDevice);
    EXPECT_EQ(adapted->GetPixel(1, 1) & 0xFFFFFF, RGB(10, 20, 30));
    EXPECT_EQ(AdaptBitmapToDisplay(nullptr), nullptr);
}

// On an 8-bit display every colour shown is one of the display palette's.
TEST_F(DisplayDepthTest, PaletteDisplaysShowOnlyPaletteColours) {
    InitEngineBasics(8);
    const std::array<TPaletteEntry, 256> palette = DisplayPaletteEntries();
    // Compares the colour part alone; the top byte of a pixel value is masked off first.
    auto inPalette = [&](COLORREF c) {
        for (const TPaletteEntry& e : palette)
            if (RGB(e.peRed, e.peGreen, e.peBlue) == (c & 0xFFFFFF)) return true;
        return false;
    };
    auto device = std::make_unique<TBitmap>(1, 1, pfDevice);
    device->SetPixel(0, 0, RGB(54, 116, 166)); // near the cube's (55, 115, 165)
    const auto shown = AdaptBitmapToDisplay(std::move(device));
    EXPECT_EQ(shown->GetPixel(0, 0) & 0xFFFFFF, RGB(55, 115, 165));

    auto rgb = std::make_unique<TBitmap>(4, 4, pf24bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) rgb->SetPixel(x, y, RGB(uint8_t(x * 60), uint8_t(y * 60), 90));
    // Dithering may pick a different palette colour for any pixel, so the test asks only that each
    // result belongs to the palette.
    const auto dithered = AdaptBitmapToDisplay(std::move(rgb));
    ASSERT_TRUE(dithered);
    EXPECT_EQ(dithered->Width(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_TRUE(inPalette(dithered->GetPixel(x, y))) << x << "," << y;

    // The loaders go the same way.
    const Loaded l = LoadBytes(PalettePng({0x445566, 0x00FF00}, {}, {0, 1, 0, 1}), tcNone);
    ASSERT_TRUE(l.Bitmap);
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(inPalette(l.Bitmap->GetPixel(x, 0))) << x;

    // A colour JPEG is decoded to 8 bits through the display palette, and a
    // grey one keeps its grey levels within the palette's reach.
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey JPEG" : "colour JPEG");
        const Loaded j = LoadBytes(MakeJpeg(grey, 200, 90, 40, 16), tcLowerLeft);
        ASSERT_TRUE(j.Bitmap);
        EXPECT_EQ(j.Code, tcNone);
        EXPECT_FALSE(j.Mask);
        EXPECT_EQ(j.Bitmap->Width(), 16);
        // Steps of five look at 0, 5, 10 and 15 in both directions, which includes the image's
        // corners.
        for (int y = 0; y < 16; y += 5)
            for (int x = 0; x < 16; x += 5) EXPECT_TRUE(inPalette(j.Bitmap->GetPixel(x, y))) << x << "," << y;
    }
}

// On palette displays the loaded image is dithered to the display's
// colours; the pixels under the mask must still be black afterwards, since
// drawing through the mask ORs the image in.
TEST_F(DisplayDepthTest, MaskedPixelsStayBlackAfterTheAdaptation) {
    // 8 x 8 palette PNG of odd colours no display palette holds; every third
    // pixel uses entry 1, whose alpha is 0.
    Bytes raw;
    // Each row starts with its own filter byte. Since 3 * y adds nothing to the remainder, the
    // transparent entry falls on columns 0, 3 and 6, which makes 24 pixels; the others alternate
    // between entries 2 and 3.
    for (int y = 0; y < 8; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 8; ++x)
            raw.push_back(static_cast<uint8_t>((x + 3 * y) % 3 == 0 ? 1 : (x + y) % 2 + 2));
    }
    const Bytes png =
        PngWithData(IhdrData(8, 8, 8, 3),
                    Join({PaletteChunk({0x000000, 0x7A3F91, 0x9E6B2D, 0x3C8FA7}), Chunk("tRNS", {255, 0})}),
                    Compress(raw));
    TBitmap source(8, 8, pf24bit);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            source.SetPixel(x, y,
                            (x + y) % 3 == 0 ? RGB(0x91, 0x3F, 0x7A) : RGB(0x2D + 9 * x, 0x6B, 0x9E - 7 * y));
    // At (0, 7) the sum is 7, not a multiple of 3, so the pattern alone would leave another colour
    // in the corner that decides the key.
    source.SetPixel(0, 7, RGB(0x91, 0x3F, 0x7A)); // the lower-left pixel is the key
    const Bytes bmp = BmpOf(source);
    for (int depth : {24, 8, 4}) {
        InitEngineBasics(depth);
        // File is a reference, so png and bmp must outlive the routes, as they do here.
        struct Route {
            const char* Name;
            const Bytes& File;
            TransparencyCode Code;
        };
        const Route routes[] = {{"palette PNG, code 3", png, tcNone}, {"BMP, code 1", bmp, tcLowerLeft}};
        for (const Route& r : routes) {
            SCOPED_TRACE(std::string(r.Name) + " at " + std::to_string(depth) + " bits");
            const Loaded l = LoadBytes(r.File, r.Code);
            ASSERT_TRUE(l.Bitmap);
            ASSERT_TRUE(l.Mask);
            int masked = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (l.Mask->Image().GetIndex(x, y) != 0) {
                        ++masked;
                        EXPECT_EQ(l.Bitmap->GetPixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
                    }
            // Guards against a mask that is nearly empty, with which the loop above would pass
            // without checking much. The PNG masks 24 pixels and the BMP 22.
            EXPECT_GT(masked, 10);
            // Still in the display's colours, not widened back to RGB.
            if (depth <= 8) {
                // Blackening an indexed bitmap whose palette lacks black would turn it into RGB,
                // so an indexed result shows that black was found in the palette.
                EXPECT_TRUE(l.Bitmap->Image().Indexed());
            }
        }
    }
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// A 2 x 1 image, left pixel transparent, stretched to 4 x 2: the left half
// keeps the destination, the right half shows the image; neither the image
// nor the mask changes.
TEST(StretchDrawMaskedTest, KeepsTheDestinationUnderWhiteMaskPixels) {
    TBitmap image(2, 1, pf24bit);
    image.SetPixel(0, 0, RGB(255, 0, 0));
    image.SetPixel(1, 0, RGB(0, 0, 255));
    TBitmap mask(2, 1, pf1bit);
    mask.Image().SetIndex(0, 0, 1);
    PixelBuffer target(6, 4, 0x00FF00);
    RasterContext dc(&target);
    // An unusual background colour, set so that the last check can tell whether the drawing puts
    // the context back as it was.
    dc.SetBkColor(RGB(1, 2, 3));
    // The target area is x 1 to 4 and y 1 to 2, and each image pixel covers a 2 x 2 block. The
    // masked left pixel lands on x 1 and 2, the blue one on x 3 and 4.
    StretchDrawMasked(dc, image, mask, 1, 1, 4, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 3;
            const COLORREF want = (inside && x >= 3) ? RGB(0, 0, 255) : RGB(0, 255, 0);
            EXPECT_EQ(target.GetPixel(x, y) & 0xFFFFFF, want) << x << "," << y;
        }
    EXPECT_EQ(image.GetPixel(0, 0) & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_EQ(mask.Image().GetIndex(0, 0), 1u);
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
}

TEST(StretchDrawMaskedTest, MonochromeTargetGetsNothing) {
    TBitmap image(1, 1, pf24bit);
    image.SetPixel(0, 0, RGB(0, 0, 0));
    TBitmap mask(1, 1, pf1bit);
    TBitmap target(2, 2, pf1bit);
    // The target is made white and the image is black, so a drawing that did take place would
    // show.
    target.SetPixel(0, 0, RGB(255, 255, 255));
    target.SetPixel(1, 1, RGB(255, 255, 255));
    target.SetPixel(0, 1, RGB(255, 255, 255));
    target.SetPixel(1, 0, RGB(255, 255, 255));
    RasterContext dc(&target);
    // Makes sure that the context really reports one bit per pixel, the condition this test
    // depends on.
    ASSERT_EQ(dc.GetDeviceCaps(BITSPIXEL), 1);
    EXPECT_EQ(target.GetPixel(0, 0) & 0xFFFFFF, RGB(255, 255, 255));
    StretchDrawMasked(dc, image, mask, 0, 0, 2, 2);
    EXPECT_EQ(target.GetPixel(0, 0) & 0xFFFFFF, RGB(255, 255, 255));
}

} // namespace
} // namespace orvane
