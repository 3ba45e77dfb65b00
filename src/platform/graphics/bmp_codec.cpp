// BMP reading and writing. Everything read from the file is checked against
// the bytes present before it is used; see bmp_codec.h for the rules.
#include "platform/graphics/bmp_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap_pixels.h"
#include "platform/graphics/dib.h"

namespace orvane {

namespace {

// Turns BMP files and bare DIBs into a BitmapObject, and writes one back as a BMP file. DecodeBmp
// finds the header and pixels through the file header, DecodeDib is handed them as two blocks, and
// both then run Decode; CheckDib repeats its early checks without building an image. Decode parses
// the header, picks the output format, checks the size and pixel data, and only then creates and
// fills the image, so that order must stay. EncodeBmp goes the other way, straight from the stored
// rows.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

[[noreturn]] void Fail(const std::string& what) { throw EInvalidGraphic("Invalid BMP image: " + what); }

// Values are put together byte by byte, so neither the alignment of p nor the byte order of the
// machine matters.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// One colour channel of a bit-field pixel.
struct Channel {
    uint32_t Mask = 0;
    int Shift = 0;
    uint32_t Max = 0; // largest value after shifting (0: channel absent)

    // A mask of 0x07E0 gives Shift 5 and Max 63. The early return for 0 matters: countr_zero would
    // answer 32, and shifting a 32-bit value that far is undefined.
    static Channel Of(uint32_t mask) {
        Channel c;
        c.Mask = mask;
        if (mask == 0) return c;
        c.Shift = std::countr_zero(mask);
        // A contiguous mask shifted down is all ones, so adding 1 leaves no common bit: 7 & 8 is
        // 0, but 5 & 6 is not. A full 32-bit mask wraps to 0 and passes too.
        c.Max = mask >> c.Shift;
        // Only contiguous masks make sense as a channel.
        if ((c.Max & (c.Max + 1)) != 0) Fail("colour mask is not contiguous");
        return c;
    }
    uint32_t Value8(uint32_t pixel) const {
        if (Max == 0) return 0;
        const uint64_t v = (pixel & Mask) >> Shift;
        // Scales to 0..255, rounding to nearest: with Max 31, a value of 16 gives (4080 + 15) / 31
        // = 132. The product is 64 bits wide because a wide channel times 255 would overflow 32.
        return static_cast<uint32_t>((v * 255 + Max / 2) / Max);
    }
};

struct DibHeader {
    size_t HeaderSize = 0;
    bool Core = false;
    bool Os2v2 = false;
    int64_t Width = 0;
    int64_t Height = 0; // absolute
    bool TopDown = false;
    int BitCount = 0;
    uint32_t Compression = BI_RGB;
    uint32_t ColorsUsed = 0;
    // Red, green and blue in that order; they stay 0 unless the compression is one of the
    // bit-field kinds.
    uint32_t Masks[3] = {0, 0, 0};
    // Offset of the colour table from the start of the header, and the size
    // of one entry.
    size_t TableOffset = 0;
    size_t EntrySize = 4;
};

// Fills a DibHeader or raises. infoSize covers all the bytes ahead of the pixels, so masks and
// colour table count towards it. On return both dimensions are positive, and the sign of the
// height survives only in TopDown.
DibHeader ParseHeader(const uint8_t* info, size_t infoSize) {
    DibHeader h;
    if (infoSize < 4) Fail("header is truncated");
    const uint32_t hs = Le32(info);
    // Apart from the 12-byte form, a header has at least 16 bytes, which is just enough to read
    // width, height, planes and bit count without further checks.
    const bool known = hs == 12 || (hs >= 16 && hs <= 64) || hs == 108 || hs == 124;
    if (!known) Fail("unknown header size " + std::to_string(hs));
    if (hs > infoSize) Fail("header is truncated");
    h.HeaderSize = hs;
    if (hs == 12) {
        h.Core = true;
        h.Width = Le16(info + 4);
        h.Height = Le16(info + 6);
        if (Le16(info + 8) != 1) Fail("plane count is not 1");
        h.BitCount = Le16(info + 10);
        h.EntrySize = 3;
        h.TableOffset = hs;
        if (h.BitCount != 1 && h.BitCount != 4 && h.BitCount != 8 && h.BitCount != 24)
            Fail("unsupported bit count " + std::to_string(h.BitCount));
    } else {
        h.Os2v2 = hs != 40 && hs != 52 && hs != 56 && hs != 108 && hs != 124;
        const int32_t w = static_cast<int32_t>(Le32(info + 4));
        const int32_t ht = static_cast<int32_t>(Le32(info + 8));
        if (Le16(info + 12) != 1) Fail("plane count is not 1");
        h.BitCount = Le16(info + 14);
        // A field that the declared header size does not cover reads as 0, so a 16-byte header
        // means BI_RGB with a full colour table.
        auto field = [&](size_t offset) { return offset + 4 <= hs ? Le32(info + offset) : 0u; };
        h.Compression = field(16);
        h.ColorsUsed = field(32);
        if (w <= 0) Fail("width is not positive");
        // The magnitude of INT32_MIN does not fit the int32_t that the height is later cast to.
        if (ht == 0 || ht == INT32_MIN) Fail("height is invalid");
        h.Width = w;
        h.TopDown = ht < 0;
        h.Height = ht < 0 ? -static_cast<int64_t>(ht) : ht;
        // OS/2 headers give 3 another meaning than bit fields, so higher values must not reach the
        // switch below.
        if (h.Os2v2 && h.Compression > BI_RLE4) Fail("unsupported OS/2 compression");
        h.TableOffset = hs;
        switch (h.Compression) {
        case BI_RGB:
            if (h.BitCount != 1 && h.BitCount != 4 && h.BitCount != 8 && h.BitCount != 16 &&
                h.BitCount != 24 && h.BitCount != 32)
                Fail("unsupported bit count " + std::to_string(h.BitCount));
            break;
        case BI_RLE8:
            if (h.BitCount != 8) Fail("RLE8 needs 8 bits per pixel");
            break;
        case BI_RLE4:
            if (h.BitCount != 4) Fail("RLE4 needs 4 bits per pixel");
            break;
        case BI_BITFIELDS:
        case BI_ALPHABITFIELDS: {
            if (h.BitCount != 16 && h.BitCount != 32) Fail("bit fields need 16 or 32 bits per pixel");
            // The masks are part of headers from 52 bytes on; a 40-byte
            // header is followed by them.
            size_t at = 40;
            // The masks start at offset 40 in both cases, but behind a 40-byte header they are
            // extra bytes, and TableOffset moves to 52, or to 56 with a fourth mask. The fourth
            // mask is stepped over, not read.
            if (hs == 40) {
                const size_t maskBytes = h.Compression == BI_ALPHABITFIELDS ? 16 : 12;
                if (hs + maskBytes > infoSize) Fail("colour masks are truncated");
                h.TableOffset = hs + maskBytes;
            } else if (hs < 52) {
                Fail("header too small for colour masks");
            }
            for (int i = 0; i < 3; ++i) h.Masks[i] = Le32(info + at + 4 * static_cast<size_t>(i));
            break;
        }
        default: Fail("unsupported compression " + std::to_string(h.Compression));
        }
    }
    // The 12-byte branch takes its unsigned dimensions as they come, so a zero there is caught
    // here.
    if (h.Width <= 0 || h.Height <= 0) Fail("empty image");
    // WalkRle counts rows from the bottom and DecodeRle flips them without looking at TopDown.
    if (h.TopDown && (h.Compression == BI_RLE8 || h.Compression == BI_RLE4)) Fail("top-down RLE image");
    return h;
}

// Indexed images get 2^BitCount entries however few the file supplies, so each possible pixel
// value has one; the rest keep the default entry. Deeper images get an empty table.
std::vector<TPaletteEntry> ReadColorTable(const DibHeader& h, const uint8_t* info, size_t infoSize) {
    std::vector<TPaletteEntry> table;
    if (h.BitCount > 8) return table;
    const size_t full = size_t{1} << h.BitCount;
    size_t count = full;
    if (!h.Core && h.ColorsUsed != 0 && h.ColorsUsed < full) count = h.ColorsUsed;
    // Never past the bytes that lie before the pixels.
    const size_t room = infoSize > h.TableOffset ? (infoSize - h.TableOffset) / h.EntrySize : 0;
    // With 8 bits per pixel, a 40-byte header and infoSize 400, room is 360 / 4 = 90: 90 entries
    // are read and 166 stay default.
    count = std::min(count, room);
    table.resize(full);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = info + h.TableOffset + i * h.EntrySize;
        // The file order is blue, green, red. In four-byte entries the last byte is ignored.
        table[i] = TPaletteEntry{e[2], e[1], e[0], 0};
    }
    return table;
}

// A 16-bit image keeps its depth only if its masks are exactly 5-5-5 or 5-6-5. Other masks widen
// it to 24 bits, and DecodeUncompressed then converts pixel by pixel.
TPixelFormat OutputFormat(const DibHeader& h) {
    switch (h.BitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16:
        if (h.Compression == BI_RGB) return pf15bit;
        if (h.Masks[0] == 0x7C00 && h.Masks[1] == 0x03E0 && h.Masks[2] == 0x001F) return pf15bit;
        if (h.Masks[0] == 0xF800 && h.Masks[1] == 0x07E0 && h.Masks[2] == 0x001F) return pf16bit;
        return pf24bit;
    case 24: return pf24bit;
    default: return pf32bit;
    }
}

// Walks RLE8 / RLE4 codes over an image of width x height, handing every
// pixel inside it to put(x, rowFromBottom, index); pixels past an edge are
// dropped. Raises when an absolute run reaches past the data; a missing end
// of bitmap is tolerated. Answers the bytes consumed.
template <class Put>
size_t WalkRle(const uint8_t* data, size_t size, int32_t width, int32_t height, bool four, Put&& put) {
    int64_t x = 0;
    int64_t row = 0; // counted from the bottom
    size_t pos = 0;
    // Codes are two bytes long, so a single leftover byte ends the walk, as does a row number that
    // reaches the height. Each pass consumes at least one code, so the loop must finish.
    while (pos + 2 <= size && row < height) {
        const uint32_t count = data[pos];
        const uint32_t value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // A run; pixels past the right edge are dropped.
            const uint32_t n =
                static_cast<uint32_t>(std::min<int64_t>(count, std::max<int64_t>(width - x, 0)));
            // An RLE4 run alternates two indexes, high nibble first: count 5 with value 0x12 gives
            // 1, 2, 1, 2, 1.
            for (uint32_t i = 0; i < n; ++i)
                put(x + i, row, four ? ((i & 1) ? (value & 15) : (value >> 4)) : value);
            // The full count is added even after clipping, since a run does not wrap: only an
            // end-of-line code goes back to x = 0. The 64-bit x leaves room for many such runs in
            // a row.
            x += count;
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            // A delta cut short ends the walk quietly, unlike a short absolute run. Deltas only
            // move right and up, and the pixels they skip are not passed to put.
            if (pos + 2 > size) break;
            x += data[pos];
            row += data[pos + 1];
            pos += 2;
        } else { // absolute run of value pixels, padded to a 16-bit boundary
            const size_t bytes = four ? (value + 1) / 2 : value;
            // Five RLE4 pixels fill 3 bytes and are padded to 4. The check below asks only for the
            // 3, so the last run may lack its pad byte.
            const size_t padded = (bytes + 1) & ~size_t{1};
            if (pos + bytes > size) Fail("RLE data is truncated");
            for (uint32_t i = 0; i < value && x < width; ++i, ++x) {
                const uint8_t b = data[pos + (four ? i / 2 : i)];
                put(x, row, four ? ((i & 1) ? (b & 15u) : (b >> 4)) : b);
            }
            // Steps over the whole run even when the right edge ended the loop early; otherwise
            // leftover pixels would be read as codes. The minimum covers a missing pad byte.
            pos = std::min(size, pos + padded);
        }
    }
    return pos;
}

