/*
 * Hands frame and fill requests for printed controls on to the border painter unchanged. Only
 * PrintTextControlBox decides something: it turns a position and size into corners and picks frame
 * or fill.
 */
#include "document/form_control_paint.h"

#include "core/border_painter.h"
#include "platform/graphics/canvas.h"

namespace orvane {

void DrawFormControlFrame(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          bool raised, bool honourMonochrome, bool faceFill) {
    DrawControlFrame3D(canvas, left, top, right, bottom, raised, honourMonochrome, faceFill);
}

void FillFormControlWhite(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    FillWhiteRect(canvas, left, top, right, bottom);
}

bool IsMonochromeCanvas(TCanvas& canvas) { return IsMonochromeContext(canvas.Handle()); }

int32_t PrintTextControlBox(TCanvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                            bool singleBorder, bool monochromeBlack) {
    // The inset differs because the sunken frame has an outline to clear: with x 10, text starts
    // at 12 without a border and at 14 with one.
    if (!singleBorder) {
        FillFormControlWhite(canvas, x, y, x + width, y + height);
        return 2;
    }
    DrawFormControlFrame(canvas, x, y, x + width, y + height, false, monochromeBlack, false);
    return 4;
}

} // namespace orvane
