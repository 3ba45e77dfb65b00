// Drawing helpers for printing and backgrounds: the region of a mask's
// opaque pixels, enlarging images one pixel wide or high, device-independent
// stretched draws for printer and metafile canvases, and printing an image
// with transparent pixels by clipping to its opaque ones.
//
// Printers cannot combine pixels with raster operations the way a screen
// can, so a transparent image is printed as a plain image under a clip
// region built from its mask.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/region.h"

namespace orvane {

class TCanvas;
class TGraphic;

// Every pixel of the bitmap whose colour differs from keyColor (its plain
// RGB part), as rectangles mapped by xform (nullptr: pixel coordinates).
// nullptr when no pixel differs, for an empty bitmap, or when the transform
// has shear or rotation.
std::unique_ptr<RegionObject> RegionFromMask(const TBitmap& bitmap, const TXForm* xform, COLORREF keyColor);

// A new bitmap with the graphic stretched over it: a side of exactly one
// pixel becomes the smaller of 100 and the size asked for (at least 1), any
// other side keeps the graphic's size. Background tiles of one-pixel images
// are then not drawn pixel by pixel. The graphic is drawn opaquely and left
// as it was.
std::unique_ptr<TBitmap> EnlargeThinImage(TGraphic& graphic, int32_t width, int32_t height);

// Draws the whole bitmap stretched over (x, y, width, height) of the canvas
// as device-independent bits, through the display palette when there is
// one. A null bitmap draws nothing; every failure is swallowed (the page
// then lacks the image).
void StretchDibWithPalette(TCanvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                           HBITMAP bitmap);

// Prints rows [sourceTop, sourceTop + rowCount) of the image over (x, y,
// width, height) of the canvas, leaving the paper where the mask (the
// image's size, white = transparent) is white. Neither image nor mask is
// changed: the band is copied, and in the copy transparent pixels are made
// white like the paper so that edge pixels of the clip never print black.
// The clip is built in device units from the canvas's whole mapping
// (window and viewport origins and extents), and the canvas's own clip is
// kept and restored. A band reaching below the image is cut to the image
// (and its height on the page in proportion); an empty image, a band
// starting outside it, no rows or a mask of another size draw nothing.
// Every failure is swallowed.
void PrintMaskedBitmap(TCanvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                       const TBitmap& image, const TBitmap& mask, int32_t sourceTop, int32_t rowCount);

} // namespace orvane