// The whole stream walked without an image: raises where decoding it would,
// so that a broken stream is refused before its image is allocated.
void CheckRle(const DibHeader& h, const uint8_t* data, size_t size) {
    // Dimensions and nibble mode must equal those DecodeRle uses, or the two walks could disagree
    // on where the stream breaks off.
    WalkRle(data, size, static_cast<int32_t>(h.Width), static_cast<int32_t>(h.Height),
            h.Compression == BI_RLE4, [](int64_t, int64_t, uint32_t) {});
}

// Decodes RLE8 / RLE4 codes into an indexed image whose pixels start as 0.
// Answers the bytes consumed.
size_t DecodeRle(BitmapObject& image, const uint8_t* data, size_t size, bool four) {
    const int32_t height = image.Height();
    const int bits = four ? 4 : 8;
    return WalkRle(data, size, image.Width(), height, four, [&](int64_t x, int64_t row, uint32_t index) {
        if (row >= height) return;
        uint8_t* line = image.ScanLine(static_cast<int32_t>(height - 1 - row));
        pixels::WriteRaw(line, static_cast<int32_t>(x), bits, index);
    });
}

// Whether the pixels of an uncompressed image can be copied as they are
// (otherwise each goes through its colour masks).
bool StandardLayout(const DibHeader& h, TPixelFormat out) {
    const bool direct = h.BitCount == 16 || h.BitCount == 32;
    return !direct || h.Compression == BI_RGB || out == pf15bit || out == pf16bit ||
           (h.BitCount == 32 && h.Masks[0] == 0xFF0000 && h.Masks[1] == 0xFF00 && h.Masks[2] == 0xFF);
}

