// TFloatingObj: an object that stands in a text run as a placeholder
// character and is either inline or floated: an image or a panel.
//
// Only what the cells and the document use is here: the size, alignment,
// spacing and place that IndentManager.AddImageFloat reads and writes, and
// the anchor Y. Everything else (attributes, CSS, sizing, painting) is built
// with the images and panels.
#pragma once

#include <cstdint>

#include "core/id_name_list.h"

namespace orvane {

class TCanvas;
class TFontObj;
class TSectionList;

class TFloatingObj : public TIDObject {
public:
    TFloatingObj() = default;
    ~TFloatingObj() override = default;
    TFloatingObj(const TFloatingObj&) = delete;
    TFloatingObj& operator=(const TFloatingObj&) = delete;

    // ObjTop.
    int AnchorY() override { return ObjTop; }
    // Fetches the picture when needed and sets the sizes; percentages of
    // width refer to widthBasis, of height to heightBasis. fontRun is the
    // font run at the object (null for backgrounds and bullets).
    virtual void ComputeSize(TSectionList* document, TCanvas& canvas, TFontObj* fontRun, int32_t widthBasis,
                             int32_t heightBasis) = 0;

    // The room the object takes.
    int32_t ObjHeight = 0;
    int32_t ObjWidth = 0;
    // 1 top, 2 middle, 3 baseline, 4 bottom (the default), 5 left float,
    // 6 right float, 8 sub, 9 super.
    uint8_t Align = 4;
    // X offset of a floating object, set when it registers as a float.
    int32_t FloatX = 0;
    int32_t HSpaceLeft = 0;
    int32_t HSpaceRight = 0;
    int32_t VSpaceTop = 0;
    int32_t VSpaceBottom = 0;
    // Document Y of the object.
    int32_t ObjTop = 0;
};

} // namespace orvane
