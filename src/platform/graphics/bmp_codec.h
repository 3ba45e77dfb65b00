// BMP files and packed DIBs: reading every common variant, writing one.
//
// Read: the "BM" file header, then a core (12-byte), OS/2 2.x (16-64 byte),
// INFO (40), V2/V3 (52/56), V4 (108) or V5 (124) header; 1, 4, 8, 16, 24 and
// 32 bits per pixel; BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS and
// BI_ALPHABITFIELDS; bottom-up and top-down rows. Every size and offset is
// checked against the bytes actually present, in 64-bit arithmetic, before
// anything is allocated; the pixel cap (bitmap.h) bounds every image. RLE
// codes never write outside the image and decoding stops at the end of the
// data or at the end-of-bitmap code (pixels never reached stay colour index
// 0); an absolute run that reaches past the data raises (the codes are
// walked once before the image is allocated, so that raises first), and RLE
// images must be bottom-up. The last row of an uncompressed image may lack its
// padding; any other shortfall raises. Anything invalid raises
// EInvalidGraphic with a message (EOutOfResources for a size over the cap).
//
// Output formats: 1/4/8 bits keep their indices and colour table (the table
// is biClrUsed entries, clamped to 2^bits, padded with black to 2^bits when
// shorter, never read past the data); 16 bits become pf15bit or pf16bit for
// the standard masks and pf24bit for any other masks; 24 bits pf24bit; 32
// bits pf32bit (the alpha / X byte is dropped).
//
// Write: a BITMAPINFOHEADER file, bottom-up, in the image's own format
// (pfDevice and pfCustom as 32 bits, pf16bit with BI_BITFIELDS 5-6-5 masks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace orvane {

struct BmpDecodeResult {
    std::unique_ptr<BitmapObject> Image;
    // Bytes of the file that were used (header to the end of the pixels).
    size_t BytesUsed = 0;
};

// A whole BMP file in memory.
BmpDecodeResult DecodeBmp(const uint8_t* data, size_t size);

// A DIB given as its header (with masks and colour table; infoSize bytes
// available) and its pixel bits (bitsSize bytes available).
std::unique_ptr<BitmapObject> DecodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits,
                                        size_t bitsSize);

// The checks of DecodeDib that need no pixel (the header, the size cap,
// the bytes an uncompressed image needs, its colour masks; run-length codes
// are not walked): raises as DecodeDib would, else answers the image's
// height in rows.
int32_t CheckDib(const uint8_t* info, size_t infoSize, size_t bitsSize);

// A BMP file of the image; an empty image gives no bytes.
std::vector<uint8_t> EncodeBmp(const BitmapObject& image);

} // namespace orvane