// Every check of an uncompressed image that needs no pixel: the bytes
// present and the colour masks. Answers the masks' channels.
void CheckUncompressed(const DibHeader& h, size_t bitsSize, TPixelFormat out, Channel& r, Channel& g,
                       Channel& b) {
    const uint64_t srcRow = DibRowBytes(h.Width, h.BitCount);
    const uint64_t lastRow = (static_cast<uint64_t>(h.Width) * static_cast<uint64_t>(h.BitCount) + 7) / 8;
    // The last row may come without its padding.
    const uint64_t needed = srcRow * static_cast<uint64_t>(h.Height - 1) + lastRow;
    // Three 24-bit pixels take 9 bytes in a 12-byte row, so two rows need 12 + 9 = 21 bytes.
    if (needed > bitsSize) Fail("pixel data is truncated");
    // The channels are left as they were passed in, because a plain copy does not use them.
    if (StandardLayout(h, out)) return;
    r = Channel::Of(h.Masks[0]);
    g = Channel::Of(h.Masks[1]);
    b = Channel::Of(h.Masks[2]);
    // ReadRaw yields only 16 bits for such a pixel, so mask bits above them could never match
    // anything.
    if (h.BitCount == 16 && ((h.Masks[0] | h.Masks[1] | h.Masks[2]) >> 16) != 0)
        Fail("colour mask wider than the pixel");
    if ((h.Masks[0] & h.Masks[1]) || (h.Masks[0] & h.Masks[2]) || (h.Masks[1] & h.Masks[2]))
        Fail("colour masks overlap");
}

