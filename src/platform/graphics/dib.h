// Device-independent bits of a bitmap: reading its rows in a chosen depth
// (GetDIBits, GetDIBSizes, GetDIB) and making a device bitmap from packed
// bits (CreateDIBitmap).
//
// An information block is a 40-byte header followed, for 8 bits or fewer,
// by a colour table of 2^bits four-byte entries (B, G, R, 0). Rows are
// bottom-up (a positive height) unless the header's height is negative, and
// every row is padded to 4 bytes. Output depths: 1, 4, 8 (indices into the
// table written with them), 16 (5-5-5), 24 (B, G, R) and 32 (B, G, R, 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/palette.h"

namespace orvane {

struct BITMAPINFOHEADER {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// What GetObject tells of a bitmap: its size, the bytes of a row, one plane
// and the storage depth (15-bit pixels as 16, device pixels as 32); bmBits
// points to the rows (top row first) of a device-independent bitmap and is
// nullptr for a device bitmap.
struct BITMAP {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0;
    uint16_t bmPlanes = 1;
    uint16_t bmBitsPixel = 0;
    const void* bmBits = nullptr;
};

// Writes the BITMAP of a bitmap into buffer; answers the bytes written, 0
// for nullptr or a buffer smaller than BITMAP.
int GetObject(HBITMAP bitmap, int size, void* buffer);

// Bits per pixel a bitmap is read at when the caller names none: its
// storage depth, with 15-bit pixels as 16 and device pixels as 32.
int NaturalDibBitCount(const BitmapObject& bitmap);

// The information block (header and table) and the bits of the whole
// bitmap at bitCount bits per pixel (0: the natural depth).
void GetDIBSizes(const BitmapObject& bitmap, int bitCount, size_t& infoSize, size_t& bitsSize);

// Reads rows of the bitmap. info holds at least a 40-byte header (infoSize
// bytes, room for the colour table when the depth is 8 or less):
// - biBitCount 0 with bits == nullptr: the header is filled in with the
//   bitmap's width, height, natural depth and image size; answers 1.
// - bits == nullptr otherwise: the image size and colour table are filled
//   in; answers 1.
// - else numScans rows from startScan (counted from the bottom row, or from
//   the top for a negative height) are written into bits (bitsSize bytes)
//   at biBitCount with the colour table, and the answer is the number of
//   rows written.
// The colour table is the palette's entries when one is given, else the
// bitmap's own table when its depth matches, else the default table of the
// depth; pixels take the nearest entry. Answers 0 for anything invalid
// (unknown depth, compression other than BI_RGB, too small a buffer, a
// width or height that differs from the bitmap's).
int GetDIBits(const BitmapObject& bitmap, uint32_t startScan, uint32_t numScans, uint8_t* bits,
              size_t bitsSize, uint8_t* info, size_t infoSize, HPALETTE palette = nullptr);

// The whole bitmap at bitCount bits (0: natural) into info and bits sized by
// GetDIBSizes; false when a buffer is too small.
bool GetDIB(const BitmapObject& bitmap, HPALETTE palette, int bitCount, uint8_t* info, size_t infoSize,
            uint8_t* bits, size_t bitsSize);

// A device bitmap (pfDevice) made from a packed DIB (see DecodeDib);
// raises EInvalidGraphic for bad data.
std::unique_ptr<BitmapObject> CreateDIBitmap(const uint8_t* info, size_t infoSize, const uint8_t* bits,
                                             size_t bitsSize);

} // namespace orvane
