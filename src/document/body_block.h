// TBodyBlock: the box of BODY. It hands its background colour and picture
// to the document, fills the whole width of its layout area, and is the
// origin of absolutely positioned content; it paints no background, no
// border and follows no page rule of its own.
#pragma once

#include "document/block.h"

namespace orvane {

class TBodyBlock : public TBlock {
public:
    TBodyBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
               TAttributeList* attributes);

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;
    // The content across the indent manager's width less the body's
    // margins, borders and paddings (auto margins count 0), with the origin
    // of positioned content at 0, 0.
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override;
    // The content only.
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t originX,
                  int32_t originY) override;
    // The content's answer; a non-empty Title is the hint anywhere.
    LinkHitSet LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                           TImageFormControlObj*& formControl, std::string& title) override;

protected:
    TBodyBlock(TSectionList* document, const TBodyBlock& source) : TBlock(document, source) {}
};

} // namespace orvane