// Fills the image from its top line down, picking the file row by TopDown. The check runs again
// here because it also delivers the channels, and Decode drops the ones from its own call.
size_t DecodeUncompressed(BitmapObject& image, const DibHeader& h, const uint8_t* bits, size_t bitsSize) {
    const uint64_t srcRow = DibRowBytes(h.Width, h.BitCount);
    const uint64_t lastRow = (static_cast<uint64_t>(h.Width) * static_cast<uint64_t>(h.BitCount) + 7) / 8;
    const int32_t width = image.Width();
    const int32_t height = image.Height();
    const TPixelFormat out = image.PixelFormat();
    Channel r, g, b;
    CheckUncompressed(h, bitsSize, out, r, g, b);
    const bool standard = StandardLayout(h, out);
    for (int32_t y = 0; y < height; ++y) {
        const int64_t fileRow = h.TopDown ? y : height - 1 - y;
        const uint8_t* s = bits + static_cast<size_t>(fileRow) * srcRow;
        uint8_t* d = image.ScanLine(y);
        if (standard) {
            if (h.BitCount == 32) {
                // The fourth byte of a file pixel can hold anything, so it is cleared to keep
                // stored values in 0x00RRGGBB form.
                for (int32_t x = 0; x < width; ++x)
                    pixels::WriteRaw(d, x, 32, pixels::ReadRaw(s, x, 32) & 0xFFFFFFu);
            } else {
                // Each row is copied without its padding, because the last one may end right
                // there. The row size of the image bounds the write.
                std::memcpy(d, s, static_cast<size_t>(std::min<uint64_t>(lastRow, image.RowBytes())));
            }
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t raw = pixels::ReadRaw(s, x, h.BitCount);
            // With masks 0x0F00, 0x00F0 and 0x000F, raw 0x0F80 has channels 15, 8 and 0, which
            // scale to 255, 136 and 0, or 0xFF8800.
            const uint32_t rgb = (r.Value8(raw) << 16) | (g.Value8(raw) << 8) | b.Value8(raw);
            pixels::WriteRaw(d, x, image.BitCount(), pixels::Rgb32ToRaw(out, rgb));
        }
    }
    // Padding counts as consumed where it is present; the minimum applies when the last row comes
    // without it.
    return static_cast<size_t>(std::min<uint64_t>(srcRow * static_cast<uint64_t>(h.Height), bitsSize));
}

