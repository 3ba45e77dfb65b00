// The border painter's frames for the printed pictures of form controls.
//
// The border painter's TBorderStyle (border-style codes) and the window
// layer's TBorderStyle (a control's border) share a name, so no file can
// include both headers; the controls, which need the window layer, reach
// the painter through these forwarding calls.
#pragma once

#include <cstdint>

namespace orvane {

class TCanvas;

// DrawControlFrame3D: the face (button face when faceFill, else white),
// then a raised or sunken 2-pixel outline; with honourMonochrome a
// monochrome canvas gets a black 1-pixel outline.
void DrawFormControlFrame(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          bool raised, bool honourMonochrome, bool faceFill);
// FillWhiteRect.
void FillFormControlWhite(TCanvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The printed box of a text control: a sunken frame (black on monochrome
// paper when monochromeBlack) for a single border, else a white fill; the
// answer is the inset of its text from the box's edges.
int32_t PrintTextControlBox(TCanvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                            bool singleBorder, bool monochromeBlack);
// The canvas draws one bit per pixel in one plane.
bool IsMonochromeCanvas(TCanvas& canvas);

} // namespace orvane
