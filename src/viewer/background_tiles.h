// Background images of the view and of printed pages: where the tiles of an
// image start and end for a rectangle, and tiling them over a filled
// rectangle on the screen (raster operations through the image's mask) or
// on a printer or metafile canvas (device-independent bitmaps).
#pragma once

#include <cstdint>

#include "core/property_set.h"
#include "platform/graphics/color.h"
#include "platform/graphics/types.h"

namespace orvane {

class TBitmap;
class TCanvas;

// The tiles of an image of imageWidth x imageHeight for rect, with the
// placement (X entry first, then Y). xOff and yOff are the document's
// offsets (positive when the view is scrolled; printing passes minus the
// page rectangle's left and top); areaWidth and areaHeight the area that
// center, bottom, right and percent placements refer to. Tiles start at
// (x0, y0) and go on while x < xEnd and y < yEnd, one image size apart: a
// repeated axis starts at the last tile at or before the rectangle's edge
// and ends at its far edge; an axis without repeat has one tile
// (end = start + 1) when it meets the rectangle, else none (end = start).
// An image without pixels gets no tiles.
void PlaceBackgroundImage(const BackgroundPosition (&placement)[2], const TRect& rect, int32_t xOff,
                          int32_t yOff, int32_t areaWidth, int32_t areaHeight, int32_t imageWidth,
                          int32_t imageHeight, int32_t& x0, int32_t& y0, int32_t& xEnd, int32_t& yEnd);

// Fills rect with color (palette-relative) and draws the tiles of image:
// with a mask (white where transparent, the image black there) through
// SRCINVERT, SRCAND, SRCPAINT, else with SRCCOPY. image may be null (the
// fill alone). A canvas without a context draws nothing. The canvas's
// brush, palette and colours are put back.
void TileBackgroundOnScreen(TCanvas& canvas, const TRect& rect, int32_t x0, TColor color, int32_t imageHeight,
                            int32_t imageWidth, TBitmap* mask, TBitmap* image, int32_t yEnd, int32_t xEnd,
                            int32_t y0);
// The same on a printer or metafile canvas: each tile is printed as a
// device-independent bitmap, through its mask when there is one.
void TileBackgroundForPrinter(TCanvas& canvas, const TRect& rect, int32_t x0, TColor color,
                              int32_t imageHeight, int32_t imageWidth, TBitmap* mask, TBitmap* image,
                              int32_t yEnd, int32_t xEnd, int32_t y0);

} // namespace orvane
