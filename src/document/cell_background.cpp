// The background of a table cell: its colour and its picture, fetched when
// the cell is placed and tiled at the first paint that shows it, on screen
// and on paper, with transparency.
//
// Tiles are built for the part of the cell that is painted, never for a
// whole tall cell: on screen with some rows around it, so that scrolling
// copies tiles instead of building them again; on paper exactly the band of
// the page.
#include <algorithm>
#include <exception>

#include "core/engine_basics.h"
#include "document/background_tiling.h"
#include "document/block_picture.h"
#include "document/cell_obj.h"
#include "document/image_obj.h"
#include "document/section_list.h"
#include "images/masked_print.h"
#include "platform/base/numeric.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace orvane {

void TCellObj::FetchBackground(TCanvas& canvas) {
    TSectionList* document = Content->Document;
    if (!BgImage() || !document || !document->ShowImages) return;
    Background->Fetch(document, canvas);
}

void TCellObj::PaintBackground(TCanvas& canvas, const TRect& colourFill, const TRect& band, int32_t srcY,
                               int32_t areaWidth, int32_t areaHeight) {
    TSectionList& document = *Content->Document;
    TCellBackground* background = Background.get();
    if (background) background->Settle();
    const bool useImage = background && background->Shows(document.ShowImages);

    const int32_t fillTop = band.Top;
    const int32_t w = SafeSub(band.Right, band.Left);
    const int32_t h = SafeSub(band.Bottom, band.Top);
    bool workHoldsColour = false;
    if (Content->HasBackground) {
        const TColor colour = Content->BackgroundColor | PaletteRelative;
        if (document.IsCopy && useImage && w > 0 && h > 0) {
            TBitmap& bitmap = EnsureScratchBitmap(background->WorkBitmap, true, w, h);
            TCanvas& work = bitmap.Canvas();
            work.Brush().SetColor(colour);
            work.Brush().SetStyle(TBrushStyle::bsSolid);
            work.FillRect(TRect{0, 0, bitmap.Width(), bitmap.Height()});
            workHoldsColour = true;
        } else {
            canvas.Brush().SetColor(colour);
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            canvas.FillRect(colourFill);
        }
    }
    if (!useImage || w <= 0 || h <= 0) return;

    // The tiles for the band painted, in the cell box's coordinates.
    const TRect needed{0, srcY, w, SafeAdd(srcY, h)};
    switch (background->Tiles.Cover(canvas, areaWidth, areaHeight, needed, document.IsCopy,
                                    *background->Image, background->Placement)) {
    case TBackgroundTiles::TCover::Shown: break;
    case TBackgroundTiles::TCover::Nothing: return;
    case TBackgroundTiles::TCover::Broken: background->Image.reset(); return;
    }
    background->Tiles.Show(
        canvas, band.Left, fillTop, needed, document.IsCopy,
        [&]() -> TBitmap& {
            return document.IsCopy ? *background->WorkBitmap
                                   : EnsureScratchBitmap(background->WorkBitmap, false, w, h);
        },
        workHoldsColour);
}

} // namespace orvane
