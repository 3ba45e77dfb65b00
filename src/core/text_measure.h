// Measuring UTF-16 text in the font selected into a device context, for
// line breaking and text runs.
#pragma once

namespace orvane {

class TCanvas;
class TDeviceContext;

// The width in logical units of the first count units (0 for count <= 0).
int WideTextWidth(const TDeviceContext& dc, const char16_t* text, int count);

// The largest number of leading units whose width does not exceed
// maxExtent, with that width; (0, 0) when maxExtent <= 0 or count <= 0. A
// full fit answers count and the width of the whole text.
struct TFit {
    int Count = 0;
    int Width = 0;
};
TFit FitWideTextInExtent(const TDeviceContext& dc, const char16_t* text, int count, int maxExtent);

// The same in the canvas font.
int WideTextWidth(TCanvas& canvas, const char16_t* text, int count);
TFit FitWideTextInExtent(TCanvas& canvas, const char16_t* text, int count, int maxExtent);

} // namespace orvane
