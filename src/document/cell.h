// TCell: a cell with its own IndentManager: the content of a table cell,
// and the base of the document. It is as tall as its content or its lowest
// float, whichever reaches further.
#pragma once

#include <memory>

#include "document/cell_basic.h"

namespace orvane {

class TCell : public TCellBasic {
public:
    explicit TCell(TSectionList* document);
    TCell(TSectionList* document, const TCell& source);
    ~TCell() override;

    // Starts the manager afresh (frame 0 .. availWidth, open edges at both
    // sides owned by the cell), lays the elements out, and answers the
    // larger of their height and the lowest float's bottom below y.
    int32_t LayoutItems(TCanvas& canvas, int32_t y, int32_t availWidth, int32_t containerHeight,
                        int32_t viewportHeight, int32_t& neededWidth, int32_t& charIndex) override;
    // Moves the manager's frame to x and its clip width to clipWidth, keeps
    // y as PaintY, then paints the elements.
    int32_t PaintItems(TCanvas& canvas, const TRect& clipRect, int32_t clipWidth, int32_t x, int32_t y,
                       int32_t originX, int32_t originY) override;

    // The Y the last paint was given (a table row's paint overwrites it).
    int32_t PaintY = 0;

private:
    std::unique_ptr<IndentManager> ownIndents_;
};

} // namespace orvane
