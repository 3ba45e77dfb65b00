// TCellObj: one cell of a table (TD or TH), or a span filler standing in a
// grid position that another cell covers. The cell owns a TCell with its
// elements; the table reads its specified sizes, alignment, paddings and
// borders, and layout writes its width, heights and the offset of its
// content.
//
// A background picture (the cell's own or its row's) is fetched when the
// cell is placed and tiled when it is first painted, for the part of the
// cell that is painted (cell_background.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/css_values.h"
#include "core/property_set.h"
#include "document/background_tiling.h"
#include "document/cell.h"
#include "platform/graphics/color.h"
#include "platform/graphics/types.h"

namespace orvane {

class TAttributeList;
class TBitmap;
class TCanvas;
class TImageObj;
class TSectionList;

// The HTML limits of COLSPAN and ROWSPAN: a document's larger values are
// cut to them.
constexpr int32_t MaxColSpan = 1000;
constexpr int32_t MaxRowSpan = 65534;

// Four sides of a cell's paddings or border widths.
struct TCellSides {
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Left = 0;
};

// The background picture of a table cell with its URL (the cell's, or its
// row's).
struct TCellBackground : TBackgroundPicture {
    std::string Url;
};

class TCellObj {
public:
    // A cell of the document with ColSpan and RowSpan 1 and VAlign
    // defaultVAlign (the reader's from the cell, row or column), reading
    // the TD or TH attributes and then the properties. Either may be null:
    // without properties only the attributes apply.
    TCellObj(TSectionList* document, const TProperties* properties, const TAttributeList* attributes,
             uint8_t defaultVAlign);
    ~TCellObj();
    TCellObj(const TCellObj&) = delete;
    TCellObj& operator=(const TCellObj&) = delete;

    // The copy for a print copy of the document: the content is cloned, the
    // sizes, box values and alignment copied; the background colour stays
    // only when the new document prints backgrounds. The page-break flags
    // start false (the row already holds them).
    std::unique_ptr<TCellObj> CloneFrom(TSectionList* document) const;

    // Called once by normalization: unset (or percentage) paddings become
    // cellPadding; with a table border and no CSS border every border side
    // is at least 1; HorzExtra and VertExtra are summed; a cell without a
    // background picture of its own takes the row's.
    void ApplyTablePadding(int32_t cellPadding, const std::string& rowBgImageUrl,
                           const BackgroundPosition (&rowBgPlacement)[2], bool tableHasBorder);

    // Final layout of the content at the row's y (table_layout.cpp), with
    // its vertical alignment in the span height; advances charIndex.
    void LayoutContent(TCanvas& canvas, int32_t y, int32_t spacing, int32_t& charIndex);

    // Paints the cell (table_paint.cpp): x and y are its column X (window
    // coordinates) and its row's document Y; hasBorder is the table's
    // BORDER above 0, light and dark its frame colours.
    void Paint(TCanvas& canvas, const TRect& clipRect, int32_t x, int32_t y, int32_t spacing, bool hasBorder,
               TColor light, TColor dark);

    bool IsFiller() const { return ColSpan == 0; }

    // --- the background (cell_background.cpp) ---

    // Fetches the background picture at layout: one that failed is dropped,
    // any other waits to be tiled.
    void FetchBackground(TCanvas& canvas);
    // The background colour over colourFill and the picture over band
    // (view coordinates: the inner box's part that meets the clip); srcY is
    // the row of the tiles at the band's top, and the tiles are placed over
    // an area of areaWidth x areaHeight.
    void PaintBackground(TCanvas& canvas, const TRect& colourFill, const TRect& band, int32_t srcY,
                         int32_t areaWidth, int32_t areaHeight);

    // --- fields (ordered to leave no padding) ---

    // Columns spanned; 0 for a span filler.
    int32_t ColSpan = 1;
    int32_t RowSpan = 1;
    // Sum of the widths of the spanned columns (layout).
    int32_t CellWidth = 0;
    // Sum of the heights of the spanned rows (layout).
    int32_t SpanHeight = 0;
    int32_t ContentHeight = 0;
    // Pixels; 0 or less means none.
    int32_t SpecHeight = 0;
    // Percent of the table's height, 0..100.
    int32_t SpecHeightPercent = 0;
    // Offset of the content below the padding top (layout).
    int32_t VAlignOffset = 0;
    // Pixels, or tenths of a percent when WidthIsPercent; 0 or less: none.
    int32_t SpecWidth = 0;
    int32_t EmSize = 0;
    int32_t ExSize = 0;
    // 1 top, 2 middle, 3 baseline, 4 bottom.
    uint8_t VAlign = 2;
    bool WidthIsPercent = false;
    // The properties give a border style.
    bool HasCssBorder = false;
    bool BreakBefore = false;
    bool BreakAfter = false;
    bool KeepIntact = false;
    // -1 (unset) or negative (a percentage) until ApplyTablePadding.
    TCellSides Padding{-1, -1, -1, -1};
    TCellSides Border;
    // Padding left + Border left + Border right + Padding right.
    int32_t HorzExtra = 0;
    // Padding top + Border top + Border bottom + Padding bottom.
    int32_t VertExtra = 0;
    // The box values of the properties: border widths, colours and styles
    // and the background colour that the border painter uses.
    TBoxValues BoxValues{};
    // The elements; its HasBackground and BackgroundColor are the cell's
    // background colour.
    std::unique_ptr<TCell> Content;
    // The background picture (the cell's own or its row's) with its URL,
    // placement and painting caches; null for a cell without one (most
    // cells).
    std::unique_ptr<TCellBackground> Background;
    // The box properties as the cascade left them; null for a cell made
    // without properties (and for fillers, which are many and need none).
    // Never changed once the cell is built: its print copies share them.
    std::shared_ptr<const TVMarginArray> BoxVariants;

    // URL of the background picture (the cell's, or its row's); empty for
    // none.
    const std::string& BgImageUrl() const;
    // The picture object of BgImageUrl, or null (no picture access, or the
    // fetch failed).
    TImageObj* BgImage() const { return Background ? Background->Image.get() : nullptr; }
    // The background record, made when missing.
    TCellBackground& EnsureBackground();

    // --- of this implementation ---

private:
    struct FillerTag {};
    TCellObj(FillerTag, TSectionList* document, int32_t rowSpan);
    friend std::unique_ptr<TCellObj> MakeSpanFiller(TSectionList* document, int32_t rowSpan);
};

// The filler of a grid position covered by another cell's span: ColSpan 0,
// the given RowSpan, VAlign 1, an empty TCell and every size 0.
std::unique_ptr<TCellObj> MakeSpanFiller(TSectionList* document, int32_t rowSpan);

} // namespace orvane