// bitsUsed may be null. It is set only on success, since each failure leaves by exception.
std::unique_ptr<BitmapObject> Decode(const uint8_t* info, size_t infoSize, const uint8_t* bits,
                                     size_t bitsSize, size_t* bitsUsed) {
    const DibHeader h = ParseHeader(info, infoSize);
    const TPixelFormat format = OutputFormat(h);
    const bool rle = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
    // Over the cap raises EOutOfResources, and pixel data that the file
    // cannot hold (or an RLE stream that breaks off) EInvalidGraphic, before
    // anything is allocated: a few bytes must not cost an image of their
    // declared size.
    CheckBitmapSize(h.Width, h.Height, StorageBits(format));
    if (rle) {
        CheckRle(h, bits, bitsSize);
    } else {
        Channel r, g, b;
        CheckUncompressed(h, bitsSize, format, r, g, b);
    }
    auto image =
        std::make_unique<BitmapObject>(static_cast<int32_t>(h.Width), static_cast<int32_t>(h.Height), format);
    if (h.BitCount <= 8) image->SetColors(ReadColorTable(h, info, infoSize));
    size_t used;
    if (rle)
        used = DecodeRle(*image, bits, bitsSize, h.Compression == BI_RLE4);
    else
        used = DecodeUncompressed(*image, h, bits, bitsSize);
    if (bitsUsed) *bitsUsed = used;
    // The rows were written directly through ScanLine, so the image is told once, after the last
    // of them.
    image->PixelsChanged();
    return image;
}

} // namespace

// Makes the checks of Decode that need no pixel bytes. An RLE stream is not walked here, so
// DecodeDib can still refuse it. The answer is the height without its sign, for top-down images
// too.
int32_t CheckDib(const uint8_t* info, size_t infoSize, size_t bitsSize) {
    if (!info) Fail("header is missing");
    const DibHeader h = ParseHeader(info, infoSize);
    const TPixelFormat format = OutputFormat(h);
    CheckBitmapSize(h.Width, h.Height, StorageBits(format));
    if (h.Compression != BI_RLE8 && h.Compression != BI_RLE4) {
        Channel r, g, b;
        CheckUncompressed(h, bitsSize, format, r, g, b);
    }
    return static_cast<int32_t>(h.Height);
}

