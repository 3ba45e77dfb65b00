/*
 * Stacks the elements of a block from top to bottom, each starting where the summed heights of
 * those before it end. One set of float edges and one running character index pass through them
 * all, so the order of the elements decides both.
 */
#include "document/block_cell.h"

#include <algorithm>

#include "document/block.h"
#include "document/indent_manager.h"
#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"

namespace orvane {

void TBlockCell::LayoutWithExtents(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                                   int32_t& neededWidth, int32_t& charIndex) {
    // Checked before any field is changed, so a failed call leaves the results of the last layout
    // standing.
    if (!Indents) throw Exception("A cell was laid out without its float edges");
    LayoutY = y;
    FirstCharIndex = charIndex;
    neededWidth = 0;
    ContentBottom = 0;
    PaintBottom = 0;
    int64_t height = 0;
    for (const auto& element : *this) {
        if (!element) continue;
        int32_t needed = 0;
        // Summed in 64 bits and clamped for each element, so a huge document stops at the int32
        // limit instead of wrapping. With y 100 and heights 20 and 30, the third element starts at
        // 150.
        height += element->Layout(canvas, x, ClampToInt32(int64_t{y} + height), originX, originY, availWidth,
                                  containerHeight, viewportHeight, *Indents, needed, charIndex);
        neededWidth = std::max(neededWidth, needed);
        const auto* block = dynamic_cast<const TBlock*>(element.get());
        if (!block || !block->IsAbsolute()) ContentBottom = std::max(ContentBottom, element->ContentBottom);
        PaintBottom = std::max(PaintBottom, element->PaintBottom);
    }
    CharCount = SafeSub(charIndex, FirstCharIndex);
}

} // namespace orvane
