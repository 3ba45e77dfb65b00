// TImageObjList: the images and panels of one text run, owned, in the order
// of their placeholder characters (ascending Pos; the run builder appends
// them so and RemoveCharAt keeps the order), which lets the lookups by
// position search instead of walk.
#pragma once

#include <cstdint>

#include "core/free_list.h"
#include "document/floating_obj.h"

namespace orvane {

class TImageObj;
class TMapItem;
class TObject;
class TSectionList;

// What the hit test of an image answers.
struct TImageHit {
    TImageObj* Image = nullptr;
    // The point inside the image's box.
    int32_t X = 0;
    int32_t Y = 0;
    // The image's placeholder position and ISMAP.
    int32_t Pos = 0;
    bool IsMap = false;
    // A USEMAP image whose map the document has: that map.
    TMapItem* Map = nullptr;
};

class TImageObjList : public TFreeList<TFloatingObj> {
public:
    // Copies every image (TImageObj::CloneFrom) and panel
    // (TPanelObj::CloneFrom) of source for document, appended in order.
    void CloneFrom(TSectionList* document, const TImageObjList& source);

    // The object whose Pos is pos, or null.
    TFloatingObj* ObjectAt(int32_t pos) const;
    // The index of ObjectAt(pos) in the list, or -1.
    int IndexAt(int32_t pos) const;
    // ObjHeight + VSpaceTop + VSpaceBottom of the object at pos, with its
    // alignment; -1 without one.
    int32_t HeightAt(int32_t pos, uint8_t& align, TFloatingObj*& obj) const;
    // ObjWidth of the object at pos, with its alignment and spacings; -1
    // without one.
    int32_t WidthAt(int32_t pos, uint8_t& align, TFloatingObj*& obj, int32_t& hSpaceRight,
                    int32_t& hSpaceLeft) const;
    // Characters from pos to the first object at or after it; 99999999 when
    // there is none.
    int32_t CharsToNextObject(int32_t pos) const;
    // The character at pos was deleted: every object after it moves back.
    void RemoveCharAt(int32_t pos);

    // Images only (panels are windows): the first image whose box (less its
    // link border) holds the point, x in view coordinates, y a document Y.
    bool ImageAtPoint(int32_t x, int32_t y, TImageHit& hit) const;
    // The same test, answering the image and the point inside it.
    bool ObjectAtPoint(int32_t x, int32_t y, TObject*& obj, int32_t& insideX, int32_t& insideY) const;

private:
    // Index of the first object whose Pos is at least pos (Count() when
    // none is).
    int LowerBound(int32_t pos) const;
};

} // namespace orvane
