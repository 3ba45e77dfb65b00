/*
 * Records images with their position and font run during a paint, then paints them in the order
 * they were queued.
 */
#include "document/draw_list.h"

#include <memory>

#include "document/image_obj.h"

namespace orvane {

void TDrawList::QueueImage(TImageObj* image, TCanvas* canvas, int32_t x, int32_t topY, int32_t baselineY,
                           TFontObj* fontRun) {
    // The record only borrows its pointers: image, canvas and font run must live until
    // PaintDeferred has run.
    auto rec = std::make_unique<TImageRec>();
    rec->Image = image;
    rec->Canvas = canvas;
    rec->X = x;
    rec->TopY = topY;
    rec->BaselineY = baselineY;
    rec->FontRun = fontRun;
    Add(std::move(rec));
}

void TDrawList::PaintDeferred() {
    for (const auto& rec : *this)
        if (rec && rec->Image && rec->Canvas)
            rec->Image->Paint(*rec->Canvas, rec->X, rec->TopY, rec->BaselineY, rec->FontRun);
}

} // namespace orvane
