/*
 * Works out where the tiles of a background image lie on each axis, then fills a rectangle and
 * draws those tiles over it. PlaceBackgroundImage turns each placement into a grid start with
 * GridStart, and PlaceAxis cuts that grid to the rectangle. The caller hands the resulting starts
 * and ends to one of the two tiling functions. Both run the shared Tile loop and differ only in
 * how one tile is drawn. TileState saves the canvas state before the fill and puts it back when
 * Tile ends.
 */
#include "viewer/background_tiles.h"

#include "core/engine_basics.h"
#include "images/masked_print.h"
#include "platform/base/numeric.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/palette.h"
#include "platform/graphics/pixel_ops.h"

namespace orvane {

namespace {

using Kind = BackgroundPosition::TKind;

// Where the tile grid starts on one axis (document values in 64 bits: a
// pixel placement may be any 32-bit value). The top and bottom kinds
// measure vertically and left and right horizontally on either axis.
int64_t GridStart(const BackgroundPosition& p, bool xAxis, int64_t xOff, int64_t yOff, int64_t areaWidth,
                  int64_t areaHeight, int64_t imageWidth, int64_t imageHeight) {
    const int64_t off = xAxis ? xOff : yOff;
    const int64_t area = xAxis ? areaWidth : areaHeight;
    const int64_t image = xAxis ? imageWidth : imageHeight;
    switch (p.Kind) {
    case Kind::kTop: return -yOff;
    // The halves are taken apart, so odd sizes round separately: an area of 100 and an image of 51
    // give 50 - 25 = 25 before the offset.
    case Kind::kCenter: return area / 2 - image / 2 - off;
    case Kind::kBottom: return areaHeight - imageHeight - yOff;
    case Kind::kLeft: return -xOff;
    case Kind::kRight: return areaWidth - imageWidth - xOff;
    // Percent shares out the free space, not the area: area 500, image 100 and Value 50 give 400 *
    // 50 / 100 = 200. An image larger than the area gives a negative start, so it overhangs on
    // both sides.
    case Kind::kPercent: return (area - image) * p.Value / 100 - off;
    case Kind::kPixels:
    default: return p.Value - off;
    }
}

// The first tile and the end of one axis for the span [low, high).
void PlaceAxis(int64_t start, bool repeat, int64_t low, int64_t high, int64_t size, int32_t& first,
               int32_t& end) {
    // The start moves by whole image sizes, so the pattern keeps its phase. With low 100 and size
    // 30, a start of 0 moves up by 90 to 90, and a start of 145 moves down by 60 to 85. The
    // divisions need a size above zero, which PlaceBackgroundImage checks first.
    if (repeat) {
        if (start < low) start += (low - start) / size * size;
        if (start > low) start -= (start - low) / size * size + size;
        first = ClampToInt32(start);
        end = ClampToInt32(high);
        return;
    }
    first = ClampToInt32(start);
    // An end of start + 1 makes the loop in Tile run once, whatever the image size. Touching
    // counts as meeting here: a tile that ends exactly at low is still placed.
    end = start <= high && start + size >= low ? ClampToInt32(start + 1) : first;
}

// The canvas state the tiling changes, put back whatever happens.
struct TileState {
    TCanvas& canvas;
    TColor brushColor;
    TBrushStyle brushStyle;
    HPALETTE oldPalette = nullptr;
    bool paletteSelected = false;
    COLORREF oldBk = 0;
    COLORREF oldText = 0;

