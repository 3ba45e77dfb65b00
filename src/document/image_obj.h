// TImageObj: an image in a text run, inline or floating.
//
// Only what the document and its draw list call is declared here: the
// deferred paint and the hover state. Both are defined with the images
// (fetching, sizing, painting, hover frames); they stay virtual so that test
// fakes can stand in for images.
#pragma once

#include <cstdint>

#include "document/floating_obj.h"

namespace orvane {

class TCanvas;
class TFontObj;

class TImageObj : public TFloatingObj {
public:
    // Paints the image after everything else (from the draw list): x in
    // window coordinates, topY the top and baselineY the baseline of its
    // line, both document Y.
    virtual void Paint(TCanvas& canvas, int32_t x, int32_t topY, int32_t baselineY, TFontObj* fontRun) = 0;
    // 0 none, 1 mouse over, 2 pressed.
    virtual void SetHoverState(uint8_t state) = 0;

    uint8_t HoverState = 0;
};

} // namespace orvane
