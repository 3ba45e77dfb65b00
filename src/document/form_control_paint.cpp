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

} // namespace orvane
