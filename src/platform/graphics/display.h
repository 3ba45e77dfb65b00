// What the layers under the windows layer know of the display: its colour
// depth and its resolution. The screen object (platform/ui) keeps its pixels
// per inch here, so the style side and the image code read both without
// reaching up into the windows layer.
#pragma once

namespace orvane {

// The colour depth in bits per pixel: 24 unless a test forced another depth
// (values are bucketed to 4, 8 or 24).
int DisplayColorDepth();
void SetDisplayColorDepth(int bits);

// Pixels per inch: 96 until the screen object is told otherwise; a value
// that is not positive sets 96.
int DisplayPixelsPerInch();
void SetDisplayPixelsPerInch(int ppi);

} // namespace orvane
