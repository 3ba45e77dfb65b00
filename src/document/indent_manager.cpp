/*
 * Turns floats into edge records that narrow the space beside them. An image float, and a right
 * block float, starts from the edge that earlier records leave at its top.
 */
#include "document/indent_manager.h"

#include <memory>

#include "core/css_values.h"
#include "document/floating_obj.h"
#include "platform/base/numeric.h"

namespace orvane {

void IndentManager::AddImageFloat(int32_t y, TFloatingObj* f) {
    if (!f) return;
    if (f->Align != acLeft && f->Align != acRight) return;
    const int32_t w = SafeAdd(SafeAdd(f->ObjWidth, f->HSpaceLeft), f->HSpaceRight);
    const int32_t h = SafeAdd(SafeAdd(f->ObjHeight, f->VSpaceTop), f->VSpaceBottom);
    const int32_t bottom = SafeAdd(y, h);
    if (f->Align == acLeft) {
        // The edge is read before the record is added, or the float would be pushed aside by
        // itself. From edge 10 and origin 0, width 100 with side spacings of 5 gives FloatX 15 and
        // a record at 120.
        const int32_t left = LeftEdgeAt(y);
        f->FloatX = SafeSub(SafeAdd(left, f->HSpaceLeft), LeftOrigin);
        L.Add(std::make_unique<IndentRec>(SafeSub(SafeAdd(left, w), LeftOrigin), y, bottom, nullptr));
    } else {
        const int32_t x = SafeSub(RightEdgeAt(y), w);
        R.Add(std::make_unique<IndentRec>(x, y, bottom, nullptr));
        f->FloatX = SafeAdd(x, f->HSpaceLeft);
    }
}

void IndentManager::AddBlockFloat(int32_t y, int32_t edgeOrWidth, int32_t align, int32_t height) {
    const int32_t bottom = SafeAdd(y, height);
    if (align == acLeft)
        L.Add(std::make_unique<IndentRec>(SafeSub(edgeOrWidth, LeftOrigin), y, bottom, nullptr));
    else if (align == acRight)
        R.Add(std::make_unique<IndentRec>(SafeSub(RightEdgeAt(y), edgeOrWidth), y, bottom, nullptr));
}

} // namespace orvane
