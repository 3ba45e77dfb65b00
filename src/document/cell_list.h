// TCellList: one row of a table. It owns its cells in column order (after
// normalization every grid position holds a cell or a span filler; in a
// print copy an entry may be empty where the source row had none), passes
// its specified height and page-break flags to the cells appended to it,
// and gives its background colour and picture to cells without their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/free_list.h"
#include "core/property_set.h"
#include "document/cell_obj.h"
#include "platform/graphics/color.h"
#include "platform/graphics/types.h"

namespace orvane {

class TAttributeList;
class TCanvas;
class TSectionList;

class TCellList : public TFreeList<TCellObj> {
public:
    // A row from the TR attributes (null for a row the reader opens on its
    // own) and the properties (may be null).
    TCellList(const TAttributeList* attributes, const TProperties* properties);

    // The copy for a print copy: the page-break flags and a clone of every
    // cell; its own height fields start at 0 (the cells keep the heights
    // already merged into them).
    std::unique_ptr<TCellList> CloneFrom(TSectionList* document) const;

    // Appends cell (which may be null). A cell gives its page-break flags
    // to the row and takes the row's specified height when that is larger
    // (a pixel height first, else a percentage).
    void AppendCell(std::unique_ptr<TCellObj> cell);

    // Cells without a background colour take the row's (normalization).
    void ApplyRowBackground();

    // --- layout (table_layout.cpp) ---

    // Lays out at Y 0 the cells whose RowSpan is level, for the column
    // widths; the height they need. specDemand is the height a percentage
    // height asks for, hasSpec whether any of them has a height, more
    // whether a cell spans more rows than level.
    int32_t LayoutCells(TCanvas& canvas, const std::vector<int32_t>& widths, int32_t level, int32_t spacing,
                        int32_t percentBase, int32_t& specDemand, bool& hasSpec, bool& more);
    // Final layout of every cell's content at the row's y.
    void PlaceCells(TCanvas& canvas, int32_t y, int32_t spacing, int32_t& charIndex);

    // --- painting (table_paint.cpp) ---

    // Applies the page rules of rows while printing, then paints the cells
    // at their column X (x plus the widths before them) and the row's
    // document Y. Answers y + RowHeight, whether the row painted or not.
    int32_t Paint(TCanvas& canvas, TSectionList& document, const TRect& clipRect,
                  const std::vector<int32_t>& widths, int32_t x, int32_t y, int32_t scrollTop,
                  int32_t spacing, bool hasBorder, TColor light, TColor dark, int32_t rowIndex);

    // --- fields ---

    // The height layout gave the row.
    int32_t RowHeight = 0;
    // TR HEIGHT in pixels; 0 or less means none.
    int32_t SpecHeight = 0;
    // TR HEIGHT in percent, 0..100.
    int32_t SpecHeightPercent = 0;
    // The largest height of a cell starting in this row over all the rows
    // it spans (layout).
    int32_t RowSpanHeight = 0;
    bool HasBgColor = false;
    TColor BgColor = clNone;
    std::string BgImageUrl;
    BackgroundPosition BgPlacement[2];
    // page-break-before: always, page-break-after: always and
    // page-break-inside: avoid, of the row or of any of its cells.
    bool BreakBefore = false;
    bool BreakAfter = false;
    bool KeepIntact = false;

private:
    TCellList() = default;
};

} // namespace orvane
