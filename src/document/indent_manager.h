// IndentManager: the float edges of the cell being laid out, with the two
// operations by which floats register themselves. A floating image or panel
// registers while its text line is laid out (AddImageFloat), a floated block
// while its cell lays it out (AddBlockFloat); either way the record has no
// owner, so every later line and element of the cell sees it, from its top
// to its top plus its full height (vertical spacing included).
//
// While a cell lays out, the left origin is 0, so edge X values are both
// relative and absolute. While it paints, the frame is moved to the paint X
// and ClipWidth says how wide the painted area is.
#pragma once

#include <cstdint>

#include "core/indent_manager_basic.h"

namespace orvane {

class TFloatingObj;

class IndentManager : public IndentManagerBasic {
public:
    // Registers a floating image or panel at y when its alignment is a left
    // (5) or right (6) float, and sets its FloatX; any other alignment, and
    // a null object, register nothing.
    void AddImageFloat(int32_t y, TFloatingObj* floatObject);
    // Registers a floated block at y: for a left float edgeOrWidth is the X
    // of the block's right outer edge, for a right float its outer width.
    // Any other alignment registers nothing.
    void AddBlockFloat(int32_t y, int32_t edgeOrWidth, int32_t align, int32_t height);

    // Width of the painted area, set by the painting cell.
    int32_t ClipWidth = 0;
};

} // namespace orvane
