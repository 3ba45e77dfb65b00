// TTableAndCaptionBlock: the box holding a table block and the block of its
// CAPTION, one above the other. It alone keeps the table's position offsets,
// z-index and page-break flags, and it floats in the table's place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/block.h"
#include "document/table_block.h"

namespace orvane {

class TAttributeList;

class TTableAndCaptionBlock : public TBlock {
public:
    // The wrapper of tableBlock (which the reader puts into the content cell
    // with the caption block, in the order CaptionOnTop says).
    TTableAndCaptionBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
                          TAttributeList* attributes, TTableBlock* tableBlock);
    ~TTableAndCaptionBlock() override;

    // The caption's block; the table block learns it has a caption, and
    // gives up its position offsets, z-index and page-break flags to the
    // wrapper, so that the table is not moved twice and a break never
    // leaves the caption alone on a page.
    void SetCaption(TBlock* captionBlock);
    // The TABLE's ID names the table block (in place of the wrapper).
    void RegisterTableId();

    // --- the element interface ---

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;
    // The table block first and the caption second when searching
    // backward, else the other way round.
    int32_t SourceToDocPos(int32_t sourcePos, bool searchBackward) override;
    // The table's minimum and maximum, widened to the caption's minimum
    // (so that a long caption wraps instead of widening the table).
    void GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;

    // --- the block slots ---

    // The table's width or the caption's minimum, whichever is wider; the
    // wrapper floats in the table's place and centres it.
    int32_t ResolveWidth(TCanvas& canvas, int32_t availWidth, int32_t containerHeight,
                         int32_t autoCount) override;

    // --- fields ---

    // 1: the caption comes first in the content cell and the table block
    // second; 0 the other way round. Also the table block's index there.
    uint8_t CaptionOnTop = 1;
    // Both owned by the content cell.
    TTableBlock* TableBlock = nullptr;
    TBlock* CaptionBlock = nullptr;
    uint8_t Justify = 0;
    // The TABLE's ID, lower case.
    std::string TableId;

protected:
    TTableAndCaptionBlock(TSectionList* document, const TTableAndCaptionBlock& source);
};

} // namespace orvane
