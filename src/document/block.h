// TBlock: the CSS block box of a block-level element, owning the cell with
// the element's content.
//
// Only what the cells read is here: the content cell, the box values (of
// which the cells touch the bottom margin), whether the bottom margin is the
// default paragraph margin, and the position kind (absolutely positioned
// blocks take no room and stay out of a cell's extents). Construction from
// the computed properties, width resolution, layout and painting are built
// with the blocks; until then PaintBorder and ResolveWidth have no body and
// a block cannot be made.
#pragma once

#include <cstdint>
#include <memory>

#include "core/css_values.h"
#include "document/block_cell.h"
#include "document/section_base.h"

namespace orvane {

class TBlock : public TSectionBase {
public:
    explicit TBlock(TSectionList* document);
    ~TBlock() override;

    // --- new slots after the element interface ---

    virtual void PaintBorder(TCanvas& canvas, const TRect& borderBox, const TRect& paddingBox) = 0;
    // The content width for availWidth; may set the horizontal margins.
    virtual int32_t ResolveWidth(TCanvas& canvas, int32_t availWidth, int32_t containerHeight,
                                 int32_t autoCount) = 0;

    // The box properties in pixels, indexed by BoxEntry (bxMarginBottom...).
    TBoxValues BoxValues{};
    std::unique_ptr<TBlockCell> ContentCell;
    // 0 static, 1 absolute, 2 relative.
    uint8_t PositionKind = 0;
    // The bottom margin is the default paragraph margin (14 px).
    bool BottomMarginIsDefault = false;

    bool IsAbsolute() const { return PositionKind == 1; }
};

} // namespace orvane
