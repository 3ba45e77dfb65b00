/*
 * Gives a cell a private indent manager, so that floats and edges inside it do not mix with those
 * of its surroundings. Layout resets the manager and stores the width in it; painting then only
 * moves the frame, so layout must come first.
 */
#include "document/cell.h"

#include <algorithm>

#include "document/indent_manager.h"
#include "platform/base/numeric.h"

namespace orvane {

TCell::TCell(TSectionList* document) : TCellBasic(document), ownIndents_(std::make_unique<IndentManager>()) {
    Indents = ownIndents_.get();
}

// The copy starts with an empty manager of its own and shares none of the source's layout state.
TCell::TCell(TSectionList* document, const TCell& source)
    : TCellBasic(document, source), ownIndents_(std::make_unique<IndentManager>()) {
    Indents = ownIndents_.get();
}

// The manager goes before the elements, as it came after them.
TCell::~TCell() { ownIndents_.reset(); }

int32_t TCell::LayoutItems(TCanvas& canvas, int32_t y, int32_t availWidth, int32_t containerHeight,
                           int32_t viewportHeight, int32_t& neededWidth, int32_t& charIndex) {
    IndentManager& indents = *ownIndents_;
    indents.ResetEdges();
    indents.SetFrame(0, availWidth);
    indents.Width = availWidth;
    indents.CurrentOwner = this;
    const int left = indents.AddLeftEdge(0, y);
    const int right = indents.AddRightEdge(availWidth, y);
    const int32_t height = TCellBasic::LayoutItems(canvas, y, availWidth, containerHeight, viewportHeight,
                                                   neededWidth, charIndex);
    indents.DeleteLeftEdge(left);
    indents.DeleteRightEdge(right);
    // Float bottoms are positions, so LayoutY is taken off to get a height: a float ending at 180
    // in a cell starting at 100 counts 80, and wins over content 50 high.
    const int32_t floatHeight = SafeSub(indents.LowestFloatBottom(), LayoutY);
    indents.CurrentOwner = nullptr;
    return std::max(height, floatHeight);
}

int32_t TCell::PaintItems(TCanvas& canvas, const TRect& clipRect, int32_t clipWidth, int32_t x, int32_t y,
                          int32_t originX, int32_t originY) {
    IndentManager& indents = *ownIndents_;
    indents.SetFrame(x, SafeAdd(x, indents.Width));
    indents.ClipWidth = clipWidth;
    PaintY = y;
    return TCellBasic::PaintItems(canvas, clipRect, clipWidth, x, y, originX, originY);
}

} // namespace orvane
