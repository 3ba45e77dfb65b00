// TFloatingObj: an object that stands in a text run as one placeholder
// character (4) and is either inline or floated: an image (TImageObj) or a
// panel (TPanelObj).
//
// The text layout asks it for its size (ComputeSize) and places it on a
// line or registers it as a float (IndentManager.AddImageFloat, which sets
// FloatX); the text painter paints it. Sizes from a document are bounded
// here: spacings at MaxObjectSpacing, sizes at 0..MaxObjectExtent, so that
// sums of a few of them never overflow and nothing negative reaches a box.
#pragma once

#include <cstdint>
#include <string>

#include "core/id_name_list.h"

namespace orvane {

class TAttributeList;
class TCanvas;
class TFontObj;
class TSectionList;

// HSPACE and VSPACE are taken as their absolute value, at most this.
constexpr int32_t MaxObjectSpacing = 40;
// No object is wider or taller than this many pixels, whatever its
// attributes, its style or its percentage of a basis ask for.
constexpr int32_t MaxObjectExtent = 1 << 16;
// The spacing a floated object gets on both sides when none is given.
constexpr int32_t DefaultFloatSpacing = 3;

// value clamped to 0..MaxObjectExtent.
int32_t ClampObjectExtent(int64_t value);

class TFloatingObj : public TIDObject {
public:
    TFloatingObj() = default;
    ~TFloatingObj() override = default;
    TFloatingObj(const TFloatingObj&) = delete;
    TFloatingObj& operator=(const TFloatingObj&) = delete;

    // --- virtual operations, in slot order ---

    // ObjTop.
    int AnchorY() override { return ObjTop; }
    // Fetches the picture when needed and sets the sizes; percentages of
    // width refer to widthBasis, of height to heightBasis. fontRun is the
    // font run at the object (null for backgrounds and bullets).
    virtual void ComputeSize(TSectionList* document, TCanvas& canvas, TFontObj* fontRun, int32_t widthBasis,
                             int32_t heightBasis) = 0;

    // --- fields, in declared order ---

    // Character index of the object's placeholder in its text run.
    int32_t Pos = 0;
    // The room the object takes: the drawn size, 2 more each way with a
    // link border.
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
    // WIDTH and HEIGHT: pixels, or percent when the flag is set; 0: none.
    int32_t SpecWidth = 0;
    int32_t SpecHeight = 0;
    bool PercentWidth = false;
    bool PercentHeight = false;
    // The hint: the ALT text, replaced by TITLE.
    std::string Title;
    std::string AltText;
    // The size is final: ComputeSize changes nothing more (a percentage
    // size never settles).
    bool SizeSettled = false;
    // Document Y: the line's Y after layout, the painted top after painting.
    int32_t ObjTop = 0;
    // View X where the object was last painted.
    int32_t ObjLeft = 0;

protected:
    // Copies Pos, ObjHeight, ObjWidth, Align, FloatX and the four spacings
    // (the common part of every object's print copy).
    void CloneFrom(const TFloatingObj& source);

    // The attributes images and panels share: ALIGN, HSPACE and VSPACE.
    // hSpace is set (and hSpaceGiven) by HSPACE.
    void ApplyAlignAttribute(const std::string& value);
    void ApplyHSpaceAttribute(int32_t number, int32_t& hSpace, bool& hSpaceGiven);
    void ApplyVSpaceAttribute(int32_t number);
    // After the attributes: both horizontal spacings are hSpace when HSPACE
    // was given, else DefaultFloatSpacing for a float and 0 otherwise;
    // VSpaceBottom := VSpaceTop.
    void FinishSpacings(int32_t hSpace, bool hSpaceGiven);
    // WIDTH and HEIGHT of an image or panel: value text and the reader's
    // number. A percentage outside 1..100 is ignored (clampPercent takes it
    // into 1..100 instead); a pixel width below 0 counts as none, a pixel
    // height is at least 1. Pixels are at most MaxObjectExtent.
    void ApplyWidthAttribute(const std::string& value, int32_t number, bool clampPercent);
    void ApplyHeightAttribute(const std::string& value, int32_t number);

    // The drawn size from the specified sizes and a natural size (both
    // already bounded): percentages of the bases, the aspect ratio where
    // only one side is given, the natural size where none is. True when the
    // result is final (no percentage involved).
    bool SizeFromSpec(int32_t naturalWidth, int32_t naturalHeight, int32_t widthBasis, int32_t heightBasis,
                      int32_t& width, int32_t& height) const;
};

// a * b / c rounded to nearest (halves away from zero) in 64 bits, clamped
// to 0..MaxObjectExtent; 0 when c is 0.
int32_t ScaleObjectExtent(int64_t a, int64_t b, int64_t c);

} // namespace orvane
