// THRBlock: the block box around a horizontal rule (THorzLine): the rule's
// width within the room and its alignment by the left margin.
#pragma once

#include <cstdint>

#include "document/block.h"

namespace orvane {

class THorzLine;

class THRBlock : public TBlock {
public:
    using TBlock::TBlock;

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;
    // The given width within the room (15 px at least when none is given),
    // aligned by widening the left margin; outside a print copy the rule
    // takes the block's CSS height as its thickness.
    int32_t ResolveWidth(TCanvas& canvas, int32_t availWidth, int32_t containerHeight,
                         int32_t autoCount) override;

    // 1 left, 2 centre, 3 right; set by the reader from the rule.
    uint8_t Align = 2;
    // The rule in the content cell, set by the reader; null in a print copy.
    THorzLine* Rule = nullptr;

protected:
    THRBlock(TSectionList* document, const THRBlock& source)
        : TBlock(document, source), Align(source.Align) {}
};

} // namespace orvane
