// THorzLine: the line of an HR element, in the content cell of its
// THRBlock (which gives it its CSS margins, width and alignment). It draws a
// shaded 3-D groove, or a solid bar when it has a colour.
#pragma once

#include <cstdint>
#include <memory>

#include "document/section_base.h"
#include "platform/graphics/color.h"

namespace orvane {

class TAttributeList;
class TProperties;

class THorzLine : public TSectionBase {
public:
    // Takes ALIGN, WIDTH, SIZE, COLOR and NOSHADE, and writes width, colour
    // and height into properties (which the HR's block reads next), so that
    // a style sheet's values win over the attributes.
    THorzLine(TSectionList* document, TProperties& properties, TAttributeList* attributes);

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;
    // Nothing to copy as text (the library's own calls never get here).
    void CopySelectedText() override {}
    // Between the floats at its Y; as tall as its thickness.
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override;
    // The bar or the groove (at least one pixel thick); nothing below the
    // page end while printing.
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t originX,
                  int32_t originY) override;

    // Height in pixels: SIZE when 1 to 20, else 2; the block's CSS height
    // replaces it at every width resolution outside print copies. Never
    // below 0.
    int32_t Thickness = 2;
    // The fill of a solid rule; clNone for the shaded one.
    TColor Color = clNone;
    // 1 left, 2 centre, 3 right.
    uint8_t Align = 2;
    bool NoShade = false;
    int32_t RuleWidth = 0;
    // Relative to the left origin of the painting cell's indent manager.
    int32_t RuleLeft = 0;

protected:
    THorzLine(TSectionList* document, const THorzLine& source);
};

} // namespace orvane