    // The brush values are read in the initializer list, before Tile changes the brush. Whether a
    // palette was selected is kept in its own flag, so the destructor undoes the selection only
    // when there was one.
    explicit TileState(TCanvas& c) : canvas(c), brushColor(c.Brush().Color()), brushStyle(c.Brush().Style()) {
        TDeviceContext& dc = canvas.Handle();
        if (HPALETTE palette = DisplayPalette()) {
            oldPalette = SelectPalette(dc, palette, false);
            RealizePalette(dc);
            paletteSelected = true;
        }
        oldBk = dc.GetBkColor();
        oldText = dc.GetTextColor();
    }
    // Runs when a tile's drawing throws as well, so the caller's canvas doesn't keep the tiling
    // colours or palette.
    ~TileState() {
        TDeviceContext& dc = canvas.Handle();
        canvas.Brush().SetColor(brushColor);
        canvas.Brush().SetStyle(brushStyle);
        if (paletteSelected) {
            SelectPalette(dc, oldPalette, false);
            RealizePalette(dc);
        }
        dc.SetBkColor(oldBk);
        dc.SetTextColor(oldText);
    }
};

template <class DrawTile>
void Tile(TCanvas& canvas, const TRect& rect, TColor color, int32_t x0, int32_t y0, int32_t xEnd,
          int32_t yEnd, int32_t imageWidth, int32_t imageHeight, bool withImage, DrawTile&& draw) {
    // Tested before TileState is built, because its constructor already asks the canvas for its
    // handle.
    if (!canvas.HandleAllocated()) return;
    TileState state(canvas);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(color | PaletteRelative);
    canvas.FillRect(rect);
    // The fill is done by now and stays. A size of zero would keep the loops below from ever
    // advancing.
    if (!withImage || imageWidth <= 0 || imageHeight <= 0) return;
    TDeviceContext& dc = canvas.Handle();
    // The colours monochrome masks transfer with.
    dc.SetBkColor(0xFFFFFF);
    // A monochrome bitmap drawn to a colour context takes the text colour for its 0 bits and the
    // background colour for its 1 bits. Black and white therefore carry the mask over unchanged.
    dc.SetTextColor(0x000000);
    // The counters have 64 bits because adding an image size to a position near the 32-bit limit
    // would overflow before the comparison with the end.
    for (int64_t y = y0; y < yEnd; y += imageHeight)
        for (int64_t x = x0; x < xEnd; x += imageWidth)
            draw(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

} // namespace

void PlaceBackgroundImage(const BackgroundPosition (&placement)[2], const TRect& rect, int32_t xOff,
                          int32_t yOff, int32_t areaWidth, int32_t areaHeight, int32_t imageWidth,
                          int32_t imageHeight, int32_t& x0, int32_t& y0, int32_t& xEnd, int32_t& yEnd) {
    if (imageWidth <= 0 || imageHeight <= 0) {
        x0 = xEnd = rect.Left;
        y0 = yEnd = rect.Top;
        return;
    }
    const int64_t startX =
        GridStart(placement[0], true, xOff, yOff, areaWidth, areaHeight, imageWidth, imageHeight);
    const int64_t startY =
        GridStart(placement[1], false, xOff, yOff, areaWidth, areaHeight, imageWidth, imageHeight);
    // For a repeated left placement with xOff 100, a rectangle from 0 to 200 and an image 64 wide,
    // the start of -100 moves to -36. The tiles then stand at -36, 28, 92 and 156.
    PlaceAxis(startY, placement[1].Repeat, rect.Top, rect.Bottom, imageHeight, y0, yEnd);
    PlaceAxis(startX, placement[0].Repeat, rect.Left, rect.Right, imageWidth, x0, xEnd);
}

void TileBackgroundOnScreen(TCanvas& canvas, const TRect& rect, int32_t x0, TColor color, int32_t imageHeight,
                            int32_t imageWidth, TBitmap* mask, TBitmap* image, int32_t yEnd, int32_t xEnd,
                            int32_t y0) {
    // The lambda dereferences image without a test of its own. That holds because Tile calls it
    // only when this condition is true.
    Tile(canvas, rect, color, x0, y0, xEnd, yEnd, imageWidth, imageHeight, image && !image->Empty(),
         [&](int32_t x, int32_t y) {
             TDeviceContext& dc = canvas.Handle();
             const int32_t w = imageWidth, h = imageHeight;
             // For a background byte 0x55 where the mask is white and the image black, the three
             // steps give 0x55, 0x55, 0x55, so it stays. Where the mask is black and the image is
             // 0xF0, they give 0xA5, 0x00, 0xF0, so the image replaces it. The order can't be
             // changed.
             if (mask && !mask->Empty()) {
                 dc.StretchBltFrom(x, y, w, h, *image, 0, 0, w, h, SRCINVERT);
                 dc.StretchBltFrom(x, y, w, h, *mask, 0, 0, w, h, SRCAND);
                 dc.StretchBltFrom(x, y, w, h, *image, 0, 0, w, h, SRCPAINT);
             } else {
                 dc.StretchBltFrom(x, y, w, h, *image, 0, 0, w, h, SRCCOPY);
             }
         });
}

void TileBackgroundForPrinter(TCanvas& canvas, const TRect& rect, int32_t x0, TColor color,
                              int32_t imageHeight, int32_t imageWidth, TBitmap* mask, TBitmap* image,
                              int32_t yEnd, int32_t xEnd, int32_t y0) {
    Tile(canvas, rect, color, x0, y0, xEnd, yEnd, imageWidth, imageHeight, image && !image->Empty(),
         [&](int32_t x, int32_t y) {
             if (mask && !mask->Empty())
                 PrintMaskedBitmap(canvas, x, y, imageWidth, imageHeight, *image, *mask, 0, image->Height());
             else
                 StretchDibWithPalette(canvas, x, y, imageWidth, imageHeight, image->Handle());
         });
}

} // namespace orvane
