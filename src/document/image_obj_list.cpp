/*
 * Finds, measures and hit-tests the objects of a run and copies them for another document. Lookups
 * by position share one binary search and then scan forward, so they rely on ascending Pos; the
 * height and width queries build on the same lookup. Hit tests walk the list from the front and
 * compare the point with the box stored in the image, so they answer for the place and size last
 * written there.
 */
#include "document/image_obj_list.h"

#include <algorithm>

#include "core/map_item.h"
#include "document/image_obj.h"
#include "document/panel_obj.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

void TImageObjList::CloneFrom(TSectionList* document, const TImageObjList& source) {
    for (const auto& obj : source) {
        if (auto* image = dynamic_cast<TImageObj*>(obj.get()))
            Add(image->CloneFrom(document));
        else if (auto* panel = dynamic_cast<TPanelObj*>(obj.get()))
            Add(panel->CloneFrom(document));
    }
}

// With objects at 2, 5 and 9, pos 6 moves lo past the 5, then hi down to the 9, and gives index 2;
// pos 10 gives Count().
int TImageObjList::LowerBound(int32_t pos) const {
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const TFloatingObj* obj = Items(mid);
        if (obj && obj->Pos < pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int TImageObjList::IndexAt(int32_t pos) const {
    for (int i = LowerBound(pos); i < Count(); ++i) {
        const TFloatingObj* obj = Items(i);
        if (!obj) continue;
        return obj->Pos == pos ? i : -1;
    }
    return -1;
}

TFloatingObj* TImageObjList::ObjectAt(int32_t pos) const {
    const int i = IndexAt(pos);
    return i < 0 ? nullptr : Items(i);
}

// Without an object, obj becomes null and align keeps the caller's value.
int32_t TImageObjList::HeightAt(int32_t pos, uint8_t& align, TFloatingObj*& obj) const {
    obj = ObjectAt(pos);
    if (!obj) return -1;
    align = obj->Align;
    return SafeAdd(SafeAdd(obj->ObjHeight, obj->VSpaceTop), obj->VSpaceBottom);
}

int32_t TImageObjList::WidthAt(int32_t pos, uint8_t& align, TFloatingObj*& obj, int32_t& hSpaceRight,
                               int32_t& hSpaceLeft) const {
    obj = ObjectAt(pos);
    if (!obj) return -1;
    align = obj->Align;
    hSpaceRight = obj->HSpaceRight;
    hSpaceLeft = obj->HSpaceLeft;
    return obj->ObjWidth;
}

int32_t TImageObjList::CharsToNextObject(int32_t pos) const {
    for (int i = LowerBound(pos); i < Count(); ++i)
        if (const TFloatingObj* obj = Items(i)) return SafeSub(obj->Pos, pos);
    return 99999999;
}

// The search starts at pos + 1, so an object at pos itself keeps its place: with 2, 5 and 9,
// deleting at 5 only turns the 9 into 8.
void TImageObjList::RemoveCharAt(int32_t pos) {
    for (int i = LowerBound(SafeAdd(pos, 1)); i < Count(); ++i)
        if (TFloatingObj* obj = Items(i)) --obj->Pos;
}

namespace {

// The image's box less its link border holds (x, y): the point inside it.
bool InImageBox(const TImageObj& image, int32_t x, int32_t y, int32_t& insideX, int32_t& insideY) {
    // The frame takes 2 off each dimension, so a bordered width of 102 accepts dx from 0 to 99.
    // The 64-bit differences cannot overflow.
    const int32_t border = image.LinkBorder ? 2 : 0;
    const int64_t w = int64_t{image.ObjWidth} - border;
    const int64_t h = int64_t{image.ObjHeight} - border;
    const int64_t dx = int64_t{x} - image.ObjLeft;
    const int64_t dy = int64_t{y} - image.ObjTop;
    if (dx < 0 || dy < 0 || dx >= w || dy >= h) return false;
    insideX = static_cast<int32_t>(dx);
    insideY = static_cast<int32_t>(dy);
    return true;
}

} // namespace

bool TImageObjList::ImageAtPoint(int32_t x, int32_t y, TImageHit& hit) const {
    for (const auto& obj : *this) {
        auto* image = dynamic_cast<TImageObj*>(obj.get());
        // InImageBox writes the point only when it succeeds, so a miss leaves hit untouched.
        if (!image || !InImageBox(*image, x, y, hit.X, hit.Y)) continue;
        hit.Image = image;
        hit.Pos = image->Pos;
        hit.IsMap = image->IsMap;
        // Cleared first because hit may still hold a map from an earlier call.
        hit.Map = nullptr;
        if (image->UseMap && image->Document) {
            for (const auto& map : image->Document->MapList)
                if (map && map->MapName == image->MapName) {
                    hit.Map = map.get();
                    break;
                }
        }
        return true;
    }
    return false;
}

bool TImageObjList::ObjectAtPoint(int32_t x, int32_t y, TObject*& obj, int32_t& insideX,
                                  int32_t& insideY) const {
    for (const auto& item : *this) {
        auto* image = dynamic_cast<TImageObj*>(item.get());
        if (!image || !InImageBox(*image, x, y, insideX, insideY)) continue;
        obj = image;
        return true;
    }
    return false;
}

} // namespace orvane
