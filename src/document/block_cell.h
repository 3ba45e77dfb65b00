// TBlockCell: the content of a CSS block. It owns no IndentManager: the
// block puts its own into Indents before laying the content out.
#pragma once

#include "document/cell_basic.h"

namespace orvane {

class TBlockCell : public TCellBasic {
public:
    using TCellBasic::TCellBasic;

    // Lays the elements out from (x, y) and gathers ContentBottom (absolutely
    // positioned blocks left out) and PaintBottom, both the largest of the
    // elements'. The sum of the heights is not answered.
    void LayoutWithExtents(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                           int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                           int32_t& neededWidth, int32_t& charIndex);
};

} // namespace orvane
