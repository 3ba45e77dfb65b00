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
#include <functional>
#include <memory>

#include "core/property_set.h"
#include "platform/graphics/types.h"

namespace orvane {

class TBitmap;
class TCanvas;
class TImageObj;
class TSectionList;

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

// A scratch bitmap of at least 2 x 2 and w x h in bitmap (made when null);
// for a print copy device independent and, on palette displays, with its own
// copy of the display palette.
TBitmap& EnsureScratchBitmap(std::unique_ptr<TBitmap>& bitmap, bool printCopy, int32_t w, int32_t h);

// The tiles a block or a table cell keeps for its background picture: the
// part of the area (its own coordinates, 0, 0 at the top left) they cover,
// and the size of the area they were placed for. They cover what is painted
// (and on screen some rows around it, for scrolling), never a whole tall box.
struct TBackgroundTiles {
    std::unique_ptr<TBitmap> Bitmap;
    std::unique_ptr<TBitmap> Mask;
    // The tiles cover their part completely (no mask is made).
    bool Opaque = false;
    TRect Part{};
    int32_t AreaWidth = 0;
    int32_t AreaHeight = 0;
    bool Valid = false;

    enum class TCover {
        Shown,   // Bitmap covers needed
        Nothing, // nothing to show this time
        Broken,  // the picture cannot be tiled: the caller drops it for good
    };
    // Makes the tiles cover needed of a width x height area, keeping those
    // already built when they do. On screen a band above and below is built
    // too (within a pixel budget); a print copy builds exactly what it
    // paints, as a device-independent bitmap.
    TCover Cover(TCanvas& canvas, int32_t width, int32_t height, const TRect& needed, bool printCopy,
                 TImageObj& picture, const BackgroundPosition (&placement)[2]);
    // Shows needed (which Cover made them cover) at x, y of the canvas. On
    // screen a transparent picture is composed with the canvas in the
    // scratch bitmap work gives (at least the size of needed); on paper the
    // tiles are needed itself, and are composed with the colour under them
    // in work() when workHoldsColour, or printed through their mask.
    void Show(TCanvas& canvas, int32_t x, int32_t y, const TRect& needed, bool printCopy,
              const std::function<TBitmap&()>& work, bool workHoldsColour) const;
};

// The background picture of a block or a table cell with what painting it
// needs; made only for an element that has one (most have none).
struct TBackgroundPicture {
    TBackgroundPicture();
    ~TBackgroundPicture();

    // At layout: sizes the picture (width basis 0, height basis 100, no
    // font run) and asks for it; one that failed is let go.
    void Fetch(TSectionList* document, TCanvas& canvas);
    // At a paint: a picture that came since the layout gets its tiles from
    // the new box; one that failed is let go.
    void Settle();
    // Whether a paint shows the picture.
    bool Shows(bool showImages) const;

    // The picture, or null (no picture access, or dropped when it failed).
    std::unique_ptr<TImageObj> Image;
    // background-position, -repeat and -attachment, X then Y.
    BackgroundPosition Placement[2];
    // Layout fetched the picture; the next paint takes its tiles from the
    // new layout.
    bool Pending = false;
    // Painting caches: the tiles of the picture over the element's box, and
    // the scratch bitmap in which a transparent picture is composed (and, on
    // paper, the colour under it).
    TBackgroundTiles Tiles;
    std::unique_ptr<TBitmap> WorkBitmap;
};

} // namespace orvane
