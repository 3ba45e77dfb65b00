// Device-independent bits of bitmaps (see dib.h).
#include "platform/graphics/dib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/bitmap_pixels.h"
#include "platform/graphics/bmp_codec.h"

namespace orvane {

namespace {

bool ValidDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Gives 2, 16 or 256 entries for 1, 4 or 8 bits. Deeper formats give 0, so size sums built on this
// drop the table by themselves.
size_t TableEntries(int bits) { return bits <= 8 ? size_t{1} << bits : 0; }

// The colour table written for a depth, and in used the entries that are
// real (the rest is black padding that pixels are never mapped to).
std::vector<TPaletteEntry> TableFor(const BitmapObject& bitmap, int bits, HPALETTE palette, size_t& used) {
    std::vector<TPaletteEntry> table;
    used = 0;
    if (bits > 8) return table;
    const size_t n = TableEntries(bits);
    if (palette) {
        // A palette longer than the table is cut to its first n entries: 256 colours read at 4
        // bits leave 16.
        table.assign(palette->Entries.begin(),
                     palette->Entries.begin() +
                         static_cast<std::ptrdiff_t>(std::min(n, palette->Entries.size())));
    } else if (bitmap.Indexed() && bitmap.BitCount() == bits) {
        table = bitmap.Colors();
    } else {
        table = DefaultColorTable(bits);
    }
    for (auto& e : table) e.peFlags = 0;
    // Must be taken before the resize, which hides how many entries are real. A 20-colour palette
    // at 8 bits gives used = 20 and a table of 256.
    used = std::min(table.size(), n);
    table.resize(n);
    return table;
}

} // namespace

int GetObject(HBITMAP bitmap, int size, void* buffer) {
    if (!bitmap || !buffer || size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP b;
    b.bmWidth = bitmap->Width();
    b.bmHeight = bitmap->Height();
    b.bmWidthBytes = static_cast<int32_t>(bitmap->RowBytes());
    b.bmBitsPixel = static_cast<uint16_t>(NaturalDibBitCount(*bitmap));
    // Reading through a const reference makes the call below pick the const form of Bits.
    const BitmapObject& constBitmap = *bitmap;
    b.bmBits = bitmap->PixelFormat() == pfDevice || bitmap->Height() == 0 ? nullptr : constBitmap.Bits();
    // Copying bytes puts no alignment demand on buffer; anything past sizeof(BITMAP) in a larger
    // one stays untouched.
    std::memcpy(buffer, &b, sizeof b);
    return static_cast<int>(sizeof b);
}

int NaturalDibBitCount(const BitmapObject& bitmap) {
    switch (bitmap.PixelFormat()) {
    case pfDevice:
    case pfCustom: return 32;
    default: return bitmap.BitCount();
    }
}

// A bitmap 10 wide and 4 high at 8 bits needs 40 + 4 * 256 = 1064 bytes of info, and 12 * 4 = 48
// bytes of bits, since each 10-byte row is padded to 12.
void GetDIBSizes(const BitmapObject& bitmap, int bitCount, size_t& infoSize, size_t& bitsSize) {
    if (bitCount == 0) bitCount = NaturalDibBitCount(bitmap);
    infoSize = sizeof(BITMAPINFOHEADER) + 4 * TableEntries(bitCount);
    bitsSize =
        static_cast<size_t>(DibRowBytes(bitmap.Width(), bitCount)) * static_cast<size_t>(bitmap.Height());
}

int GetDIBits(const BitmapObject& bitmap, uint32_t startScan, uint32_t numScans, uint8_t* bits,
              size_t bitsSize, uint8_t* info, size_t infoSize, HPALETTE palette) {
    if (!info || infoSize < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, info, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (h.biBitCount == 0) {
        // Without a depth the rows have no layout, so a zero bit count is accepted only as a
        // query.
        if (bits) return 0;
        h.biWidth = bitmap.Width();
        h.biHeight = bitmap.Height();
        h.biPlanes = 1;
        h.biBitCount = static_cast<uint16_t>(NaturalDibBitCount(bitmap));
        h.biCompression = 0;
        h.biSizeImage = static_cast<uint32_t>(DibRowBytes(bitmap.Width(), h.biBitCount) *
                                              static_cast<uint64_t>(bitmap.Height()));
        std::memcpy(info, &h, sizeof h);
        return 1;
    }
    const int depth = h.biBitCount;
    if (!ValidDepth(depth) || h.biCompression != 0) return 0;
    const size_t tableBytes = 4 * TableEntries(depth);
    if (infoSize < sizeof(BITMAPINFOHEADER) + tableBytes) return 0;
    size_t used = 0;
    const std::vector<TPaletteEntry> table = TableFor(bitmap, depth, palette, used);
    // The search sees only the real entries, so a dark pixel cannot be given the index of a
    // padding entry.
    const std::vector<TPaletteEntry> searched(table.begin(),
                                              table.begin() + static_cast<std::ptrdiff_t>(used));
    for (size_t i = 0; i < table.size(); ++i) {
        uint8_t* e = info + sizeof(BITMAPINFOHEADER) + 4 * i;
        e[0] = table[i].peBlue;
        e[1] = table[i].peGreen;
        e[2] = table[i].peRed;
        e[3] = 0;
    }
    const uint64_t rowBytes = DibRowBytes(bitmap.Width(), depth);
    // The product is formed in 64 bits and capped, so a huge image reports the largest value
    // instead of a wrapped small one.
    h.biSizeImage = static_cast<uint32_t>(
        std::min<uint64_t>(rowBytes * static_cast<uint64_t>(bitmap.Height()), UINT32_MAX));
    // Zero stands for a full table of 2^depth entries, which is what was written above.
    h.biClrUsed = 0;
    std::memcpy(info, &h, sizeof h);
    // The header and table are already stored here, so a later failure still leaves info changed.
    // A query also gets this far without its width and height being compared with the bitmap's.
    if (!bits) return 1;

    const bool topDown = h.biHeight < 0;
    // Widened before negating, because the lowest 32-bit height has no positive counterpart in 32
    // bits.
    const int64_t height = topDown ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    if (h.biWidth != bitmap.Width() || height != bitmap.Height() || bitmap.Height() == 0) return 0;
    if (startScan >= static_cast<uint32_t>(bitmap.Height())) return 0;
    // Requests running past the last row are shortened: with height 10, startScan 8 and numScans
    // 5, 2 rows are read. The check above keeps the subtraction from wrapping.
    const uint32_t rows = std::min<uint32_t>(numScans, static_cast<uint32_t>(bitmap.Height()) - startScan);
    if (rows == 0 || rowBytes * rows > bitsSize) return 0;

    // Here the written table is the bitmap's own, so indices can be copied as they are. A colour
    // search could move a pixel to another entry of the same colour. A given palette replaces that
    // table, so its pixels must be matched again.
    const bool sameIndexed = bitmap.Indexed() && bitmap.BitCount() == depth && !palette;
    pixels::NearestIndexFinder nearest(searched);
    for (uint32_t i = 0; i < rows; ++i) {
        // Scan line n of the output counts from the bottom of a bottom-up
        // image and from the top of a top-down one.
        const uint32_t scan = startScan + i;
        // With height 10, scan 0 is row 9 of a bottom-up image and row 0 of a top-down one.
        const int32_t y =
            topDown ? static_cast<int32_t>(scan) : bitmap.Height() - 1 - static_cast<int32_t>(scan);
        const uint8_t* s = bitmap.ScanLine(y);
        // Placed by i, not scan: the first requested row lands at the start of bits whatever
        // startScan is.
        uint8_t* d = bits + static_cast<size_t>(i) * rowBytes;
        // Clears the padding at the row's end and the unused bits of its last byte, which the
        // pixel loop does not reach.
        std::memset(d, 0, static_cast<size_t>(rowBytes));
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            const uint32_t raw = pixels::ReadRaw(s, x, bitmap.BitCount());
            uint32_t v;
            if (sameIndexed) {
                v = raw;
            } else {
                const uint32_t rgb = pixels::RawToRgb32(bitmap.PixelFormat(), raw, bitmap.Colors());
                if (depth <= 8) {
                    v = nearest(pixels::Rgb32ToColorRef(rgb));
                } else if (depth == 16) {
                    v = pixels::Rgb32ToRaw(pf15bit, rgb);
                } else {
                    v = rgb;
                }
            }
            pixels::WriteRaw(d, x, depth, v);
        }
    }
    return static_cast<int>(rows);
}

bool GetDIB(const BitmapObject& bitmap, HPALETTE palette, int bitCount, uint8_t* info, size_t infoSize,
            uint8_t* bits, size_t bitsSize) {
    // Resolved before the header is built, since GetDIBits refuses a zero depth when bits is
    // given.
    if (bitCount == 0) bitCount = NaturalDibBitCount(bitmap);
    size_t needInfo = 0, needBits = 0;
    GetDIBSizes(bitmap, bitCount, needInfo, needBits);
    if (!info || !bits || infoSize < needInfo || bitsSize < needBits || bitmap.Height() == 0) return false;
    BITMAPINFOHEADER h;
    h.biWidth = bitmap.Width();
    h.biHeight = bitmap.Height();
    h.biBitCount = static_cast<uint16_t>(bitCount);
    // GetDIBits takes its request from info, so the header goes there first and the caller need
    // not fill it in. The positive height asks for bottom-up rows.
    std::memcpy(info, &h, sizeof h);
    return GetDIBits(bitmap, 0, static_cast<uint32_t>(bitmap.Height()), bits, bitsSize, info, infoSize,
                     palette) == bitmap.Height();
}

std::unique_ptr<BitmapObject> CreateDIBitmap(const uint8_t* info, size_t infoSize, const uint8_t* bits,
                                             size_t bitsSize) {
    auto image = DecodeDib(info, infoSize, bits, bitsSize);
    // The decoded image is only a stepping stone, freed on return; the caller owns the converted
    // bitmap.
    return image->Converted(pfDevice);
}

} // namespace orvane
