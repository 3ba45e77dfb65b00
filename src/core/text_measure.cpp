/*
 * Measures UTF-16 text with one extent call on a device context, either whole or up to a width
 * limit. The canvas overloads select the font through RequiredState first, then pass the canvas
 * handle on. Unusable arguments and a failed call both answer zeros.
 */
#include "core/text_measure.h"

#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/device_context.h"

namespace orvane {

int WideTextWidth(const TDeviceContext& dc, const char16_t* text, int count) {
    if (!text || count <= 0) return 0;
    TSize size{};
    if (!dc.GetTextExtentExPointW(text, count, 0, nullptr, nullptr, &size)) return 0;
    return size.cx;
}

TFit FitWideTextInExtent(const TDeviceContext& dc, const char16_t* text, int count, int maxExtent) {
    TFit fit;
    if (!text || maxExtent <= 0 || count <= 0) return fit;
    std::vector<int> extents(static_cast<size_t>(count));
    int fitted = 0;
    TSize size{};
    if (!dc.GetTextExtentExPointW(text, count, maxExtent, &fitted, extents.data(), &size)) return fit;
    if (fitted <= 0) return fit;
    if (fitted > count) fitted = count;
    fit.Count = fitted;
    // Extents are cumulative, so the last fitted entry is already the whole width: extents 5, 11,
    // 18 with two units fitted give 11.
    fit.Width = extents[static_cast<size_t>(fitted - 1)];
    return fit;
}

int WideTextWidth(TCanvas& canvas, const char16_t* text, int count) {
    canvas.RequiredState(); // the canvas font must be the selected one
    return WideTextWidth(canvas.Handle(), text, count);
}

TFit FitWideTextInExtent(TCanvas& canvas, const char16_t* text, int count, int maxExtent) {
    canvas.RequiredState();
    return FitWideTextInExtent(canvas.Handle(), text, count, maxExtent);
}

} // namespace orvane
