// Image loading: the format of an image from its first bytes, BMP, PNG and
// JPEG decoding into a bitmap that suits the display, and the transparency
// masks that travel with images.
//
// Masks are monochrome bitmaps of the image's size, white (1) where the
// image is transparent. Whenever a mask is made here, the image's
// transparent pixels are made black as well: drawing through a mask and
// the background tilers rely on that, whatever the transparency code.
//
// The loaders never raise: a damaged, truncated or unreadable image gives
// no bitmap, and the caller shows its error picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"

namespace orvane {

class TDeviceContext;

// Kinds from the first five bytes: 0 none, 1 BMP, 2 GIF other than 89a,
// 3 GIF 89a, 4 PNG, 5 JPEG.
using ImageKind = uint8_t;
enum : ImageKind { ikNone = 0, ikBMP = 1, ikGIF87 = 2, ikGIF89 = 3, ikPNG = 4, ikJPEG = 5 };

// Transparency codes: 0 none; 1 the lower-left pixel's colour is
// transparent; 2 a mask came with the image; 3 the PNG's palette entries
// with alpha 0 are transparent.
using TransparencyCode = uint8_t;
enum : TransparencyCode { tcNone = 0, tcLowerLeft = 1, tcMaskGiven = 2, tcPngPalette = 3 };

// Looks at most at the first five bytes; fewer than five give ikNone.
ImageKind DetectImageKind(const uint8_t* data, size_t size);

// True, with the colour (red in the low byte), when the PNG in the stream is
// a palette image whose tRNS chunk gives some palette entry alpha 0: the
// first such entry's colour. The stream's position is kept. Never raises.
bool FindPngTransparentColor(TMemoryStream& stream, COLORREF& color);

// Decodes a BMP, PNG or JPEG image (kinds 1, 4, 5; GIF and anything else,
// and streams of fewer than 20 bytes, give nothing), applies the
// transparency code (which JPEG resets to 0 and a palette PNG with an
// alpha-0 entry sets to 3) and adapts the result to the display. The mask
// is set for codes 1 and 3 only. Never raises.
std::unique_ptr<TBitmap> DecodeImageStream(TMemoryStream* stream, TransparencyCode& code,
                                           std::unique_ptr<TBitmap>& mask);
std::unique_ptr<TBitmap> LoadImageStream(TMemoryStream* stream, TransparencyCode& code,
                                         std::unique_ptr<TBitmap>& mask);
// The whole file through LoadImageStream. A missing file, and one that
// exists but cannot be read, give nothing.
std::unique_ptr<TBitmap> LoadImageFile(const std::string& fileName, TransparencyCode& code,
                                       std::unique_ptr<TBitmap>& mask);

// The mask of the bitmap's transparent colour: the colour given (useColor),
// else the bitmap's own rule (the lower-left pixel unless a colour is
// fixed). The bitmap's masked pixels are made black. nullptr when no mask
// can be made (an empty bitmap). Never raises.
std::unique_ptr<TBitmap> MakeMaskBitmap(TBitmap& bitmap, bool useColor, TColor color);

// Makes every pixel black where the mask is white. An indexed bitmap keeps
// its format when its table holds black, else becomes 24-bit.
void BlackenThroughMask(TBitmap& bitmap, const TBitmap& mask);

// The bitmap as the display wants it: above 8 bits, 15, 16, 24 and 32-bit
// and custom formats stay, device and indexed ones are rebuilt for the
// screen (ConvertToDisplayDib); at 8 bits or fewer, device bitmaps are
// rebuilt and the others are dithered to the display's colours
// (DitherForScreen), nullptr when that gives nothing. nullptr in gives
// nullptr out.
std::unique_ptr<TBitmap> AdaptBitmapToDisplay(std::unique_ptr<TBitmap> bitmap);
// A device bitmap of the screen with the same picture; at 8 bits or fewer
// each colour becomes the nearest colour the display can show (the display
// palette at 8 bits, the 16 standard colours at 4).
std::unique_ptr<TBitmap> ConvertToDisplayDib(std::unique_ptr<TBitmap> bitmap);

// Draws the image stretched over (x, y, width, height) of the context,
// keeping the destination where the mask (of the image's size) is white.
// Neither the image nor the mask is changed. A monochrome target gets
// nothing. Never raises.
void StretchDrawMasked(TDeviceContext& dc, const TBitmap& image, const TBitmap& mask, int32_t x, int32_t y,
                       int32_t width, int32_t height);

} // namespace orvane
