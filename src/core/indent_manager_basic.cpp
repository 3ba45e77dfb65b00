#include "core/indent_manager_basic.h"

#include <algorithm>

#include "platform/base/numeric.h"

namespace orvane {

namespace {

// The largest bottom among one side's floats; false when the side has none.
bool LargestFloatBottom(const TFreeList<IndentRec>& list, int32_t& bottom) {
    bool found = false;
    for (const auto& rec : list) {
        if (!rec || rec->Owner) continue;
        if (!found || rec->Bottom > bottom) bottom = rec->Bottom;
        found = true;
    }
    return found;
}

// The smallest float bottom below y on one side; y when there is none.
int32_t SmallestFloatBottomBelow(const TFreeList<IndentRec>& list, int32_t y) {
    bool found = false;
    int32_t best = y;
    for (const auto& rec : list) {
        if (!rec || rec->Owner || rec->Bottom <= y) continue;
        if (!found || rec->Bottom < best) best = rec->Bottom;
        found = true;
    }
    return best;
}

} // namespace

void IndentManagerBasic::ResetEdges() {
    L.ClearAndFree();
    R.ClearAndFree();
    CurrentOwner = nullptr;
}

void IndentManagerBasic::SetFrame(int32_t leftOrigin, int32_t rightLimit) {
    LeftOrigin = leftOrigin;
    RightLimit = rightLimit;
    CurrentOwner = nullptr;
}

int32_t IndentManagerBasic::LeftEdgeAt(int32_t y) const {
    int32_t x = -99999;
    for (const auto& rec : L)
        if (rec && Counts(*rec, y) && rec->X > x) x = rec->X;
    if (x == -99999) return LeftOrigin;
    return SafeAdd(LeftOrigin, x);
}

int32_t IndentManagerBasic::RightEdgeAt(int32_t y) const {
    int32_t x = 99999;
    for (const auto& rec : R)
        if (rec && Counts(*rec, y) && rec->X < x) x = rec->X;
    // Where no edge applies the answer is the area's right side itself, not
    // an offset from the left origin.
    if (x == 99999) return RightLimit;
    return SafeAdd(LeftOrigin, x);
}

int32_t IndentManagerBasic::LowestFloatBottom() const {
    int32_t result = 0;
    int32_t b = 0;
    if (LargestFloatBottom(L, b)) result = std::max(result, b);
    if (LargestFloatBottom(R, b)) result = std::max(result, b);
    return result;
}

void IndentManagerBasic::ClearLevels(int32_t& leftY, int32_t& rightY) const {
    int32_t b = 0;
    leftY = LargestFloatBottom(L, b) ? SafeAdd(b, 1) : 0;
    rightY = LargestFloatBottom(R, b) ? SafeAdd(b, 1) : 0;
}

int32_t IndentManagerBasic::NextEdgeChangeBelow(int32_t y) const {
    int32_t l = SmallestFloatBottomBelow(L, y);
    int32_t r = SmallestFloatBottomBelow(R, y);
    if (l == y) return r;
    if (r == y) return l;
    return std::min(l, r);
}

int IndentManagerBasic::AddLeftEdge(int32_t x, int32_t top) {
    return L.Add(std::make_unique<IndentRec>(x, top, OpenEdgeBottom, CurrentOwner));
}

int IndentManagerBasic::AddRightEdge(int32_t x, int32_t top) {
    return R.Add(std::make_unique<IndentRec>(x, top, OpenEdgeBottom, CurrentOwner));
}

} // namespace orvane
