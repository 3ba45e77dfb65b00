// TileBackgroundImage: the tiles of a background picture laid over an area
// (the padding box of a block or a table cell) as CSS places them, with a
// mask of where the result is transparent, ready to be copied to the canvas
// or composed with what is there.
//
// Only a part of the area is built: the caller asks for the rectangle it
// paints (plus what it wants to keep for scrolling), so a tall box costs the
// size of what is shown, not its own size. Tiles are placed in the area's
// coordinates whatever the part, so every part shows the same picture.
//
// Results: Tiled holds the part, black where no tile is and wherever the
// picture is transparent; Mask (monochrome) is white (1) where the result is
// transparent and black (0) where it is opaque. When the picture has no mask
// and repeats both ways the tiles cover everything: Opaque is set and no
// mask is made (an old one is freed).
#pragma once

#include <cstdint>
#include <memory>

#include "core/property_set.h"
#include "platform/graphics/types.h"

namespace orvane {

class TBitmap;
class TCanvas;
class TImageObj;

// The offset of a picture of imageSize along an axis of areaSize: top and
// left 0, center halfway (each halved first), bottom and right at the far
// end, a percentage of the room left, pixels as given; kept within
// -imageSize..areaSize.
int32_t BackgroundOffset(const BackgroundPosition& placement, int32_t areaSize, int32_t imageSize);

// Tiles graphic (with its mask, null when opaque) over part of a width x
// height area. part is cut to the area; an empty part, and a picture with no
// pixels, build nothing and answer false. The canvas is the one that will
// show the tiles.
bool TileBackgroundImage(TCanvas& canvas, int32_t width, int32_t height, const TRect& part, TBitmap& graphic,
                         TBitmap* mask, const BackgroundPosition (&placement)[2],
                         std::unique_ptr<TBitmap>& tiled, std::unique_ptr<TBitmap>& tiledMask, bool& opaque);

// The same for a picture object, through the installed picture access
// (false without one, or when the object has nothing to draw).
bool TileBackgroundImage(TCanvas& canvas, int32_t width, int32_t height, const TRect& part,
                         TImageObj& picture, const BackgroundPosition (&placement)[2],
                         std::unique_ptr<TBitmap>& tiled, std::unique_ptr<TBitmap>& tiledMask, bool& opaque);

} // namespace orvane
