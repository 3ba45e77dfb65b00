// TDrawList: the images queued while a paint is under way (floating images
// of text lines), painted after everything else so that text never covers
// them. The document empties it at the start of each paint and paints it at
// the end.
#pragma once

#include <cstdint>

#include "core/free_list.h"
#include "platform/base/object.h"

namespace orvane {

class TCanvas;
class TFontObj;
class TImageObj;

class TImageRec : public TObject {
public:
    TImageObj* Image = nullptr;
    TCanvas* Canvas = nullptr;
    int32_t X = 0;
    // Top and baseline of the image's line, document Y.
    int32_t TopY = 0;
    int32_t BaselineY = 0;
    // The font run in force at the image.
    TFontObj* FontRun = nullptr;
};

class TDrawList : public TFreeList<TImageRec> {
public:
    void QueueImage(TImageObj* image, TCanvas* canvas, int32_t x, int32_t topY, int32_t baselineY,
                    TFontObj* fontRun);
    // Every entry in order, with the image's own paint and the stored values.
    void PaintDeferred();
};

} // namespace orvane
