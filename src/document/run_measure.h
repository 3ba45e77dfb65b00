// TRunMeasure: the text runs' way of measuring and drawing in their fonts on
// a canvas. A font is selected into the canvas's context only when it
// changes; when the measure ends, the canvas gets its own font, pen and
// brush back (its later operations must not draw in a run's font).
//
// Fitting measures a long stretch in chunks that grow, so a line costs what
// fits on it rather than the rest of the paragraph; advances add up, so the
// answer is the one a single call over the whole stretch would give.
#pragma once

#include <cstdint>
#include <string>

#include "core/text_measure.h"

namespace orvane {

class TCanvas;
class TDeviceContext;
class TFontObj;

class TRunMeasure {
public:
    explicit TRunMeasure(TCanvas& canvas);
    ~TRunMeasure();
    TRunMeasure(const TRunMeasure&) = delete;
    TRunMeasure& operator=(const TRunMeasure&) = delete;

    TCanvas& Canvas() { return canvas_; }
    TDeviceContext& DC() { return dc_; }
    // The run's font with its character extra.
    void Select(const TFontObj& run);
    // Something else selected a font: the next Select selects again.
    void Forget() {
        selected_ = nullptr;
        selectedAny_ = false;
    }

    // Width of count units in the selected font (with the context's
    // character extra and justification).
    int32_t Width(const char16_t* text, int32_t count);
    // The leading units that fit in maxExtent (Count), and, when all fit,
    // their width (Width; 0 otherwise). averageWidth guides the first chunk.
    TFit Fit(const char16_t* text, int32_t count, int64_t maxExtent, int32_t averageWidth);

private:
    TCanvas& canvas_;
    TDeviceContext& dc_;
    const TFontObj* selected_ = nullptr;
    // What is selected: runs of one description (the plain text around a
    // bold word) share a selection.
    bool selectedAny_ = false;
    std::string name_;
    int32_t height_ = 0;
    uint8_t style_ = 0;
    uint8_t charset_ = 0;
    uint8_t pitch_ = 0;
    int32_t extra_ = 0;
};

} // namespace orvane