BmpDecodeResult DecodeBmp(const uint8_t* data, size_t size) {
    // The 4 bytes beyond the file header are the header size field, so both reads below stay
    // inside the data.
    if (!data || size < kFileHeaderSize + 4) Fail("file is truncated");
    if (data[0] != 'B' || data[1] != 'M') Fail("no BM signature");
    const uint32_t offBits = Le32(data + 10);
    const uint32_t headerSize = Le32(data + kFileHeaderSize);
    // Subtracting from size, already known to be large enough, avoids an overflow and keeps the
    // sum in the next check from wrapping.
    if (headerSize > size - kFileHeaderSize) Fail("header is truncated");
    if (offBits < kFileHeaderSize + headerSize || offBits > size) Fail("pixel data offset is out of range");
    const uint8_t* info = data + kFileHeaderSize;
    // For an 8-bit file with a full table, offBits is 1078 and infoSize 1064: 40 header bytes and
    // 1024 of table.
    const size_t infoSize = offBits - kFileHeaderSize;
    size_t bitsUsed = 0;
    BmpDecodeResult result;
    result.Image = Decode(info, infoSize, data + offBits, size - offBits, &bitsUsed);
    // Counted from the start of the file, so it includes the headers and any gap before the
    // pixels.
    result.BytesUsed = offBits + bitsUsed;
    return result;
}

std::unique_ptr<BitmapObject> DecodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits,
                                        size_t bitsSize) {
    if (!info) Fail("header is missing");
    // With no pixel bytes an uncompressed image fails the length check, while an RLE image counts
    // as an empty stream and keeps its initial pixels.
    if (!bits) bitsSize = 0;
    static const uint8_t kNone = 0;
    return Decode(info, infoSize, bits ? bits : &kNone, bitsSize, nullptr);
}

// Builds the whole file in memory. An image without pixels gives an empty vector, not an
// exception.
std::vector<uint8_t> EncodeBmp(const BitmapObject& image) {
    std::vector<uint8_t> out;
    if (image.Width() <= 0 || image.Height() <= 0) return out;
    const int bitCount = NaturalDibBitCount(image);
    // At 16 bits BI_RGB means 5-5-5, so a 5-6-5 image has to carry its masks or it would be read
    // back with wrong colours.
    const bool fields = image.PixelFormat() == pf16bit;
    const size_t tableEntries = image.Indexed() ? image.Colors().size() : 0;
    const size_t rowBytes = static_cast<size_t>(DibRowBytes(image.Width(), bitCount));
    const size_t imageBytes = rowBytes * static_cast<size_t>(image.Height());
    // Masks and table come between header and pixels: a pf16bit image starts its pixels at 14 + 40
    // + 12 = 66, one with 256 colours at 54 + 1024 = 1078.
    const size_t offBits = kFileHeaderSize + kInfoHeaderSize + (fields ? 12 : 0) + 4 * tableEntries;
    const uint64_t fileSize = offBits + static_cast<uint64_t>(imageBytes);
    // The size field in the file has 32 bits, so this comes before the casts and the reservation.
    if (fileSize > UINT32_MAX) throw EOutOfResources("Bitmap too large for a BMP file");
    out.reserve(static_cast<size_t>(fileSize));
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(fileSize));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(offBits));
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<uint32_t>(image.Width()));
    // A positive height declares bottom-up rows and must match the order of the loop at the end.
    Put32(out, static_cast<uint32_t>(image.Height()));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bitCount));
    Put32(out, fields ? BI_BITFIELDS : BI_RGB);
    Put32(out, static_cast<uint32_t>(imageBytes));
    Put32(out, 3780); // 96 pixels per inch
    Put32(out, 3780);
    Put32(out, static_cast<uint32_t>(tableEntries));
    Put32(out, 0);
    if (fields) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    for (size_t i = 0; i < tableEntries; ++i) {
        const TPaletteEntry& e = image.Colors()[i];
        out.push_back(e.peBlue);
        out.push_back(e.peGreen);
        out.push_back(e.peRed);
        out.push_back(0);
    }
    // Rows bottom-up; the store's rows already have the file's layout.
    for (int32_t y = image.Height() - 1; y >= 0; --y) {
        const uint8_t* row = image.ScanLine(y);
        // rowBytes includes the padding, so each stored line must be at least that long.
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

} // namespace orvane
